// The session's network thread, which does every asynchronous socket
// operation, and the broadcast thread.

#include "net/Network_Engine.h"

#include "core/Core_Assert.h"
#include "core/Core_Stopwatch.h"
#include "net/Network_Locks.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace Network
{

// ---------------------------------------------------------------------------
// One pass, under the write lock: requests, then the poll set

void Zib_Session::AddWatch(SocketRecord* record, bool read, bool write)
{
    // watches_ and pollSet_ are parallel: entry i of one describes entry i of the other, which is
    // how the loop pairs poll results with records. A record already watched gets its read and
    // write wishes ORed in, so it appears once per pass however many requests name it.
    for (std::size_t i = 0; i < watches_.size(); ++i)
    {
        if (watches_[i].record == record)
        {
            watches_[i].read = watches_[i].read || read;
            watches_[i].write = watches_[i].write || write;
            pollSet_[i].events =
                static_cast<short>((watches_[i].read ? POLLIN : 0) | (watches_[i].write ? POLLOUT : 0));
            return;
        }
    }
    watches_.push_back(Watch{record, read, write});
    pollSet_.push_back(
        pollfd{record->handle, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0});
}

// The index advances only past a request kept for a later pass; erasing a served one leaves i on
// the next. A record no longer in its list still gets its done flag set, so a waiter on a repeated
// request is released.
void Zib_Session::ServeCloseRequests()
{
    for (std::size_t i = 0; i < closeRequests_.size();)
    {
        SocketEvent& request = closeRequests_[i];
        SocketRecord* record = request.record;
        // Accepted connections and channel sockets live in separate lists; the record's accepted
        // byte picks where to look.
        std::vector<SocketRecord*>& list = record->accepted != 0 ? accepted_ : channels_;
        const auto found = std::find(list.begin(), list.end(), record);
        if (found != list.end())
        {
            // The socket closes only with the record: a sender still using
            // it must never see its descriptor number handed to a new socket.
            if (GetUseCount(record) >= 1)
            {
                ++i;
                continue;
            }
            list.erase(found);
            // Channel, peer and reason are copied into the event before DestroyRecord is called,
            // and the event holds no record pointer.
            SocketEvent closed = MakeEvent(record->accepted != 0 ? ConnectionClosed : ChannelClosed, nullptr);
            closed.channel = record->channel;
            closed.peer = record->peer;
            // Why, when the record asked for its own close (no sender holds
            // it now: the use count is 0).
            closed.failed = record->closeReason;
            DestroyRecord(record);
            Queue(closed);
        }
        if (request.done != nullptr)
        {
            request.done->store(1);
        }
        closeRequests_.erase(closeRequests_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A request stays listed while its connect is under way; FinishConnect removes it once the socket
// turns writable. A request for a channel already connecting skips connect() and only watches for
// write again.
void Zib_Session::ServeConnectRequests()
{
    for (std::size_t i = 0; i < connectRequests_.size();)
    {
        SocketEvent& request = connectRequests_[i];
        SocketRecord* record = FindChannel(request.channel);
        bool failed = record == nullptr;
        if (record != nullptr && record->connecting == 0)
        {
            record->connecting = 1;
            int result = 0;
            // Retried on EINTR; a non-blocking socket reports EINPROGRESS, which does not count as
            // failure.
            do
            {
                result =
                    connect(record->handle, reinterpret_cast<const sockaddr*>(&request.peer.GetSockAddr()),
                            sizeof(sockaddr_in));
            } while (result != 0 && errno == EINTR);
            // Success at once is reported like a completion: the socket is
            // writable on this pass.
            failed = result != 0 && errno != EINPROGRESS;
            if (failed)
            {
                record->connecting = 0;
            }
        }
        // A missing channel or an immediate error gives a failed ConnectFinished, with a null
        // record when the channel was not found, and drops the request.
        if (failed)
        {
            SocketEvent finished = MakeEvent(ConnectFinished, record);
            finished.channel = request.channel;
            finished.peer = request.peer;
            finished.failed = 1;
            Queue(finished);
            connectRequests_.erase(connectRequests_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        AddWatch(record, false, true);
        ++i;
    }
}

// Each request is either watched (a datagram channel, a stream connected to that peer, or the
// accepted connection of that peer on a listening channel), kept without a watch while the stream
// is still connecting, or failed at once.
void Zib_Session::ServeSendRequests()
{
    for (std::size_t i = 0; i < sendRequests_.size();)
    {
        SocketEvent& request = sendRequests_[i];
        SocketRecord* record = FindChannel(request.channel);
        SocketRecord* target = nullptr;
        bool waits = false;
        if (record != nullptr)
        {
            if (record->type == DatagramSocket)
            {
                target = record;
            }
            else if (record->connected != 0)
            {
                // A connected stream sends only to the peer it is connected to; a request naming
                // another peer fails.
                target = record->peer == request.peer ? record : nullptr;
            }
            else if (record->connecting != 0)
            {
                waits = true;
            }
            else if (record->listening != 0)
            {
                target = FindAccepted(request.channel, request.peer);
            }
        }
        if (target != nullptr)
        {
            AddWatch(target, false, true);
        }
        if (target != nullptr || waits)
        {
            ++i;
            continue;
        }
        // With no record no event is queued; the message is still freed.
        if (record != nullptr)
        {
            SocketEvent performed = MakeEvent(SendPerformed, record);
            performed.peer = request.peer;
            performed.failed = 1;
            Queue(performed);
        }
        request.FreeMessage();
        sendRequests_.erase(sendRequests_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Runs after the request handlers so that AddWatch merges its watches with theirs.
void Zib_Session::WatchSockets()
{
    for (std::vector<SocketRecord*>* list : {&channels_, &accepted_})
    {
        for (SocketRecord* record : *list)
        {
            // A stream socket without a peer has nothing to read yet; poll
            // would report it hung up.
            const bool readable =
                record->type == DatagramSocket || record->connected != 0 || record->listening != 0;
            // A stream whose queued messages are at their bound is not read, so its bytes wait in
            // the kernel until the owner dispatches some; a closing record is neither read nor
            // flushed.
            const bool read =
                (record->flags & WatchedFlag) != 0 && record->closing == 0 && readable && record->MayRead();
            const bool write = record->hasPending.load(std::memory_order_acquire) && record->closing == 0;
            if (read || write)
            {
                AddWatch(record, read, write);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// After poll, without the session lock; records live to the end of the pass

void Zib_Session::Accept(SocketRecord* listener)
{
    NetAddress client;
    socklen_t length = sizeof(sockaddr_in);
    const int handle =
        accept4(listener->handle, reinterpret_cast<sockaddr*>(&client.GetSockAddr()), &length, SOCK_CLOEXEC);
    if (handle < 0)
    {
        return;
    }
    OwnedRecord record = MakeRecord();
    if (!record || !MakeMutexes(record.get()) || !ApplyOptions(handle, listener->type, listener->optionMask))
    {
        // CloseSocket resets its argument and handle is const, so a copy is passed; the failed
        // event names only the listener's channel.
        int closing = handle;
        CloseSocket(closing);
        SocketEvent accepted = MakeEvent(ConnectionAccepted, nullptr);
        accepted.channel = listener->channel;
        accepted.failed = 1;
        Queue(accepted);
        return;
    }
    // Accepted streams get the same retransmission cap OpenSocket gives new ones, since accept4
    // does not go through OpenSocket.
    CapRetransmission(handle);
    record->handle = handle;
    record->type = listener->type;
    record->channel = listener->channel;
    record->optionMask = listener->optionMask;
    record->local = listener->local;
    record->accepted = 1;
    record->connected = 1;
    client.RefreshText();
    record->peer = client;
    // The raw pointer is taken before release() hands ownership to accepted_, for the event queued
    // after the lock is dropped.
    SocketRecord* listed = record.get();
    {
        const RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
        // The flags may change under the lock (SetChannelFlags).
        record->flags = listener->flags;
        accepted_.push_back(record.release());
    }
    SocketEvent accepted = MakeEvent(ConnectionAccepted, listed);
    accepted.peer = client;
    Queue(accepted);
}

void Zib_Session::ReadDatagram(SocketRecord* record)
{
    // Takes every datagram waiting, up to a bound per pass so that one busy
    // socket cannot hold back the others or the sends, and queues them as
    // one batch: one lock and at most one wake of the pump for a burst.
    // The buffer holds one byte more than the largest datagram: a datagram
    // larger than announced shows as a size that differs from its header
    // and is dropped.
    std::vector<SocketEvent>& batch = readBatch_;
    batch.clear();
    MutexGuard receiving(threads_, record->receiveMutex);
    // The buffer is grown once and reused for every datagram of the pass, and never shrinks.
    const std::size_t room = static_cast<std::size_t>(MaxDatagramLength) + 1;
    if (!GrowBuffer(record->receiveBuffer, record->receiveCapacity, room))
    {
        return;
    }
    NetAddress last;
    bool named = false;
    int error = 0;
    for (std::uint32_t count = 0; count < MaxDatagramsPerPass; ++count)
    {
        NetAddress sender;
        socklen_t length = sizeof(sockaddr_in);
        const ssize_t received = recvfrom(record->handle, record->receiveBuffer, room, MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&sender.GetSockAddr()), &length);
        if (received < 0)
        {
            error = errno;
            // An interrupted read still uses up one of the pass's MaxDatagramsPerPass tries, since
            // continue advances count.
            if (error == EINTR)
            {
                continue;
            }
            // Any other error, EAGAIN on a drained socket included, ends the pass; the errno is
            // kept for the reset check below.
            break;
        }
        // An empty or malformed datagram is dropped like any other bad one.
        const OwnedMessage message = CopyDatagram(record->receiveBuffer, static_cast<std::size_t>(received));
        if (message.data == nullptr)
        {
            // Dropped datagrams count toward the per-pass bound too.
            continue;
        }
        // A burst mostly comes from one peer: its text is made once.
        if (named && sender == last)
        {
            // Taking last copies its text with the address, so RefreshText runs once per run of
            // datagrams from one sender; a different sender starts a new run.
            sender = last;
        }
        else
        {
            sender.RefreshText();
            last = sender;
            named = true;
        }
        SocketEvent event = MakeEvent(MessageReceived, record);
        event.peer = sender;
        event.AttachMessage(message.data, message.length);
        batch.push_back(std::move(event));
    }
    // Unlocked before QueueAll, so the receive mutex is not held while the batch goes to the
    // queue.
    receiving.Unlock();
    QueueAll(batch);
    // A reset reported on a channel other than the host's closes it.
    if (error == ECONNRESET && record->channel != 4)
    {
        // RequestClose only asks; ServeCloseRequests closes the record on a later pass once no
        // sender holds it.
        RequestClose(record, nullptr);
    }
}

void Zib_Session::ReadStream(SocketRecord* record)
{
    // Takes no more than the room left in the stream's share of the queue.
    const std::int64_t queued = record->backlog->load();
    // The backlog is read once and the reader gets only the room left. Example: 204800 bytes
    // queued of the 262144 bound leaves 57344 for this read.
    if (queued >= MaxQueuedPerConnection)
    {
        return;
    }
    std::vector<OwnedMessage> messages;
    StreamReader::Result result;
    {
        const MutexGuard receiving(threads_, record->receiveMutex);
        SocketSource source(record->handle);
        result =
            record->reader.Read(source, messages, static_cast<std::size_t>(MaxQueuedPerConnection - queued));
    }
    // Every message of the read goes to the queue as one batch, in a vector
    // of its own: a stream read may bring thousands of small messages, and
    // the datagram batch keeps its room for good.
    std::vector<SocketEvent> batch;
    batch.reserve(messages.size());
    for (const OwnedMessage& message : messages)
    {
        SocketEvent event = MakeEvent(MessageReceived, record);
        event.peer = record->peer;
        event.AttachMessage(message.data, message.length);
        // Added before the event is queued, so MayRead counts the bytes at once; the event carries
        // the shared counter and its own byte count, which may outlive the record.
        record->backlog->fetch_add(message.length);
        event.backlog = record->backlog;
        event.backlogBytes = message.length;
        batch.push_back(std::move(event));
    }
    QueueAll(batch);
    if (result == StreamReader::Result::Closed)
    {
        // Messages read before the peer closed are queued first, then the close is requested.
        RequestClose(record, nullptr);
    }
}

void Zib_Session::HandleReadable(SocketRecord* record)
{
    // Readiness on a listening socket means a connection waits to be accepted; otherwise the
    // socket type picks the reader.
    if (record->listening != 0)
    {
        Accept(record);
    }
    else if (record->type == DatagramSocket)
    {
        ReadDatagram(record);
    }
    else
    {
        ReadStream(record);
    }
}

void Zib_Session::FinishConnect(SocketRecord* record)
{
    // A refused connect makes the socket writable with an error waiting.
    int error = 0;
    socklen_t length = sizeof(error);
    // SO_ERROR yields the connect's result; if getsockopt itself fails, its errno is taken as the
    // error.
    if (getsockopt(record->handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    {
        error = errno;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    SocketEvent finished = MakeEvent(ConnectFinished, record);
    for (auto request = connectRequests_.begin(); request != connectRequests_.end(); ++request)
    {
        // The first request for this channel supplies the peer; on success it becomes the
        // connection's peer, and if none is found the event's peer stays default.
        if (request->channel == record->channel)
        {
            finished.peer = request->peer;
            connectRequests_.erase(request);
            break;
        }
    }
    record->connecting = 0;
    if (error == 0)
    {
        record->connected = 1;
        record->peer = finished.peer;
    }
    // The event is queued after the write lock is released.
    guard.Unlock();
    finished.failed = error != 0 ? 1 : 0;
    Queue(finished);
}

void Zib_Session::ServeFirstSend(SocketRecord* record)
{
    RWLockGuard guard(threads_, lock_, RWLockGuard::Write);
    SocketEvent request;
    bool found = false;
    for (auto entry = sendRequests_.begin(); entry != sendRequests_.end(); ++entry)
    {
        // Only the oldest matching request is served per writable pass. A channel's record matches
        // its own channel; an accepted connection shares the listener's channel, so the request's
        // peer must also be its peer.
        const bool mine =
            entry->channel == record->channel &&
            (record->accepted == 0 ? FindChannel(entry->channel) == record : entry->peer == record->peer);
        if (mine)
        {
            request = *entry;
            sendRequests_.erase(entry);
            found = true;
            break;
        }
    }
    const bool connected = record->connected != 0;
    // connected and peer are read under the lock, where FinishConnect writes them.
    const bool toPeer = record->peer == request.peer;
    guard.Unlock();
    if (!found)
    {
        return;
    }
    bool sent = false;
    if (record->type == DatagramSocket)
    {
        // A single sendto with no retry; any non-negative result counts as sent.
        sent =
            sendto(record->handle, request.message, request.length, MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&request.peer.GetSockAddr()), sizeof(sockaddr_in)) >= 0;
    }
    else if (connected && toPeer)
    {
        MutexGuard sending(threads_, record->sendMutex);
        // No deadline here: a non-blocking socket keeps what it cannot send, and false closes the
        // connection, with closeReason already set when the backlog bound was hit.
        sent = SendWhole(*record, request.message, request.length);
        sending.Unlock();
        if (!sent)
        {
            RequestClose(record, nullptr);
        }
    }
    // The message is freed on every path once taken, since Keep copies any part it holds back.
    request.FreeMessage();
    SocketEvent performed = MakeEvent(SendPerformed, record);
    performed.peer = request.peer;
    performed.failed = sent ? 0 : 1;
    Queue(performed);
}

void Zib_Session::HandleWritable(SocketRecord* record)
{
    // The first writability of a connecting socket is the connect's outcome.
    if (record->connecting != 0)
    {
        FinishConnect(record);
        return;
    }
    // Waiting bytes are flushed before any new request is served, so messages leave in order; a
    // request is taken only when nothing waits.
    if (record->hasPending.load(std::memory_order_acquire))
    {
        MutexGuard sending(threads_, record->sendMutex);
        const bool flushed = FlushPending(*record);
        sending.Unlock();
        if (!flushed)
        {
            RequestClose(record, nullptr);
        }
        return;
    }
    ServeFirstSend(record);
}

// ---------------------------------------------------------------------------
// The loop

void Zib_Session::ThreadMain(PAL::Thread* thread)
{
    auto* session = static_cast<Zib_Session*>(thread->GetArgument());
    PAL::ThreadManager& threads = session->threads_;
    Core::Stopwatch idle;
    double overshoot = 0.0;
    for (;;)
    {
#if ENGINE_VALIDATE_ENABLED
        LockBalance::ExpectNone("the start of a network thread pass");
#endif
        {
            // The running check sits under the same write lock as the request handling, so a stop
            // ends the loop before another request is served.
            const RWLockGuard guard(threads, session->lock_, RWLockGuard::Write);
            if (!PAL::Thread::IsRunning(thread))
            {
                break;
            }
            session->pollSet_.clear();
            session->watches_.clear();
            session->ServeCloseRequests();
            session->ServeConnectRequests();
            session->ServeSendRequests();
            session->WatchSockets();
        }

        const std::uint32_t timeout = session->selectTimeoutMs_;
        if (session->pollSet_.empty())
        {
            // Nothing to watch: wait the timeout, minus what the previous
            // wait overshot, so the passes keep their rate on average.
            const double start = overshoot;
            idle.Reset();
            idle.Start();
            // Example: timeout 10 ms and a previous overshoot of 3 ms ask for a 7 ms sleep; if it
            // lasts 7.5 ms, overshoot becomes 0.5. An overshoot past a whole timeout only yields
            // the CPU, and the excess carries into the next pass.
            if (overshoot > static_cast<double>(timeout))
            {
                PAL::Thread::Sleep(0);
            }
            else
            {
                PAL::Thread::Sleep(timeout - static_cast<std::uint32_t>(overshoot), thread);
            }
            overshoot = std::max(0.0, start + idle.GetElapsed() - static_cast<double>(timeout));
            continue;
        }
        // The wake signal is watched last, past the sockets' entries.
        session->pollSet_.push_back(pollfd{session->wakeHandle_, POLLIN, 0});
        const int ready = poll(session->pollSet_.data(), session->pollSet_.size(), static_cast<int>(timeout));
        // A timeout or a poll error, EINTR included, just starts a new pass, which rebuilds the
        // set.
        if (ready <= 0)
        {
            continue;
        }
        if ((session->pollSet_.back().revents & POLLIN) != 0)
        {
            session->ClearWake();
        }
        // Iterating watches_ skips the wake entry. POLLERR and POLLHUP go to whichever handler the
        // watch asked for; a refused connect, for instance, shows on the write watch.
        for (std::size_t i = 0; i < session->watches_.size(); ++i)
        {
            const short events = session->pollSet_[i].revents;
            const Watch& watch = session->watches_[i];
            if (watch.read && (events & (POLLIN | POLLERR | POLLHUP)) != 0)
            {
                session->HandleReadable(watch.record);
            }
            if (watch.write && (events & (POLLOUT | POLLERR | POLLHUP)) != 0)
            {
                session->HandleWritable(watch.record);
            }
        }
    }

    // networkEnded_ is set and the condition signalled under endMutex_, so a thread waiting on
    // endCondition_ sees the flag when it wakes.
    const MutexGuard ended(threads, session->endMutex_);
    session->networkEnded_ = true;
    threads.SignalCondition(session->endCondition_, true);
}

// ---------------------------------------------------------------------------
// The broadcast thread

Zib_Broadcast_Data::~Zib_Broadcast_Data()
{
    // The message set for broadcasting is owned by this data and freed with it.
    FreeMessage(message);
}

void Zib_Broadcast_Data::ThreadMain(PAL::Thread* thread)
{
    auto* data = static_cast<Zib_Broadcast_Data*>(thread->GetArgument());
    Zib_Session* session = data->session;
    PAL::ThreadManager& threads = session->threads_;
    for (;;)
    {
        {
            const MutexGuard guard(threads, data->mutex);
            if (!PAL::Thread::IsRunning(thread))
            {
                break;
            }
            // Skips the send while the socket is closed or no message is set; the length comes
            // from the message's own header and sendto's result is ignored.
            if (data->record->handle >= 0 && data->message != nullptr)
            {
                sendto(data->record->handle, data->message, ReadHeader(data->message).length, MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&data->record->peer.GetSockAddr()),
                       sizeof(sockaddr_in));
            }
        }
        // Sleeps outside the mutex, so a change of message or socket does not wait out the
        // interval.
        PAL::Thread::Sleep(data->intervalMs, thread);
    }
    // Gives back the broadcast's use of the record, so ServeCloseRequests may close it, then frees
    // its own mutex and data.
    session->ReleaseUse(data->record);
    threads.DestroyMutex(data->mutex);
    delete data;

    const MutexGuard ended(threads, session->endMutex_);
    // data is already deleted, so broadcast_ is cleared together with the end flag under
    // endMutex_.
    session->broadcast_ = nullptr;
    session->broadcastEnded_ = true;
    threads.SignalCondition(session->endCondition_, true);
}

} // namespace Network
