// The session layer's frame: the input, pings and liveness checks it sends
// and makes, the pumps of the socket events, and the host's syncs.
#include "framework/Velkor_Network.h"

#include "core/Core_Assert.h"
#include "core/Core_Clock.h"
#include "framework/Velkor_GameObject.h"
#include "input/Input_Keyboard.h"
#include "input/Input_Mouse.h"

#include <algorithm>

namespace Velkor
{

// ---------------------------------------------------------------------------
// Per frame

void ZibNet::ResetNetworkKeyboards()
{
    // On the host the local player's keyboard is skipped; every other player's network keyboard is
    // cleared, and on a client the local player's is cleared too.
    Record("ResetNetworkKeyboards");
    for (const Core::RefPtr<ZibPlayer>& player : allPlayers_->GetPlayers())
    {
        if (host_ != 0 && player->IsLocal())
        {
            continue;
        }
        if (Input::Keyboard* keyboard = player->GetNetworkKeyboard())
        {
            keyboard->Reset();
        }
    }
}

void ZibNet::SendInput()
{
    // Nothing is sent without a local player or before a connection; each payload starts with the
    // local player's id, which the host checks against the connection's player.
    if (!localPlayer_ || connected_ == 0)
    {
        return;
    }
    const std::uint32_t id = localPlayer_->GetID();
    const GameEngines& machine = EnginesOf(engines_);
    Input::Keyboard* keyboard = machine.keyboard;
    // Keys are sent only while one is down, and the host takes a snapshot only if its length is a
    // multiple of 12 bytes. Mouse state is sent on every call that yields bytes.
    if (keyboard != nullptr && keyboard->AnyKey())
    {
        const void* keys = nullptr;
        std::uint32_t size = 0;
        keyboard->ExportSnapshot(keys, size);
        if (size > 0)
        {
            buffer_.clear();
            PayloadWriter writer(buffer_);
            writer.U32(id);
            writer.Bytes(keys, size);
            SendToGroup(KeyboardMessage, buffer_.data(), static_cast<std::uint32_t>(buffer_.size()), nullptr,
                        false);
        }
    }
    if (Input::Mouse* mouse = machine.mouse)
    {
        const void* state = nullptr;
        std::uint32_t size = 0;
        mouse->GetState(state, size);
        if (size > 0)
        {
            buffer_.clear();
            PayloadWriter writer(buffer_);
            writer.U32(id);
            writer.Bytes(state, size);
            SendToGroup(MouseMessage, buffer_.data(), static_cast<std::uint32_t>(buffer_.size()), nullptr,
                        false);
        }
    }
}

void ZibNet::SendPings()
{
    if (hosting_ == 0 || !localPlayer_)
    {
        return;
    }
    const double now = Core::GetMilliseconds();
    // Replies may come a few frames late: the last second's sends are kept,
    // each under its own number.
    std::erase_if(pings_, [now](const PingRecord& ping) { return now - ping.sentAt > 1000.0; });
    const std::vector<Core::RefPtr<ZibPlayer>> players = allPlayers_->GetPlayers();
    for (const Core::RefPtr<ZibPlayer>& player : players)
    {
        if (player->IsLocal())
        {
            continue;
        }
        // Sequence numbers run across all players, so a reply is matched by player id and sequence
        // together; three remote players get three consecutive numbers.
        const std::uint32_t sequence = ++pingSequence_;
        pings_.push_back({player->GetID(), sequence, now});
        buffer_.clear();
        PayloadWriter writer(buffer_);
        writer.U32(localPlayer_->GetID());
        writer.U32(sequence);
        SendOn(HostDatagramChannel, PingMessage, buffer_.data(), static_cast<std::uint32_t>(buffer_.size()),
               player->GetAddress());
    }
}

void ZibNet::ForgetUnjoined(const Network::NetAddress& peer)
{
    std::erase_if(unjoined_, [&peer](const Unjoined& waiting) { return waiting.peer == peer; });
}

void ZibNet::CheckLiveness()
{
    // Rounds to the nearest whole second: 2.5 becomes 3.0 and prints "3 s".
    const auto seconds = [](float value) { return std::to_string(static_cast<int>(value + 0.5f)) + " s"; };
    if (host_ == 0)
    {
        // On a client only the host's silence counts; removing the local player ends the session.
        if (connected_ != 0 && localPlayer_ && hostSilence_ > idleTimeOut_)
        {
            Notice("host " + AddressWithPort(hostAddress_) + " lost: nothing heard for " +
                   seconds(idleTimeOut_) + "; the session ends");
            RemovePlayer(localPlayer_.Get());
        }
        return;
    }
    if (hosting_ == 0)
    {
        return;
    }
    // The loop runs over a local vector, so removing a player inside it does not disturb the
    // iteration.
    const std::vector<Core::RefPtr<ZibPlayer>> players = allPlayers_->GetPlayers();
    for (const Core::RefPtr<ZibPlayer>& player : players)
    {
        if (player->IsLocal() || player->GetSilentTime() <= idleTimeOut_)
        {
            continue;
        }
        Notice("player " + std::to_string(player->GetID()) + " \"" + player->GetName() +
               "\" dropped: nothing heard for " + seconds(idleTimeOut_));
        // Its connection's close finds nobody left to remove.
        CloseConnection(player->GetAddress());
        RemovePlayer(player.Get());
    }
    // The index advances only when nothing is erased, because an erase shifts the next entry into
    // slot i.
    for (std::size_t i = 0; i < unjoined_.size();)
    {
        if (unjoined_[i].age <= idleTimeOut_)
        {
            ++i;
            continue;
        }
        Notice("connection from " + AddressWithPort(unjoined_[i].peer) + " closed: no join within " +
               seconds(idleTimeOut_));
        CloseConnection(unjoined_[i].peer);
        unjoined_.erase(unjoined_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ZibNet::SyncHost()
{
    if (hosting_ == 0)
    {
        return;
    }
    // Clients compare this name with their own level and ask for a switch when it differs.
    const std::string level = levelName_();
    SendToGroup(LevelNameMessage, level.data(), static_cast<std::uint32_t>(level.size()), nullptr, false);
    SyncObjects();
}

void ZibNet::Update(float dt)
{
    Record("Update");
    if (GetActive() != this)
    {
        return;
    }
    // Identities changed outside the layer since the last frame (a record
    // read into a listed object) are filed anew before any message is
    // matched against them.
    netObjects_.RekeyChanged();
    // The time between syncs builds up here.
    syncAccumulator_ += dt;
    secondClock_ += dt;
    for (ZibBroadcast& session : sessions_)
    {
        session.SetAge(session.GetAge() + dt);
    }
    // A session stays listed only while broadcasts keep replacing its entry.
    std::erase_if(sessions_,
                  [this](const ZibBroadcast& session) { return session.GetAge() > broadcastTimeOut_; });

    const bool sync = syncPeriod_ <= syncAccumulator_;
    if (sync)
    {
        ++syncFrames_;
        // After a sync the carry is capped at one frame's time, so a run of long frames gives one
        // sync each and no backlog. With a period of 0.05 and frames of 0.3: 0.3 becomes 0.25,
        // then 0.55 becomes 0.5 and is capped to 0.3.
        syncAccumulator_ -= syncPeriod_;
        syncAccumulator_ = std::min(syncAccumulator_, dt);
    }
    // Silence grows with the frame's time and a message heard while
    // pumping ends it, so a long frame whose peers kept talking loses
    // nobody.
    for (const Core::RefPtr<ZibPlayer>& player : allPlayers_->GetPlayers())
    {
        player->SetSilentTime(player->GetSilentTime() + dt);
    }
    hostSilence_ += dt;
    for (Unjoined& waiting : unjoined_)
    {
        waiting.age += dt;
    }
    // A client sends input on sync frames and pumps before checking liveness, so messages read
    // this frame end silence first.
    if (host_ == 0)
    {
        if (sync)
        {
            SendInput();
        }
        if (session_ != nullptr)
        {
            session_->Pump(pumpTimeLimitMs_, pumpIdleLimitMs_);
        }
        CheckLiveness();
    }
    else
    {
        SendPings();
        if (hosting_ != 0 && session_ != nullptr)
        {
            // RefreshBroadcast fills buffer_, and UpdateBroadcast must read it before any later
            // send reuses that buffer.
            RefreshBroadcast();
            session_->UpdateBroadcast(buffer_.data(), static_cast<std::uint32_t>(buffer_.size()));
        }
        if (session_ != nullptr)
        {
            session_->Pump(pumpTimeLimitMs_, pumpIdleLimitMs_);
        }
        CheckLiveness();
        // Owed lists follow the pump, so requests deferred during this frame's pump are answered
        // in the same frame.
        SendOwedObjectLists();
        if (sync)
        {
            SyncHost();
        }
    }
    ForgetDestroyedObjects();
    if (secondClock_ > 1.0f)
    {
        // This is the number of syncs in the last second; a second with none reports 1. The clock
        // keeps the same one-frame cap on its carry.
        measuredSyncRate_ = syncFrames_ == 0 ? 1 : syncFrames_;
        syncFrames_ = 0;
        secondClock_ -= 1.0f;
        secondClock_ = std::min(secondClock_, dt);
    }
#if ENGINE_VALIDATE_ENABLED
    // Walks the player and object links in validating builds only.
    Validate();
#endif
}

} // namespace Velkor
