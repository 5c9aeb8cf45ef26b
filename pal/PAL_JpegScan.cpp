/*
 * Walks the entropy-coded data of a JPEG scan the way the decoder will read it, decoding every
 * Huffman code and value but keeping no coefficients, so that a scan the decoder would misread or
 * run past is refused first. SetFrame lays out each component's block grid from the frame,
 * DefineTable records Huffman tables, and WalkScan walks one scan from a byte offset through
 * Block, or ProgressiveDc and ProgressiveAc, with EndOfMcu counting restart intervals. Progressive
 * walks keep a 64-bit mask per block of coefficients that are not zero, because refinement scans
 * read a bit for each; these masks carry over from scan to scan. SetFrame must therefore come
 * before any scan, and a table must be defined before a scan that uses it, since Decode refuses
 * undefined tables.
 */
#include "pal/PAL_JpegScan.h"

#include <algorithm>

namespace PAL
{

namespace
{

// Fill skips every 0xFF fill byte, so it never stores 0xFF as a marker; this value means no marker
// has been met and is never taken for a restart.
constexpr std::uint32_t NoMarker = 0xFF;

// The largest DC sum the decoder's arithmetic stands: it multiplies the sum
// by a 16-bit quantiser (or shifts it by up to 13) in an int. A real 8-bit
// image's DC values stay within +-2048.
constexpr std::int32_t LargestDc = 32767;

bool IsRestart(std::uint32_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// A received value of `bits` bits, extended to its sign (JPEG's EXTEND).
std::int32_t Extend(std::uint32_t raw, std::int32_t bits)
{
    const std::int32_t value = static_cast<std::int32_t>(raw);
    // Example: bits 3, raw 2 (010) is below 4, giving 2 - 8 + 1 = -5; raw 5 (101) stays 5. Callers
    // never pass bits 0.
    return value < (1 << (bits - 1)) ? value - (1 << bits) + 1 : value;
}

} // namespace

// Example: width 100 with maxH 2 gives 7 MCUs across; a component with h 1 covers 50 pixels, so 7
// blocks wide and 7 stored, while one with h 2 covers 100 pixels, 13 blocks wide but 14 stored.
void JpegScanWalker::SetFrame(std::uint32_t width, std::uint32_t height, bool progressive,
                              const std::vector<Component>& components)
{
    progressive_ = progressive;
    std::uint32_t maxH = 1;
    std::uint32_t maxV = 1;
    for (const Component& component : components)
    {
        maxH = std::max(maxH, component.h);
        maxV = std::max(maxV, component.v);
    }
    mcusWide_ = (width + maxH * 8 - 1) / (maxH * 8);
    mcusHigh_ = (height + maxV * 8 - 1) / (maxV * 8);
    planes_.clear();
    for (const Component& component : components)
    {
        Plane plane;
        plane.component = component;
        // The plane's own pixels, rounded up, in blocks of 8 x 8.
        const std::uint32_t x = (width * component.h + maxH - 1) / maxH;
        const std::uint32_t y = (height * component.v + maxV - 1) / maxV;
        plane.blocksWide = (x + 7) / 8;
        plane.blocksHigh = (y + 7) / 8;
        // The stored grid includes the MCU padding, so it can be wider than blocksWide; it is the
        // row stride of nonZero.
        plane.storedWide = mcusWide_ * component.h;
        if (progressive)
        {
            // One mask per stored block, all clear, where bit k says coefficient k is not zero.
            plane.nonZero.assign(std::size_t{plane.storedWide} * mcusHigh_ * component.v, 0);
        }
        planes_.push_back(std::move(plane));
    }
}

void JpegScanWalker::DefineTable(bool ac, std::uint32_t id, const std::uint8_t* counts,
                                 const std::uint8_t* symbols)
{
    // Only four table slots exist, so the id is masked to 0 to 3.
    Table& table = (ac ? acTables_ : dcTables_)[id & 3];
    table.defined = true;
    // counts is indexed by code length, so entry 0 is never a length.
    table.counts[0] = 0;
    std::uint32_t total = 0;
    for (std::size_t bits = 1; bits <= 16; ++bits)
    {
        table.counts[bits] = counts[bits - 1];
        total += counts[bits - 1];
    }
    std::copy(symbols, symbols + std::min<std::uint32_t>(total, 256), table.symbols.begin());
}

// Loads bytes until more than 24 bits are held or a marker ends the
// segment. A stuffed 0xFF 0x00 is a data byte 0xFF; fill bytes 0xFF before
// a marker are skipped; past the end of the file every byte reads as 0.
// Where the decoder would go on with zero bytes after a marker, nothing is
// loaded: a read that needs them is refused.
bool JpegScanWalker::Fill()
{
    // Reading past the end never fails; it yields zero bytes, as the comment above says.
    const auto next = [this]() -> std::uint32_t { return at_ < size_ ? data_[at_++] : 0; };
    // Once a marker is met nothing more is loaded until Reset clears noMore_.
    if (noMore_)
    {
        return true;
    }
    do
    {
        const std::uint32_t byte = next();
        if (byte == 0xFF)
        {
            std::uint32_t following = next();
            while (following == 0xFF)
            {
                following = next();
            }
            if (following != 0)
            {
                marker_ = following;
                noMore_ = true;
                return true;
            }
        }
        // The byte lands just below the bits already held; the loop stops with 25 to 32 bits held.
        buffer_ |= byte << (24 - bits_);
        bits_ += 8;
    } while (bits_ <= 24);
    return true;
}

bool JpegScanWalker::Need(std::int32_t bits)
{
    if (bits_ < bits)
    {
        Fill();
    }
    // One Fill is enough: it loads until more than 24 bits are held, so a shortfall after it means
    // a marker was reached.
    return bits_ >= bits;
}

bool JpegScanWalker::Take(std::int32_t bits, std::uint32_t& value)
{
    if (!Need(bits))
    {
        return false;
    }
    // A zero-bit read is kept apart because shifting a 32-bit value by 32 is undefined.
    value = bits == 0 ? 0 : buffer_ >> (32 - bits);
    buffer_ = bits == 0 ? buffer_ : buffer_ << bits;
    bits_ -= bits;
    return true;
}

// Canonical Huffman decoding: codes of each length follow the shorter ones,
// in symbol order.
bool JpegScanWalker::Decode(const Table& table, std::int32_t& symbol)
{
    if (!table.defined)
    {
        return false;
    }
    if (bits_ < 16)
    {
        Fill();
    }
    std::uint32_t first = 0; // the first code of the current length
    std::uint32_t index = 0; // the symbol index of that code
    for (std::int32_t length = 1; length <= 16; ++length)
    {
        const std::uint32_t code = buffer_ >> (32 - length);
        const std::uint32_t count = table.counts[static_cast<std::size_t>(length)];
        // The subtraction is unsigned, so a code below first wraps high and fails. Example: counts
        // of 2 at length 2 and 1 at length 3 give codes 00 and 01, then first becomes 4, so 100 is
        // the third symbol.
        if (code - first < count)
        {
            // Bits past those held are zeros loaded after a marker; a code that would use them is
            // refused.
            if (length > bits_)
            {
                return false;
            }
            buffer_ <<= length;
            bits_ -= length;
            symbol = table.symbols[index + code - first];
            return true;
        }
        first = (first + count) << 1;
        index += count;
    }
    // No code matched within 16 bits.
    return false;
}

// Runs at scan start and after each restart marker; Fill has already read past that marker, so
// loading resumes behind it.
void JpegScanWalker::Reset()
{
    bits_ = 0;
    buffer_ = 0;
    noMore_ = false;
    for (Plane& plane : planes_)
    {
        plane.dcPrediction = 0;
    }
    marker_ = NoMarker;
    // Without a restart interval the count starts so high that restarts are in practice never
    // looked for.
    todo_ = restartInterval_ != 0 ? restartInterval_ : 0x7FFFFFFF;
    eobRun_ = 0;
}

// DC size category and value first, then AC run/size codes until an end of block or position 64.
bool JpegScanWalker::Block(Plane& plane, const Table& dc, const Table& ac)
{
    if (bits_ < 16)
    {
        Fill();
    }
    std::int32_t t = 0;
    if (!Decode(dc, t) || t > 15)
    {
        return false;
    }
    std::uint32_t raw = 0;
    if (!Take(t, raw))
    {
        return false;
    }
    const std::int32_t sum = plane.dcPrediction + (t != 0 ? Extend(raw, t) : 0);
    if (sum > LargestDc || sum < -LargestDc)
    {
        return false;
    }
    plane.dcPrediction = sum;
    std::int32_t k = 1;
    do
    {
        if (bits_ < 16)
        {
            Fill();
        }
        std::int32_t rs = 0;
        if (!Decode(ac, rs))
        {
            return false;
        }
        const std::int32_t s = rs & 15;
        const std::int32_t r = rs >> 4;
        if (s == 0)
        {
            // Any zero-size code other than 0xF0 ends the block.
            if (rs != 0xF0)
            {
                break;
            }
            // 0xF0 skips sixteen zero coefficients.
            k += 16;
        }
        else
        {
            // Skips r zeros and lands on the coefficient that takes the s value bits.
            k += r + 1;
            if (!Take(s, raw))
            {
                return false;
            }
        }
    } while (k < 64);
    return true;
}

bool JpegScanWalker::ProgressiveDc(Plane& plane, std::uint64_t& nonZero, const Table& dc)
{
    // A DC scan may carry no AC band; WalkScan also sends every interleaved progressive block
    // here, so interleaved AC scans fail on this check.
    if (scan_.spectralEnd != 0)
    {
        return false;
    }
    if (bits_ < 16)
    {
        Fill();
    }
    std::uint32_t raw = 0;
    if (scan_.successiveHigh != 0)
    {
        // A DC refinement scan holds exactly one bit per block.
        return Take(1, raw);
    }
    // The first DC scan clears the whole block.
    nonZero = 0;
    std::int32_t t = 0;
    if (!Decode(dc, t) || t > 15 || !Take(t, raw))
    {
        return false;
    }
    const std::int32_t sum = plane.dcPrediction + (t != 0 ? Extend(raw, t) : 0);
    if (sum > LargestDc || sum < -LargestDc)
    {
        return false;
    }
    plane.dcPrediction = sum;
    return true;
}

bool JpegScanWalker::ProgressiveAc(std::uint64_t& nonZero, const Table& ac)
{
    // An AC scan must start past the DC coefficient.
    if (scan_.spectralStart == 0)
    {
        return false;
    }
    const auto set = [&nonZero](std::int32_t k, bool value)
    {
        // Positions past the last are written to the last, as the decoder does.
        const std::uint64_t bit = std::uint64_t{1} << std::min(k, 63);
        nonZero = value ? nonZero | bit : nonZero & ~bit;
    };
    const auto isSet = [&nonZero](std::int32_t k) { return (nonZero >> k & 1) != 0; };
    const std::int32_t start = static_cast<std::int32_t>(scan_.spectralStart);
    const std::int32_t end = static_cast<std::int32_t>(scan_.spectralEnd);
    std::uint32_t raw = 0;
    if (scan_.successiveHigh == 0)
    {
        // A block inside an end-of-band run reads no bits.
        if (eobRun_ != 0)
        {
            --eobRun_;
            return true;
        }
        const std::int32_t shift = static_cast<std::int32_t>(scan_.successiveLow);
        std::int32_t k = start;
        do
        {
            if (bits_ < 16)
            {
                Fill();
            }
            std::int32_t rs = 0;
            if (!Decode(ac, rs))
            {
                return false;
            }
            const std::int32_t s = rs & 15;
            const std::int32_t r = rs >> 4;
            if (s == 0)
            {
                if (r < 15)
                {
                    // Example: r 2 with extra bits 3 gives a run of 4 + 3 = 7 blocks; this one
                    // counts, leaving 6 to skip.
                    eobRun_ = std::int64_t{1} << r;
                    if (r != 0)
                    {
                        if (!Take(r, raw))
                        {
                            return false;
                        }
                        eobRun_ += raw;
                    }
                    --eobRun_;
                    break;
                }
                k += 16;
            }
            else
            {
                k += r;
                // Example of the wrap below: s 12 with raw 2048 is 2048, and successiveLow 5 makes
                // it 65536, stored as 0 and so left marked zero.
                if (!Take(s, raw))
                {
                    return false;
                }
                // The decoder keeps the value shifted into 16 bits, where a
                // large one can wrap to 0.
                const auto stored = static_cast<std::int16_t>(Extend(raw, s) * (1 << shift));
                set(k, stored != 0);
                ++k;
            }
        } while (k <= end);
        return true;
    }

    // A refinement scan reads a correction bit for every coefficient that
    // is already not zero, and places new ones among those that are.
    if (eobRun_ != 0)
    {
        --eobRun_;
        // Inside a run no new coefficient appears, but every one already set in the band still
        // takes its correction bit.
        for (std::int32_t k = start; k <= end; ++k)
        {
            if (isSet(k) && !Take(1, raw))
            {
                return false;
            }
        }
        return true;
    }
    std::int32_t k = start;
    do
    {
        std::int32_t rs = 0;
        if (!Decode(ac, rs))
        {
            return false;
        }
        const std::int32_t s = rs & 15;
        std::int32_t r = rs >> 4;
        if (s == 0)
        {
            if (r < 15)
            {
                // The minus one counts the current block.
                eobRun_ = (std::int64_t{1} << r) - 1;
                if (r != 0)
                {
                    if (!Take(r, raw))
                    {
                        return false;
                    }
                    eobRun_ += raw;
                }
                // A run of 64 can never count down, so no new coefficient is placed and the loop
                // below only reads correction bits to the end of the band.
                r = 64;
            }
        }
        else if (s != 1 || !Take(1, raw))
        {
            // New coefficients can only be plus or minus one, so s must be 1; its sign bit comes
            // before the correction bits it passes.
            return false;
        }
        // Example: r 2 with positions 1 set and 2 to 4 zero reads a correction bit at 1, passes
        // zeros 2 and 3, and places the new coefficient at 4. With 0xF0, the sixteenth zero is
        // marked clear and the walk moves on.
        while (k <= end)
        {
            const std::int32_t position = k++;
            if (isSet(position))
            {
                if (!Take(1, raw))
                {
                    return false;
                }
            }
            else
            {
                if (r == 0)
                {
                    set(position, s != 0);
                    break;
                }
                --r;
            }
        }
    } while (k <= end);
    return true;
}

bool JpegScanWalker::EndOfMcu(bool& stop)
{
    // Restart intervals count MCUs, not blocks.
    if (--todo_ > 0)
    {
        return true;
    }
    // A restart marker is seen only if Fill reaches it here; leftover data bytes before it leave
    // marker_ not a restart.
    if (bits_ < 24)
    {
        Fill();
    }
    // Without a restart marker here the decoder ends the scan.
    if (!IsRestart(marker_))
    {
        stop = true;
        return true;
    }
    // A restart resets the DC predictions, the bit buffer and the EOB run, as the decoder does.
    Reset();
    return true;
}

bool JpegScanWalker::WalkScan(const std::uint8_t* data, std::size_t size, std::size_t at, Scan scan)
{
    data_ = data;
    size_ = size;
    at_ = at;
    scan_ = scan;
    // A scan needs a frame laid out and at least one component.
    if (planes_.empty() || scan.count == 0)
    {
        return false;
    }
    if (!progressive_)
    {
        // A sequential scan always covers the whole spectrum.
        scan_.spectralStart = 0;
        scan_.spectralEnd = 63;
    }
    Reset();
    bool stop = false;
    // Table ids are masked to the four slots DefineTable fills.
    const auto tables = [this](std::uint32_t i) -> std::pair<const Table&, const Table&> {
        return {dcTables_[scan_.dcTable[i] & 3], acTables_[scan_.acTable[i] & 3]};
    };

    // A single-component scan is not interleaved: it walks only the plane's own blocks, not the
    // MCU padding, in every mode.
    if (scan_.count == 1)
    {
        // One component: its own blocks in rows, each block an MCU.
        Plane& plane = planes_[scan_.order[0]];
        const auto [dc, ac] = tables(0);
        for (std::uint32_t j = 0; j < plane.blocksHigh && !stop; ++j)
        {
            for (std::uint32_t i = 0; i < plane.blocksWide && !stop; ++i)
            {
                bool ok = true;
                if (!progressive_)
                {
                    ok = Block(plane, dc, ac);
                }
                else
                {
                    // Rows of masks are storedWide apart even though only blocksWide of them are
                    // walked here.
                    std::uint64_t& nonZero = plane.nonZero[std::size_t{j} * plane.storedWide + i];
                    ok = scan_.spectralStart == 0 ? ProgressiveDc(plane, nonZero, dc)
                                                  : ProgressiveAc(nonZero, ac);
                }
                if (!ok || !EndOfMcu(stop))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Interleaved scans walk the padded MCU grid, each MCU holding h by v blocks of every listed
    // component in scan order.
    for (std::uint32_t j = 0; j < mcusHigh_ && !stop; ++j)
    {
        for (std::uint32_t i = 0; i < mcusWide_ && !stop; ++i)
        {
            for (std::uint32_t c = 0; c < scan_.count; ++c)
            {
                Plane& plane = planes_[scan_.order[c]];
                const auto [dc, ac] = tables(c);
                for (std::uint32_t y = 0; y < plane.component.v; ++y)
                {
                    for (std::uint32_t x = 0; x < plane.component.h; ++x)
                    {
                        bool ok = true;
                        if (!progressive_)
                        {
                            ok = Block(plane, dc, ac);
                        }
                        else
                        {
                            const std::size_t block =
                                std::size_t{j * plane.component.v + y} * plane.storedWide +
                                i * plane.component.h + x;
                            // Only DC scans pass here; ProgressiveDc refuses any band past
                            // coefficient 0.
                            ok = ProgressiveDc(plane, plane.nonZero[block], dc);
                        }
                        if (!ok)
                        {
                            return false;
                        }
                    }
                }
            }
            if (!EndOfMcu(stop))
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace PAL
