/*
 * Tests how a tile map collision pass records what a moving box or hot spot touches and enters.
 * The fixture fills a 10 by 10 grid of 10-unit cells with one tile whose single frame has id 42.
 * Run builds a mover between two points, calls PreUpdate and then TestTileMap, and Record reads
 * the mover's first tile map contact. Static entries list the cell sides the object touches and
 * new entries list the cells it enters, each with a side code; the helpers turn both into (column,
 * row, side) lists that are compared in order. Further tests cover an empty map, script id queries
 * and a map tested by the collision engine.
 */
#include "LayerTestSupport.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_TileMap.h"
#include "collision/Collision_TileMapTests.h"

#include <memory>
#include <tuple>
#include <vector>

namespace tile_map_collision_test
{

using namespace Collision2D;
using CollisionTest::CollisionFixture;
using CollisionTest::MakeMover;
using Math::Vector2D;

// Tolerance for positions the collision pass computes, such as the 31 - 5 = 26 of the rightward
// move.
constexpr float Near = 1e-4f;

// An actor with a square of half side 4 and a hotspot at its origin.
std::unique_ptr<CollisionActor> MakeProbeActor()
{
    // The frame goes into the animation and the animation into the actor, so the returned actor
    // carries the whole shape.
    auto actor = std::make_unique<CollisionActor>();
    auto* animation = new ("test", __LINE__) CollisionAnimation;
    auto* frame = new ("test", __LINE__) CollisionFrame;
    frame->SetBoundingRectangle({4, -4, 4, -4}, false);
    frame->AddHotSpot({0, 0}, false);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

using Cell = std::tuple<int, int, int>; // column, row, side

// Copies only the first currentStaticIdsNumber entries, so slots past the count never reach a
// comparison, and keeps their order, which the tests check.
std::vector<Cell> StaticCells(const TMAP_C& record)
{
    std::vector<Cell> cells;
    for (std::uint32_t i = 0; i < record.currentStaticIdsNumber; ++i)
    {
        const TMAP_DATA_BASE& entry = record.staticEntries[i];
        cells.emplace_back(entry.cellX, entry.cellY, entry.collisionSide);
    }
    return cells;
}

// Same as StaticCells for the entered cells, bounded by currentNewIdsNumber.
std::vector<Cell> NewCells(const TMAP_C& record)
{
    std::vector<Cell> cells;
    for (std::uint32_t i = 0; i < record.currentNewIdsNumber; ++i)
    {
        const TMAP_DATA& entry = record.newEntries[i];
        cells.emplace_back(entry.cellX, entry.cellY, entry.collisionSide);
    }
    return cells;
}

class TileMapCollisionTest : public CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        // Cell (c, r) spans x 10c..10c+10 and y 10r..10r+10; every cell is then given tile 0, so
        // each one reports id 42.
        ASSERT_TRUE(map.SetGrid(10, 10, 10, 1));
        const std::int32_t images[] = {0};
        const float durations[] = {1.0f};
        const std::uint8_t ids[] = {42};
        map.GetTile(0)->SetFrames(images, durations, ids);
        for (int column = 0; column < 10; ++column)
        {
            for (int row = 0; row < 10; ++row)
            {
                map.UseCell(column, row, 0);
            }
        }
        // These values reappear in the record: 9 as the last argument of the packed id and 0x77 as
        // otherOwner.
        map.SetSlot(3);
        map.SetZCollision(9);
        map.SetOwner(0x77);
    }

    // Prepares an object that moves from `from` to `to` and tests it.
    DynamicObject& Run(Vector2D from, Vector2D to, bool rectangle = true)
    {
        // Replaces any earlier mover, so Record always reads the latest Run, even when a test
        // calls Run more than once.
        object = std::unique_ptr<DynamicObject>(MakeMover(*actor, from, to));
        object->SetBoundingRectangleCheckingTileMap(rectangle);
        EXPECT_TRUE(object->PreUpdate());
        TestTileMap(map, *object, 2);
        return *object;
    }

    // Contact 0 is the only one these tests expect, since a single map is tested.
    const TMAP_C& Record() const { return object->GetCollisionResults().GetTileMapContact(0); }

    TileMap map;
    std::unique_ptr<CollisionActor> actor = MakeProbeActor();
    std::unique_ptr<DynamicObject> object;
};

