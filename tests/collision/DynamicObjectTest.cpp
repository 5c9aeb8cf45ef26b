/*
 * Exercises DynamicObject, the moving collision shape that an owner attaches to a CollisionActor.
 * The tests cover z values and collision masks, the position offset, sub-step motion, frame
 * selection, buffer sizing, candidate lists, copying and the archive format. Most tests build an
 * actor with MakeActor or MakeSegmentActor and attach it with AddCollisionData. They then set old
 * and current poses and call PreUpdate, which must run before shapes, sub-steps or swept
 * rectangles are read, and which returns false when no frame can be found. The maximum
 * interpolation value is global state that PreUpdate reads and the archive stores, so tests set it
 * before stepping or reading.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_DynamicObject.h"

#include <limits>
#include <memory>

namespace dynamic_object_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::CollisionFixture;
using Math::Vector2D;

// Tolerance for float comparisons of transformed points, where turns of 45 or 90 degrees leave
// rounding error in the last digits.
constexpr float Near = 1e-4f;

// Compares each component within Near; used wherever a point has been rotated, while untransformed
// points are checked exactly with EXPECT_EQ.
void ExpectNear(const Vector2D& actual, const Vector2D& expected)
{
    EXPECT_NEAR(actual.x, expected.x, Near);
    EXPECT_NEAR(actual.y, expected.y, Near);
}

// One animation whose frames hold 2, 5 and 3 segments (segment i of frame f
// runs from (f, i) to (f, i + 1)); frame 1 also has a circle and a hotspot.
std::unique_ptr<CollisionActor> MakeActor()
{
    auto actor = std::make_unique<CollisionActor>();
    auto* animation = new ("test", __LINE__) CollisionAnimation;
    const int segmentCounts[] = {2, 5, 3};
    for (int f = 0; f < 3; ++f)
    {
        auto* frame = new ("test", __LINE__) CollisionFrame;
        // The rectangle reads top, left, right, bottom (the order the BoundingRectangleAtPose
        // tests confirm), so frame f spans x -2..6 and y -4..10+f.
        frame->SetBoundingRectangle({10.0f + f, -2, 6, -4}, true);
        for (int i = 0; i < segmentCounts[f]; ++i)
        {
            // Segment i gets user id 100 + i, so segment 3 of frame 1 reports 103.
            frame->AddLineSegment({static_cast<float>(f), static_cast<float>(i)},
                                  {static_cast<float>(f), static_cast<float>(i + 1)}, 100 + i, true);
        }
        // Only frame 1 has a circle and a hotspot, so frames 0 and 2 exercise hotspot indices past
        // the frame's own count.
        if (f == 1)
        {
            frame->AddCircle({3, 0}, 2, 7, true);
            frame->AddHotSpot({0, 5}, true);
        }
        animation->AddCollisionFrame(frame);
    }
    actor->AddCollisionAnimation(animation);
    return actor;
}

// A single frame with a segment from (10, 0) to (20, 0) and a hotspot at (20, 0).
std::unique_ptr<CollisionActor> MakeSegmentActor()
{
    auto actor = std::make_unique<CollisionActor>();
    auto* animation = new ("test", __LINE__) CollisionAnimation;
    auto* frame = new ("test", __LINE__) CollisionFrame;
    // A single segment and no circle give the small buffer sizes checked after the actor is
    // replaced.
    frame->SetBoundingRectangle({1, -1, 1, -1}, false);
    frame->AddLineSegment({10, 0}, {20, 0}, 1, false);
    frame->AddHotSpot({20, 0}, false);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

using DynamicObjectTest = CollisionFixture;

TEST_F(DynamicObjectTest, ZValuesAndTheCanCollidTable)
{
    DynamicObject object;
    // SetZCollision keeps every byte except 255, which it stores as 254.
    const std::pair<int, int> stored[] = {{255, 254}, {254, 254}, {0, 0}, {17, 17}};
    for (const auto& [given, expected] : stored)
    {
        object.SetZCollision(static_cast<std::uint8_t>(given));
        EXPECT_EQ(object.GetZ_Collision(), expected) << given;
    }
    // Script numbers are cut to their low byte and then 255 maps to 254: 300 gives 300 - 256 = 44,
    // 44.9 truncates to 44 and 512 gives 0, while -1 and -257 both have low byte 255 and so give
    // 254.
    const std::pair<double, int> script[] = {{300, 44},  {255, 254},  {-1, 254},
                                             {44.9, 44}, {-257, 254}, {512, 0}};
    for (const auto& [given, expected] : script)
    {
        EXPECT_EQ(DynamicObject::ZCollisionFromScript(given), expected) << given;
    }
    EXPECT_EQ(LowByteOfScriptNumber(-257), 255);
    // A NaN script number has low byte 0.
    EXPECT_EQ(LowByteOfScriptNumber(std::numeric_limits<double>::quiet_NaN()), 0);

    // Setting all 256 entries, 255 included, must still leave z 255 unable to collide.
    for (int z = 0; z < 256; ++z)
    {
        object.SetCanCollid(static_cast<std::uint8_t>(z), true);
    }
    EXPECT_TRUE(object.GetCanCollid(0));
    EXPECT_TRUE(object.GetCanCollid(254));
    // Static shapes and tile maps may carry z 255: they never collide.
    EXPECT_FALSE(object.GetCanCollid(255));
    object.SetCanCollid(3, false);
    EXPECT_FALSE(object.GetCanCollid(3));
}

TEST_F(DynamicObjectTest, TheOffsetMovesTheTurningPointOfTheShapes)
{
    const auto actor = MakeSegmentActor();
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    object.SetOffset({10, 0});
    // SetPosition takes the owner's position and stores it less the offset, so (100, 50) becomes
    // (90, 50).
    object.SetPosition({100, 50});
    EXPECT_EQ(object.GetPosition(), Vector2D(90, 50));
    // SetOldPosition subtracts the offset the same way, so the old position is also (90, 50) and
    // equals the current one.
    object.SetOldPosition({100, 50});
    object.SetOrientation(90);
    object.SetOldOrientation(90);
    // The shapes turn about position + offset. End (10, 0) sits on the offset and lands on (100,
    // 50). End (20, 0) is 10 along x from it, which a 90 degree turn carries to 10 along y, giving
    // (100, 60).
    ASSERT_TRUE(object.PreUpdate());
    ExpectNear(object.GetCurrentLineSegments()[0].pointA, {100, 50});
    ExpectNear(object.GetCurrentLineSegments()[0].pointB, {100, 60});
    ExpectNear(object.GetOldLineSegments()[0].pointB, {100, 60});
    ExpectNear(object.GetCurrentHotSpot(0), {100, 60});
    EXPECT_FALSE(object.HasMoved());

    // Changing the offset keeps the owner's position (position + offset).
    object.SetOffset({5, 5});
    // The new offset (5, 5) with the unchanged owner position (100, 50) gives (95, 45). The old
    // position is not recomputed and stays at (90, 50).
    EXPECT_EQ(object.GetPosition(), Vector2D(95, 45));
    EXPECT_EQ(object.GetOldPosition(), Vector2D(90, 50));
}

TEST_F(DynamicObjectTest, SubStepsFollowTheMotion)
{
    const auto actor = MakeActor();
    struct Case
    {
        Vector2D displacement;
        float turn;
        std::int32_t maximum;
        std::int32_t subSteps;
        bool moved;
    };
    // Sub-steps follow the larger of distance and degrees turned, never drop below one and are
    // capped by the maximum. A 3-4-5 move gives 5, a 0.3 move gives 1, 100 units give 20 at a cap
    // of 20, and a 7.6 degree turn gives 8. The same 3-4-5 move gives 2 at a cap of 2, and no
    // motion gives 1 with HasMoved false.
    const Case cases[] = {
        {{3, 4}, 2, 20, 5, true},     {{0.3f, 0}, 0, 20, 1, true}, {{100, 0}, 0, 20, 20, true},
        {{0, 0}, -7.6f, 20, 8, true}, {{3, 4}, 0, 2, 2, true},     {{0, 0}, 0, 20, 1, false},
    };
    for (const Case& c : cases)
    {
        // The maximum is global, so it is set before each object steps.
        SetMaximumInterpolationValue(c.maximum);
        DynamicObject object;
        object.AddCollisionData(actor.get(), 0, 0);
        object.SetOldPosition({10, 20});
        object.SetOldOrientation(30);
        object.SetPosition(Vector2D(10, 20) + c.displacement);
        object.SetOrientation(30 + c.turn);
        ASSERT_TRUE(object.PreUpdate());
        EXPECT_EQ(object.GetSubSteps(), c.subSteps) << c.displacement.x << " " << c.turn;
        EXPECT_EQ(object.HasMoved(), c.moved);
        ExpectNear(object.GetDisplacement(), c.displacement);
        // Each sub-step covers an equal share of the displacement and of the turn.
        ExpectNear(object.GetStepDisplacement(), c.displacement * (1.0f / c.subSteps));
        EXPECT_NEAR(object.GetStepAngularChange(), c.turn / c.subSteps, Near);
    }
}

TEST_F(DynamicObjectTest, AFrameChangeAloneIsNoMotion)
{
    const auto actor = MakeActor();
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    object.SetPosition({5, 5});
    object.SetOldPosition({5, 5});
    ASSERT_TRUE(object.PreUpdate());
    // Selects frame 2 with a horizontal flip; the pose stays at (5, 5) and orientation 0.
    object.SetCurrentCollisionFrame(0, 2, true, false);
    ASSERT_TRUE(object.PreUpdate());
    // Only the frame changed, so the object counts as unmoved and takes a single sub-step.
    EXPECT_FALSE(object.HasMoved());
    EXPECT_EQ(object.GetSubSteps(), 1);
    EXPECT_EQ(object.GetFrameLineSegmentCount(), 3u);
    // The horizontal flip selects the HFlip variant.
    EXPECT_EQ(object.GetFrameRectangle(), ZibRect(12, -6, 2, -4));
    // Frame 2's segment 0 runs from (2, 0) to (2, 1). Mirrored in x with its ends swapped it
    // starts at (-2, 1), and the pose at (5, 5) moves that to (3, 6).
    EXPECT_EQ(object.GetLocalLineSegment(0).pointA, Vector2D(-2, 1));
    EXPECT_EQ(object.GetCurrentLineSegments()[0].pointA, Vector2D(3, 6));
    // The flipped rectangle (top 12, left -6, right 2, bottom -4) moved by (5, 5) gives 17, -1, 7,
    // 1.
    EXPECT_EQ(object.GetCurrentBoundingRectangle(), ZibRect(17, -1, 7, 1));
}

TEST_F(DynamicObjectTest, BuffersAreSizedForTheLargestFrame)
{
    const auto actor = MakeActor();
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    // Buffers take the largest count over all frames, five segments from frame 1, even though
    // frame 0 is the one selected.
    ASSERT_EQ(object.GetOldLineSegments().size(), 5u);
    ASSERT_EQ(object.GetCurrentLineSegments().size(), 5u);
    ASSERT_EQ(object.SubStepLineSegments().size(), 5u);
    // Copied from the frame with five segments.
    EXPECT_EQ(object.GetCurrentLineSegments()[4].pointA, Vector2D(1, 4));
    EXPECT_EQ(object.GetCurrentCircles().size(), 1u);
    EXPECT_EQ(object.GetOldHotSpots().size(), 1u);
    // Before any PreUpdate the current rectangle equals frame 0's local rectangle.
    EXPECT_EQ(object.GetCurrentBoundingRectangle(), ZibRect(10, -2, 6, -4));

    // Frame 0 has no hotspot: index 0 is past its hotspots.
    ASSERT_TRUE(object.PreUpdate());
    EXPECT_EQ(object.GetCurrentHotSpot(0), Vector2D(0, 0));
    object.SetCurrentCollisionFrame(0, 1, false, false);
    object.SetPosition({1, 1});
    ASSERT_TRUE(object.PreUpdate());
    // Frame 1's hotspot (0, 5) at position (1, 1) and orientation 0 lands on (1, 6); index 1 is
    // past its single hotspot.
    ExpectNear(object.GetCurrentHotSpot(0), {1, 6});
    EXPECT_EQ(object.GetCurrentHotSpot(1), Vector2D(0, 0));
    EXPECT_EQ(object.GetFrameLineSegment(3).GetUserId(), 103u);
    EXPECT_EQ(object.GetFrameCircle(0).GetUserId(), 7u);

    // Replacing the actor releases the buffers first.
    const auto small = MakeSegmentActor();
    object.SetCollisionActor(small.get(), 0, 0);
    // The buffers now match the one-segment, circle-free actor instead of keeping the earlier
    // five.
    EXPECT_EQ(object.GetOldLineSegments().size(), 1u);
    EXPECT_EQ(object.GetOldCircles().size(), 0u);
}

TEST_F(DynamicObjectTest, AnObjectWithoutAFrameIsLeftOut)
{
    DynamicObject object;
    // Seeds one rectangle contact so the test can see whether PreUpdate clears the result block.
    object.GetCollisionResults().NextRectangleContact();
    EXPECT_FALSE(object.PreUpdate());
    // Without an actor the block keeps its contents.
    EXPECT_EQ(object.GetCollisionResults().GetRectangleContactCount(), 1);

    const auto actor = MakeActor();
    object.AddCollisionData(actor.get(), 0, 0);
    // Animation 0 has only frames 0 to 2, so index 3 finds no frame.
    object.SetCurrentCollisionFrame(0, 3, false, false);
    EXPECT_FALSE(object.PreUpdate());
    EXPECT_FALSE(object.HasFrame());
    EXPECT_EQ(object.GetFrameLineSegmentCount(), 0u);
    // With an actor attached, a failed PreUpdate still empties the results, unlike the actor-less
    // case above.
    EXPECT_EQ(object.GetCollisionResults().GetRectangleContactCount(), 0);
    // The actor has no animation 1.
    object.SetCurrentCollisionFrame(1, 0, false, false);
    EXPECT_FALSE(object.PreUpdate());
}

TEST_F(DynamicObjectTest, SpriteFramesAddressAnActorHoldingThemEndToEnd)
{
    const auto actor = MakeActor();
    DynamicObject object;
    // Sprite animation 0 has one frame and animation 1 has two. The actor holds them in order in
    // its single animation, so a sprite frame maps to the frames of earlier animations plus its
    // own index.
    object.SetSpriteFrameCounts({1, 2});
    object.AddCollisionData(actor.get(), 1, 0);
    // Sprite animation 1, frame 0 is actor frame 1 + 0 = 1.
    EXPECT_EQ(object.GetCurrentFrame(), actor->GetFrame(0, 1));
    object.SetCurrentCollisionFrame(1, 1, false, false);
    ASSERT_TRUE(object.PreUpdate());
    EXPECT_EQ(object.GetCurrentFrame(), actor->GetFrame(0, 2));
    // Sprite frame (1, 2) would be actor frame 1 + 2 = 3, past the actor's three frames, so
    // PreUpdate fails.
    object.SetCurrentCollisionFrame(1, 2, false, false);
    EXPECT_FALSE(object.PreUpdate());
}

TEST_F(DynamicObjectTest, MotionAtAFraction)
{
    const auto actor = MakeActor();
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    object.SetOldPosition({1, 2});
    object.SetOldOrientation(90);
    object.SetPosition({11, 2});
    object.SetOrientation(180);
    // The step goes from (1, 2) at 90 degrees to (11, 2) at 180 degrees: displacement (10, 0),
    // turn 90.
    ASSERT_TRUE(object.PreUpdate());

    // Fraction 0 uses the old pose, (1, 2) + (0, 1), and fraction 1 the current pose, (11, 2) +
    // (-1, 0). A quarter of the way the position is (1 + 2.5, 2).
    ExpectNear(object.TransformAtFraction({1, 0}, 0), {1, 3});
    ExpectNear(object.TransformAtFraction({1, 0}, 1), {10, 2});
    ExpectNear(object.TransformAtFraction({0, 0}, 0.25f), object.PositionAtFraction(0.25f));
    ExpectNear(object.PositionAtFraction(0.25f), {3.5f, 2});
    EXPECT_NEAR(object.OrientationAtFraction(0.5f), 135, Near);
    // TransformByMotion applies only the change: the point turned by that fraction of 90 degrees,
    // plus that fraction of (10, 0). The inverse turns back first and then subtracts: (1, 0)
    // turned by -90 degrees is (0, -1), and minus (10, 0) that is (-10, -1).
    ExpectNear(object.TransformByMotionAtFraction({1, 0}, 1), {10, 1});
    ExpectNear(object.TransformByMotionAtFraction({1, 0}, 0.5f), {5 + 0.70710678f, 0.70710678f});
    ExpectNear(object.InverseTransformByMotionAtFraction({1, 0}, 1), {-10, -1});
    ExpectNear(object.InverseTransformByMotionAtFraction({0, 0}, 0.5f), {-5, 0});

    // The rectangles at both poses and their union.
    ExpectNear({object.GetOldPoseRectangle().left, object.GetOldPoseRectangle().top}, {-9, 8});
    ExpectNear({object.GetCurrentBoundingRectangle().left, object.GetCurrentBoundingRectangle().top}, {5, 6});
    const ZibRect& swept = object.GetSweptRectangle();
    EXPECT_NEAR(swept.left, -9, Near);
    EXPECT_NEAR(swept.right, 13, Near);

    // EndStep makes the current pose the old one for the next step.
    object.EndStep();
    EXPECT_EQ(object.GetOldPosition(), Vector2D(11, 2));
    EXPECT_EQ(object.GetOldOrientation(), 180.0f);

    object.SetPosition({20, 2});
    object.SetOrientation(0);
    // ResetOldPose drops the pending motion and recomputes the current rectangle: frame 0 at (20,
    // 2) and 0 degrees is top 12, left 18, right 26, bottom -2.
    object.ResetOldPose();
    EXPECT_EQ(object.GetOldPosition(), Vector2D(20, 2));
    EXPECT_EQ(object.GetDisplacement(), Vector2D(0, 0));
    EXPECT_EQ(object.GetAngularChange(), 0.0f);
    EXPECT_EQ(object.GetCurrentBoundingRectangle(), ZibRect(12, 18, 26, -2));
}

TEST_F(DynamicObjectTest, CandidatesAreListedOnceAndGrowByFive)
{
    DynamicObject object;
    EXPECT_EQ(object.GetCandidateCapacity(), 5);
    // The repeated 3 and 1 are ignored, leaving four entries.
    for (std::uint32_t slot : {3u, 1u, 3u, 2u, 4u, 1u})
    {
        object.AddCandidate(slot);
    }
    EXPECT_EQ(object.GetCandidateCount(), 4);
    EXPECT_EQ(object.GetCandidateCapacity(), 5);
    // The count never reaches the capacity: the fifth entry grows it by five to 10, and an archive
    // whose count equals its capacity is rejected below.
    object.AddCandidate(9);
    EXPECT_EQ(object.GetCandidateCount(), 5);
    EXPECT_EQ(object.GetCandidateCapacity(), 10);
    EXPECT_EQ(object.GetCandidate(4), 9u);
}

TEST_F(DynamicObjectTest, ACopyStartsFromFrameZeroWithAFreshResultBlock)
{
    const auto actor = MakeActor();
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    object.SetSlot(4);
    object.SetOwner(0x5000);
    object.SetZCollision(9);
    object.SetCanCollid(9, true);
    object.SetCollisionType(1);
    object.SetCollisionThickness(0.5f);
    object.SetUpdateOnIdle(true);
    object.SetBoundingRectangleCheckingTileMap(false);
    object.SetPosition({7, 8});
    object.SetCurrentCollisionFrame(0, 2, true, true);
    object.AddCandidate(6);
    object.GetCollisionResults().NextDynamicContact();

    // A copy gets slot 0 and an empty result block but keeps the owner, z, masks, flags, position
    // and candidates. It points at frame 0 while keeping frame index 2 and the flip, and only the
    // next PreUpdate selects frame 2.
    DynamicObject copy(object);
    EXPECT_EQ(copy.GetSlot(), 0);
    EXPECT_EQ(copy.GetOwner(), 0x5000u);
    EXPECT_EQ(copy.GetKind(), CollisionKind::DynamicObject);
    EXPECT_EQ(copy.GetZ_Collision(), 9);
    EXPECT_TRUE(copy.GetCanCollid(9));
    EXPECT_EQ(copy.GetCollisionType(), 1);
    EXPECT_EQ(copy.GetCollisionThickness(), 0.5f);
    EXPECT_TRUE(copy.GetUpdateOnIdle());
    EXPECT_FALSE(copy.GetBoundingRectangleCheckingTileMap());
    EXPECT_EQ(copy.GetPosition(), Vector2D(7, 8));
    EXPECT_EQ(copy.GetCandidateCount(), 1);
    EXPECT_EQ(copy.GetCollisionResults().GetDynamicContactCount(), 0);
    EXPECT_EQ(copy.GetCurrentFrame(), actor->GetFrame(0, 0));
    EXPECT_EQ(copy.GetFrameIndex(), 2u);
    EXPECT_TRUE(copy.GetHorizontalFlip());
    EXPECT_EQ(copy.GetCurrentLineSegments().size(), 5u);
    ASSERT_TRUE(copy.PreUpdate());
    EXPECT_EQ(copy.GetCurrentFrame(), actor->GetFrame(0, 2));
}

// An object after a step, with settings and results worth storing.
std::unique_ptr<DynamicObject> SteppedObject(const CollisionActor& actor)
{
    auto object = std::make_unique<DynamicObject>();
    object->AddCollisionData(const_cast<CollisionActor*>(&actor), 0, 0);
    object->SetSlot(12);
    object->SetZCollision(3);
    object->SetCanCollid(0, true);
    object->SetCanCollid(254, true);
    object->SetCollisionType(1);
    object->SetCollisionThickness(0.75f);
    object->SetSparePose({1, 2}, 3);
    object->SetOldPosition({0, 0});
    object->SetPosition({4, 3});
    object->SetOrientation(15);
    object->SetCurrentCollisionFrame(0, 1, false, true);
    // PreUpdate sizes the buffers and works out the sub-steps from the move to (4, 3) and the 15
    // degree orientation.
    object->PreUpdate();
    object->SetCellRange({1, 2, 0, 3});
    object->AddCandidate(5);
    object->AddCandidate(8);
    // Commits one rectangle contact with a known id so the result block has content to archive.
    object->GetCollisionResults().CurrentRectangleContact().id = 9547;
    object->GetCollisionResults().NextRectangleContact();
    return object;
}

TEST_F(DynamicObjectTest, ArchiveRoundTripsWithoutTheActor)
{
    const auto actor = MakeActor();
    const auto object = SteppedObject(*actor);
    // The archive carries the global maximum, so writing at 6 and reading while it is 20 must
    // restore 6.
    SetMaximumInterpolationValue(6);
    const std::vector<std::uint8_t> bytes = BytesOf(*object);

    SetMaximumInterpolationValue(20);
    DynamicObject read;
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The read consumes the whole buffer, and writing the read object again gives the same bytes.
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(BytesOf(read), bytes);
    EXPECT_EQ(GetMaximumInterpolationValue(), 6);
    // Neither the actor pointer nor the owner is archived; the object has no frame until
    // AddCollisionData runs.
    EXPECT_EQ(read.GetCollisionActor(), nullptr);
    EXPECT_FALSE(read.HasFrame());
    EXPECT_TRUE(read.GetCurrentLineSegments().empty());
    EXPECT_EQ(read.GetOwner(), 0u);
    EXPECT_EQ(read.GetSubSteps(), 15);
    EXPECT_TRUE(read.GetVerticalFlip());
    EXPECT_TRUE(read.GetCanCollid(254));
    EXPECT_EQ(read.GetCandidate(1), 8u);
    EXPECT_EQ(read.GetCollisionResults().GetRectangleContact(0).id, 9547u);
    // Until the owner attaches the actor again the object takes no part.
    EXPECT_FALSE(read.PreUpdate());
    // Reattaching selects animation 0, frame 1 and sizes the buffers again for the five-segment
    // frame.
    read.AddCollisionData(actor.get(), 0, 1);
    EXPECT_TRUE(read.PreUpdate());
    EXPECT_EQ(read.GetCurrentLineSegments().size(), 5u);
}

TEST_F(DynamicObjectTest, CorruptArchivesAreRejected)
{
    const auto actor = MakeActor();
    const auto object = SteppedObject(*actor);
    auto target = SteppedObject(*actor);
    // Every shortened prefix of the archive must fail to read.
    CollisionTest::ExpectEveryTruncationRejected(*object, *target);

    // Offsets in the archive form: kind 0, maximum interpolation 12, slot 16,
    // z 20 (1 byte), sub-steps 121, candidate capacity 396 and count 400.
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // Each case overwrites one 32-bit value with a different kind, a zero maximum, a slot outside
    // the dynamic range, zero sub-steps, a count equal to the capacity of 5, or a zero capacity.
    const Case cases[] = {
        {"another kind", 0, 2},
        {"no sub-steps allowed", 12, 0},
        {"slot beyond the dynamic range", 16, 60000},
        {"zero sub-steps", 121, 0},
        {"candidate count at the capacity", 400, 5},
        {"no candidate storage", 396, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = BytesOf(*object);
        CollisionTest::Patch(bytes, c.offset, c.value);
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(target->Read(in)) << c.what;
        EXPECT_EQ(in.GetError(), Core::FileError::BadData) << c.what;
    }
    std::vector<std::uint8_t> bytes = BytesOf(*object);
    // z 255 is never stored, so an archive carrying it is refused.
    bytes[20] = 255;
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(target->Read(in));
    // Failed reads, the one with a zero maximum included, leave the global maximum at 20 and the
    // target as it was.
    EXPECT_EQ(GetMaximumInterpolationValue(), 20);
    EXPECT_EQ(BytesOf(*target), BytesOf(*SteppedObject(*actor)));
}

} // namespace dynamic_object_test
