// The validation walk of the session layer's lists: the players, their
// groups and the networked objects, each link checked against the others,
// so that a break stops the program in the frame that made it.
#include "framework/Velkor_Network.h"

#include "core/Core_Assert.h"

#include <unordered_set>

namespace Velkor
{

namespace
{

// Members in strictly rising id order: each id once, as a group keeps them.
void ValidateMembers(const ZibGroup& group)
{
    const ZibPlayer* previous = nullptr;
    for (const Core::RefPtr<ZibPlayer>& player : group.GetPlayers())
    {
        ENGINE_CHECK(player && "a null player in a group");
        ENGINE_CHECK((previous == nullptr || previous->GetID() < player->GetID()) &&
                     "a group's players are out of id order or listed twice");
        previous = player.Get();
    }
}

} // namespace

void ZibNet::Validate() const
{
    ENGINE_CHECK(allPlayers_ && "the session has no all-players group");
    ValidateMembers(*allPlayers_);

    std::unordered_set<const ZibGroup*> groups;
    for (const Core::RefPtr<ZibGroup>& group : groups_)
    {
        ENGINE_CHECK(group && "a null group");
        ENGINE_CHECK(group.Get() != allPlayers_.Get() && "the all-players group is listed among the groups");
        ENGINE_CHECK(groups.insert(group.Get()).second && "a group is listed twice");
        ValidateMembers(*group);
        for (const Core::RefPtr<ZibPlayer>& member : group->GetPlayers())
        {
            ENGINE_CHECK(allPlayers_->FindPlayer(member->GetID()) == member.Get() &&
                         "a group's player is not the session's player of that id");
        }
    }

    netObjects_.Validate();
}

} // namespace Velkor
