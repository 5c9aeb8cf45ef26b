// Session messages: the input is a run of messages handed to the session
// layer's receive handlers, as the host (with two clients) or as a client
// (connected, or still looking for sessions). Each record is
//   u8 role and sender, u8 message id, u16 payload size, payload,
// cut at the input's end. Every payload sits in a buffer of exactly its
// size, so a read past it is a finding; the layer's promises are checked
// after every message. Both sides know the template "Ball" (a sprite) and
// play a level of three layers, so the object messages make copies.
//
// A record whose first byte is 0xFF is a time step instead: its message id
// times 50 ms (up to past the idle time-out) goes to the layer's Update and
// to every layer of the level, so copies age and end their lives and silent
// peers are lost.
//
// A record whose first byte is 0xFE is a connection event on the host's
// stream channel. With an empty payload or a first payload byte of 0 mod 3,
// new connections are accepted, each on a port of its own, from one of 40
// addresses: one for each further payload byte, which picks its address, or
// one from the address the message id picks; 64 at most in an input. With
// 1 mod 3, the waiting connection the second byte picks closes; with 2 mod
// 3, it asks to join with the rest of the payload. The caps on connections
// waiting to join are checked at every accept.

#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_ZibNetTestAccess.h"
#include "fuzz/Fuzz_Support.h"

#include <algorithm>
#include <map>

