/*
 * Tests PAL::DecodeIcon and PAL::ReadIconFile on ICO data that IconBuilder builds in memory,
 * checking results pixel by pixel through PixelAt. Bitmap entries are expected to come out as
 * RGBA: paletted ones take their alpha from the mask, and 32-bit ones keep their own. When an icon
 * holds several entries the largest is chosen, and PNG entries, written here with stb_image_write,
 * decode as well. Damaged, oversized or unreadable input must return false, leave image.width at 0
 * and, where asked, name the problem.
 */
#include "pal/PAL_Icon.h"

#include "IconBuilder.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace icon_test
{

using IconBuilder::Bytes;

struct Rgba
{
    int r, g, b, a;
};

Rgba PixelAt(const PAL::IconImage& image, int x, int y)
{
    // Four bytes per pixel in rows of image.width: pixel (3, 2) of a 4-wide image starts at byte
    // (2 * 4 + 3) * 4 = 44.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

void ExpectPixel(const PAL::IconImage& image, int x, int y, Rgba want)
{
    const Rgba got = PixelAt(image, x, y);
    EXPECT_EQ(got.r, want.r) << x << "," << y;
    EXPECT_EQ(got.g, want.g) << x << "," << y;
    EXPECT_EQ(got.b, want.b) << x << "," << y;
    EXPECT_EQ(got.a, want.a) << x << "," << y;
}

TEST(Icon, PalettedBitmapTakesItsAlphaFromTheMask)
{
    const Bytes ico = IconBuilder::Ico({{2, 2, 8, IconBuilder::PalettedBitmap()}});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIcon(ico.data(), ico.size(), image));
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // The masked pixel keeps its palette colour but gets alpha 0; the other three are opaque.
    ExpectPixel(image, 0, 0, {255, 0, 0, 0});
    ExpectPixel(image, 1, 0, {0, 0, 255, 255});
    ExpectPixel(image, 0, 1, {0, 0, 255, 255});
    ExpectPixel(image, 1, 1, {255, 0, 0, 255});
}

TEST(Icon, TrueColourBitmapKeepsItsOwnAlpha)
{
    // BGRA per pixel; the mask says "opaque" but the alpha channel rules.
    const Bytes bitmap = IconBuilder::Bitmap(
        3, 1, 32, {}, {{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}}, {{true, false, false}});
    const Bytes ico = IconBuilder::Ico({{3, 1, 32, bitmap}});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIcon(ico.data(), ico.size(), image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 1);
    // Input bytes 10, 20, 30 in blue-green-red order come out as red 30, green 20, blue 10, and
    // alpha 0 stays 0 whatever the mask says.
    ExpectPixel(image, 0, 0, {30, 20, 10, 0});
    ExpectPixel(image, 1, 0, {60, 50, 40, 128});
    ExpectPixel(image, 2, 0, {90, 80, 70, 255});
}

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Appends each chunk that stb_image_write hands over to the Bytes vector passed as context.
    out->insert(out->end(), bytes, bytes + size);
}

