// The session layer's players and groups: joining and leaving, the groups
// players make, and finding either by id, name or address.
#include "framework/Velkor_Network.h"

#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"

#include <algorithm>

namespace Velkor
{

// ---------------------------------------------------------------------------
// Players and groups

bool ZibNet::AddPlayer(ZibPlayer* player)
{
    // Refuses null and an id already in the session: nothing is changed and nothing is sent.
    if (player == nullptr || allPlayers_->FindPlayer(player->GetID()) != nullptr)
    {
        return false;
    }
    // Held for the length of the call, through the report at the end.
    Core::RefPtr<ZibPlayer> keep(player);
    if (host_ == 0)
    {
        Network::NetAddress peer;
        // On a client, the host's record takes its address from the peer of the client's stream
        // channel, the connection to the host.
        if (player->IsHost() && session_ != nullptr && session_->GetPeerAddress(ClientStreamChannel, peer))
        {
            player->SetAddress(peer);
        }
    }
    else
    {
        // On the host, every added player gets external keyboard and mouse devices. Its record
        // goes out reliably to the players already listed, before it joins the list, so the new
        // player is not among the recipients; local players are skipped by SendToGroup.
        player->SetNetworkDevices(Input::KeyboardImp::CreateExternal(), Input::MouseImp::CreateExternal());
        std::vector<std::uint8_t> record;
        PayloadWriter writer(record);
        WritePlayerRecord(writer, *player);
        SendToGroup(PlayerAddedMessage, record.data(), static_cast<std::uint32_t>(record.size()),
                    allPlayers_.Get(), true);
    }
    allPlayers_->AddPlayer(player);
    // Reported once the player is listed, so the callback finds it by id.
    Report(new ("Velkor_Network", __LINE__) NetPlayerMessage(NetMessage::PlayerAdded, player));
    return true;
}

void ZibNet::RemovePlayer(ZibPlayer* player)
{
    if (player == nullptr)
    {
        return;
    }
    Core::RefPtr<ZibPlayer> keep(player);
    // The removal is reported before the player leaves any list, so the callback can still look it
    // up.
    Report(new ("Velkor_Network", __LINE__) NetPlayerMessage(NetMessage::PlayerRemoved, player));
    allPlayers_->RemovePlayer(player->GetID());
    for (const Core::RefPtr<ZibGroup>& group : groups_)
    {
        group->RemovePlayer(player->GetID());
    }
    // Only a hosting host tells the others. The record goes out after the player left the
    // all-players group, so it is not sent to the player that left.
    if (host_ != 0 && hosting_ != 0)
    {
        std::vector<std::uint8_t> record;
        PayloadWriter writer(record);
        WritePlayerRecord(writer, *player);
        SendToGroup(PlayerRemovedMessage, record.data(), static_cast<std::uint32_t>(record.size()),
                    allPlayers_.Get(), true);
        // Its groups and pings go with it.
        std::erase_if(groups_,
                      [player](const Core::RefPtr<ZibGroup>& group) { return group->GetOwner() == player; });
        std::erase_if(pings_, [player](const PingRecord& ping) { return ping.playerId == player->GetID(); });
    }
    // Losing the local player or the host ends the session. localPlayer_ is reset only when it is
    // this very player.
    if (player->IsLocal() || player->IsHost())
    {
        if (player == localPlayer_.Get())
        {
            localPlayer_.Reset();
        }
        EndSession();
    }
}

bool ZibNet::AddGroup(ZibGroup* group)
{
    // Only the active layer takes groups; a null group is refused.
    if (GetActive() != this || group == nullptr)
    {
        return false;
    }
    Core::RefPtr<ZibGroup> keep(group);
    // The host lists its own group at once and sends nothing.
    if (host_ != 0)
    {
        groups_.push_back(keep);
        return true;
    }
    if (connected_ == 0 || !localPlayer_)
    {
        return false;
    }
    std::vector<std::uint8_t> payload;
    PayloadWriter writer(payload);
    // The owner id (the local player's when the group has no owner), group id, name and NUL, then
    // member ids in id order. The group is listed only once the reliable send went out.
    writer.U32(group->GetOwner() != nullptr ? group->GetOwner()->GetID() : localPlayer_->GetID());
    writer.U32(group->GetID());
    writer.CString(group->GetName());
    for (const Core::RefPtr<ZibPlayer>& player : group->GetPlayers())
    {
        writer.U32(player->GetID());
    }
    if (!SendToGroup(CreateGroupMessage, payload.data(), static_cast<std::uint32_t>(payload.size()), nullptr,
                     true))
    {
        return false;
    }
    groups_.push_back(keep);
    return true;
}

bool ZibNet::RemoveGroup(ZibGroup* group)
{
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (GetActive() != this || group == nullptr || found == groups_.end())
    {
        return false;
    }
    // A client asks the host to drop the group and erases it only after the request went out; the
    // host erases at once.
    if (host_ == 0)
    {
        if (connected_ == 0 || !localPlayer_)
        {
            return false;
        }
        std::vector<std::uint8_t> payload;
        PayloadWriter writer(payload);
        writer.U32(group->GetOwner() != nullptr ? group->GetOwner()->GetID() : localPlayer_->GetID());
        writer.U32(group->GetID());
        if (!SendToGroup(DestroyGroupMessage, payload.data(), static_cast<std::uint32_t>(payload.size()),
                         nullptr, true))
        {
            return false;
        }
    }
    groups_.erase(found);
    return true;
}

ZibPlayer* ZibNet::FindPlayerByID(std::uint32_t id) const
{
    return allPlayers_->FindPlayer(id);
}

ZibPlayer* ZibNet::FindPlayerByName(const std::string& name) const
{
    return allPlayers_->FindPlayer(name);
}

ZibPlayer* ZibNet::FindPlayerByAddress(const Network::NetAddress& address) const
{
    // A linear walk in id order; the first player with that address wins.
    for (const Core::RefPtr<ZibPlayer>& player : allPlayers_->GetPlayers())
    {
        if (player->GetAddress() == address)
        {
            return player.Get();
        }
    }
    return nullptr;
}

namespace
{

// The all-players group when `matches` takes it, else the first other group
// that `matches` takes and that has no owner (it matches any) or is `who`'s.
template <typename Matches>
ZibGroup* FindGroupWhere(ZibGroup& allPlayers, const std::vector<Core::RefPtr<ZibGroup>>& groups,
                         const ZibPlayer* who, const Matches& matches)
{
    if (matches(allPlayers))
    {
        return &allPlayers;
    }
    for (const Core::RefPtr<ZibGroup>& group : groups)
    {
        if (matches(*group) && (group->GetOwner() == nullptr || group->GetOwner() == who))
        {
            return group.Get();
        }
    }
    return nullptr;
}

} // namespace

ZibGroup* ZibNet::FindGroupByID(std::uint32_t id, ZibPlayer* owner) const
{
    // Without an owner the lookup is made for the local player. The all-players group is found for
    // any owner.
    return FindGroupWhere(*allPlayers_, groups_, owner != nullptr ? owner : localPlayer_.Get(),
                          [id](const ZibGroup& group) { return group.GetID() == id; });
}

ZibGroup* ZibNet::FindGroupByName(const std::string& name, ZibPlayer* owner) const
{
    return FindGroupWhere(*allPlayers_, groups_, owner != nullptr ? owner : localPlayer_.Get(),
                          [&name](const ZibGroup& group) { return group.GetName() == name; });
}

ZibGroup* ZibNet::FindGroupForSender(std::uint32_t id, ZibPlayer* sender) const
{
    for (const Core::RefPtr<ZibGroup>& group : groups_)
    {
        // The host first looks for a group this sender made under that client id; 0 is skipped
        // because it marks the host's own groups. If a client made a group as 7, its message
        // naming 7 finds it here. Otherwise the id is taken as one of the host's.
        if (group->GetOwner() == sender && group->GetClientID() == id && id != 0)
        {
            return group.Get();
        }
    }
    return FindGroupByID(id, sender);
}

} // namespace Velkor
