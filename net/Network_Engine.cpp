/*
 * Runs a session's socket work: setup and teardown of its network thread, numbered channel
 * records, close and connect requests, and the optional broadcast thread, plus a manager that owns
 * the sessions. Public calls take the session's write or read lock and look up a live record. They
 * either act on it at once or queue a request in closeRequests_ or connectRequests_ and call Wake.
 * The network thread then serves the request and reports through the event queue. A record's use
 * count keeps it alive while the lock is let go, and its closing flag hides it from later lookups.
 * Shutdown stops both threads before it frees the records, queues their close events and drains
 * the queue.
 */
#include "net/Network_Engine.h"

#include "core/Core_Stopwatch.h"
#include "net/Network_Locks.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace Network
{

namespace
{

// Numbers sessions in creation order; fetch_add returns the value before the increment, so the
// first session gets 0.
std::atomic<std::uint32_t> g_sessionCounter{0};

// A wait between looks at something another thread will change.
void Yield()
{
    // A short sleep rather than a spin, so a loop such as WaitClosed's does not keep a core busy
    // while it waits for another thread.
    PAL::Thread::Sleep(1);
}

// The address "any" of a bind, pinned to the loopback override when one is
// set so that a test host never binds beyond it.
NetAddress AnyAddress(std::int32_t port)
{
    const std::string pinned = GetLocalAddressOverride();
    // With no override, NetAddress gets a null text rather than the empty string.
    return NetAddress(pinned.empty() ? nullptr : pinned.c_str(), port);
}

// `address` with its last `bytes` host bytes set to 255; every byte for
// any other count.
std::uint32_t BroadcastAddressOf(std::uint32_t address, std::uint32_t addressClass)
{
    std::uint32_t host = ntohl(address);
    switch (addressClass)
    {
    case 1:
        host |= 0x000000FFu;
        break;
    case 2:
        host |= 0x0000FFFFu;
        break;
    case 3:
        host |= 0x00FFFFFFu;
        break;
    default:
        host = 0xFFFFFFFFu;
        break;
    }
    return htonl(host);
}

// A blocking socket's connect that gives up after `deadlineMs`: the socket
// is made non-blocking for the attempt and restored afterwards, so a host
// that never answers cannot hold the caller. 0 when connected.
int ConnectWithin(int handle, const NetAddress& address, std::uint32_t deadlineMs)
{
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        return -1;
    }
    int result =
        connect(handle, reinterpret_cast<const sockaddr*>(&address.GetSockAddr()), sizeof(sockaddr_in));
    // A non-blocking connect usually answers EINPROGRESS. An immediate success (result 0) skips
    // the wait, and any other errno leaves result nonzero.
    if (result != 0 && (errno == EINPROGRESS || errno == EINTR))
    {
        Core::Stopwatch waited;
        waited.Start();
        result = -1;
        for (;;)
        {
            // The remaining budget is recomputed from the stopwatch on each pass, so a poll
            // interrupted by EINTR does not restart the full deadline.
            const double left = static_cast<double>(deadlineMs) - waited.GetElapsed();
            if (left <= 0.0)
            {
                break;
            }
            pollfd watch{handle, POLLOUT, 0};
            // The +1 makes up for truncation, so poll never gets a timeout of 0 (an immediate
            // return) while time remains; a remainder of 0.4 waits 1.
            const int ready = poll(&watch, 1, static_cast<int>(left) + 1);
            // Only EINTR retries. A poll error or a timeout falls through to the break with result
            // still -1.
            if (ready < 0 && errno == EINTR)
            {
                continue;
            }
            if (ready > 0)
            {
                int error = 0;
                socklen_t length = sizeof error;
                // Writability alone does not mean the connect succeeded: SO_ERROR holds its
                // outcome, and a refused connection leaves result at -1.
                if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                {
                    result = 0;
                }
            }
            break;
        }
    }
    // Restored on every path that got past reading the flags, failure included, so the caller
    // keeps its blocking socket.
    fcntl(handle, F_SETFL, flags);
    return result;
}

} // namespace

std::string DescribeSocketError(int error)
{
    // Three common bind and listen errors get their own words; every other number falls back to
    // strerror.
    switch (error)
    {
    case EADDRINUSE:
        return "the port is in use";
    case EACCES:
        return "permission denied (ports below 1024 need privileges)";
    case EADDRNOTAVAIL:
        return "the address is not one of this machine's";
    default:
        return std::strerror(error);
    }
}

