/*
 * Checks how a collision actor is written, read back and addressed. The actor holds animations of
 * frames, and each frame holds a bounding rectangle, line segments, circles and hotspots.
 * MakeActor builds a two-animation fixture that the archive tests write with BytesOf and read back
 * through a MemoryFile. Reading adds to what the target already holds, and a refused stream must
 * leave the target byte-identical to a fresh fixture. FindSpriteFrame is checked against one flat
 * animation split by a sprite's per-animation frame counts, and against an actor already laid out
 * one animation per sprite animation.
 */
#include "CollisionTestSupport.h"

#include "collision/Collision_CollisionActor.h"

#include <memory>

namespace collision_actor_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using Math::Vector2D;

// Two animations: the first with frames of 2 and 0 segments, the second
// with one frame holding a circle and a hotspot.
std::unique_ptr<CollisionActor> MakeActor()
{
    auto actor = std::make_unique<CollisionActor>();
    auto* walk = new ("test", __LINE__) CollisionAnimation;
    auto* first = new ("test", __LINE__) CollisionFrame;
    first->SetBoundingRectangle({10, -2, 6, -4}, true);
    first->AddLineSegment({1, 2}, {3, 4}, 11, true);
    first->AddLineSegment({0, 0}, {0, 5}, 12, false);
    walk->AddCollisionFrame(first);
    auto* second = new ("test", __LINE__) CollisionFrame;
    second->SetBoundingRectangle({1, -1, 1, -1}, false);
    walk->AddCollisionFrame(second);
    actor->AddCollisionAnimation(walk);
    auto* jump = new ("test", __LINE__) CollisionAnimation;
    auto* third = new ("test", __LINE__) CollisionFrame;
    third->SetBoundingRectangle({28, -30, 30, -28}, true);
    third->AddCircle({0, 3}, 13, 21, true);
    third->AddHotSpot({5, -5}, true);
    jump->AddCollisionFrame(third);
    actor->AddCollisionAnimation(jump);
    return actor;
}

TEST(CollisionActor, RoundTripsByteForByte)
{
    const auto actor = MakeActor();
    CollisionActor read;
    CollisionTest::ExpectByteExactRoundTrip(*actor, read);
    ASSERT_EQ(read.GetAnimationCount(), 2u);
    ASSERT_EQ(read.GetAnimation(0)->GetFrameCount(), 2u);
    const CollisionFrame* first = read.GetFrame(0, 0);
    ASSERT_EQ(first->GetLineSegmentCount(), 2u);
    // The first segment runs from (1, 2) to (3, 4); under VFlip its pointA reads (3, -4), the
    // second endpoint with y negated.
    EXPECT_EQ(first->GetLineSegment(0).GetLineSegment(FlipVariant::VFlip).pointA, Vector2D(3, -4));
    EXPECT_EQ(first->GetLineSegment(1).GetUserId(), 12u);
    // HVFlip turns the stored (10, -2, 6, -4) into (4, -6, 2, -10): the first and fourth values
    // swap places and are negated, and so do the second and third.
    EXPECT_EQ(first->GetBoundingRectangle(FlipVariant::HVFlip), ZibRect(4, -6, 2, -10));
    const CollisionFrame* third = read.GetFrame(1, 0);
    // The centre lies on x = 0, so HFlip leaves (0, 3) unchanged.
    EXPECT_EQ(third->GetCircle(0).GetCircle(FlipVariant::HFlip).center, Vector2D(0, 3));
    EXPECT_EQ(third->GetCircle(0).GetUserId(), 21u);
    // HVFlip negates both coordinates of the hotspot (5, -5).
    EXPECT_EQ(third->GetHotSpot(0).GetHotSpot(FlipVariant::HVFlip), Vector2D(-5, 5));
}

