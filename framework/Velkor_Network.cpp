/*
 * Runs the network session layer. The process has one active layer at a time, and its hooks, id
 * counters and active pointer are process-wide. Start activates the layer and creates its session.
 * HostSession then opens the listening, datagram and announcement channels and adds the local host
 * player, while JoinSession connects to a host, sends the join request and handles the reply
 * within one deadline. Sends go out through SendOn on the stream (reliable) or datagram channels
 * chosen by role. EndSession closes the session's channels and empties the lists, and Shutdown
 * tears the whole layer down and releases the active slot.
 */
#include "framework/Velkor_Network.h"

#include "core/Core_Stopwatch.h"
#include "framework/Velkor_GameObject.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Velkor
{

namespace
{

// These hooks are file-level globals, so SetCallObserver and SetNoticeSink apply to every layer in
// the process, not to one instance.
ZibNet::CallObserver g_observer = nullptr;
void* g_observerData = nullptr;
ZibNet::NoticeSink g_noticeSink = nullptr;
void* g_noticeData = nullptr;

// Process-wide: the active layer and the id counters (the first id is 1).
ZibNet* g_active = nullptr;
// Pre-incremented by NextPlayerID and NextGroupID, so id 0 is never handed out. A joining player
// is created with 0 until the host assigns an id, and a group client id of 0 marks the host's own
// groups.
std::uint32_t g_playerIds = 0;
std::uint32_t g_groupIds = 0;

// Without hooks the layer runs no level: no name, no level, and a level
// asked for goes nowhere. The game that owns the layer sets its own.
std::string CurrentLevelName()
{
    return std::string();
}

Level* CurrentLevel()
{
    return nullptr;
}

void GoToLevelNamed(const std::string&) {}

// The address channels bind to when "any" is asked: the pinned local
// address when one is set, so that a test never listens beyond it.
Network::NetAddress AnyLocalAddress()
{
    const std::string pinned = Network::GetLocalAddressOverride();
    // An empty override passes a null host with port 0.
    return Network::NetAddress(pinned.empty() ? nullptr : pinned.c_str(), 0);
}

// Why a host cannot run with these values, or nothing when it can.
std::string PasswordFault(const std::string& password)
{
    // A joiner's password travels up to its first NUL: a host's holding one
    // could never be given whole, and cut it would guard less than asked
    // (nothing at all when it starts with one).
    return password.find('\0') == std::string::npos
               ? std::string()
               : "cannot host with this password: it holds a NUL byte, and a joiner's password ends at one";
}

std::string PlayerNameFault(const std::string& playerName)
{
    // Held to what a joiner is held to: clients take no record of a longer
    // name, so its peers would never list such a host nor get its texts.
    const std::size_t length = WireText(playerName).size();
    // The length is measured after the WireText cut, as peers will see it: a name holding a NUL
    // after its second byte counts as 2 bytes.
    return length <= MaxPlayerNameLength
               ? std::string()
               : "cannot host as this player: player name of " + std::to_string(length) + " bytes (at most " +
                     std::to_string(MaxPlayerNameLength) + ")";
}

std::string AnnouncementFault(const std::string& sessionName, const std::string& networkId)
{
    SessionBroadcast broadcast;
    broadcast.name = sessionName;
    broadcast.networkId = networkId;
    std::vector<std::uint8_t> bytes;
    // The announcement is built for real with zero counts. Its fixed fields have the same size
    // whatever their values, so this is its exact size: a 10-byte name and a 5-byte id give 10 + 5
    // + 31 = 46 bytes.
    WriteSessionBroadcast(bytes, broadcast);
    constexpr std::size_t limit = Network::MaxDatagramLength - Network::HeaderSize;
    return bytes.size() <= limit
               ? std::string()
               : "cannot host this session: its announcement of " + std::to_string(bytes.size()) +
                     " bytes (a session name of " + std::to_string(WireText(sessionName).size()) +
                     ", a network id of " + std::to_string(WireText(networkId).size()) +
                     ") is larger than the " + std::to_string(limit) + "-byte limit of a datagram";
}

} // namespace

bool ZibNet::CheckNetworkID(const std::string& id)
{
    if (id.find('\0') == std::string::npos)
    {
        return true;
    }
    Notice(
        "network id refused: it holds a NUL byte, and a session's announcement carries it only up to there");
    return false;
}

bool ZibNet::SetNetworkID(const std::string& id)
{
    if (!CheckNetworkID(id))
    {
        return false;
    }
    networkId_ = id;
    return true;
}

bool ZibNet::CheckHostValues(const std::string& sessionName, const std::string& password,
                             const std::string& playerName, const std::string& networkId)
{
    // Only the first fault is reported, in this order: password, player name, announcement.
    for (const std::string& fault :
         {PasswordFault(password), PlayerNameFault(playerName), AnnouncementFault(sessionName, networkId)})
    {
        if (!fault.empty())
        {
            Notice(fault);
            return false;
        }
    }
    return true;
}

NetPlayerMessage::NetPlayerMessage(std::uint32_t kind, ZibPlayer* player) : NetMessage(kind), player_(player)
{
}

NetPlayerMessage::~NetPlayerMessage() = default;

NetTextMessage::NetTextMessage(const std::string& text, ZibPlayer* sender)
    : NetMessage(Text), text_(text), sender_(sender)
{
}

NetTextMessage::~NetTextMessage() = default;

ZibNet::ZibNet() : levelName_(&CurrentLevelName), levelRequest_(&GoToLevelNamed), currentLevel_(&CurrentLevel)
{
    manager_.Start();
    allPlayers_ = new ("Velkor_Network", __LINE__) ZibGroup("All_Players", NextGroupID(), nullptr);
}

ZibNet::~ZibNet()
{
    // Shutdown does its teardown only while this layer is active; the manager's sessions are
    // destroyed afterwards either way.
    Shutdown();
    manager_.DestroyAll();
    if (g_active == this)
    {
        g_active = nullptr;
    }
}

std::uint32_t ZibNet::NextPlayerID()
{
    return ++g_playerIds;
}

std::uint32_t ZibNet::NextGroupID()
{
    return ++g_groupIds;
}

bool ZibNet::Activate()
{
    // Only one layer can be active per process; a second Activate fails until the first shuts
    // down.
    if (g_active != nullptr)
    {
        return false;
    }
    g_active = this;
    return true;
}

ZibNet* ZibNet::GetActive()
{
    return g_active;
}

void ZibNet::SetCallObserver(CallObserver observer, void* userData)
{
    g_observer = observer;
    g_observerData = userData;
}

void ZibNet::SetLevelHooks(LevelNameQuery query, LevelRequest request)
{
    // A null hook brings back the default, which does nothing.
    levelName_ = query ? std::move(query) : LevelNameQuery(&CurrentLevelName);
    levelRequest_ = request ? std::move(request) : LevelRequest(&GoToLevelNamed);
}

void ZibNet::SetLevelQuery(LevelQuery query)
{
    currentLevel_ = query ? std::move(query) : LevelQuery(&CurrentLevel);
}

void ZibNet::SetNoticeSink(NoticeSink sink, void* userData)
{
    g_noticeSink = sink;
    g_noticeData = userData;
}

void ZibNet::Notice(const std::string& line)
{
    // When a sink is set it takes the line instead of stderr.
    if (g_noticeSink != nullptr)
    {
        g_noticeSink(line, g_noticeData);
        return;
    }
    std::fprintf(stderr, "network: %s\n", line.c_str());
    std::fflush(stderr);
}

void ZibNet::Record(const char* operation) const
{
    if (g_observer != nullptr)
    {
        g_observer(operation, g_observerData);
    }
}

bool ZibNet::Report(const Core::RefPtr<NetMessage>& message) const
{
    // Without a callback, every report counts as accepted.
    return callback_ ? callback_(message) : true;
}

void ZibNet::ReportSession(std::uint32_t kind) const
{
    Report(new ("Velkor_Network", __LINE__)
               NetSessionMessage(kind, AddressWithPort(hostAddress_), sessionName_));
}

bool ZibNet::IsActive() const
{
    return g_active == this;
}

bool ZibNet::IsNetworkGame() const
{
    // A host counts as a network game only while hosting, a client only while connected, and
    // either needs a local player.
    return localPlayer_ && (host_ != 0 ? hosting_ != 0 : connected_ != 0);
}

// ---------------------------------------------------------------------------
// Transport

bool ZibNet::SendOn(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t size,
                    const Network::NetAddress& to)
{
    // The limit is the transport's maximum message minus its header; anything larger is refused
    // before either transport sees it.
    if (size > Network::MaxMessageLength - Network::HeaderSize)
    {
        // No peer takes it whole: refused here, said here, and never cut.
        Notice("message " + std::to_string(messageId) + " of " + std::to_string(size) +
               " bytes not sent: larger than the " +
               std::to_string(Network::MaxMessageLength - Network::HeaderSize) + "-byte limit");
        return false;
    }
    // A transport, when set, takes every send instead of the session.
    if (transport_ != nullptr)
    {
        return transport_->Send(channel, messageId, data, size, to);
    }
    return session_ != nullptr && session_->Send(channel, messageId, data, size, to);
}

void ZibNet::CloseConnection(const Network::NetAddress& peer)
{
    if (transport_ != nullptr)
    {
        // Only used for the host's per-client stream connections. The session form passes false so
        // that it does not wait.
        transport_->CloseConnection(HostStreamChannel, peer);
    }
    else if (session_ != nullptr)
    {
        session_->CloseConnection(HostStreamChannel, peer, false);
    }
}

void ZibNet::Close(std::uint32_t channel)
{
    if (transport_ != nullptr)
    {
        transport_->CloseChannel(channel);
    }
    else if (session_ != nullptr)
    {
        // Never waits: this may run inside the pump, and the network thread
        // serves the request on its next pass.
        session_->CloseChannel(channel, false);
    }
}

// ---------------------------------------------------------------------------
// Starting and ending

bool ZibNet::Start(bool isHost, EventCallback callback, const std::string& sessionName,
                   const std::string& password, std::uint32_t pumpTimeLimitMs, std::uint32_t pumpIdleLimitMs,
                   std::uint32_t syncRate, std::uint16_t discoveryPort, std::uint16_t hostPort)
{
    // The password is checked before Activate, so a refusal leaves no layer active. Clients skip
    // the check, since their password is kept empty.
    if (const std::string fault = isHost ? PasswordFault(password) : std::string(); !fault.empty())
    {
        Notice(fault);
        return false;
    }
    if (!Activate())
    {
        return false;
    }
    // ResetState clears callback_, so the callback has to be stored after it.
    ResetState();
    callback_ = std::move(callback);
    host_ = isHost ? 1 : 0;
    // What the announcement carries of it, so that the host reports the
    // name its clients list.
    sessionName_ = WireText(sessionName);
    password_ = isHost ? password : std::string();
    auto handler = [this](Network::SocketEvent& event) { return HandleEvent(event); };
    session_ =
        manager_.CreateSession(sessionName, password_, password_.empty() ? 0 : 1, handler, 0, false, 0, 0, 1);
    // A client that cannot listen on the discovery port gives up its session.
    if (session_ != nullptr && !isHost && !session_->ListenForBroadcasts(discoveryPort))
    {
        manager_.DestroySession(session_);
        session_ = nullptr;
    }
    if (session_ == nullptr)
    {
        // Undoes Activate, so the layer can be started again.
        g_active = nullptr;
        return false;
    }
    session_->SetReceiveDeadline(joinDeadlineMs_);
    session_->SetConnectDeadline(joinDeadlineMs_);
    session_->SetSendDeadline(sendDeadlineMs_);
    discoveryPort_ = discoveryPort;
    hostPort_ = hostPort;
    pumpTimeLimitMs_ = pumpTimeLimitMs;
    pumpIdleLimitMs_ = pumpIdleLimitMs;
    // A rate of 0 is taken as 1 so the period never divides by zero; a rate of 30 gives a period
    // of about 0.0333 s.
    syncRate_ = syncRate == 0 ? 1 : syncRate;
    syncPeriod_ = 1.0f / static_cast<float>(syncRate_);
    syncAccumulator_ = 0.0f;
    return true;
}

void ZibNet::ResetState()
{
    callback_ = nullptr;
    host_ = 0;
    hosting_ = 0;
    connected_ = 0;
    joinListed_ = 0;
    allPlayers_->Clear();
    groups_.clear();
    localPlayer_.Reset();
    sessions_.clear();
    pings_.clear();
    unjoined_.clear();
    hostSilence_ = 0.0f;
    hostAddress_ = Network::NetAddress();
    syncFrames_ = 0;
    secondClock_ = 0.0f;
    syncAccumulator_ = 0.0f;
}

bool ZibNet::Shutdown()
{
    Record("Shutdown");
    if (g_active != this)
    {
        return false;
    }
    // Objects are removed while the session still exists, before the session is destroyed.
    RemoveAllNetworkGameObjects();
    ClearBaseNetObjects();
    // The session's last events (its channels closing) find nothing to do.
    closing_ = 1;
    if (session_ != nullptr)
    {
        manager_.DestroySession(session_);
        session_ = nullptr;
    }
    closing_ = 0;
    ResetState();
    g_active = nullptr;
    return true;
}

void ZibNet::ListenForSessions()
{
    Record("ListenForSessions");
    // Only a started client that has not joined listens for sessions.
    if (g_active == this && session_ != nullptr && host_ == 0 && connected_ == 0)
    {
        session_->ListenForBroadcasts(discoveryPort_);
    }
}

void ZibNet::RefreshBroadcast()
{
    SessionBroadcast broadcast;
    broadcast.address = hostAddress_;
    broadcast.maxPlayers = maxPlayers_;
    // Counts at least 1, the host itself: HostSession builds the announcement before its own
    // player is added.
    broadcast.currentPlayers = std::max<std::uint32_t>(1, allPlayers_->GetSize());
    broadcast.passwordProtected = !password_.empty();
    broadcast.name = sessionName_;
    broadcast.networkId = networkId_;
    WriteSessionBroadcast(buffer_, broadcast);
}

bool ZibNet::HostSession(const std::string& playerName, std::uint32_t maxPlayers, std::uint32_t addressClass,
                         float intervalSeconds)
{
    if (g_active != this || host_ == 0 || session_ == nullptr)
    {
        Notice("cannot host: this network layer was not started as a host");
        return false;
    }
    if (hosting_ != 0)
    {
        Notice("cannot host: this network layer hosts a session already");
        return false;
    }
    // Refused before anything opens, so the same call with sound values
    // hosts at once.
    if (!CheckHostValues(sessionName_, password_, playerName, networkId_))
    {
        return false;
    }
    Network::NetAddress listenAt = session_->GetLocalAddress();
    // The host listens on the session's local address with its port replaced by hostPort_, put in
    // network byte order.
    listenAt.GetSockAddr().sin_port = htons(hostPort_);
    if (!session_->OpenHost(listenAt, maxPlayers) ||
        !session_->GetChannelAddress(HostStreamChannel, hostAddress_))
    {
        Notice("cannot host on port " + std::to_string(hostPort_) + ": " +
               Network::DescribeSocketError(session_->GetLastError()));
        // Undone here, so a failed attempt leaves nothing open.
        session_->StopHosting(true);
        return false;
    }
    maxPlayers_ = maxPlayers;
    addressClass_ = addressClass;
    broadcastInterval_ = intervalSeconds;
    RefreshBroadcast();
    // A negative interval is clamped to 0; 2.5 s becomes 2500 ms.
    const auto intervalMs = static_cast<std::uint32_t>(std::max(0.0f, intervalSeconds) * 1000.0f);
    const bool datagrams =
        session_->CreateChannel(HostDatagramChannel, Network::DatagramSocket, hostAddress_,
                                Network::WatchedFlag, Network::NonBlockingOption) != nullptr;
    if (!datagrams ||
        !session_->StartBroadcast(discoveryPort_, addressClass, intervalMs, SessionBroadcastMessage,
                                  buffer_.data(), static_cast<std::uint32_t>(buffer_.size()), 0))
    {
        // The values were checked above: what is left is the system's.
        const int error = session_->GetLastError();
        Notice("cannot host on port " + std::to_string(hostAddress_.GetPort()) + ": " +
               (datagrams ? "the session cannot be announced on port " + std::to_string(discoveryPort_)
                          : std::string("its datagram channel cannot be opened")) +
               ": " + (error != 0 ? Network::DescribeSocketError(error) : "out of memory or threads"));
        // Closed in reverse order of opening, waiting for each.
        session_->CloseChannel(HostDatagramChannel, true);
        session_->StopHosting(true);
        return false;
    }
    ReportSession(NetMessage::SessionHosted);
    // hosting_ must be set before AddPlayer, whose host path sends the new record through
    // SendToGroup, and that send requires hosting_.
    hosting_ = 1;
    Core::RefPtr<ZibPlayer> player(new ("Velkor_Network", __LINE__) ZibPlayer(
        NextPlayerID(), WireText(playerName), true, true, nullptr, nullptr));
    player->SetMachineDevices(engines_);
    player->SetAddress(hostAddress_);
    localPlayer_ = player;
    AddPlayer(player.Get());
    return true;
}

bool ZibNet::JoinSession(const std::string& playerName, const std::string& hostAddress,
                         const std::string& password)
{
    Network::NetAddress address;
    // A malformed address or a port outside 1 to 65535 fails before anything opens.
    return ParseAddressWithPort(hostAddress, address) && JoinSession(playerName, address, password);
}

bool ZibNet::JoinSession(const std::string& playerName, const Network::NetAddress& hostAddress,
                         const std::string& password)
{
    // Only a started client that is not yet connected can join.
    if (g_active != this || host_ != 0 || connected_ != 0 || session_ == nullptr)
    {
        return false;
    }
    // One deadline for the whole join: each step gets what is left of it.
    Core::Stopwatch joining;
    joining.Start();
    const auto left = [&]() -> std::uint32_t
    {
        // What is left of the deadline in whole milliseconds: 5000 ms with 4200.4 ms elapsed gives
        // 4799, and anything under 1 ms gives 0.
        const double remaining = static_cast<double>(joinDeadlineMs_) - joining.GetElapsed();
        return remaining >= 1.0 ? static_cast<std::uint32_t>(remaining) : 0;
    };
    session_->SetConnectDeadline(joinDeadlineMs_);
    Network::NetAddress local;
    // The stream channel binds to any local address (or the pinned one). The datagram channel then
    // takes the local address the connected stream ends up with.
    if (session_->CreateChannel(ClientStreamChannel, Network::StreamSocket, AnyLocalAddress(), 0, 0) ==
        nullptr)
    {
        return false;
    }
    if (!session_->Connect(ClientStreamChannel, hostAddress) ||
        !session_->GetChannelAddress(ClientStreamChannel, local) ||
        session_->CreateChannel(ClientDatagramChannel, Network::DatagramSocket, local, Network::WatchedFlag,
                                Network::NonBlockingOption) == nullptr)
    {
        Notice("join of " + AddressWithPort(hostAddress) + " failed: no connection");
        session_->CloseChannel(ClientStreamChannel, true);
        return false;
    }
    hostAddress_ = hostAddress;
    // The host lists this player under the name the wire carries, and its
    // own record must match the name kept here.
    Core::RefPtr<ZibPlayer> player(new ("Velkor_Network", __LINE__)
                                       ZibPlayer(0, WireText(playerName), true, false, nullptr, nullptr));
    player->SetAddress(local);
    localPlayer_ = player;
    AddPlayer(player.Get());

    // The join request: the password and a NUL, followed by the player record.
    buffer_.clear();
    PayloadWriter writer(buffer_);
    writer.CString(password);
    WritePlayerRecord(writer, *player);
    std::vector<Network::SocketEvent> events;
    std::uint32_t remaining = left();
    // The send gets only what is left of the deadline, and the normal send deadline comes back
    // right after.
    session_->SetSendDeadline(remaining);
    const bool asked =
        remaining > 0 && session_->Send(ClientStreamChannel, JoinRequestMessage, buffer_.data(),
                                        static_cast<std::uint32_t>(buffer_.size()), hostAddress);
    remaining = left();
    session_->SetReceiveDeadline(remaining);
    session_->SetSendDeadline(sendDeadlineMs_);
    // Noted as the messages are handled: freeing one clears its id.
    bool answered = false;
    // The reply is received and handled here, inside this call, not in the regular pump.
    if (asked && remaining > 0 && session_->Receive(ClientStreamChannel, events))
    {
        for (Network::SocketEvent& event : events)
        {
            answered = answered || event.messageId == JoinReplyMessage;
            HandleEvent(event);
            event.FreeMessage();
        }
    }
    // A handled accept sets connected_. The list is sorted again because the local player's id
    // changed from 0.
    if (connected_ != 0)
    {
        hostSilence_ = 0.0f;
        session_->SetChannelFlags(ClientStreamChannel, Network::WatchedFlag);
        allPlayers_->Sort();
        ReportSession(NetMessage::SessionJoined);
        return true;
    }
    // A refusal did answer, so it gets no "no answer" notice here.
    if (!answered)
    {
        Notice("join of " + AddressWithPort(hostAddress) + " failed: no answer within " +
               std::to_string(joinDeadlineMs_) + " ms");
    }
    // Undoes the join, so JoinSession can be called again.
    allPlayers_->Clear();
    localPlayer_.Reset();
    hostAddress_ = Network::NetAddress();
    session_->CloseChannel(ClientDatagramChannel, true);
    session_->CloseChannel(ClientStreamChannel, true);
    return false;
}

void ZibNet::EndSession()
{
    if (host_ != 0)
    {
        // Ending twice is harmless: a host that is not hosting, or a client that is not connected,
        // returns without reporting.
        if (hosting_ == 0)
        {
            return;
        }
        hosting_ = 0;
        // Close does not wait, so EndSession can run from inside a handler.
        Close(HostStreamChannel);
        Close(HostDatagramChannel);
    }
    else
    {
        if (connected_ == 0)
        {
            return;
        }
        connected_ = 0;
        Close(ClientStreamChannel);
        Close(ClientDatagramChannel);
    }
    // Nobody is left in a session that ended here.
    allPlayers_->Clear();
    groups_.clear();
    pings_.clear();
    ReportSession(NetMessage::SessionEnded);
}

// ---------------------------------------------------------------------------
// Sending

bool ZibNet::Send(std::uint32_t messageId, const void* data, std::uint32_t size, ZibGroup* group,
                  bool reliable)
{
    Record("Send");
    return SendToGroup(messageId, data, size, group, reliable);
}

bool ZibNet::SendToGroup(std::uint32_t messageId, const void* data, std::uint32_t size, ZibGroup* group,
                         bool reliable)
{
    // A null pointer is allowed only for an empty payload.
    if (g_active != this || (size > 0 && data == nullptr))
    {
        return false;
    }
    if (host_ == 0)
    {
        // A client sends everything to the host, whatever the group; reliable picks the stream
        // channel.
        return connected_ != 0 && SendOn(reliable ? ClientStreamChannel : ClientDatagramChannel, messageId,
                                         data, size, hostAddress_);
    }
    if (hosting_ == 0)
    {
        return false;
    }
    // A null group means all players. Local players are skipped, and one failed send does not stop
    // the rest but makes the result false.
    ZibGroup* target = group != nullptr ? group : allPlayers_.Get();
    bool all = true;
    // A copy: a failed send may not change the list, but a handler could.
    const std::vector<Core::RefPtr<ZibPlayer>> players = target->GetPlayers();
    for (const Core::RefPtr<ZibPlayer>& player : players)
    {
        if (!player->IsLocal() && !SendOn(reliable ? HostStreamChannel : HostDatagramChannel, messageId, data,
                                          size, player->GetAddress()))
        {
            all = false;
        }
    }
    return all;
}

bool ZibNet::SendToPlayer(std::uint32_t messageId, const void* data, std::uint32_t size, ZibPlayer* player,
                          bool reliable)
{
    if (g_active != this || (size > 0 && data == nullptr))
    {
        return false;
    }
    if (host_ == 0)
    {
        return connected_ != 0 && SendOn(reliable ? ClientStreamChannel : ClientDatagramChannel, messageId,
                                         data, size, hostAddress_);
    }
    // The host sends to one remote player only: a null or local target is refused.
    return hosting_ != 0 && player != nullptr && !player->IsLocal() &&
           SendOn(reliable ? HostStreamChannel : HostDatagramChannel, messageId, data, size,
                  player->GetAddress());
}

bool ZibNet::SendTextMessage(bool reliable, const std::string& text, bool echo)
{
    return SendTextMessageToGroup(reliable, text, nullptr, echo);
}

bool ZibNet::SendTextMessageToGroup(bool reliable, const std::string& text, ZibGroup* group, bool echo)
{
    if (!localPlayer_)
    {
        return false;
    }
    ZibGroup* target = group != nullptr ? group : allPlayers_.Get();
    std::vector<std::uint8_t> payload;
    PayloadWriter writer(payload);
    writer.U32(localPlayer_->GetID());
    // A client names a group by its client id when it has one, otherwise by its id; the host
    // always uses its own id.
    writer.U32(host_ == 0 && target->GetClientID() != 0 ? target->GetClientID() : target->GetID());
    writer.CString(text);
    const bool sent = SendToGroup(TextMessage, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                  target, reliable);
    // The echo is reported with the local player as sender, only once the send succeeded.
    if (sent && echo)
    {
        Report(new ("Velkor_Network", __LINE__) NetTextMessage(text, localPlayer_.Get()));
    }
    return sent;
}

bool ZibNet::SendTextMessageToPlayer(bool reliable, const std::string& text, ZibPlayer* player, bool echo)
{
    if (!localPlayer_ || player == nullptr)
    {
        return false;
    }
    std::vector<std::uint8_t> payload;
    PayloadWriter writer(payload);
    writer.U32(localPlayer_->GetID());
    // The target id is the player's id; SendToPlayer sends it straight to that player, or to the
    // host on a client.
    writer.U32(player->GetID());
    writer.CString(text);
    const bool sent = SendToPlayer(TextMessage, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                   player, reliable);
    if (sent && echo)
    {
        Report(new ("Velkor_Network", __LINE__) NetTextMessage(text, localPlayer_.Get()));
    }
    return sent;
}

} // namespace Velkor
