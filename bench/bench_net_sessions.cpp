// The session layer over loopback: the join (connect to reply handled) and
// the ping round trip through both pumps at 60 frames a second, each with
// the other side in a second process (one layer runs per process), the
// inactive layer's per-frame update, and the networked objects: the host's per-frame sync of
// N objects beside N plain sends of the same bytes, and a client's pump of
// a frame's syncs beside its 5 ms pump limit.

#include "core/Core_Clock.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_NetObjectList.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_NetworkFile.h"
#include "framework/Velkor_Sprite.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

bool Quiet(const Core::RefPtr<Velkor::NetMessage>&)
{
    return true;
}

constexpr float FrameSeconds = 1.0f / 60.0f;

// The time a layer updated in a tight loop is given: each call answers the
// seconds since the last. A fixed small step would run the layer's clock
// ahead of real time, and its silence limit (10 s of frame time) would drop
// a peer that is merely slow to answer, as a host busy making a thousand
// objects is.
class RealFrames
{
public:
    float Next()
    {
        const Clock::time_point now = Clock::now();
        const float seconds = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    Clock::time_point last_ = Clock::now();
};

// A level of one layer holding `count` networked sprites, made by the host
// `net` (which announces each).
Core::RefPtr<Velkor::Level> SharedSprites(Velkor::ZibNet& net, std::uint32_t count)
{
    Core::RefPtr<Velkor::Level> level(new Velkor::Level());
    level->AddLayer(new Velkor::Layer(0.0f, nullptr));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::RefPtr<Velkor::GameObject> sprite(new Velkor::Sprite());
        sprite->SetName("ball");
        sprite->SetNetworkBaseName("Ball");
        sprite->SetPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        net.AddNetworkGameObject(sprite, 0, nullptr);
        level->GetLayer(0)->QueueAddGameObject(sprite.Get());
    }
    return level;
}

// A second process running one side of a session until it is killed.
class Peer
{
public:
    // `host`: hosts and writes its "HOST:PORT" to the pipe; otherwise joins
    // the session whose address it is given by SendAddress. Made before
    // this process starts its own layer, which the child would inherit. A
    // host with `objects` shares that many sprites and runs 60 frames a
    // second, as does a `paced` peer; otherwise the peer updates as fast as
    // it can.
    explicit Peer(bool host, std::uint32_t objects = 0, bool paced = false)
    {
        int fromChild[2];
        int toChild[2];
        if (pipe(fromChild) != 0 || pipe(toChild) != 0)
        {
            return;
        }
        pid_ = fork();
        if (pid_ == 0)
        {
            close(fromChild[0]);
            close(toChild[1]);
            read_ = toChild[0];
            Run(host, host ? std::string() : ReadAddress(), fromChild[1], objects, paced);
            _exit(0);
        }
        close(fromChild[1]);
        close(toChild[0]);
        read_ = fromChild[0];
        write_ = toChild[1];
    }

    void SendAddress(const std::string& address)
    {
        const std::string line = address + "\n";
        if (write(write_, line.data(), line.size()) < 0)
        {
            std::perror("bench peer");
        }
    }

    ~Peer()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int end : {read_, write_})
        {
            if (end >= 0)
            {
                close(end);
            }
        }
    }

    // The host's address, once it hosts (empty when it failed).
    std::string ReadAddress()
    {
        char text[64] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1)
        {
            const ssize_t count = read(read_, text + got, 1);
            if (count <= 0 || text[got] == '\n')
            {
                break;
            }
            ++got;
        }
        text[got] = 0;
        return text;
    }

private:
    static void Run(bool host, const std::string& address, int out, std::uint32_t objects, bool paced)
    {
        Network::SetLocalAddressOverride("127.0.0.1");
        Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
        if (!net->Start(host, &Quiet, "bench", "", 5, 3, 60, 0, 0))
        {
            return;
        }
        if (host)
        {
            if (!net->HostSession("H", 64, 1, 1.0f))
            {
                return;
            }
            const std::string line = Velkor::AddressWithPort(net->GetHostAddress()) + "\n";
            if (write(out, line.data(), line.size()) < 0)
            {
                return;
            }
        }
        else if (!net->JoinSession("C", address, ""))
        {
            return;
        }
        if (objects == 0 && !paced)
        {
            for (RealFrames frames;;)
            {
                net->Update(frames.Next());
            }
        }
        const Core::RefPtr<Velkor::Level> level = SharedSprites(*net, objects);
        const auto frame =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
        for (Clock::time_point next = Clock::now();; next += frame)
        {
            net->Update(FrameSeconds);
            std::this_thread::sleep_until(next);
        }
    }

    pid_t pid_ = -1;
    int read_ = -1;
    int write_ = -1;
};

