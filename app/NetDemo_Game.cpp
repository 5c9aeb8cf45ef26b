/*
 * Runs a networked demo game driven wholly by command-line options and reports what happens as
 * lines on standard output. MakeNetDemoCommandLine binds each option's parser to a field of
 * NetDemoOptions. NetDemo starts the network engine on its first Update and then hosts or joins.
 * Each frame it prints changes in the sessions found, in the players and, on the host, in remote
 * input, and runs the actions set for the current session frame. NetDemoInput serves the run's
 * scripted keys and pointer as the current input source. Signal handlers only set atomic flags,
 * which Update polls.
 */
#include "NetDemo_Game.h"

#include "NetDemo_Scene.h"

#include "core/Core_Clock.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_LevelFactory.h"
#include "pal/PAL_ThreadManager.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

// Flushes after every line, so a reader of the pipe sees each line as it is printed.
void NetDemoPrint(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

namespace
{

void Print(const std::string& line)
{
    NetDemoPrint(line);
}

// These flags are set from signal handlers, so they are atomic. Update checks the stop flag each
// frame and swaps the report flag back to 0, so one signal gives one report.
std::atomic<int> g_stopRequested{0};
std::atomic<int> g_reportRequested{0};
// The destructor writes this and GetNetDemoExitStatus reads it, so it holds the status of the last
// NetDemo destroyed, or 0 before any is.
int g_exitStatus = 0;

constexpr std::int32_t WindowWidth = 320;
constexpr std::int32_t WindowHeight = 240;
// The number of session frames a --press holds its key before RunActions releases it.
constexpr std::uint32_t KeyHoldFrames = 20;

void OnStopSignal(int)
{
    g_stopRequested.store(1);
}

void OnReportSignal(int)
{
    g_reportRequested.store(1);
}

std::string NameOf(const Velkor::ZibPlayer* player)
{
    return player != nullptr ? std::to_string(player->GetID()) + " " + player->GetName() : "? ?";
}

// Counts the entries of /proc/self/fd whose names do not start with '.', then subtracts the one
// descriptor opendir holds. Gives 0 where the directory cannot be opened.
int CountOpenDescriptors()
{
    int count = 0;
    if (DIR* directory = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(directory))
        {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(directory);
        --count; // the directory's own descriptor
    }
    return count;
}

// "FRAME:REST" into its parts; false when FRAME is not a count above 0.
bool SplitFrame(const std::string& value, std::uint32_t& frame, std::string& rest)
{
    // Splits at the first colon, so "10:a:b" gives frame 10 and rest "a:b". FRAME must be digits
    // and above 0.
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || !Engine::ReadCount(value.substr(0, colon), frame) || frame == 0)
    {
        return false;
    }
    rest = value.substr(colon + 1);
    return true;
}

std::string CountProblem(const std::string& option, const std::string& value)
{
    return option + " takes a count in digits, not \"" + value + "\"";
}

} // namespace

int GetNetDemoExitStatus()
{
    return g_exitStatus;
}

