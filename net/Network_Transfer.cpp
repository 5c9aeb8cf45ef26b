// The session's sending paths and its synchronous receive.

#include "net/Network_Engine.h"

#include "core/Core_Stopwatch.h"
#include "net/Network_Locks.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace Network
{

// Frames one message in the record's reusable send buffer, header then payload; callers hold
// record->sendMutex so no other sender overwrites it before it goes out.
bool Zib_Session::BuildInSendBuffer(SocketRecord* record, std::uint32_t messageId, const void* data,
                                    std::uint32_t size)
{
    // Send keeps size at most MaxMessageLength - HeaderSize, so total stays within
    // MaxMessageLength.
    const std::uint32_t total = size + HeaderSize;
    if (!GrowBuffer(record->sendBuffer, record->sendCapacity, total))
    {
        return false;
    }
    WriteHeader(record->sendBuffer, messageId, total);
    // An empty payload skips the copy, which is why Send lets data be null when size is 0.
    if (size > 0)
    {
        std::memcpy(record->sendBuffer + HeaderSize, data, size);
    }
    return true;
}

// Takes a record the caller has already Acquired and releases that use on every path. The whole
// frame is built and written under sendMutex, so frames from concurrent callers do not interleave
// on the stream.
bool Zib_Session::SendStream(SocketRecord* record, std::uint32_t messageId, const void* data,
                             std::uint32_t size, std::uint32_t* outSent)
{
    MutexGuard sending(threads_, record->sendMutex);
    const bool built = BuildInSendBuffer(record, messageId, data, size);
    const bool sent = built && SendWhole(*record, record->sendBuffer, size + HeaderSize, sendDeadlineMs_);
    // The mutex is dropped before RequestClose or Wake, so neither runs while the send buffer is
    // held.
    sending.Unlock();
    if (built && !sent)
    {
        // Part of a message may be on the wire: the stream is out of frame
        // for good, so the connection goes.
        RequestClose(record, nullptr);
    }
    else if (record->hasPending.load(std::memory_order_acquire))
    {
        // What the socket did not take now waits for the network thread.
        Wake();
    }
    // The use is released only after RequestClose and Wake, which still read the record.
    ReleaseUse(record);
    // outSent reports the framed length, header included, not the payload size.
    if (sent && outSent != nullptr)
    {
        *outSent = size + HeaderSize;
    }
    return sent;
}

// Sends one framed message on a channel by one of three routes: a queued channel copies it into
// its own buffer and hands it to the network thread through sendRequests_; a datagram socket sends
// it at once with sendto; a stream goes to the connected record or to the listener's accepted
// connection for `address`, through SendStream.
bool Zib_Session::Send(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t size,
                       const NetAddress& address, std::uint32_t* outSent)
{
    // Checked before any lock: a closed session, a payload that cannot fit one message with its
    // header, or null data with a non-zero size.
    if (open_ == 0 || size > MaxMessageLength - HeaderSize || (size > 0 && data == nullptr))
    {
        return false;
    }
    // A lock that was not obtained (Held false) is treated like an unknown channel.
    RWLockGuard guard(threads_, lock_, RWLockGuard::Read);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    if (record == nullptr)
    {
        return false;
    }
    if ((record->flags & QueuedFlag) != 0)
    {
        // The read lock is dropped while the copy is made, then the write lock is taken to queue
        // it.
        guard.Unlock();
        const std::uint32_t total = size + HeaderSize;
        std::uint8_t* message = AllocateMessage(total);
        if (message == nullptr)
        {
            return false;
        }
        WriteHeader(message, messageId, total);
        if (size > 0)
        {
            std::memcpy(message + HeaderSize, data, size);
        }
        SocketEvent request = MakeEvent(SendRequest, nullptr);
        request.channel = channel;
        request.peer = address;
        request.AttachMessage(message, total);
        bool live = false;
        {
            // The channel may have closed between the two locks, so it is looked up again and the
            // request queued only if it still exists.
            const RWLockGuard relocked(threads_, lock_, RWLockGuard::Write);
            live = FindChannel(channel) != nullptr;
            if (live)
            {
                sendRequests_.push_back(request);
                Wake();
            }
        }
        if (!live)
        {
            // The request was never queued, so the message is still owned here.
            request.FreeMessage();
            return false;
        }
        // outSent is the framed total although the bytes are not yet on the wire.
        if (outSent != nullptr)
        {
            *outSent = total;
        }
        return true;
    }
    if (record->type == DatagramSocket)
    {
        // Datagrams have the smaller MaxDatagramLength limit.
        if (size > MaxDatagramLength - HeaderSize)
        {
            return false;
        }
        // The use is taken before the read lock goes, so the record stays alive while sendto runs
        // without it.
        Acquire(record);
        guard.Unlock();
        MutexGuard sending(threads_, record->sendMutex);
        ssize_t result = -1;
        if (BuildInSendBuffer(record, messageId, data, size))
        {
            result = sendto(record->handle, record->sendBuffer, size + HeaderSize, MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&address.GetSockAddr()), sizeof(sockaddr_in));
        }
        sending.Unlock();
        ReleaseUse(record);
        if (result < 0)
        {
            return false;
        }
        if (outSent != nullptr)
        {
            *outSent = static_cast<std::uint32_t>(result);
        }
        return true;
    }
    SocketRecord* target = nullptr;
    // A connected socket only sends to its own peer; a listener sends through the accepted
    // connection for `address`; otherwise the send fails.
    if (record->connected != 0)
    {
        target = record->peer == address ? record : nullptr;
    }
    else if (record->listening != 0)
    {
        target = FindAccepted(channel, address);
    }
    if (target == nullptr)
    {
        return false;
    }
    // SendStream releases this use.
    Acquire(target);
    guard.Unlock();
    return SendStream(target, messageId, data, size, outSent);
}

