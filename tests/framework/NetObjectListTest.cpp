// The networked-object list and its id index: lookups answer as a walk of
// the list would (first listed, not destroyed, holding both ids) while
// objects join, leave, die and change identity, and the validation walk
// stops on each planted break between the list and the index.
#include "framework/Velkor_NetObjectList.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_ZibNetTestAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Velkor
{

// Reaches the links Validate checks, to break them.
class NetObjectListTestAccess
{
public:
    // Removes the object's index entry while leaving it listed. Its own stored entry is passed so
    // Unindex drops the ids it was filed under.
    static void DropFromIndex(NetObjectList& list, const GameObject* object)
    {
        list.Unindex(object, list.entries_.at(object));
    }
    static void ListTwice(NetObjectList& list, const Core::RefPtr<GameObject>& object)
    {
        // Appends the object a second time to items_ without indexing it again.
        list.items_.push_back(object);
        // operator[] inserts a default entry keyed by nullptr, so entries_ grows by one just as
        // items_ did.
        list.entries_[nullptr];
    }
    // Swaps the first two listed objects, breaking joining order; the list must hold at least two.
    static void SwapOrder(NetObjectList& list) { std::swap(list.items_[0], list.items_[1]); }
    // Files `stranger` in the id index although it is not in the list.
    static void IndexStranger(NetObjectList& list, const GameObject* stranger)
    {
        list.byId_[0x0000000100000063u].push_back(stranger);
    }
};

} // namespace Velkor

namespace net_object_list_test
{

using Velkor::NetObjectList;

// A sprite holding the network ids (owner, id); an object with no ids is made as a plain Sprite.
Core::RefPtr<Velkor::GameObject> Networked(std::uint32_t owner, std::uint32_t id)
{
    Core::RefPtr<Velkor::GameObject> object(new Velkor::Sprite());
    object->SetNetworkID(new Velkor::NetObjectID(owner, id));
    return object;
}

TEST(NetObjectList, LookupsAnswerAsAWalkOfTheListWould)
{
    NetObjectList list;
    const auto a = Networked(1, 1);
    const auto twin = Networked(1, 1);
    const auto b = Networked(2, 1);
    Core::RefPtr<Velkor::GameObject> plain(new Velkor::Sprite());
    // a and twin share the ids (1, 1); plain has no ids yet is still listed.
    for (const auto& object : {a, twin, b, plain})
    {
        ASSERT_TRUE(list.Add(object));
    }
    EXPECT_FALSE(list.Add(a)) << "an object is listed once";
    EXPECT_EQ(list.Size(), 4u);
    list.Validate();

    EXPECT_EQ(list.Find(1, 1), a.Get()) << "the first listed of two with the same ids";
    EXPECT_EQ(list.Find(2, 1), b.Get());
    EXPECT_EQ(list.Find(1, 2), nullptr);
    EXPECT_EQ(list.Find(0, 0), nullptr) << "an object without ids is never found";

    a->Detach(); // its life ended
    EXPECT_EQ(list.Find(1, 1), twin.Get()) << "a destroyed object is passed over";
    // RemoveDestroyed then drops a from both the list and the index.
    list.RemoveDestroyed();
    EXPECT_FALSE(list.Contains(a.Get()));
    list.Remove(twin.Get());
    EXPECT_EQ(list.Find(1, 1), nullptr);
    list.Validate();

    // A new identity: the old ids no longer find it, the new ones do once
    // it is rekeyed, and a stale entry never answers meanwhile.
    b->SetNetworkID(new Velkor::NetObjectID(3, 7));
    EXPECT_EQ(list.Find(2, 1), nullptr);
    // RekeyChanged refiles every object whose ids changed. Rekey refiles one object: here plain,
    // which had no ids when it was added.
    list.RekeyChanged();
    EXPECT_EQ(list.Find(3, 7), b.Get());
    plain->SetNetworkID(new Velkor::NetObjectID(3, 8));
    list.Rekey(*plain);
    EXPECT_EQ(list.Find(3, 8), plain.Get());
    list.Validate();

    // TakeAll empties the list and the index together and hands back the two objects left, b then
    // plain.
    const NetObjectList::Items taken = list.TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].Get(), b.Get()) << "handed over in joining order";
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Find(3, 7), nullptr);
    list.Validate();
}

