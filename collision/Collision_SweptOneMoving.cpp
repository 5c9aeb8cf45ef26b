// Swept tests of one sub-step when only this object moved: its shapes sweep
// from their t0 to their t1 place against the candidate's shapes, which stay
// at their old-pose (= current) place. The pair test calls the four members
// in a fixed order with one shared fraction per sub-step. Each records in
// this object's current DGEO_C and mirrors its last record into the
// candidate's.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_SweptFeatures.h"
#include "collision/Collision_SweptRecords.h"
#include "collision/Collision_SweptShapes.h"

namespace Collision2D
{

using Swept::FeatureContact;
using Swept::ShapeKind;

namespace
{

// What every call sets up: this object's sub-step and swept shapes, the
// candidate's still shapes, and the recorder whose last record is mirrored
// into the candidate when the call ends.
struct OneMovingCall
{
    // Members are built in declaration order, so motion must stay declared before step, and step
    // before mine, which keeps a reference to step. Building mine also stores this object's
    // sub-step end origin, the same write MarkSubStepEnd makes on the early-return paths.
    OneMovingCall(DynamicObject& self, DynamicObject& candidate, float dt, float k, float& fraction)
        : motion(Swept::MotionOf(self)), step(motion, dt, k), mine(self, step), theirs(candidate),
          threshold(self.GetCollisionThickness()),
          recorder(self.GetCollisionResults().CurrentDynamicContact(), fraction), candidate(candidate)
    {
    }

    // Runs once, after every pair of the call has been offered.
    bool Finish()
    {
        // Mirrors even when nothing was found, so the candidate's current dynamic record follows
        // this object's on every completed call.
        recorder.Mirror(candidate.GetCollisionResults().CurrentDynamicContact());
        return recorder.Found();
    }

