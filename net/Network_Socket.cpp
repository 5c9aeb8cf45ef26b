/*
 * Wraps POSIX socket calls for the engine: opening sockets, turning option bits into setsockopt
 * and fcntl calls, closing descriptors, growing raw buffers, and sending whole messages on
 * streams. SendWhole is where sends enter. On a blocking socket it loops on send itself. On a
 * non-blocking one it pushes what the kernel takes through SendSome and hands the rest to Keep,
 * which appends it to the record's chunk queue. FlushPending drains that queue front first, and
 * hasPending tells other threads whether bytes wait; both expect the caller to hold the record's
 * send mutex.
 */
#include "net/Network_Socket.h"

#include "core/Core_Stopwatch.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace Network
{

// Releases what the record owns. CloseSocket does nothing when the handle is already -1, and
// deleting null arrays is allowed, so a record that never got a socket or buffers is destroyed the
// same way.
SocketRecord::~SocketRecord()
{
    CloseSocket(handle);
    delete[] receiveBuffer;
    delete[] sendBuffer;
}

void CapRetransmission(int handle)
{
    // Linux 6.15 and later take the option; earlier kernels refuse it and
    // keep their own bound (two minutes), which is all they can do.
#ifndef TCP_RTO_MAX_MS
    constexpr int TCP_RTO_MAX_MS = 44;
#endif
    // The option takes an int of milliseconds; the setsockopt result is ignored, so a kernel that
    // refuses it leaves the socket usable with its default bound.
    const int most = static_cast<int>(MaxRetransmissionIntervalMs);
    setsockopt(handle, IPPROTO_TCP, TCP_RTO_MAX_MS, &most, sizeof most);
}

int OpenSocket(std::int32_t type)
{
    // Maps the engine's type to the system's; any other value, ClosedSocket included, returns -1
    // without calling socket().
    const int kind = type == StreamSocket ? SOCK_STREAM : type == DatagramSocket ? SOCK_DGRAM : -1;
    if (kind < 0)
    {
        return -1;
    }
    const int handle = socket(AF_INET, kind | SOCK_CLOEXEC, 0);
    // Only streams get the cap: datagram sockets have no retransmission.
    if (handle >= 0 && type == StreamSocket)
    {
        CapRetransmission(handle);
    }
    return handle;
}

bool ApplyOptions(int handle, std::int32_t type, std::uint32_t mask)
{
    struct Option
    {
        std::uint32_t bit;
        int level;
        int name;
    };
    // Table order follows the rising bit values, so options are set in the order the header
    // promises; the non-blocking and hard-close bits need other calls and come after the table.
    static const Option options[] = {
        {BroadcastOption, SOL_SOCKET, SO_BROADCAST},    {DebugOption, SOL_SOCKET, SO_DEBUG},
        {DontRouteOption, SOL_SOCKET, SO_DONTROUTE},    {KeepAliveOption, SOL_SOCKET, SO_KEEPALIVE},
        {ReuseAddressOption, SOL_SOCKET, SO_REUSEADDR}, {NoDelayOption, IPPROTO_TCP, TCP_NODELAY},
    };
    const int on = 1;
    for (const Option& option : options)
    {
        // Stops at the first failing option, and options already set stay set, so false can leave
        // the socket partly configured.
        if ((mask & option.bit) != 0 && setsockopt(handle, option.level, option.name, &on, sizeof(on)) != 0)
        {
            return false;
        }
    }
    if ((mask & NonBlockingOption) != 0)
    {
        // Reads the current flags first so that adding O_NONBLOCK keeps the others.
        const int current = fcntl(handle, F_GETFL);
        if (current < 0 || fcntl(handle, F_SETFL, current | O_NONBLOCK) != 0)
        {
            return false;
        }
    }
    // Linger on with a 0 s timeout makes close() reset the connection and drop unsent data instead
    // of shutting down gracefully; datagram sockets skip it even when the bit is set.
    if ((mask & HardCloseOption) != 0 && type == StreamSocket)
    {
        const linger hard{1, 0};
        if (setsockopt(handle, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard)) != 0)
        {
            return false;
        }
    }
    return true;
}

// Sets the caller's variable to -1 after closing, so a second call on the same variable does
// nothing rather than closing a descriptor number that was since reused.
void CloseSocket(int& handle)
{
    if (handle >= 0)
    {
        close(handle);
        handle = -1;
    }
}

// Example: capacity 1024 and size 1500 give a fresh 1500-byte buffer with nothing copied; a later
// call with 800 returns true and keeps that buffer and its bytes.
bool GrowBuffer(std::uint8_t*& buffer, std::size_t& capacity, std::size_t size)
{
    if (capacity >= size)
    {
        return true;
    }
    auto* grown = new (std::nothrow) std::uint8_t[size];
    if (grown == nullptr)
    {
        return false;
    }
    delete[] buffer;
    buffer = grown;
    capacity = size;
    return true;
}

long SocketSource::Available()
{
    int count = 0;
    // FIONREAD reports the bytes ready to read; -1 on failure, so callers can tell an error from 0
    // waiting.
    return ioctl(handle_, FIONREAD, &count) == 0 ? count : -1;
}

long SocketSource::Receive(std::uint8_t* destination, std::size_t capacity)
{
    // MSG_DONTWAIT makes this read non-blocking even on a blocking socket; the result is recv's
    // own: bytes read, 0 once the peer shut down, -1 with errno set.
    return recv(handle_, destination, capacity, MSG_DONTWAIT);
}