TEST_F(TileMapCollisionTest, AnObjectThatStaysInItsCellsTouchesThemOnAllFourSides)
{
    // The box spans 21..29 on both axes, inside cell (2, 2), so it only touches that cell's four
    // sides.
    DynamicObject& still = Run({25, 25}, {25, 25});
    ASSERT_EQ(still.GetCollisionResults().GetTileMapContactCount(), 1);
    EXPECT_EQ(Record().id, PackCollisionId(8538, 2, 9));
    EXPECT_EQ(Record().otherOwner, 0x77u);
    EXPECT_EQ(Record().currentNewIdsNumber, 0u);
    // Bottom, top, left, right.
    EXPECT_EQ(StaticCells(Record()), (std::vector<Cell>{{2, 2, 6}, {2, 2, 3}, {2, 2, 2}, {2, 2, 1}}));
    EXPECT_EQ(Record().staticEntries[0].id, 42);
}

TEST_F(TileMapCollisionTest, MovingRightEntersTheNewColumnOverItsRows)
{
    // From columns 2..2 to 2..3, rows 1..2.
    Run({25, 20}, {31, 20});
    // The box is 8 wide, so its end span x 27..35 reaches column 3, on row 1 (y 16..20) and on row
    // 2 (y 20..24).
    EXPECT_EQ(NewCells(Record()), (std::vector<Cell>{{3, 1, 1}, {3, 2, 1}}));
    const TMAP_DATA& entry = Record().newEntries[0];
    EXPECT_EQ(entry.normal, Vector2D(-1, 0));
    // Its right side (35) put on the cell's left boundary (30).
    EXPECT_NEAR(entry.position.x, 26.0f, Near);
    // The push follows the normal (-1, 0) alone, so y keeps the mover's 20.
    EXPECT_EQ(entry.position.y, 20.0f);
    EXPECT_EQ(entry.id, 42);
    EXPECT_EQ(entry.hotSpotIndex, 0);
    // Top, left, bottom.
    EXPECT_EQ(StaticCells(Record()),
              (std::vector<Cell>{{2, 2, 3}, {3, 2, 3}, {2, 1, 2}, {2, 2, 2}, {2, 1, 6}, {3, 1, 6}}));
}

TEST_F(TileMapCollisionTest, ADiagonalMoveLeavesOutTheCornerCell)
{
    // Up and right from cell (2, 2) into (3, 3).
    Run({25, 25}, {31, 31});
    // Cell (3, 2) is entered from its left and (2, 3) from below; the corner (3, 3) gets no entry
    // of its own.
    EXPECT_EQ(NewCells(Record()), (std::vector<Cell>{{3, 2, 1}, {2, 3, 3}}));
    EXPECT_EQ(Record().newEntries[1].normal, Vector2D(0, -1));
    // Left and bottom sides.
    EXPECT_EQ(StaticCells(Record()), (std::vector<Cell>{{2, 2, 2}, {2, 3, 2}, {2, 2, 6}, {3, 2, 6}}));
}

TEST_F(TileMapCollisionTest, AMapWithoutUsedCellsRecordsNothing)
{
    TileMap empty;
    // There are zero tiles and no UseCell calls, so no cell is used; TestTileMap returns false and
    // adds no contact.
    ASSERT_TRUE(empty.SetGrid(10, 10, 10, 0));
    auto probe = std::unique_ptr<DynamicObject>(MakeMover(*actor, {25, 25}, {31, 31}));
    ASSERT_TRUE(probe->PreUpdate());
    EXPECT_FALSE(TestTileMap(empty, *probe, 0));
    EXPECT_EQ(probe->GetCollisionResults().GetTileMapContactCount(), 0);
}

TEST_F(TileMapCollisionTest, AHotSpotEnteringAUsedCellAddsOneEntry)
{
    // Both passes share one fixture. The second pass first frees cell (3, 2), so the same move
    // must then find nothing.
    for (const bool used : {true, false})
    {
        if (!used)
        {
            map.GetCell(3, 2)->isUsed = false;
        }
        // From column 2 into column 3.
        DynamicObject& probe = Run({25, 25}, {35, 25}, false);
        // With rectangle checking off, only the hot spot is tested, so one entered cell gives one
        // entry.
        ASSERT_EQ(probe.GetCollisionResults().GetTileMapContactCount(), used ? 1 : 0);
        if (used)
        {
            EXPECT_EQ(NewCells(Record()), (std::vector<Cell>{{3, 2, 1}}));
            EXPECT_EQ(Record().newEntries[0].hotSpotIndex, 0);
            // The hot spot moving from x 25 to 35 is stopped on the boundary x = 30.
            EXPECT_NEAR(Record().newEntries[0].position.x, 30.0f, Near);
            // An entering hot spot lists no touched sides.
            EXPECT_EQ(Record().currentStaticIdsNumber, 0u);
        }
    }
}

