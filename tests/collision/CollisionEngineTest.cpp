/*
 * Exercises the collision engine, which keeps a list of layers and resolves each CollisionId to an
 * object through the id's layer byte and its index range. The tests cover grid setup, ids that
 * name nothing, z updates, cloning, polling results after Update, and clearing the global
 * counters. They also cover the archive: Populate builds a two-layer world with removed slots of
 * every kind, BytesOf writes it, and Read must reproduce it byte for byte. ExpectRejected feeds a
 * bad stream to a populated engine and requires that the engine's bytes, the static circle serial
 * and the interpolation setting are unchanged afterwards.
 */
#include "LayerTestSupport.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_Settings.h"
#include "collision/Collision_TileMap.h"

#include <memory>
#include <vector>

namespace collision_engine_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::CollisionFixture;
using CollisionTest::MakeMover;
using CollisionTest::MakeSquareActor;
using CollisionTest::MakeStaticCircle;
using CollisionTest::MakeStaticSegment;
using CollisionTest::Patch;
using Math::Vector2D;
using Bytes = std::vector<std::uint8_t>;

class CollisionEngineTest : public CollisionFixture
{
protected:
    // Movers take their frame from this square actor, whose rectangle (10, -10, 10, -10) appears
    // in the results test below.
    std::unique_ptr<CollisionActor> actor = MakeSquareActor(10);
};

TEST_F(CollisionEngineTest, LayerGridsUseCellsOfAtLeastFifty)
{
    CollisionEngine engine;
    EXPECT_EQ(engine.AddLayer(), 0);
    // The cell size of 10 is raised to 50. The 640 by 480 area then needs ceil(640 / 50) = 13
    // columns and ceil(480 / 50) = 10 rows, counted from the given origin.
    ASSERT_TRUE(engine.InitializeLayerGrid(0, {5, 6}, 640, 480, 10));
    const UniformGrid& grid = engine.GetLayer(0)->GetGrid();
    EXPECT_EQ(grid.GetCellSize(), 50.0f);
    EXPECT_EQ(grid.GetColumns(), 13);
    EXPECT_EQ(grid.GetRows(), 10);
    EXPECT_EQ(grid.GetOrigin(), Vector2D(5, 6));

    // A layer index equal to the count names no layer.
    EXPECT_FALSE(engine.InitializeLayerGrid(1, {}, 640, 480, 100));
    // The object refused goes with the hand-off.
    EXPECT_EQ(engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({0, 0}, 5)), 1, {}), 0u);
}

TEST_F(CollisionEngineTest, IdsThatNameNothingDoNothing)
{
    CollisionEngine engine;
    engine.AddLayer();
    // Each object takes slot 1 of its kind: the dynamic base 9535 plus 1 gives 9536, and the
    // circle base 535 plus 1 gives 536.
    const CollisionId dynamic = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 0, {});
    const CollisionId circle = engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({50, 50}, 5)), 0, {});
    ASSERT_EQ(dynamic, PackCollisionId(9536, 0, 0));
    ASSERT_EQ(circle, PackCollisionId(536, 0, 0));
    // The third mover takes dynamic slot 2 (index 9537) and is removed at once, which leaves a
    // freed slot.
    engine.RemoveCollisionObject(engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 0, {}));

    // Each id here must be refused by every lookup and setter below, and none of those calls may
    // touch the stored objects.
    const CollisionId nothing[] = {
        0,
        PackCollisionId(100, 0, 0),   // below the first base
        PackCollisionId(535, 0, 0),   // bases name nothing
        PackCollisionId(3535, 0, 0),  //
        PackCollisionId(8535, 0, 0),  //
        PackCollisionId(9535, 0, 0),  //
        PackCollisionId(6536, 0, 0),  // kind 4
        PackCollisionId(9536, 1, 0),  // no layer 1
        PackCollisionId(9537, 0, 0),  // removed slot
        PackCollisionId(9538, 0, 0),  // slot not handed out
        PackCollisionId(40000, 0, 0), // far beyond the count
        PackCollisionId(537, 0, 0),   // static slot not handed out
        PackCollisionId(8536, 0, 0),  // no tile map
    };
    for (const CollisionId id : nothing)
    {
        EXPECT_EQ(engine.GetCollisionObject(id), nullptr) << id;
        EXPECT_EQ(engine.GetCollisionResults(id), nullptr) << id;
        EXPECT_FALSE(engine.ObjectInCollision(id)) << id;
        EXPECT_FALSE(engine.SetObjectPosition(id, {1, 1})) << id;
        EXPECT_FALSE(engine.SetObjectOrientation(id, 1)) << id;
        EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(id), ZibRect()) << id;
        EXPECT_FALSE(engine.RemoveCollisionObject(id)) << id;
    }
    // After all the refused calls, the two live objects still resolve through the kind-specific
    // getters.
    EXPECT_NE(engine.GetDynamicObject(dynamic), nullptr);
    EXPECT_NE(engine.GetStaticCircle(circle), nullptr);
    // A static circle has no result block.
    EXPECT_EQ(engine.GetCollisionResults(circle), nullptr);
    // Layer 1 does not exist, so removing its static shapes fails.
    EXPECT_FALSE(engine.RemoveStaticShapes(1));
}

