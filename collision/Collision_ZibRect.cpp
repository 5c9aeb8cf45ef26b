/*
 * Gives ZibRect its Lua glue, its archive form and the geometry on it: the bounds of a rectangle
 * turned and moved to a pose, the intersection of two rectangles and their union. Read leaves the
 * rectangle untouched unless all four floats arrive.
 */
#include "collision/Collision_ZibRect.h"

#include "collision/Collision_Rotation.h"
#include "core/Core_File.h"
#include "core/Core_ScriptBridge.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

LuaScript* ZibRect::GetScript()
{
    return nullptr;
}

void ZibRect::PushToScript(lua_State* state)
{
    Core::PushUserdata(state, this, ScriptTypeName);
}

void ZibRect::Write(Core::File& file) const
{
    file << top << left << right << bottom;
}

bool ZibRect::Read(Core::File& file)
{
    // Floats go into a local array first, so a short archive leaves top, left, right and bottom as
    // they were.
    float values[4] = {};
    for (float& value : values)
    {
        if (!file.ReadExact(&value, sizeof value))
        {
            return false;
        }
    }
    top = values[0];
    left = values[1];
    right = values[2];
    bottom = values[3];
    return true;
}

void BoundingRectangleAtPose(const ZibRect& local, ZibRect& out, float x, float y, float degrees)
{
    ZibRect turned = local;
    // Only exact 0 and 360 skip the rotation; -90 or 720 still take the corner path.
    if (degrees != 0.0f && degrees != 360.0f)
    {
        const Rotation rotation(degrees);
        const Math::Vector2D corners[4] = {
            rotation.Apply({local.right, local.top}),
            rotation.Apply({local.left, local.top}),
            rotation.Apply({local.left, local.bottom}),
            rotation.Apply({local.right, local.bottom}),
        };
        // The extremes start from the first corner, so rectangles of any
        // extent get their true bounds.
        turned = ZibRect(corners[0].y, corners[0].x, corners[0].x, corners[0].y);
        for (const Math::Vector2D& corner : corners)
        {
            turned.top = std::max(turned.top, corner.y);
            turned.bottom = std::min(turned.bottom, corner.y);
            turned.left = std::min(turned.left, corner.x);
            turned.right = std::max(turned.right, corner.x);
        }
    }
    // With degrees 0, local (top 2, left -1, right 1, bottom -2) at x 10, y 5 gives top 7, left 9,
    // right 11, bottom 3.
    out = ZibRect(turned.top + y, turned.left + x, turned.right + x, turned.bottom + y);
}

bool RectangleIntersection(const ZibRect& a, const ZibRect& b, ZibRect& out)
{
    out = ZibRect(std::min(a.top, b.top), std::max(a.left, b.left), std::min(a.right, b.right),
                  std::max(a.bottom, b.bottom));
    // Truncation makes a 1.5-wide overlap pass and a 0.9-wide one fail; disjoint rectangles give
    // negative extents and fail.
    return std::trunc(out.right - out.left) >= 1.0f && std::trunc(out.top - out.bottom) >= 1.0f;
}

void RectangleUnion(const ZibRect& a, const ZibRect& b, ZibRect& out)
{
    // The bounding box of both, whether or not they overlap.
    out = ZibRect(std::max(a.top, b.top), std::min(a.left, b.left), std::max(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}

} // namespace Collision2D
