#pragma once

// The pointer as the tests and benchmarks that play the game move it: field
// points (the window's middle is (0, 0), y up) turned into the harness's
// window pixels, clicks, and the menu's opening script.
#include "Harness_InputScript.h"

#include "input/Input_ScriptedInputSource.h"
#include "math/Math_Vector2D.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace BrillowTest
{

// Half the game's window (1024 x 768): field point (0, 0) is this pixel.
inline constexpr std::int32_t FieldOriginX = 512;
inline constexpr std::int32_t FieldOriginY = 384;

// The pointer over field point `at`, taken at the next frame's input.
inline void MovePointer(Input::ScriptedInputSource& source, const Math::Vector2D& at)
{
    Harness::InputEvent move;
    move.kind = Harness::InputEvent::Kind::Move;
    move.x = static_cast<std::int32_t>(std::lround(at.x)) + FieldOriginX;
    move.y = static_cast<std::int32_t>(std::lround(at.y)) + FieldOriginY;
    Harness::ApplyInputEvent(move, source);
}

// The left button down or up, taken at the next frame's input.
inline void PressPointer(Input::ScriptedInputSource& source, bool down)
{
    Harness::InputEvent click;
    click.kind = down ? Harness::InputEvent::Kind::Press : Harness::InputEvent::Kind::Release;
    click.virtualKey = 1;
    Harness::ApplyInputEvent(click, source);
}

// The START button's window pixel ("x y", y up from the bottom).
inline const char* const StartButton = "270 336";

// The menu as a player opens a game: the intro skipped with Enter, then the
// menu button at window pixel `button` clicked in frame 24.
inline std::string MenuClickScript(const std::string& button = StartButton)
{
    return "2 move 512 430\n"
           "5 key-down enter\n"
           "6 key-up enter\n"
           "20 move " +
           button +
           "\n"
           "24 press left\n"
           "25 release left\n";
}

// MenuClickScript as events; empty if it would not parse.
inline std::vector<Harness::InputEvent> MenuClickEvents(const std::string& button = StartButton)
{
    std::vector<Harness::InputEvent> events;
    if (!Harness::ParseInputScript(MenuClickScript(button), events).empty())
    {
        events.clear();
    }
    return events;
}

} // namespace BrillowTest
