/*
 * Frames messages as an 8-byte little-endian header (id, total length) followed by the payload,
 * all in one heap block that its holder frees. Datagrams are checked and copied whole.
 * StreamReader gathers a connection's bytes in one growing buffer, cuts completed messages off its
 * front and keeps the unfinished tail for the next Read.
 */
#include "net/Network_Message.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace Network
{

namespace
{

void WriteU32(std::uint8_t* destination, std::uint32_t value)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    destination[0] = static_cast<std::uint8_t>(value);
    destination[1] = static_cast<std::uint8_t>(value >> 8);
    destination[2] = static_cast<std::uint8_t>(value >> 16);
    destination[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t ReadU32(const std::uint8_t* source)
{
    return static_cast<std::uint32_t>(source[0]) | static_cast<std::uint32_t>(source[1]) << 8 |
           static_cast<std::uint32_t>(source[2]) << 16 | static_cast<std::uint32_t>(source[3]) << 24;
}

// One read takes at most this much, so that a peer streaming fast cannot
// make the buffer grow past one message plus one read.
constexpr std::size_t MaxReadSize = MaxMessageLength;

} // namespace

std::uint8_t* AllocateMessage(std::size_t length)
{
    // A zero length still gets one byte, so null means only that memory ran out.
    return new (std::nothrow) std::uint8_t[length > 0 ? length : 1];
}

void FreeMessage(std::uint8_t* message)
{
    delete[] message;
}

void WriteHeader(std::uint8_t* destination, std::uint32_t id, std::uint32_t length)
{
    WriteU32(destination, id);
    WriteU32(destination + 4, length);
}

MessageHeader ReadHeader(const std::uint8_t* source)
{
    return MessageHeader{ReadU32(source), ReadU32(source + 4)};
}

void FreeMessages(std::vector<OwnedMessage>& messages)
{
    for (OwnedMessage& message : messages)
    {
        FreeMessage(message.data);
    }
    messages.clear();
}

OwnedMessage CopyDatagram(const std::uint8_t* bytes, std::size_t count)
{
    // The header must claim exactly the bytes received: a 30-byte datagram whose header says 40,
    // or 20, is dropped.
    if (count < HeaderSize || count > MaxDatagramLength || ReadHeader(bytes).length != count)
    {
        return {};
    }
    std::uint8_t* copy = AllocateMessage(count);
    if (copy == nullptr)
    {
        return {};
    }
    std::memcpy(copy, bytes, count);
    return OwnedMessage{copy, static_cast<std::uint32_t>(count)};
}

StreamReader::~StreamReader()
{
    Reset();
}

void StreamReader::Reset()
{
    delete[] buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
    used_ = 0;
}

bool StreamReader::Reserve(std::size_t room)
{
    if (capacity_ - used_ >= room)
    {
        return true;
    }
    // Grows to exactly used_ + room with no slack: 100 bytes used and a room of 50 give a capacity
    // of 150, with the pending bytes copied to the front.
    const std::size_t capacity = used_ + room;
    auto* grown = new (std::nothrow) std::uint8_t[capacity];
    if (grown == nullptr)
    {
        return false;
    }
    if (used_ > 0)
    {
        std::memcpy(grown, buffer_, used_);
    }
    delete[] buffer_;
    buffer_ = grown;
    capacity_ = capacity;
    return true;
}

StreamReader::Result StreamReader::Read(ByteSource& source, std::vector<OwnedMessage>& messages,
                                        std::size_t maxRead)
{
    const long available = source.Available();
    // Nothing announced on a readable socket still means something: the
    // peer's close or a pending error. A one-byte read tells which.
    std::size_t room = available > 0 ? static_cast<std::size_t>(available) : 1;
    // With 5000 bytes announced and maxRead 1000, 1000 are read; a maxRead of 0 still reads one
    // byte.
    room = std::min({room, MaxReadSize, std::max<std::size_t>(maxRead, 1)});
    if (!Reserve(room))
    {
        // The bytes stay in the socket; the next read tries again.
        return Result::Open;
    }
    const long received = source.Receive(buffer_ + used_, room);
    if (received == 0)
    {
        return Result::Closed;
    }
    if (received < 0)
    {
        // These only mean no bytes yet; any other error counts as a close.
        const bool waiting = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        return waiting ? Result::Open : Result::Closed;
    }
    // A source that returns more than it was asked for is capped at room.
    used_ += static_cast<std::size_t>(received) <= room ? static_cast<std::size_t>(received) : room;
    return Split(messages);
}

StreamReader::Result StreamReader::Split(std::vector<OwnedMessage>& messages)
{
    std::size_t start = 0;
    Result result = Result::Open;
    while (used_ - start >= HeaderSize)
    {
        // With 20 bytes held, a first header of 12 and a next of 16, the first 12 bytes are
        // emitted. The 8 left hold a header but not 16 bytes, so the loop stops and those 8 move
        // to the front.
        const std::uint32_t length = ReadHeader(buffer_ + start).length;
        if (length < HeaderSize || length > MaxMessageLength)
        {
            // Messages already emitted stay in the list, and the bytes before the bad header are
            // still trimmed below.
            result = Result::Closed;
            break;
        }
        if (used_ - start < length)
        {
            break;
        }
        std::uint8_t* copy = AllocateMessage(length);
        if (copy == nullptr)
        {
            // Kept in the buffer: a later read emits it once memory is back.
            break;
        }
        std::memcpy(copy, buffer_ + start, length);
        messages.push_back(OwnedMessage{copy, length});
        start += length;
    }
    if (start > 0)
    {
        std::memmove(buffer_, buffer_ + start, used_ - start);
        used_ -= start;
    }
    return result;
}

} // namespace Network
