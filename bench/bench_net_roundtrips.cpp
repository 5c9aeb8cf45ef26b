// Round trips over loopback through the socket engine beside plain sockets:
// a client sends a burst of messages (one or 32 in flight, 64 B or 1 KB of
// payload), its peer echoes each one, and an iteration ends when every echo
// is back. Each side has a thread of its own, as two programs would: the
// engine's peer pumps its session with the game's pump limits on its own
// thread and the client pumps on the benchmark's; the plain peer blocks in
// recv on its thread. Both move the same bytes (header and payload), and
// every TCP socket has TCP_NODELAY.
//
// The engine's client pumps with the game's idle limit, so every burst
// starts after all four threads have waited 3 ms; the plain sockets run
// their bursts back to back, and again paced like the engine (3 ms idle
// before each burst, not timed). Each run also states its median burst
// ("median_us"): on a shared machine the mean follows the few bursts whose
// threads waited for a processor.
//
// The engine's design puts every received message through two threads on
// its way to the code that answers it: the session's network thread, which
// waits in poll and reads it, and the owner's pump, which waits on the event
// queue's condition. A round trip therefore wakes four threads (the peer's
// two and the client's two) where the plain echo wakes two. The third plain
// reference ("hand-off") makes the same four wake-ups with nothing else: on
// each side a receiving thread blocked in recv hands each message through a
// mutex and condition-variable queue to a second thread that answers with a
// plain send, paced like the engine's client. It runs twice: with the
// design's own waits (the receiver polls with the network thread's 1 ms
// select timeout, the answerer waits at most the pump's 3 ms idle limit at a
// time, both going round again when the wait ends empty), which is the bound
// the design sets, and blocked without timeouts, the floor of the hand-offs
// alone. The engine's ratio to the first is what its own work adds; its
// bursts are interleaved with the engine's (see RunEngine).

#include "net/Network_Engine.h"

#include "core/Core_Startup.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Network::NetAddress;
using Clock = std::chrono::steady_clock;

// How long a burst may take before the run is called stuck (a lost datagram).
constexpr auto Stuck = std::chrono::seconds(2);

// The engine client's pump idle limit, which each of its bursts waits out
// after the last echo; the paced plain runs wait as long between bursts.
constexpr std::uint32_t PumpIdleMs = 3;

// The network thread's select timeout in the session layer's settings.
constexpr int SelectTimeoutMs = 1;

// Times of a run's bursts, in seconds; states their median in microseconds.
class BurstTimes
{
public:
    void Add(double seconds) { times_.push_back(seconds); }

    void Report(benchmark::State& state, const char* counter = "median_us")
    {
        state.counters[counter] = Fraction(0.5) * 1e6;
    }

    // The median, and under `q1Counter` the lower quartile: on a loaded
    // machine close to half of the bursts may wait for a processor, and a
    // median at the edge of that tail moves with its share, while the
    // quarter-way burst still shows the path the load left alone.
    void Report(benchmark::State& state, const char* counter, const char* q1Counter)
    {
        Report(state, counter);
        state.counters[q1Counter] = Fraction(0.25) * 1e6;
    }

private:
    // The time below which `fraction` of the bursts lie (0 without any).
    double Fraction(double fraction)
    {
        if (times_.empty())
        {
            return 0.0;
        }
        const auto at =
            times_.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(times_.size()) * fraction);
        std::nth_element(times_.begin(), at, times_.end());
        return *at;
    }

    std::vector<double> times_;
};

NetAddress Loopback()
{
    return NetAddress("127.0.0.1", 0);
}

NetAddress BoundAddress(int handle)
{
    NetAddress address;
    socklen_t length = sizeof(sockaddr_in);
    getsockname(handle, reinterpret_cast<sockaddr*>(&address.GetSockAddr()), &length);
    return address;
}