// The session layer files an object anew as soon as its owner changes, so
// a message naming the new owner finds it in the same frame.
TEST(NetObjectList, TheActiveLayerFollowsAnOwnerChangeAtOnce)
{
    Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    Velkor::ZibNetTestAccess::Pretend(*net, Velkor::ZibNetTestAccess::Session::Host, 1);
    Velkor::ZibPlayer* ann = Velkor::ZibNetTestAccess::AddRemote(*net, 2, "ann");
    const auto ball = Networked(1, 40);
    ASSERT_TRUE(net->AddNetworkObject(ball.Get()));
    ASSERT_EQ(net->FindNetObject(1, 40), ball.Get());
    // The owner change refiles the object at once. (2, 40) finds it and (1, 40) no longer does,
    // with no rekey call in between.
    ASSERT_TRUE(ball->ChangeNetworkOwner(ann));
    EXPECT_EQ(net->FindNetObject(2, 40), ball.Get());
    EXPECT_EQ(net->FindNetObject(1, 40), nullptr);
    net->Validate();
    net->Shutdown();
}

TEST(NetObjectList, EachPlantedBreakStopsTheWalkNamingTheLink)
{
    using Access = Velkor::NetObjectListTestAccess;
    struct Case
    {
        const char* link;
        std::function<void(NetObjectList&, const Core::RefPtr<Velkor::GameObject>&)> plant;
    };
    // Each case breaks one link of an otherwise valid two-object list. The death message must name
    // that link after "assertion failed: ".
    const Case cases[] = {
        {"an object is missing from the index",
         [](NetObjectList& list, const auto& first) { Access::DropFromIndex(list, first.Get()); }},
        {"listed twice", [](NetObjectList& list, const auto& first) { Access::ListTwice(list, first); }},
        {"out of joining order", [](NetObjectList& list, const auto&) { Access::SwapOrder(list); }},
        {"the index names an object that is not listed",
         [](NetObjectList& list, const auto&) { Access::IndexStranger(list, nullptr); }},
        {"indexed under ids it no longer holds",
         [](NetObjectList&, const auto& first) { first->SetNetworkID(new Velkor::NetObjectID(5, 5)); }},
    };
    for (const Case& broken : cases)
    {
        // EXPECT_DEATH runs the block in a child process, so every case builds its own list and
        // the planted break cannot leak into the next case.
        EXPECT_DEATH(
            {
                NetObjectList list;
                const auto first = Networked(1, 1);
                list.Add(first);
                list.Add(Networked(1, 2));
                broken.plant(list, first);
                list.Validate();
            },
            std::string("assertion failed: .*") + broken.link)
            << broken.link;
    }
}

// The session layer's walk covers its players and groups as well as the
// objects.
TEST(NetObjectList, TheSessionWalkStopsOnABrokenPlayerOrGroupList)
{
    using Net = Velkor::ZibNetTestAccess;
    struct Case
    {
        const char* link;
        std::function<void(Velkor::ZibNet&)> plant;
    };
    const Case cases[] = {
        {"a group is listed twice",
         [](Velkor::ZibNet& net) { Net::Groups(net).push_back(Net::Groups(net).front()); }},
        {"a group's player is not the session's player",
         [](Velkor::ZibNet& net)
         {
             // A player with id 9 that the session does not hold, put into the team group.
             Net::Groups(net).front()->AddPlayer(
                 new Velkor::ZibPlayer(9, "stranger", false, false, nullptr, nullptr));
         }},
        {"out of id order or listed twice", [](Velkor::ZibNet& net) { net.FindPlayerByID(2)->SetID(7); }},
        {"the all-players group is listed among the groups",
         [](Velkor::ZibNet& net) { Net::Groups(net).push_back(net.GetAllPlayersGroup()); }},
        {"an object is missing from the index",
         [](Velkor::ZibNet& net)
         {
             // Breaks the object index inside the session layer, so its walk reaches the list
             // check too.
             Velkor::NetObjectListTestAccess::DropFromIndex(Net::Objects(net),
                                                            net.GetNetworkObjects().front().Get());
         }},
    };
    for (const Case& broken : cases)
    {
        // A first Validate must pass on the untouched session, so the death comes from the planted
        // break alone.
        EXPECT_DEATH(
            {
                Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
                Net::Pretend(*net, Net::Session::Host, 1);
                Net::AddRemote(*net, 2, "ann");
                Net::AddRemote(*net, 3, "bob");
                Core::RefPtr<Velkor::ZibGroup> team(new Velkor::ZibGroup("team", 50, nullptr));
                team->AddPlayer(net->FindPlayerByID(2));
                net->AddGroup(team.Get());
                const auto ball = Networked(1, 1);
                net->AddNetworkObject(ball.Get());
                net->Validate();
                broken.plant(*net);
                net->Validate();
            },
            std::string("assertion failed: .*") + broken.link)
            << broken.link;
    }
}

} // namespace net_object_list_test