TEST_F(CollisionEngineTest, SetObjectZCollisionAnswersTheIdWithTheStoredZ)
{
    CollisionEngine engine;
    engine.AddLayer();
    const CollisionId dynamic = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 0, {});
    const CollisionId segment = engine.AddCollisionObject(CollisionTest::Owned(MakeStaticSegment({0, 0}, {10, 0})), 0, {});
    struct Case
    {
        CollisionId id;
        std::uint8_t z;
        CollisionId expected;
    };
    // A dynamic object stores 255 as 254, and the returned id carries the stored z, while a
    // segment keeps 255. Id 0, base indexes and the unused dynamic slot 5 give 0. An index below
    // every base, and a reserved-kind index with a nonzero slot, come back unchanged.
    const Case cases[] = {
        {dynamic, 255, PackCollisionId(9536, 0, 254)},
        {segment, 255, PackCollisionId(3536, 0, 255)},
        {0, 7, 0},
        {PackCollisionId(100, 3, 9), 7, PackCollisionId(100, 3, 9)},
        {PackCollisionId(6540, 0, 1), 7, PackCollisionId(6540, 0, 1)},
        {PackCollisionId(6535, 0, 1), 7, 0},
        {PackCollisionId(535, 0, 1), 7, 0},
        {PackCollisionId(9540, 0, 0), 7, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(engine.SetObjectZCollision(c.id, c.z), c.expected) << c.id;
    }
    // The stored value matches what the returned id reported.
    EXPECT_EQ(engine.GetDynamicObject(dynamic)->GetZ_Collision(), 254);
}

TEST_F(CollisionEngineTest, ClonesTakeNewSlotsOwnersAndPlaces)
{
    CollisionEngine engine;
    engine.AddLayer();
    DynamicObject* source = MakeMover(*actor, {}, {});
    source->SetOwner(1);
    const CollisionId original = engine.AddCollisionObject(CollisionTest::Owned(source), 0, {3, 4});
    // The clone lands in the next unused dynamic slot, 2, with the owner and place given to the
    // call, while the source keeps owner 1.
    const CollisionId copy = engine.CloneCollisionObject(original, {30, 40}, 2);
    ASSERT_EQ(IndexOf(copy), 9537);
    const DynamicObject* cloned = engine.GetDynamicObject(copy);
    EXPECT_EQ(cloned->GetOwner(), 2u);
    EXPECT_EQ(cloned->GetPosition(), Vector2D(30, 40));
    EXPECT_EQ(source->GetOwner(), 1u);

    const CollisionId circle = engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({50, 50}, 5, 3)), 0, {});
    // The circle made with third argument 3 carries z 3 into both ids. The copy takes circle slot
    // 2 and the next serial.
    const CollisionId circleCopy = engine.CloneCollisionObject(circle, {}, 0);
    EXPECT_EQ(circleCopy, PackCollisionId(537, 0, 3));
    EXPECT_EQ(engine.GetStaticCircle(circleCopy)->GetSerial(),
              engine.GetStaticCircle(circle)->GetSerial() + 1);
    EXPECT_EQ(engine.GetStaticCircle(circleCopy)->GetSlot(), 2u);

    // Each of these clones yields 0: layer 1 does not exist, 9535 is a base index, and slot 64 of
    // 9599 was never handed out. An index below every base comes back with its z cleared.
    EXPECT_EQ(engine.CloneCollisionObject(PackCollisionId(9536, 1, 0), {}, 0), 0u);
    EXPECT_EQ(engine.CloneCollisionObject(PackCollisionId(9535, 0, 0), {}, 0), 0u);
    EXPECT_EQ(engine.CloneCollisionObject(PackCollisionId(9599, 0, 0), {}, 0), 0u);
    EXPECT_EQ(engine.CloneCollisionObject(PackCollisionId(100, 0, 5), {}, 0), PackCollisionId(100, 0, 0));
}

