/*
 * Checks the contact records and the CollisionResults block that pools them: the sizes of a fresh
 * block, growth by the delta, Reset keeping allocations, deep copies, and the archive form. Fill
 * and FilledResults supply seed-derived values that touch every pool and inner pool, so each field
 * can be told apart after a round trip. The archive tests go through the support helpers. A write,
 * read and write cycle must give the same bytes. Every cut-short stream must fail without changing
 * its target. Hand-patched counts outside their capacities must be rejected with the stream marked
 * failed.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_CollisionResults.h"
#include "collision/Collision_ContactRecords.h"

#include <functional>

namespace contact_records_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using Math::Vector2D;
using Pool = CollisionResults::Pool;

// Lists every pool so that each loop covers all five. The values also index arrays of PoolCount
// entries, as in the Reset test.
constexpr Pool AllPools[] = {CollisionResults::RectanglePool, CollisionResults::DynamicPool,
                             CollisionResults::StaticCirclePool, CollisionResults::StaticLineSegmentPool,
                             CollisionResults::TileMapPool};

// Moves one pool's count forward by one, leaving the record at its defaults, so growth can be
// watched apart from what the records hold.
void Advance(CollisionResults& results, Pool pool)
{
    switch (pool)
    {
    case CollisionResults::RectanglePool:
        results.NextRectangleContact();
        break;
    case CollisionResults::DynamicPool:
        results.NextDynamicObjectContact();
        break;
    case CollisionResults::StaticCirclePool:
        results.NextStaticCircleContact();
        break;
    case CollisionResults::StaticLineSegmentPool:
        results.NextStaticLineSegmentContact();
        break;
    case CollisionResults::TileMapPool:
        results.NextTileMapContact();
        break;
    }
}

// Gives every field a value derived from `seed`, so records built with different seeds differ
// field by field. For example, seed 3 gives myLineSegmentUserId[2] = 302 and userId = 10, both of
// which later tests expect.
void Fill(ShapeContact& record, std::uint32_t seed)
{
    record.id = PackCollisionId(static_cast<std::uint16_t>(535 + seed), 1, 2);
    record.contactPosition = {1.5f * seed, -2.0f};
    record.contactOrientation = 30.0f + seed;
    record.penetrationDistance = 0.25f;
    // Nonzero on purpose, so that a read record showing owner 0 proves the owner was not carried
    // through the archive.
    record.otherOwner = 0xABCDEF;
    // Fills every slot up to MaximumPoints even though only 3 points are counted, so slots past
    // the count also take part in the byte comparison.
    for (int k = 0; k < ShapeContact::MaximumPoints; ++k)
    {
        record.contactPoint[k] = {static_cast<float>(k), static_cast<float>(seed)};
        record.normal[k] = {0.0f, k % 2 == 0 ? 1.0f : -1.0f};
        record.myCircleUserId[k] = seed * 10 + k;
        record.myLineSegmentUserId[k] = seed * 100 + k;
    }
    record.numberOfIntersectedPoints = 3;
    record.userId = seed + 7;
}

// A block with records in every pool, two of them grown past their first
// allocation, and inner records in its dynamic contacts.
CollisionResults FilledResults()
{
    CollisionResults results;
    // Six rectangles are one more than the five allocated at first. The sixth advance leaves no
    // spare, so the rectangle pool grows to 10.
    for (int i = 0; i < 6; ++i)
    {
        BRECT_C& rectangle = results.CurrentRectangleContact();
        rectangle.id = 9536u + i;
        rectangle.rectangleIntersection = ZibRect(4, 1, 3, 2 + i);
        rectangle.contactPosition = {7, 8};
        rectangle.contactOrientation = 90;
        results.NextRectangleContact();
    }
    for (int i = 0; i < 2; ++i)
    {
        DGEO_C& dynamic = results.CurrentDynamicContact();
        dynamic.id = 9540u + i;
        // Six line segments per dynamic contact push each inner line-segment buffer from 5 to 10;
        // the Reset test checks that 10.
        for (int j = 0; j < 6; ++j)
        {
            Fill(dynamic.CurrentLineSegment(), 20 + j);
            dynamic.NextLineSegment();
        }
        Fill(dynamic.CurrentCircle(), 30);
        dynamic.NextCircle();
        results.NextDynamicContact();
    }
    Fill(results.CurrentStaticCircleContact(), 1);
    results.NextStaticCircleContact();
    Fill(results.CurrentStaticLineSegmentContact(), 2);
    results.NextStaticLineSegmentContact();
    TMAP_C& tileMap = results.CurrentTileMapContact();
    tileMap.id = 8536;
    // Twenty-one static entries pass the initial 20, so buffer_StaticIds grows to 25.
    for (int i = 0; i < 21; ++i)
    {
        tileMap.AppendStaticEntry(static_cast<std::uint8_t>(i), i, -i, 3, 0);
    }
    tileMap.AppendNewEntry(255, 4, 5, 1, 2, {1, 2}, {-1, 0}, 45);
    results.NextTileMapContact();
    return results;
}

// A fresh block holds five records in each pool and twenty in the tile-map pool, all with zero
// counts. Records up to the allocation can be read even though none is counted, which is why index
// 4 and index 19 are valid.
TEST(CollisionResults, AFreshBlock)
{
    const CollisionResults results;
    for (const Pool pool : AllPools)
    {
        EXPECT_EQ(results.GetAllocated(pool), pool == CollisionResults::TileMapPool ? 20 : 5);
        EXPECT_EQ(results.GetCount(pool), 0);
    }
    EXPECT_EQ(results.GetDeltaBuffer(), 5);
    EXPECT_FALSE(results.HasAnyContact());
    const CIR_C& circle = results.GetStaticCircleContact(4);
    EXPECT_EQ(circle.myCircleUserId[3], NoUserId);
    EXPECT_EQ(circle.myLineSegmentUserId[0], NoUserId);
    EXPECT_EQ(circle.userId, 0u);
    const DGEO_C& dynamic = results.GetDynamicContact(4);
    EXPECT_EQ(dynamic.lineSegments.size(), 5u);
    EXPECT_EQ(dynamic.circles.size(), 5u);
    EXPECT_EQ(results.GetTileMapContact(19).newEntries.size(), 20u);
}

// Traces growth for each pool. With 5 allocated, advances 1 to 4 leave the allocation at 5. The
// fifth advance makes the count 5 and the allocation 10, so one uncounted spare record always
// remains.
TEST(CollisionResults, PoolsGrowByTheDeltaAtTheAdvanceThatLeavesNoSpare)
{
    for (const Pool pool : AllPools)
    {
        CollisionResults results;
        const std::int32_t initial = results.GetAllocated(pool);
        for (std::int32_t i = 1; i < initial; ++i)
        {
            Advance(results, pool);
            ASSERT_EQ(results.GetAllocated(pool), initial) << pool;
        }
        Advance(results, pool);
        EXPECT_EQ(results.GetCount(pool), initial);
        EXPECT_EQ(results.GetAllocated(pool), initial + 5);
        EXPECT_TRUE(results.HasAnyContact());
        // The spare record exists.
        (void)results.GetRectangleContact(results.GetAllocated(CollisionResults::RectanglePool) - 1);
        // Counts advanced without filling archive fresh records.
        CollisionResults read;
        // The advanced records were never filled, so this shows that default records still archive
        // and read back to the same bytes.
        CollisionTest::ExpectByteExactRoundTrip(results, read);
    }

    // Inner circle pools follow the same rule: five NextCircle calls grow the buffer from 5 to 10
    // and leave the line-segment buffer alone.
    DGEO_C dynamic;
    for (int i = 0; i < 5; ++i)
    {
        dynamic.NextCircle();
    }
    EXPECT_EQ(dynamic.buffer_Circles, 10);
    EXPECT_EQ(dynamic.circles.size(), 10u);
    EXPECT_EQ(dynamic.buffer_LineSegments, 5);

    // New tile-map entries grow at the twentieth append, from 20 to 25. Entry 19 is the last one
    // appended, with cellX 19.
    TMAP_C tileMap;
    for (int i = 0; i < 20; ++i)
    {
        tileMap.AppendNewEntry(1, i, 0, 1, 0, {}, {}, 0);
    }
    EXPECT_EQ(tileMap.currentNewIdsNumber, 20u);
    EXPECT_EQ(tileMap.buffer_NewIds, 25u);
    EXPECT_EQ(tileMap.newEntries.size(), 25u);
    EXPECT_EQ(tileMap.newEntries[19].cellX, 19);
}

TEST(CollisionResults, ResetClearsEveryCountAndKeepsTheAllocations)
{
    CollisionResults results = FilledResults();
    // This reference is still used after Reset. That only works because Reset keeps the storage in
    // place rather than reallocating it.
    const DGEO_C& dynamic = results.GetDynamicContact(1);
    ASSERT_EQ(dynamic.currentLineSegmentsNumber, 6);
    ASSERT_EQ(results.GetTileMapContact(0).currentStaticIdsNumber, 21u);
    std::int32_t allocated[CollisionResults::PoolCount];
    for (const Pool pool : AllPools)
    {
        allocated[pool] = results.GetAllocated(pool);
    }

    results.Reset();
    for (const Pool pool : AllPools)
    {
        EXPECT_EQ(results.GetCount(pool), 0);
        EXPECT_EQ(results.GetAllocated(pool), allocated[pool]);
    }
    EXPECT_FALSE(results.HasAnyContact());
    // Every allocated dynamic record has its inner counts zeroed, not only the records that were
    // counted.
    for (std::int32_t i = 0; i < results.GetAllocated(CollisionResults::DynamicPool); ++i)
    {
        const DGEO_C& record = results.GetDynamicContact(i);
        EXPECT_EQ(record.currentLineSegmentsNumber, 0);
        EXPECT_EQ(record.currentCirclesNumber, 0);
    }
    // The inner line-segment buffer keeps its grown size of 10 through Reset.
    EXPECT_EQ(dynamic.buffer_LineSegments, 10);
    // Fill with seed 25 (j = 5) wrote 2500 + k into each slot. Slot 0 reads NoUserId after Reset,
    // while slot 1 still holds the 2501 written before.
    EXPECT_EQ(dynamic.lineSegments[5].myLineSegmentUserId[0], NoUserId);
    EXPECT_EQ(dynamic.lineSegments[5].myLineSegmentUserId[1], 2501u);
    const CIR_C& circle = results.GetStaticCircleContact(0);
    EXPECT_EQ(circle.numberOfIntersectedPoints, 0);
    EXPECT_EQ(circle.myCircleUserId[3], NoUserId);
    EXPECT_EQ(circle.myLineSegmentUserId[2], NoUserId);
    const TMAP_C& tileMap = results.GetTileMapContact(0);
    EXPECT_EQ(tileMap.currentStaticIdsNumber, 0u);
    EXPECT_EQ(tileMap.currentNewIdsNumber, 0u);
    // 25 is the size the 21 static entries grew the buffer to; Reset keeps it.
    EXPECT_EQ(tileMap.buffer_StaticIds, 25u);
}

TEST(CollisionResults, CopiesAreDeep)
{
    const CollisionResults original = FilledResults();
    CollisionResults copy = original;
    copy.Reset();
    // After the copy's Reset, its current dynamic contact is index 0. The original's index 0 still
    // counts one circle, so the inner vectors are not shared.
    copy.CurrentDynamicContact().NextCircle();
    EXPECT_EQ(original.GetDynamicContact(0).currentCirclesNumber, 1);
    EXPECT_EQ(original.GetCount(CollisionResults::RectanglePool), 6);
    // The copy constructor must carry counts, allocations and inner pools, which shows up as
    // identical archive bytes.
    EXPECT_EQ(BytesOf(CollisionResults(original)), BytesOf(original));
}

TEST(ContactRecords, EveryRecordKindRoundTripsByteForByte)
{
    CIR_C circle;
    Fill(circle, 3);
    LNS_C segment;
    Fill(segment, 4);
    DGEO_C dynamic;
    dynamic.id = 9999;
    dynamic.contactPosition = {3, 4};
    // Seven circles grow the inner circle buffer from 5 to 10, and the read must restore that 10.
    for (int i = 0; i < 7; ++i)
    {
        Fill(dynamic.CurrentCircle(), i);
        dynamic.NextCircle();
    }
    TMAP_C tileMap;
    tileMap.AppendNewEntry(12, 1, 2, 6, 3, {5, 6}, {0, 1}, 12.5f);
    tileMap.AppendStaticEntry(255, -1, 7, 0, 1);
    BRECT_C rectangle;
    rectangle.id = 9600;
    rectangle.otherOwner = 42;
    rectangle.rectangleIntersection = ZibRect(1, 2, 3, 4);
    rectangle.contactPosition = {-5, 5};
    rectangle.contactOrientation = 181;
    // Entries are copied out of the tile map so that each entry type is archived on its own as
    // well.
    TMAP_DATA entry = tileMap.newEntries[0];
    TMAP_DATA_BASE baseEntry = tileMap.staticEntries[0];

    CIR_C readCircle;
    LNS_C readSegment;
    DGEO_C readDynamic;
    TMAP_C readTileMap;
    BRECT_C readRectangle;
    TMAP_DATA readEntry;
    TMAP_DATA_BASE readBaseEntry;
    CollisionResults readResults;
    CollisionTest::ExpectByteExactRoundTrip(circle, readCircle);
    CollisionTest::ExpectByteExactRoundTrip(segment, readSegment);
    CollisionTest::ExpectByteExactRoundTrip(dynamic, readDynamic);
    CollisionTest::ExpectByteExactRoundTrip(tileMap, readTileMap);
    CollisionTest::ExpectByteExactRoundTrip(rectangle, readRectangle);
    CollisionTest::ExpectByteExactRoundTrip(entry, readEntry);
    CollisionTest::ExpectByteExactRoundTrip(baseEntry, readBaseEntry);
    CollisionTest::ExpectByteExactRoundTrip(FilledResults(), readResults);

    // Fixes the archive size of the fixed-size record kinds to their declared constants.
    EXPECT_EQ(BytesOf(circle).size(), ShapeContact::ArchiveBytes);
    EXPECT_EQ(BytesOf(rectangle).size(), BRECT_C::ArchiveBytes);
    EXPECT_EQ(BytesOf(entry).size(), TMAP_DATA::ArchiveBytes);
    // Owner words are addresses of this run: never stored.
    EXPECT_EQ(readCircle.otherOwner, 0u);
    EXPECT_EQ(readRectangle.otherOwner, 0u);
    // 302 is seed 3 times 100 plus slot 2.
    EXPECT_EQ(readCircle.myLineSegmentUserId[2], 302u);
    EXPECT_EQ(readDynamic.buffer_Circles, 10);
    EXPECT_EQ(readDynamic.circles.size(), 10u);
    EXPECT_EQ(readTileMap.newEntries[0].zAngle, 12.5f);
    // Only one new entry was appended, yet 20 come back, so the read restores the allocation and
    // not just the count.
    EXPECT_EQ(readTileMap.newEntries.size(), 20u);
    // 32 is seed 25 (j = 5) plus 7.
    EXPECT_EQ(readResults.GetDynamicContact(1).lineSegments[5].userId, 32u);
}

TEST(ContactRecords, TruncatedStreamsAreRejectedAndChangeNothing)
{
    CIR_C circle;
    Fill(circle, 3);
    DGEO_C dynamic;
    Fill(dynamic.CurrentLineSegment(), 5);
    dynamic.NextLineSegment();
    TMAP_C tileMap;
    tileMap.AppendNewEntry(12, 1, 2, 6, 3, {5, 6}, {0, 1}, 12.5f);
    tileMap.AppendStaticEntry(255, -1, 7, 0, 1);
    BRECT_C rectangle;
    rectangle.id = 77;

    CIR_C circleTarget;
    DGEO_C dynamicTarget;
    dynamicTarget.id = 5;
    TMAP_C tileMapTarget;
    BRECT_C rectangleTarget;
    // Filled and then Reset, so counts are zero but allocations are grown. A failed read that
    // resized or wrote into any pool would then change the bytes this target writes.
    CollisionResults resultsTarget = FilledResults();
    resultsTarget.Reset();
    CollisionTest::ExpectEveryTruncationRejected(circle, circleTarget);
    CollisionTest::ExpectEveryTruncationRejected(dynamic, dynamicTarget);
    CollisionTest::ExpectEveryTruncationRejected(tileMap, tileMapTarget);
    CollisionTest::ExpectEveryTruncationRejected(rectangle, rectangleTarget);
    CollisionTest::ExpectEveryTruncationRejected(FilledResults(), resultsTarget);
}

// Each case writes a valid record, overwrites one 4-byte field, and reads it into a fresh object,
// which must fail and leave the stream failed.
TEST(ContactRecords, CountsBeyondTheirCapacityAreRejected)
{
    struct Case
    {
        const char* what;
        std::function<std::vector<std::uint8_t>()> bytes;
        std::function<bool(Core::MemoryFile&)> read;
    };
    // Offsets into the archive forms: a record's common part is 20 bytes.
    const Case cases[] = {
        {"five points in a circle record",
         []
         {
             CIR_C record;
             auto bytes = BytesOf(record);
             // Puts 5 in the point-count field, 8 bytes before the end of the record, which the
             // case names as beyond the point capacity.
             CollisionTest::Patch(bytes, ShapeContact::ArchiveBytes - 8, std::int32_t{5});
             return bytes;
         },
         [](Core::MemoryFile& in) { return CIR_C().Read(in); }},
        {"inner count equal to its buffer",
         []
         {
             auto bytes = BytesOf(DGEO_C());
             // After the 20-byte common part, the count at 24 is set equal to the buffer of 5. A
             // count must stay below its buffer, so the spare record survives.
             CollisionTest::Patch(bytes, 24, std::int32_t{5});
             return bytes;
         },
         [](Core::MemoryFile& in) { return DGEO_C().Read(in); }},
        {"negative inner buffer",
         []
         {
             auto bytes = BytesOf(DGEO_C());
             // Offset 20 holds the inner buffer size, and a negative size must not reach an
             // allocation.
             CollisionTest::Patch(bytes, 20, std::int32_t{-1});
             return bytes;
         },
         [](Core::MemoryFile& in) { return DGEO_C().Read(in); }},
        {"growth step 0",
         []
         {
             auto bytes = BytesOf(DGEO_C());
             // The last 4 bytes hold the growth step. A step of 0 could never grow a pool, so it
             // is rejected.
             CollisionTest::Patch(bytes, bytes.size() - 4, std::int32_t{0});
             return bytes;
         },
         [](Core::MemoryFile& in) { return DGEO_C().Read(in); }},
        {"tile-map count above its buffer",
         []
         {
             auto bytes = BytesOf(TMAP_C());
             // Writes 21 where the case puts a count, one above the fresh buffer of 20.
             CollisionTest::Patch(bytes, 24, std::uint32_t{21});
             return bytes;
         },
         [](Core::MemoryFile& in) { return TMAP_C().Read(in); }},
        {"block count far beyond the bytes",
         []
         {
             auto bytes = BytesOf(CollisionResults());
             // The first pool's allocation and count are stored as a pair, and 59999 stays below
             // 60000. That pair passes the count check, so only the shortage of bytes can reject
             // it.
             CollisionTest::Patch(bytes, 0, std::int32_t{60000});
             CollisionTest::Patch(bytes, 4, std::int32_t{59999});
             return bytes;
         },
         [](Core::MemoryFile& in) { return CollisionResults().Read(in); }},
        {"block allocation beyond any real step",
         []
         {
             auto bytes = BytesOf(CollisionResults());
             // The largest int32 as an allocation has to be refused before any allocation is made.
             CollisionTest::Patch(bytes, 0, std::int32_t{0x7FFFFFFF});
             return bytes;
         },
         [](Core::MemoryFile& in) { return CollisionResults().Read(in); }},
        {"tile-map pool of tens of thousands of records from one damaged byte",
         []
         {
             // 20 | 0x8000 is 32788: one set bit turns the real allocation of 20 into tens of
             // thousands.
             auto bytes = BytesOf(CollisionResults());
             // The tile-map pool's allocated number follows four empty pools.
             CollisionTest::Patch(bytes, 4 * 8, std::int32_t{20 | 0x8000});
             return bytes;
         },
         [](Core::MemoryFile& in) { return CollisionResults().Read(in); }},
        {"inner tile-map pool of tens of thousands of entries",
         []
         {
             auto bytes = BytesOf(TMAP_C());
             // The same single-bit damage, 32788, applied to the tile map's inner pool size at
             // offset 32.
             CollisionTest::Patch(bytes, 32, std::uint32_t{20 | 0x8000});
             return bytes;
         },
         [](Core::MemoryFile& in) { return TMAP_C().Read(in); }},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> bytes = c.bytes();
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(c.read(in)) << c.what;
        EXPECT_TRUE(in.Failed()) << c.what;
    }
}

} // namespace contact_records_test
