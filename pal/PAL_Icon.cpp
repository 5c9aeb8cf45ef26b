/*
 * Decodes ICO data into top-down RGBA. DecodeIcon checks the six-byte header and the directory,
 * picks one entry whose bytes lie inside the data, and sends it either whole to DecodeImage, when
 * it starts with the PNG signature, or to DecodeBitmap. DecodeBitmap wraps the headerless bitmap
 * in a BMP file header so DecodeImage can read its colour rows, then turns the AND mask into
 * alpha. ReadIconFile reads a file up to a size cap and hands the bytes to DecodeIcon. Every
 * multi-byte field is read little-endian, and each failure of the overloads taking `problem` sets
 * it to a sentence for the person who gave the file, except a file that will not open.
 */
#include "pal/PAL_Icon.h"

#include "pal/PAL_FileSystem.h"

#include "pal/PAL_ImageDecoder.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace PAL
{

namespace
{

// ICO and DIB fields are little-endian: the first byte is the low one.
std::uint32_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Read32(const std::uint8_t* p)
{
    return Read16(p) | Read16(p + 2) << 16;
}

void Write32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The six-byte ICO header holds reserved, type and image count; each directory entry takes 16
// bytes; a BMP file header is 14 bytes and the info header it is rebuilt around is 40.
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Icons are at most 256 pixels on a side; anything past this is no icon, and
// a few bytes of a compressed image could otherwise ask for gigabytes.
constexpr std::int32_t kMaxSide = 1024;

// Passing kMaxSide makes DecodeImage refuse larger sides before it allocates, so the unsigned
// sizes always fit the int32 fields.
bool DecodeToIcon(const std::uint8_t* data, std::size_t size, IconImage& image)
{
    DecodedImage decoded;
    if (!DecodeImage(data, size, kMaxSide, decoded))
    {
        return false;
    }
    image.width = static_cast<std::int32_t>(decoded.width);
    image.height = static_cast<std::int32_t>(decoded.height);
    image.rgba = std::move(decoded.rgba);
    return true;
}

// An icon bitmap is a DIB whose height counts the colour rows and the AND
// mask rows. stb_image reads BMP files, so the colour part gets a file
// header and the true height; the mask is applied afterwards.
bool DecodeBitmap(const std::uint8_t* dib, std::size_t size, IconImage& image)
{
    // The DIB fields are read at fixed offsets into the 40-byte info header, so shorter data are
    // refused first.
    if (size < kInfoHeaderSize)
    {
        return false;
    }
    const std::uint32_t headerSize = Read32(dib);
    const auto width = static_cast<std::int32_t>(Read32(dib + 4));
    const auto doubledHeight = static_cast<std::int32_t>(Read32(dib + 8));
    const std::uint32_t bitCount = Read16(dib + 14);
    const std::uint32_t compression = Read32(dib + 16);
    std::uint32_t colours = Read32(dib + 32);
    // The stored height counts colour rows and mask rows, so it must be even: a 32 x 32 icon
    // stores 64.
    if (headerSize < kInfoHeaderSize || headerSize > size || width <= 0 || width > kMaxSide ||
        doubledHeight <= 0 || doubledHeight > 2 * kMaxSide || doubledHeight % 2 != 0)
    {
        return false;
    }
    const std::int32_t height = doubledHeight / 2;
    // A palette depth with no colour count means the full table, e.g. 4 bits gives 16 entries;
    // deeper pixels carry no palette.
    if (bitCount <= 8 && colours == 0)
    {
        colours = 1u << bitCount;
    }
    if (bitCount > 8)
    {
        colours = 0;
    }
    if (colours > 256)
    {
        return false;
    }
    // BI_BITFIELDS masks follow a 40-byte header.
    const std::uint32_t masks = (compression == 3 && headerSize == kInfoHeaderSize) ? 12 : 0;
    // Pixels follow the header, any bitfield masks and four bytes per palette entry: a 40-byte
    // header with 256 colours puts them at 1064.
    const std::size_t pixelOffset = headerSize + masks + std::size_t{colours} * 4;
    // Rows are padded to four bytes: 32 pixels at 24 bits give (768 + 31) / 32 * 4 = 96 bytes, and
    // their one-bit mask row (32 + 31) / 32 * 4 = 4.
    const std::size_t colourStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t colourBytes = colourStride * static_cast<std::size_t>(height);
    if (pixelOffset > size || colourBytes > size - pixelOffset)
    {
        return false;
    }
    const std::size_t maskOffset = pixelOffset + colourBytes;
    // A missing or short mask is not fatal: the image is then decoded without mask transparency.
    const bool hasMask = maskStride * static_cast<std::size_t>(height) <= size - maskOffset;

    // The rebuilt file holds the 14-byte file header and the DIB up to the end of the colour rows,
    // so the mask is not in it.
    std::vector<std::uint8_t> file(kBmpFileHeaderSize + maskOffset);
    file[0] = 'B';
    file[1] = 'M';
    Write32(&file[2], static_cast<std::uint32_t>(file.size()));
    Write32(&file[10], static_cast<std::uint32_t>(kBmpFileHeaderSize + pixelOffset));
    std::memcpy(&file[kBmpFileHeaderSize], dib, maskOffset);
    // The copied info header's height is overwritten with the true height, so the decoder reads
    // the colour rows only and still takes them bottom-up.
    Write32(&file[kBmpFileHeaderSize + 8], static_cast<std::uint32_t>(height));
    // The decoded sides must match the DIB's, since the mask loop below indexes rgba with width
    // and height.
    if (!DecodeToIcon(file.data(), file.size(), image) || image.width != width || image.height != height)
    {
        return false;
    }

    // Below 32 bits the colour has no alpha: a set mask bit is transparent.
    // Mask rows run bottom-up like the colour rows.
    if (bitCount < 32 && hasMask)
    {
        // IconImage rows run from the top, so output row y reads mask row height - 1 - y; each
        // mask byte holds eight pixels, highest bit first, so x = 10 reads byte 1, bit 5.
        for (std::int32_t y = 0; y < height; ++y)
        {
            const std::uint8_t* row =
                dib + maskOffset + maskStride * static_cast<std::size_t>(height - 1 - y);
            for (std::int32_t x = 0; x < width; ++x)
            {
                const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
                image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4 + 3] =
                    transparent ? 0 : 255;
            }
        }
    }
    return true;
}

} // namespace

