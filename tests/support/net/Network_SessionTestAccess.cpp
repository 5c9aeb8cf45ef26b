/*
 * Reads a session's channel records for tests without changing them. Each function returns -1 when
 * the session is not open or its read lock cannot be taken. Otherwise it finds the record under
 * that read lock, reads one value, and releases the lock before returning, giving -1 when no
 * record matches.
 */
#include "net/Network_SessionTestAccess.h"

namespace Network
{

std::int32_t SessionTestAccess::UseCount(Zib_Session& session, std::uint32_t channel)
{
    // The read lock is held from the lookup until the count is read, so the record is used only
    // while locked.
    if (!session.IsOpen() || !session.threads_.ReadLock(session.lock_))
    {
        return -1;
    }
    SocketRecord* record = session.FindChannel(channel);
    const std::int32_t count = record != nullptr ? session.GetUseCount(record) : -1;
    session.threads_.UnlockRWLock(session.lock_);
    return count;
}

std::int64_t SessionTestAccess::PendingBytes(Zib_Session& session, std::uint32_t channel,
                                             const NetAddress& peer)
{
    if (!session.IsOpen() || !session.threads_.ReadLock(session.lock_))
    {
        return -1;
    }
    std::int64_t bytes = -1;
    if (SocketRecord* record = session.FindAccepted(channel, peer))
    {
        // pendingBytes is read under the record's send mutex, taken inside the session's read
        // lock.
        session.threads_.LockMutex(record->sendMutex);
        bytes = static_cast<std::int64_t>(record->pendingBytes);
        session.threads_.UnlockMutex(record->sendMutex);
    }
    session.threads_.UnlockRWLock(session.lock_);
    return bytes;
}

std::int64_t SessionTestAccess::QueuedBytes(Zib_Session& session, std::uint32_t channel,
                                            const NetAddress& peer)
{
    if (!session.IsOpen() || !session.threads_.ReadLock(session.lock_))
    {
        return -1;
    }
    SocketRecord* record = session.FindAccepted(channel, peer);
    // The backlog is read with an atomic load, so no send mutex is taken here.
    const std::int64_t bytes = record != nullptr ? record->backlog->load() : -1;
    session.threads_.UnlockRWLock(session.lock_);
    return bytes;
}

} // namespace Network