// ---------------------------------------------------------------------------
// Initialisation and shutdown

Zib_Session::Zib_Session() : sessionNumber_(g_sessionCounter.fetch_add(1)) {}

Zib_Session::~Zib_Session()
{
    // Shutdown must run before ReleaseLocks, because it waits on endMutex_ and endCondition_ and
    // takes lock_, all of which ReleaseLocks destroys.
    Shutdown();
    ReleaseLocks();
}

bool Zib_Session::ReadLocalAddress()
{
    const std::string pinned = GetLocalAddressOverride();
    if (!pinned.empty())
    {
        // Nothing is looked up: the host takes the given address as it is.
        hostName_ = pinned;
        local_.Set(pinned.c_str(), 0);
        localText_ = pinned;
        // Fails when the override text leaves the address at INADDR_ANY, since a session needs a
        // concrete local address.
        return local_.GetAddress() != INADDR_ANY;
    }
    char name[256] = {};
    // The buffer is zero-filled and one byte is held back, so the name stays terminated even if
    // gethostname truncates it without a terminator.
    if (gethostname(name, sizeof(name) - 1) != 0)
    {
        return false;
    }
    hostName_ = name;
    const std::uint32_t address = ResolveHost(name);
    if (address == INADDR_NONE)
    {
        return false;
    }
    // Port 0 with the resolved address; RefreshText rebuilds the dotted text that localText_
    // copies.
    local_.Set(nullptr, 0);
    local_.SetAddress(address);
    local_.RefreshText();
    localText_ = local_.GetText();
    return true;
}

void Zib_Session::Wake()
{
    const std::uint64_t one = 1;
    // A failed write leaves the thread to wake at its timeout, as without
    // the signal; a full counter is already a pending wake.
    [[maybe_unused]] const ssize_t written = write(wakeHandle_, &one, sizeof one);
}

void Zib_Session::ClearWake()
{
    std::uint64_t count = 0;
    // Reading an eventfd returns its whole counter and resets it to zero, so several Wake calls
    // collapse into one. With EFD_NONBLOCK, a read with nothing pending returns at once.
    [[maybe_unused]] const ssize_t read = ::read(wakeHandle_, &count, sizeof count);
}

void Zib_Session::ReleaseLocks()
{
    // Each handle is reset after release, so the second call that a failed Initialise and the
    // destructor make does not close the eventfd again.
    if (wakeHandle_ >= 0)
    {
        close(wakeHandle_);
        wakeHandle_ = -1;
    }
    threads_.DestroyCondition(endCondition_);
    threads_.DestroyMutex(endMutex_);
    threads_.DestroyRWLock(lock_);
    endCondition_ = nullptr;
    endMutex_ = nullptr;
    lock_ = nullptr;
}

bool Zib_Session::Initialise(const std::string& name, const std::string& password, std::uint8_t passwordFlag,
                             EventHandler handler, std::uint32_t priority, bool threaded,
                             std::uint32_t maxThreads, std::uint32_t waitMs, std::uint32_t selectTimeoutMs)
{
    // open_ refuses a second Initialise on a session that is already open.
    if (open_ != 0 || !ReadLocalAddress())
    {
        return false;
    }
    if (!queue_.Start(threads_, handler, threaded, maxThreads, static_cast<std::int32_t>(priority), waitMs))
    {
        return false;
    }
    lock_ = threads_.CreateRWLock();
    endMutex_ = threads_.CreateMutex(PAL::ThreadManager::NormalMutex);
    endCondition_ = threads_.CreateCondition();
    // Non-blocking, so neither Wake nor ClearWake can block the caller; close-on-exec keeps the
    // handle out of child processes.
    wakeHandle_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    selectTimeoutMs_ = selectTimeoutMs;
    if (lock_ != nullptr && endMutex_ != nullptr && endCondition_ != nullptr && wakeHandle_ >= 0)
    {
        // Cleared before the thread starts, so Shutdown's wait loop holds until the flag is set
        // again at the thread's end.
        networkEnded_ = false;
        // Priority codes are not mapped to scheduler priorities: the thread
        // inherits the creator's scheduling, which needs no privileges.
        networkThread_ = threads_.CreateThread(nullptr, &ThreadMain, this, 0, true);
    }
    if (networkThread_ == nullptr)
    {
        networkEnded_ = true;
        queue_.Stop();
        ReleaseLocks();
        return false;
    }
    // The fields are stored only once the thread exists, so a failed Initialise keeps none of
    // them. open_ is set last.
    handler_ = std::move(handler);
    priority_ = priority;
    name_ = name;
    password_ = password;
    passwordFlag_ = passwordFlag;
    open_ = 1;
    SocketEvent started = MakeEvent(SessionStarted, nullptr);
    // SessionStarted bypasses the queue and reaches the handler on the caller's thread before
    // Initialise returns.
    EventQueue::Dispatch(handler_, started);
    return true;
}