TEST_F(CollisionEngineTest, ResultsArePolledById)
{
    CollisionEngine engine;
    engine.AddLayer();
    const CollisionId a = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {}, 0)), 0, {0, 0});
    const CollisionId b = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {}, 0)), 0, {5, 0});
    // Giving a an old position one unit to the left makes it a moving object, so the step pairs it
    // with the overlapping b.
    ASSERT_TRUE(engine.SetObjectOldPosition(a, {-1, 0}));
    engine.Update(0.016f);
    EXPECT_TRUE(engine.ObjectInCollision(a));
    EXPECT_TRUE(engine.ObjectInCollision(b));
    EXPECT_EQ(engine.GetCollisionResults(a)->GetRectangleContact(0).id, b);
    // The current rectangle is the frame's (10, -10, 10, -10) moved by b's x = 5, so the second
    // and third values become -5 and 15.
    EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(b), ZibRect(10, -5, 15, -10));
    EXPECT_EQ(engine.GetObjectBoundingRectangle(b), ZibRect(10, -10, 10, -10));
    // Nothing moves in the next step: the records are gone.
    engine.Update(0.016f);
    EXPECT_FALSE(engine.ObjectInCollision(a));
}

TEST_F(CollisionEngineTest, ClearStartsTheCountersAgain)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({}, 1)), 1, {});
    // Creating and destroying a tile map advances the tile-map serial, so Clear has a nonzero
    // count to reset.
    delete new TileMap;
    // Clear drops both layers and restarts the layer index, the static serials and the tile-map
    // id, as the checks after it show.
    engine.Clear();
    EXPECT_EQ(engine.GetLayerCount(), 0u);
    EXPECT_EQ(engine.AddLayer(), 0);
    EXPECT_EQ(engine.GetLayer(0)->GetIndex(), 0);
    StaticCollisionCircle* circle = MakeStaticCircle({}, 1);
    EXPECT_EQ(circle->GetSerial(), 1u);
    EXPECT_EQ(TileMap().GetRunningId(), 1u);
    delete circle;
}

// --- Archive --------------------------------------------------------------------------------

// Two layers holding every kind, with removed slots of every kind and the
// records of one step.
void Populate(CollisionEngine& engine, CollisionActor& actor)
{
    // Per layer: movers sit in dynamic slots 1 and 3 with slot 2 freed; circle slot 1 is kept and
    // slot 2 freed; segment slot 1 is kept and slot 2 freed; tile-map slot 1 is freed and the
    // animated map takes slot 2. Layer 1 also gets its own grid with origin (-50, -50), size 400
    // by 300 and cells of 60.
    engine.AddLayer();
    engine.AddLayer();
    engine.InitializeLayerGrid(1, {-50, -50}, 400, 300, 60);
    for (std::uint8_t layer = 0; layer < 2; ++layer)
    {
        engine.AddCollisionObject(CollisionTest::Owned(MakeMover(actor, {0, 0}, {4, 0}, 0)), layer, {4, 0});
        const CollisionId removed = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(actor, {}, {})), layer, {});
        engine.AddCollisionObject(CollisionTest::Owned(MakeMover(actor, {10, 0}, {12, 1}, 1)), layer, {12, 1});
        engine.RemoveCollisionObject(removed);
        engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({100, 100}, 30, 2)), layer, {});
        engine.RemoveCollisionObject(engine.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({10, 10}, 3)), layer, {}));
        engine.AddCollisionObject(CollisionTest::Owned(MakeStaticSegment({0, 50}, {200, 60})), layer, {});
        engine.RemoveCollisionObject(engine.AddCollisionObject(CollisionTest::Owned(MakeStaticSegment({0, 0}, {1, 1})), layer, {}));
        // The animated map gets a used cell before it is added, and a throwaway map takes and
        // frees tile-map slot 1 first.
        TileMap* map = CollisionTest::MakeAnimatedMap();
        map->UseCell(2, 1, 1);
        engine.RemoveCollisionObject(engine.AddCollisionObject(CollisionTest::Owned(new ("test", __LINE__) TileMap), layer, {}));
        engine.AddCollisionObject(CollisionTest::Owned(map), layer, {5, 5});
    }
    // One step leaves contact records, from the overlapping movers at x = 4 and x = 12, to be
    // archived with the world.
    engine.Update(0.3f);
}

