// Socket engine throughput and latency over loopback, each beside plain
// sockets moving the same bytes in the same run; the session layer's join
// and ping (bench_net_sessions.cpp) beside the plain UDP ping-pong.

#include "BenchRatio.h"

#include "net/Network_Engine.h"

#include "core/Core_Startup.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

using Network::NetAddress;

// Messages per iteration: about 64 KiB, so that a plain blocking socket can
// take a whole batch before its reader starts.
std::uint32_t BatchFor(std::size_t payload)
{
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, 65536 / (payload + Network::HeaderSize)));
}

NetAddress Loopback(std::int32_t port = 0)
{
    return NetAddress("127.0.0.1", port);
}

NetAddress BoundAddress(int handle)
{
    NetAddress address;
    socklen_t length = sizeof(sockaddr_in);
    getsockname(handle, reinterpret_cast<sockaddr*>(&address.GetSockAddr()), &length);
    return address;
}

// Two sessions on loopback, pumped on the benchmark's thread.
struct Sessions
{
    Sessions()
    {
        Network::SetLocalAddressOverride("127.0.0.1");
        manager.Start();
        auto handler = [this](Network::SocketEvent& event)
        {
            if (event.kind == Network::MessageReceived)
            {
                ++received;
                if (echo && event.session == host)
                {
                    host->Send(event.channel, event.messageId, event.payload, event.payloadSize, event.peer);
                }
            }
            else if (event.kind == Network::ConnectionAccepted)
            {
                accepted = true;
            }
            else if (event.kind == Network::ConnectFinished)
            {
                connected = event.failed == 0;
            }
            return true;
        };
        host = manager.CreateSession("bench", "", 0, handler, 0, false, 0, 0, 1);
        client = manager.CreateSession("bench", "", 0, handler, 0, false, 0, 0, 1);
    }

    void PumpUntil(std::uint64_t count)
    {
        while (received < count)
        {
            host->Pump(5, 0);
            client->Pump(5, 0);
        }
    }

    void ConnectStream()
    {
        host->OpenHost(Loopback(), 4);
        host->GetChannelAddress(2, hostAddress);
        client->CreateChannel(3, Network::StreamSocket, Loopback(), Network::WatchedFlag,
                              Network::NonBlockingOption | Network::NoDelayOption);
        client->GetChannelAddress(3, clientAddress);
        client->Connect(3, hostAddress);
        while (!accepted || !connected)
        {
            host->Pump(5, 0);
            client->Pump(5, 0);
        }
    }

    void OpenDatagrams()
    {
        host->CreateChannel(4, Network::DatagramSocket, Loopback(), Network::WatchedFlag,
                            Network::NonBlockingOption);
        client->CreateChannel(5, Network::DatagramSocket, Loopback(), Network::WatchedFlag,
                              Network::NonBlockingOption);
        host->GetChannelAddress(4, hostAddress);
        client->GetChannelAddress(5, clientAddress);
    }

    Core::Startup guard;
    Network::Zib_Network_Manager manager;
    Network::Zib_Session* host = nullptr;
    Network::Zib_Session* client = nullptr;
    NetAddress hostAddress;
    NetAddress clientAddress;
    std::uint64_t received = 0;
    bool accepted = false;
    bool connected = false;
    bool echo = false;
};

void SetBytes(benchmark::State& state, std::size_t payload, std::uint32_t batch)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * batch);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * batch *
                            static_cast<std::int64_t>(payload + Network::HeaderSize));
}

// Sends batches of messages on `channel` of the client and pumps both
// sessions until the host has them all.
void RunSessionBatches(benchmark::State& state, Sessions& sessions, std::uint32_t channel,
                       std::uint32_t batch)
{
    const auto payload = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> data(payload, 0x5A);
    std::uint64_t sent = 0;
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            sessions.client->Send(channel, i, data.data(), static_cast<std::uint32_t>(payload),
                                  sessions.hostAddress);
        }
        sent += batch;
        sessions.PumpUntil(sent);
    }
    SetBytes(state, payload, batch);
}

void BM_SessionStream(benchmark::State& state)
{
    Sessions sessions;
    sessions.ConnectStream();
    RunSessionBatches(state, sessions, 3, BatchFor(static_cast<std::size_t>(state.range(0))));
}