void Zib_Session::Shutdown()
{
    // Returns at once on a session that was never opened or is already shut down, which the
    // destructor relies on after DestroySession.
    if (open_ == 0)
    {
        return;
    }
    {
        // The broadcast thread stops before the network thread. Each wait loops on its flag
        // because WaitCondition can return before the flag is set.
        MutexGuard ended(threads_, endMutex_);
        if (broadcastThread_ != nullptr)
        {
            threads_.StopThread(broadcastThread_, false);
            while (!broadcastEnded_)
            {
                threads_.WaitCondition(endCondition_, endMutex_);
            }
            broadcastThread_ = nullptr;
        }
        threads_.StopThread(networkThread_, false);
        while (!networkEnded_)
        {
            threads_.WaitCondition(endCondition_, endMutex_);
        }
        networkThread_ = nullptr;
    }
    PAL::Thread::Sleep(0);

    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    // These records are destroyed below, so any caller waiting on one of their closes is released
    // here.
    for (SocketEvent& request : closeRequests_)
    {
        if (request.done != nullptr)
        {
            request.done->store(1);
        }
    }
    closeRequests_.clear();
    connectRequests_.clear();
    // Queued sends own their message buffers, which are freed here; connect requests carry none.
    for (SocketEvent& request : sendRequests_)
    {
        request.FreeMessage();
    }
    sendRequests_.clear();
    // Each record in a list gets a close event of that list's kind. Its channel and peer are
    // copied before the record is freed, and the event keeps no record pointer.
    const std::pair<std::vector<SocketRecord*>*, std::uint32_t> lists[] = {{&channels_, ChannelClosed},
                                                                           {&accepted_, ConnectionClosed}};
    for (const auto& [list, kind] : lists)
    {
        for (SocketRecord* record : *list)
        {
            SocketEvent closed = MakeEvent(kind, nullptr);
            closed.channel = record->channel;
            closed.peer = record->peer;
            DestroyRecord(record);
            Queue(closed);
        }
    }
    channels_.clear();
    accepted_.clear();
    listening_ = 0;
    guard.Unlock();

    // The queue stops first, and DispatchRemaining then delivers what was left, including the
    // close events just queued. SessionEnded goes to the handler directly afterwards.
    queue_.Stop();
    queue_.DispatchRemaining();
    open_ = 0;
    SocketEvent ended = MakeEvent(SessionEnded, nullptr);
    EventQueue::Dispatch(handler_, ended);
}

// ---------------------------------------------------------------------------
// Records and the lists

SocketEvent Zib_Session::MakeEvent(std::uint32_t kind, SocketRecord* record) const
{
    SocketEvent event;
    event.kind = kind;
    // The event carries a mutable session pointer while MakeEvent itself is const.
    event.session = const_cast<Zib_Session*>(this);
    event.record = record;
    if (record != nullptr)
    {
        event.channel = record->channel;
    }
    return event;
}

void Zib_Session::Queue(SocketEvent& event)
{
    // When the queue refuses the event, it is settled and its message freed here, so the caller
    // never frees a queued event.
    if (!queue_.Push(event))
    {
        event.Settle();
        event.FreeMessage();
    }
}

void Zib_Session::QueueAll(std::vector<SocketEvent>& events)
{
    if (!queue_.PushAll(events))
    {
        for (SocketEvent& event : events)
        {
            event.Settle();
            event.FreeMessage();
        }
    }
    // Cleared on both paths, so the caller can reuse the vector for its next batch.
    events.clear();
}