namespace
{

// The parsers the options share: each writes its target and answers the
// problem with the value, or nothing.
Engine::CommandLine::Reader Count(const char* option, std::uint32_t& target, std::uint32_t least,
                                  std::uint32_t most)
{
    // The reader keeps a reference to `target`, so the options object must outlive the parse. A
    // value outside least..most leaves `target` unchanged: with 1 and 64, "65" answers "--max
    // takes a count from 1 to 64, not \"65\"".
    return [option, &target, least, most](const std::string& value) -> std::string
    {
        std::uint32_t read = 0;
        if (!Engine::ReadCount(value, read) || read < least || read > most)
        {
            return std::string(option) + " takes a count from " + std::to_string(least) + " to " +
                   std::to_string(most) + ", not \"" + value + "\"";
        }
        target = read;
        return {};
    };
}

Engine::CommandLine::Reader Text(std::string& target)
{
    return [&target](const std::string& value) -> std::string
    {
        target = value;
        return {};
    };
}

Engine::CommandLine::Reader Framed(const char* option, std::map<std::uint32_t, std::string>& target)
{
    return [option, &target](const std::string& value) -> std::string
    {
        std::uint32_t frame = 0;
        std::string rest;
        if (!SplitFrame(value, frame, rest))
        {
            return std::string(option) + " takes FRAME:TEXT with a frame above 0, not \"" + value + "\"";
        }
        // A second option for the same frame replaces the first one's text, so each option keeps
        // one entry per frame.
        target[frame] = rest;
        return {};
    };
}

Engine::CommandLine::Reader FramedCount(const char* option, std::map<std::uint32_t, std::uint32_t>& target)
{
    return [option, &target](const std::string& value) -> std::string
    {
        std::uint32_t frame = 0;
        std::uint32_t n = 0;
        std::string rest;
        // N must be a count from 1 to 10000. For example, "30:5" stores 5 at frame 30.
        if (!SplitFrame(value, frame, rest) || !Engine::ReadCount(rest, n) || n == 0 || n > 10000)
        {
            return std::string(option) + " takes FRAME:N with N from 1 to 10000, not \"" + value + "\"";
        }
        target[frame] = n;
        return {};
    };
}

// The session: host or join, and how.
void AddSessionOptions(Engine::CommandLine& c, NetDemoOptions& o)
{
    c.AddOption("--host", "NAME", "host a session of that name", Text(o.host));
    c.AddOption("--max", "N", "players the hosted session holds (4)", Count("--max", o.maxPlayers, 1, 64));
    c.AddOption("--password", "P", "the session's password (host) or the one to give (client)",
                Text(o.password));
    c.AddOption("--join", "first|HOST:PORT", "join the first session found, or the one at HOST:PORT",
                [&o](const std::string& value) -> std::string
                {
                    // Accepts "first" or any text with a colon. The host and port themselves are
                    // not checked here.
                    if (value != "first" && value.find(':') == std::string::npos)
                    {
                        return "--join takes \"first\" or HOST:PORT, not \"" + value + "\"";
                    }
                    o.join = value;
                    return {};
                });
    c.AddOption("--name", "N", "this player's name (player)", Text(o.name));
    // These statics hold the last value each reader accepted, starting at 3000 and 0. Each wrapper
    // copies that into the 16-bit option field even when the new value was refused, so a refused
    // value leaves the earlier one in place. The 65535 limit keeps the cast lossless.
    static std::uint32_t discovery = 3000;
    static std::uint32_t port = 0;
    c.AddOption("--discovery", "PORT", "the port sessions are announced on (3000)",
                [&o, fn = Count("--discovery", discovery, 1, 65535)](const std::string& v)
                {
                    std::string problem = fn(v);
                    o.discoveryPort = static_cast<std::uint16_t>(discovery);
                    return problem;
                });
    c.AddOption("--port", "PORT", "the host's port (any free one)",
                [&o, fn = Count("--port", port, 0, 65535)](const std::string& v)
                {
                    std::string problem = fn(v);
                    o.hostPort = static_cast<std::uint16_t>(port);
                    return problem;
                });
    c.AddOption("--join-timeout", "MS", "how long a join may wait for the host (5000)",
                Count("--join-timeout", o.joinTimeoutMs, 1, 600000));
}

// How long the run lasts and how fast it goes.
void AddRunOptions(Engine::CommandLine& c, NetDemoOptions& o)
{
    c.AddOption("--timeout", "S", "end the run after S seconds with status 3 (30)",
                [&o](const std::string& value) -> std::string
                {
                    std::uint32_t seconds = 0;
                    // Zero seconds is refused, so a run always has a time limit.
                    if (!Engine::ReadCount(value, seconds) || seconds == 0)
                    {
                        return CountProblem("--timeout", value);
                    }
                    o.timeoutSeconds = seconds;
                    return {};
                });
    c.AddOption("--frames", "N", "end the run after N frames", Count("--frames", o.frames, 1, 0xFFFFFFFFu));
    c.AddOption("--fps", "N", "frames per second (60; 0 runs unlimited)",
                [&o](const std::string& value) -> std::string
                {
                    std::uint32_t rate = 0;
                    // 0 is allowed and leaves the frame rate unlocked; anything above 1000 is
                    // refused.
                    if (!Engine::ReadCount(value, rate) || rate > 1000)
                    {
                        return CountProblem("--fps", value);
                    }
                    o.framesPerSecond = rate;
                    return {};
                });
    c.AddOption("--refuse", "yes", "the host refuses every player",
                [&o](const std::string& value) -> std::string
                {
                    // Only "yes" is accepted. Any other word leaves refuse false and answers the
                    // problem.
                    o.refuse = value == "yes";
                    return o.refuse ? std::string() : "--refuse takes \"yes\"";
                });
}

// The actions at given frames of the session.
void AddActionOptions(Engine::CommandLine& c, NetDemoOptions& o)
{
    c.AddOption("--say", "FRAME:TEXT", "send TEXT to every player at that frame of the session",
                Framed("--say", o.say));
    c.AddOption("--forge", "FRAME:TEXT", "send TEXT naming another player as its sender",
                Framed("--forge", o.forge));
    c.AddOption(
        "--press", "FRAME:KEY", "hold virtual key KEY for 20 frames from that frame",
        [&o](const std::string& value) -> std::string
        {
            std::uint32_t frame = 0;
            std::uint32_t key = 0;
            std::string rest;
            // KEY must be a count from 6 to 255. The key's release is scheduled in RunActions.
            if (!SplitFrame(value, frame, rest) || !Engine::ReadCount(rest, key) || key < 6 || key > 255)
            {
                return "--press takes FRAME:KEY with a virtual key from 6 to 255, not \"" + value + "\"";
            }
            o.press[frame] = key;
            return {};
        });
    c.AddOption("--move", "FRAME:X,Y", "move the pointer to window pixel X,Y (y up) at that frame",
                [&o](const std::string& value) -> std::string
                {
                    std::uint32_t frame = 0;
                    std::uint32_t x = 0;
                    std::uint32_t y = 0;
                    std::string rest;
                    const std::size_t comma = value.find(',');
                    // X and Y come from the text after the colon, split at its comma, and must lie
                    // inside the 320 x 240 window. "5:319,239" passes, while "5:320,0" is refused.
                    if (!SplitFrame(value, frame, rest) || comma == std::string::npos ||
                        !Engine::ReadCount(rest.substr(0, rest.find(',')), x) ||
                        !Engine::ReadCount(rest.substr(rest.find(',') + 1), y) ||
                        x >= static_cast<std::uint32_t>(WindowWidth) ||
                        y >= static_cast<std::uint32_t>(WindowHeight))
                    {
                        return "--move takes FRAME:X,Y inside the 320 x 240 window, not \"" + value + "\"";
                    }
                    // Stored with y counted up from the bottom; NetDemoInput::MoveTo flips it.
                    o.move[frame] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                    return {};
                });
    c.AddOption("--leave", "FRAME", "leave the session at that frame",
                Count("--leave", o.leaveAt, 1, 0xFFFFFFFFu));
    c.AddOption("--chat", "N", "send a numbered text every N frames of the session",
                Count("--chat", o.chatEvery, 1, 0xFFFFFFFFu));
    c.AddOption("--after", "N", "count the session's frames once it holds N players (1)",
                Count("--after", o.after, 1, 64));
    c.AddOption("--cycles", "N", "join HOST:PORT and leave again N times, then end",
                Count("--cycles", o.cycles, 1, 0xFFFFFFFFu));
}

// The ball scene.
void AddSceneOptions(Engine::CommandLine& c, NetDemoOptions& o)
{
    c.AddOption("--balls", "FRAME:N", "the host adds N bouncing balls at that frame",
                FramedCount("--balls", o.balls), true);
    c.AddOption("--remove", "FRAME:N", "the host removes its first N balls at that frame",
                FramedCount("--remove", o.remove), true);
    c.AddOption("--switch", "FRAME:LEVEL", "the host goes to level Lobby, Arena or Court at that frame",
                Framed("--switch", o.switchTo), true);
    c.AddOption(
        "--steal", "FRAME", "a client asks the host to remove one of the host's balls",
        [&o](const std::string& value) -> std::string
        {
            std::uint32_t frame = 0;
            if (!Engine::ReadCount(value, frame) || frame == 0)
            {
                return CountProblem("--steal", value);
            }
            o.steal[frame] = true;
            return {};
        },
        true);
    c.AddOption("--print-objects", "FROM:TO", "print every ball's id and position in those frames",
                [&o](const std::string& value) -> std::string
                {
                    std::string rest;
                    // FROM goes through SplitFrame, so it must be above 0, and TO must not be less
                    // than FROM. "5:5" covers the single frame 5.
                    if (!SplitFrame(value, o.printFrom, rest) || !Engine::ReadCount(rest, o.printTo) ||
                        o.printTo < o.printFrom)
                    {
                        return "--print-objects takes FROM:TO with 0 < FROM <= TO, not \"" + value + "\"";
                    }
                    return {};
                });
    c.AddOption("--rejoin", "N", "join again N frames after leaving",
                Count("--rejoin", o.rejoinAfter, 1, 100000));
    c.AddOption("--seed", "N", "where the balls start and how they move (1)",
                Count("--seed", o.seed, 0, 0xFFFFFFFFu));
}

} // namespace