TEST(Icon, LargestEntryWinsAndPngEntriesDecode)
{
    Bytes png;
    std::uint8_t pixels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
    {
        // The red channel encodes the pixel index, 0 to 240 in steps of 16, so a wrong row or
        // column shows up as a wrong red value.
        pixels[i * 4] = static_cast<std::uint8_t>(i * 16);
        pixels[i * 4 + 1] = 7;
        pixels[i * 4 + 2] = 200;
        pixels[i * 4 + 3] = 255;
    }
    // A row stride of 16 bytes is 4 pixels of 4 bytes each.
    ASSERT_NE(stbi_write_png_to_func(&AppendBytes, &png, 4, 4, 4, pixels, 16), 0);
    const Bytes ico = IconBuilder::Ico({{2, 2, 8, IconBuilder::PalettedBitmap()}, {4, 4, 32, png}});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIcon(ico.data(), ico.size(), image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    // Pixel (3, 2) is index 2 * 4 + 3 = 11, so red 176 shows that the 4x4 PNG was chosen over the
    // 2x2 bitmap.
    ExpectPixel(image, 3, 2, {11 * 16, 7, 200, 255});
}

TEST(Icon, PngEntriesLargerThanAnIconAreRefused)
{
    // Small files: a compressed image may claim far more pixels than it has
    // bytes, so the size is judged before anything is decoded.
    const std::vector<std::uint8_t> pixels(2048, 255);
    // Each shape has 2048 pixels, but one side is 2048 long, so width alone or height alone must
    // be enough to trigger the refusal.
    const int sizes[][2] = {{2048, 1}, {1, 2048}};
    for (const auto& size : sizes)
    {
        Bytes png;
        ASSERT_NE(stbi_write_png_to_func(&AppendBytes, &png, size[0], size[1], 1, pixels.data(), size[0]), 0);
        // The directory entry gives 0 for both sides, leaving the size to be judged from the PNG's
        // own header.
        const Bytes ico = IconBuilder::Ico({{0, 0, 8, png}});
        PAL::IconImage image;
        EXPECT_FALSE(PAL::DecodeIcon(ico.data(), ico.size(), image)) << size[0] << "x" << size[1];
        EXPECT_EQ(image.width, 0);
    }
}

TEST(Icon, DamagedFilesAreRefused)
{
    const Bytes good = IconBuilder::Ico({{2, 2, 8, IconBuilder::PalettedBitmap()}});
    struct Case
    {
        const char* what;
        std::size_t at; // byte to change, or the size to cut to
        int value;      // -1: cut
    };
    // Positions follow the ICO layout: a 6-byte header of reserved word, type and count, then one
    // 16-byte entry whose size field starts at byte 14 and offset field at 18, so the bitmap
    // begins at 22. Setting the second byte of a little-endian field to 0x7F makes it far larger
    // than the file. Byte 22 + 8 is the bitmap header's height, which for an icon holds twice the
    // image height, so an odd value cannot split into image and mask.
    const Case cases[] = {
        {"header only", 6, -1},
        {"cut inside the bitmap", good.size() - 20, -1},
        {"reserved word set", 0, 1},
        {"not an icon (cursor)", 2, 2},
        {"no entries", 4, 0},
        {"more entries than the file holds", 4, 200},
        {"offset past the end", 6 + 12 + 1, 0x7F},
        {"size past the end", 6 + 8 + 1, 0x7F},
        {"bitmap header size past the payload", 22 + 1, 0x7F},
        {"odd doubled height", 22 + 8, 3},
    };
    for (const Case& c : cases)
    {
        Bytes ico = good;
        if (c.value < 0)
        {
            // A negative value means cutting the copy to c.at bytes instead of changing one byte.
            ico.resize(c.at);
        }
        else
        {
            ico[c.at] = static_cast<std::uint8_t>(c.value);
        }
        PAL::IconImage image;
        std::string problem;
        EXPECT_FALSE(PAL::DecodeIcon(ico.data(), ico.size(), image, problem)) << c.what;
        EXPECT_EQ(image.width, 0) << c.what;
        // Every refusal must also say why through the problem string.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    PAL::IconImage image;
    // A null buffer and a missing file must be refused even when no problem text is requested.
    EXPECT_FALSE(PAL::DecodeIcon(nullptr, 0, image));
    EXPECT_FALSE(PAL::ReadIconFile("/nonexistent/brillow/icon.ico", image));
}

// A file given as the window's icon that gives none says why, in words for
// the person who installed it; one that does not open leaves the reason to
// the system.
TEST(Icon, AnUnreadableIconFileSaysWhy)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brillow-icons-" + std::to_string(getpid()));
    // A directory named like an icon file provides the "it is a folder" case.
    std::filesystem::create_directories(folder / "folder.ico");
    const auto write = [&](const char* name, const Bytes& bytes)
    {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).string();
    };
    Bytes cut = IconBuilder::Ico({{2, 2, 8, IconBuilder::PalettedBitmap()}});
    cut.resize(cut.size() - 20);
    const struct
    {
        std::string path;
        const char* problem;
    } cases[] = {
        {write("empty.ico", {}), "the file is empty"},
        {write("text.ico", {'h', 'e', 'l', 'l', 'o', '\n', 'x'}), "it is no ICO icon file"},
        {write("cut.ico", cut), "it is cut off or damaged"},
        {(folder / "folder.ico").string(), "it is a folder"},
        {(folder / "missing.ico").string(), ""},
    };
    for (const auto& c : cases)
    {
        PAL::IconImage image;
        // Seeded with text so that the missing-file case proves ReadIconFile clears it.
        std::string problem = "before";
        EXPECT_FALSE(PAL::ReadIconFile(c.path, image, problem)) << c.path;
        // rfind at position 0 checks that the problem starts with the expected words. An empty
        // expectation matches anything, so the next line requires the problem itself to be empty
        // then.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.path << ": " << problem;
        EXPECT_EQ(problem.empty(), c.problem[0] == '\0') << c.path << ": " << problem;
    }
    std::filesystem::remove_all(folder);
}

} // namespace icon_test
