/*
 * Runs the frame loop for one application from the factory, inside a Core::Startup guard held for
 * the whole call.
 */
#include "engine/Engine_Main.h"

#include "core/Core_Startup.h"
#include "pal/PAL_Window.h"

#include <cstdio>

namespace Engine
{

int Main(const ApplicationFactory& factory)
{
    const Core::Startup startup;
    Core::RefPtr<Application> application = factory ? factory() : nullptr;
    if (!application)
    {
        std::fprintf(stderr, "Engine::Main: no application was made\n");
        return 1;
    }
    while (PAL::ProcessMessages())
    {
        application->BeginFrame();
        application->RunFrame();
        application->EndFrame();
    }
    application->Shutdown();
    // Released before `startup` is destroyed at return, so the application goes while the engine
    // still runs.
    application.Reset();
    return 0;
}

} // namespace Engine