// Two sessions on loopback: the host echoes every message it receives and
// is pumped on its own thread; the client counts the echoes.
class EchoSessions
{
public:
    explicit EchoSessions(bool stream)
    {
        Network::SetLocalAddressOverride("127.0.0.1");
        manager_.Start();
        auto echo = [this](Network::SocketEvent& event)
        {
            if (event.kind == Network::MessageReceived)
            {
                hostSeen_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
                host_->Send(event.channel, event.messageId, event.payload, event.payloadSize, event.peer);
            }
            else if (event.kind == Network::ConnectionAccepted && event.record != nullptr)
            {
                // The listening channel's options leave Nagle on, which holds
                // back all but the first of a burst of small echoes until the
                // client's delayed acknowledgement (about 40 ms); both the
                // engine and the plain peer turn it off to measure themselves.
                const int on = 1;
                setsockopt(event.record->handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                accepted_ = true;
            }
            return true;
        };
        auto count = [this](Network::SocketEvent& event)
        {
            if (event.kind == Network::MessageReceived)
            {
                if (++echoes_ == expected_)
                {
                    lastEcho_ = Clock::now();
                }
            }
            else if (event.kind == Network::ConnectFinished)
            {
                connected_ = event.failed == 0;
            }
            return true;
        };
        // The session layer's settings: pumped queue, no wait, 1 ms select.
        host_ = manager_.CreateSession("bench", "", 0, echo, 0, false, 0, 0, 1);
        client_ = manager_.CreateSession("bench", "", 0, count, 0, false, 0, 0, 1);
        if (host_ == nullptr || client_ == nullptr)
        {
            return;
        }
        if (stream)
        {
            host_->OpenHost(Loopback(), 4);
            host_->GetChannelAddress(2, hostAddress_);
            channel_ = 3;
            client_->CreateChannel(channel_, Network::StreamSocket, Loopback(), Network::WatchedFlag,
                                   Network::NonBlockingOption | Network::NoDelayOption);
            client_->Connect(channel_, hostAddress_);
            const Clock::time_point from = Clock::now();
            while ((!accepted_ || !connected_) && Clock::now() - from < Stuck)
            {
                host_->Pump(5, 0);
                client_->Pump(5, 0);
            }
            ready_ = accepted_ && connected_;
        }
        else
        {
            host_->CreateChannel(4, Network::DatagramSocket, Loopback(), Network::WatchedFlag,
                                 Network::NonBlockingOption);
            channel_ = 5;
            client_->CreateChannel(channel_, Network::DatagramSocket, Loopback(), Network::WatchedFlag,
                                   Network::NonBlockingOption);
            ready_ = host_->GetChannelAddress(4, hostAddress_);
        }
        if (ready_)
        {
            peer_ = std::thread(
                [this]
                {
                    while (running_.load(std::memory_order_relaxed))
                    {
                        host_->Pump(5, 3);
                    }
                });
        }
    }

    ~EchoSessions()
    {
        running_ = false;
        if (peer_.joinable())
        {
            peer_.join();
        }
    }

    bool IsReady() const { return ready_; }

    // Sends `burst` messages and pumps the client as the game does (its
    // pump limits) until all their echoes are back; the time from the first
    // send to the last echo's dispatch, or a negative time when they are not
    // back in time.
    double RoundTrip(const std::vector<std::uint8_t>& payload, std::uint32_t burst)
    {
        const Clock::time_point sent = Clock::now();
        for (std::uint32_t i = 0; i < burst; ++i)
        {
            client_->Send(channel_, i, payload.data(), static_cast<std::uint32_t>(payload.size()),
                          hostAddress_);
        }
        sendsLeg_ = std::chrono::duration<double>(Clock::now() - sent).count();
        expected_ += burst;
        while (echoes_ < expected_)
        {
            client_->Pump(5, PumpIdleMs);
            if (Clock::now() - sent > Stuck)
            {
                return -1.0;
            }
        }
        const Clock::time_point seen{Clock::duration(hostSeen_.load(std::memory_order_relaxed))};
        outLeg_ = std::chrono::duration<double>(seen - sent).count();
        return std::chrono::duration<double>(lastEcho_ - sent).count();
    }

    // The last round trip's time from the first send to the host's handler
    // seeing its last message (one in flight: the way out).
    double OutLeg() const { return outLeg_; }
    // The last round trip's time the client took to make its sends.
    double SendsLeg() const { return sendsLeg_; }

private:
    Core::Startup guard_;
    Network::Zib_Network_Manager manager_;
    Network::Zib_Session* host_ = nullptr;
    Network::Zib_Session* client_ = nullptr;
    NetAddress hostAddress_;
    std::uint32_t channel_ = 0;
    std::uint64_t echoes_ = 0;
    Clock::time_point lastEcho_;
    std::uint64_t expected_ = 0;
    bool accepted_ = false;
    bool connected_ = false;
    bool ready_ = false;
    std::atomic<bool> running_{true};
    std::thread peer_;
    std::atomic<Clock::rep> hostSeen_{0};
    double outLeg_ = 0.0;
    double sendsLeg_ = 0.0;
};

// Reads exactly `length` bytes; false when the stream ends first.
bool ReadWhole(int handle, std::uint8_t* bytes, std::size_t length)
{
    std::size_t got = 0;
    while (got < length)
    {
        const ssize_t count = recv(handle, bytes + got, length - got, 0);
        if (count <= 0)
        {
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    return true;
}

bool WriteWhole(int handle, const std::uint8_t* bytes, std::size_t length)
{
    std::size_t sent = 0;
    while (sent < length)
    {
        const ssize_t count = send(handle, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count <= 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// A connected pair of TCP sockets on loopback, both with TCP_NODELAY.
void ConnectStreamPair(int& client, int& peer)
{
    const NetAddress any = Loopback();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    bind(listener, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
    listen(listener, 1);
    const NetAddress target = BoundAddress(listener);
    client = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    connect(client, reinterpret_cast<const sockaddr*>(&target.GetSockAddr()), sizeof(sockaddr_in));
    peer = accept(listener, nullptr, nullptr);
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    close(listener);
}

// Two UDP sockets bound on loopback.
void BindDatagramPair(int& client, int& peer)
{
    const NetAddress any = Loopback();
    client = socket(AF_INET, SOCK_DGRAM, 0);
    peer = socket(AF_INET, SOCK_DGRAM, 0);
    bind(client, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
    bind(peer, reinterpret_cast<const sockaddr*>(&any.GetSockAddr()), sizeof(sockaddr_in));
}

// Plain sockets: `client` on the benchmark's thread, the echoing peer on
// its own thread blocking in recv. A datagram peer ends on an empty
// datagram, a stream peer when the client closes.
class PlainEcho
{
public:
    PlainEcho(bool stream, std::size_t messageSize)
    {
        if (stream)
        {
            ConnectStreamPair(client_, peer_);
            thread_ = std::thread(
                [this, messageSize]
                {
                    std::vector<std::uint8_t> message(messageSize);
                    while (ReadWhole(peer_, message.data(), message.size()) &&
                           WriteWhole(peer_, message.data(), message.size()))
                    {
                    }
                });
        }
        else
        {
            BindDatagramPair(client_, peer_);
            peerAddress_ = BoundAddress(peer_);
            thread_ = std::thread(
                [this, messageSize]
                {
                    std::vector<std::uint8_t> message(messageSize);
                    for (;;)
                    {
                        sockaddr_in from{};
                        socklen_t length = sizeof from;
                        const ssize_t count = recvfrom(peer_, message.data(), message.size(), 0,
                                                       reinterpret_cast<sockaddr*>(&from), &length);
                        if (count <= 0)
                        {
                            return;
                        }
                        sendto(peer_, message.data(), static_cast<std::size_t>(count), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&from), length);
                    }
                });
        }
        stream_ = stream;
    }

    ~PlainEcho()
    {
        if (stream_)
        {
            shutdown(client_, SHUT_RDWR);
        }
        else
        {
            sendto(client_, nullptr, 0, MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&peerAddress_.GetSockAddr()), sizeof(sockaddr_in));
        }
        thread_.join();
        close(client_);
        close(peer_);
    }

    bool RoundTrip(std::vector<std::uint8_t>& message, std::uint32_t burst)
    {
        for (std::uint32_t i = 0; i < burst; ++i)
        {
            Network::WriteHeader(message.data(), i, static_cast<std::uint32_t>(message.size()));
            if (stream_ ? !WriteWhole(client_, message.data(), message.size())
                        : sendto(client_, message.data(), message.size(), MSG_NOSIGNAL,
                                 reinterpret_cast<const sockaddr*>(&peerAddress_.GetSockAddr()),
                                 sizeof(sockaddr_in)) < 0)
            {
                return false;
            }
        }
        for (std::uint32_t i = 0; i < burst; ++i)
        {
            if (stream_ ? !ReadWhole(client_, message.data(), message.size())
                        : recv(client_, message.data(), message.size(), 0) <= 0)
            {
                return false;
            }
        }
        return true;
    }

private:
    int client_ = -1;
    int peer_ = -1;
    NetAddress peerAddress_;
    bool stream_ = false;
    std::thread thread_;
};

// Times the bursts of `echo` (PlainEcho or HandOffEcho) until the run
// ends. `paced`: each burst follows PumpIdleMs of idleness, as the engine
// client's do, and only the burst is timed.
// One burst of `echo`, in seconds (negative when it failed); `paced`: after
// PumpIdleMs of idleness, which is not timed.
template <typename Echo>
double TimeBurst(Echo& echo, std::vector<std::uint8_t>& message, std::uint32_t burst, bool paced)
{
    if (paced)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(PumpIdleMs));
    }
    const Clock::time_point sent = Clock::now();
    if (!echo.RoundTrip(message, burst))
    {
        return -1.0;
    }
    return std::chrono::duration<double>(Clock::now() - sent).count();
}

template <typename Echo>
void RunBursts(benchmark::State& state, Echo& echo, std::vector<std::uint8_t>& message, bool paced,
               const char* failure)
{
    const auto burst = static_cast<std::uint32_t>(state.range(1));
    BurstTimes times;
    for (auto _ : state)
    {
        const double seconds = TimeBurst(echo, message, burst, paced);
        if (seconds < 0.0)
        {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(seconds);
        times.Add(seconds);
    }
    times.Report(state);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * burst);
}

void RunPlain(benchmark::State& state, bool stream, bool paced = false)
{
    std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)) + Network::HeaderSize, 0x5A);
    PlainEcho echo(stream, message.size());
    RunBursts(state, echo, message, paced, "plain echo failed");
}

void BM_PlainUdpRoundTrip(benchmark::State& state)
{
    RunPlain(state, false);
}

void BM_PlainTcpRoundTrip(benchmark::State& state)
{
    RunPlain(state, true);
}

void BM_PacedPlainUdpRoundTrip(benchmark::State& state)
{
    RunPlain(state, false, true);
}

void BM_PacedPlainTcpRoundTrip(benchmark::State& state)
{
    RunPlain(state, true, true);
}

// Messages handed from a receiving thread to the thread that acts on them,
// as the engine's network thread hands them to a pump: a push wakes the one
// waiter after the lock is dropped.
class HandOff
{
public:
    void Push(std::vector<std::uint8_t> message)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            messages_.push_back(std::move(message));
        }
        pushed_.notify_one();
    }

    // Waits for a message, in waits of at most `timedMs` when that is not
    // 0; false when the queue was closed and is empty.
    bool Take(std::vector<std::uint8_t>& message, std::uint32_t timedMs)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        while (messages_.empty() && !closed_)
        {
            if (timedMs > 0)
            {
                pushed_.wait_for(guard, std::chrono::milliseconds(timedMs));
            }
            else
            {
                pushed_.wait(guard);
            }
        }
        if (messages_.empty())
        {
            return false;
        }
        message = std::move(messages_.front());
        messages_.pop_front();
        return true;
    }

    void Close()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            closed_ = true;
        }
        pushed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<std::vector<std::uint8_t>> messages_;
    bool closed_ = false;
};

