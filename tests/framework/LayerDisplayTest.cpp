/*
 * Checks Velkor::Layer through Probe objects that write each callback they get to Log(). It covers
 * when added and destroyed objects start, end and update relative to Tick and FrameUpdate, and how
 * the name index follows adds, renames and removals. It also covers the order FindObject and
 * FindAllObjects search in, which objects RunExtraUpdate1 skips for each network session, how
 * SetCollisionProperties sizes the collision grid, and how an added object's collision pose is
 * reset. Tests usually clear Log() just before the frame whose callbacks they compare.
 */
#include "WorldTestSupport.h"
#include "framework/Velkor_ZibNetTestAccess.h"

#include "collision/Collision_CollisionLayer.h"
#include "framework/Velkor_Network.h"

namespace layer_display_test
{

using GameTest::Log;
using WorldTest::Probe;
using WorldTest::WorldDisplayTest;

using Strings = std::vector<std::string>;

class LayerDisplayTest : public WorldDisplayTest
{
protected:
    // Wraps a new Probe with the given name in a RefPtr.
    static Core::RefPtr<Probe> Make(const std::string& name) { return Core::RefPtr<Probe>(new Probe(name)); }
};

// When additions and removals take effect, one frame (or walk) at a time.
TEST_F(LayerDisplayTest, AdditionsAndRemovalsTakeEffectAtTheWalks)
{
    // Two layers at depth 0, walked in the order they were added.
    Velkor::Layer& first = AddLayer(0.0f, "first");
    Velkor::Layer& second = AddLayer(0.0f, "second");
    std::vector<Core::RefPtr<Probe>> keep;

    // Added in the game's update hook: started in that frame's level update,
    // updated right after.
    game->onUpdate = [&](float)
    {
        keep.push_back(Make("hooked"));
        first.AddGameObject(keep.back().Get());
        // The hook clears itself, so exactly one object is added.
        game->onUpdate = nullptr;
    };
    Tick();
    // The game update runs first, then the level, which starts and updates the new object in the
    // same frame, before post-collision.
    EXPECT_EQ(Log(), (Strings{"Game.Update", "L0.Update", "hooked.OnStart", "hooked.Update", "hooked.Push",
                              "hooked.Extra1", "Game.OnPostCollision"}));
    // Destroyed and removed by the next frame, then the log is cleared for the next part.
    keep.back()->Destroy();
    Tick();
    Log().clear();

    // What OnStart queues starts, and what OnEnd or Detach queues ends, in
    // the same walk.
    Core::RefPtr<Probe> starter = Make("starter");
    Core::RefPtr<Probe> started = Make("started");
    Core::RefPtr<Probe> ender = Make("ender");
    Core::RefPtr<Probe> ended = Make("ended");
    starter->onStart = [&](Probe&) { first.AddGameObject(started.Get()); };
    ender->onEnd = [&](Probe&) { ended->Destroy(); };
    first.AddGameObject(ender.Get());
    first.AddGameObject(ended.Get());
    // A first walk starts ender and ended, so the next one can end them.
    first.FrameUpdate(0.1f);
    first.AddGameObject(starter.Get());
    // Both queued for the next walk: starter's start and ender's end.
    ender->Destroy();
    Log().clear();
    first.FrameUpdate(0.1f);
    // Starts come first, then ends, including those that OnStart and OnEnd queue inside the walk,
    // then updates of what remains.
    EXPECT_EQ(Log(),
              (Strings{"starter.OnStart", "started.OnStart", "ender.OnEnd", "ender.Detach", "ended.OnEnd",
                       "ended.Detach", "starter.Update", "starter.Push", "started.Update", "started.Push"}));

    // Added during the object walk: started in the same frame by a layer
    // walked later, in the next frame by one walked earlier (or itself).
    const struct
    {
        const char* name;
        Velkor::Layer* from;
        Velkor::Layer* to;
        bool sameFrame;
    } cases[] = {{"to a later layer", &first, &second, true},
                 {"to an earlier layer", &second, &first, false},
                 {"to its own layer", &first, &first, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Core::RefPtr<Probe> spawner = Make("spawner");
        Core::RefPtr<Probe> spawned = Make("spawned");
        c.from->AddGameObject(spawner.Get());
        // Starts spawner before it gets a hook, so the tick below only spawns.
        Tick();
        spawner->onUpdate = [&](Probe& self)
        {
            c.to->AddGameObject(spawned.Get());
            self.onUpdate = nullptr;
        };
        Log().clear();
        Tick();
        // Counts only the frame of the spawn, since the log was cleared just before it.
        const bool startedNow = std::count(Log().begin(), Log().end(), "spawned.OnStart") == 1;
        EXPECT_EQ(startedNow, c.sameFrame);
        Tick();
        // The log is not cleared, so across both frames spawned starts once, never twice.
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "spawned.OnStart"), 1);
        spawner->Destroy();
        spawned->Destroy();
        // Removes both objects before the next case.
        Tick();
    }
}