// Tells the client peer where the host `net` is and updates the host until
// the client has joined (at most 10 s); the client's player, or null.
Velkor::ZibPlayer* JoinedBy(Velkor::ZibNet& net, Peer& client)
{
    client.SendAddress(Velkor::AddressWithPort(net.GetHostAddress()));
    const Clock::time_point waitFrom = Clock::now();
    RealFrames frames;
    while (Clock::now() - waitFrom < std::chrono::seconds(10))
    {
        net.Update(frames.Next());
        for (const auto& player : net.GetAllPlayersGroup()->GetPlayers())
        {
            if (!player->IsLocal())
            {
                return player.Get();
            }
        }
    }
    return nullptr;
}

// A session hosted here (pumped with the idle limit `idleMs`) and joined by
// the client peer: the layer and the client's player, or null.
Core::RefPtr<Velkor::ZibNet> HostJoinedBy(Peer& client, Velkor::ZibPlayer*& remote, std::uint32_t idleMs = 0)
{
    Network::SetLocalAddressOverride("127.0.0.1");
    Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    if (!net->Start(true, &Quiet, "bench", "", 5, idleMs, 60, 0, 0) || !net->HostSession("H", 8, 1, 1.0f))
    {
        return nullptr;
    }
    remote = JoinedBy(*net, client);
    return remote != nullptr ? net : nullptr;
}

// The client joins and leaves; only the join is timed.
void BM_SessionJoin(benchmark::State& state)
{
    Peer host(true);
    const std::string address = host.ReadAddress();
    Network::SetLocalAddressOverride("127.0.0.1");
    Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    if (address.empty() || !net->Start(false, &Quiet, "", "", 5, 0, 60, 0, 0))
    {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        const bool joined = net->JoinSession("C", address, "");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!joined)
        {
            state.SkipWithError("join failed");
            break;
        }
        net->RemovePlayer(net->GetLocalPlayer());
        net->Update(0.001f);
        // Not timed: the host takes each leave when its own frame sees the
        // connection close. Joining again at once, thousands a second, ran
        // ahead of that on a loaded machine until the host held 64 departed
        // players and refused the next join as full.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    net->Shutdown();
}

// The host's newest reply of a frame was handled by `frameEnd`, `ping` ms
// after its ping left; `outstanding` holds the start of each host frame
// whose ping is still unanswered, oldest first (a frame's ping leaves as its
// update begins). That reply answers the newest ping sent `ping` ms or more
// before the frame ended, and pings come back in the order they left, so
// every older ping still waiting was answered no later: each waited from its
// own frame to that reply's handling. Those pings leave `outstanding`; the
// longest of their waits is answered. The host's player keeps only the
// newest reply's time, so a side that stalled and then answered a run of
// pings at once would otherwise show only the last, shortest one.
double AnswerPings(std::deque<double>& outstanding, double ping, double frameEnd)
{
    std::size_t answered = 0;
    while (answered < outstanding.size() && outstanding[answered] <= frameEnd - ping)
    {
        ++answered;
    }
    if (answered == 0)
    {
        // A ping sent before these frames: its own time is all there is.
        return ping;
    }
    const double handled = std::min(outstanding[answered - 1] + ping, frameEnd);
    double longest = ping;
    for (std::size_t i = 0; i < answered; ++i)
    {
        longest = std::max(longest, handled - outstanding[i]);
    }
    outstanding.erase(outstanding.begin(), outstanding.begin() + static_cast<std::ptrdiff_t>(answered));
    return longest;
}