// Plain sockets through the engine's hand-offs: on each side a thread
// waiting in poll (`timed`: with the select timeout) or blocked in recv
// passes every message through a HandOff; the peer's second thread echoes
// it with a plain send, the client's is the benchmark's thread. A blocked
// receiver wakes every 100 ms to see whether the run has ended; a wait for
// data is never cut short by that.
class HandOffEcho
{
public:
    HandOffEcho(bool stream, bool timed, std::size_t messageSize)
        : stream_(stream), timed_(timed), size_(messageSize)
    {
        if (stream)
        {
            ConnectStreamPair(client_, peer_);
        }
        else
        {
            BindDatagramPair(client_, peer_);
            peerAddress_ = BoundAddress(peer_);
            clientAddress_ = BoundAddress(client_);
        }
        const timeval check{0, 100000};
        for (const int handle : {client_, peer_})
        {
            setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &check, sizeof(check));
        }
        clientReceiver_ = std::thread([this] { Receive(client_, clientQueue_); });
        peerReceiver_ = std::thread([this] { Receive(peer_, peerQueue_); });
        peerAnswerer_ = std::thread(
            [this]
            {
                std::vector<std::uint8_t> message;
                while (peerQueue_.Take(message, TakeWaitMs()) && Send(peer_, clientAddress_, message))
                {
                }
            });
    }

    ~HandOffEcho()
    {
        running_ = false;
        clientReceiver_.join();
        peerReceiver_.join();
        peerAnswerer_.join();
        close(client_);
        close(peer_);
    }

    bool RoundTrip(std::vector<std::uint8_t>& message, std::uint32_t burst)
    {
        for (std::uint32_t i = 0; i < burst; ++i)
        {
            Network::WriteHeader(message.data(), i, static_cast<std::uint32_t>(message.size()));
            if (!Send(client_, peerAddress_, message))
            {
                return false;
            }
        }
        std::vector<std::uint8_t> echo;
        for (std::uint32_t i = 0; i < burst; ++i)
        {
            if (!clientQueue_.Take(echo, TakeWaitMs()))
            {
                return false;
            }
        }
        return true;
    }