TEST(CollisionActor, ReadingAppends)
{
    const auto actor = MakeActor();
    const auto bytes = BytesOf(*actor);
    auto target = MakeActor();
    Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The target already holds the two fixture animations, so a successful read leaves four, and
    // animation 3 is the read copy of the one-circle animation.
    ASSERT_TRUE(target->Read(in));
    EXPECT_EQ(target->GetAnimationCount(), 4u);
    EXPECT_EQ(target->GetFrame(3, 0)->GetCircleCount(), 1u);
}

TEST(CollisionActor, BadStreamsLeaveNothingHalfBuilt)
{
    const auto actor = MakeActor();
    auto target = MakeActor();
    // Each truncated prefix is refused, and the count check shows that none of them added an
    // animation.
    CollisionTest::ExpectEveryTruncationRejected(*actor, *target);
    EXPECT_EQ(target->GetAnimationCount(), 2u);

    // Counts that the bytes cannot back: animations, frames, shapes.
    for (const std::size_t offset : {std::size_t{0}, std::size_t{4}, std::size_t{8 + 64}})
    {
        auto bytes = BytesOf(*actor);
        // Each patched count asks for 0x40000000 entries, far more than the remaining bytes can
        // hold, so Read must fail and mark the stream failed.
        CollisionTest::Patch(bytes, offset, std::uint32_t{0x40000000});
        Core::MemoryFile in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_FALSE(target->Read(in)) << offset;
        EXPECT_TRUE(in.Failed());
    }
    // After every refused stream the target writes exactly the bytes of a fresh fixture.
    EXPECT_EQ(BytesOf(*target), BytesOf(*MakeActor()));
}

TEST(CollisionActor, FramesBySpriteAnimationAndFrame)
{
    // One animation holding a sprite's three animations of 2, 3 and 1 frames.
    CollisionActor flat;
    auto* all = new ("test", __LINE__) CollisionAnimation;
    CollisionFrame* frames[6];
    for (CollisionFrame*& frame : frames)
    {
        frame = new ("test", __LINE__) CollisionFrame;
        all->AddCollisionFrame(frame);
    }
    flat.AddCollisionAnimation(all);
    // An animation starts at the sum of the earlier counts: (1, 2) maps to 2 + 2 = flat frame 4
    // and (2, 0) to 2 + 3 = 5. A frame at or past its animation's count, such as (0, 2), gives
    // null, and so does an animation past the list, such as 3.
    const std::uint32_t spriteFrames[] = {2, 3, 1};

    struct Case
    {
        std::uint32_t animation;
        std::uint32_t frame;
        CollisionFrame* expected;
    };
    const Case cases[] = {
        {0, 0, frames[0]}, {0, 1, frames[1]}, {1, 0, frames[2]}, {1, 2, frames[4]},
        {2, 0, frames[5]}, {0, 2, nullptr},   {2, 1, nullptr},   {3, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(flat.FindSpriteFrame(c.animation, c.frame, spriteFrames), c.expected)
            << c.animation << ", " << c.frame;
    }
    // Without the sprite's counts the actor is addressed directly.
    EXPECT_EQ(flat.FindSpriteFrame(0, 4, {}), frames[4]);
    // The flat actor has only animation 0, so animation 1 finds nothing.
    EXPECT_EQ(flat.FindSpriteFrame(1, 0, {}), nullptr);

    // An actor with an animation per sprite animation is addressed directly.
    const auto actor = MakeActor();
    const std::uint32_t twoAnimations[] = {2, 1};
    // The counts {2, 1} match the actor's own two animations, so the pair is looked up as it
    // stands; frame 2 of animation 0 lies past its two frames.
    EXPECT_EQ(actor->FindSpriteFrame(1, 0, twoAnimations), actor->GetFrame(1, 0));
    EXPECT_EQ(actor->FindSpriteFrame(0, 2, twoAnimations), nullptr);
    EXPECT_EQ(actor->GetFrame(2, 0), nullptr);
}

} // namespace collision_actor_test