// A connected pair of plain blocking TCP sockets on loopback.
struct PlainTcp
{
    PlainTcp()
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        const NetAddress any = Loopback();
        bind(listener, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
        listen(listener, 1);
        const NetAddress target = BoundAddress(listener);
        writer = socket(AF_INET, SOCK_STREAM, 0);
        connect(writer, reinterpret_cast<const sockaddr*>(&target.GetSockAddr()), sizeof(sockaddr_in));
        reader = accept(listener, nullptr, nullptr);
        close(listener);
        const int on = 1;
        setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~PlainTcp()
    {
        close(writer);
        close(reader);
    }
    int writer = -1;
    int reader = -1;
};

void BM_PlainStream(benchmark::State& state)
{
    const auto payload = static_cast<std::size_t>(state.range(0));
    const std::uint32_t batch = BatchFor(payload);
    PlainTcp tcp;
    std::vector<std::uint8_t> message(payload + Network::HeaderSize, 0x5A);
    std::vector<std::uint8_t> incoming(message.size() * batch);
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            Network::WriteHeader(message.data(), i, static_cast<std::uint32_t>(message.size()));
            send(tcp.writer, message.data(), message.size(), MSG_NOSIGNAL);
        }
        std::size_t got = 0;
        while (got < incoming.size())
        {
            const ssize_t count = recv(tcp.reader, incoming.data() + got, incoming.size() - got, 0);
            if (count <= 0)
            {
                state.SkipWithError("plain stream closed");
                return;
            }
            got += static_cast<std::size_t>(count);
        }
    }
    SetBytes(state, payload, batch);
}

void BM_SessionDatagram(benchmark::State& state)
{
    Sessions sessions;
    sessions.OpenDatagrams();
    // Small batches: a datagram socket drops what its receive buffer cannot
    // hold, so the sender never runs far ahead.
    RunSessionBatches(state, sessions, 5, 8);
}

struct PlainUdp
{
    PlainUdp()
    {
        const NetAddress any = Loopback();
        a = socket(AF_INET, SOCK_DGRAM, 0);
        b = socket(AF_INET, SOCK_DGRAM, 0);
        bind(a, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
        bind(b, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
        addressA = BoundAddress(a);
        addressB = BoundAddress(b);
    }
    ~PlainUdp()
    {
        close(a);
        close(b);
    }
    int a = -1;
    int b = -1;
    NetAddress addressA;
    NetAddress addressB;
};

void BM_PlainDatagram(benchmark::State& state)
{
    const auto payload = static_cast<std::size_t>(state.range(0));
    const std::uint32_t batch = 8;
    PlainUdp udp;
    std::vector<std::uint8_t> message(payload + Network::HeaderSize, 0x5A);
    std::vector<std::uint8_t> incoming(message.size());
    for (auto _ : state)
    {
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            Network::WriteHeader(message.data(), i, static_cast<std::uint32_t>(message.size()));
            sendto(udp.a, message.data(), message.size(), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&udp.addressB.GetSockAddr()), sizeof(sockaddr_in));
        }
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            recvfrom(udp.b, incoming.data(), incoming.size(), 0, nullptr, nullptr);
        }
    }
    SetBytes(state, payload, batch);
}

// One message out and its echo back, both through send, network thread,
// reader, queue and pump.
void BM_SessionPingPong(benchmark::State& state)
{
    Sessions sessions;
    sessions.OpenDatagrams();
    sessions.echo = true;
    const std::uint8_t data[8] = {};
    std::uint64_t expected = 0;
    for (auto _ : state)
    {
        sessions.client->Send(5, 1, data, sizeof(data), sessions.hostAddress);
        expected += 2;
        sessions.PumpUntil(expected);
    }
}

// As BM_SessionPingPong, but the client's channel queues its sends for the
// network thread, which is woken when one is queued instead of finding it
// when its 1 ms select timeout ends.
void BM_QueuedSendPingPong(benchmark::State& state)
{
    Sessions sessions;
    sessions.OpenDatagrams();
    sessions.client->SetChannelFlags(5, Network::WatchedFlag | Network::QueuedFlag);
    sessions.echo = true;
    const std::uint8_t data[8] = {};
    std::uint64_t expected = 0;
    for (auto _ : state)
    {
        sessions.client->Send(5, 1, data, sizeof(data), sessions.hostAddress);
        ++expected;
        // Two receipts a round: the host's and the echo's.
        while (sessions.received < expected * 2)
        {
            sessions.host->Pump(5, 0);
            sessions.client->Pump(5, 0);
        }
    }
}