// Each group binds its options' readers to fields of `o`, so `o` must stay alive until the command
// line has been parsed.
Engine::CommandLine MakeNetDemoCommandLine(NetDemoOptions& o)
{
    Engine::CommandLine c("net_demo");
    AddSessionOptions(c, o);
    AddRunOptions(c, o);
    AddActionOptions(c, o);
    AddSceneOptions(c, o);
    return c;
}

// ---------------------------------------------------------------------------

void NetDemoInput::SetSize(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
}

void NetDemoInput::MoveTo(std::int32_t x, std::int32_t y)
{
    x_ = x;
    // Stores y top-down. With height 240, a y of 0 at the bottom edge becomes 239, so SetSize must
    // have run first.
    y_ = height_ - 1 - y;
}

void NetDemoInput::GetCursorPosition(std::int32_t& x, std::int32_t& y)
{
    x = x_;
    y = y_;
}

// Always reports the whole fixed window at 0,0, whatever window is asked about.
bool NetDemoInput::GetClientArea(PAL::Window*, Input::ClientArea& area)
{
    area = {0, 0, width_, height_};
    return true;
}

void NetDemoInput::GetKeyboardState(std::uint8_t (&state)[256])
{
    for (std::size_t key = 0; key < 256; ++key)
    {
        // Copies all 256 key states that SetKey wrote into keys_.
        state[key] = keys_[key];
    }
}

