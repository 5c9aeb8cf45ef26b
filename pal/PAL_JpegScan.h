#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL
{

// Walks the entropy-coded data of a JPEG's scans the way the image decoder
// will read it, bit for bit, before the decoder sees a byte. The decoder
// trusts its bit reader: when a segment's data end (at a marker) in the
// middle of a code or of the bits that follow one, it counts the missing
// bits below zero and its next read shifts by 32 or more. The walk mirrors
// the decoder's reads (its bit buffer, its restart handling, its EOB runs and
// the coefficients a refinement scan reads bits for) and refuses the file
// at the first read that would need bits the segment does not hold, at a
// code no table holds, and at a DC sum that would overflow its arithmetic.
// A file that passes never lets the decoder's bit count fall below zero.
class JpegScanWalker
{
public:
    struct Component
    {
        std::uint8_t id = 0;
        std::uint32_t h = 1; // sampling factors, 1 to 4
        std::uint32_t v = 1;
    };

    // The frame: width and height at least 1, 1 to 4 components.
    void SetFrame(std::uint32_t width, std::uint32_t height, bool progressive,
                  const std::vector<Component>& components);
    // A table as its segment gives it: 16 counts of codes by length and the
    // symbols in code order (the counts fit the code space, checked before).
    void DefineTable(bool ac, std::uint32_t id, const std::uint8_t* counts, const std::uint8_t* symbols);
    void SetRestartInterval(std::uint32_t interval) { restartInterval_ = interval; }

    struct Scan
    {
        std::uint32_t count = 0;
        std::array<std::uint32_t, 4> order{}; // frame component index of each
        std::array<std::uint32_t, 4> dcTable{};
        std::array<std::uint32_t, 4> acTable{};
        std::uint32_t spectralStart = 0;
        std::uint32_t spectralEnd = 0;
        std::uint32_t successiveHigh = 0;
        std::uint32_t successiveLow = 0;
    };

    // Walks one scan whose entropy-coded data start at `at`. False when the
    // decoder must not be given the file.
    [[nodiscard]] bool WalkScan(const std::uint8_t* data, std::size_t size, std::size_t at, Scan scan);

private:
    struct Table
    {
        bool defined = false;
        std::array<std::uint8_t, 17> counts{};
        std::array<std::uint8_t, 256> symbols{};
    };

    struct Plane
    {
        Component component;
        std::uint32_t blocksWide = 0; // blocks the plane's own pixels cover
        std::uint32_t blocksHigh = 0;
        std::uint32_t storedWide = 0; // blocks of whole MCUs, as stored
        std::int32_t dcPrediction = 0;
        // Progressive frames: per stored block, which coefficients (by
        // zig-zag position) are not zero.
        std::vector<std::uint64_t> nonZero;
    };

    // The decoder's bit reader.
    bool Fill();
    bool Need(std::int32_t bits);
    bool Take(std::int32_t bits, std::uint32_t& value);
    bool Decode(const Table& table, std::int32_t& symbol);
    void Reset();

    bool Block(Plane& plane, const Table& dc, const Table& ac);
    bool ProgressiveDc(Plane& plane, std::uint64_t& nonZero, const Table& dc);
    bool ProgressiveAc(std::uint64_t& nonZero, const Table& ac);
    // Counts one MCU down; false when the decoder ends the scan here.
    bool EndOfMcu(bool& stop);

    std::array<Table, 4> dcTables_;
    std::array<Table, 4> acTables_;
    std::vector<Plane> planes_;
    bool progressive_ = false;
    std::uint32_t mcusWide_ = 0;
    std::uint32_t mcusHigh_ = 0;
    std::uint32_t restartInterval_ = 0;

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    std::uint32_t buffer_ = 0;
    std::int32_t bits_ = 0;
    bool noMore_ = false;
    std::uint32_t marker_ = 0xFF; // 0xFF: none seen
    std::int64_t todo_ = 0;
    std::int64_t eobRun_ = 0;
    Scan scan_;
};

} // namespace PAL
