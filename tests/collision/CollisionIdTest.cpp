/*
 * Checks how a collision id is packed, and how its 16-bit index splits into kind ranges and slots.
 * It also checks the global counters and the interpolation setting that CollisionFixture restores
 * between tests. Static circle serials, line segment serials, layer indexes and tile-map serials
 * are counted apart. ResetCollisionCounters restarts all of them but leaves the interpolation
 * setting alone.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_GeometricCollision.h"
#include "collision/Collision_Id.h"
#include "collision/Collision_Settings.h"

namespace collision_id_test
{

using namespace Collision2D;
using CollisionTest::CollisionFixture;

TEST(CollisionId, PackAndUnpack)
{
    struct Case
    {
        std::uint16_t index;
        std::uint8_t layer;
        std::uint8_t z;
        CollisionId id;
    };
    // The layer goes in the top byte, z in the next, and the index in the low 16 bits: 9536 is
    // 0x2540, so index 9536 on layer 2 with z 7 packs to 0x02072540.
    const Case cases[] = {
        {9536, 2, 7, 0x02072540u},         {535 + 1, 0, 0, 536u},           {0xFFFF, 0xFF, 0xFF, 0xFFFFFFFFu},
        {8535 + 999, 255, 0, 0xFF00253Eu}, {3535 + 3, 1, 254, 0x01FE0DD2u},
    };
    for (const Case& c : cases)
    {
        const CollisionId id = PackCollisionId(c.index, c.layer, c.z);
        EXPECT_EQ(id, c.id) << c.index;
        std::uint16_t index = 0;
        std::uint8_t z = 0;
        std::uint8_t layer = 0;
        UnpackCollisionId(id, index, z, layer);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(IndexOf(id), c.index);
        EXPECT_EQ(ZOf(id), c.z);
        EXPECT_EQ(LayerOf(id), c.layer);
    }
}

TEST(CollisionId, IndexRanges)
{
    struct Case
    {
        std::uint32_t index;
        CollisionKind kind;
        std::uint32_t slot;
        bool namesObject;
    };
    // Each kind owns a range of indexes from a base: 535 for static circles, 3535 for segments,
    // 6535 and 7535 for the reserved kinds, 8535 for tile maps and 9535 for dynamic objects. The
    // slot is the index minus its base, so 9538 gives slot 3 and 65535 gives 56000. Slot 0 and the
    // reserved kinds name no stored object, and indexes below 535 have no kind.
    const Case cases[] = {
        {0, CollisionKind::None, 0, false},
        {534, CollisionKind::None, 0, false},
        {535, CollisionKind::StaticCircle, 0, false},
        {536, CollisionKind::StaticCircle, 1, true},
        {3534, CollisionKind::StaticCircle, 2999, true},
        {3535, CollisionKind::StaticLineSegment, 0, false},
        {6534, CollisionKind::StaticLineSegment, 2999, true},
        {6535, CollisionKind::Reserved4, 0, false},
        {6536, CollisionKind::Reserved4, 1, false},
        {7535, CollisionKind::Reserved5, 0, false},
        {8535, CollisionKind::TileMap, 0, false},
        {8536, CollisionKind::TileMap, 1, true},
        {9534, CollisionKind::TileMap, 999, true},
        {9535, CollisionKind::DynamicObject, 0, false},
        {9538, CollisionKind::DynamicObject, 3, true},
        {65535, CollisionKind::DynamicObject, 56000, true},
    };
    for (const Case& c : cases)
    {
        const DecodedIndex decoded = DecodeIndex(c.index);
        EXPECT_EQ(decoded.kind, c.kind) << c.index;
        EXPECT_EQ(decoded.slot, c.slot) << c.index;
        EXPECT_EQ(decoded.NamesStoredObject(), c.namesObject) << c.index;
    }
    // The layer and z bytes do not change what an id names.
    EXPECT_EQ(DecodeId(PackCollisionId(9538, 4, 200)).slot, 3u);
}

using CollisionCounters = CollisionFixture;

TEST_F(CollisionCounters, StaticShapesTakeConsecutiveSerialsUntilTheCountersReset)
{
    StaticCollisionCircle first;
    StaticCollisionCircle second;
    StaticCollisionLineSegment segment;
    EXPECT_EQ(first.GetSerial(), 1u);
    EXPECT_EQ(second.GetSerial(), 2u);
    // Segments are counted apart from circles, so the first segment is again 1.
    EXPECT_EQ(segment.GetSerial(), 1u);
    // Layer indexes start at 0, while serials start at 1.
    EXPECT_EQ(TakeLayerIndex(), 0);
    EXPECT_EQ(TakeLayerIndex(), 1);
    EXPECT_EQ(TakeTileMapSerial(), 1u);

    SetMaximumInterpolationValue(7);
    // The reset restarts every counter, while the maximum interpolation value set before it stays.
    ResetCollisionCounters();
    EXPECT_EQ(StaticCollisionCircle().GetSerial(), 1u);
    EXPECT_EQ(StaticCollisionLineSegment().GetSerial(), 1u);
    EXPECT_EQ(GetLayerCounter(), 0);
    EXPECT_EQ(GetTileMapSerial(), 1u);
    // The setting is not a counter.
    EXPECT_EQ(GetMaximumInterpolationValue(), 7);
}

TEST_F(CollisionCounters, MaximumInterpolationValueRefusesValuesBelowOne)
{
    EXPECT_FALSE(SetMaximumInterpolationValue(0));
    EXPECT_FALSE(SetMaximumInterpolationValue(-3));
    // Both refused values leave the default 20 in place.
    EXPECT_EQ(GetMaximumInterpolationValue(), 20);
    EXPECT_TRUE(SetMaximumInterpolationValue(1));
    EXPECT_EQ(GetMaximumInterpolationValue(), 1);
}

} // namespace collision_id_test