SocketRecord* Zib_Session::FindChannel(std::uint32_t channel) const
{
    for (SocketRecord* record : channels_)
    {
        // Closing records are skipped, so CreateChannel can reuse a channel number while the old
        // record still waits to be destroyed.
        if (record->channel == channel && record->closing == 0)
        {
            return record;
        }
    }
    return nullptr;
}

SocketRecord* Zib_Session::FindAccepted(std::uint32_t channel, const NetAddress& peer) const
{
    for (SocketRecord* record : accepted_)
    {
        // Accepted connections share their listener's channel number; the peer address tells them
        // apart.
        if (record->channel == channel && record->closing == 0 && record->peer == peer)
        {
            return record;
        }
    }
    return nullptr;
}

void Zib_Session::Acquire(SocketRecord* record)
{
    const MutexGuard guard(threads_, record->useMutex);
    ++record->useCount;
}

void Zib_Session::ReleaseUse(SocketRecord* record)
{
    const MutexGuard guard(threads_, record->useMutex);
    --record->useCount;
}

std::int32_t Zib_Session::GetUseCount(SocketRecord* record)
{
    const MutexGuard guard(threads_, record->useMutex);
    return record->useCount;
}

bool Zib_Session::MakeMutexes(SocketRecord* record)
{
    record->receiveMutex = threads_.CreateMutex(PAL::ThreadManager::NormalMutex);
    record->sendMutex = threads_.CreateMutex(PAL::ThreadManager::NormalMutex);
    record->useMutex = threads_.CreateMutex(PAL::ThreadManager::NormalMutex);
    return record->receiveMutex != nullptr && record->sendMutex != nullptr && record->useMutex != nullptr;
}

Zib_Session::OwnedRecord Zib_Session::MakeRecord()
{
    // nothrow new gives null instead of throwing, and callers test for that. unique_ptr never runs
    // its deleter on null.
    return OwnedRecord(new (std::nothrow) SocketRecord(), RecordDeleter{this});
}

void Zib_Session::DestroyRecord(SocketRecord* record)
{
    // The mutexes go before the record itself.
    threads_.DestroyMutex(record->receiveMutex);
    threads_.DestroyMutex(record->sendMutex);
    threads_.DestroyMutex(record->useMutex);
    delete record;
}

bool Zib_Session::RequestCloseLocked(SocketRecord* record, std::atomic<std::uint8_t>* done)
{
    // A second close of the same record is refused, so each record has at most one request, and
    // the first caller's done pointer is the one kept.
    if (record->closing != 0)
    {
        return false;
    }
    record->closing = 1;
    SocketEvent request = MakeEvent(CloseRequest, record);
    request.peer = record->peer;
    request.done = done;
    // The record stays in its list, hidden from lookups by closing, until the network thread
    // serves the request.
    closeRequests_.push_back(request);
    Wake();
    return true;
}

bool Zib_Session::RequestClose(SocketRecord* record, std::atomic<std::uint8_t>* done)
{
    const RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    return guard.Held() && RequestCloseLocked(record, done);
}