private:
    std::uint32_t TakeWaitMs() const { return timed_ ? PumpIdleMs : 0; }

    bool Send(int handle, const NetAddress& to, const std::vector<std::uint8_t>& message) const
    {
        return stream_
                   ? WriteWhole(handle, message.data(), message.size())
                   : sendto(handle, message.data(), message.size(), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&to.GetSockAddr()), sizeof(sockaddr_in)) >= 0;
    }

    // Reads whole messages (a stream's in pieces, a datagram at once) and
    // hands each on; closes `queue` when the run ends or the socket fails.
    void Receive(int handle, HandOff& queue)
    {
        std::vector<std::uint8_t> message(size_);
        std::size_t got = 0;
        while (running_.load(std::memory_order_relaxed))
        {
            if (timed_)
            {
                pollfd watch{handle, POLLIN, 0};
                if (poll(&watch, 1, SelectTimeoutMs) <= 0)
                {
                    continue;
                }
            }
            const ssize_t count =
                recv(handle, message.data() + got, message.size() - got, timed_ ? MSG_DONTWAIT : 0);
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                continue;
            }
            if (count <= 0)
            {
                break;
            }
            got = stream_ ? got + static_cast<std::size_t>(count) : message.size();
            if (got == message.size())
            {
                queue.Push(message);
                got = 0;
            }
        }
        queue.Close();
    }

    bool stream_;
    bool timed_;
    std::size_t size_;
    int client_ = -1;
    int peer_ = -1;
    NetAddress peerAddress_;
    NetAddress clientAddress_;
    std::atomic<bool> running_{true};
    HandOff clientQueue_;
    HandOff peerQueue_;
    std::thread clientReceiver_;
    std::thread peerReceiver_;
    std::thread peerAnswerer_;
};