void BM_PlainPingPong(benchmark::State& state)
{
    PlainUdp udp;
    std::uint8_t message[16] = {};
    for (auto _ : state)
    {
        sendto(udp.a, message, sizeof(message), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&udp.addressB.GetSockAddr()), sizeof(sockaddr_in));
        recvfrom(udp.b, message, sizeof(message), 0, nullptr, nullptr);
        sendto(udp.b, message, sizeof(message), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&udp.addressA.GetSockAddr()), sizeof(sockaddr_in));
        recvfrom(udp.a, message, sizeof(message), 0, nullptr, nullptr);
    }
}

// Each case runs about a second of measurement and well under two in all.
BENCHMARK(BM_SessionStream)->Arg(8)->Arg(64)->Arg(4096)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlainStream)->Arg(8)->Arg(64)->Arg(4096)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SessionDatagram)->Arg(8)->Arg(64)->Arg(4096)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlainDatagram)->Arg(8)->Arg(64)->Arg(4096)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SessionPingPong)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PlainPingPong)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_QueuedSendPingPong)->UseRealTime()->MinTime(1.0);

// The ratio reporter that also keeps the session ping's counters, so that
// every run states its longest ping beside the two-frame bound and fails
// when a ping passed it.
class NetReporter : public bench::RatioReporter
{
public:
    using RatioReporter::RatioReporter;

    // `ours` beside `reference` by their "median_us" counters, or by the
    // named counters (one run may hold both).
    void CompareMedians(std::string what, std::string ours, std::string reference,
                        std::string referenceCounter = "median_us", std::string oursCounter = "median_us")
    {
        medianPairs_.push_back({std::move(what), std::move(ours), std::move(oursCounter),
                                std::move(reference), std::move(referenceCounter)});
    }

    // Counts the median comparison named `what` into the verdict line of
    // `group`, which states how many of its ratios are within `limit`.
    void CheckWithin(const std::string& what, const std::string& group, double limit)
    {
        checks_[what] = {group, limit};
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            for (const auto& [name, counter] : run.counters)
            {
                if (!run.error_occurred && name.size() > 3 && name.compare(name.size() - 3, 3, "_us") == 0)
                {
                    counters_[run.benchmark_name()][name] = counter;
                }
            }
            // Only the repetitions themselves: the aggregates of a run with
            // repetitions (mean, median, spread) carry the same counters
            // under the same name, and the spread of the longest pings is
            // not a ping. The longest of every repetition is the run's.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration &&
                run.benchmark_name().rfind("BM_SessionPing/", 0) == 0)
            {
                const auto counter = [&run](const char* name)
                {
                    const auto found = run.counters.find(name);
                    return found != run.counters.end() ? static_cast<double>(found->second) : -1.0;
                };
                pingWorstMs_ = std::max(pingWorstMs_, counter("worst_ms"));
                pingWorstFrames_ = std::max(pingWorstFrames_, counter("worst_frames"));
                pingLateMs_ = std::max(pingLateMs_, counter("late_ms"));
            }
        }
        RatioReporter::ReportRuns(runs);
    }

    // Prints every median ratio, then one verdict line per checked group.
    void PrintMedianRatios() const
    {
        struct Verdict
        {
            double limit = 0.0;
            int checked = 0;
            int within = 0;
            double largest = 0.0;
            std::string largestWhat;
        };
        std::map<std::string, Verdict> verdicts;
        for (const auto& [what, ours, oursCounter, reference, referenceCounter] : medianPairs_)
        {
            const double oursMedian = Counter(ours, oursCounter);
            const double referenceMedian = Counter(reference, referenceCounter);
            if (oursMedian <= 0.0 || referenceMedian <= 0.0)
            {
                continue;
            }
            const double ratio = oursMedian / referenceMedian;
            bench::RatioReporter::PrintRatio(what, ratio);
            const auto check = checks_.find(what);
            if (check == checks_.end())
            {
                continue;
            }
            Verdict& verdict = verdicts[check->second.group];
            verdict.limit = check->second.limit;
            ++verdict.checked;
            verdict.within += ratio <= check->second.limit ? 1 : 0;
            if (ratio > verdict.largest)
            {
                verdict.largest = ratio;
                verdict.largestWhat = what;
            }
        }
        for (const auto& [group, verdict] : verdicts)
        {
            std::printf("verdict %s: %d of %d within %.1fx, largest %.3f (%s)\n", group.c_str(),
                        verdict.within, verdict.checked, verdict.limit, verdict.largest,
                        verdict.largestWhat.c_str());
        }
    }

    // Prints the longest ping's ratio to two frames; false when it passed
    // them. How late the host's frames started is printed beside it, as
    // what a loaded machine added, but excuses nothing: a delay in the ping
    // path that also holds up the host's frames must still fail.
    bool CheckPing() const
    {
        if (pingWorstMs_ < 0.0)
        {
            return true;
        }
        std::printf(
            "ratio session ping's longest in this run vs two frames: %.3f (%.1f ms; each ping measured "
            "within %.0f host frames; host frames started up to %.1f ms late)\n",
            pingWorstMs_ / TwoFramesMs, pingWorstMs_, pingWorstFrames_, pingLateMs_);
        return pingWorstMs_ <= TwoFramesMs;
    }

    double GetPingWorstMs() const { return pingWorstMs_; }