bool DecodeIcon(const std::uint8_t* data, std::size_t size, IconImage& image)
{
    std::string problem;
    return DecodeIcon(data, size, image, problem);
}

bool DecodeIcon(const std::uint8_t* data, std::size_t size, IconImage& image, std::string& problem)
{
    // An ICO header has reserved 0 then type 1; anything else, or fewer than six bytes, is refused
    // before the count is read.
    if (data == nullptr || size < kHeaderSize || Read16(data) != 0 || Read16(data + 2) != 1)
    {
        problem = size == 0 ? "the file is empty" : "it is no ICO icon file (its first bytes say otherwise)";
        return false;
    }
    const std::uint32_t count = Read16(data + 4);
    // The count must fit the directory in the data: 38 bytes allow (38 - 6) / 16 = 2 entries.
    if (count == 0 || count > (size - kHeaderSize) / kEntrySize)
    {
        problem = "its list of icon images is damaged or cut off";
        return false;
    }

    // Prefer the largest image, then the deepest colour. A stored width or
    // height of 0 means 256.
    std::size_t best = count;
    std::uint32_t bestArea = 0;
    std::uint32_t bestBits = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = data + kHeaderSize + kEntrySize * i;
        // A stored 0 stands for 256, so a 256 x 256 entry scores 65536 and beats a 48 x 48 one at
        // 2304.
        const std::uint32_t width = entry[0] == 0 ? 256 : entry[0];
        const std::uint32_t height = entry[1] == 0 ? 256 : entry[1];
        const std::uint32_t bits = Read16(entry + 6);
        const std::uint32_t bytes = Read32(entry + 8);
        const std::uint32_t offset = Read32(entry + 12);
        // Entries whose bytes lie outside the data are skipped rather than fatal; the comparison
        // is arranged so offset + bytes cannot wrap.
        if (offset > size || bytes > size - offset || bytes == 0)
        {
            continue;
        }
        const std::uint32_t area = width * height;
        // best == count marks that no entry is taken yet, so the first usable entry always wins;
        // equal areas then go to the higher bit count.
        if (best == count || area > bestArea || (area == bestArea && bits > bestBits))
        {
            best = i;
            bestArea = area;
            bestBits = bits;
        }
    }
    if (best == count)
    {
        problem = "it is cut off or damaged: none of its images lies inside the file";
        return false;
    }
    const std::uint8_t* entry = data + kHeaderSize + kEntrySize * best;
    const std::uint8_t* payload = data + Read32(entry + 12);
    const std::size_t bytes = Read32(entry + 8);

    IconImage decoded;
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Only the PNG signature selects the PNG route; every other payload is treated as a DIB.
    const bool png =
        bytes >= sizeof kPngSignature && std::memcmp(payload, kPngSignature, sizeof kPngSignature) == 0;
    const bool decodedOk =
        png ? DecodeToIcon(payload, bytes, decoded) : DecodeBitmap(payload, bytes, decoded);
    if (!decodedOk)
    {
        problem = "its icon image is damaged";
        return false;
    }
    // The caller's image is replaced only on success and stays as it was on any failure.
    image = std::move(decoded);
    return true;
}

bool ReadIconFile(const std::string& path, IconImage& image)
{
    std::string problem;
    return ReadIconFile(path, image, problem);
}

bool ReadIconFile(const std::string& path, IconImage& image, std::string& problem)
{
    // problem is cleared first, so it stays empty when fopen fails, the one failure without a
    // reason of its own.
    problem.clear();
    const std::string native = ToNativePath(path);
    if (IsDirectory(native))
    {
        problem = "it is a folder";
        return false;
    }
    std::FILE* stream = std::fopen(native.c_str(), "rb");
    if (stream == nullptr)
    {
        return false;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[4096];
    std::size_t read = 0;
    // Icons are small; anything past 16 MiB is no icon.
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0 && data.size() < (16u << 20))
    {
        data.insert(data.end(), buffer, buffer + read);
    }
    // ferror separates a read error from the end of the file, both of which end the loop.
    const bool unread = std::ferror(stream) != 0;
    std::fclose(stream);
    if (unread || data.size() >= (16u << 20))
    {
        problem = unread ? "the file cannot be read to its end" : "it is larger than 16 MiB";
        return false;
    }
    return DecodeIcon(data.data(), data.size(), image, problem);
}

} // namespace PAL