// The hand-offs blocked without timeouts, paced like the engine's client.
// (With the design's waits they run inside the engine's benchmark.)
void RunBlockedHandOff(benchmark::State& state, bool stream)
{
    std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)) + Network::HeaderSize, 0x5A);
    HandOffEcho echo(stream, false, message.size());
    RunBursts(state, echo, message, true, "hand-off echo failed");
}

// The pump returns only once it has been idle for its limit, so the time
// is taken in the handler and the idle tail is not counted. Each engine
// burst is followed by one through the same hand-offs with the design's
// waits (HandOffEcho, timed), paced as the engine's are, so that the two
// share the machine's load of the moment: on a shared machine the load
// changes over seconds, and runs taken one after the other compared the
// engine's quiet second with the reference's busy one, or the reverse.
// The iteration's time is the engine's burst; "bound_us" states the
// hand-offs' median, "q1_us" and "bound_q1_us" the two lower quartiles,
// "out_us"/"back_us" the engine's ways out and back (send to the peer's
// handler, and on to the client's), and "sends_us" the part of the way out
// the client takes to make its sends.
void RunEngine(benchmark::State& state, bool stream)
{
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    std::vector<std::uint8_t> message(payload.size() + Network::HeaderSize, 0x5A);
    const auto burst = static_cast<std::uint32_t>(state.range(1));
    EchoSessions sessions(stream);
    if (!sessions.IsReady())
    {
        state.SkipWithError("no sessions");
        return;
    }
    HandOffEcho handOff(stream, true, message.size());
    BurstTimes times;
    BurstTimes bound;
    BurstTimes out;
    BurstTimes back;
    BurstTimes sends;
    for (auto _ : state)
    {
        const double seconds = sessions.RoundTrip(payload, burst);
        if (seconds < 0.0)
        {
            state.SkipWithError("echoes lost");
            return;
        }
        state.SetIterationTime(seconds);
        times.Add(seconds);
        out.Add(sessions.OutLeg());
        back.Add(seconds - sessions.OutLeg());
        sends.Add(sessions.SendsLeg());
        const double reference = TimeBurst(handOff, message, burst, true);
        if (reference < 0.0)
        {
            state.SkipWithError("hand-off echo failed");
            return;
        }
        bound.Add(reference);
    }
    times.Report(state, "median_us", "q1_us");
    bound.Report(state, "bound_us", "bound_q1_us");
    out.Report(state, "out_us");
    back.Report(state, "back_us");
    sends.Report(state, "sends_us");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * burst);
}

