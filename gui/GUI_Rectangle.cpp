/*
 * Script pushing, archive writing and reading, and texture-coordinate clipping for the two
 * rectangle types. Each Read fills a local array with one exact read and assigns to the rectangle
 * only when the read is complete.
 */
#include "gui/GUI_Rectangle.h"

#include "core/Core_File.h"
#include "script/Script_Binding.h"

#include <algorithm>

namespace GUI
{

void NRectangle::PushToScript(lua_State* state)
{
    Script::PushObject(state, this, ScriptTypeName);
}

void NRectangle::PushCopy(lua_State* state, const NRectangle& rectangle)
{
    // The script gets its own copy, made from a temporary, so the caller's rectangle is not tied
    // to the script's lifetime.
    Script::PushOwnedCopy(state, NRectangle(rectangle), ScriptTypeName);
}

void NRectangle::Write(Core::File& file) const
{
    file << left_ << bottom_ << width_ << height_;
}

bool NRectangle::Read(Core::File& file)
{
    float values[4];
    if (!file.ReadExact(values, sizeof values))
    {
        return false;
    }
    *this = NRectangle(values[0], values[1], values[2], values[3]);
    return true;
}

void TRectangle::SetDefaultTexCoords()
{
    texCoords_[0] = Math::Vector2D(0.0f, 0.0f);
    texCoords_[1] = Math::Vector2D(1.0f, 0.0f);
    texCoords_[2] = Math::Vector2D(1.0f, 1.0f);
    texCoords_[3] = Math::Vector2D(0.0f, 1.0f);
}

void TRectangle::SetTexCoord(std::uint32_t corner, const Math::Vector2D& coordinate)
{
    if (corner < 4)
    {
        texCoords_[corner] = coordinate;
    }
}

Math::Vector2D TRectangle::GetTexCoord(std::uint32_t corner) const
{
    return corner < 4 ? texCoords_[corner] : Math::Vector2D();
}

bool TRectangle::Clip(TRectangle& out, const TRectangle& t, const NRectangle& clip)
{
    NRectangle r;
    if (!NRectangle::Intersect(r, t, clip))
    {
        return false;
    }
    const Math::Vector2D* c = t.texCoords_;
    // These are the texture spans across the width and the height. They are negative when the
    // mapping is flipped.
    const float du = c[1].x - c[0].x;
    const float dv = c[3].y - c[0].y;
    // The fraction cut from each side; t is at least as large as r, which
    // is valid, so the divisors are at least 1.
    const float fl = (r.GetLeft() - t.GetLeft()) / t.GetWidth();
    const float fr = (t.GetRight() - r.GetRight()) / t.GetWidth();
    const float fb = (r.GetBottom() - t.GetBottom()) / t.GetHeight();
    const float ft = (t.GetTop() - r.GetTop()) / t.GetHeight();
    // For example, take t with left 0, width 100 and u from 0 to 1, clipped at left 25. Then fl is
    // 0.25 and corners 0 and 3 get u = 0.25. Flipped (u from 1 to 0, du = -1), they get u = 0.75.
    const Math::Vector2D corners[4] = {
        {c[0].x + fl * du, c[0].y + fb * dv},
        {c[1].x - fr * du, c[1].y + fb * dv},
        {c[2].x - fr * du, c[2].y - ft * dv},
        {c[3].x + fl * du, c[3].y - ft * dv},
    };
    // The constructor resets the corners to the whole texture; the copy right after overwrites
    // them with the clipped ones.
    out = TRectangle(r);
    std::copy(corners, corners + 4, out.texCoords_);
    return true;
}

void TRectangle::Write(Core::File& file) const
{
    NRectangle::Write(file);
    for (const Math::Vector2D& corner : texCoords_)
    {
        file << corner.x << corner.y;
    }
}

bool TRectangle::Read(Core::File& file)
{
    float values[12];
    if (!file.ReadExact(values, sizeof values))
    {
        return false;
    }
    TRectangle read(values[0], values[1], values[2], values[3]);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        // Values 4 to 11 hold u and v for corners 0 to 3 in turn, in the order Write produced
        // them.
        read.texCoords_[i] = Math::Vector2D(values[4 + 2 * i], values[5 + 2 * i]);
    }
    *this = read;
    return true;
}

} // namespace GUI
