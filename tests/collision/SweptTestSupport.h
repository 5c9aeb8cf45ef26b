/*
 * Helpers that let the swept-collision tests build objects and static shapes from plain lists and
 * drive the one-moving pair members without the engine. A Body is built, posed with Pose or Rest
 * (which runs PreUpdate), then swept either through its own static-shape members or through
 * DriveOneMoving; the results are read afterwards from its CollisionResults. DriveOneMoving shares
 * each sub-step's fraction across four member calls and, at the first sub-step with a contact,
 * fills and closes the contact records of both objects.
 */
#pragma once

#include "CollisionTestSupport.h"

#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_GeometricCollision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace SweptTest
{

using Collision2D::DynamicObject;
using Math::Vector2D;

// Each userId is handed to the frame with the shape and is the id that contact records report for
// it.
struct SegmentShape
{
    Vector2D a;
    Vector2D b;
    std::uint32_t userId;
};

struct CircleShape
{
    Vector2D center;
    float radius;
    std::uint32_t userId;
};

// A dynamic object of collision type 1 with its own one-frame actor.
class Body
{
public:
    // The frame, animation and actor chain is owned by actor_, while object only receives
    // actor_.get(). slot defaults to 1 and ends up in the ids that other objects pack for this
    // one.
    Body(const std::vector<SegmentShape>& segments, const std::vector<CircleShape>& circles,
         std::int32_t slot = 1)
        : actor_(std::make_unique<Collision2D::CollisionActor>())
    {
        auto* frame = new ("test", __LINE__) Collision2D::CollisionFrame;
        frame->SetBoundingRectangle({10, -10, 10, -10}, false);
        for (const SegmentShape& s : segments)
        {
            frame->AddLineSegment(s.a, s.b, s.userId, false);
        }
        for (const CircleShape& c : circles)
        {
            frame->AddCircle(c.center, c.radius, c.userId, false);
        }
        auto* animation = new ("test", __LINE__) Collision2D::CollisionAnimation;
        animation->AddCollisionFrame(frame);
        actor_->AddCollisionAnimation(animation);
        object.AddCollisionData(actor_.get(), 0, 0);
        object.SetCollisionType(1);
        object.SetSlot(slot);
    }
    // Copying is deleted because object holds a pointer to this Body's own actor.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // Old and current pose (degrees), then the step preparation.
    void Pose(const Vector2D& from, const Vector2D& to, float fromDegrees = 0.0f, float toDegrees = 0.0f)
    {
        object.SetOldPosition(from);
        object.SetPosition(to);
        object.SetOldOrientation(fromDegrees);
        object.SetOrientation(toDegrees);
        ASSERT_TRUE(object.PreUpdate());
    }
    // Old and current pose are equal, so the object does not move during the step.
    void Rest(const Vector2D& at, float degrees = 0.0f) { Pose(at, at, degrees, degrees); }

    Collision2D::CollisionResults& Results() { return object.GetCollisionResults(); }
    // The open dynamic record that the one-moving members write into; it becomes a counted contact
    // only after NextDynamicObjectContact.
    Collision2D::DGEO_C& Current() { return object.GetCollisionResults().CurrentDynamicContact(); }

    DynamicObject object;

private:
    std::unique_ptr<Collision2D::CollisionActor> actor_;
};

// A heap dynamic object of collision type 1 that collides on z 0 and shows
// `frame` through a one-frame actor. The actor goes into `actors`, which
// must outlive the engine the object is added to.
inline DynamicObject* EngineObject(Collision2D::CollisionFrame* frame,
                                   std::vector<std::unique_ptr<Collision2D::CollisionActor>>& actors)
{
    auto actor = std::make_unique<Collision2D::CollisionActor>();
    auto* animation = new ("test", __LINE__) Collision2D::CollisionAnimation;
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    auto* object = new ("test", __LINE__) DynamicObject;
    object->AddCollisionData(actor.get(), 0, 0);
    object->SetCollisionType(1);
    object->SetCanCollid(0, true);
    // The actor is moved in only after object took its raw pointer; moving the unique_ptr leaves
    // the actor itself where it was, so that pointer stays valid.
    actors.push_back(std::move(actor));
    return object;
}

// A static shape stored at `slot` of its layer.
inline std::unique_ptr<Collision2D::StaticCollisionCircle>
StaticCircle(const Vector2D& center, float radius, std::uint32_t slot, std::uint32_t userId)
{
    auto shape = std::make_unique<Collision2D::StaticCollisionCircle>();
    shape->SetCircle(new ("test", __LINE__) Math::Circle2D(center, radius));
    shape->SetSlot(slot);
    shape->SetUserId(userId);
    return shape;
}

inline std::unique_ptr<Collision2D::StaticCollisionLineSegment>
StaticSegment(const Vector2D& a, const Vector2D& b, std::uint32_t slot, std::uint32_t userId)
{
    auto shape = std::make_unique<Collision2D::StaticCollisionLineSegment>();
    shape->SetLineSegment(new ("test", __LINE__) Math::LineSegment2D(a, b));
    shape->SetSlot(slot);
    shape->SetUserId(userId);
    return shape;
}

// What a driven pair test reports.
struct PairOutcome
{
    // These defaults are what a sweep with no contact in any sub-step returns.
    bool contact = false;
    std::int32_t subStep = 0; // k of the closing sub-step
    float time = -1.0f;       // t of the whole step
};

// The four one-moving members, sub-step by sub-step, as the pair test runs
// them: one fraction per sub-step, every member run, the sub-step closed at
// the first one with a contact (poses and ids in both DGEO_C, both pools
// advanced).
inline PairOutcome DriveOneMoving(DynamicObject& mover, DynamicObject& rest, std::uint8_t layer = 0)
{
    PairOutcome outcome;
    const std::int32_t n = mover.GetSubSteps();
    // For example, 5 sub-steps give dt = 0.2 of the whole step.
    const float dt = 1.0f / static_cast<float>(n);
    for (std::int32_t k = 1; k <= n; ++k)
    {
        const float kf = static_cast<float>(k);
        // 2 is above any fraction inside a sub-step, so the first contact found is accepted. Each
        // member lowers fraction to the earliest time it finds, dropping records that are later.
        float fraction = 2.0f;
        bool any = mover.SweptSegmentsSegmentsOneMoving(rest, layer, dt, kf, fraction);
        // The call comes before `|| any` so that short-circuiting never skips a member once an
        // earlier one has found a contact.
        any = mover.SweptSegmentsCirclesOneMoving(rest, layer, dt, kf, fraction) || any;
        any = mover.SweptCirclesSegmentsOneMoving(rest, layer, dt, kf, fraction) || any;
        any = mover.SweptCirclesCirclesOneMoving(rest, layer, dt, kf, fraction) || any;
        if (!any)
        {
            continue;
        }
        // This turns the sub-step fraction into a time over the whole step: k = 3, dt = 0.2 and
        // fraction 0.5 give 0.4 + 0.1 = 0.5.
        const float t = (kf - 1.0f) * dt + dt * fraction;
        Collision2D::DGEO_C& mine = mover.GetCollisionResults().CurrentDynamicContact();
        Collision2D::DGEO_C& theirs = rest.GetCollisionResults().CurrentDynamicContact();
        mine.contactPosition = mover.PositionAtFraction(t);
        mine.contactOrientation = mover.OrientationAtFraction(t);
        // The resting side is recorded at its old pose, which Rest makes equal to its current one.
        theirs.contactPosition = rest.GetOldPosition();
        theirs.contactOrientation = rest.GetOldOrientation();
        // Each id names the other object: its slot above DynamicObjectBase, the layer, and its z.
        mine.id = Collision2D::PackCollisionId(
            static_cast<std::uint16_t>(Collision2D::DynamicObjectBase + rest.GetSlot()), layer,
            rest.GetZ_Collision());
        theirs.id = Collision2D::PackCollisionId(
            static_cast<std::uint16_t>(Collision2D::DynamicObjectBase + mover.GetSlot()), layer,
            mover.GetZ_Collision());
        mine.otherOwner = rest.GetOwner();
        theirs.otherOwner = mover.GetOwner();
        // Closing both records makes each object's dynamic contact count 1.
        mover.GetCollisionResults().NextDynamicObjectContact();
        rest.GetCollisionResults().NextDynamicObjectContact();
        // Later sub-steps never run, so the object's sub-step scratch state stays at this one.
        return {true, k, t};
    }
    return outcome;
}

// Only the first numberOfIntersectedPoints entries are checked; entries beyond them are not
// compared.
inline void ExpectFinite(const Collision2D::ShapeContact& record)
{
    EXPECT_TRUE(std::isfinite(record.penetrationDistance));
    for (int i = 0; i < record.numberOfIntersectedPoints; ++i)
    {
        EXPECT_TRUE(std::isfinite(record.contactPoint[i].x) && std::isfinite(record.contactPoint[i].y)) << i;
        EXPECT_TRUE(std::isfinite(record.normal[i].x) && std::isfinite(record.normal[i].y)) << i;
    }
}

// Each component is compared on its own, with a default tolerance of 1e-3.
inline void ExpectNear(const Vector2D& actual, const Vector2D& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace SweptTest