void BM_EngineUdpRoundTrip(benchmark::State& state)
{
    RunEngine(state, false);
}

void BM_EngineTcpRoundTrip(benchmark::State& state)
{
    RunEngine(state, true);
}

void BM_BlockedHandOffPlainUdpRoundTrip(benchmark::State& state)
{
    RunBlockedHandOff(state, false);
}

void BM_BlockedHandOffPlainTcpRoundTrip(benchmark::State& state)
{
    RunBlockedHandOff(state, true);
}

// Payload bytes, messages in flight.
void RoundTripArgs(benchmark::internal::Benchmark* bench)
{
    for (const std::int64_t payload : {64, 1024})
    {
        for (const std::int64_t inFlight : {1, 32})
        {
            bench->Args({payload, inFlight});
        }
    }
}

// Each paced iteration lasts its round trip plus 3 ms idle; each engine
// iteration two round trips and two such idle times.
BENCHMARK(BM_EngineUdpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);
BENCHMARK(BM_PlainUdpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->MinTime(0.5);
BENCHMARK(BM_PacedPlainUdpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);
BENCHMARK(BM_BlockedHandOffPlainUdpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);
BENCHMARK(BM_EngineTcpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);
BENCHMARK(BM_PlainTcpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->MinTime(0.5);
BENCHMARK(BM_PacedPlainTcpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);
BENCHMARK(BM_BlockedHandOffPlainTcpRoundTrip)->Apply(RoundTripArgs)->UseManualTime()->Iterations(400);

} // namespace
