#pragma once

#include <cstdint>

namespace Math
{
class Circle2D;
class LineSegment2D;
} // namespace Math

namespace Collision2D
{

class DynamicObject;
struct CollisionTestTable;

// A cheap proof that the engine's own both-moving tests find no contact
// between two moving objects in a stretch of their step, so the sub-steps
// in it can be left out. It applies to objects that hold circles and no
// segments and do not turn: their tests then reduce to circle against
// circle in every sub-step, and every centre moves on a straight line,
// c(t) = c(0) + d t. ApartDuring answers false whenever it cannot prove it,
// so a stretch it passes is tested as before; see the source for the bounds.
class CirclePairBound
{
public:
    // The pair as the pair test meets it: `first` receives, both moved.
    CirclePairBound(const DynamicObject& first, const DynamicObject& second);

    // True when the sub-steps of the pair's sub-step grid that lie in
    // [start, end] of the step (both on the grid) find no contact.
    bool ApartDuring(double start, double end) const;

private:
    // One circle pair: its offset at the start, the squared depth limit
    // (negative: none) and the clear distance, travel included.
    struct Limits
    {
        double apartX = 0.0;
        double apartY = 0.0;
        double deep = -1.0;
        double clear = 0.0;
    };

    Limits LimitsOf(const Math::Circle2D& a, const Math::Circle2D& b) const;
    bool Apart(const Limits& limits, double start, double end) const;

    const DynamicObject& first_;
    const DynamicObject& second_;
    bool applies_ = false;
    double dt_ = 1.0;
    double firstX_ = 0.0; // first's displacement over the step
    double firstY_ = 0.0;
    double secondX_ = 0.0;
    double secondY_ = 0.0;
    double travel_ = 0.0; // |first's displacement| + |second's|
    double thickness_ = 0.0;
    std::uint32_t firstCount_ = 0;
    std::uint32_t secondCount_ = 0;
    // The limits of the common pair of one circle each, set up once.
    Limits single_;
};

// The same for one moved object of circles alone that does not turn against
// one static shape: true when every circle's centre path over the whole step
// stays clear of the shape by more than the radius, or (for a static circle)
// deeper inside it than the thickness admits at both ends.
bool CirclesCannotTouchStaticCircle(const DynamicObject& object, const Math::Circle2D& circle);
bool CirclesCannotTouchStaticSegment(const DynamicObject& object, const Math::LineSegment2D& segment);

// True when the table's both-moving entries are the engine's own, which the
// proof above is about; a table of other tests is always run in full.
bool UsesDefaultBothMovingTests(const CollisionTestTable& tests);
// The same for the swept static-circle and static-segment entries.
bool UsesDefaultSweptStaticTests(const CollisionTestTable& tests);

} // namespace Collision2D
