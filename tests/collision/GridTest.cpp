/*
 * Tests UniformGrid, a fixed grid of square cells that lists static circle, static segment and
 * dynamic object slots per cell, along with the free ZibRect helpers. MakeGrid builds grids of
 * 100-unit cells, the insert and add calls list a slot in cell arrays, and CellsListing scans
 * every cell to find where a slot went. Cell lookup by position clamps into the grid, while direct
 * cell access with out-of-range indices asserts. The archive tests check a byte-exact round trip
 * and that malformed streams fail.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_UniformGrid.h"
#include "collision/Collision_ZibRect.h"
#include "core/Core_Assert.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace grid_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Vector2D;
using Cells = std::set<std::pair<int, int>>;

// Width and height come from the counts so every cell is exactly 100 square. Initialize takes rows
// before columns, the reverse of this helper's parameters.
UniformGrid MakeGrid(int columns = 6, int rows = 4, Vector2D origin = {})
{
    UniformGrid grid;
    EXPECT_TRUE(grid.Initialize(origin, columns * 100, rows * 100, rows, columns, 100));
    return grid;
}

// The cells whose circle or segment list holds `slot`.
Cells CellsListing(const UniformGrid& grid, std::uint32_t slot, bool circles)
{
    Cells cells;
    for (int c = 0; c < grid.GetColumns(); ++c)
    {
        for (int r = 0; r < grid.GetRows(); ++r)
        {
            const GridCell& cell = grid.GetCell(c, r);
            if ((circles ? cell.staticCircles : cell.staticLineSegments).Contains(slot))
            {
                cells.insert({c, r});
            }
        }
    }
    return cells;
}

TEST(UniformGrid, CellOfClampsIntoTheGrid)
{
    const UniformGrid grid = MakeGrid();
    const UniformGrid shifted = MakeGrid(6, 4, {-100, 50});
    struct Case
    {
        const UniformGrid* grid;
        float x;
        float y;
        int column;
        int row;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Cells are floor((coordinate - origin) / 100), clamped to columns 0..5 and rows 0..3. (100,
    // 299.99) is column 1, row 2, and (-5, 1000) clamps to 0, 3. Huge values clamp to the far
    // edge, and NaN goes to cell (0, 0). With origin (-100, 50), (99, 149) is 199 and 99 from it,
    // so column 1, row 0.
    const Case cases[] = {
        {&grid, -5, 1000, 0, 3},     {&grid, 599.9f, 0, 5, 0},     {&grid, 650, 50, 5, 0},
        {&grid, 100, 299.99f, 1, 2}, {&grid, 1e30f, -1e30f, 5, 0}, {&grid, nan, nan, 0, 0},
        {&shifted, -100, 50, 0, 0},  {&shifted, 99, 149, 1, 0},    {&shifted, -150, 200, 0, 1},
    };
    for (const Case& c : cases)
    {
        int column = -1;
        int row = -1;
        c.grid->CellOf(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << ", " << c.y;
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
    }
}

#if ENGINE_ASSERTS_ENABLED
// A cell index outside the grid is the caller's fault: builds with
// assertions stop there instead of reading past the cells.
TEST(UniformGridDeathTest, ACellOutsideTheGridStopsTheProgram)
{
    const UniformGrid grid = MakeGrid();
    const std::pair<int, int> outside[] = {{6, 0}, {0, 4}, {-1, 0}, {0, -1}};
    for (const auto& [column, row] : outside)
    {
        EXPECT_DEATH(grid.GetCell(column, row), "assertion failed: column >= 0 && column < columns_")
            << column << ", " << row;
    }
}
#endif

TEST(UniformGrid, InitialisationBuildsCellsWithTheirSides)
{
    UniformGrid grid = MakeGrid();
    EXPECT_EQ(grid.GetCellSize(), 100.0f);
    // Cell (2, 1) covers x 200..300 and y 100..200. Its sides join corner to corner in a clockwise
    // loop with y upward: top left to right, right starting at the top corner, bottom ending at
    // the lower left and left ending at the upper left.
    const GridCell& cell = grid.GetCell(2, 1);
    EXPECT_EQ(cell.edges[GridCell::TopEdge].pointA, Vector2D(200, 200));
    EXPECT_EQ(cell.edges[GridCell::TopEdge].pointB, Vector2D(300, 200));
    EXPECT_EQ(cell.edges[GridCell::LeftEdge].pointB, Vector2D(200, 200));
    EXPECT_EQ(cell.edges[GridCell::RightEdge].pointA, Vector2D(300, 200));
    EXPECT_EQ(cell.edges[GridCell::BottomEdge].pointB, Vector2D(200, 100));
    // Dynamic lists allocate nothing until they are used.
    EXPECT_EQ(cell.dynamicObjects.GetCapacity(), 0);

    // A grid without rows, columns or cell side is refused; the old one stays.
    EXPECT_FALSE(grid.Initialize({}, 0, 0, 0, 6, 100));
    EXPECT_FALSE(grid.Initialize({}, 640, 480, 4, -1, 100));
    EXPECT_FALSE(grid.Initialize({}, 640, 480, 4, 6, 0));
    EXPECT_EQ(grid.GetColumns(), 6);
    EXPECT_FALSE(grid.IsEmpty());
}

TEST(UniformGrid, CellListsGrowByTenAndKeepTheirStorage)
{
    UniformGrid grid = MakeGrid();
    // slot % 3 repeats values, yet all 11 are counted because dynamic lists keep duplicates; the
    // list has grown to 20 in steps of ten.
    for (std::uint32_t slot = 1; slot <= 11; ++slot)
    {
        grid.AddDynamicObject(1, 1, slot % 3);
    }
    const SlotArray& dynamic = grid.GetCell(1, 1).dynamicObjects;
    EXPECT_EQ(dynamic.GetCount(), 11);
    EXPECT_EQ(dynamic.GetCapacity(), 20);
    // Reset empties the lists but keeps their storage for reuse.
    grid.ResetAllDynamicObjects();
    EXPECT_EQ(dynamic.GetCount(), 0);
    EXPECT_EQ(dynamic.GetCapacity(), 20);

    // Static entries are clamped into the grid and never listed twice.
    grid.AddStaticCircle(-4, 9, 7);
    grid.AddStaticCircle(0, 3, 7);
    grid.AddStaticLineSegment(99, -1, 8);
    EXPECT_EQ(grid.GetCell(0, 3).staticCircles.GetCount(), 1);
    EXPECT_EQ(grid.GetCell(5, 0).staticLineSegments[0], 8u);
}

TEST(UniformGrid, StaticCirclesAreListedWhereTheirRimPasses)
{
    struct Case
    {
        Circle2D circle;
        Cells listed;
        Cells absent;
    };
    // Radius 10 stays inside cell (1, 1). Radius 80 around corner (200, 200) crosses the four
    // cells meeting there. Radius 150 around (250, 250) passes through the eight neighbours of (2,
    // 2), but that cell's farthest corner is only about 70.7 from the centre, so it lies wholly
    // inside the disc and the rim never enters it.
    const Case cases[] = {
        {Circle2D({150, 150}, 10), {{1, 1}}, {}},
        {Circle2D({200, 200}, 80), {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {}},
        {Circle2D({250, 250}, 150),
         {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}},
         {{2, 2}}},
    };
    for (const Case& c : cases)
    {
        UniformGrid grid = MakeGrid(6, 6);
        grid.InsertStaticCircle(c.circle, 4);
        const Cells cells = CellsListing(grid, 4, true);
        // When absent cells are given, the listed cells are checked only as a subset.
        if (c.absent.empty())
        {
            EXPECT_EQ(cells, c.listed) << c.circle.radius;
        }
        for (const auto& cell : c.listed)
        {
            EXPECT_TRUE(cells.count(cell)) << c.circle.radius << ": " << cell.first << ", " << cell.second;
        }
        for (const auto& cell : c.absent)
        {
            EXPECT_FALSE(cells.count(cell)) << c.circle.radius << ": " << cell.first << ", " << cell.second;
        }
    }
}

TEST(UniformGrid, StaticSegmentsAreListedThroughTheirEndsAndTheCellSides)
{
    struct Case
    {
        LineSegment2D segment;
        Vector2D origin;
        Cells listed;
    };
    // The end cells and the crossings of cell sides give the listed cells. (50, 50) to (250, 150)
    // crosses x 100 at y 75 (row 0), y 100 at x 150 (column 1) and x 200 at y 125 (row 1), giving
    // (0,0), (1,0), (1,1) and (2,1) in either direction.
    const Case cases[] = {
        {{{10, 10}, {290, 10}}, {}, {{0, 0}, {1, 0}, {2, 0}}},
        // Both ends lie in row 1: row 0 is never considered.
        {{{50, 100}, {150, 100}}, {}, {{0, 1}, {1, 1}}},
        {{{50, 50}, {250, 150}}, {}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {{{250, 150}, {50, 50}}, {}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        // Taken relative to the origin.
        {{{-50, -50}, {150, 50}}, {-100, -100}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        // Beyond the grid: the end cells are clamped, an empty range lists nothing.
        {{{550, 50}, {900, 50}}, {}, {{5, 0}}},
        {{{-90, -50}, {-10, -20}}, {}, {}},
        {{{700, 50}, {900, 50}}, {}, {}},
    };
    for (const Case& c : cases)
    {
        UniformGrid grid = MakeGrid(6, 4, c.origin);
        grid.InsertStaticLineSegment(c.segment, 5);
        EXPECT_EQ(CellsListing(grid, 5, false), c.listed)
            << c.segment.pointA.x << "," << c.segment.pointA.y << " " << c.segment.pointB.x;
    }
}

TEST(Rectangles, Operations)
{
    // Overlap counts touching edges and corners.
    struct OverlapCase
    {
        ZibRect a;
        ZibRect b;
        bool overlap;
    };
    // ZibRect reads top, left, right, bottom. The unit square at the origin and the square from
    // (1, 1) to (2, 2) share a corner and overlap, and moving the second's left to 1.01 separates
    // them. Containment counts in both orders, and y 11..20 misses y 0..10 while y -5..20 does
    // not.
    const OverlapCase overlaps[] = {
        {{1, 0, 1, 0}, {2, 1, 2, 1}, true},      {{1, 0, 1, 0}, {2, 1.01f, 2, 1}, false},
        {{10, 0, 10, 0}, {6, 4, 6, 4}, true},    {{6, 4, 6, 4}, {10, 0, 10, 0}, true},
        {{10, 0, 10, 0}, {20, 2, 3, 11}, false}, {{10, 0, 10, 0}, {20, 2, 3, -5}, true},
    };
    for (const OverlapCase& c : overlaps)
    {
        EXPECT_EQ(RectanglesOverlap(c.a, c.b), c.overlap) << c.b.left << " " << c.b.bottom;
    }

    ZibRect out;
    // out is filled even when the call returns false. An overlap only 0.9 or 0.5 wide is refused,
    // while the 1 by 1 overlap at the top-right corner is accepted.
    EXPECT_FALSE(RectangleIntersection({10, 0, 10, 0}, {10, 9.1f, 20, 0}, out));
    EXPECT_EQ(out, ZibRect(10, 9.1f, 10, 0));
    EXPECT_FALSE(RectangleIntersection({10, 0, 10, 0}, {10, 9.5f, 20, 0}, out));
    EXPECT_TRUE(RectangleIntersection({10, 0, 10, 0}, {12, 9, 20, 9}, out));
    EXPECT_EQ(out, ZibRect(10, 9, 10, 9));
    EXPECT_FALSE(RectangleIntersection({10, 0, 10, 0}, {30, 20, 40, 20}, out));

    // The union takes the larger top and right and the smaller left and bottom: top 12, left -3,
    // right 10, bottom 0.
    RectangleUnion({10, 0, 10, 0}, {12, -3, 5, 9}, out);
    EXPECT_EQ(out, ZibRect(12, -3, 10, 0));
}

TEST(Rectangles, BoundingRectangleAtPose)
{
    const ZibRect local(1, -2, 2, -1);
    ZibRect out;
    // Local x -2..2 and y -1..1 turned 90 degrees span x -1..1 and y -2..2, then move by (10, 20).
    // A full turn must give the exactly translated rectangle. At 45 degrees corner (2, 1) reaches
    // y 3/√2, and by symmetry the right side is 3/√2 as well.
    BoundingRectangleAtPose(local, out, 10, 20, 90);
    EXPECT_NEAR(out.top, 22, 1e-5);
    EXPECT_NEAR(out.left, 9, 1e-5);
    EXPECT_NEAR(out.right, 11, 1e-5);
    EXPECT_NEAR(out.bottom, 18, 1e-5);
    BoundingRectangleAtPose(local, out, 10, 20, 360);
    EXPECT_EQ(out, ZibRect(21, 8, 12, 19));
    BoundingRectangleAtPose(local, out, 0, 0, 0);
    EXPECT_EQ(out, local);
    BoundingRectangleAtPose(local, out, 0, 0, 45);
    const float half = 3.0f / std::sqrt(2.0f);
    EXPECT_NEAR(out.top, half, 1e-5);
    EXPECT_NEAR(out.right, half, 1e-5);
    EXPECT_NEAR(out.bottom, -half, 1e-5);
    // Rectangles far from the origin get their true bounds.
    BoundingRectangleAtPose({300000, 150000, 250000, 200000}, out, 0, 0, 180);
    EXPECT_NEAR(out.top, -200000, 1);
    EXPECT_NEAR(out.bottom, -300000, 1);
    EXPECT_NEAR(out.left, -250000, 1);
    EXPECT_NEAR(out.right, -150000, 1);
}

UniformGrid FilledGrid()
{
    // Three columns by two rows from (5, -5), so cell (2, 1) is the last one. Twelve dynamic slots
    // there grow its list to capacity 20, which the round trip must keep.
    UniformGrid grid = MakeGrid(3, 2, {5, -5});
    grid.InsertStaticCircle(Circle2D({100, 100}, 30), 1);
    grid.InsertStaticLineSegment(LineSegment2D({0, 0}, {250, 150}), 2);
    for (std::uint32_t slot = 1; slot <= 12; ++slot)
    {
        grid.AddDynamicObject(2, 1, slot);
    }
    return grid;
}

TEST(UniformGrid, ArchiveRoundTripsAndRejectsBadStreams)
{
    const UniformGrid grid = FilledGrid();
    UniformGrid read;
    CollisionTest::ExpectByteExactRoundTrip(grid, read);
    EXPECT_EQ(read.GetCell(2, 1).dynamicObjects.GetCapacity(), 20);
    EXPECT_EQ(CellsListing(read, 2, false), CellsListing(grid, 2, false));

    UniformGrid target = MakeGrid();
    CollisionTest::ExpectEveryTruncationRejected(grid, target);

    // Offsets: origin 0, width 8, height 12, rows 16, columns 20, side 24,
    // then cell (0, 0): dynamic capacity 28, dynamic count 32.
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // Each case overwrites one 32-bit value: rows -1, a column count needing far more cell bytes
    // than remain, a count of 1 in cell (0, 0)'s empty dynamic list, and capacities of -10 or
    // 2^30.
    const Case cases[] = {
        {"negative rows", 16, -1},
        {"more cells than bytes", 20, 1 << 20},
        {"count above capacity", 32, 1},
        {"negative capacity", 28, -10},
        {"capacity beyond any real step", 28, 1 << 30},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = BytesOf(grid);
        CollisionTest::Patch(bytes, c.offset, c.value);
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(target.Read(in)) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
    }
    // Columns without rows: a walk over the columns would take 2^31 turns.
    {
        std::vector<std::uint8_t> bytes = BytesOf(grid);
        // Zero rows with the largest column count must be refused as bad data.
        CollisionTest::Patch(bytes, 16, 0);
        CollisionTest::Patch(bytes, 20, 0x7fffffff);
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(target.Read(in));
        EXPECT_EQ(in.GetError(), Core::FileError::BadData);
    }
    std::vector<std::uint8_t> bytes = BytesOf(grid);
    // A zero cell side is refused, and the target keeps its earlier six-column grid rather than
    // the archive's three.
    CollisionTest::Patch(bytes, 24, 0.0f);
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(target.Read(in));
    EXPECT_EQ(target.GetColumns(), 6);
}

} // namespace grid_test