// ---------------------------------------------------------------------------

NetDemo::NetDemo(const NetDemoOptions& options)
    : Velkor::Game(new NetDemoScene::Factory(), {WindowWidth, WindowHeight, 60, 0, false, false}, 0),
      options_(options)
{
    // The handlers only set flags, and Update acts on them on its next frame.
    std::signal(SIGTERM, &OnStopSignal);
    std::signal(SIGINT, &OnStopSignal);
    std::signal(SIGUSR1, &OnReportSignal);
    SetTitle("net_demo");
    // At 0 fps the rate is neither set nor locked, so frames run as fast as they can.
    if (options_.framesPerSecond > 0.0)
    {
        SetDesiredFrameRate(options_.framesPerSecond);
        LockFrameRate(true);
    }
    // The run's keys and pointer come from its options, never from a person.
    useInput_ = !options_.host.empty() || !options_.join.empty();
    input_.SetSize(WindowWidth, WindowHeight);
    if (useInput_)
    {
        // Only a hosting or joining run installs input_, and the destructor removes it under the
        // same condition.
        Input::InputSource::SetCurrent(&input_);
    }
    // This start time drives the --timeout check and the "at N ms" of session-found lines.
    startedAt_ = Core::GetMilliseconds();
}

NetDemo::~NetDemo()
{
    // Hands the status on before the object is gone, for GetNetDemoExitStatus.
    g_exitStatus = exitStatus_;
    if (useInput_)
    {
        Input::InputSource::SetCurrent(nullptr);
    }
}

void NetDemo::Idle()
{
    // Sleeps one millisecond per idle call instead of spinning.
    PAL::Thread::Sleep(1);
}

bool NetDemo::StartNetwork()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    if (net == nullptr)
    {
        return false;
    }
    net->SetNetworkID("net_demo");
    net->SetJoinDeadline(options_.joinTimeoutMs);
    // Only a host passes a session name and password to Start. A client passes empty texts here
    // and gives its password to JoinSession.
    const bool host = !options_.host.empty();
    const auto events = [this](const Core::RefPtr<Velkor::NetMessage>& message)
    { return NetworkEventCallback(message); };
    if (!net->Start(host, events, host ? options_.host : "", host ? options_.password : "", 5, 3, 60,
                    options_.discoveryPort, options_.hostPort))
    {
        Print("start-failed");
        return false;
    }
    // A host needs both Start and HostSession to succeed. Either failure prints a line and returns
    // false, and Update then exits with status 2.
    if (host && !net->HostSession(options_.name, options_.maxPlayers, 1, 0.25f))
    {
        Print("host-failed");
        return false;
    }
    return true;
}

