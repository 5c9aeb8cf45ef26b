#pragma once

#include "core/Core_RefPtr.h"
#include "engine/Engine_Application.h"

#include <cstdint>
#include <optional>

// The game as the engine runs it: a MyLevelFactory and the MyGame over it,
// starting at level 0 (the main menu), returned with one reference taken.
// With `seed`, every reseed of the music setups uses it instead of the clock.
Core::RefPtr<Engine::Application> CreateBrillowApplication(std::optional<std::uint32_t> seed);
