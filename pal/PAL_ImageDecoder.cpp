/*
 * Checks PNG, BMP and JPEG data against their structure before any pixel is decoded, then decodes
 * them to 8-bit RGBA through the bundled stb_image decoder, or through DecodeRle8 for 8-bit
 * run-length BMPs. DecodeImage sniffs the format from the first bytes and runs the matching Check
 * pass, which fills a Header with the announced size, whether the pixels are compressed and, on
 * refusal, why. Compressed images are then bounded by MaxPixelsPerByte, and the decoder's output
 * is kept only when its size matches the Header. The JPEG pass also walks each scan's
 * entropy-coded data through a JpegScanWalker fed with the tables and frame it checked.
 */
#include "pal/PAL_ImageDecoder.h"

#include "pal/PAL_JpegScan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The decoder is compiled here, with the project's flags, so the sanitizer
// and fuzz builds see inside it; its functions stay private to this file and
// only the three formats we check are in it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wduplicated-branches"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace PAL
{

namespace
{

// PNG and JPEG fields are big-endian, BMP fields little-endian.
std::uint32_t Big16(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 8 | p[1];
}

std::uint32_t Big32(const std::uint8_t* p)
{
    return Big16(p) << 16 | Big16(p + 2);
}

std::uint32_t Little16(const std::uint8_t* p)
{
    return std::uint32_t{p[1]} << 8 | p[0];
}

std::uint32_t Little32(const std::uint8_t* p)
{
    return Little16(p + 2) << 16 | Little16(p);
}

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Filled by one Check pass and read by DecodeImage; width and height are the announced sides, and
// the decoder's output must match them.
struct Header
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Compressed pixels are bounded by MaxPixelsPerByte; uncompressed rows
    // were checked to lie inside the data.
    bool compressed = true;
    // Why the file is refused, in words for the person who gave it.
    std::string problem;
    // Decoded here instead of by the library (8-bit run-length bitmaps).
    bool decodedHere = false;
};

// Returns false, so callers can write return Refuse(...) or ok || Refuse(...).
bool Refuse(Header& header, std::string problem)
{
    header.problem = std::move(problem);
    return false;
}

// The walk of a JPEG's data and the decoder's allocation both follow the
// size the header announces: a compressed file may announce at most
// MaxPixelsPerByte pixels for each of its bytes.
bool CheckPixelCount(std::uint64_t width, std::uint64_t height, std::size_t fileSize, Header& header);

std::string SizeText(std::uint64_t width, std::uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool CheckPixelCount(std::uint64_t width, std::uint64_t height, std::size_t fileSize, Header& header)
{
    // Both products are taken in 64 bits: sides of up to 65535 and any file size below INT_MAX
    // times MaxPixelsPerByte do not wrap.
    if (width * height <= std::uint64_t{fileSize} * MaxPixelsPerByte)
    {
        return true;
    }
    return Refuse(header, "it announces " + SizeText(width, height) + " pixels, more than its " +
                              std::to_string(fileSize) + " bytes can hold");
}

bool CheckSides(std::uint64_t width, std::uint64_t height, std::uint32_t maxSide, Header& header)
{
    // A zero side is refused as well as one past maxSide; the 64-bit arguments keep a BMP width
    // that was negative as a huge value, which is refused.
    if (width >= 1 && height >= 1 && width <= maxSide && height <= maxSide)
    {
        return true;
    }
    return Refuse(header, "it announces " + SizeText(width, height) + " pixels; images of 1 to " +
                              std::to_string(maxSide) + " pixels a side are read");
}

// --- PNG: IHDR first, every chunk inside the data, known critical chunks
// only, a palette where the colour type needs one, image data, IEND last.

bool IsPngDepthAllowed(std::uint32_t colourType, std::uint32_t depth)
{
    // The bit depths PNG allows for each colour type; type 3, the palette type, cannot take 16
    // bits, and unknown types are refused.
    switch (colourType)
    {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

bool CheckPng(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, Header& header)
{
    // Chunks start after the eight-byte signature, which the sniff already matched.
    std::size_t at = sizeof PngSignature;
    bool first = true;
    bool palette = false;
    bool imageData = false;
    std::uint32_t colourType = 0;
    for (;;)
    {
        // Each chunk needs 12 bytes of framing (length, type, checksum) around its body; at never
        // passes size, so the subtraction does not wrap.
        if (size - at < 12)
        {
            return Refuse(header, "it is cut off: the PNG ends before its last chunk");
        }
        const std::uint32_t length = Big32(data + at);
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = data + at + 8;
        // PNG lengths stop at 2^31 - 1; comparing against size - at - 12 keeps the sum from
        // wrapping.
        if (length > 0x7FFFFFFF || length > size - at - 12)
        {
            return Refuse(header, "it is cut off or damaged: a PNG chunk runs past the end of the file");
        }
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        // Fails both ways: a first chunk that is not IHDR, or an IHDR after the first.
        if (first != is("IHDR"))
        {
            return Refuse(header, "its PNG header chunk is missing or out of place");
        }
        if (is("IHDR"))
        {
            // IHDR holds width, height, then bit depth, colour type, compression, filter and
            // interlace bytes; only compression 0, filter 0 and interlace 0 or 1 pass.
            colourType = body[9];
            if (length != 13)
            {
                return Refuse(header, "its PNG header chunk is damaged");
            }
            if (!CheckSides(Big32(body), Big32(body + 4), maxSide, header))
            {
                return false;
            }
            if (!IsPngDepthAllowed(colourType, body[8]) || body[10] != 0 || body[11] != 0 || body[12] > 1)
            {
                return Refuse(header, "its PNG header names colour type " + std::to_string(colourType) +
                                          " with " + std::to_string(body[8]) +
                                          "-bit samples, compression, filter or interlacing that PNG does "
                                          "not define");
            }
            header.width = Big32(body);
            header.height = Big32(body + 4);
        }
        else if (is("PLTE"))
        {
            // A palette holds 1 to 256 three-byte entries and must come before any image data.
            if (length == 0 || length % 3 != 0 || length > 3 * 256 || imageData)
            {
                return Refuse(header, "its PNG palette is damaged");
            }
            palette = true;
        }
        else if (is("IDAT"))
        {
            if (colourType == 3 && !palette)
            {
                return Refuse(header, "it is a palette PNG without a palette");
            }
            // Empty IDAT chunks do not count as image data.
            imageData = imageData || length > 0;
        }
        else if (is("IEND"))
        {
            // The end chunk ends the check; bytes after it are not looked at.
            return imageData || Refuse(header, "it is a PNG without image data");
        }
        else if (is("CgBI"))
        {
            return Refuse(header,
                          "it is Apple's altered PNG form (made for iPhone apps), not a standard PNG");
        }
        else if ((type[0] & 0x20) == 0)
        {
            return Refuse(header, "it holds a PNG chunk \"" +
                                      std::string(reinterpret_cast<const char*>(type), 4) +
                                      "\" that must be understood and is not known here");
        }
        first = false;
        // Steps over length, type, body and checksum.
        at += 12 + std::size_t{length};
    }
}

// --- JPEG: baseline, extended or progressive Huffman frames of 8-bit
// samples; every marker segment inside the data; every table a scan or the
// frame names defined before it is used; and every scan's entropy-coded
// data walked as the decoder will read them (JpegScanWalker).

struct JpegState
{
    // ids and quantisers are per frame component; the three Defined arrays are per table id 0 to
    // 3, set as tables are met so scans can be checked against them.
    bool frame = false;
    bool progressive = false;
    std::uint32_t components = 0;
    std::array<std::uint8_t, 4> ids{};
    std::array<std::uint8_t, 4> quantisers{};
    std::array<bool, 4> quantiserDefined{};
    std::array<bool, 4> dcDefined{};
    std::array<bool, 4> acDefined{};
    JpegScanWalker walker;
};

constexpr const char* DamagedJpeg = "its JPEG structure is damaged";

// One segment may hold several tables: a class and id byte, 16 code counts, then that many symbol
// values.
bool CheckHuffmanTables(const std::uint8_t* body, std::size_t length, JpegState& state, Header& header)
{
    std::size_t at = 0;
    while (at < length)
    {
        if (length - at < 17)
        {
            return Refuse(header, DamagedJpeg);
        }
        const std::uint32_t tableClass = body[at] >> 4;
        const std::uint32_t id = body[at] & 15;
        if (tableClass > 1 || id > 3)
        {
            return Refuse(header, DamagedJpeg);
        }
        // The code lengths must fit the code space: no more than 2^n codes
        // of n bits once the shorter codes are placed.
        std::uint32_t count = 0;
        std::uint32_t code = 0;
        for (std::size_t bits = 1; bits <= 16; ++bits)
        {
            const std::uint32_t n = body[at + bits];
            count += n;
            code += n;
            if (code > (1u << bits))
            {
                return Refuse(header, "one of its JPEG Huffman tables is damaged");
            }
            code <<= 1;
        }
        // The symbols, at most 256, must lie inside the segment.
        if (count > 256 || count > length - at - 17)
        {
            return Refuse(header, "one of its JPEG Huffman tables is damaged");
        }
        (tableClass == 0 ? state.dcDefined : state.acDefined)[id] = true;
        state.walker.DefineTable(tableClass == 1, id, body + at + 1, body + at + 17);
        at += 17 + count;
    }
    return true;
}

bool CheckQuantisers(const std::uint8_t* body, std::size_t length, JpegState& state, Header& header)
{
    std::size_t at = 0;
    while (at < length)
    {
        const std::uint32_t precision = body[at] >> 4;
        const std::uint32_t id = body[at] & 15;
        // Precision 0 means 64 one-byte entries, 1 means 64 two-byte ones; at < length keeps
        // length - at - 1 from wrapping.
        const std::size_t bytes = precision == 0 ? 64 : 128;
        if (precision > 1 || id > 3 || length - at - 1 < bytes)
        {
            return Refuse(header, "one of its JPEG quantisation tables is damaged");
        }
        state.quantiserDefined[id] = true;
        at += 1 + bytes;
    }
    return true;
}

bool CheckFrame(std::uint8_t marker, const std::uint8_t* body, std::size_t length, std::uint32_t maxSide,
                std::size_t fileSize, JpegState& state, Header& header)
{
    if (state.frame)
    {
        return Refuse(header, "it holds two JPEG frames");
    }
    if (length < 6)
    {
        return Refuse(header, DamagedJpeg);
    }
    // The frame body holds precision, height, width (two bytes each), the component count, then
    // three bytes per component: id, sampling (horizontal in the high nibble) and quantiser id.
    const std::uint32_t components = body[5];
    if (body[0] != 8)
    {
        return Refuse(header, "it is a JPEG of " + std::to_string(body[0]) +
                                  "-bit samples; only 8-bit samples are supported");
    }
    // Width is at body + 3 and height at body + 1, so the arguments come in that order.
    if (!CheckSides(Big16(body + 3), Big16(body + 1), maxSide, header) ||
        !CheckPixelCount(Big16(body + 3), Big16(body + 1), fileSize, header))
    {
        return false;
    }
    if (components != 1 && components != 3 && components != 4)
    {
        return Refuse(header, "it is a JPEG of " + std::to_string(components) +
                                  " colour components; 1, 3 or 4 are supported");
    }
    // Exactly three bytes per component: three components need 15 bytes.
    if (length != 6 + 3 * std::size_t{components})
    {
        return Refuse(header, DamagedJpeg);
    }
    std::uint32_t maxH = 1;
    std::uint32_t maxV = 1;
    for (std::uint32_t i = 0; i < components; ++i)
    {
        const std::uint8_t* component = body + 6 + 3 * i;
        const std::uint32_t h = component[1] >> 4;
        const std::uint32_t v = component[1] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || component[2] > 3)
        {
            return Refuse(header, DamagedJpeg);
        }
        maxH = h > maxH ? h : maxH;
        maxV = v > maxV ? v : maxV;
    }
    // Every component's sampling divides the largest: the decoder's
    // upsampling assumes whole ratios.
    std::vector<JpegScanWalker::Component> walked;
    for (std::uint32_t i = 0; i < components; ++i)
    {
        const std::uint8_t* component = body + 6 + 3 * i;
        // A maximum of 4 takes components sampled at 1, 2 or 4 but refuses 3.
        if (maxH % (component[1] >> 4) != 0 || maxV % (component[1] & 15) != 0)
        {
            return Refuse(header,
                          "its JPEG colour planes are sampled at uneven ratios, which is not supported");
        }
        state.ids[i] = component[0];
        state.quantisers[i] = component[2];
        walked.push_back({component[0], std::uint32_t{component[1]} >> 4, std::uint32_t{component[1]} & 15});
    }
    state.frame = true;
    // Marker 0xC2 is the progressive frame, per CheckJpeg's labels; its scans may take part bands.
    state.progressive = marker == 0xC2;
    state.components = components;
    header.width = Big16(body + 3);
    header.height = Big16(body + 1);
    // The walker takes the frame sides and samplings to lay out each scan's blocks.
    state.walker.SetFrame(header.width, header.height, marker == 0xC2, walked);
    return true;
}

bool CheckScan(const std::uint8_t* data, std::size_t size, std::size_t entropyStart, const std::uint8_t* body,
               std::size_t length, JpegState& state, Header& header)
{
    if (!state.frame)
    {
        return Refuse(header, "its JPEG scan comes before its frame");
    }
    if (length < 1)
    {
        return Refuse(header, DamagedJpeg);
    }
    const std::uint32_t count = body[0];
    // The scan body holds the count, two bytes per component (id, then DC and AC table ids), then
    // the band start, band end and approximation byte: three components need 10 bytes.
    if (count < 1 || count > state.components || length != 4 + 2 * std::size_t{count})
    {
        return Refuse(header, DamagedJpeg);
    }
    // Quantiser tables are checked here rather than at the frame, since they may be defined after
    // the frame but before a scan.
    for (std::uint32_t i = 0; i < state.components; ++i)
    {
        if (!state.quantiserDefined[state.quantisers[i]])
        {
            return Refuse(header, "its JPEG frame names a quantisation table it does not define");
        }
    }
    JpegScanWalker::Scan scan;
    scan.count = count;
    scan.spectralStart = body[1 + 2 * count];
    scan.spectralEnd = body[2 + 2 * count];
    scan.successiveHigh = body[3 + 2 * count] >> 4;
    scan.successiveLow = body[3 + 2 * count] & 15;
    // The spectral band and the successive approximation bits the decoder
    // takes: the whole band and none in a sequential frame.
    const bool bandOk = state.progressive
                            ? scan.spectralStart <= scan.spectralEnd && scan.spectralEnd <= 63 &&
                                  scan.successiveHigh <= 13 && scan.successiveLow <= 13
                            : scan.spectralStart == 0 && scan.successiveHigh == 0 && scan.successiveLow == 0;
    if (!bandOk)
    {
        return Refuse(header, DamagedJpeg);
    }
    std::uint32_t seen = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t id = body[1 + 2 * i];
        const std::uint32_t dc = body[2 + 2 * i] >> 4;
        const std::uint32_t ac = body[2 + 2 * i] & 15;
        std::uint32_t which = 0;
        // Scan components name frame ids; the seen bitmask refuses one named twice in a scan.
        while (which < state.components && state.ids[which] != id)
        {
            ++which;
        }
        if (which == state.components || (seen & (1u << which)) != 0 || dc > 3 || ac > 3)
        {
            return Refuse(header, DamagedJpeg);
        }
        seen |= 1u << which;
        // A scan reads the DC table when it starts at coefficient 0 and the
        // AC table when it goes past it.
        if ((scan.spectralStart == 0 && !state.dcDefined[dc]) ||
            (scan.spectralEnd > 0 && !state.acDefined[ac]))
        {
            return Refuse(header, "its JPEG scan names a Huffman table it does not define");
        }
        scan.order[i] = which;
        scan.dcTable[i] = dc;
        scan.acTable[i] = ac;
    }
    // The walker reads the entropy-coded bytes from entropyStart, just past the scan header.
    if (!state.walker.WalkScan(data, size, entropyStart, scan))
    {
        return Refuse(header, "its compressed JPEG data are damaged or cut off");
    }
    return true;
}

// After a scan header: the entropy-coded bytes run to the next marker that
// is neither a stuffed zero nor a restart.
std::size_t SkipEntropyData(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    // Skips stuffed 0xFF 0x00, fill 0xFF 0xFF and restart markers 0xD0 to 0xD7; returns the 0xFF
    // of the next marker, or size when none follows.
    while (at + 1 < size)
    {
        if (data[at] == 0xFF && data[at + 1] != 0 && data[at + 1] != 0xFF &&
            (data[at + 1] < 0xD0 || data[at + 1] > 0xD7))
        {
            return at;
        }
        ++at;
    }
    return size;
}

// What a frame marker other than the three decoded ones stands for.
std::string UnsupportedFrame(std::uint8_t marker)
{
    // Picks the sentence by marker; any frame marker reaching this that is neither lossless nor at
    // 0xC9 or above is called hierarchical.
    if (marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF)
    {
        return "it is a lossless JPEG, which is not supported";
    }
    if (marker >= 0xC9)
    {
        return "it is an arithmetic-coded JPEG, which is not supported";
    }
    return "it is a hierarchical JPEG, which is not supported";
}

bool CheckJpeg(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, Header& header)
{
    JpegState state;
    bool scanned = false;
    // Starts after the two-byte start marker the sniff matched.
    std::size_t at = 2;
    while (at < size)
    {
        if (data[at] != 0xFF)
        {
            return Refuse(header, DamagedJpeg);
        }
        // Fill bytes of 0xFF before a marker are skipped; 0xFF bytes running to the end stop the
        // walk.
        while (at < size && data[at] == 0xFF)
        {
            ++at;
        }
        if (at == size)
        {
            break;
        }
        const std::uint8_t marker = data[at++];
        // This marker carries no length and ends the walk; bytes after it are ignored.
        if (marker == 0xD9)
        {
            break;
        }
        // A segment's length counts its own two bytes, so below 2 is invalid and the rest must fit
        // the data.
        if (size - at < 2 || Big16(data + at) < 2 || Big16(data + at) > size - at)
        {
            return Refuse(header, "it is cut off or damaged: a JPEG segment runs past the end of the file");
        }
        const std::uint8_t* body = data + at + 2;
        const std::size_t length = Big16(data + at) - 2;
        bool segmentOk = true;
        switch (marker)
        {
        case 0xC0: // baseline
        case 0xC1: // extended
        case 0xC2: // progressive
            segmentOk = CheckFrame(marker, body, length, maxSide, size, state, header);
            break;
        case 0xC4:
            segmentOk = CheckHuffmanTables(body, length, state, header);
            break;
        case 0xDB:
            segmentOk = CheckQuantisers(body, length, state, header);
            break;
        case 0xDD:
            // The restart interval segment has a two-byte body exactly.
            segmentOk = length == 2 || Refuse(header, DamagedJpeg);
            if (segmentOk)
            {
                state.walker.SetRestartInterval(Big16(body));
            }
            break;
        case 0xDA:
            // Entropy-coded data start right after this segment's body.
            segmentOk = CheckScan(data, size, at + 2 + length, body, length, state, header);
            scanned = true;
            break;
        default:
            // Application data and comments are skipped; every other frame
            // kind (lossless, arithmetic coding, hierarchical) and stray
            // markers are refused.
            if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            {
                return Refuse(header, UnsupportedFrame(marker));
            }
            // 0xE0 to 0xEF and 0xFE are skipped; any other marker is refused.
            segmentOk = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || Refuse(header, DamagedJpeg);
            break;
        }
        if (!segmentOk)
        {
            return false;
        }
        at += 2 + length;
        // After a scan the walk resumes at the next marker past the entropy-coded data.
        if (marker == 0xDA)
        {
            at = SkipEntropyData(data, size, at);
        }
    }
    // A JPEG needs at least one scan, even if the end marker is missing.
    return scanned || Refuse(header, "it is a JPEG without image data");
}

// --- BMP: a known header size, one plane, a supported depth, and every
// pixel row inside the data. 8-bit run-length bitmaps, which the library
// does not read, are decoded here (DecodeRle8).

constexpr std::uint32_t BmpRle8 = 1;
constexpr std::uint32_t BmpRle4 = 2;
constexpr std::uint32_t BmpBitFields = 3;

std::string BmpCompressionText(std::uint32_t compression)
{
    switch (compression)
    {
    case BmpRle4:
        return "4-bit run-length compression";
    case 4:
        return "a JPEG inside";
    case 5:
        return "a PNG inside";
    default:
        return "compression method " + std::to_string(compression);
    }
}

struct BmpLayout
{
    // Filled for run-length bitmaps only; DecodeRle8 reads the palette and pixels through it.
    std::uint32_t offset = 0;      // first pixel byte
    std::uint32_t paletteAt = 0;   // first palette entry
    std::uint32_t paletteSize = 0; // entries of four bytes: blue, green, red, unused
};

// The file header holds "BM", the file size and the pixel offset at byte 10; the info header and
// its size start at byte 14, so 26 bytes cover the smallest, 12-byte, header.
bool CheckBmp(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, Header& header,
              BmpLayout& layout)
{
    constexpr const char* Short = "it is cut off: the file ends inside its BMP header";
    if (size < 26)
    {
        return Refuse(header, Short);
    }
    const std::uint32_t offset = Little32(data + 10);
    const std::uint32_t headerSize = Little32(data + 14);
    // Only these header sizes are known; each other one is refused by name.
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
    {
        return Refuse(header, "its BMP header is of a kind (" + std::to_string(headerSize) +
                                  " bytes) this reader does not know");
    }
    // size is at least 26 here, so the subtraction does not wrap.
    if (size - 14 < headerSize)
    {
        return Refuse(header, Short);
    }
    const std::uint8_t* info = data + 14;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t depth = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    if (headerSize == 12)
    {
        // The 12-byte header has unsigned 16-bit sides and no compression or colour count.
        width = Little16(info + 4);
        height = Little16(info + 6);
        planes = Little16(info + 8);
        depth = Little16(info + 10);
    }
    else
    {
        // The int32 cast gives height its sign; a negative width becomes a huge value in
        // CheckSides and is refused.
        width = static_cast<std::int32_t>(Little32(info + 4));
        height = static_cast<std::int32_t>(Little32(info + 8));
        planes = Little16(info + 12);
        depth = Little16(info + 14);
        compression = Little32(info + 16);
        coloursUsed = Little32(info + 32);
    }
    // A negative height stores the rows top-down; run-length bitmaps are
    // always stored bottom-up.
    const bool topDown = height < 0;
    // Held in 64 bits, so negating -2^31 does not overflow.
    height = topDown ? -height : height;
    const bool depthOk = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    if (planes != 1)
    {
        return Refuse(header, "its BMP header is damaged (it names " + std::to_string(planes) + " planes)");
    }
    if (!depthOk)
    {
        return Refuse(header, "it is a BMP of " + std::to_string(depth) +
                                  " bits a pixel; 1, 4, 8, 16, 24 and 32 are supported");
    }
    // Run-length coding passes only at 8 bits and bitfields only at 16 or 32; other compression is
    // refused.
    const bool rle8 = compression == BmpRle8 && depth == 8;
    if (compression != 0 && !rle8 && !(compression == BmpBitFields && (depth == 16 || depth == 32)))
    {
        return Refuse(header, "it is a " + std::to_string(depth) + "-bit BMP with " +
                                  BmpCompressionText(compression) + ", which is not supported");
    }
    if (!CheckSides(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), maxSide, header))
    {
        return false;
    }
    // Pixels must start after both headers and inside the file.
    if (offset < 14 + headerSize || offset > size)
    {
        return Refuse(header, "its BMP header is damaged (its pixels start outside the file)");
    }
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    if (rle8)
    {
        // Run-length data can stand for any size in a few bytes: it is
        // bounded like every other compressed image.
        layout.offset = offset;
        layout.paletteAt = 14 + headerSize;
        // A colour count of 0 means a full 256-entry palette.
        layout.paletteSize = coloursUsed == 0 ? 256 : coloursUsed;
        // Entries of four bytes must fit between the headers and the pixels: a 40-byte header and
        // 256 entries need an offset of at least 14 + 40 + 1024 = 1078; offset >= paletteAt keeps
        // the subtraction from wrapping.
        if (topDown || layout.paletteSize > 256 ||
            std::uint64_t{layout.paletteSize} * 4 > offset - layout.paletteAt)
        {
            return Refuse(header, "its BMP header is damaged (its palette does not fit before its pixels)");
        }
        header.decodedHere = true;
        return true;
    }
    // Rows are padded to four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * depth + 31) / 32 * 4;
    if (stride * static_cast<std::uint64_t>(height) > size - offset)
    {
        return Refuse(header, "it is cut off: its BMP pixel rows run past the end of the file");
    }
    // Rows already lie inside the data, so DecodeImage skips the pixel-count bound; run-length
    // bitmaps keep compressed set and get it.
    header.compressed = false;
    return true;
}

// 8-bit run-length bitmap data, bottom row first: pairs (count, index) draw
// count pixels of one colour; (0, 0) ends a row, (0, 1) ends the bitmap,
// (0, 2, dx, dy) moves right and up, (0, n >= 3) is followed by n indices
// (padded to an even count). Pixels the data never reach keep palette
// entry 0; runs past a row's end are cut there; data that end early leave
// the rest as it is. An index past the palette is refused.
bool DecodeRle8(const std::uint8_t* data, std::size_t size, const BmpLayout& layout, Header& header,
                std::vector<std::uint8_t>& rgba)
{
    const std::uint32_t width = header.width;
    const std::uint32_t height = header.height;
    // Only the first paletteSize entries are filled; alpha is always 255 since the format has
    // none.
    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    for (std::uint32_t i = 0; i < layout.paletteSize; ++i)
    {
        const std::uint8_t* entry = data + layout.paletteAt + 4 * i;
        palette[i] = {entry[2], entry[1], entry[0], 255};
    }
    // Both sides passed CheckSides and the pixel-count bound, which keeps this allocation in step
    // with the data's size.
    std::vector<std::uint8_t> indices(std::size_t{width} * height, 0);
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    // Writes the pixel flipped to top-down rows; pixels off the canvas are dropped but still
    // advance x, and an index past the palette fails even there.
    const auto put = [&](std::uint8_t index)
    {
        if (x < width && y < height)
        {
            indices[static_cast<std::size_t>((height - 1 - y) * width + x)] = index;
        }
        ++x;
        return index < layout.paletteSize;
    };
    std::size_t at = layout.offset;
    // Stops when fewer than two bytes are left or every row is done.
    while (size - at >= 2 && y < height)
    {
        const std::uint32_t count = data[at];
        const std::uint32_t value = data[at + 1];
        at += 2;
        if (count > 0)
        {
            for (std::uint32_t i = 0; i < count; ++i)
            {
                if (!put(static_cast<std::uint8_t>(value)))
                {
                    return Refuse(header, "its BMP pixels name colours past the end of its palette");
                }
            }
        }
        else if (value == 0)
        {
            x = 0;
            ++y;
        }
        else if (value == 1)
        {
            break;
        }
        else if (value == 2)
        {
            if (size - at < 2)
            {
                break;
            }
            // The move adds dx and dy; a dy that passes the last row ends the loop.
            x += data[at];
            y += data[at + 1];
            at += 2;
        }
        else
        {
            // Literal runs are cut at the data's end, and the padding keeps the reader even: 5
            // indices skip 6 bytes.
            const std::size_t literal = std::min<std::size_t>(value, size - at);
            for (std::size_t i = 0; i < literal; ++i)
            {
                if (!put(data[at + i]))
                {
                    return Refuse(header, "its BMP pixels name colours past the end of its palette");
                }
            }
            at += std::min<std::size_t>(value + (value & 1), size - at);
        }
    }
    // Each index becomes its palette's four RGBA bytes.
    rgba.resize(indices.size() * 4);
    for (std::size_t i = 0; i < indices.size(); ++i)
    {
        std::memcpy(rgba.data() + 4 * i, palette[indices[i]].data(), 4);
    }
    return true;
}

} // namespace

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size)
{
    // Null data are no image; each test checks the length before comparing bytes.
    if (data == nullptr)
    {
        return ImageFormat::None;
    }
    if (size >= sizeof PngSignature && std::memcmp(data, PngSignature, sizeof PngSignature) == 0)
    {
        return ImageFormat::Png;
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    {
        return ImageFormat::Bmp;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::None;
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, DecodedImage& image)
{
    std::string problem;
    return DecodeImage(data, size, maxSide, image, problem);
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide, DecodedImage& image,
                 std::string& problem)
{
    Header header;
    // The decoder takes the size as an int.
    if (size > INT_MAX)
    {
        problem = "it is larger than 2 GiB";
        return false;
    }
    bool checked = false;
    BmpLayout layout;
    switch (SniffImageFormat(data, size))
    {
    case ImageFormat::Png:
        checked = CheckPng(data, size, maxSide, header);
        break;
    case ImageFormat::Bmp:
        checked = CheckBmp(data, size, maxSide, header, layout);
        break;
    case ImageFormat::Jpeg:
        checked = CheckJpeg(data, size, maxSide, header);
        break;
    case ImageFormat::None:
        header.problem = "it is no PNG, BMP or JPEG image (its first bytes say none of them)";
        break;
    }
    // Uncompressed BMPs skip this; their rows were already bounded by the data.
    if (checked && header.compressed)
    {
        checked = CheckPixelCount(header.width, header.height, size, header);
    }
    if (!checked)
    {
        problem = header.problem;
        return false;
    }
    if (header.decodedHere)
    {
        std::vector<std::uint8_t> rgba;
        if (!DecodeRle8(data, size, layout, header, rgba))
        {
            problem = header.problem;
            return false;
        }
        image.width = header.width;
        image.height = header.height;
        image.rgba = std::move(rgba);
        return true;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Four channels are asked for, so the output is RGBA whatever the file holds; channels reports
    // the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    // A matching size means the copy below, of width * height * 4 bytes, stays inside the
    // decoder's buffer.
    const bool sameSize = pixels != nullptr && width == static_cast<int>(header.width) &&
                          height == static_cast<int>(header.height);
    if (sameSize)
    {
        image.width = header.width;
        image.height = header.height;
        image.rgba.assign(pixels, pixels + std::size_t{header.width} * header.height * 4);
    }
    else
    {
        problem = "its image data are damaged";
    }
    stbi_image_free(pixels);
    return sameSize;
}

} // namespace PAL