// The host's ping as a game sees it: both sides run 60 frames a second
// with the game's pump limits (5 ms, idle 3 ms); the host sends a ping each
// frame, the client answers it in its pump and the host measures the reply
// in its own. A ping that reaches a side after its pump has gone idle waits
// for that side's next frame, so the frame period bounds it: within two
// frames. Each iteration runs frames until the host has handled a reply,
// and its time is the longest that any ping answered by then waited
// (AnswerPings): a stall on either side shows as the wait of the first
// ping it held up.
// Counters: "worst_ms", the longest any ping of the run waited;
// "worst_frames", the most host frames an iteration ran before the host
// handled a reply; "late_ms", the furthest behind its 60 Hz schedule any
// host frame started, which a loaded machine adds to the bound;
// "update_ms", the longest host frame update (its pump stops by 5 ms after
// the last event).
void BM_SessionPing(benchmark::State& state)
{
    Peer client(false, 0, true);
    Velkor::ZibPlayer* remote = nullptr;
    const Core::RefPtr<Velkor::ZibNet> net = HostJoinedBy(client, remote, 3);
    if (!net)
    {
        state.SkipWithError("no session with a client");
        return;
    }
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameSeconds));
    Clock::time_point next = Clock::now();
    std::deque<double> outstanding;
    double worst = 0.0;
    int worstFrames = 0;
    Clock::duration late{};
    Clock::duration longestUpdate{};
    for (auto _ : state)
    {
        remote->SetPingTime(-1.0);
        const Clock::time_point sentFrom = Clock::now();
        int frames = 0;
        double waited = -1.0;
        while (waited < 0.0 && Clock::now() - sentFrom < std::chrono::seconds(1))
        {
            const Clock::time_point updateFrom = Clock::now();
            late = std::max(late, updateFrom - next);
            outstanding.push_back(Core::GetMilliseconds());
            net->Update(FrameSeconds);
            if (remote->GetPingTime() >= 0.0)
            {
                waited = AnswerPings(outstanding, remote->GetPingTime(), Core::GetMilliseconds());
            }
            longestUpdate = std::max(longestUpdate, Clock::now() - updateFrom);
            ++frames;
            next += frame;
            std::this_thread::sleep_until(next);
        }
        if (waited < 0.0)
        {
            state.SkipWithError("no ping answered within 1 s");
            break;
        }
        worst = std::max(worst, waited);
        worstFrames = std::max(worstFrames, frames);
        state.SetIterationTime(waited / 1000.0);
    }
    state.counters["worst_ms"] = worst;
    state.counters["worst_frames"] = worstFrames;
    state.counters["late_ms"] = std::chrono::duration<double, std::milli>(late).count();
    state.counters["update_ms"] = std::chrono::duration<double, std::milli>(longestUpdate).count();
    net->Shutdown();
}

// What a game pays every frame for a layer that never started.
void BM_InactiveUpdate(benchmark::State& state)
{
    Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    for (auto _ : state)
    {
        net->ResetNetworkKeyboards();
        net->Update(1.0f / 60.0f);
    }
}

// The host's frame with N networked objects and one client: the sync
// (each object's data, framed and sent) and the rest of its update.
void BM_HostSync(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Peer client(false);
    Velkor::ZibPlayer* remote = nullptr;
    const Core::RefPtr<Velkor::ZibNet> net = HostJoinedBy(client, remote);
    if (!net)
    {
        state.SkipWithError("no session with a client");
        return;
    }
    const Core::RefPtr<Velkor::Level> level = SharedSprites(*net, count);
    for (auto _ : state)
    {
        net->Update(FrameSeconds);
    }
    net->Shutdown();
}

// The bytes of one object's sync message: header and payload.
std::uint32_t SyncMessageSize()
{
    Core::RefPtr<Velkor::Sprite> sprite(new Velkor::Sprite());
    sprite->SetName("ball");
    Velkor::NetworkFile file;
    file << std::uint32_t{1} << std::uint32_t{1} << std::uint32_t{1};
    sprite->NetworkSyncSend(file);
    return file.GetSize() + 8;
}

// The reference: one plain sendto of a sync message's bytes per object.
void BM_PlainSyncSends(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    const int sink = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof to;
    if (bind(sink, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        getsockname(sink, reinterpret_cast<sockaddr*>(&to), &length) != 0)
    {
        state.SkipWithError("no socket");
    }
    std::vector<std::uint8_t> bytes(SyncMessageSize(), 7);
    std::vector<std::uint8_t> drained(65536);
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            sendto(sender, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
        }
        state.PauseTiming();
        while (recv(sink, drained.data(), drained.size(), MSG_DONTWAIT) > 0)
        {
        }
        state.ResumeTiming();
    }
    close(sink);
    close(sender);
}

