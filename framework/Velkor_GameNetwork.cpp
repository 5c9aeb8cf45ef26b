/*
 * Connects the game to its session layer: starting it as a client that looks for sessions or as a
 * host, joining, shutting it down, and filtering the sessions it hears of. Every start hands the
 * layer a callback that forwards each event message to NetworkEventCallback. That method finds the
 * message's concrete class by dynamic cast and calls the matching hook. The hooks here do nothing,
 * except that a join request is admitted. Hosting needs NetworkStart first, since it checks its
 * values against the network id that start stored.
 */
#include "framework/Velkor_Game.h"

#include <cstring>

namespace Velkor
{

namespace
{

// What the game asks of the session layer: pump limits in milliseconds,
// synchronisations per second, the discovery port and the host port.
constexpr std::uint32_t PumpTimeLimitMs = 5;
constexpr std::uint32_t PumpIdleLimitMs = 3;
constexpr std::uint32_t SyncRate = 60;
constexpr std::uint16_t DiscoveryPort = 3000;
constexpr std::uint16_t HostPort = 0;

// HostSession's broadcast: address class 1, every quarter second.
constexpr std::uint32_t BroadcastAddressClass = 1;
constexpr float BroadcastIntervalSeconds = 0.25f;

// Null when the message is not of class Message, so each case below checks the result before
// reading any field.
template <class Message> const Message* As(const NetMessage& message)
{
    return dynamic_cast<const Message*>(&message);
}

// Null for a message that carries no player, so the player hooks can receive null.
ZibPlayer* PlayerOf(const NetMessage& message)
{
    const auto* playerMessage = As<NetPlayerMessage>(message);
    return playerMessage != nullptr ? playerMessage->GetPlayer() : nullptr;
}

// The layer's event callback for `game`.
ZibNet::EventCallback ForwardingTo(Game& game)
{
    // Holds the game by reference: each event the layer reports calls into this same Game object.
    return [&game](const Core::RefPtr<NetMessage>& message) { return game.NetworkEventCallback(message); };
}

} // namespace

bool Game::NetworkEventCallback(const Core::RefPtr<NetMessage>& message)
{
    // A null message counts as no message and is answered false.
    if (!message)
    {
        return false;
    }
    switch (message->GetKind())
    {
    case NetMessage::SessionHosted:
        OnSessionHosted();
        break;
    case NetMessage::SessionJoined:
        OnSessionJoined();
        break;
    case NetMessage::JoinRequest:
        return OnPlayerJoinRequest(PlayerOf(*message));
    case NetMessage::JoinReply:
        // The reply's first value holds the address of the code, not the code itself; a reply
        // without one calls no hook.
        if (const auto* data = As<NetDataMessage>(*message); data != nullptr && data->GetValue(0) != 0)
        {
            std::int32_t code = 0;
            // Copied out byte by byte, so the address needs no particular alignment for an int32.
            std::memcpy(&code, reinterpret_cast<const void*>(data->GetValue(0)), sizeof code);
            // A positive code is the id the host gave this player: admitted.
            OnJoinReply(code > 0 ? 0 : code);
        }
        break;
    case NetMessage::PlayerAdded:
        OnPlayerAdded(PlayerOf(*message));
        break;
    case NetMessage::PlayerRemoved:
        OnPlayerRemoved(PlayerOf(*message));
        break;
    case NetMessage::Text:
        if (const auto* text = As<NetTextMessage>(*message))
        {
            OnTextMessage(text->GetSender(), text->GetText());
        }
        break;
    case NetMessage::Data:
        if (const auto* data = As<NetDataMessage>(*message))
        {
            // Slot 3 is the sender, slot 0 the value, slot 1 the size and slot 2 the address of
            // the payload.
            OnDataMessage(reinterpret_cast<ZibPlayer*>(data->GetValue(3)),
                          static_cast<std::uint32_t>(data->GetValue(0)),
                          static_cast<std::uint32_t>(data->GetValue(1)),
                          reinterpret_cast<const void*>(data->GetValue(2)));
        }
        break;
    case NetMessage::SessionEnded:
    {
        ZibNet* network = GetNetworkEngine();
        // Decided before the hook runs, so the object removal and the renewed listening follow the
        // role the layer had when the session ended.
        const bool client = network != nullptr && !network->IsHost();
        if (client)
        {
            network->RemoveAllNetworkGameObjects();
        }
        OnSessionEnded();
        // A client goes back to looking for sessions.
        if (client)
        {
            network->ListenForSessions();
        }
        break;
    }
    default:
        break;
    }
    // Every handled kind except a join request answers true, and so does any kind with no hook.
    return true;
}

bool Game::NetworkStart(const std::string& networkId)
{
    // An id refused is refused before the running layer is shut down.
    if (!networkEngine_ || !ZibNet::CheckNetworkID(networkId))
    {
        return false;
    }
    // Any running layer, host or client, stops first; Start then begins a fresh client with no
    // host name and no password.
    networkEngine_->Shutdown();
    if (!networkEngine_->Start(false, ForwardingTo(*this), "", "", PumpTimeLimitMs, PumpIdleLimitMs, SyncRate,
                               DiscoveryPort, HostPort))
    {
        return false;
    }
    // Stored only after a successful start; HostNetworkGame checks its host values against this
    // id.
    networkEngine_->SetNetworkID(networkId);
    return true;
}

bool Game::HostNetworkGame(const std::string& hostName, const std::string& playerName,
                           const std::string& password, std::uint32_t playerCount)
{
    // Values a host is refused for are refused while the running layer
    // still runs, so such a call changes nothing. Shutdown answers whether
    // a layer was running: NetworkStart comes first.
    if (!networkEngine_ ||
        !ZibNet::CheckHostValues(hostName, password, playerName, networkEngine_->GetNetworkID()) ||
        !networkEngine_->Shutdown())
    {
        return false;
    }
    // The restart as host passes on the host name and password that the check above accepted.
    if (!networkEngine_->Start(true, ForwardingTo(*this), hostName, password, PumpTimeLimitMs,
                               PumpIdleLimitMs, SyncRate, DiscoveryPort, HostPort))
    {
        return false;
    }
    // Opens the session and broadcasts it with the fixed address class and interval.
    return networkEngine_->HostSession(playerName, playerCount, BroadcastAddressClass,
                                       BroadcastIntervalSeconds);
}

bool Game::JoinNetworkGame(const std::string& playerName, const ZibBroadcast& session,
                           const std::string& password)
{
    // Answers false without a network engine; only the session's address is passed on.
    return networkEngine_ && networkEngine_->JoinSession(playerName, session.GetAddress(), password);
}

bool Game::NetworkShutdown()
{
    return networkEngine_ && networkEngine_->Shutdown();
}

bool Game::IsNetworkGame() const
{
    return networkEngine_ && networkEngine_->IsNetworkGame();
}

bool Game::IsServer() const
{
    return networkEngine_ && networkEngine_->IsHost();
}

void Game::RefreshOnlineSessions()
{
    // Cleared first, so that without a network engine the list is empty rather than left from an
    // earlier frame.
    onlineSessions_.clear();
    if (!networkEngine_)
    {
        return;
    }
    for (const ZibBroadcast& session : networkEngine_->GetBroadcastList())
    {
        // Sessions announced under another network id are left out.
        if (session.GetNetworkID() == networkEngine_->GetNetworkID())
        {
            onlineSessions_.push_back(session);
        }
    }
}

bool Game::OnPlayerJoinRequest(ZibPlayer*)
{
    // The default admits every player; NetworkEventCallback hands this answer back to the layer.
    return true;
}

void Game::OnJoinReply(std::int32_t) {}

void Game::OnSessionJoined() {}

void Game::OnSessionHosted() {}

void Game::OnSessionEnded() {}

void Game::OnPlayerAdded(ZibPlayer*) {}

void Game::OnPlayerRemoved(ZibPlayer*) {}

void Game::OnTextMessage(ZibPlayer*, const std::string&) {}

void Game::OnDataMessage(ZibPlayer*, std::uint32_t, std::uint32_t, const void*) {}

} // namespace Velkor