    const Swept::StepMotion motion;
    const Swept::SubStep step;
    Swept::MovingShapes mine;
    const Swept::StillShapes theirs;
    // Built from this object's collision thickness only; the candidate's thickness plays no part
    // in a one-moving test.
    Swept::Threshold threshold;
    Swept::DynamicRecorder recorder;
    DynamicObject& candidate;
    // Starts false on each call and is passed by reference into every feature test of the call, so
    // a test can see what earlier pairs of the same call left in it.
    bool approaching = false;
};

} // namespace

// The layer index is not used here. The four members differ only in which shape kinds they pair,
// which side's shapes they place, and the argument order of each Offer.
bool DynamicObject::SweptSegmentsSegmentsOneMoving(DynamicObject& candidate, std::uint8_t /*layerIndex*/,
                                                   float dt, float k, float& fraction)
{
    // With no pair to test, the call skips the sub-step setup and only stores the sub-step end
    // origin, as MarkSubStepEnd describes. The fraction and both contact records are left
    // untouched.
    if (GetFrameLineSegmentCount() == 0 || candidate.GetFrameLineSegmentCount() == 0)
    {
        Swept::MarkSubStepEnd(*this, dt, k);
        return false;
    }
    OneMovingCall call(*this, candidate, dt, k, fraction);
    // Must run before any SegmentAtEnd read, which returns the sub-step buffer. Circles are not
    // placed because only segments move in this test.
    call.mine.PlaceSegments();
    // SegmentAgainstSegment returns how many entries it wrote here. Each entry is offered as its
    // own contact.
    FeatureContact contacts[4];
    for (std::uint32_t i = 0; i < call.mine.SegmentCount(); ++i)
    {
        // Taken once per segment of this object, outside the candidate loop. In later sub-steps it
        // is rebuilt from the local segment on every call, while the first sub-step reads the
        // old-pose buffer.
        const Math::LineSegment2D atStart = call.mine.SegmentAtStart(i);
        const std::uint32_t myId = call.mine.SegmentUserId(i);
        for (std::uint32_t j = 0; j < call.theirs.SegmentCount(); ++j)
        {
            const int found = Swept::SegmentAgainstSegment(call.step, atStart, call.mine.SegmentAtEnd(i),
                                                           call.theirs.Segment(j), call.threshold, contacts,
                                                           call.approaching);
            for (int c = 0; c < found; ++c)
            {
                // The candidate's shape kind and user id come first and this object's second. The
                // other three members keep the same order.
                call.recorder.Offer(contacts[c], ShapeKind::Segment, call.theirs.SegmentUserId(j),
                                    ShapeKind::Segment, myId);
            }
        }
    }
    return call.Finish();
}

bool DynamicObject::SweptSegmentsCirclesOneMoving(DynamicObject& candidate, std::uint8_t /*layerIndex*/,
                                                  float dt, float k, float& fraction)
{
    if (GetFrameLineSegmentCount() == 0 || candidate.GetFrameCircleCount() == 0)
    {
        Swept::MarkSubStepEnd(*this, dt, k);
        return false;
    }
    OneMovingCall call(*this, candidate, dt, k, fraction);
    call.mine.PlaceSegments();
    FeatureContact contact;
    for (std::uint32_t i = 0; i < call.mine.SegmentCount(); ++i)
    {
        const std::uint32_t myId = call.mine.SegmentUserId(i);
        for (std::uint32_t j = 0; j < call.theirs.CircleCount(); ++j)
        {
            // Unlike the other three tests, it gets only the segment's t1 place, so no start
            // segment is built in this member.
            if (Swept::SegmentAgainstCircle(call.step, call.mine.SegmentAtEnd(i), call.theirs.Circle(j),
                                            call.threshold, contact, call.approaching))
            {
                // The single contact is reused for every pair and is offered only when the test
                // reports a hit.
                call.recorder.Offer(contact, ShapeKind::Circle, call.theirs.CircleUserId(j),
                                    ShapeKind::Segment, myId);
            }
        }
    }
    return call.Finish();
}

bool DynamicObject::SweptCirclesSegmentsOneMoving(DynamicObject& candidate, std::uint8_t /*layerIndex*/,
                                                  float dt, float k, float& fraction)
{
    if (GetFrameCircleCount() == 0 || candidate.GetFrameLineSegmentCount() == 0)
    {
        Swept::MarkSubStepEnd(*this, dt, k);
        return false;
    }
    OneMovingCall call(*this, candidate, dt, k, fraction);
    // Only circles are placed, so CircleAtEnd reads valid buffers and the segment buffers keep
    // whatever they held before.
    call.mine.PlaceCircles();
    FeatureContact contact;
    for (std::uint32_t i = 0; i < call.mine.CircleCount(); ++i)
    {
        const Math::Circle2D atStart = call.mine.CircleAtStart(i);
        const std::uint32_t myId = call.mine.CircleUserId(i);
        for (std::uint32_t j = 0; j < call.theirs.SegmentCount(); ++j)
        {
            if (Swept::CircleAgainstSegment(call.step, atStart, call.mine.CircleAtEnd(i),
                                            call.theirs.Segment(j), call.threshold, contact,
                                            call.approaching))
            {
                call.recorder.Offer(contact, ShapeKind::Segment, call.theirs.SegmentUserId(j),
                                    ShapeKind::Circle, myId);
            }
        }
    }
    return call.Finish();
}

bool DynamicObject::SweptCirclesCirclesOneMoving(DynamicObject& candidate, std::uint8_t /*layerIndex*/,
                                                 float dt, float k, float& fraction)
{
    if (GetFrameCircleCount() == 0 || candidate.GetFrameCircleCount() == 0)
    {
        Swept::MarkSubStepEnd(*this, dt, k);
        return false;
    }
    OneMovingCall call(*this, candidate, dt, k, fraction);
    // Both sides here are circles: this object's sweep from atStart to CircleAtEnd, and the
    // candidate's still at its old pose.
    call.mine.PlaceCircles();
    FeatureContact contact;
    for (std::uint32_t i = 0; i < call.mine.CircleCount(); ++i)
    {
        const Math::Circle2D atStart = call.mine.CircleAtStart(i);
        const std::uint32_t myId = call.mine.CircleUserId(i);
        for (std::uint32_t j = 0; j < call.theirs.CircleCount(); ++j)
        {
            if (Swept::CircleAgainstCircle(call.step, atStart, call.mine.CircleAtEnd(i),
                                           call.theirs.Circle(j), call.threshold, contact, call.approaching))
            {
                call.recorder.Offer(contact, ShapeKind::Circle, call.theirs.CircleUserId(j),
                                    ShapeKind::Circle, myId);
            }
        }
    }
    return call.Finish();
}

} // namespace Collision2D
