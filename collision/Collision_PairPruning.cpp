// Pruning of swept tests of circles that do not turn.
//
// Both moving: in sub-step k of N (t0 = (k-1)/N, t1 = k/N, dt = 1/N) the
// circle test runs both ways: A's centre along its chord A(t0) -> A(t1)
// against B at B(t0), then B's along B(t0) -> B(t1) against A at A(t1). One
// such call finds a contact only when the moving centre comes within
// reach = rA + rB of the other centre along its chord and the contact is new
// or shallow:
//   - a centre that starts (or, when its chord is too short to move, ends)
//     deeper than the side's thickness inside the grown circle is refused,
//     since its entry lies behind the chord and the depth is not admitted;
//   - a chord that stays farther than reach from the other centre meets
//     nothing.
// With R(t) = B(t) - A(t), which is linear in t, every offset the calls of
// the sub-steps in [s, e] look at lies in the convex hull of R(s), R(e),
// R(s) - dA dt and R(e) - dB dt, and every point of their chords lies within
// (|dA| + |dB|) dt of the segment R(s) -> R(e). So a circle pair is out of
// play for that stretch when
//   deep:  max |vertex| <= reach - max(thickness, 0) - margin, or
//   clear: distance(0, R(s) -> R(e)) - (|dA| + |dB|) dt >= reach + clearMargin.
// Against a static circle the same holds with dB = 0 over the whole step,
// and against a static segment (one-sided, so only the clear case) the
// centre's path must stay farther than the radius from the segment.
//
// The bounds are worked in double from the same floats the tests start
// from. The margins cover the tests' own float rounding: `margin` is far
// above the few ulps of the coordinates' size that the tests' arithmetic
// can be off by, and outside the shape the entry distance takes a square
// root of reach^2 - h^2, whose rounding near h = reach grows like
// sqrt(2 reach error), so the clear bound adds that much.

#include "collision/Collision_PairPruning.h"

