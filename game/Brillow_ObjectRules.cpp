#include "game/Brillow_ObjectRules.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_GeometricCollision.h"
#include "collision/Collision_Rotation.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"

#include <algorithm>
#include <vector>

namespace
{

// A point of the object's current frame, given in its own coordinates, in
// world units at its current pose (the collision steps' placement: turned
// about the owner's position).
Math::Vector2D ToWorld(const Collision2D::DynamicObject& object, const Math::Vector2D& local)
{
    const Math::Vector2D pivot = object.GetPosition() + object.GetOffset();
    return pivot + Collision2D::Rotation(object.GetOrientation()).Apply(local - object.GetOffset());
}

bool CircleOverSegment(const Math::Circle2D& circle, const Math::LineSegment2D& segment)
{
    const Math::Vector2D direction = segment.GetDirection();
    const float lengthSquared = direction.Dot(direction);
    float along = 0.0f;
    if (lengthSquared > 0.0f)
    {
        along = std::clamp((circle.center - segment.pointA).Dot(direction) / lengthSquared, 0.0f, 1.0f);
    }
    return (circle.center - (segment.pointA + direction * along)).Length() < circle.radius;
}

// The world shapes of an object's current frame: placed at its current pose
// (`now`), or as the last collision step placed them (the world buffers,
// written for the frame of that step; an object added since has none there
// that mean anything, and none that lie outside the buffers).
struct Shapes
{
    std::vector<Math::Circle2D> circles;
    std::vector<Math::LineSegment2D> segments;
};

Shapes WorldShapes(const Collision2D::DynamicObject& object, bool now)
{
    Shapes shapes;
    const Collision2D::FlipVariant variant = object.GetFlipVariant();
    const std::uint32_t circles = object.GetFrameCircleCount();
    const std::uint32_t segments = object.GetFrameLineSegmentCount();
    for (std::uint32_t i = 0; i < circles; ++i)
    {
        if (now)
        {
            const Math::Circle2D& local = object.GetFrameCircle(i).GetCircle(variant);
            shapes.circles.emplace_back(ToWorld(object, local.center), local.radius);
        }
        else if (i < object.GetCurrentCircles().size())
        {
            shapes.circles.push_back(object.GetCurrentCircles()[i]);
        }
    }
    for (std::uint32_t i = 0; i < segments; ++i)
    {
        if (now)
        {
            const Math::LineSegment2D& local = object.GetFrameLineSegment(i).GetLineSegment(variant);
            shapes.segments.emplace_back(ToWorld(object, local.pointA), ToWorld(object, local.pointB));
        }
        else if (i < object.GetCurrentLineSegments().size())
        {
            shapes.segments.push_back(object.GetCurrentLineSegments()[i]);
        }
    }
    return shapes;
}

// A circle of either over a circle or a segment of the other.
bool ShapesOverlap(const Shapes& first, const Shapes& second)
{
    const auto circleOver = [](const Math::Circle2D& circle, const Shapes& other)
    {
        for (const Math::Circle2D& otherCircle : other.circles)
        {
            if ((circle.center - otherCircle.center).Length() < circle.radius + otherCircle.radius)
            {
                return true;
            }
        }
        return std::any_of(other.segments.begin(), other.segments.end(),
                           [&circle](const Math::LineSegment2D& segment)
                           { return CircleOverSegment(circle, segment); });
    };
    return std::any_of(first.circles.begin(), first.circles.end(),
                       [&](const Math::Circle2D& circle) { return circleOver(circle, second); }) ||
           std::any_of(second.circles.begin(), second.circles.end(),
                       [&](const Math::Circle2D& circle) { return circleOver(circle, first); });
}

} // namespace

namespace ObjectRules
{

bool Touches(const Velkor::GameObject& object, const char* name)
{
    return object.IsCollidedWithSprite(name, true);
}

bool Overlaps(const Velkor::GameObject& first, const Velkor::GameObject& second)
{
    const Collision2D::DynamicObject* a = first.GetDynamicCollisionObject();
    const Collision2D::DynamicObject* b = second.GetDynamicCollisionObject();
    if (a == nullptr || b == nullptr || &first == &second || first.IsDestroyed() || second.IsDestroyed() ||
        !a->GetCanCollid(b->GetZ_Collision()) || !b->GetCanCollid(a->GetZ_Collision()))
    {
        return false;
    }
    // Both at the last collision step and now: found in the same frame as
    // a contact of that step would be, and not for shapes that have moved
    // apart since.
    return ShapesOverlap(WorldShapes(*a, false), WorldShapes(*b, false)) &&
           ShapesOverlap(WorldShapes(*a, true), WorldShapes(*b, true));
}

bool TouchesOrOverlaps(const Velkor::GameObject& object, const char* name)
{
    return Touches(object, name) || OverlapsAny(object, name);
}

bool OverlapsAny(const Velkor::GameObject& object, const char* name)
{
    std::vector<Velkor::GameObject*> others;
    FindAllObjects<Velkor::GameObject>(object.GetGame(), name, others);
    return std::any_of(others.begin(), others.end(),
                       [&object](const Velkor::GameObject* other) { return Overlaps(object, *other); });
}

void SetCanCollide(Velkor::GameObject& object, std::uint8_t z, bool on)
{
    if (Collision2D::DynamicObject* dynamic = object.GetDynamicCollisionObject())
    {
        dynamic->SetCanCollid(z, on);
    }
}

bool GetFirstCircle(const Velkor::GameObject& object, Math::Circle2D& circle)
{
    const Collision2D::DynamicObject* dynamic = object.GetDynamicCollisionObject();
    if (dynamic == nullptr || dynamic->GetFrameCircleCount() == 0 || dynamic->GetCurrentCircles().empty())
    {
        return false;
    }
    circle = dynamic->GetCurrentCircles()[0];
    return true;
}

void Play(Velkor::Sound* sound)
{
    if (sound != nullptr)
    {
        sound->Play(false);
    }
}

void Stop(Velkor::Sound* sound)
{
    if (sound != nullptr)
    {
        sound->Stop();
    }
}

void Pause(Velkor::Sound* sound)
{
    if (sound != nullptr)
    {
        sound->Pause();
    }
}

void StopIfPlaying(Velkor::Sound* sound)
{
    if (sound != nullptr && sound->IsPlaying())
    {
        sound->Stop();
    }
}

void PauseIfPlaying(Velkor::Sound* sound)
{
    if (sound != nullptr && sound->IsPlaying())
    {
        sound->Pause();
    }
}

Math::Vector2D GetVelocity(const Velkor::GameObject& object, const Math::Vector2D& fallback)
{
    Math::Vector2D velocity;
    return object.GetVelocity(velocity) ? velocity : fallback;
}

Math::Vector2D Towards(const Math::Vector2D& from, const Math::Vector2D& to)
{
    Math::Vector2D direction = to - from;
    direction.Normalize();
    return direction;
}

} // namespace ObjectRules
