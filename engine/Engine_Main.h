#pragma once

#include "core/Core_RefPtr.h"
#include "engine/Engine_Application.h"

#include <functional>

namespace Engine
{

// Makes the program's application (from the options its command line has
// already read); null when it cannot be made.
using ApplicationFactory = std::function<Core::RefPtr<Application>()>;

// The program's entry into the engine:
// 1. starts the engine (a counted start guard);
// 2. asks `factory` once for the application;
// 3. while the message pump finds no quit message, runs one frame:
//    BeginFrame, RunFrame, EndFrame. The pump runs before each frame, so a
//    quit posted during a frame ends the loop after that frame's EndFrame;
// 4. calls Shutdown once, also when no frame ran;
// 5. releases the application and stops the engine.
// Returns 0, or 1 (after a message on standard error) when the factory
// made no application.
int Main(const ApplicationFactory& factory);

} // namespace Engine