namespace
{

// Sends as much as the socket takes without blocking: the count sent, or -1
// on an error other than a full socket.
long SendSome(int handle, const std::uint8_t* bytes, std::size_t length)
{
    // Loops because send may take fewer bytes than asked. Example: length 10000, the kernel takes
    // 6000 and then reports EAGAIN, so 6000 is returned. MSG_NOSIGNAL turns a broken pipe into an
    // error return instead of SIGPIPE.
    std::size_t sent = 0;
    while (sent < length)
    {
        const ssize_t result = send(handle, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK)
            {
                break;
            }
            return -1;
        }
        sent += static_cast<std::size_t>(result);
    }
    return static_cast<long>(sent);
}

bool Keep(SocketRecord& record, const std::uint8_t* bytes, std::size_t length)
{
    // Counts everything already waiting plus this message. Example: 100 bytes short of
    // MaxPendingSend waiting and a 200-byte message fail, with the close reason set for the
    // caller's close.
    if (record.pendingBytes + length > MaxPendingSend)
    {
        record.closeReason = SendBacklogFull;
        return false;
    }
    try
    {
        // Small messages share the last chunk while it has room, so a burst
        // of them is not a chunk each; nothing already kept moves.
        std::vector<std::uint8_t>* last = record.pending.empty() ? nullptr : &record.pending.back();
        // A new chunk starts when there is none or the last one's reserved room cannot take the
        // message, so insert never reallocates a chunk; a message longer than PendingChunkSize
        // gets a chunk of its own size.
        if (last == nullptr || last->size() + length > last->capacity())
        {
            record.pending.emplace_back();
            last = &record.pending.back();
            last->reserve(std::max(length, PendingChunkSize));
        }
        last->insert(last->end(), bytes, bytes + length);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Counted only after the copy succeeded; the release store pairs with the acquire loads of
    // hasPending.
    record.pendingBytes += length;
    record.hasPending.store(true, std::memory_order_release);
    return true;
}

} // namespace

// A partly sent front chunk keeps its offset in pendingSent and the call returns true with
// hasPending still set; the flag is cleared only once every chunk has gone.
bool FlushPending(SocketRecord& record)
{
    while (!record.pending.empty())
    {
        std::vector<std::uint8_t>& front = record.pending.front();
        const std::size_t left = front.size() - record.pendingSent;
        const long sent = SendSome(record.handle, front.data() + record.pendingSent, left);
        if (sent < 0)
        {
            return false;
        }
        record.pendingSent += static_cast<std::size_t>(sent);
        record.pendingBytes -= static_cast<std::size_t>(sent);
        if (static_cast<std::size_t>(sent) < left)
        {
            // The socket is full: the rest waits for the next writable pass.
            return true;
        }
        record.pending.pop_front();
        record.pendingSent = 0;
    }
    record.hasPending.store(false, std::memory_order_release);
    return true;
}

bool SendWhole(SocketRecord& record, const std::uint8_t* message, std::size_t length,
               std::uint32_t deadlineMs)
{
    // Blocking path: without a deadline, send blocks and the loop only covers short sends and
    // signals.
    if (!record.IsNonBlocking())
    {
        std::size_t sent = 0;
        Core::Stopwatch waited;
        waited.Start();
        while (sent < length)
        {
            int flags = MSG_NOSIGNAL;
            if (deadlineMs > 0)
            {
                // Waits for room no longer than the deadline, then sends
                // what fits without blocking.
                const double left = static_cast<double>(deadlineMs) - waited.GetElapsed();
                pollfd watch{record.handle, POLLOUT, 0};
                // The poll wait rounds up by 1 ms: with a 500 ms deadline and 499.6 ms elapsed,
                // 0.4 ms is left and poll waits 1 ms instead of 0; once no time is left, ready is
                // 0 and the call fails.
                const int ready = left > 0.0 ? poll(&watch, 1, static_cast<int>(left) + 1) : 0;
                if (ready < 0 && errno == EINTR)
                {
                    continue;
                }
                if (ready <= 0)
                {
                    return false;
                }
                flags |= MSG_DONTWAIT;
            }
            const ssize_t result = send(record.handle, message + sent, length - sent, flags);
            // A socket reported writable may still refuse; with a deadline this goes back through
            // poll, which enforces the time limit.
            if (result < 0 && deadlineMs > 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                continue;
            }
            if (result < 0 && errno == EINTR)
            {
                continue;
            }
            // A send that returns 0 ends the call with false as well.
            if (result <= 0)
            {
                return false;
            }
            sent += static_cast<std::size_t>(result);
        }
        return true;
    }
    // Non-blocking path: while earlier bytes wait, this message must not reach the wire ahead of
    // them.
    if (record.hasPending.load(std::memory_order_acquire))
    {
        // Try to make room first, then keep the message behind what waits.
        if (!FlushPending(record))
        {
            return false;
        }
        // Still pending after the flush means the socket filled up, so the whole message is kept
        // behind.
        if (record.hasPending.load(std::memory_order_acquire))
        {
            return Keep(record, message, length);
        }
    }
    // Nothing waits: send directly and keep only the unsent tail. Example: 10000 bytes, 6000
    // taken, 4000 kept.
    const long sent = SendSome(record.handle, message, length);
    if (sent < 0)
    {
        return false;
    }
    const auto done = static_cast<std::size_t>(sent);
    return done == length || Keep(record, message + done, length - done);
}

} // namespace Network
