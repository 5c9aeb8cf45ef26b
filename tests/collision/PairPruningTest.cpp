// Swept tests that provably find nothing are left out: both-moving circle
// pairs, and moved circles against static circles and segments.
// The proof must never drop a contact: a world stepped with the engine's own
// tests must give exactly the results of the same world stepped with
// stand-ins that run the same members but always test every sub-step.

#include "SweptTestSupport.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionLayer.h"
#include "collision/Collision_PairPruning.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pair_pruning_test
{

using namespace Collision2D;
using CollisionTest::BytesOf;
using SweptTest::Body;
using SweptTest::CircleShape;
using SweptTest::SegmentShape;
using Math::Vector2D;

using PairPruningTest = CollisionTest::CollisionFixture;

// Two balls of radius 10 (thickness 2), A moving from `a0` by `dA`, B from
// `b0` by `dB`; `turn` degrees of turning for A.
struct PairCase
{
    const char* name;
    Vector2D a0;
    Vector2D dA;
    Vector2D b0;
    Vector2D dB;
    // Degrees of turning applied to A only, through the fourth argument of Pose.
    float turn;
    // Expected answer of ApartDuring over the whole step, asked both ways round.
    bool cannotTouch;
};

// Each case builds two single-circle bodies of radius 10, so outlines touch at a centre distance
// of 20. Cases named deep or clear keep that distance far from 20 throughout: passing through goes
// from about 3.2 to 5.1 with a minimum of 1, diagonal corners from about 24 to 32.5, side by side
// stays at 30. The others start at 20, sit at 19 (within the thickness of 2), pass 20 (24 to 18,
// or 8 to 26) or turn.
TEST_F(PairPruningTest, OnlyPairsDeepInsideOrClearOfEachOtherAreProvedApart)
{
    const PairCase cases[] = {
        {"deep, passing through", {0, 0}, {4, 0}, {3, 1}, {-4, 0}, 0.0f, true},
        {"deep, moving together", {0, 0}, {5, 5}, {10, 0}, {5, 5}, 0.0f, true},
        {"clear, side by side", {0, 0}, {0, 5}, {30, 0}, {0, 5}, 0.0f, true},
        {"clear, diagonal corners", {0, 0}, {-3, -3}, {17, 17}, {3, 3}, 0.0f, true},
        {"closing from apart", {0, 0}, {3, 0}, {24, 0}, {-3, 0}, 0.0f, false},
        {"touching at the start", {0, 0}, {0, 4}, {20, 0}, {0, 4}, 0.0f, false},
        {"inside but within the thickness", {0, 0}, {0, 4}, {19, 0}, {0, 4}, 0.0f, false},
        {"deep at the start, out at the end", {0, 0}, {-9, 0}, {8, 0}, {9, 0}, 0.0f, false},
        {"deep but turning", {0, 0}, {4, 0}, {3, 1}, {-4, 0}, 10.0f, false},
    };
    for (const PairCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body a({}, {{{0, 0}, 10, 1}}, 1);
        Body b({}, {{{0, 0}, 10, 2}}, 2);
        a.object.SetCollisionThickness(2.0f);
        b.object.SetCollisionThickness(2.0f);
        a.Pose(c.a0, c.a0 + c.dA, 0.0f, c.turn);
        b.Pose(c.b0, c.b0 + c.dB);
        // Swapping the arguments must not change the answer, so the bound has to be symmetric in
        // its two objects.
        EXPECT_EQ(CirclePairBound(a.object, b.object).ApartDuring(0.0, 1.0), c.cannotTouch);
        EXPECT_EQ(CirclePairBound(b.object, a.object).ApartDuring(0.0, 1.0), c.cannotTouch);
    }

    // Closing from far apart in 9 sub-steps: the early ones are out of play,
    // the last one (R from 24 to 22 units) is not, nor is the whole step.
    {
        Body a({}, {{{0, 0}, 10, 1}}, 1);
        Body b({}, {{{0, 0}, 10, 2}}, 2);
        // The centre distance is 40 - 18t over the step: 38 at t = 1/9, 30 at 5/9, and 24 to 22
        // over the last sub-step, so only windows ending early are provable.
        a.Pose({0, 0}, {9, 0});
        b.Pose({40, 0}, {31, 0});
        ASSERT_EQ(a.object.GetSubSteps(), 9);
        const CirclePairBound bound(a.object, b.object);
        EXPECT_TRUE(bound.ApartDuring(0.0, 1.0 / 9.0));
        EXPECT_TRUE(bound.ApartDuring(0.0, 5.0 / 9.0));
        EXPECT_FALSE(bound.ApartDuring(8.0 / 9.0, 1.0));
        EXPECT_FALSE(bound.ApartDuring(0.0, 1.0));
    }

    // A segment brings in tests the proof does not cover, however far.
    Body bar({{{-5, 0}, {5, 0}, 3}}, {{{0, 0}, 2, 4}}, 3);
    Body ball({}, {{{0, 0}, 2, 5}}, 4);
    bar.Pose({0, 0}, {1, 0});
    ball.Pose({300, 0}, {301, 0});
    EXPECT_FALSE(CirclePairBound(bar.object, ball.object).ApartDuring(0.0, 1.0));

    // The pruned crowd below passes no table of its own; these checks tie the pruning to the
    // default entries of both kinds.
    EXPECT_TRUE(UsesDefaultBothMovingTests(DefaultCollisionTests()));
    EXPECT_TRUE(UsesDefaultSweptStaticTests(DefaultCollisionTests()));
}

// A ball of radius 10 (thickness 2) moving from `from` by `by` against a
// static circle of radius 20 at the origin and the static segment
// (-50, 40) -> (50, 40).
struct StaticCase
{
    const char* name;
    Vector2D from;
    Vector2D by;
    bool cannotTouchCircle;
    bool cannotTouchSegment;
};

// The static circle has radius 20, so the ball of radius 10 touches its outline at centre distance
// 30. Deep inside runs from 3 to 7 (ball within 17 of the centre); grazing passes within 30; (0,
// 29) to (0, 28) sits within the thickness of 2. The segment at y = 40 is hit once the ball's top
// (y + 10) passes 40 within x -50 to 50; at x = 70 the ball stays 20 past the end. The crossing
// path stays about 38.8 from the circle's centre.
TEST_F(PairPruningTest, OnlyPathsDeepInsideOrClearOfAStaticShapeAreProvedApart)
{
    const StaticCase cases[] = {
        {"deep inside the circle, below the segment", {3, 0}, {4, 0}, true, true},
        {"clear of both", {0, -60}, {8, 0}, true, true},
        {"grazing the circle", {30, -5}, {0, 10}, false, true},
        {"inside the circle within the thickness", {0, 29}, {0, -1}, false, true},
        {"running into the segment", {0, 25}, {0, 6}, false, false},
        {"crossing the segment's line beside it", {70, 30}, {0, 20}, true, true},
        {"crossing the segment", {-40, 30}, {80, 20}, true, false},
    };
    const Math::Circle2D circle({0, 0}, 20);
    const Math::LineSegment2D segment({-50, 40}, {50, 40});
    for (const StaticCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Body ball({}, {{{0, 0}, 10, 1}});
        ball.object.SetCollisionThickness(2.0f);
        ball.Pose(c.from, c.from + c.by);
        EXPECT_EQ(CirclesCannotTouchStaticCircle(ball.object, circle), c.cannotTouchCircle);
        EXPECT_EQ(CirclesCannotTouchStaticSegment(ball.object, segment), c.cannotTouchSegment);
    }
    // A turning body gets no proof against either shape, even 60 units below the circle.
    Body turning({}, {{{0, 0}, 10, 1}});
    turning.Pose({0, -60}, {8, -60}, 0.0f, 5.0f);
    EXPECT_FALSE(CirclesCannotTouchStaticCircle(turning.object, circle));
    EXPECT_FALSE(CirclesCannotTouchStaticSegment(turning.object, segment));
}

// The engine's own members behind different entries: every sub-step runs.
std::int32_t provedApart = 0;
std::int32_t staticProvedApart = 0;
// Builds the default table with three entries swapped for lambdas that only count whether the
// proof holds, then always call the engine's own swept member, so nothing is skipped in this
// world.
CollisionTestTable FullSweeps()
{
    CollisionTestTable tests = DefaultCollisionTests();
    tests.sweptStaticCircle = [](DynamicObject& object, const StaticCollisionCircle& circle, std::uint8_t layer)
    {
        staticProvedApart += CirclesCannotTouchStaticCircle(object, *circle.GetCircle()) ? 1 : 0;
        object.SweptAgainstStaticCircle(circle, layer);
    };
    tests.sweptStaticLineSegment =
        [](DynamicObject& object, const StaticCollisionLineSegment& segment, std::uint8_t layer)
    {
        staticProvedApart += CirclesCannotTouchStaticSegment(object, *segment.GetLineSegment()) ? 1 : 0;
        object.SweptAgainstStaticLineSegment(segment, layer);
    };
    tests.circlesCircles = [](DynamicObject& first, DynamicObject& second, std::uint8_t layer, float dt, float k,
                              float& firstFraction, float& secondFraction, bool& firstHit, bool& secondHit)
    {
        // Counting only at k equal to 1 counts each pair once per step instead of once per
        // sub-step.
        if (k == 1.0f && CirclePairBound(first, second).ApartDuring(0.0, 1.0))
        {
            ++provedApart;
        }
        first.SweptCirclesCircles(second, layer, dt, k, firstFraction, secondFraction, firstHit, secondHit);
    };
    return tests;
}

// A crowded box of balls and two-ball dumbbells of assorted radii,
// thicknesses and speeds (some too slow to leave a point), bouncing off its
// sides, among static walls (both faces, one of them slanted) and bumpers.
class Crowd
{
public:
    // Both crowds run this constructor with the same seed, so they get the same statics and bodies
    // added in the same order; a null table leaves the layer's tests as they are.
    explicit Crowd(const CollisionTestTable* tests)
    {
        engine.AddLayer();
        engine.InitializeLayerGrid(0, {-200, -200}, 400, 400, 50);
        if (tests != nullptr)
        {
            engine.GetLayer(0)->SetCollisionTests(*tests);
        }
        const Vector2D corners[] = {{-140, -140}, {140, -140}, {140, 140}, {-140, 140}};
        for (int i = 0; i < 4; ++i)
        {
            AddStatic(new ("test", __LINE__) Math::LineSegment2D(corners[i], corners[(i + 1) % 4]));
            // Each wall is added in both directions so both of its faces take part.
            AddStatic(new ("test", __LINE__) Math::LineSegment2D(corners[(i + 1) % 4], corners[i]));
        }
        AddStatic(new ("test", __LINE__) Math::LineSegment2D({-60, 20}, {30, -50}));
        for (const Vector2D& at : {Vector2D(-70, -70), Vector2D(60, 50)})
        {
            auto* shape = new ("test", __LINE__) StaticCollisionCircle;
            shape->SetCircle(new ("test", __LINE__) Math::Circle2D(at, 18));
            EXPECT_NE(engine.AddCollisionObject(CollisionTest::Owned(shape), 0, {0, 0}), 0u);
        }
        std::uint32_t seed = 12345;
        const auto next = [&seed](float low, float high)
        {
            // A linear congruential step; taking 15 bits of the state scales the value into [low,
            // high], and the fixed seed makes the two crowds identical.
            seed = seed * 214013u + 2531011u;
            return low + (high - low) * static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int i = 0; i < 70; ++i)
        {
            std::vector<CircleShape> circles;
            // Every fourth body (i % 4 == 3) is a dumbbell of two circles at ±half, with half at
            // most 10 and radii at most 9.
            if (i % 4 == 3)
            {
                const float half = next(4.0f, 10.0f);
                circles = {{{-half, 0}, next(4.0f, 9.0f), 1}, {{half, 0}, next(4.0f, 9.0f), 2}};
            }
            else
            {
                circles = {{{0, 0}, next(6.0f, 16.0f), 1}};
            }
            // Every tenth body (i % 10 == 0) barely moves; since such i are even and dumbbells
            // come at odd i, the slow bodies are always single balls.
            const float speed = i % 10 == 0 ? 0.0002f : next(0.5f, 9.0f);
            const float angle = next(0.0f, 6.2831853f);
            const Vector2D at(next(-120.0f, 120.0f), next(-120.0f, 120.0f));
            Add(circles, at, {speed * std::cos(angle), speed * std::sin(angle)}, next(0.0f, 3.0f));
        }
    }

    void Step()
    {
        for (Ball& ball : balls_)
        {
            // A velocity component flips when the next position would pass ±150, beyond the walls
            // at ±140, and the body then moves with the flipped velocity.
            Vector2D next = ball.position + ball.velocity;
            if (std::fabs(next.x) > 150.0f)
            {
                ball.velocity.x = -ball.velocity.x;
            }
            if (std::fabs(next.y) > 150.0f)
            {
                ball.velocity.y = -ball.velocity.y;
            }
            ball.position = ball.position + ball.velocity;
            engine.SetObjectPosition(ball.id, ball.position);
        }
        engine.Update(1.0f / 60.0f);
    }

    // The serialized bytes of every dynamic object, in insertion order; equal archives mean the
    // two worlds stored the same results.
    std::vector<std::vector<std::uint8_t>> Archives() const
    {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const Ball& ball : balls_)
        {
            bytes.push_back(BytesOf(*engine.GetDynamicObject(ball.id)));
        }
        return bytes;
    }

    std::int32_t Contacts(CollisionResults::Pool pool) const
    {
        std::int32_t count = 0;
        for (const Ball& ball : balls_)
        {
            count += engine.GetCollisionResults(ball.id)->GetCount(pool);
        }
        return count;
    }

    CollisionEngine engine;

private:
    struct Ball
    {
        CollisionId id;
        Vector2D position;
        Vector2D velocity;
    };

    void AddStatic(Math::LineSegment2D* segment)
    {
        auto* shape = new ("test", __LINE__) StaticCollisionLineSegment;
        shape->SetLineSegment(segment);
        ASSERT_NE(engine.AddCollisionObject(CollisionTest::Owned(shape), 0, {0, 0}), 0u);
    }

    void Add(const std::vector<CircleShape>& circles, const Vector2D& at, const Vector2D& velocity,
             float thickness)
    {
        auto* frame = new ("test", __LINE__) CollisionFrame;
        // A half extent of 30 covers the widest dumbbell, whose circles reach at most 10 + 9 = 19
        // from its origin.
        frame->SetBoundingRectangle({30, -30, 30, -30}, false);
        for (const CircleShape& c : circles)
        {
            frame->AddCircle(c.center, c.radius, c.userId, false);
        }
        DynamicObject* object = SweptTest::EngineObject(frame, actors_);
        object->SetCollisionThickness(thickness);
        const CollisionId id = engine.AddCollisionObject(CollisionTest::Owned(object), 0, at);
        ASSERT_NE(id, 0u);
        // Sets the old position to the spawn point so the first step's sweep starts where the body
        // was placed.
        engine.SetObjectOldPosition(id, at);
        balls_.push_back({id, at, velocity});
    }

    std::vector<std::unique_ptr<CollisionActor>> actors_;
    std::vector<Ball> balls_;
};

TEST_F(PairPruningTest, ACrowdSteppedWithPruningGivesTheResultsOfFullSweeps)
{
    // Built once and kept static because the layer is handed a reference to it for the whole test.
    static const CollisionTestTable fullSweeps = FullSweeps();
    provedApart = 0;
    staticProvedApart = 0;
    Crowd pruned(nullptr);
    Crowd full(&fullSweeps);
    std::int32_t contacts = 0;
    std::int32_t staticContacts = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        pruned.Step();
        full.Step();
        // Any contact the proof wrongly dropped would show here as differing archives in that
        // frame.
        ASSERT_EQ(pruned.Archives(), full.Archives()) << "frame " << frame;
        contacts += full.Contacts(CollisionResults::DynamicPool);
        staticContacts += full.Contacts(CollisionResults::StaticCirclePool) +
                          full.Contacts(CollisionResults::StaticLineSegmentPool);
    }
    // The crowd exercises both: pairs skipped and contacts found.
    EXPECT_GT(provedApart, 200);
    EXPECT_GT(staticProvedApart, 200);
    EXPECT_GT(contacts, 100);
    EXPECT_GT(staticContacts, 50);
}

} // namespace pair_pruning_test
