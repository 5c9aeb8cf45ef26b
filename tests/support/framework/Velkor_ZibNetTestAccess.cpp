/*
 * Helpers for driving a ZibNet session without a socket. RecordingTransport keeps every message it
 * is asked to send. ZibNetTestAccess writes ZibNet's private fields to set up a host or client
 * session, adds remote players at fixed loopback addresses, and feeds messages and socket events
 * straight into HandleEvent. Pretend must run first, since it sets the transport, host flag and
 * player list that AddRemote and Deliver rely on.
 */
#include "framework/Velkor_ZibNetTestAccess.h"

#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"
#include "net/Network_Message.h"

namespace Velkor
{

bool RecordingTransport::Send(std::uint32_t channel, std::uint32_t messageId, const void* data,
                              std::uint32_t size, const Network::NetAddress& to)
{
    // As the socket engine does: a message longer than the largest one a
    // peer takes is refused, and nothing goes out.
    if (size > Network::MaxMessageLength - Network::HeaderSize)
    {
        // An oversized message is not recorded either.
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sent.push_back({channel, messageId, std::vector<std::uint8_t>(bytes, bytes + size), to});
    // A message is recorded even when `refuse` makes the send report failure.
    return !refuse;
}

std::vector<RecordingTransport::Sent> RecordingTransport::Of(std::uint32_t messageId) const
{
    std::vector<Sent> found;
    for (const Sent& s : sent)
    {
        if (s.messageId == messageId)
        {
            // Matches are returned in the order they were sent.
            found.push_back(s);
        }
    }
    return found;
}

Network::NetAddress ZibNetTestAccess::HostAddress()
{
    return Network::NetAddress("127.0.0.1", 4000);
}

Network::NetAddress ZibNetTestAccess::AddressOf(std::uint32_t playerId)
{
    return Network::NetAddress("127.0.0.1", static_cast<std::int32_t>(5000 + playerId));
}

RecordingTransport& ZibNetTestAccess::SharedTransport()
{
    // A function-local static, so one transport serves every test; Pretend empties it for each new
    // session.
    static RecordingTransport transport;
    return transport;
}

void ZibNetTestAccess::Pretend(ZibNet& net, Session session, std::uint32_t localId,
                               ZibNetTransport* transport, ZibNet::EventCallback callback,
                               const std::string& password, std::uint32_t maxPlayers)
{
    // Only one ZibNet is active at a time. The previous one is shut down and loses its transport
    // before this one takes over.
    if (ZibNet* active = ZibNet::GetActive())
    {
        active->Shutdown();
        active->SetTransport(nullptr);
    }
    if (session == Session::None)
    {
        // Session::None leaves the net without a transport and does not activate it.
        net.SetTransport(nullptr);
        return;
    }
    SharedTransport() = RecordingTransport();
    net.Activate();
    net.ResetState();
    net.SetTransport(transport != nullptr ? transport : &SharedTransport());
    net.callback_ = callback;
    net.host_ = session == Session::Host ? 1 : 0;
    net.hosting_ = net.host_;
    // A client starts out connected; a host counts as not connected.
    net.connected_ = net.host_ == 0 ? 1 : 0;
    net.password_ = password;
    net.maxPlayers_ = maxPlayers;
    net.sessionName_ = "pretend";
    net.hostAddress_ = HostAddress();
    net.syncRate_ = 60;
    net.syncPeriod_ = 1.0f / 60.0f;
    Core::RefPtr<ZibPlayer> local(new ZibPlayer(localId, "Local", true, net.host_ != 0, nullptr, nullptr));
    // As HostSession makes its player.
    if (net.host_ != 0)
    {
        // Only a host's local player gets the machine devices.
        local->SetMachineDevices(net.engines_);
    }
    local->SetAddress(net.host_ != 0 ? HostAddress() : AddressOf(localId));
    net.localPlayer_ = local;
    net.allPlayers_->AddPlayer(local.Get());
}

std::vector<std::uint8_t> ZibNetTestAccess::JoinRequest(const std::string& password, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    PayloadWriter writer(bytes);
    // A join request holds the password as a C string followed by a player record with id 0.
    writer.CString(password);
    const Core::RefPtr<ZibPlayer> player(new ZibPlayer(0, name, true, false, nullptr, nullptr));
    WritePlayerRecord(writer, *player);
    return bytes;
}

void ZibNetTestAccess::PretendListening(ZibNet& net, ZibNet::EventCallback callback, bool joining)
{
    Pretend(net, Session::Client, 0, nullptr, callback);
    // This is a client that has not connected yet. Unless it is joining, it also has no local
    // player and an empty player list.
    net.connected_ = 0;
    if (!joining)
    {
        net.allPlayers_->Clear();
        net.localPlayer_.Reset();
    }
}

ZibPlayer* ZibNetTestAccess::AddRemote(ZibNet& net, std::uint32_t id, const std::string& name, bool host)
{
    Core::RefPtr<ZibPlayer> player(new ZibPlayer(id, name, false, host, nullptr, nullptr));
    player->SetAddress(host ? HostAddress() : AddressOf(id));
    if (net.host_ != 0)
    {
        // On a host, a remote player gets external keyboard and mouse devices.
        player->SetNetworkDevices(Input::KeyboardImp::CreateExternal(), Input::MouseImp::CreateExternal());
    }
    net.allPlayers_->AddPlayer(player.Get());
    return player.Get();
}

void ZibNetTestAccess::Deliver(ZibNet& net, std::uint32_t channel, std::uint32_t messageId,
                               const std::vector<std::uint8_t>& payload, const Network::NetAddress& from)
{
    // The length written in the header counts the header as well as the payload, which is copied
    // in after it.
    const auto total = static_cast<std::uint32_t>(payload.size() + Network::HeaderSize);
    std::uint8_t* message = Network::AllocateMessage(total);
    Network::WriteHeader(message, messageId, total);
    std::copy(payload.begin(), payload.end(), message + Network::HeaderSize);
    Network::SocketEvent event;
    event.kind = Network::MessageReceived;
    event.channel = channel;
    event.peer = from;
    event.AttachMessage(message, total);
    net.HandleEvent(event);
    // HandleEvent has run by this point, so the message is freed once it returns.
    event.FreeMessage();
}

void ZibNetTestAccess::DeliverKind(ZibNet& net, std::uint32_t kind, std::uint32_t channel,
                                   const Network::NetAddress& peer)
{
    // An event of the given kind with no message attached.
    Network::SocketEvent event;
    event.kind = kind;
    event.channel = channel;
    event.peer = peer;
    net.HandleEvent(event);
}

} // namespace Velkor