void NetDemo::TryJoin()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    // After one attempt joinTried_ blocks further tries, unless the run cycles or a rejoin clears
    // it.
    if (joinTried_ || net == nullptr || net->IsNetworkGame())
    {
        return;
    }
    std::string address = options_.join;
    if (address == "first")
    {
        // With "first", TryJoin waits frame after frame until a broadcast arrives, then uses the
        // first session in the list.
        if (net->GetBroadcastList().empty())
        {
            return;
        }
        address = net->GetBroadcastList()[0].GetAddress();
    }
    // A cycling client leaves joinTried_ false and may try every frame. Any other client tries
    // once, even if that try fails.
    joinTried_ = options_.cycles == 0;
    const double before = Core::GetMilliseconds();
    if (!net->JoinSession(options_.name, address, options_.password))
    {
        Print("join-failed after " + std::to_string(static_cast<long>(Core::GetMilliseconds() - before)) +
              " ms");
        // A cycling client tries again next frame; it gives up after 20
        // failures in a row.
        if (options_.cycles > 0 && ++failedJoins_ >= 20)
        {
            exitStatus_ = 4;
            Exit();
        }
        return;
    }
    // A success resets the count, so the 20 failures must come in a row.
    failedJoins_ = 0;
}

void NetDemo::RunCycles()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    // Acts only after OnSessionJoined has set inSession_ and a local player exists.
    if (!inSession_ || net->GetLocalPlayer() == nullptr)
    {
        return;
    }
    // Joined: leave at once, and join again next frame.
    net->RemovePlayer(net->GetLocalPlayer());
    // After the last of options_.cycles leaves the run exits, with status 0 unless something set
    // another.
    if (++cyclesDone_ == options_.cycles)
    {
        Print("cycles-done " + std::to_string(cyclesDone_));
        Exit();
    }
}

void NetDemo::RunActions()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    // sessionFrame_ is raised before this call, so the first session frame is 1.
    const std::uint32_t f = sessionFrame_;
    if (const auto say = options_.say.find(f); say != options_.say.end())
    {
        // Prints "said " or "say-failed ", then the text.
        Print(std::string(net->SendTextMessage(true, say->second, true) ? "said " : "say-failed ") +
              say->second);
    }
    if (const auto forge = options_.forge.find(f);
        forge != options_.forge.end() && net->GetLocalPlayer() != nullptr)
    {
        // A text that names the first other client as its sender.
        for (const auto& player : net->GetAllPlayersGroup()->GetPlayers())
        {
            if (!player->IsLocal() && !player->IsHost())
            {
                std::vector<std::uint8_t> payload;
                Velkor::PayloadWriter writer(payload);
                // The payload gives the other player's id as the sender, then the id of the
                // all-players group, then the text, and is sent as a raw TextMessage.
                writer.U32(player->GetID());
                writer.U32(net->GetAllPlayersGroup()->GetID());
                writer.CString(forge->second);
                net->Send(Velkor::TextMessage, payload.data(), static_cast<std::uint32_t>(payload.size()),
                          nullptr, true);
                Print("forged " + forge->second + " as " + player->GetName());
                break;
            }
        }
    }
    if (const auto press = options_.press.find(f); press != options_.press.end())
    {
        input_.SetKey(static_cast<std::uint8_t>(press->second), true);
        // The release is scheduled 20 session frames on, so a press at frame 10 is released at
        // frame 30. A second press due for release at the same frame replaces the first entry.
        keyRelease_[f + KeyHoldFrames] = press->second;
    }
    if (const auto release = keyRelease_.find(f); release != keyRelease_.end())
    {
        input_.SetKey(static_cast<std::uint8_t>(release->second), false);
    }
    if (const auto move = options_.move.find(f); move != options_.move.end())
    {
        input_.MoveTo(move->second.first, move->second.second);
    }
    // Frames count from 1, so with --chat 5 texts go out at frames 5, 10, 15 and so on, as "chat
    // 1", "chat 2" and onward.
    if (options_.chatEvery > 0 && f % options_.chatEvery == 0)
    {
        const std::string text = "chat " + std::to_string(++chatCount_);
        net->SendTextMessage(true, text, false);
    }
    if (options_.leaveAt != 0 && f == options_.leaveAt && net->GetLocalPlayer() != nullptr)
    {
        Print("leaving");
        // Once: the frames count again from a new join.
        options_.leaveAt = 0;
        // rejoinAt_ counts overall frames (frame_), not session frames, and 0 means no rejoin.
        // Leaving at frame_ 100 with --rejoin 30 gives 130.
        rejoinAt_ = options_.rejoinAfter != 0 ? frame_ + options_.rejoinAfter : 0;
        net->RemovePlayer(net->GetLocalPlayer());
    }
    RunSceneActions();
}

