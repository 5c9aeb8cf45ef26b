#pragma once

// The menu as the tests and benchmarks that play the game open it, as a run
// harness input script; the pointer's own moves and clicks are in
// game/Brillow_TestPointer.h.
#include "Harness_InputScript.h"
#include "game/Brillow_TestPointer.h"

#include <string>
#include <vector>

namespace BrillowTest
{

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