private:
    struct MedianPair
    {
        std::string what, ours, oursCounter, reference, referenceCounter;
    };

    // A run's counter, or 0 when the run or the counter is missing.
    double Counter(const std::string& run, const std::string& counter) const
    {
        const auto found = counters_.find(run);
        if (found == counters_.end())
        {
            return 0.0;
        }
        const auto value = found->second.find(counter);
        return value != found->second.end() ? value->second : 0.0;
    }

    struct Check
    {
        std::string group;
        double limit;
    };
    std::vector<MedianPair> medianPairs_;
    std::map<std::string, Check> checks_;
    std::map<std::string, std::map<std::string, double>> counters_;
    static constexpr double TwoFramesMs = 2000.0 / 60.0;
    double pingWorstMs_ = -1.0;
    double pingWorstFrames_ = -1.0;
    double pingLateMs_ = -1.0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    NetReporter reporter(true);
    for (const int size : {8, 64, 4096})
    {
        const std::string arg = std::to_string(size);
        reporter.Compare("framed stream vs plain TCP, " + arg + " bytes",
                         "BM_SessionStream/" + arg + "/min_time:1.000/real_time",
                         "BM_PlainStream/" + arg + "/min_time:1.000/real_time");
        reporter.Compare("framed datagrams vs plain UDP, " + arg + " bytes",
                         "BM_SessionDatagram/" + arg + "/min_time:1.000/real_time",
                         "BM_PlainDatagram/" + arg + "/min_time:1.000/real_time");
    }
    // bench_net_roundtrips.cpp: payload bytes, messages in flight; the
    // plain sockets back to back, paced like the engine's client, and paced
    // through the same thread hand-offs as the engine (with its waits, and
    // blocked).
    for (const char* protocol : {"Udp", "Tcp"})
    {
        for (const int payload : {64, 1024})
        {
            for (const int inFlight : {1, 32})
            {
                const std::string args = std::to_string(payload) + "/" + std::to_string(inFlight);
                const std::string what = std::string(protocol) + " round trip, engine vs plain sockets, " +
                                         std::to_string(payload) + " bytes, " + std::to_string(inFlight) +
                                         " in flight";
                const std::string engine =
                    std::string("BM_Engine") + protocol + "RoundTrip/" + args + "/iterations:400/manual_time";
                const std::string plain =
                    std::string("BM_Plain") + protocol + "RoundTrip/" + args + "/min_time:0.500/manual_time";
                const std::string paced = std::string("BM_PacedPlain") + protocol + "RoundTrip/" + args +
                                          "/iterations:400/manual_time";
                reporter.Compare(what, engine, plain);
                reporter.Compare(what + ", plain paced", engine, paced);
                reporter.CompareMedians(what + ", medians", engine, plain);
                reporter.CheckWithin(what + ", medians", "round trips, engine vs plain sockets back to back",
                                     2.0);
                reporter.CompareMedians(what + ", plain paced, medians", engine, paced);
                // Plain sockets through the same four thread hand-offs with
                // the design's waits (the bound it sets; run interleaved with
                // the engine's bursts), and blocked.
                const std::string handOffWhat =
                    std::string(protocol) +
                    " round trip, engine vs plain sockets through the same hand-offs, " +
                    std::to_string(payload) + " bytes, " + std::to_string(inFlight) + " in flight";
                reporter.CompareMedians(handOffWhat + ", medians", engine, engine, "bound_us");
                reporter.CheckWithin(handOffWhat + ", medians",
                                     "round trips, engine vs the bound its design sets (the same hand-offs "
                                     "and waits)",
                                     2.0);
                reporter.CompareMedians(handOffWhat + ", lower quartiles", engine, engine, "bound_q1_us",
                                        "q1_us");
                reporter.CheckWithin(handOffWhat + ", lower quartiles",
                                     "round trips, engine vs the bound its design sets, lower quartiles",
                                     2.0);
                reporter.CompareMedians(handOffWhat + ", blocked without timeouts, medians", engine,
                                        std::string("BM_BlockedHandOffPlain") + protocol + "RoundTrip/" +
                                            args + "/iterations:400/manual_time");
            }
        }
    }
    reporter.Compare("send to pumped handler ping-pong vs plain UDP ping-pong",
                     "BM_SessionPingPong/min_time:1.000/real_time",
                     "BM_PlainPingPong/min_time:1.000/real_time");
    reporter.Compare("queued-send ping-pong vs direct-send ping-pong",
                     "BM_QueuedSendPingPong/min_time:1.000/real_time",
                     "BM_SessionPingPong/min_time:1.000/real_time");
    reporter.Compare("session join (connect to reply handled) vs plain UDP ping-pong",
                     "BM_SessionJoin/iterations:500/manual_time",
                     "BM_PlainPingPong/min_time:1.000/real_time");
    // The frame period bounds the ping: a side whose pump went idle answers
    // in its next frame.
    reporter.CompareWithTime("session ping through both pumps at 60 frames a second vs two frames",
                             "BM_SessionPing/iterations:120/manual_time", 2e9 / 60.0);
    reporter.Compare("session ping through both pumps at 60 frames a second vs plain UDP ping-pong",
                     "BM_SessionPing/iterations:120/manual_time",
                     "BM_PlainPingPong/min_time:1.000/real_time");
    for (const int count : {100, 1000})
    {
        const std::string arg = std::to_string(count);
        reporter.Compare("host frame syncing " + arg + " objects vs " + arg + " plain sendto of their bytes",
                         "BM_HostSync/" + arg + "/min_time:1.000/real_time",
                         "BM_PlainSyncSends/" + arg + "/min_time:1.000/real_time");
        reporter.CompareWithTime("client pump of a frame's syncs of " + arg + " objects vs its 5 ms limit",
                                 "BM_ClientPump/" + arg + "/iterations:120/manual_time", 5e6);
    }
    for (const int count : {1000, 12000})
    {
        const std::string arg = std::to_string(count);
        reporter.Compare("client lookups of a frame's syncs of " + arg + " objects, id index vs list walk",
                         "BM_SyncLookupsIndexed/" + arg + "/min_time:0.500/real_time",
                         "BM_SyncLookupsListWalk/" + arg + "/min_time:0.500/real_time");
    }
    // A game that never starts its layer still updates it every frame.
    reporter.CompareWithTime("inactive session layer's frame update vs 1 us", "BM_InactiveUpdate", 1000.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    reporter.PrintMedianRatios();
    const bool pingWithinBound = reporter.CheckPing();
    benchmark::Shutdown();
    // A session that could not be made (no join, no client) measured
    // nothing: the run fails rather than report figures without it.
    for (const std::string& failure : reporter.GetFailures())
    {
        std::fprintf(stderr, "bench_net: FAILED %s\n", failure.c_str());
    }
    if (!pingWithinBound)
    {
        std::fprintf(stderr, "bench_net: FAILED the session ping's longest, %.1f ms, passes two frames\n",
                     reporter.GetPingWorstMs());
    }
    return reporter.GetFailures().empty() && pingWithinBound ? 0 : 1;
}
