// Tests of a dynamic object against one static circle or line segment of
// its layer. A moved object sweeps through its own sub-steps and stops at
// the first sub-step with a contact; an idle one (UpdateOnIdle) is
// intersected once at its current pose. Either way every contact with the
// static shape goes into one record of the object's result block, with up
// to four points; static shapes keep no results.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Id.h"
#include "collision/Collision_SweptFeatures.h"
#include "collision/Collision_SweptRecords.h"
#include "collision/Collision_SweptShapes.h"
#include "math/Math_ClassifyResult.h"

namespace Collision2D
{

namespace
{

using Math::ClassifyResult;
using Math::Vector2D;
using Swept::FeatureContact;
using Swept::ShapeKind;

// The parts of a static contact record that name the shape and the pose.
template <typename Shape>
void CloseStaticRecord(ShapeContact& record, std::uint32_t base, const Shape& shape, std::uint8_t layerIndex,
                       const Vector2D& position, float orientation)
{
    // Base plus slot is narrowed to 16 bits, so a sum above 65535 wraps before packing.
    record.id = PackCollisionId(static_cast<std::uint16_t>(base + shape.GetSlot()), layerIndex,
                                shape.GetZ_Collision());
    // The owner and user id come from the static shape, because the record describes what this
    // object hit.
    record.otherOwner = shape.GetOwner();
    record.userId = shape.GetUserId();
    record.contactPosition = position;
    record.contactOrientation = orientation;
}

// How many points a segment-circle intersection delivered.
int SegmentCirclePoints(ClassifyResult result)
{
    // Serves both segment-against-circle and circle-against-segment results. TwoPoints gives 2,
    // Tangent or OnePoint gives 1, and every other result gives 0.
    return result == ClassifyResult::TwoPoints                                       ? 2
           : result == ClassifyResult::Tangent || result == ClassifyResult::OnePoint ? 1
                                                                                     : 0;
}

// Sweeps the object through its sub-steps against one static shape and
// stops at the first sub-step with a contact, closing the record at the
// object's pose at the contact time. `offer(mine, threshold, recorder,
// approaching)` tests the sub-step's placed shapes against the static shape.
// Returns whether it closed the record.
template <typename Shape, typename Offer>
bool SweepAgainstStatic(DynamicObject& object, ShapeContact& record, const Shape& shape, std::uint32_t base,
                        std::uint8_t layerIndex, Offer offer)
{
    const Swept::StepMotion motion = Swept::MotionOf(object);
    // A sub-step count of zero or less is treated as 1, so the object is still swept once over the
    // whole step.
    const std::int32_t subSteps = object.GetSubSteps() > 0 ? object.GetSubSteps() : 1;
    // For example, 4 sub-steps give dt 0.25, with k running 1, 2, 3, 4.
    const float dt = 1.0f / static_cast<float>(subSteps);
    // The threshold, recorder and approaching flag are declared outside the loop, so they carry
    // across sub-steps instead of restarting at each one.
    Swept::Threshold threshold(object.GetCollisionThickness());
    Swept::StaticRecorder recorder(record);
    bool approaching = false;
    for (std::int32_t k = 1; k <= subSteps; ++k)
    {
        const Swept::SubStep step(motion, dt, static_cast<float>(k));
        // Constructing it stores the object's sub-step end origin for sub-step k, so each tested
        // sub-step leaves the end origin of the latest one.
        Swept::MovingShapes mine(object, step);
        mine.PlaceSegments();
        // Both kinds are placed because every offer tests the object's segments and its circles.
        mine.PlaceCircles();
        offer(mine, threshold, recorder, approaching);
        // Sub-steps after the first one with a contact are never tested, and the end origin stays
        // at that sub-step.
        if (recorder.Found())
        {
            // Turns the recorder's fraction within the sub-step into a fraction of the whole step.
            // For example, a Start() of 0.5, dt 0.25 and a fraction of 0.4 give t = 0.5 + 0.1 =
            // 0.6.
            const float t = step.Start() + dt * recorder.Fraction();
            CloseStaticRecord(record, base, shape, layerIndex, object.PositionAtFraction(t),
                              object.OrientationAtFraction(t));
            return true;
        }
    }
    // No contact in any sub-step: the caller keeps the same record slot for its next test.
    return false;
}

} // namespace

void DynamicObject::SweptAgainstStaticCircle(const StaticCollisionCircle& shape, std::uint8_t layerIndex)
{
    const Math::Circle2D* circle = shape.GetCircle();
    // A static circle without geometry is skipped before any sub-step is set up.
    if (circle == nullptr)
    {
        return;
    }
    // Shared across all pairs and sub-steps; each hit is offered before the next test overwrites
    // it.
    FeatureContact contact;
    const auto offer = [&](const Swept::MovingShapes& mine, Swept::Threshold& threshold,
                           Swept::StaticRecorder& recorder, bool& approaching)
    {
        for (std::uint32_t i = 0; i < mine.SegmentCount(); ++i)
        {
            // Only the segment's t1 place is passed, matching the segment-against-circle call in
            // the one-moving tests.
            if (Swept::SegmentAgainstCircle(mine.Step(), mine.SegmentAtEnd(i), *circle, threshold, contact,
                                            approaching))
            {
                recorder.Offer(contact, ShapeKind::Segment, mine.SegmentUserId(i));
            }
        }
        for (std::uint32_t i = 0; i < mine.CircleCount(); ++i)
        {
            if (Swept::CircleAgainstCircle(mine.Step(), mine.CircleAtStart(i), mine.CircleAtEnd(i), *circle,
                                           threshold, contact, approaching))
            {
                recorder.Offer(contact, ShapeKind::Circle, mine.CircleUserId(i));
            }
        }
    };
    // The slot advances only when the sweep closed the record, so each hit static shape takes
    // exactly one slot.
    if (SweepAgainstStatic(*this, results_.CurrentStaticCircleContact(), shape, StaticCircleBase, layerIndex,
                           offer))
    {
        results_.NextStaticCircleContact();
    }
}

void DynamicObject::SweptAgainstStaticLineSegment(const StaticCollisionLineSegment& shape,
                                                  std::uint8_t layerIndex)
{
    const Math::LineSegment2D* segment = shape.GetLineSegment();
    if (segment == nullptr)
    {
        return;
    }
    // Segment tests may fill several entries; the circle test reuses only the first one.
    FeatureContact contacts[4];
    const auto offer = [&](const Swept::MovingShapes& mine, Swept::Threshold& threshold,
                           Swept::StaticRecorder& recorder, bool& approaching)
    {
        for (std::uint32_t i = 0; i < mine.SegmentCount(); ++i)
        {
            const int found =
                Swept::SegmentAgainstSegment(mine.Step(), mine.SegmentAtStart(i), mine.SegmentAtEnd(i),
                                             *segment, threshold, contacts, approaching);
            for (int c = 0; c < found; ++c)
            {
                recorder.Offer(contacts[c], ShapeKind::Segment, mine.SegmentUserId(i));
            }
        }
        for (std::uint32_t i = 0; i < mine.CircleCount(); ++i)
        {
            if (Swept::CircleAgainstSegment(mine.Step(), mine.CircleAtStart(i), mine.CircleAtEnd(i), *segment,
                                            threshold, contacts[0], approaching))
            {
                recorder.Offer(contacts[0], ShapeKind::Circle, mine.CircleUserId(i));
            }
        }
    };
    if (SweepAgainstStatic(*this, results_.CurrentStaticLineSegmentContact(), shape, StaticLineSegmentBase,
                           layerIndex, offer))
    {
        results_.NextStaticLineSegmentContact();
    }
}

// Used for an idle object: one intersection at the current pose, with no sweep and no sub-step
// buffers.
void DynamicObject::OverlapStaticCircle(const StaticCollisionCircle& shape, std::uint8_t layerIndex)
{
    const Math::Circle2D* circle = shape.GetCircle();
    if (circle == nullptr)
    {
        return;
    }
    CIR_C& record = results_.CurrentStaticCircleContact();
    // Cleared first, so the point count below reflects only this call's intersections.
    Swept::ClearShapeContact(record);
    Vector2D points[2];
    const std::uint32_t segments = GetFrameLineSegmentCount();
    for (std::uint32_t i = 0; i < segments; ++i)
    {
        const Math::LineSegment2D& segment = GetCurrentLineSegments()[i];
        const ClassifyResult result = segment.IntersectCircle(*circle, points[0], points[1]);
        const int added = SegmentCirclePoints(result);
        if (added > 0)
        {
            // The opposite of the segment's front normal.
            const Vector2D n = Swept::FrontNormal(segment);
            // Every point found for this segment gets the same normal, and its count comes from
            // SegmentCirclePoints.
            Swept::AddOverlapPoints(record, added, points, -n, ShapeKind::Segment,
                                    GetFrameLineSegment(i).GetUserId());
        }
    }
    const std::uint32_t circles = GetFrameCircleCount();
    for (std::uint32_t i = 0; i < circles; ++i)
    {
        const Math::Circle2D& own = GetCurrentCircles()[i];
        const ClassifyResult result = own.IntersectCircle(*circle, points[0], points[1]);
        // Circle-circle results use their own codes: TwoPoints gives 2, a touch from inside or
        // outside gives 1, and other results give 0.
        const int added = result == ClassifyResult::TwoPoints ? 2
                          : result == ClassifyResult::TouchInside || result == ClassifyResult::TouchOutside
                              ? 1
                              : 0;
        if (added > 0)
        {
            // The normal points from the static circle's center toward this circle's center, made
            // unit length.
            Swept::AddOverlapPoints(record, added, points, Swept::Unit(own.center - circle->center),
                                    ShapeKind::Circle, GetFrameCircle(i).GetUserId());
        }
    }
    if (record.numberOfIntersectedPoints > 0)
    {
        // Overlap records carry no depth, so the penetration distance is always written as zero.
        record.penetrationDistance = 0.0f;
        // The pose is the old one, which for an idle object equals its current pose.
        CloseStaticRecord(record, StaticCircleBase, shape, layerIndex, oldPosition_, oldOrientation_);
        results_.NextStaticCircleContact();
    }
}

void DynamicObject::OverlapStaticLineSegment(const StaticCollisionLineSegment& shape, std::uint8_t layerIndex)
{
    const Math::LineSegment2D* segment = shape.GetLineSegment();
    if (segment == nullptr)
    {
        return;
    }
    LNS_C& record = results_.CurrentStaticLineSegmentContact();
    Swept::ClearShapeContact(record);
    // A single normal, the static segment's front normal, is used for every point, whether it came
    // from a segment or a circle of this object.
    const Vector2D normal = Swept::FrontNormal(*segment);
    Vector2D points[2];
    const std::uint32_t segments = GetFrameLineSegmentCount();
    for (std::uint32_t i = 0; i < segments; ++i)
    {
        Math::LineSegment2D overlap;
        const ClassifyResult result =
            GetCurrentLineSegments()[i].IntersectLineSegment(*segment, points[0], overlap);
        int added = 0;
        // A crossing gives one point in points[0]. A collinear overlap gives its two end points,
        // and any other result adds nothing.
        if (result == ClassifyResult::Intersecting)
        {
            added = 1;
        }
        else if (result == ClassifyResult::Coincident)
        {
            points[0] = overlap.pointA;
            points[1] = overlap.pointB;
            added = 2;
        }
        if (added > 0)
        {
            Swept::AddOverlapPoints(record, added, points, normal, ShapeKind::Segment,
                                    GetFrameLineSegment(i).GetUserId());
        }
    }
    const std::uint32_t circles = GetFrameCircleCount();
    for (std::uint32_t i = 0; i < circles; ++i)
    {
        const ClassifyResult result =
            GetCurrentCircles()[i].IntersectLineSegment(*segment, points[0], points[1]);
        // The circle's points are counted the same way as segment-circle points in
        // OverlapStaticCircle.
        const int added = SegmentCirclePoints(result);
        if (added > 0)
        {
            Swept::AddOverlapPoints(record, added, points, normal, ShapeKind::Circle,
                                    GetFrameCircle(i).GetUserId());
        }
    }
    if (record.numberOfIntersectedPoints > 0)
    {
        record.penetrationDistance = 0.0f;
        CloseStaticRecord(record, StaticLineSegmentBase, shape, layerIndex, oldPosition_, oldOrientation_);
        // As with circles, the slot advances only when at least one point was recorded.
        results_.NextStaticLineSegmentContact();
    }
}

} // namespace Collision2D