void NetDemo::Update(float dt)
{
    // The base update runs first, and frame_ then counts this frame, starting at 1.
    Velkor::Game::Update(dt);
    ++frame_;
    // --frames counts every frame, in a session or not, so --frames 100 exits on the 100th Update.
    if (g_stopRequested.load() != 0 || (options_.frames != 0 && frame_ >= options_.frames))
    {
        Exit();
        return;
    }
    // Exceeding --timeout prints "timed-out" and exits with status 3.
    if ((Core::GetMilliseconds() - startedAt_) / 1000.0 > options_.timeoutSeconds)
    {
        Print("timed-out");
        exitStatus_ = 3;
        Exit();
        return;
    }
    // The network starts on the first Update, not in the constructor. A failure exits with status
    // 2.
    if (!started_)
    {
        started_ = true;
        if (!StartNetwork())
        {
            exitStatus_ = 2;
            Exit();
            return;
        }
    }
    if (g_reportRequested.exchange(0) != 0)
    {
        PrintReport();
    }
    Velkor::ZibNet* net = GetNetworkEngine();
    PrintSessions();
    if (!options_.join.empty() && !inSession_)
    {
        // Once rejoinAt_ is reached, clearing joinTried_ lets TryJoin try again.
        if (rejoinAt_ != 0 && frame_ >= rejoinAt_)
        {
            rejoinAt_ = 0;
            joinTried_ = false;
        }
        TryJoin();
    }
    WatchScene();
    // A cycling run runs no actions and counts no session frames.
    if (options_.cycles > 0)
    {
        RunCycles();
    }
    else if (inSession_ && (sessionFrame_ > 0 || net->GetAllPlayersGroup()->GetSize() >= options_.after))
    {
        // The balls as the last frame left them: the state its syncs carried.
        PrintObjects();
        ++sessionFrame_;
        // The balls are told the new session frame before this frame's actions run.
        NetDemoScene::Ball::SetSendFrame(sessionFrame_);
        RunActions();
    }
    PrintPlayers();
    // Only the host reports the other players' input.
    if (net->IsHost())
    {
        PrintInput();
    }
}

void NetDemo::PrintSessions()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    std::vector<std::string> now;
    for (const Velkor::ZibBroadcast& session : net->GetBroadcastList())
    {
        now.push_back(session.GetHostName());
        // Sessions are told apart by host name alone, so two sessions under one host name count as
        // one. A new name is printed once, and a name missing since the last frame prints
        // session-lost.
        if (std::find(sessionsSeen_.begin(), sessionsSeen_.end(), session.GetHostName()) ==
            sessionsSeen_.end())
        {
            Print("session-found " + session.GetHostName() + " " +
                  std::to_string(session.GetSessionPlayersNumber()) + "/" +
                  std::to_string(session.GetSessionMaxPlayers()) +
                  " password=" + (session.IsPasswordProtected() ? "1" : "0") + " " + session.GetAddress() +
                  " at " + std::to_string(static_cast<long>(Core::GetMilliseconds() - startedAt_)) + " ms");
        }
    }
    for (const std::string& seen : sessionsSeen_)
    {
        if (std::find(now.begin(), now.end(), seen) == now.end())
        {
            Print("session-lost " + seen);
        }
    }
    sessionsSeen_ = now;
}