Bytes RoundTrip(const Bytes& bytes)
{
    CollisionEngine read;
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Read must accept the bytes and consume all of them; what it built is then written again for
    // comparison.
    EXPECT_TRUE(read.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    return BytesOf(read);
}

TEST_F(CollisionEngineTest, SaveLoadSaveIsByteIdentical)
{
    CollisionEngine engine;
    Populate(engine, *actor);
    ASSERT_GT(engine.GetCollisionResults(PackCollisionId(9536, 0, 0))->GetRectangleContactCount(), 0);
    const Bytes saved = BytesOf(engine);
    // Writing what was read gives back the same bytes.
    EXPECT_EQ(RoundTrip(saved), saved);

    // The removed slots stay empty: the read world names the same objects.
    CollisionEngine read;
    Core::MemoryFile in(saved.data(), static_cast<std::uint32_t>(saved.size()));
    ASSERT_TRUE(read.Read(in));
    // On layer 1, dynamic slot 2 was removed, slot 3 holds a mover and circle slot 2 was removed.
    // The kept circle and the animated map keep slots 1 and 2.
    EXPECT_EQ(read.GetCollisionObject(PackCollisionId(9537, 1, 0)), nullptr);
    EXPECT_NE(read.GetCollisionObject(PackCollisionId(9538, 1, 0)), nullptr);
    EXPECT_EQ(read.GetCollisionObject(PackCollisionId(537, 1, 0)), nullptr);
    EXPECT_EQ(read.GetStaticCircle(PackCollisionId(536, 1, 0))->GetSlot(), 1u);
    EXPECT_EQ(read.GetTileMap(PackCollisionId(8537, 1, 0))->GetSlot(), 2u);
    EXPECT_EQ(read.GetTileMap(PackCollisionId(8537, 1, 0))->GetCell(2, 1)->Id(), 7);
    // The next dynamic object takes the freed slot.
    EXPECT_EQ(IndexOf(read.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 1, {})), 9537);

    // Also after a whole kind of static shapes went.
    engine.RemoveStaticShapes(0);
    // RemoveStaticShapes takes a layer index; the archive of the reduced layer 0 must still
    // round-trip.
    const Bytes afterRemoval = BytesOf(engine);
    EXPECT_EQ(RoundTrip(afterRemoval), afterRemoval);
}

// Each engine numbers its layers itself: building or destroying another
// engine changes nothing this one writes, and what it writes reads back
// whole (a counter byte below the layers would be refused).
TEST_F(CollisionEngineTest, AnotherEngineLeavesTheSavedWorldAlone)
{
    CollisionEngine engine;
    Populate(engine, *actor);
    const Bytes before = BytesOf(engine);
    for (const int otherLayers : {0, 1, 3})
    {
        {
            CollisionEngine other;
            for (int layer = 0; layer < otherLayers; ++layer)
            {
                other.AddLayer();
            }
            // While another engine lives with zero, one or three layers, this engine's bytes stay
            // the same.
            EXPECT_EQ(BytesOf(engine), before) << otherLayers << " layers alive";
        }
        EXPECT_EQ(BytesOf(engine), before) << otherLayers << " layers destroyed";
        // The written layer counter must still read back against this engine's own layers.
        EXPECT_EQ(RoundTrip(BytesOf(engine)), before) << otherLayers << " layers";
    }
    // The next layer is numbered after this engine's own.
    EXPECT_EQ(engine.AddLayer(), 2);
    // The counter continues from this engine's own two layers.
    EXPECT_EQ(engine.GetLayer(2)->GetIndex(), 2);
}

TEST_F(CollisionEngineTest, ReadReplacesTheWorldAndItsCounters)
{
    CollisionEngine saved;
    saved.AddLayer();
    saved.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({}, 1)), 0, {});
    saved.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({}, 1)), 0, {});
    const Bytes bytes = BytesOf(saved);

    CollisionEngine engine;
    Populate(engine, *actor);
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The populated world is discarded: one layer remains, and the engine writes exactly the saved
    // bytes.
    ASSERT_TRUE(engine.Read(in));
    EXPECT_EQ(engine.GetLayerCount(), 1u);
    EXPECT_EQ(BytesOf(engine), bytes);
    // The counters come from the saved world. Two circles were made there, so the next circle
    // serial is 3, and no tile map was made, which leaves 1.
    EXPECT_EQ(GetStaticCircleSerial(), 3u);
    EXPECT_EQ(GetTileMapSerial(), 1u);
    EXPECT_EQ(engine.AddLayer(), 1);
}

// A failed read leaves the engine, its objects and the counters as they were.
void ExpectRejected(const Bytes& bytes, const char* what)
{
    CollisionEngine engine;
    std::unique_ptr<CollisionActor> actor = MakeSquareActor(10);
    Populate(engine, *actor);
    // A value other than the default 20, so a change made by Read would show.
    SetMaximumInterpolationValue(9);
    const Bytes before = BytesOf(engine);
    // The serial is read before the attempt, so any advance during a refused read shows.
    const std::uint32_t serial = GetStaticCircleSerial();
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(engine.Read(in)) << what;
    EXPECT_TRUE(in.Failed()) << what;
    EXPECT_EQ(BytesOf(engine), before) << what;
    EXPECT_EQ(GetStaticCircleSerial(), serial) << what;
    EXPECT_EQ(GetMaximumInterpolationValue(), 9) << what;
}