// A client's pump of one frame's syncs from a host (a second process) that
// shares N objects at 60 frames a second; the time is what its pump took,
// and "runs_out_at" the object count at which the 5 ms limit would be
// reached at that cost per object.
void BM_ClientPump(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Peer host(true, count);
    const std::string address = host.ReadAddress();
    Network::SetLocalAddressOverride("127.0.0.1");
    Core::RefPtr<Velkor::ZibNet> net(new Velkor::ZibNet());
    Core::RefPtr<Velkor::Level> level(new Velkor::Level());
    level->AddLayer(new Velkor::Layer(0.0f, nullptr));
    net->SetLevelQuery([&level] { return level.Get(); });
    if (address.empty() || !net->Start(false, &Quiet, "", "", 5, 0, 60, 0, 0) ||
        !net->JoinSession("C", address, ""))
    {
        state.SkipWithError("no session");
        return;
    }
    Core::RefPtr<Velkor::Sprite> ball(new Velkor::Sprite());
    net->AddBaseNetObject("Ball", ball.Get());
    const std::uint32_t id = net->GetLocalPlayer()->GetID();
    net->Send(Velkor::ObjectListRequestMessage, &id, sizeof id, nullptr, true);
    const Clock::time_point waitFrom = Clock::now();
    RealFrames frames;
    while (net->GetNetworkObjects().size() < count && Clock::now() - waitFrom < std::chrono::seconds(20))
    {
        net->Update(frames.Next());
    }
    if (net->GetNetworkObjects().size() < count)
    {
        state.SkipWithError("no object list");
        return;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(FrameSeconds));
        const Clock::time_point start = Clock::now();
        net->Update(FrameSeconds);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double perObject = total / static_cast<double>(state.iterations()) / count;
    state.counters["runs_out_at"] = perObject > 0.0 ? 0.005 / perObject : 0.0;
    net->Shutdown();
}

// A client's lookups of a frame's syncs, one per networked object (the
// 12,000 of the largest join test and fewer), through the layer's id index,
// beside the walk of the list that each lookup made before it.
std::vector<Core::RefPtr<Velkor::GameObject>> NetworkedSprites(std::uint32_t count)
{
    std::vector<Core::RefPtr<Velkor::GameObject>> sprites;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Core::RefPtr<Velkor::GameObject> sprite(new Velkor::Sprite());
        sprite->SetNetworkID(new Velkor::NetObjectID(1 + i % 4, 1000 + i));
        sprites.push_back(sprite);
    }
    return sprites;
}

void BM_SyncLookupsIndexed(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Velkor::NetObjectList list;
    for (const auto& sprite : NetworkedSprites(count))
    {
        list.Add(sprite);
    }
    for (auto _ : state)
    {
        // Syncs arrive in the host's order, which is the list's; ask in a
        // scattered order so the cache does not favour either side.
        for (std::uint32_t k = 0; k < count; ++k)
        {
            const std::uint32_t i = (k * 7919u) % count;
            benchmark::DoNotOptimize(list.Find(1 + i % 4, 1000 + i));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

void BM_SyncLookupsListWalk(benchmark::State& state)
{
    const auto count = static_cast<std::uint32_t>(state.range(0));
    const auto sprites = NetworkedSprites(count);
    const auto find = [&sprites](std::uint32_t ownerId, std::uint32_t objectId) -> Velkor::GameObject*
    {
        for (const auto& object : sprites)
        {
            const auto& id = object->GetNetworkID();
            if (!object->IsDestroyed() && id && id->GetOwnerID() == ownerId && id->GetObjectID() == objectId)
            {
                return object.Get();
            }
        }
        return nullptr;
    };
    for (auto _ : state)
    {
        for (std::uint32_t k = 0; k < count; ++k)
        {
            const std::uint32_t i = (k * 7919u) % count;
            benchmark::DoNotOptimize(find(1 + i % 4, 1000 + i));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}

BENCHMARK(BM_SyncLookupsIndexed)->Arg(1000)->Arg(12000)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_SyncLookupsListWalk)->Arg(1000)->Arg(12000)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_HostSync)->Arg(100)->Arg(1000)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlainSyncSends)->Arg(100)->Arg(1000)->UseRealTime()->MinTime(1.0);
// Two seconds of frames each.
BENCHMARK(BM_ClientPump)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(120);
// A bounded number of joins: each leaves its port waiting out TCP's close
// for a minute, and the ephemeral ports run out in a few tens of thousands.
BENCHMARK(BM_SessionJoin)->UseManualTime()->Iterations(500);
// Two to four seconds of frames.
BENCHMARK(BM_SessionPing)->UseManualTime()->Iterations(120);
BENCHMARK(BM_InactiveUpdate);

} // namespace