void NetDemo::PrintPlayers()
{
    std::string line = "players";
    Velkor::ZibNet* net = GetNetworkEngine();
    for (const auto& player : net->GetAllPlayersGroup()->GetPlayers())
    {
        line += " " + std::to_string(player->GetID()) + ":" + player->GetName();
    }
    // The list prints only when it differs from the last printed one, so a steady session prints
    // it once.
    if (line != playersLine_)
    {
        playersLine_ = line;
        Print(line);
    }
}

void NetDemo::PrintInput()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    for (const auto& player : net->GetAllPlayersGroup()->GetPlayers())
    {
        if (player->IsLocal())
        {
            continue;
        }
        std::string seen;
        std::int32_t key = 0;
        // "key N" is added only when GetPressed reports a pressed key and fills `key`.
        if (Input::Keyboard* keyboard = player->GetNetworkKeyboard();
            keyboard != nullptr && keyboard->GetPressed(key))
        {
            seen += "key " + std::to_string(key);
        }
        if (Input::Mouse* mouse = player->GetNetworkMouse())
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            mouse->GetPosition(x, y);
            seen += (seen.empty() ? "" : " ") + std::string("mouse ") + std::to_string(x) + " " +
                    std::to_string(y);
        }
        // operator[] starts a new player at an empty text, so a player who shows no key or mouse
        // prints nothing.
        std::string& last = inputSeen_[player->GetID()];
        if (seen != last)
        {
            last = seen;
            Print("input " + std::to_string(player->GetID()) + " " + seen);
        }
    }
}

void NetDemo::PrintReport()
{
    Velkor::ZibNet* net = GetNetworkEngine();
    std::string line = "report players=" + std::to_string(net->GetAllPlayersGroup()->GetSize()) +
                       " fds=" + std::to_string(CountOpenDescriptors()) +
                       " objects=" + std::to_string(Core::GetLiveObjectCount());
    for (const auto& player : net->GetAllPlayersGroup()->GetPlayers())
    {
        if (!player->IsLocal())
        {
            char ping[64];
            // Each remote player adds its id and ping time to three decimals, for example "
            // ping2=0.015".
            std::snprintf(ping, sizeof ping, " ping%u=%.3f", player->GetID(), player->GetPingTime());
            line += ping;
        }
    }
    Print(line);
}

bool NetDemo::OnPlayerJoinRequest(Velkor::ZibPlayer* player)
{
    Print("join-request " + (player != nullptr ? player->GetName() : std::string("?")));
    // --refuse yes turns every join request down; otherwise every request is accepted.
    return !options_.refuse;
}

void NetDemo::OnJoinReply(std::int32_t code)
{
    Print("join-reply " + std::to_string(code));
}

void NetDemo::OnSessionJoined()
{
    Print("joined " + Velkor::AddressWithPort(GetNetworkEngine()->GetHostAddress()));
    inSession_ = true;
}

void NetDemo::OnSessionHosted()
{
    Print("hosted " + Velkor::AddressWithPort(GetNetworkEngine()->GetHostAddress()));
    inSession_ = true;
    // The balls bounce in the arena; clients follow the host there.
    GoToLevel("Arena");
}

void NetDemo::OnSessionEnded()
{
    Print("session-ended");
    inSession_ = false;
    sessionFrame_ = 0;
    // A host stays on its level; only a client goes back to the lobby.
    if (!GetNetworkEngine()->IsHost())
    {
        // Back to the lobby: a new join follows the host's level again.
        GoToLevel("Lobby");
    }
}

void NetDemo::OnPlayerAdded(Velkor::ZibPlayer* player)
{
    // NameOf gives "id name", or "? ?" when there is no player.
    Print("player-added " + NameOf(player));
}

void NetDemo::OnPlayerRemoved(Velkor::ZibPlayer* player)
{
    Print("player-removed " + NameOf(player));
}

void NetDemo::OnTextMessage(Velkor::ZibPlayer* sender, const std::string& text)
{
    // "?" stands in when the sender is not known.
    Print("text " + (sender != nullptr ? sender->GetName() : std::string("?")) + ": " + text);
}

void NetDemo::OnDataMessage(Velkor::ZibPlayer* sender, std::uint32_t value, std::uint32_t size, const void*)
{
    // Only the value and the payload's size are printed, never the payload itself.
    Print("data " + (sender != nullptr ? sender->GetName() : std::string("?")) + " " + std::to_string(value) +
          " " + std::to_string(size));
}
