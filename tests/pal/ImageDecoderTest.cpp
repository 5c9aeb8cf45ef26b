/*
 * Builds small PNG, BMP and JPEG files in memory, with the stb writers or by hand for palette and
 * run-length bitmaps, and checks PAL::SniffImageFormat and PAL::DecodeImage against them. Good
 * files must decode to the expected size. The PNG and the hand-made run-length bitmap must also
 * decode to their exact RGBA bytes. Damaged copies, each changed in one header field or cut short,
 * must be refused with a reason containing a given phrase, and must leave the output image
 * untouched. With ENGINE_TEST_LIBJPEG, libjpeg writes progressive and restart-marked JPEGs, and
 * their decoding is compared byte for byte with stb_image's.
 */
#include "pal/PAL_ImageDecoder.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#ifdef ENGINE_TEST_LIBJPEG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace image_decoder_test
{

using Bytes = std::vector<std::uint8_t>;

// Write callback for the stb_image_write *_to_func functions: stb hands back the context pointer,
// here the Bytes being filled, and each call appends size bytes to it.
void Append(void* context, void* data, int size)
{
    auto* bytes = static_cast<Bytes*>(context);
    bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// A 16 x 8 image whose pixels tell their place.
Bytes Pixels(int channels)
{
    // Each byte is its index times 7 cut to 8 bits, so index 37 holds 259 mod 256 = 3.
    // Neighbouring bytes differ by 7 and are never equal, so an exact comparison catches swapped
    // channels or rows.
    Bytes pixels(16 * 8 * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    return pixels;
}

Bytes Png()
{
    Bytes bytes;
    // Four channels with a row stride of 16 * 4 = 64 bytes, so the decoded RGBA must equal
    // Pixels(4) exactly.
    stbi_write_png_to_func(&Append, &bytes, 16, 8, 4, Pixels(4).data(), 16 * 4);
    return bytes;
}

Bytes Bmp()
{
    Bytes bytes;
    // Three channels: 16 pixels of 3 bytes make 48-byte rows, already a multiple of four, so the
    // file has no row padding after each row.
    stbi_write_bmp_to_func(&Append, &bytes, 16, 8, 3, Pixels(3).data());
    return bytes;
}

// Quality 80 subsamples the colour: the luma component is sampled 2 x 2.
Bytes Jpeg()
{
    Bytes bytes;
    stbi_write_jpg_to_func(&Append, &bytes, 16, 8, 3, Pixels(3).data(), 80);
    return bytes;
}

// The offset of the first marker `code` (the 0xFF before it).
std::size_t Marker(const Bytes& bytes, std::uint8_t code)
{
    // Returns the first 0xFF, code pair from the start. With no match it records a test failure
    // and returns 0, so callers still index inside the file.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    {
        if (bytes[i] == 0xFF && bytes[i + 1] == code)
        {
            return i;
        }
    }
    ADD_FAILURE() << "no marker " << int{code};
    return 0;
}

void Put32Big(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    // Most significant byte first, as PNG stores its integers: 20000 becomes 00 00 4E 20.
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

void Put32Little(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        // Least significant byte first, the byte order of BMP header fields.
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A bitmap of `depth` bits a pixel with `compression`, a palette of the
// given blue-green-red entries and the pixel data as given.
Bytes PaletteBmp(std::int32_t width, std::int32_t height, std::uint16_t depth, std::uint32_t compression,
                 const std::vector<std::array<std::uint8_t, 3>>& palette, const Bytes& pixels)
{
    // Pixel data start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry; with the three-entry Rle8Palette that is 66.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + 4 * palette.size());
    Bytes b = {'B', 'M'};
    // File size field: the pixel offset plus the pixel bytes, 66 + 20 = 86 for Rle8Pixels.
    Put32Little(b, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32Little(b, 0);
    Put32Little(b, offset);
    Put32Little(b, 40);
    Put32Little(b, static_cast<std::uint32_t>(width));
    Put32Little(b, static_cast<std::uint32_t>(height));
    // Planes = 1, then the bit depth, each as a little-endian 16-bit field; the depth's high byte
    // is written as 0.
    b.insert(b.end(), {1, 0, static_cast<std::uint8_t>(depth), 0});
    Put32Little(b, compression);
    Put32Little(b, static_cast<std::uint32_t>(pixels.size()));
    // Horizontal and vertical resolution fields; their values do not affect decoding here.
    Put32Little(b, 2835);
    Put32Little(b, 2835);
    // Colours-used field at offset 46, set to the palette size; one damaged case overwrites it to
    // claim more entries than fit before the pixels.
    Put32Little(b, static_cast<std::uint32_t>(palette.size()));
    Put32Little(b, 0);
    for (const auto& entry : palette)
    {
        // Each palette entry is stored blue, green, red, then a reserved zero byte.
        b.insert(b.end(), {entry[0], entry[1], entry[2], 0});
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 6 x 3, bottom row first: a run of three 1s and three literal indices
// (padded to an even count), end of row; a run of two 2s, a move 2 right
// and 1 up, a run of two 1s; end of bitmap. What the moves skip is entry 0.
const Bytes Rle8Pixels = {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 2, 2, 0, 2, 2, 1, 2, 1, 0, 1};
// Entries are blue-green-red, so entry 1 decodes to pure red and entry 2 to pure green.
const std::vector<std::array<std::uint8_t, 3>> Rle8Palette = {{10, 20, 30}, {0, 0, 255}, {0, 255, 0}};

TEST(ImageDecoder, DecodesEightBitRunLengthBitmapsPixelExact)
{
    const Bytes file = PaletteBmp(6, 3, 8, 1, Rle8Palette, Rle8Pixels);
    PAL::DecodedImage image;
    std::string problem;
    // MaxImageSide is passed as the limit, so only the file's content decides the outcome.
    ASSERT_TRUE(PAL::DecodeImage(file.data(), file.size(), PAL::MaxImageSide, image, problem)) << problem;
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 3u);
    // Top row first.
    const int indices[3][6] = {{0, 0, 0, 0, 1, 1}, {2, 2, 0, 0, 0, 0}, {1, 1, 1, 2, 0, 1}};
    // Palette entries turned from blue-green-red into red-green-blue plus alpha 255: entry 0
    // {10,20,30} becomes 30,20,10,255.
    const std::uint8_t colours[3][4] = {{30, 20, 10, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    Bytes expected;
    for (const auto& row : indices)
    {
        for (const int index : row)
        {
            expected.insert(expected.end(), colours[index], colours[index] + 4);
        }
    }
    EXPECT_EQ(image.rgba, expected);
}

TEST(ImageDecoder, DecodesTheThreeFormatsByTheirContent)
{
    // Each case pairs a generated file with the format its leading bytes should identify.
    const struct
    {
        const char* name;
        Bytes bytes;
        PAL::ImageFormat format;
    } cases[] = {{"png", Png(), PAL::ImageFormat::Png},
                 {"bmp", Bmp(), PAL::ImageFormat::Bmp},
                 {"jpeg", Jpeg(), PAL::ImageFormat::Jpeg}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sniffing gets only the bytes, with no file name or extension to go by.
        EXPECT_EQ(PAL::SniffImageFormat(c.bytes.data(), c.bytes.size()), c.format);
        PAL::DecodedImage image;
        // A limit of 16 admits the 16 x 8 image exactly; the call with 15 below shows the width is
        // held to the limit too.
        ASSERT_TRUE(PAL::DecodeImage(c.bytes.data(), c.bytes.size(), 16, image));
        EXPECT_EQ(image.width, 16u);
        EXPECT_EQ(image.height, 8u);
        // Whatever the source channel count, the output has four bytes a pixel.
        EXPECT_EQ(image.rgba.size(), 16u * 8u * 4u);
        // A side above the caller's limit is refused.
        EXPECT_FALSE(PAL::DecodeImage(c.bytes.data(), c.bytes.size(), 15, image));
    }
    PAL::DecodedImage image;
    const Bytes png = Png();
    ASSERT_TRUE(PAL::DecodeImage(png.data(), png.size(), 16, image));
    // The PNG keeps all four channels unchanged, so its decoded bytes must equal the source
    // exactly.
    EXPECT_EQ(image.rgba, Pixels(4));
}

// A good file damaged in one place, and what the refusal must say.
struct DamagedFile
{
    const char* name;
    // Called inside the test, so each case builds a fresh good file before damaging it.
    std::function<Bytes()> make;
    // A part of the reason given to the person who named the file.
    const char* reason;
};

// Files of no known kind and damaged PNGs.
std::vector<DamagedFile> DamagedPngs()
{
    return {
        {"no known signature", [] { return Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 8, 0, 32, 0}; },
         "it is no PNG, BMP or JPEG image"},
        {"png side past the limit",
         []
         {
             Bytes b = Png();
             // Offset 16 is the IHDR width: 8 signature bytes, then the chunk's 4-byte length and
             // 4-byte type come first.
             Put32Big(b, 16, 20000);
             return b;
         },
         "images of 1 to 16384 pixels a side are read"},
        {"png more pixels than its bytes can hold",
         []
         {
             Bytes b = Png();
             // Both sides at 16384 stay within the side limit, so only the check of pixels against
             // the file's bytes can refuse this file.
             Put32Big(b, 16, 16384);
             Put32Big(b, 20, 16384);
             return b;
         },
         "16384 x 16384 pixels, more than its"},
        {"png cut inside its data",
         []
         {
             Bytes b = Png();
             // Removing 20 bytes drops the 12-byte IEND chunk and the last 8 bytes of the IDAT
             // chunk before it.
             b.resize(b.size() - 20);
             return b;
         },
         "it is cut off"},
        {"png unknown critical chunk",
         []
         {
             Bytes b = Png();
             // The file ends with IEND's 4-byte type and 4-byte CRC, so size - 5 is the type's
             // last letter. Its first letter stays upper case, which marks the chunk critical, so
             // it cannot be skipped.
             b[b.size() - 5] = 'X'; // IEND -> IENX
             return b;
         },
         "PNG chunk \"IENX\""},
    };
}

std::vector<DamagedFile> DamagedBmps()
{
    return {
        {"bmp rows past the end",
         []
         {
             Bytes b = Bmp();
             // The rows fill everything after the header, so dropping 4 bytes leaves the last row
             // short.
             b.resize(b.size() - 4);
             return b;
         },
         "its BMP pixel rows run past the end of the file"},
        {"bmp run-length coded",
         []
         {
             Bytes b = Bmp();
             // Offset 30 is the compression field: 14 bytes of file header plus 16 into the info
             // header.
             b[30] = 1;
             return b;
         },
         "24-bit BMP with compression method 1, which is not supported"},
        {"bmp depth of 2 bits",
         []
         {
             Bytes b = Bmp();
             // Offset 28 is the low byte of the bits-a-pixel field; 2 is a depth the decoder does
             // not read.
             b[28] = 2;
             return b;
         },
         "it is a BMP of 2 bits a pixel"},
        {"bmp 4-bit run-length coded",
         [] {
             // Compression 2 on a 4-bit bitmap; the refusal comes from that pairing, whatever the
             // pixel bytes hold.
             return PaletteBmp(6, 3, 4, 2, Rle8Palette, {6, 0x12, 0, 1});
         },
         "it is a 4-bit BMP with 4-bit run-length compression, which is not supported"},
        {"bmp run-length colour past the palette",
         [] {
             // A run of two pixels of index 3, one past the three-entry palette, then end of
             // bitmap.
             return PaletteBmp(6, 3, 8, 1, Rle8Palette, {2, 3, 0, 1});
         },
         "colours past the end of its palette"},
        {"bmp run-length with a palette past its pixels",
         []
         {
             Bytes b = PaletteBmp(6, 3, 8, 1, Rle8Palette, Rle8Pixels);
             // At 4 bytes an entry, 200 entries need 800 bytes after the 54 header bytes, far past
             // the pixel offset of 66.
             b[46] = 200; // 200 colours used
             return b;
         },
         "its palette does not fit"},
    };
}

std::vector<DamagedFile> DamagedJpegs()
{
    return {
        {"jpeg scan names an undefined Huffman table",
         []
         {
             Bytes b = Jpeg();
             // In the scan header the length sits at +2, the component count at +4, the first
             // component's id at +5 and its table pair at +6; 0x33 selects DC and AC tables 3.
             b[Marker(b, 0xDA) + 6] = 0x33;
             return b;
         },
         "Huffman table it does not define"},
        {"jpeg over-full code lengths",
         []
         {
             Bytes b = Jpeg();
             // At +4 is the table class and number, at +5 the count of 1-bit codes. Only two 1-bit
             // codes can exist, so three over-fill the code space.
             b[Marker(b, 0xC4) + 5] = 3; // three 1-bit codes
             return b;
         },
         "Huffman tables is damaged"},
        {"jpeg sampling factors that do not divide",
         []
         {
             Bytes b = Jpeg();
             const std::size_t frame = Marker(b, 0xC0);
             // Frame header: precision at +4, height and width at +5 to +8, component count at +9,
             // then three bytes a component, so +11 and +14 are the sampling bytes of the first
             // two. Luma 3 x 2 against chroma 2 x 2 makes a horizontal ratio of 3 to 2, not a
             // whole number.
             b[frame + 11] = 0x32;
             b[frame + 14] = 0x22;
             return b;
         },
         "sampled at uneven ratios"},
        {"jpeg cut before its scan",
         []
         {
             Bytes b = Jpeg();
             // Keeps the scan marker and only the first byte of its two-byte length.
             b.resize(Marker(b, 0xDA) + 3);
             return b;
         },
         "a JPEG segment runs past the end of the file"},
        {"jpeg data cut inside its scan, a marker after them",
         []
         {
             Bytes b = Jpeg();
             const std::size_t scan = Marker(b, 0xDA);
             // Keeps half of everything from the scan header on, then appends an end-of-image
             // marker. The fault is then found inside the entropy-coded data, not at a missing
             // file end.
             b.resize(scan + (b.size() - scan) / 2);
             b.insert(b.end(), {0xFF, 0xD9});
             return b;
         },
         "its compressed JPEG data are damaged or cut off"},
        {"jpeg arithmetic coding",
         []
         {
             Bytes b = Jpeg();
             // 0xC9 in place of 0xC0 turns the baseline frame header into an arithmetic-coded one.
             b[Marker(b, 0xC0) + 1] = 0xC9;
             return b;
         },
         "arithmetic-coded JPEG"},
    };
}

// Each case damages a good file in one place; the decoder must never see it
// and the image handed in stays as it was.
TEST(ImageDecoder, RefusesDamagedFilesBeforeDecoding)
{
    std::vector<DamagedFile> cases = DamagedPngs();
    // Each list is copied in turn and appended, giving one list of all the damaged files.
    for (std::vector<DamagedFile> more : {DamagedBmps(), DamagedJpegs()})
    {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    for (const DamagedFile& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        PAL::DecodedImage image;
        // Seeded values that a refused call must leave as they were.
        image.width = 7;
        image.rgba = {1, 2, 3};
        std::string problem;
        EXPECT_FALSE(PAL::DecodeImage(bytes.data(), bytes.size(), PAL::MaxImageSide, image, problem));
        // Only a fragment must appear in the message, so the surrounding wording is not tested.
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(image.width, 7u);
        EXPECT_EQ(image.rgba, (Bytes{1, 2, 3}));
    }
    PAL::DecodedImage image;
    // A null buffer of zero bytes is refused too.
    EXPECT_FALSE(PAL::DecodeImage(nullptr, 0, PAL::MaxImageSide, image));
}

} // namespace image_decoder_test

#ifdef ENGINE_TEST_LIBJPEG
namespace image_decoder_test
{

// Encoder choices for one generated file; lumaH and lumaV are written into component 0 after
// libjpeg's defaults.
struct JpegSettings
{
    int width;
    int height;
    int components;
    bool progressive;
    unsigned int restartInterval; // in MCUs
    int quality;
    int lumaH; // sampling of the first component
    int lumaV;
};

// A JPEG written by libjpeg, whose encoder makes the progressive and
// restart-marked files the common tools write.
Bytes LibjpegFile(const JpegSettings& settings)
{
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &out, &size);
    compress.image_width = static_cast<JDIMENSION>(settings.width);
    compress.image_height = static_cast<JDIMENSION>(settings.height);
    compress.input_components = settings.components;
    // The colour space must be set before jpeg_set_defaults, which derives the components and
    // their sampling from it.
    compress.in_color_space = settings.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&compress);
    // TRUE forces baseline quantisation tables, with every value limited to 8 bits.
    jpeg_set_quality(&compress, settings.quality, TRUE);
    // Set after jpeg_set_defaults, which would otherwise restore its own factors.
    compress.comp_info[0].h_samp_factor = settings.lumaH;
    compress.comp_info[0].v_samp_factor = settings.lumaV;
    if (settings.progressive)
    {
        // Replaces the single sequential scan with libjpeg's standard multi-scan progressive
        // script.
        jpeg_simple_progression(&compress);
    }
    // 0 writes no restart markers.
    compress.restart_interval = settings.restartInterval;
    jpeg_start_compress(&compress, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(settings.width * settings.components));
    for (int y = 0; y < settings.height; ++y)
    {
        for (std::size_t x = 0; x < row.size(); ++x)
        {
            // The value changes along x, between rows and nonlinearly within a row, so misplaced
            // blocks or sampling errors show; & 255 keeps each value in a byte.
            row[x] = static_cast<JSAMPLE>((x * 37 + static_cast<std::size_t>(y) * 91 + (x * x * 7 + 3) % 29) &
                                          255);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&compress, &pointer, 1);
    }
    jpeg_finish_compress(&compress);
    // jpeg_mem_dest allocated out and set size by the end of compression, so the bytes are copied
    // before out is freed.
    Bytes bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&compress);
    return bytes;
}

// The walk of the compressed data refuses nothing a real encoder writes:
// each file decodes as the library alone decodes it.
TEST(ImageDecoder, DecodesProgressiveAndRestartMarkedJpegsAsTheLibraryDoes)
{
    // Covers sizes that are not whole multiples of the MCU, luma sampling of 2x2, 2x1 and 1x2,
    // restart intervals 0 to 5, greyscale and a 1 x 1 image.
    const JpegSettings table[] = {
        {33, 17, 3, false, 0, 75, 2, 2}, {33, 17, 3, false, 1, 75, 2, 2}, {40, 24, 3, false, 3, 95, 2, 1},
        {33, 17, 3, true, 0, 75, 2, 2},  {33, 17, 3, true, 2, 50, 1, 1},  {64, 40, 3, true, 5, 100, 1, 2},
        {17, 9, 1, false, 2, 90, 1, 1},  {17, 9, 1, true, 0, 90, 1, 1},   {1, 1, 3, true, 1, 10, 2, 2},
    };
    for (const JpegSettings& settings : table)
    {
        SCOPED_TRACE(testing::Message()
                     << settings.width << "x" << settings.height << " components " << settings.components
                     << " progressive " << settings.progressive << " restart " << settings.restartInterval);
        const Bytes file = LibjpegFile(settings);
        PAL::DecodedImage image;
        std::string problem;
        ASSERT_TRUE(PAL::DecodeImage(file.data(), file.size(), PAL::MaxImageSide, image, problem)) << problem;
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(image.rgba, Bytes(pixels, pixels + std::size_t{image.width} * image.height * 4));
        stbi_image_free(pixels);
    }
}

} // namespace image_decoder_test
#endif