bool Zib_Session::WaitClosed(std::atomic<std::uint8_t>& done)
{
    // The network thread serves the request once no operation holds the
    // record; without that thread nothing would ever set the byte.
    while (done.load() == 0)
    {
        if (networkThread_ == nullptr || !PAL::Thread::IsRunning(networkThread_))
        {
            return false;
        }
        Yield();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Channels

SocketRecord* Zib_Session::CreateChannel(std::uint32_t channel, std::int32_t type, const NetAddress& address,
                                         std::uint32_t flags, std::uint32_t optionMask)
{
    // Only stream and datagram types are accepted.
    if (open_ == 0 || (type != StreamSocket && type != DatagramSocket))
    {
        return nullptr;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    // A live record with the same number makes this fail; a closing one does not.
    if (!guard.Held() || FindChannel(channel) != nullptr)
    {
        return nullptr;
    }
    OwnedRecord record = MakeRecord();
    bool made = record != nullptr;
    if (made)
    {
        record->channel = channel;
        record->type = type;
        record->flags = flags;
        record->optionMask = optionMask;
        record->handle = OpenSocket(type);
        socklen_t length = sizeof(sockaddr_in);
        // Options go on before the bind so that address reuse applies to it.
        made = record->handle >= 0 && ApplyOptions(record->handle, type, optionMask) &&
               bind(record->handle, reinterpret_cast<const sockaddr*>(&address.GetSockAddr()),
                    sizeof(sockaddr_in)) == 0 &&
               getsockname(record->handle, reinterpret_cast<sockaddr*>(&record->local.GetSockAddr()),
                           &length) == 0;
        if (!made)
        {
            lastError_.store(errno);
        }
        made = made && MakeMutexes(record.get());
    }
    if (!made)
    {
        // On failure `record` goes out of scope, and its deleter closes the socket and frees any
        // mutexes made.
        return nullptr;
    }
    record->local.RefreshText();
    SocketRecord* listed = record.get();
    // push_back runs before release, so if the vector cannot grow, the OwnedRecord still frees the
    // record.
    channels_.push_back(record.release());
    // The lock is let go before the handler runs, so a handler that calls back into the session
    // does not wait on a lock its own thread holds.
    guard.Unlock();

    SocketEvent created = MakeEvent(ChannelCreated, listed);
    EventQueue::Dispatch(handler_, created);
    return listed;
}

bool Zib_Session::CloseRecord(std::uint32_t channel, const NetAddress* connection, bool wait)
{
    if (open_ == 0)
    {
        return false;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    if (!guard.Held())
    {
        return false;
    }
    // done lives in this frame. It is passed on only when wait is true, and then this call waits
    // for it before returning.
    std::atomic<std::uint8_t> done{0};
    SocketRecord* record = connection != nullptr ? FindAccepted(channel, *connection) : FindChannel(channel);
    const bool requested = record != nullptr && RequestCloseLocked(record, wait ? &done : nullptr);
    // Let go before waiting, because the network thread needs the lock to serve the request.
    guard.Unlock();
    return requested && (!wait || WaitClosed(done));
}

bool Zib_Session::CloseChannel(std::uint32_t channel, bool wait)
{
    return CloseRecord(channel, nullptr, wait);
}

bool Zib_Session::CloseConnection(std::uint32_t channel, const NetAddress& address, bool wait)
{
    return CloseRecord(channel, &address, wait);
}

bool Zib_Session::OpenHost(const NetAddress& address, std::uint32_t backlog)
{
    if (listening_ != 0)
    {
        return false;
    }
    // Address reuse lets a host started again on its port bind while the
    // previous run's connections linger in TIME-WAIT; two live listeners on
    // one port are still refused.
    SocketRecord* record =
        CreateChannel(2, StreamSocket, address, WatchedFlag, NonBlockingOption | ReuseAddressOption);
    if (record == nullptr)
    {
        return false;
    }
    backlog_ = backlog;
    // The backlog is clamped to INT_MAX, so a large unsigned value cannot turn negative in the int
    // cast.
    if (listen(record->handle, static_cast<int>(std::min<std::uint32_t>(backlog, INT_MAX))) != 0)
    {
        lastError_.store(errno);
        // Closed and waited for, so the failed socket is gone before false is returned.
        CloseChannel(2, true);
        return false;
    }
    {
        const RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
        // Set under the write lock because the network thread reads records under that lock.
        record->listening = 1;
    }
    listening_ = 1;
    return true;
}

bool Zib_Session::StopHosting(bool wait)
{
    const bool closed = CloseChannel(2, wait);
    // Cleared even when the close fails.
    listening_ = 0;
    return closed;
}

bool Zib_Session::ListenForBroadcasts(std::int32_t port)
{
    NetAddress address = AnyAddress(port);
    if (address.GetAddress() != INADDR_ANY)
    {
        // Pinned to loopback: listen on the pinned network's broadcast
        // address, which hears broadcasts and nothing from other hosts.
        address.SetAddress(BroadcastAddressOf(address.GetAddress(), 1));
    }
    return CreateChannel(1, DatagramSocket, address, WatchedFlag,
                         BroadcastOption | ReuseAddressOption | NonBlockingOption) != nullptr;
}

bool Zib_Session::StopListening(bool wait)
{
    return CloseChannel(1, wait);
}

bool Zib_Session::Connect(std::uint32_t channel, const NetAddress& address)
{
    if (open_ == 0)
    {
        return false;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    if (record == nullptr || record->connected != 0)
    {
        return false;
    }
    if (record->IsNonBlocking())
    {
        // A non-blocking channel gets at most one pending connect; a second one returns false and
        // queues nothing.
        const bool queued =
            std::none_of(connectRequests_.begin(), connectRequests_.end(),
                         [&](const SocketEvent& request) { return request.channel == channel; });
        if (queued)
        {
            SocketEvent request = MakeEvent(ConnectRequest, nullptr);
            request.channel = channel;
            request.peer = address;
            connectRequests_.push_back(request);
            Wake();
        }
        return queued;
    }
    // The use count keeps the record alive while the lock is released for ConnectWithin, which can
    // take up to connectDeadlineMs_.
    Acquire(record);
    guard.Unlock();
    const int result = ConnectWithin(record->handle, address, connectDeadlineMs_);
    if (result == 0)
    {
        // The connected state and the peer are written back under the write lock, as readers such
        // as GetPeerAddress expect.
        const RWLockGuard relocked(threads_, lock_, RWLockGuard::Write);
        record->connected = 1;
        record->peer = address;
    }
    ReleaseUse(record);
    return result == 0;
}

bool Zib_Session::GetChannelAddress(std::uint32_t channel, NetAddress& outAddress)
{
    if (open_ == 0)
    {
        return false;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Read);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    NetAddress address;
    socklen_t length = sizeof(sockaddr_in);
    // getsockname runs under the read lock, while the record cannot be destroyed.
    const bool found =
        record != nullptr &&
        getsockname(record->handle, reinterpret_cast<sockaddr*>(&address.GetSockAddr()), &length) == 0;
    guard.Unlock();
    if (found)
    {
        address.RefreshText();
        outAddress = address;
    }
    return found;
}

bool Zib_Session::GetPeerAddress(std::uint32_t channel, NetAddress& outAddress)
{
    if (open_ == 0)
    {
        return false;
    }
    const RWLockGuard guard(threads_, lock_, RWLockGuard::Read);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    if (record != nullptr)
    {
        outAddress = record->peer;
    }
    return record != nullptr;
}

bool Zib_Session::SetChannelFlags(std::uint32_t channel, std::uint32_t flags)
{
    if (open_ == 0)
    {
        return false;
    }
    const RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    if (record != nullptr)
    {
        record->flags = flags;
    }
    return record != nullptr;
}

// ---------------------------------------------------------------------------
// Broadcasts

bool Zib_Session::StartBroadcast(std::int32_t port, std::uint32_t addressClass, std::uint32_t intervalMs,
                                 std::uint32_t messageId, const void* data, std::uint32_t size,
                                 std::uint32_t priority)
{
    (void)priority; // threads inherit the creator's scheduling
    // size is bounded so that header plus payload fits one datagram; a nonzero size needs data.
    if (open_ == 0 || broadcastThread_ != nullptr || size > MaxDatagramLength - HeaderSize ||
        (size > 0 && data == nullptr))
    {
        return false;
    }
    // Channel 0 binds to port 0, so the system chooses the sending port.
    SocketRecord* record = CreateChannel(0, DatagramSocket, AnyAddress(0), 0,
                                         BroadcastOption | ReuseAddressOption | NonBlockingOption);
    if (record == nullptr)
    {
        return false;
    }
    // Held here until the broadcast thread takes it over.
    std::unique_ptr<Zib_Broadcast_Data> broadcast(new ("Network_Engine", __LINE__) Zib_Broadcast_Data());
    std::uint8_t* message = AllocateMessage(size + HeaderSize);
    pthread_mutex_t* mutex = threads_.CreateMutex(PAL::ThreadManager::NormalMutex);
    // On any failure everything made so far is freed, and the channel is closed without waiting.
    if (broadcast == nullptr || message == nullptr || mutex == nullptr)
    {
        FreeMessage(message);
        threads_.DestroyMutex(mutex);
        CloseChannel(0, false);
        return false;
    }
    WriteHeader(message, messageId, size + HeaderSize);
    if (size > 0)
    {
        std::memcpy(message + HeaderSize, data, size);
    }
    {
        const RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
        NetAddress destination = local_;
        destination.GetSockAddr().sin_port = htons(static_cast<std::uint16_t>(port));
        destination.SetAddress(BroadcastAddressOf(local_.GetAddress(), addressClass));
        destination.RefreshText();
        record->peer = destination;
        // The use count is raised under the lock, so a close request cannot destroy channel 0's
        // record while the broadcast thread sends on it.
        Acquire(record);
    }

    broadcast->session = this;
    broadcast->record = record;
    broadcast->mutex = mutex;
    broadcast->message = message;
    broadcast->capacity = size + HeaderSize;
    broadcast->intervalMs = intervalMs;
    // Cleared before the thread starts, so Shutdown waits for the thread to report its end.
    broadcastEnded_ = false;
    broadcast_ = broadcast.get();
    broadcastThread_ =
        threads_.CreateThread(nullptr, &Zib_Broadcast_Data::ThreadMain, broadcast.get(), 0, true);
    if (broadcastThread_ == nullptr)
    {
        // Restores the state from before the call: no thread, no use held, the data freed and
        // channel 0 closed.
        broadcastEnded_ = true;
        broadcast_ = nullptr;
        ReleaseUse(record);
        broadcast.reset();
        CloseChannel(0, false);
        return false;
    }
    // The thread frees it when it ends.
    broadcast.release();
    return true;
}

bool Zib_Session::UpdateBroadcast(const void* data, std::uint32_t size)
{
    if (broadcastThread_ == nullptr || broadcast_ == nullptr || size > MaxDatagramLength - HeaderSize ||
        (size > 0 && data == nullptr))
    {
        return false;
    }
    Zib_Broadcast_Data& broadcast = *broadcast_;
    // The message is rewritten under the broadcast mutex, which the broadcast thread shares.
    const MutexGuard guard(threads_, broadcast.mutex);
    const std::uint32_t total = size + HeaderSize;
    bool updated = true;
    // The buffer only grows. A smaller payload reuses it, with its length in the header: capacity
    // 100 and a new total of 40 leaves a header that says 40.
    if (total > broadcast.capacity)
    {
        std::uint8_t* grown = AllocateMessage(total);
        if (grown == nullptr)
        {
            updated = false;
        }
        else
        {
            // Only the header is copied to keep the id; the payload is rewritten below.
            std::memcpy(grown, broadcast.message, HeaderSize);
            FreeMessage(broadcast.message);
            broadcast.message = grown;
            broadcast.capacity = total;
        }
    }
    if (updated)
    {
        WriteHeader(broadcast.message, ReadHeader(broadcast.message).id, total);
        if (size > 0)
        {
            std::memcpy(broadcast.message + HeaderSize, data, size);
        }
    }
    return updated;
}

// ---------------------------------------------------------------------------
// The manager

Zib_Network_Manager::~Zib_Network_Manager()
{
    DestroyAll();
    // The POSIX socket layer needs no start or clean-up.
    started_ = 0;
}

bool Zib_Network_Manager::Start()
{
    if (started_ != 0)
    {
        return false;
    }
    started_ = 1;
    return true;
}

Zib_Session* Zib_Network_Manager::CreateSession(const std::string& name, const std::string& password,
                                                std::uint8_t passwordFlag, EventHandler handler,
                                                std::uint32_t priority, bool threaded,
                                                std::uint32_t maxThreads, std::uint32_t waitMs,
                                                std::uint32_t selectTimeoutMs)
{
    // If Initialise fails, the unique_ptr deletes the session, and its destructor's Shutdown
    // returns at once because open_ is 0.
    std::unique_ptr<Zib_Session> session(new ("Network_Engine", __LINE__) Zib_Session());
    if (!session->Initialise(name, password, passwordFlag, std::move(handler), priority, threaded, maxThreads,
                             waitMs, selectTimeoutMs))
    {
        return nullptr;
    }
    sessions_.push_back(session.get());
    return session.release();
}

bool Zib_Network_Manager::DestroySession(Zib_Session* session)
{
    // A null pointer is never in the list, so it fails here as well as at the check below.
    const auto found = std::find(sessions_.begin(), sessions_.end(), session);
    if (session == nullptr || found == sessions_.end())
    {
        return false;
    }
    // Removed before shutdown, so the list never holds a session that is being destroyed.
    sessions_.erase(found);
    session->Shutdown();
    delete session;
    return true;
}

void Zib_Network_Manager::DestroyAll()
{
    std::vector<Zib_Session*> sessions;
    // The swap empties sessions_ first, so DestroySession finds none of these sessions while they
    // are being destroyed.
    sessions.swap(sessions_);
    for (Zib_Session* session : sessions)
    {
        session->Shutdown();
        delete session;
    }
}

} // namespace Network