namespace
{

using Access = Velkor::ZibNetTestAccess;

Velkor::ZibNet& Layer()
{
    static Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    return *net;
}

Velkor::Level& PlayedLevel()
{
    static const Core::RefPtr<Velkor::Level> level = []
    {
        Core::RefPtr<Velkor::Level> made(new Velkor::Level());
        for (float z : {0.0f, 1.0f, 2.0f})
        {
            made->AddLayer(new Velkor::Layer(z, nullptr));
        }
        return made;
    }();
    return *level;
}

void Walk(float dt)
{
    for (const auto& layer : PlayedLevel().GetLayers())
    {
        layer->FrameUpdate(dt);
    }
}

bool Quiet(const Core::RefPtr<Velkor::NetMessage>&)
{
    return true;
}

void CheckPromises(const Velkor::ZibNet& net, std::uint32_t maxPlayers)
{
    const auto& players = net.GetAllPlayersGroup()->GetPlayers();
    for (std::size_t i = 1; i < players.size(); ++i)
    {
        Fuzz::Require(players[i - 1]->GetID() < players[i]->GetID(),
                      "players in ascending id order, no id twice");
    }
    if (net.IsHost())
    {
        Fuzz::Require(players.size() <= maxPlayers, "the host never holds more than its maximum");
    }
    if (net.GetLocalPlayer() != nullptr)
    {
        Fuzz::Require(net.FindPlayerByID(net.GetLocalPlayer()->GetID()) == nullptr ||
                          net.FindPlayerByID(net.GetLocalPlayer()->GetID()) == net.GetLocalPlayer(),
                      "no other player has the local player's id");
    }
    for (const auto& player : players)
    {
        Fuzz::Require(player->GetName().size() <= Velkor::MaxPlayerNameLength || player->IsLocal(),
                      "no player joins with an over-long name");
    }
    for (const auto& object : net.GetNetworkObjects())
    {
        Fuzz::Require(object->IsNetworkObject(), "every networked object has its identity");
        // A copy whose life ended waits for the next Update to leave.
        Fuzz::Require(object->IsDestroyed() ||
                          (object->GetLayer() != nullptr && object->GetLayer()->IsInLevel()),
                      "every live networked object is in a layer of the level");
    }
    for (const Velkor::ZibBroadcast& session : net.GetBroadcastList())
    {
        Fuzz::Require(session.GetAge() <= net.GetBroadcastTimeOut(), "sessions found are young");
    }
}

// How many connections wait from each address.
std::map<std::uint32_t, std::size_t> WaitingFrom(const std::vector<Network::NetAddress>& waiting)
{
    std::map<std::uint32_t, std::size_t> counts;
    for (const Network::NetAddress& peer : waiting)
    {
        ++counts[peer.GetAddress()];
    }
    return counts;
}

// The host's connections that have not joined: never more than the caps.
void CheckWaitingCaps(const std::vector<Network::NetAddress>& waiting)
{
    Fuzz::Require(waiting.size() <= Velkor::ZibNet::MaxUnjoinedConnections,
                  "never more connections waiting to join than the cap of all");
    for (const auto& [address, count] : WaitingFrom(waiting))
    {
        Fuzz::Require(count <= Velkor::ZibNet::MaxUnjoinedPerAddress,
                      "never more connections waiting from one address than its cap");
    }
}

// An accepted connection joins the waiting list at its end. Past a cap, the
// one closed is the oldest among the addresses with the most waiting: a
// flood from one address pushes out only its own, and the newcomer never
// goes while an older connection of equal standing waits. Within the caps
// nothing is closed.
void AcceptWaiting(Velkor::ZibNet& net, const Velkor::RecordingTransport& transport,
                   const Network::NetAddress& peer)
{
    std::vector<Network::NetAddress> expected = Access::Unjoined(net);
    const std::size_t closedBefore = transport.closedConnections.size();
    Access::DeliverKind(net, Network::ConnectionAccepted, Velkor::HostStreamChannel, peer);
    // Only a host still hosting keeps connections waiting.
    if (!net.IsHosting())
    {
        return;
    }
    expected.push_back(peer);
    const std::map<std::uint32_t, std::size_t> from = WaitingFrom(expected);
    const std::size_t closed = transport.closedConnections.size() - closedBefore;
    if (from.at(peer.GetAddress()) > Velkor::ZibNet::MaxUnjoinedPerAddress ||
        expected.size() > Velkor::ZibNet::MaxUnjoinedConnections)
    {
        std::size_t most = 0;
        for (const auto& [address, count] : from)
        {
            most = std::max(most, count);
        }
        const auto oldest = std::find_if(expected.begin(), expected.end(),
                                         [&](const Network::NetAddress& waiting)
                                         { return from.at(waiting.GetAddress()) == most; });
        Fuzz::Require(closed == 1 && transport.closedConnections.back() == *oldest,
                      "past a cap the one closed is the oldest among the most crowded addresses");
        expected.erase(oldest);
    }
    else
    {
        Fuzz::Require(closed == 0, "within the caps no waiting connection is closed");
    }
    Fuzz::Require(Access::Unjoined(net) == expected, "the others keep waiting in the order they came");
}

// The port of an input's first accepted connection; each later one takes
// the next.
constexpr std::int32_t FirstPort = 20000;

// A 0xFE record: a connection accepted, closed, or asking to join.
void ConnectionEvent(Velkor::ZibNet& net, const Velkor::RecordingTransport& transport, std::uint32_t id,
                     const Fuzz::Bytes& payload, std::int32_t& nextPort)
{
    const std::uint32_t action = payload.empty() ? 0 : payload[0] % 3;
    if (action == 0)
    {
        const Fuzz::Bytes picks = payload.size() > 1 ? Fuzz::Bytes(payload.begin() + 1, payload.end())
                                                     : Fuzz::Bytes{static_cast<std::uint8_t>(id)};
        for (const std::uint8_t pick : picks)
        {
            // Twice the cap of all is room enough to pass both caps over
            // and over; more would only slow every input down.
            if (nextPort >= FirstPort + 2 * static_cast<std::int32_t>(Velkor::ZibNet::MaxUnjoinedConnections))
            {
                return;
            }
            const std::string address = "127.0.2." + std::to_string(1 + pick % 40);
            AcceptWaiting(net, transport, Network::NetAddress(address.c_str(), nextPort++));
        }
        return;
    }
    const std::vector<Network::NetAddress> waiting = Access::Unjoined(net);
    if (waiting.empty())
    {
        return;
    }
    const Network::NetAddress peer = waiting[payload.size() > 1 ? payload[1] % waiting.size() : 0];
    if (action == 1)
    {
        Access::DeliverKind(net, Network::ConnectionClosed, Velkor::HostStreamChannel, peer);
        return;
    }
    const Fuzz::Bytes request(payload.begin() + std::min<std::size_t>(payload.size(), 2), payload.end());
    Access::Deliver(net, Velkor::HostStreamChannel, Velkor::JoinRequestMessage, request, peer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    constexpr std::uint32_t MaxPlayers = 6;
    // A line per refusal and closed connection would bury the fuzzer's own.
    Velkor::ZibNet::SetNoticeSink([](const std::string&, void*) {}, nullptr);
    Velkor::ZibNet& net = Layer();
    Velkor::RecordingTransport transport;
    const std::uint8_t role = data[0] % 3;
    if (role == 0)
    {
        // Joiners' ids come from a process-wide count: past the pretend
        // players' ids, so that a join can succeed from the first input on.
        while (Access::TakePlayerID() < 3)
        {
        }
        Access::Pretend(net, Access::Session::Host, 1, &transport, &Quiet, "pw", MaxPlayers);
        Access::AddRemote(net, 2, "ann");
        Access::AddRemote(net, 3, "bob");
    }
    else if (role == 1)
    {
        Access::Pretend(net, Access::Session::Client, 4, &transport, &Quiet);
        Access::AddRemote(net, 1, "host", true);
        Access::AddRemote(net, 5, "ann");
    }
    else
    {
        Access::PretendListening(net, &Quiet, data[0] % 2 == 0);
        net.SetTransport(&transport);
    }
    net.SetLevelHooks([] { return std::string("Lobby"); }, [](const std::string&) {});
    net.SetLevelQuery([] { return &PlayedLevel(); });
    Core::RefPtr<Velkor::Sprite> ball(new Velkor::Sprite());
    ball->SetName("ball");
    net.AddBaseNetObject("Ball", ball.Get());

    std::int32_t nextPort = FirstPort;
    std::size_t at = 1;
    while (at + 4 <= size)
    {
        const std::uint8_t selector = data[at];
        const std::uint32_t id = data[at + 1];
        std::size_t length = data[at + 2] | std::size_t{data[at + 3]} << 8;
        at += 4;
        length = std::min(length, size - at);
        const Fuzz::Bytes payload(data + at, data + at + length);
        at += length;
        // Low bits: the channel; high bits: who sends it.
        const std::uint32_t channel = selector % 6;
        const std::uint32_t sender = (selector >> 3) % 4;
        const Network::NetAddress from = sender == 0 ? Access::HostAddress() : Access::AddressOf(sender + 1);
        if (selector == 0xFF)
        {
            const float dt = static_cast<float>(id) * 0.05f;
            net.Update(dt);
            for (const auto& object : net.GetNetworkObjects())
            {
                Fuzz::Require(!object->IsDestroyed(), "a copy whose life ended leaves the list");
            }
            Walk(dt);
        }
        else if (selector == 0xFE)
        {
            ConnectionEvent(net, transport, id, payload, nextPort);
        }
        else
        {
            Access::Deliver(net, channel, id, payload, from);
            Walk(0.0f);
        }
        CheckPromises(net, MaxPlayers);
        CheckWaitingCaps(Access::Unjoined(net));
    }
    for (const Velkor::RecordingTransport::Sent& sent : transport.sent)
    {
        if (sent.messageId == Velkor::JoinReplyMessage)
        {
            Fuzz::Require(sent.bytes.size() == 4, "a join reply is one i32");
        }
    }
    Access::Pretend(net, Access::Session::None);
    Walk(0.0f);
    return 0;
}
