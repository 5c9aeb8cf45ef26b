/*
 * Tests the tile map apart from collision passes: tile frame animation, grid lookups and bounds,
 * position and offset, copying, the binary archive and the text file reader. FillMap builds a
 * small grid shared by several tests. TileMapFileTest writes text files into a per-test temporary
 * directory that TearDown removes. The archive and text tests check both what a good input
 * restores and that a bad one is refused. For a refused text file, the map must stay byte for byte
 * as it was, and the message must name the file and the part that could not be read.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_Settings.h"
#include "collision/Collision_TileMap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tile_map_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::CollisionFixture;
using Math::Vector2D;

// Takes the vectors by value so callers can pass braced lists, then forwards them to
// Tile::SetFrames.
void SetFrames(Tile& tile, std::vector<std::int32_t> images, std::vector<float> durations,
               std::vector<std::uint8_t> ids)
{
    tile.SetFrames(images, durations, ids);
}

TEST(Tile, AFrameEndsWhenItsTimeIsReachedAndTheSurplusIsDropped)
{
    Tile tile;
    SetFrames(tile, {3, 4}, {0.5f, 0.25f}, {7, 8});
    EXPECT_TRUE(tile.isActivated);
    // After 0.25 of frame 0's 0.5 the frame holds; the second 0.25 reaches 0.5, moves to frame 1
    // and resets elapsed to 0.
    tile.Update(0.25f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    tile.Update(0.25f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    EXPECT_EQ(tile.GetElapsed(), 0.0f);
    EXPECT_EQ(tile.CurrentId(), 8);
    EXPECT_EQ(tile.CurrentImage(), 4);
    // Ten units far exceed frame 1's 0.25, yet the tile advances only one frame, wrapping to 0,
    // and drops the rest of the time.
    tile.Update(10.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    EXPECT_EQ(tile.GetElapsed(), 0.0f);
}

TEST(Tile, ASingleFrameOrAStoppedTileNeverChanges)
{
    Tile single;
    SetFrames(single, {3}, {0.1f}, {7});
    Tile stopped;
    SetFrames(stopped, {3, 4}, {0.1f, 0.1f}, {7, 8});
    stopped.isActivated = false;
    for (int i = 0; i < 5; ++i)
    {
        single.Update(1.0f);
        stopped.Update(1.0f);
    }
    // Five updates of 1.0 each pass every duration, yet neither tile changes: one has a single
    // frame, the other is deactivated.
    EXPECT_EQ(single.GetCurrentFrame(), 0);
    EXPECT_EQ(stopped.GetCurrentFrame(), 0);
    EXPECT_EQ(stopped.GetElapsed(), 0.0f);
    // A tile without frames shows no id.
    EXPECT_EQ(Tile().CurrentId(), TileMap::NoTileId);
}

class TileMapTest : public CollisionFixture
{
};

// Four columns and three rows of 10-unit cells at (100, 100); tile 0 shows
// id 7, every cell but (1, 2) uses it.
void FillMap(TileMap& map)
{
    EXPECT_TRUE(map.SetGrid(4, 3, 10, 1));
    SetFrames(*map.GetTile(0), {1}, {1.0f}, {7});
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            if (column != 1 || row != 2)
            {
                EXPECT_TRUE(map.UseCell(column, row, 0));
            }
        }
    }
    map.SetPosition({100, 100});
}

TEST_F(TileMapTest, CollidedCellIdsLookAtTheNeighbourInTheDirection)
{
    TileMap map;
    FillMap(map);
    // A point in cell (3, 1), the last column.
    const Vector2D lastColumn{135, 115};
    // A point in cell (1, 1), below the free cell (1, 2).
    const Vector2D belowFree{115, 115};
    struct Case
    {
        Vector2D point;
        std::int32_t direction;
        std::uint8_t id;
    };
    // Each case pairs a point and a direction with the expected id; on a mismatch, the streamed
    // text names the point's x and the direction.
    const Case cases[] = {
        {lastColumn, 4, 255}, {lastColumn, 3, 7}, {lastColumn, 1, 7},   {lastColumn, 2, 7},
        {lastColumn, 5, 255}, {lastColumn, 8, 7}, {lastColumn, 0, 255}, {lastColumn, 9, 255},
        {belowFree, 1, 255},  {belowFree, 5, 7},  {{100, 100}, 2, 255},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.GetCollidedCellId(c.point, c.direction), c.id) << c.point.x << "," << c.direction;
    }
    // Unused cells read as not used, and so do cells outside the 4 by 3 grid on either side.
    EXPECT_FALSE(map.GetCellUsed(1, 2));
    EXPECT_FALSE(map.GetCellUsed(4, 0));
    EXPECT_FALSE(map.GetCellUsed(-1, 0));
    // UseCell refuses a column outside the grid.
    EXPECT_FALSE(map.UseCell(4, 0, 0));
    // UseCell also refuses tile index 1, since the map has only one tile.
    EXPECT_FALSE(map.UseCell(0, 0, 1));
}

TEST_F(TileMapTest, PositionOffsetAndWorldRectangle)
{
    TileMap map;
    // The offset is subtracted from the position: (100, 50) minus (5, 0) gives (95, 50).
    map.SetOffset({5, 0});
    map.SetPosition({100, 50});
    EXPECT_EQ(map.GetPosition(), Vector2D(95, 50));
    // A new offset is applied to the requested (100, 50), giving (90, 40), not to the already
    // shifted position.
    map.SetOffset({10, 10});
    EXPECT_EQ(map.GetPosition(), Vector2D(90, 40));
    map.SetBoundingRectangle({30, 0, 40, 0});
    // The world rectangle is computed on Update, so Update is called here with zero time.
    map.Update(0.0f);
    EXPECT_EQ(map.GetCurrentBoundingRectangle(), ZibRect(70, 90, 130, 40));
}

TEST_F(TileMapTest, ACloneHasItsOwnRunningIdAndFreshCells)
{
    TileMap map;
    FillMap(map);
    map.SetOwner(9);
    map.SetZCollision(3);
    // The copy takes a new running id, one past the source's, and copies owner, z, position and
    // grid size, but its cells start unused and its tile has no frames.
    const TileMap clone(map);
    EXPECT_EQ(clone.GetRunningId(), map.GetRunningId() + 1);
    EXPECT_EQ(clone.GetOwner(), 9u);
    EXPECT_EQ(clone.GetZ_Collision(), 3);
    EXPECT_EQ(clone.GetPosition(), map.GetPosition());
    EXPECT_EQ(clone.GetColumns(), 4);
    EXPECT_EQ(clone.GetTileCount(), 1);
    EXPECT_FALSE(clone.GetCellUsed(0, 0));
    EXPECT_EQ(clone.GetTile(0)->GetFrameCount(), 0);
}

TEST_F(TileMapTest, ArchiveRoundTripRestoresTilesCellsAndTheCounter)
{
    TileMap map;
    FillMap(map);
    // Advances the tile half way so that frame timing is part of what must round-trip.
    map.GetTile(0)->Update(0.5f);
    map.SetBoundingRectangle({30, 0, 40, 0});
    map.SetZCollision(12);
    // The serial counter's current value is what a later read must restore.
    const std::uint32_t counter = GetTileMapSerial();
    TileMap fresh(ForReading);
    CollisionTest::ExpectByteExactRoundTrip(map, fresh);
    EXPECT_EQ(fresh.GetRunningId(), map.GetRunningId());
    // Reading gives the counter back its stored value.
    const std::vector<std::uint8_t> bytes = BytesOf(map);
    // Moving the counter to 50 before reading shows that Read sets it from the stream instead of
    // leaving it.
    SetTileMapSerial(50);
    TileMap again(ForReading);
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(again.Read(in));
    EXPECT_EQ(GetTileMapSerial(), counter);
    // Reading relinks each used cell to its tile object; the unused cell (1, 2) gets no tile.
    EXPECT_EQ(fresh.GetCell(2, 1)->MyTile, fresh.GetTile(0));
    EXPECT_EQ(fresh.GetCell(2, 1)->Id(), 7);
    EXPECT_EQ(fresh.GetCell(1, 2)->MyTile, nullptr);

    TileMap target(ForReading);
    // Every shortened copy of the archive must be refused.
    CollisionTest::ExpectEveryTruncationRejected(map, target);
}

TEST_F(TileMapTest, AnArchivedTileIndexOutsideTheTilesIsRejected)
{
    TileMap map;
    ASSERT_TRUE(map.SetGrid(1, 1, 10, 1));
    ASSERT_TRUE(map.UseCell(0, 0, 0));
    // A 1 by 1 map with one tile and its single cell in use.
    std::vector<std::uint8_t> bytes = BytesOf(map);
    // The one cell's tile index sits 5 bytes before the end, after the tile.
    const std::size_t index = bytes.size() - 5;
    // With one tile, the only valid index is 0, so 1, a negative value and an index far past the
    // end must each be refused.
    for (const std::int32_t bad : {1, -2, 1000})
    {
        CollisionTest::Patch(bytes, index, bad);
        TileMap target(ForReading);
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(target.Read(in)) << bad;
        EXPECT_TRUE(in.Failed());
        // A refused read leaves the target with no columns.
        EXPECT_EQ(target.GetColumns(), 0);
    }
}

// --- Text file ------------------------------------------------------------------------------

class TileMapFileTest : public CollisionFixture
{
protected:
    void TearDown() override
    {
        // Removes everything the test wrote, including the files from refused reads.
        std::filesystem::remove_all(directory);
        CollisionFixture::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(directory);
        const std::string path = (directory / name).string();
        // Binary mode writes the text's line ends unchanged, which the CRLF case relies on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The random seed and the test name give each test a directory of its own.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("tilemap_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Labels are skipped by count, digits and all.
const std::string Header = "C9:4\n"
                           "R: 3\n"
                           "DIM: 32\n"
                           "TILE_NUMBER:2\n"
                           "\n"
                           "Tile number 0\n"
                           "NUM: 2\n"
                           "DURATIONS: 0.5 0.25\n"
                           "IMAGE_INDEX: 3 4\n"
                           "ID: 7 263\n"
                           "\n"
                           "Tile 1\n"
                           "NUM: 1\n"
                           "DURATIONS: 1e0\n"
                           "IMAGE_INDEX: 9\n"
                           "ID: 5\n"
                           "\n";

TEST_F(TileMapFileTest, AFileGivesTheGridTilesAndUsedCells)
{
    // No entries follow, so the grid and tiles are read but no cell is used.
    const std::string path = Write("map.txt", Header + "ENTRY_COUNT:0\n");
    TileMap map;
    ASSERT_TRUE(map.ReadInformation(path));
    EXPECT_EQ(map.GetColumns(), 4);
    EXPECT_EQ(map.GetRows(), 3);
    EXPECT_EQ(map.GetDimension(), 32);
    // Width and height are cells times dimension: 4 × 32 = 128 and 3 × 32 = 96.
    EXPECT_EQ(map.GetWidth(), 128);
    EXPECT_EQ(map.GetHeight(), 96);
    ASSERT_EQ(map.GetTileCount(), 2);
    const Tile& first = *map.GetTile(0);
    ASSERT_EQ(first.GetFrameCount(), 2);
    EXPECT_TRUE(first.isActivated);
    EXPECT_EQ(first.GetDuration(1), 0.25f);
    EXPECT_EQ(first.GetImage(1), 4);
    // 263 is 256 + 7.
    EXPECT_EQ(first.GetId(1), 7); // 263 keeps its low byte
    EXPECT_EQ(map.GetTile(1)->GetFrameCount(), 1);
    // "1e0" is read as a float, giving 1.0.
    EXPECT_EQ(map.GetTile(1)->GetDuration(0), 1.0f);
    int free = 0;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            // Counts cells that are both unused and linked to no tile; with an entry count of 0,
            // all 12 must be.
            free += !map.GetCellUsed(column, row) && map.GetCell(column, row)->MyTile == nullptr;
        }
    }
    EXPECT_EQ(free, 12);
}

TEST_F(TileMapFileTest, EntriesUseCellsAndThoseOutsideTheMapAreSkipped)
{
    // Of the four entries, (4, 0, 0) names column 4 of a 4-column map and (0, 0, 2) names tile 2
    // when there are two tiles, so only (2, 1) and (3, 2) end up used. The last entry has no line
    // end.
    const std::string text = Header + "ENTRY_COUNT: 4\n(2,1,0)\n(4,0,0)\n(0,0,2)\n(3,2,1)";
    TileMap map;
    ASSERT_TRUE(map.ReadInformation(Write("map.txt", text)));
    EXPECT_TRUE(map.GetCellUsed(2, 1));
    EXPECT_EQ(map.GetCell(2, 1)->myTileIndex, 0);
    EXPECT_EQ(map.GetCell(2, 1)->MyTile, map.GetTile(0));
    EXPECT_FALSE(map.GetCellUsed(0, 0));
    // Cell (3, 2) uses tile 1, whose only frame has id 5.
    EXPECT_EQ(map.GetCell(3, 2)->Id(), 5);

    // The same file with CRLF line ends reads alike.
    std::string crlf;
    // Every "\n" becomes "\r\n"; all other characters are copied as they are.
    for (const char c : text)
    {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    TileMap fromCrlf;
    ASSERT_TRUE(fromCrlf.ReadInformation(Write("crlf.txt", crlf)));
    // An equal archive size shows the carriage returns added nothing to what was read.
    EXPECT_EQ(BytesOf(fromCrlf).size(), BytesOf(map).size());
    EXPECT_TRUE(fromCrlf.GetCellUsed(2, 1));
    EXPECT_EQ(fromCrlf.GetCell(3, 2)->Id(), 5);
    EXPECT_EQ(fromCrlf.GetTile(0)->GetDuration(0), 0.5f);
}

TEST_F(TileMapFileTest, AFileThatCannotBeReadToItsEndChangesNothing)
{
    const std::string full = Header + "ENTRY_COUNT: 1\n(2,1,0)\n";
    TileMap map;
    // A known 1 by 1 map whose bytes must survive every refused file.
    ASSERT_TRUE(map.SetGrid(1, 1, 8, 0));
    const std::vector<std::uint8_t> before = BytesOf(map);
    struct Case
    {
        std::string text;
        const char* what;
    };
    // Each case either cuts the file part way or gives a value the reader refuses: a negative tile
    // count, 40000 × 40000 cells, or a width of 2 × 2000000000 units. The what text must appear in
    // the error.
    const Case cases[] = {
        {full.substr(0, 40), "tile record"},
        {full.substr(0, Header.size() - 20), "tile record 1"},
        {full.substr(0, full.size() - 4), "entry"},
        {full.substr(0, 10), "header"},
        {"C: 4\nR: 3\nDIM: 32\nTILE_NUMBER:-1\n\nENTRY_COUNT: 0\n", "negative"},
        {"C: 40000\nR: 40000\nDIM: 32\nTILE_NUMBER:0\n\nENTRY_COUNT: 0\n", "more cells"},
        {"C: 2\nR: 1\nDIM: 2000000000\nTILE_NUMBER:0\n\nENTRY_COUNT: 0\n", "pixels"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(map.ReadInformation(Write("bad.txt", c.text), &error)) << c.what;
        EXPECT_NE(error.find("bad.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        // Nothing read before the refusal reaches the map.
        EXPECT_EQ(BytesOf(map), before) << c.what;
    }
    std::string error;
    const std::string missing = (directory / "missing.txt").string();
    ::testing::internal::CaptureStderr();
    // A missing file is reported in the error string and also on standard error, which is captured
    // here.
    EXPECT_FALSE(map.ReadInformation(missing, &error));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    // The person running the program hears of it too, with what stays.
    EXPECT_NE(report.find("cannot read \"" + missing +
                          "\" (No such file or directory); the tile map is left as it was\n"),
              std::string::npos)
        << report;
}

} // namespace tile_map_test
