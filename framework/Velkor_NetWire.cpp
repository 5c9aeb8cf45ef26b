/*
 * Moves values between memory and the little-endian byte layout of the session's messages.
 * PayloadReader walks a received buffer through one cursor, and a failed read sets a sticky flag
 * that makes every later read fail too. PayloadWriter appends fields to a caller's vector. The
 * player record and the session datagram are built from these field writers and parsed with the
 * matching reads in the same order. Each parse fills a local copy and hands it to the caller only
 * when every field has been read, so a short or malformed payload leaves the caller's value
 * untouched.
 */
#include "framework/Velkor_NetWire.h"

#include "framework/Velkor_NetPlayer.h"

#include <cstring>

namespace Velkor
{

bool PayloadReader::Take(std::uint32_t count, const std::uint8_t*& bytes)
{
    // The check compares against what is left rather than computing position_ + count, so a huge
    // count cannot wrap past the end. For example, with size 10, position 8 and count 4, 4 > 2
    // fails. Once failed_ is set, every later read refuses too.
    if (failed_ || count > size_ - position_)
    {
        failed_ = true;
        return false;
    }
    bytes = data_ + position_;
    position_ += count;
    return true;
}

bool PayloadReader::U8(std::uint8_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(1, bytes))
    {
        return false;
    }
    value = bytes[0];
    return true;
}

bool PayloadReader::U32(std::uint32_t& value)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(4, bytes))
    {
        return false;
    }
    // Least significant byte first: the bytes 78 56 34 12 give 0x12345678.
    value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
            std::uint32_t{bytes[3]} << 24;
    return true;
}

bool PayloadReader::I32(std::int32_t& value)
{
    std::uint32_t raw = 0;
    if (!U32(raw))
    {
        return false;
    }
    // The bits are kept as they are, so 0xFFFFFFFF reads as -1, which is JoinSessionFull in a join
    // reply.
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool PayloadReader::Bytes(std::uint32_t count, const std::uint8_t*& bytes)
{
    return Take(count, bytes);
}

bool PayloadReader::CString(std::string& text)
{
    if (failed_)
    {
        return false;
    }
    const std::uint32_t left = size_ - position_;
    // memchr is bounded by what is left, so a string whose NUL lies outside the payload fails
    // instead of reading on. When nothing is left there is nothing to search.
    const void* end = left > 0 ? std::memchr(data_ + position_, 0, left) : nullptr;
    if (end == nullptr)
    {
        failed_ = true;
        return false;
    }
    const auto length =
        static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(end) - (data_ + position_));
    text.assign(reinterpret_cast<const char*>(data_ + position_), length);
    // The terminator is consumed as well: "ab" followed by NUL gives a length of 2 and moves the
    // cursor 3 bytes.
    position_ += length + 1;
    return true;
}

bool PayloadReader::Address(Network::NetAddress& address)
{
    const std::uint8_t* bytes = nullptr;
    if (!Take(sizeof(sockaddr_in), bytes))
    {
        return false;
    }
    Network::NetAddress read;
    sockaddr_in& raw = read.GetSockAddr();
    std::memcpy(&raw, bytes, sizeof raw);
    // The family and padding are forced whatever the sender wrote, so only the port and address
    // bytes of the wire are kept.
    raw.sin_family = AF_INET;
    std::memset(raw.sin_zero, 0, sizeof raw.sin_zero);
    read.RefreshText();
    // Built in a local and assigned last, so nothing is written to `address` before the whole read
    // is known to succeed.
    address = read;
    return true;
}

void PayloadWriter::U32(std::uint32_t value)
{
    // Mirrors PayloadReader::U32: 0x12345678 goes out as 78 56 34 12.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
}

void PayloadWriter::Bytes(const void* data, std::size_t size)
{
    // An empty write never does arithmetic on `data`, so a null pointer with size 0 is accepted.
    if (size > 0)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), bytes, bytes + size);
    }
}

std::string WireText(const std::string& text)
{
    // With no NUL, find gives npos and the whole string is kept. "a", NUL, "b" becomes "a".
    return text.substr(0, text.find('\0'));
}

void PayloadWriter::CString(const std::string& text)
{
    // A name with an inner NUL is cut there, as the reader would cut it.
    const std::string sent = WireText(text);
    Bytes(sent.data(), sent.size());
    out_.push_back(0);
}

void PayloadWriter::Address(const Network::NetAddress& address)
{
    sockaddr_in raw = address.GetSockAddr();
    // The family field goes out as AF_INET, the same value the reader forces on its side.
    raw.sin_family = AF_INET;
    Bytes(&raw, sizeof raw);
}

void WritePlayerRecord(PayloadWriter& writer, const ZibPlayer& player)
{
    // The field order must match ReadPlayerRecord: id, host flag, address, name. For a 5-byte name
    // that is 4 + 1 + 16 + 6 = 27 bytes.
    writer.U32(player.GetID());
    writer.U8(player.IsHost() ? 1 : 0);
    writer.Address(player.GetAddress());
    writer.CString(player.GetName());
}

bool ReadPlayerRecord(PayloadReader& reader, PlayerRecord& record)
{
    PlayerRecord read;
    std::uint8_t host = 0;
    if (!reader.U32(read.id) || !reader.U8(host) || !reader.Address(read.address) ||
        !reader.CString(read.name))
    {
        return false;
    }
    // Any nonzero byte counts as the host flag.
    read.host = host != 0;
    record = std::move(read);
    return true;
}

void WriteSessionBroadcast(std::vector<std::uint8_t>& out, const SessionBroadcast& broadcast)
{
    // The output is cleared first, so the buffer holds exactly one datagram.
    out.clear();
    PayloadWriter writer(out);
    writer.Address(broadcast.address);
    writer.U32(broadcast.maxPlayers);
    writer.U32(broadcast.currentPlayers);
    writer.U8(broadcast.passwordProtected ? 1 : 0);
    // strlen stops at the first NUL, just as CString does, so L always equals the byte count
    // CString writes next. "Lobby" gives L = 6.
    const auto nameLength = static_cast<std::uint32_t>(std::strlen(broadcast.name.c_str()));
    writer.U32(nameLength + 1);
    writer.CString(broadcast.name);
    writer.CString(broadcast.networkId);
}

bool ReadSessionBroadcast(const std::uint8_t* data, std::uint32_t size, SessionBroadcast& broadcast)
{
    // The fields before the name: address 16 + maximum 4 + current 4 + password flag 1 + L 4 = 29.
    constexpr std::uint32_t FixedPart = 29;
    if (data == nullptr || size < FixedPart)
    {
        return false;
    }
    PayloadReader reader(data, size);
    SessionBroadcast read;
    std::uint8_t password = 0;
    std::uint32_t nameBytes = 0;
    const std::uint8_t* name = nullptr;
    // The || chain short-circuits: name[nameBytes - 1] is read only after Bytes has handed out
    // nameBytes bytes, and a zero L is refused before the index could go below zero.
    if (!reader.Address(read.address) || !reader.U32(read.maxPlayers) || !reader.U32(read.currentPlayers) ||
        !reader.U8(password) || !reader.U32(nameBytes) || nameBytes == 0 || !reader.Bytes(nameBytes, name) ||
        name[nameBytes - 1] != 0 || !reader.CString(read.networkId))
    {
        return false;
    }
    // The name is cut at its first NUL, which may come before position L.
    read.name.assign(reinterpret_cast<const char*>(name), std::strlen(reinterpret_cast<const char*>(name)));
    read.passwordProtected = password != 0;
    broadcast = std::move(read);
    return true;
}

} // namespace Velkor
