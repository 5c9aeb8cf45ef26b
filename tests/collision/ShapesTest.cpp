/*
 * Checks how collision shapes behave under the four flip variants, how static shapes copy, and how
 * shapes save and load. A frame's bounding rectangle and the dynamic segments, circles and hot
 * spots each return a mirrored image per variant, but only when built with their flip flag set.
 * Static circles and segments deep-copy their geometry when cloned and take a fresh serial.
 * Archived shapes must round-trip byte for byte, and truncated or mismatched archives must leave
 * the target and the serial counter untouched.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_GeometricCollision.h"

#include <memory>

namespace shapes_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::CollisionFixture;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Vector2D;

// The order matters: the images table in the circle test is indexed by ToIndex and lists its
// points in this same order.
constexpr FlipVariant AllVariants[] = {FlipVariant::NoFlip, FlipVariant::HVFlip, FlipVariant::HFlip,
                                       FlipVariant::VFlip};

TEST(FlipVariants, FrameRectangleVariants)
{
    struct Case
    {
        ZibRect noFlip;
        bool flip;
        ZibRect hv;
        ZibRect h;
        ZibRect v;
    };
    // H mirrors x: it negates the middle two values and swaps them, so {10, -2, 6, -4} becomes
    // {10, -6, 2, -4}. V does the same to the outer two, giving {4, -2, 6, -10}. HV does both. The
    // symmetric rectangle maps onto itself, and flip false keeps the unflipped rectangle for every
    // variant.
    const Case cases[] = {
        {{10, -2, 6, -4}, true, {4, -6, 2, -10}, {10, -6, 2, -4}, {4, -2, 6, -10}},
        {{46, -493, 493, -46}, true, {46, -493, 493, -46}, {46, -493, 493, -46}, {46, -493, 493, -46}},
        {{10, -2, 6, -4}, false, {10, -2, 6, -4}, {10, -2, 6, -4}, {10, -2, 6, -4}},
    };
    for (const Case& c : cases)
    {
        CollisionFrame frame;
        // With the flag false, the other variants are never derived, which the last case checks.
        frame.SetBoundingRectangle(c.noFlip, c.flip);
        EXPECT_EQ(frame.GetBoundingRectangle(FlipVariant::NoFlip), c.noFlip);
        EXPECT_EQ(frame.GetBoundingRectangle(FlipVariant::HVFlip), c.hv);
        EXPECT_EQ(frame.GetBoundingRectangle(FlipVariant::HFlip), c.h);
        EXPECT_EQ(frame.GetBoundingRectangle(FlipVariant::VFlip), c.v);
    }
}

TEST(FlipVariants, SegmentsMirrorAndExchangeTheirEnds)
{
    // Mirroring also exchanges the ends. For HFlip, A becomes (-Bx, By) = (-3, 4) and B becomes
    // (-Ax, Ay) = (-1, 2).
    const DynamicCollisionLineSegment flipped({1, 2}, {3, 4}, 9, true);
    const auto expectSegment = [](const LineSegment2D& s, Vector2D a, Vector2D b)
    {
        EXPECT_EQ(s.pointA, a);
        EXPECT_EQ(s.pointB, b);
    };
    expectSegment(flipped.GetLineSegment(FlipVariant::NoFlip), {1, 2}, {3, 4});
    expectSegment(flipped.GetLineSegment(FlipVariant::HVFlip), {-3, -4}, {-1, -2});
    expectSegment(flipped.GetLineSegment(FlipVariant::HFlip), {-3, 4}, {-1, 2});
    expectSegment(flipped.GetLineSegment(FlipVariant::VFlip), {3, -4}, {1, -2});
    EXPECT_EQ(flipped.GetUserId(), 9u);

    const DynamicCollisionLineSegment plain({1, 2}, {3, 4}, 0, false);
    for (const FlipVariant variant : AllVariants)
    {
        expectSegment(plain.GetLineSegment(variant), {1, 2}, {3, 4});
    }
}

TEST(FlipVariants, CirclesAndHotSpotsMirrorTheirPoints)
{
    const DynamicCollisionCircle circle({1, 2}, 5.0f, 3, true);
    const DynamicCollisionHotSpot hotSpot({1, 2}, true);
    // Each image negates the coordinates that its variant mirrors. The radius is never changed.
    const Vector2D images[] = {{1, 2}, {-1, -2}, {-1, 2}, {1, -2}};
    for (const FlipVariant variant : AllVariants)
    {
        EXPECT_EQ(circle.GetCircle(variant).center, images[ToIndex(variant)]);
        EXPECT_EQ(circle.GetCircle(variant).radius, 5.0f);
        EXPECT_EQ(hotSpot.GetHotSpot(variant), images[ToIndex(variant)]);
    }
    EXPECT_EQ(circle.GetUserId(), 3u);
    // A hot spot built without the flag returns its point unchanged even for HVFlip.
    EXPECT_EQ(DynamicCollisionHotSpot({1, 2}, false).GetHotSpot(FlipVariant::HVFlip), Vector2D(1, 2));
    EXPECT_EQ(SelectFlipVariant(false, false), FlipVariant::NoFlip);
    EXPECT_EQ(SelectFlipVariant(true, true), FlipVariant::HVFlip);
    EXPECT_EQ(SelectFlipVariant(true, false), FlipVariant::HFlip);
    EXPECT_EQ(SelectFlipVariant(false, true), FlipVariant::VFlip);
}

using StaticShapes = CollisionFixture;

TEST_F(StaticShapes, ACloneHasANewSerialAndItsOwnGeometry)
{
    auto source = std::make_unique<StaticCollisionCircle>();
    source->SetCircle(new ("test", __LINE__) Circle2D({5, 6}, 7.0f));
    source->SetZCollision(255);
    source->SetUserId(44);
    source->SetOwner(0x1234);
    source->SetTested(true);

    // The copy takes the next serial, one past the source's, and copies kind, owner, z, user id
    // and the tested flag.
    const StaticCollisionCircle clone(*source);
    EXPECT_EQ(clone.GetSerial(), source->GetSerial() + 1);
    EXPECT_EQ(clone.GetKind(), CollisionKind::StaticCircle);
    EXPECT_EQ(clone.GetOwner(), 0x1234u);
    EXPECT_EQ(clone.GetZ_Collision(), 255);
    EXPECT_EQ(clone.GetUserId(), 44u);
    EXPECT_TRUE(clone.IsTested());
    ASSERT_NE(clone.GetCircle(), nullptr);
    // The clone owns a separate circle, so it still reads (5, 6) and 7 after the source is
    // destroyed.
    EXPECT_NE(clone.GetCircle(), source->GetCircle());

    source.reset();
    EXPECT_EQ(clone.GetCircle()->center, Vector2D(5, 6));
    EXPECT_EQ(clone.GetCircle()->radius, 7.0f);

    StaticCollisionLineSegment segment;
    segment.SetLineSegment(new ("test", __LINE__) LineSegment2D({1, 1}, {2, 2}));
    auto segmentClone = std::make_unique<StaticCollisionLineSegment>(segment);
    // Replacing the source's segment after cloning leaves the clone's copy at (1, 1) to (2, 2).
    segment.SetLineSegment(new ("test", __LINE__) LineSegment2D({3, 3}, {4, 4}));
    EXPECT_EQ(segmentClone->GetLineSegment()->pointB, Vector2D(2, 2));
    EXPECT_EQ(segmentClone->GetSerial(), segment.GetSerial() + 1);
}

TEST_F(StaticShapes, ArchiveRestoresTheShapeAndTheSerialCounter)
{
    StaticCollisionCircle circle;
    circle.SetCircle(new ("test", __LINE__) Circle2D({1.5f, -2}, 3));
    circle.SetZCollision(9);
    circle.SetUserId(77);
    circle.SetOwner(0xBEEF);
    StaticCollisionLineSegment segment;
    segment.SetLineSegment(new ("test", __LINE__) LineSegment2D({0, 0}, {10, 5}));
    segment.SetTested(true);
    const auto circleBytes = BytesOf(circle);
    const auto segmentBytes = BytesOf(segment);
    // A circle archive is 30 bytes in all. The owner is not among them, which is why the read
    // circle's owner comes back as 0.
    EXPECT_EQ(circleBytes.size(), 4u + 12 + 4 + 4 + 4 + 1 + 1);

    ResetCollisionCounters();
    StaticCollisionCircle readCircle(ForReading);
    StaticCollisionLineSegment readSegment(ForReading);
    // After the reset and two ForReading constructions, the circle counter reads 1.
    EXPECT_EQ(GetStaticCircleSerial(), 1u);
    Core::MemoryFile circleIn(circleBytes.data(), static_cast<std::uint32_t>(circleBytes.size()));
    Core::MemoryFile segmentIn(segmentBytes.data(), static_cast<std::uint32_t>(segmentBytes.size()));
    // Read restores the saved serial, 1, and advances the shared counter past it, so the next new
    // circle and segment both get serial 2.
    ASSERT_TRUE(readCircle.Read(circleIn));
    ASSERT_TRUE(readSegment.Read(segmentIn));
    EXPECT_EQ(BytesOf(readCircle), circleBytes);
    EXPECT_EQ(BytesOf(readSegment), segmentBytes);
    EXPECT_EQ(readCircle.GetOwner(), 0u);
    EXPECT_EQ(readCircle.GetSerial(), 1u);
    EXPECT_EQ(readCircle.GetUserId(), 77u);
    // Shapes created after the load continue the saved numbering.
    EXPECT_EQ(StaticCollisionCircle().GetSerial(), 2u);
    EXPECT_EQ(StaticCollisionLineSegment().GetSerial(), 2u);
}

TEST_F(StaticShapes, BadArchivesChangeNothing)
{
    StaticCollisionCircle circle;
    circle.SetCircle(new ("test", __LINE__) Circle2D({1, 2}, 3));
    StaticCollisionCircle target;
    target.SetCircle(new ("test", __LINE__) Circle2D({9, 9}, 9));
    const std::uint32_t counter = GetStaticCircleSerial();
    // Every truncated prefix of the circle's bytes must fail without changing the target. Failed
    // reads also leave the serial counter where it was.
    CollisionTest::ExpectEveryTruncationRejected(circle, target);
    EXPECT_EQ(GetStaticCircleSerial(), counter);

    // A segment's bytes are not a circle.
    StaticCollisionLineSegment segment;
    std::vector<std::uint8_t> bytes = BytesOf(segment);
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Loading a different shape kind fails with BadData and keeps the target's radius of 9.
    EXPECT_FALSE(target.Read(in));
    EXPECT_EQ(in.GetError(), Core::FileError::BadData);
    EXPECT_EQ(target.GetCircle()->radius, 9.0f);
}

TEST(FrameShapes, ArchiveRoundTripsEveryVariant)
{
    const DynamicCollisionCircle circle({1, 2}, 3, 4, true);
    const DynamicCollisionLineSegment segment({1, 2}, {3, 4}, 5, true);
    const DynamicCollisionHotSpot hotSpot({-1, 6}, true);
    DynamicCollisionCircle readCircle;
    DynamicCollisionLineSegment readSegment;
    DynamicCollisionHotSpot readHotSpot;
    // The reads start from default-built shapes, so the flip images and user ids checked below
    // come only from the archive.
    CollisionTest::ExpectByteExactRoundTrip(circle, readCircle);
    CollisionTest::ExpectByteExactRoundTrip(segment, readSegment);
    CollisionTest::ExpectByteExactRoundTrip(hotSpot, readHotSpot);
    EXPECT_EQ(readSegment.GetLineSegment(FlipVariant::HFlip).pointA, Vector2D(-3, 4));
    EXPECT_EQ(readCircle.GetUserId(), 4u);
    DynamicCollisionLineSegment other({7, 7}, {8, 8}, 1, false);
    // The target already holds a different segment, so any partial overwrite from a truncated read
    // would show.
    CollisionTest::ExpectEveryTruncationRejected(segment, other);
}

} // namespace shapes_test
