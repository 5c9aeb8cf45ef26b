#pragma once

// The pointer as the tests and benchmarks that play the game move it, with
// nothing but the scripted input source: field points (the window's middle
// is (0, 0), y up) turned into the game window's pixels (y up from the
// bottom edge), moves to them, and the left button.
#include "input/Input_ScriptedInputSource.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace BrillowTest
{

// Half the game's window (1024 x 768): field point (0, 0) is this pixel.
inline constexpr std::int32_t FieldOriginX = 512;
inline constexpr std::int32_t FieldOriginY = 384;

// A window pixel, y counted up from the bottom edge.
struct WindowPixel
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Nearest whole pixel, halves away from zero (as std::lround).
constexpr std::int32_t RoundPixel(float value)
{
    return static_cast<std::int32_t>(value < 0.0f ? value - 0.5f : value + 0.5f);
}

// The window pixel over field point `at`.
constexpr WindowPixel FieldPixel(const Math::Vector2D& at)
{
    return {RoundPixel(at.x) + FieldOriginX, RoundPixel(at.y) + FieldOriginY};
}

// The pointer over window pixel `at` of the source's client area, taken at
// the next frame's input (the source keeps screen pixels, y down).
inline void MovePointerToPixel(Input::ScriptedInputSource& source, WindowPixel at)
{
    const Input::ClientArea& area = source.GetArea();
    source.SetCursor(area.x + at.x, area.y + (area.height - 1 - at.y));
}

// The pointer over field point `at`, taken at the next frame's input.
inline void MovePointer(Input::ScriptedInputSource& source, const Math::Vector2D& at)
{
    MovePointerToPixel(source, FieldPixel(at));
}

// The left button (virtual key 1) down or up, taken at the next frame's input.
inline void PressPointer(Input::ScriptedInputSource& source, bool down)
{
    source.SetKeyDown(1, down);
}

} // namespace BrillowTest
