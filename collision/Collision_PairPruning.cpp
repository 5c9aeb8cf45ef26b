// Pruning of both-moving pairs made of circles alone.
//
// In sub-step k of N (t0 = (k-1)/N, t1 = k/N, dt = 1/N) the circle test runs
// both ways: A's centre along its chord A(t0) -> A(t1) against B at B(t0),
// then B's along B(t0) -> B(t1) against A at A(t1). One such call finds a
// contact only when the moving centre comes within reach = rA + rB of the
// other centre along its chord and the contact is new or shallow:
//   - a centre that starts (or, when its chord is too short to move, ends)
//     deeper than the side's thickness inside the grown circle is refused,
//     since its entry lies behind the chord and the depth is not admitted;
//   - a chord that stays farther than reach from the other centre meets
//     nothing.
// With R(t) = B(t) - A(t), which is linear in t, every offset a call looks
// at lies in the convex hull of R(0), R(1), R(0) - dA dt and R(1) - dB dt,
// and every point of a chord lies within (|dA| + |dB|) dt of the segment
// R(0) -> R(1). So a circle pair is out of play for the whole step when
//   deep:  max |vertex| <= reach - max(thickness, 0) - margin, or
//   clear: distance(0, R(0) -> R(1)) - (|dA| + |dB|) dt >= reach + clearMargin.
// The bounds are worked in double from the same floats the tests start
// from. The margins cover the tests' own float rounding: `margin` is far
// above the few ulps of the coordinates' size that the tests' arithmetic
// can be off by, and outside the circle the entry distance takes a square
// root of reach^2 - h^2, whose rounding near h = reach grows like
// sqrt(2 reach error), so the clear bound adds that much.

#include "collision/Collision_PairPruning.h"

#include "collision/Collision_CollisionTests.h"
#include "collision/Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>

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

// One circle of A against one of B, both given at the old pose.
bool CirclesStayApart(const Math::Circle2D& a, const Offset& dA, const Math::Circle2D& b, const Offset& dB,
                      double dt, double thickness)
{
    const double reach = static_cast<double>(a.radius) + static_cast<double>(b.radius);
    const Offset r0 = Offset(b.center) - Offset(a.center);
    const Offset r1 = r0 + dB - dA;
    const double travel = dA.Length() + dB.Length();
    const double size = std::max(Offset(a.center).Largest(), Offset(b.center).Largest()) + travel + std::fabs(reach);
    if (!std::isfinite(size))
    {
        return false;
    }
    const double margin = 1.0 / 256.0 + size / 65536.0;
    const double deepest =
        std::max({r0.Length(), r1.Length(), (r0 - dA * dt).Length(), (r1 - dB * dt).Length()});
    if (deepest <= reach - thickness - margin)
    {
        return true;
    }
    const double clearMargin = margin + std::sqrt(2.0 * std::fabs(reach) * margin);
    return DistanceFromOrigin(r0, r1) - travel * dt >= reach + clearMargin;
}

} // namespace

bool CirclePairCannotTouch(const DynamicObject& first, const DynamicObject& second)
{
    if (first.GetAngularChange() != 0.0f || second.GetAngularChange() != 0.0f ||
        first.GetFrameLineSegmentCount() != 0 || second.GetFrameLineSegmentCount() != 0)
    {
        return false;
    }
    const double dt = 1.0 / static_cast<double>(std::max({first.GetSubSteps(), second.GetSubSteps(), 1}));
    const Offset dA(first.GetDisplacement());
    const Offset dB(second.GetDisplacement());
    // Each side refuses penetrating contacts at least as deep as its own
    // thickness, so the larger one bounds both (a NaN one refuses them all).
    const double thickness = std::max({static_cast<double>(first.GetCollisionThickness()),
                                       static_cast<double>(second.GetCollisionThickness()), 0.0});
    const std::uint32_t firstCount = first.GetFrameCircleCount();
    const std::uint32_t secondCount = second.GetFrameCircleCount();
    const std::span<const Math::Circle2D> firstCircles = first.GetOldCircles();
    const std::span<const Math::Circle2D> secondCircles = second.GetOldCircles();
    for (std::uint32_t i = 0; i < firstCount; ++i)
    {
        for (std::uint32_t j = 0; j < secondCount; ++j)
        {
            if (!CirclesStayApart(firstCircles[i], dA, secondCircles[j], dB, dt, thickness))
            {
                return false;
            }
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

} // namespace Collision2D
