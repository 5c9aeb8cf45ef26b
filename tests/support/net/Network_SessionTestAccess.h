#pragma once

#include "net/Network_Engine.h"

#include <cstdint>

namespace Network
{

// Looks into a session's records from a test.
class SessionTestAccess
{
public:
    // How many operations hold the channel's record right now; -1 when the
    // channel has no live record.
    static std::int32_t UseCount(Zib_Session& session, std::uint32_t channel);
    // The bytes waiting to be sent on the connection accepted on `channel`
    // from `peer`; -1 when there is none.
    static std::int64_t PendingBytes(Zib_Session& session, std::uint32_t channel, const NetAddress& peer);
    // The bytes of that connection's messages queued and not yet
    // dispatched; -1 when there is no such connection.
    static std::int64_t QueuedBytes(Zib_Session& session, std::uint32_t channel, const NetAddress& peer);
};

} // namespace Network
