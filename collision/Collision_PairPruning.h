#pragma once

namespace Math
{
class Circle2D;
class LineSegment2D;
} // namespace Math

namespace Collision2D
{

class DynamicObject;
struct CollisionTestTable;

// A cheap proof, made once per pair before its sub-steps, that the engine's
// own both-moving tests find no contact between two moving objects, so the
// sub-step loop can be left out. It applies to objects that hold circles and
// no segments and do not turn: their tests then reduce to circle against
// circle in every sub-step, and every centre moves on a straight line,
// c(t) = c(0) + d t. Answers false whenever it cannot prove it, so a pair it
// passes is tested as before; see the source for the bounds.
bool CirclePairCannotTouch(const DynamicObject& first, const DynamicObject& second);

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