#include "collision/Collision_CollisionTests.h"
#include "collision/Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Collision2D
{

namespace
{

struct Offset
{
    double x = 0.0;
    double y = 0.0;

    Offset() = default;
    Offset(double x, double y) : x(x), y(y) {}
    explicit Offset(const Math::Vector2D& v) : x(v.x), y(v.y) {}

    Offset operator+(const Offset& o) const { return {x + o.x, y + o.y}; }
    Offset operator-(const Offset& o) const { return {x - o.x, y - o.y}; }
    Offset operator*(double s) const { return {x * s, y * s}; }
    double Dot(const Offset& o) const { return x * o.x + y * o.y; }
    double Length() const { return std::sqrt(Dot(*this)); }
    double Largest() const { return std::max(std::fabs(x), std::fabs(y)); }
};

// Distance from the origin to the segment p -> q.
double DistanceFromOrigin(const Offset& p, const Offset& q)
{
    const Offset d = q - p;
    const double dd = d.Dot(d);
    const double u = dd > 0.0 ? std::clamp(-p.Dot(d) / dd, 0.0, 1.0) : 0.0;
    return (p + d * u).Length();
}

double Cross(const Offset& a, const Offset& b)
{
    return a.x * b.y - a.y * b.x;
}

// Distance between the segments a0 -> a1 and b0 -> b1; 0 when they cross or
// touch, and whenever rounding leaves that in doubt.
double DistanceBetween(const Offset& a0, const Offset& a1, const Offset& b0, const Offset& b1)
{
    const double side0 = Cross(b1 - b0, a0 - b0);
    const double side1 = Cross(b1 - b0, a1 - b0);
    const double side2 = Cross(a1 - a0, b0 - a0);
    const double side3 = Cross(a1 - a0, b1 - a0);
    if (side0 * side1 <= 0.0 && side2 * side3 <= 0.0)
    {
        return 0.0;
    }
    return std::min({DistanceFromOrigin(b0 - a0, b1 - a0), DistanceFromOrigin(b0 - a1, b1 - a1),
                     DistanceFromOrigin(a0 - b0, a1 - b0), DistanceFromOrigin(a0 - b1, a1 - b1)});
}

// The allowance for the tests' rounding at coordinates up to `size`.
double MarginFor(double size)
{
    return 1.0 / 256.0 + size / 65536.0;
}

// The allowance outside a shape of reach `reach`.
double ClearMarginFor(double reach, double margin)
{
    return margin + std::sqrt(2.0 * std::fabs(reach) * margin);
}

// Objects whose swept tests the bounds describe: circles alone, no turning.
bool MovesCirclesAlone(const DynamicObject& object)
{
    return object.GetAngularChange() == 0.0f && object.GetFrameLineSegmentCount() == 0;
}

double ThicknessOf(const DynamicObject& object)
{
    return std::max(static_cast<double>(object.GetCollisionThickness()), 0.0);
}

} // namespace

CirclePairBound::Limits CirclePairBound::LimitsOf(const Math::Circle2D& a, const Math::Circle2D& b) const
{
    Limits limits;
    const double reach = static_cast<double>(a.radius) + static_cast<double>(b.radius);
    limits.apartX = static_cast<double>(b.center.x) - static_cast<double>(a.center.x);
    limits.apartY = static_cast<double>(b.center.y) - static_cast<double>(a.center.y);
    const double size =
        std::max(Offset(a.center).Largest(), Offset(b.center).Largest()) + travel_ + std::fabs(reach);
    if (!std::isfinite(size))
    {
        // Proves nothing: no depth limit, and no distance passes a NaN.
        limits.deep = -1.0;
        limits.clear = std::numeric_limits<double>::quiet_NaN();
        return limits;
    }
    const double margin = MarginFor(size);
    const double deepLimit = reach - thickness_ - margin;
    limits.deep = deepLimit > 0.0 ? deepLimit * deepLimit : -1.0;
    limits.clear = reach + ClearMarginFor(reach, margin) + travel_ * dt_;
    return limits;
}

bool CirclePairBound::Apart(const Limits& limits, double start, double end) const
{
    const Offset apart(limits.apartX, limits.apartY);
    const Offset relative(secondX_ - firstX_, secondY_ - firstY_);
    const Offset r0 = apart + relative * start;
    const Offset r1 = apart + relative * end;
    if (limits.deep >= 0.0)
    {
        const Offset early = r0 - Offset(firstX_, firstY_) * dt_;
        const Offset late = r1 - Offset(secondX_, secondY_) * dt_;
        if (std::max({r0.Dot(r0), r1.Dot(r1), early.Dot(early), late.Dot(late)}) <= limits.deep)
        {
            return true;
        }
    }
    return DistanceFromOrigin(r0, r1) >= limits.clear;
}

CirclePairBound::CirclePairBound(const DynamicObject& first, const DynamicObject& second)
    : first_(first), second_(second)
{
    applies_ = MovesCirclesAlone(first) && MovesCirclesAlone(second);
    if (!applies_)
    {
        return;
    }
    dt_ = 1.0 / static_cast<double>(std::max({first.GetSubSteps(), second.GetSubSteps(), 1}));
    firstX_ = first.GetDisplacement().x;
    firstY_ = first.GetDisplacement().y;
    secondX_ = second.GetDisplacement().x;
    secondY_ = second.GetDisplacement().y;
    travel_ = Offset(firstX_, firstY_).Length() + Offset(secondX_, secondY_).Length();
    // Each side refuses penetrating contacts at least as deep as its own
    // thickness, so the larger one bounds both (a NaN one refuses them all).
    thickness_ = std::max(ThicknessOf(first), ThicknessOf(second));
    firstCount_ = first.GetFrameCircleCount();
    secondCount_ = second.GetFrameCircleCount();
    if (firstCount_ == 1 && secondCount_ == 1)
    {
        single_ = LimitsOf(first.GetOldCircles()[0], second.GetOldCircles()[0]);
    }
}

bool CirclePairBound::ApartDuring(double start, double end) const
{
    if (!applies_)
    {
        return false;
    }
    if (firstCount_ == 1 && secondCount_ == 1)
    {
        return Apart(single_, start, end);
    }
    const std::span<const Math::Circle2D> firstCircles = first_.GetOldCircles();
    const std::span<const Math::Circle2D> secondCircles = second_.GetOldCircles();
    for (std::uint32_t i = 0; i < firstCount_; ++i)
    {
        for (std::uint32_t j = 0; j < secondCount_; ++j)
        {
            if (!Apart(LimitsOf(firstCircles[i], secondCircles[j]), start, end))
            {
                return false;
            }
        }
    }
    return true;
}

bool CirclesCannotTouchStaticCircle(const DynamicObject& object, const Math::Circle2D& circle)
{
    if (!MovesCirclesAlone(object))
    {
        return false;
    }
    const Offset d(object.GetDisplacement());
    const double travel = d.Length();
    const double thickness = ThicknessOf(object);
    const Offset centre(circle.center);
    const std::uint32_t count = object.GetFrameCircleCount();
    const std::span<const Math::Circle2D> circles = object.GetOldCircles();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The static centre seen from the circle at both ends of the step.
        const double reach = static_cast<double>(circles[i].radius) + static_cast<double>(circle.radius);
        const Offset r0 = centre - Offset(circles[i].center);
        const Offset r1 = r0 - d;
        const double size =
            std::max(Offset(circles[i].center).Largest(), centre.Largest()) + travel + std::fabs(reach);
        if (!std::isfinite(size))
        {
            return false;
        }
        const double margin = MarginFor(size);
        const double deepLimit = reach - thickness - margin;
        if (deepLimit > 0.0 && std::max(r0.Dot(r0), r1.Dot(r1)) <= deepLimit * deepLimit)
        {
            continue;
        }
        if (DistanceFromOrigin(r0, r1) >= reach + ClearMarginFor(reach, margin))
        {
            continue;
        }
        return false;
    }
    return true;
}

bool CirclesCannotTouchStaticSegment(const DynamicObject& object, const Math::LineSegment2D& segment)
{
    if (!MovesCirclesAlone(object))
    {
        return false;
    }
    const Offset d(object.GetDisplacement());
    const double travel = d.Length();
    const Offset a(segment.pointA);
    const Offset b(segment.pointB);
    const std::uint32_t count = object.GetFrameCircleCount();
    const std::span<const Math::Circle2D> circles = object.GetOldCircles();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const double radius = circles[i].radius;
        const Offset c0(circles[i].center);
        const double size = std::max({c0.Largest(), a.Largest(), b.Largest()}) + travel + std::fabs(radius);
        // Written so that a NaN anywhere proves nothing.
        if (!std::isfinite(size) ||
            !(DistanceBetween(c0, c0 + d, a, b) >= radius + ClearMarginFor(radius, MarginFor(size))))
        {
            return false;
        }
    }
    return true;
}

bool UsesDefaultBothMovingTests(const CollisionTestTable& tests)
{
    const CollisionTestTable& own = DefaultCollisionTests();
    return tests.segmentsSegments == own.segmentsSegments && tests.segmentsCircles == own.segmentsCircles &&
           tests.circlesCircles == own.circlesCircles;
}

bool UsesDefaultSweptStaticTests(const CollisionTestTable& tests)
{
    const CollisionTestTable& own = DefaultCollisionTests();
    return tests.sweptStaticCircle == own.sweptStaticCircle &&
           tests.sweptStaticLineSegment == own.sweptStaticLineSegment;
}

} // namespace Collision2D
