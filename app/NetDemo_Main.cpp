// The network demo: a small game that hosts or joins a session on the
// game's run harness and prints what happens (see NetDemo_Game.h).
#include "NetDemo_Game.h"

#include "engine/Engine_CommandLine.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    NetDemoOptions options;
    const int status =
        Engine::RunProgram(MakeNetDemoCommandLine(options), arguments,
                           [&options] { return Core::RefPtr<Engine::Application>(new NetDemo(options)); });
    return status != 0 ? status : GetNetDemoExitStatus();
}