// Blocking read of whole messages from a blocking stream channel, turned into MessageReceived
// events appended to outEvents; datagram and non-blocking channels return false.
bool Zib_Session::Receive(std::uint32_t channel, std::vector<SocketEvent>& outEvents)
{
    if (open_ == 0)
    {
        return false;
    }
    RWLockGuard guard(threads_, lock_, RWLockGuard::Read);
    SocketRecord* record = guard.Held() ? FindChannel(channel) : nullptr;
    const bool usable = record != nullptr && !record->IsNonBlocking() && record->type == StreamSocket;
    NetAddress peer;
    if (usable)
    {
        Acquire(record);
        // The peer is copied under the lock because the record is used without it from here on.
        peer = record->peer;
    }
    guard.Unlock();
    if (!usable)
    {
        return false;
    }

    std::vector<OwnedMessage> messages;
    bool received = false;
    // receiveMutex keeps readers apart; record->reader keeps a partly read message between calls.
    MutexGuard receiving(threads_, record->receiveMutex);
    SocketSource source(record->handle);
    Core::Stopwatch waited;
    waited.Start();
    for (;;)
    {
        // Whole messages and nothing half-read: done. Otherwise wait for
        // more bytes until the deadline.
        if (!messages.empty() && record->reader.GetPending() == 0)
        {
            received = true;
            break;
        }
        // Milliseconds left: a 500 ms deadline after 120.4 ms elapsed leaves 379.6.
        const double left = static_cast<double>(receiveDeadlineMs_) - waited.GetElapsed();
        if (left <= 0.0)
        {
            // Whole messages so far go out; a cut-off one stays in the
            // reader for the next call.
            received = !messages.empty();
            break;
        }
        pollfd watch{record->handle, POLLIN, 0};
        // The timeout is truncated plus one, 379.6 giving 380, so a fraction below 1 ms does not
        // become 0 and return at once.
        const int ready = poll(&watch, 1, static_cast<int>(left) + 1);
        // EINTR loops back; any other poll error ends with received false.
        if (ready < 0 && errno != EINTR)
        {
            break;
        }
        // A closed peer ends the read with received false, so messages already read are freed.
        if (ready > 0 && record->reader.Read(source, messages) == StreamReader::Result::Closed)
        {
            break;
        }
    }
    receiving.Unlock();
    // The event is made while the use is held: once released, a close
    // waiting for it may free the record.
    const SocketEvent made = MakeEvent(MessageReceived, record);
    ReleaseUse(record);
    if (!received)
    {
        FreeMessages(messages);
        return false;
    }
    for (const OwnedMessage& message : messages)
    {
        // Each event starts as a copy of `made` and takes ownership of one message buffer.
        SocketEvent event = made;
        event.peer = peer;
        event.AttachMessage(message.data, message.length);
        outEvents.push_back(event);
    }
    return true;
}

} // namespace Network