TEST_F(LayerDisplayTest, TheNameIndexFollowsAdditionsRenamesAndRemovals)
{
    Velkor::Layer& layer = AddLayer();
    Core::RefPtr<Probe> a = Make("ball");
    Core::RefPtr<Probe> b = Make("ball");
    Core::RefPtr<Probe> c = Make("wall");
    for (Probe* object : {a.Get(), b.Get(), c.Get()})
    {
        layer.AddGameObject(object);
    }
    Velkor::Layer::ObjectList found;
    layer.GetGameObjectsByName("ball", found);
    // Name lookup finds objects as soon as they are added, in add order.
    EXPECT_EQ(found, (Velkor::Layer::ObjectList{a, b})) << "found by name before the walk";
    layer.GetGameObjects(found);
    EXPECT_TRUE(found.empty()) << "in the id map only after it";

    a->SetName("wall");
    // Each GetGameObjectsByName call replaces the contents of found, as the empty result further
    // down shows.
    layer.GetGameObjectsByName("wall", found);
    EXPECT_EQ(found, (Velkor::Layer::ObjectList{c, a})) << "to the end of the new name's list";
    ASSERT_EQ(layer.GetNameIndex().count("ball"), 1u);
    b->Destroy();
    layer.GetGameObjectsByName("ball", found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(layer.GetNameIndex().count("ball"), 1u) << "the old entry stays";

    // Refused: null, an object of another layer, a destroyed one.
    Velkor::Layer& other = AddLayer();
    EXPECT_FALSE(other.AddGameObject(nullptr));
    // c already belongs to layer.
    EXPECT_FALSE(other.AddGameObject(c.Get()));
    EXPECT_FALSE(other.RemoveGameObject(c.Get()));
    EXPECT_FALSE(other.RemoveGameObject(nullptr));
    // This walk removes the destroyed b.
    layer.FrameUpdate(0.1f);
    // b is destroyed, so other refuses it even after it has left layer.
    EXPECT_FALSE(other.AddGameObject(b.Get()));
    EXPECT_TRUE(other.GetNameIndex().empty());
}

// A Probe subtype, so that lookups by type can be told apart from lookups by name.
class Marker : public Probe
{
public:
    using Probe::Probe;
};

TEST_F(LayerDisplayTest, FindObjectAnswersInLayerThenInsertionOrder)
{
    Velkor::Layer& first = AddLayer();
    Velkor::Layer& second = AddLayer();
    Core::RefPtr<Probe> plain = Make("x");
    Core::RefPtr<Marker> laterLayer(new Marker("x"));
    Core::RefPtr<Marker> firstMarker(new Marker("x"));
    Core::RefPtr<Marker> secondMarker(new Marker("x"));
    // Added first, but to the second layer, so it is searched after every object of the first.
    second.AddGameObject(laterLayer.Get());
    first.AddGameObject(plain.Get());
    first.AddGameObject(firstMarker.Get());
    first.AddGameObject(secondMarker.Get());

    // Marker derives from Probe, yet plain wins as the first object inserted in the first layer.
    EXPECT_EQ(Velkor::FindObject<Probe>(&Level(), "x"), plain.Get());
    EXPECT_EQ(Velkor::FindObject<Marker>(&Level(), "x"), firstMarker.Get());
    EXPECT_EQ(Velkor::FindObject<Marker>(&Level(), "y"), nullptr);
    std::vector<Core::RefPtr<Marker>> markers;
    // Only the Markers of first, in insertion order; plain is left out by its type.
    first.FindAllObjects("x", markers);
    EXPECT_EQ(markers, (std::vector<Core::RefPtr<Marker>>{firstMarker, secondMarker}));
}

TEST_F(LayerDisplayTest, ExtraUpdatesSkipNetworkedObjectsOnAClientOnly)
{
    Velkor::Layer& layer = AddLayer();
    Core::RefPtr<Probe> local = Make("local");
    Core::RefPtr<Probe> networked = Make("networked");
    // The network id is what marks this object as networked.
    networked->SetNetworkID(new Velkor::NetObjectID(1, 1));
    layer.AddGameObject(local.Get());
    layer.AddGameObject(networked.Get());
    // One walk, so both objects are in the layer before the extra updates run.
    layer.FrameUpdate(0.1f);

    using Session = Velkor::ZibNetTestAccess::Session;
    const struct
    {
        Session session;
        Strings expected;
    } cases[] = {{Session::None, {"local.Extra1", "networked.Extra1"}},
                 {Session::Host, {"local.Extra1", "networked.Extra1"}},
                 {Session::Client, {"local.Extra1"}}};
    for (const auto& c : cases)
    {
        Velkor::ZibNetTestAccess::Pretend(*game->GetNetworkEngine(), c.session);
        Log().clear();
        layer.RunExtraUpdate1(0.1f);
        EXPECT_EQ(Log(), c.expected);
    }
}

TEST_F(LayerDisplayTest, CollisionPropertiesSetTheGridAndAreKeptAsGiven)
{
    const struct
    {
        std::int32_t cellSize;
        std::int32_t columns;
        std::int32_t rows;
        float worldCell;
    } cases[] = {{100, 11, 8, 100.0f}, {20, 21, 16, 50.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cellSize);
        Velkor::Layer& layer = AddLayer();
        // The area spans -512 to 512 by -384 to 384.
        layer.SetCollisionProperties(Math::Vector2D(-512.0f, -384.0f), 1024, 768, c.cellSize);
        const Collision2D::UniformGrid& grid =
            Collision().GetLayer(layer.GetCollisionLayerIndex())->GetGrid();
        EXPECT_EQ(grid.GetColumns(), c.columns);
        EXPECT_EQ(grid.GetRows(), c.rows);
        EXPECT_EQ(grid.GetCellSize(), c.worldCell);
        // The layer keeps the requested size even when the grid uses another.
        EXPECT_EQ(layer.GetPartitionCellSize(), c.cellSize);
    }
}

TEST_F(LayerDisplayTest, AnObjectEntersWithoutMotionFoundByItsWholeId)
{
    // Two layers: the object's collision object lives in the second one's
    // collision layer although it is added to the first layer.
    Velkor::Layer& first = AddLayer();
    Velkor::Layer& second = AddLayer();
    Core::RefPtr<Probe> bystander = Make("bystander");
    // Each probe gets a collision object in the given layer's collision layer.
    ASSERT_TRUE(AddDynamic(*bystander, first));
    Core::RefPtr<Probe> object = Make("object");
    ASSERT_TRUE(AddDynamic(*object, second));
    bystander->SetPosition(5.0f, 5.0f);
    object->SetPosition(40.0f, 0.0f);
    Collision2D::DynamicObject* own = Collision().GetDynamicObject(object->GetCollisionId());
    Collision2D::DynamicObject* other = Collision().GetDynamicObject(bystander->GetCollisionId());
    // The bystander's old position from before the add, to show it is unchanged.
    const Math::Vector2D bystanderOld = other->GetOldPosition();

    // Added to the first layer while its collision object is in the second's, so it is found by
    // the whole collision id.
    first.AddGameObject(object.Get());
    EXPECT_EQ(own->GetOldPosition().x, 40.0f) << "its own old pose is reset";
    EXPECT_EQ(other->GetOldPosition().x, bystanderOld.x) << "the same slot of another layer is not touched";
}

} // namespace layer_display_test