TEST_F(CollisionEngineTest, BadLayerBytesCountsAndSlotsAreRejected)
{
    // One empty layer: count (4); four empty free lists (16); four kinds of
    // capacity and count (32); then the counter byte at 52, the index at 53.
    CollisionEngine empty;
    empty.AddLayer();
    const Bytes emptyBytes = BytesOf(empty);
    // The counter byte equals the one layer taken and the index byte is 0. Each patch below breaks
    // one rule the reader checks.
    ASSERT_EQ(emptyBytes[52], 1);
    ASSERT_EQ(emptyBytes[53], 0);
    Bytes wrongIndex = emptyBytes;
    wrongIndex[53] = 1;
    ExpectRejected(wrongIndex, "layer index not its position");
    Bytes lowCounter = emptyBytes;
    lowCounter[52] = 0;
    ExpectRejected(lowCounter, "layer counter below the layers");
    Bytes countAtCapacity = emptyBytes;
    // Offset 24 holds the dynamic count; setting it to 25, the capacity, must be refused.
    Patch(countAtCapacity, 24, 25); // dynamic count = capacity
    ExpectRejected(countAtCapacity, "count at the capacity");
    Bytes noCount = emptyBytes;
    Patch(noCount, 32, 9); // static circle count 9: eight circles missing
    ExpectRejected(noCount, "count with missing objects");
    Bytes manyLayers = emptyBytes;
    // A count of 256 layers cannot be backed by the bytes of one layer.
    Patch(manyLayers, 0, 256);
    ExpectRejected(manyLayers, "more layers than bytes");

    // Dynamic slots 1 (removed) and 2: free list count at 4, its entry at 8.
    CollisionEngine removed;
    removed.AddLayer();
    const CollisionId first = removed.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 0, {});
    removed.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {})), 0, {});
    removed.RemoveCollisionObject(first);
    const Bytes removedBytes = BytesOf(removed);
    ASSERT_EQ(removedBytes[4], 1);
    // Slot 0 is never handed out, slot 2 is in use, slot 3 was never handed out and -1 is
    // negative, so each free list names a slot that is not free.
    for (const std::int32_t slot : {0, 2, 3, -1})
    {
        Bytes badFree = removedBytes;
        Patch(badFree, 8, slot);
        ExpectRejected(badFree, "free slot naming no free slot");
    }

    // A removed static circle stays listed in the grid; without its slot
    // handed out the grid names a slot the layer does not have.
    CollisionEngine listed;
    listed.AddLayer();
    listed.RemoveCollisionObject(listed.AddCollisionObject(CollisionTest::Owned(MakeStaticCircle({50, 50}, 10)), 0, {}));
    Bytes gridSlot = BytesOf(listed);
    ASSERT_EQ(gridSlot[8], 1); // the circle free list: one entry, slot 1
    Patch(gridSlot, 8, 0);
    // The circle free-list count at 8 becomes 0 and its entry at 12 is cut out, which moves later
    // fields four bytes earlier. Setting the circle count at 32 to 1 leaves slot 1 never handed
    // out, while the grid still lists it.
    gridSlot.erase(gridSlot.begin() + 12, gridSlot.begin() + 16);
    Patch(gridSlot, 32, 1); // circle count 1
    ExpectRejected(gridSlot, "grid naming a slot not handed out");
}

TEST_F(CollisionEngineTest, EveryTruncationIsRejected)
{
    CollisionEngine engine;
    engine.AddLayer();
    engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {}, {1, 0})), 0, {1, 0});
    engine.AddCollisionObject(CollisionTest::Owned(MakeStaticSegment({0, 0}, {50, 50})), 0, {});
    auto* map = new ("test", __LINE__) TileMap;
    map->SetGrid(2, 2, 8, 1);
    engine.AddCollisionObject(CollisionTest::Owned(map), 0, {});
    const Bytes bytes = BytesOf(engine);
    // Prefix lengths 0, 7, 14 and so on, up to the full size, are each refused, and the populated
    // engine is left as it was.
    for (std::size_t length = 0; length < bytes.size(); length += 7)
    {
        ExpectRejected(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
                       "truncated");
    }
}

} // namespace collision_engine_test