TEST_F(TileMapCollisionTest, AStillHotSpotTouchesItsCell)
{
    Run({25, 25}, {25, 25}, false);
    // A hot spot that does not move reports its own cell with side code 0.
    EXPECT_EQ(StaticCells(Record()), (std::vector<Cell>{{2, 2, 0}}));
    EXPECT_EQ(Record().currentNewIdsNumber, 0u);
}

TEST_F(TileMapCollisionTest, ADiagonalHotSpotEntersTheSideNeighbourItCrossesFirst)
{
    // From (25, 25) to (37, 33): the path meets x = 30 at y = 28.3, below
    // the corner (30, 30), so it crosses into (3, 2) first, then up into
    // the end cell (3, 3) at x = 32.5.
    Run({25, 25}, {37, 33}, false);
    EXPECT_EQ(NewCells(Record()), (std::vector<Cell>{{3, 2, 1}, {3, 3, 3}}));
    EXPECT_NEAR(Record().newEntries[0].position.x, 30.0f, Near);
    EXPECT_NEAR(Record().newEntries[0].position.y, 25.0f + 5.0f * 8.0f / 12.0f, Near);
    EXPECT_NEAR(Record().newEntries[1].position.x, 32.5f, Near);
    EXPECT_NEAR(Record().newEntries[1].position.y, 30.0f, Near);

    // Through the corner itself: one entry with both normals.
    Run({25, 25}, {35, 35}, false);
    // The path from (25, 25) to (35, 35) meets x = 30 and y = 30 at the same point, so a single
    // entry with side 4 stands for both crossings.
    EXPECT_EQ(NewCells(Record()), (std::vector<Cell>{{3, 3, 4}}));
    EXPECT_EQ(Record().newEntries[0].normal, Vector2D(-1, -1));
}

TEST_F(TileMapCollisionTest, ScriptQueriesListTheIdsAlongSidesAndBesideHotSpots)
{
    // With (3, 2) unused, the id queries below skip that cell.
    map.GetCell(3, 2)->isUsed = false;
    DynamicObject& probe = Run({25, 20}, {31, 20});
    std::vector<std::uint8_t> ids;
    // Each call leaves only its own ids in the vector, as the empty result of the third call
    // shows.
    GetCellIdsAlongSides(map, probe, 1, ids); // top row: columns 2 and 3 of row 2
    EXPECT_EQ(ids.size(), 1u);
    GetCellIdsAlongSides(map, probe, 6, ids); // bottom row, then the right column
    EXPECT_EQ(ids.size(), 3u);
    GetCellIdsAlongSides(map, probe, 9, ids);
    EXPECT_TRUE(ids.empty());
    // The direction enum is passed as its integer value.
    GetCellIdsOfHotSpots(map, probe, static_cast<std::int32_t>(CellDirection::Above), ids);
    EXPECT_EQ(ids, std::vector<std::uint8_t>{42});
}

// Here the engine, not a direct TestTileMap call, pairs the mover with the map it holds on layer
// 0.
TEST_F(TileMapCollisionTest, TheLayerTestsObjectsAgainstItsMaps)
{
    CollisionEngine engine;
    engine.AddLayer();
    auto* stored = new ("test", __LINE__) TileMap;
    ASSERT_TRUE(stored->SetGrid(4, 4, 10, 1));
    const std::int32_t images[] = {0};
    const float durations[] = {1.0f};
    const std::uint8_t ids[] = {5};
    stored->GetTile(0)->SetFrames(images, durations, ids);
    // The 4 by 4 grid of 10-unit cells spans 40 units each way, and the mover at (15, 15) sits
    // inside the used cell (1, 1).
    stored->UseCell(1, 1, 0);
    stored->SetBoundingRectangle({40, 0, 40, 0});
    const CollisionId mapId = engine.AddCollisionObject(CollisionTest::Owned(stored), 0, {0, 0});
    const CollisionId probe = engine.AddCollisionObject(CollisionTest::Owned(MakeMover(*actor, {15, 15}, {15, 15})), 0, {15, 15});
    engine.Update(0.016f);
    ASSERT_EQ(engine.GetCollisionResults(probe)->GetTileMapContactCount(), 1);
    // The contact's id is the collision id the engine gave the map when it was added.
    EXPECT_EQ(engine.GetCollisionResults(probe)->GetTileMapContact(0).id, mapId);
    EXPECT_TRUE(engine.ObjectInCollision(probe));
}

} // namespace tile_map_collision_test
