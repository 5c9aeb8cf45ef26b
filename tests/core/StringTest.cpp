/*
 * Tests the string helpers and the archive form of strings. Case tables cover EndsWith and Erase
 * edge cases. ToUpper is checked to change only ASCII letters, ToWide to sign-extend bytes, and
 * GetFileName to split on either kind of slash. In a MemoryFile a string is stored as a 32-bit
 * little-endian length followed by its bytes. A read stops the text at a zero byte but consumes
 * the stated length, and a length beyond the remaining data fails with ShortRead and leaves the
 * target unchanged.
 */
#include "core/Core_MemoryFile.h"
#include "core/Core_String.h"

#include <gtest/gtest.h>

namespace string_test
{

TEST(String, EndsWith)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        bool expected;
    };
    const Case cases[] = {
        {"abc", "", true}, {"abc", "abcd", false}, {"abc", "bc", true}, {"abc", "BC", false},
        {"abc", "abc", true}, {"", "", true}, {"", "a", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Core::EndsWith(c.text, c.suffix), c.expected) << c.text << " / " << c.suffix;
    }
}

TEST(String, ToUpperAndToString)
{
    std::string text = "Image.png\xe9z";
    // Byte 0xE9 is outside ASCII and stays as it is; only a to z are changed.
    EXPECT_EQ(Core::ToUpper(text), "IMAGE.PNG\xe9Z");
    EXPECT_EQ(Core::ToString(true), "true");
    EXPECT_EQ(Core::ToString(false), "false");
    EXPECT_EQ(Core::ToString(-42), "-42");
}

TEST(String, Erase)
{
    struct Case
    {
        std::uint32_t position;
        std::int32_t count;
        const char* expected;
    };
    // Only a range lying fully inside the string is removed. A zero or negative count, a position
    // at or past the end, or a range that overruns all leave the text unchanged. For example,
    // (4,3) reaches 7 on six letters and changes nothing, while (4,2) removes "ef". The last case
    // checks that position plus count does not wrap around.
    const Case cases[] = {
        {2, 3, "abf"}, {2, 0, "abcdef"}, {2, -1, "abcdef"}, {6, 1, "abcdef"}, {4, 3, "abcdef"}, {4, 2, "abcd"},
        {0xFFFFFFFFu, 0x7FFFFFFF, "abcdef"},
    };
    for (const Case& c : cases)
    {
        std::string text = "abcdef";
        EXPECT_EQ(Core::Erase(text, c.position, c.count), c.expected) << c.position << "," << c.count;
    }
    std::string empty;
    EXPECT_EQ(Core::Erase(empty, 0, 1), "");
}

TEST(String, SubstringFromAndFileName)
{
    EXPECT_EQ(Core::SubstringFrom("abc", 2), "c");
    EXPECT_EQ(Core::SubstringFrom("abc", 3), "");
    EXPECT_EQ(Core::SubstringFrom("", 0), "");
    EXPECT_EQ(Core::GetFileName("a\\b\\c.png"), "c.png");
    EXPECT_EQ(Core::GetFileName("a/b/c.png"), "c.png");
    EXPECT_EQ(Core::GetFileName("a\\b/c.png"), "c.png");
    EXPECT_EQ(Core::GetFileName("c.png"), "c.png");
    // A trailing separator leaves an empty name.
    EXPECT_EQ(Core::GetFileName("a\\b\\"), "");
}

TEST(String, ToWideSignExtends)
{
    // Bytes 0x80 and 0xFF are negative as signed char, so they widen to 0xFF80 and 0xFFFF rather
    // than 0x0080 and 0x00FF.
    const std::u16string wide = Core::ToWide(std::string("A\x80\xff", 3));
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], u'A');
    EXPECT_EQ(wide[1], 0xFF80);
    EXPECT_EQ(wide[2], 0xFFFF);
}

TEST(String, ArchiveForm)
{
    Core::MemoryFile file;
    file << std::string() << std::string("hi");
    // The empty string is a zero length with no bytes; "hi" is length 2 followed by its two
    // characters, with no terminator.
    const std::uint8_t expected[] = {0, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'};
    ASSERT_EQ(file.GetSize(), sizeof expected);
    EXPECT_EQ(std::memcmp(file.GetData(), expected, sizeof expected), 0);

    // A stored empty string clears what the string held.
    std::string first = "x";
    std::string second;
    // Reading starts at the beginning of the data even after the writes.
    file >> first >> second;
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "hi");
    EXPECT_FALSE(file.Failed());
}

TEST(String, ArchiveReadStopsAtZeroByteButConsumesAll)
{
    // Length 3 covers 'a', 0 and 'b'. The text ends at the zero, yet the next int32 is read from
    // 7, so all three bytes were consumed.
    const std::uint8_t bytes[] = {3, 0, 0, 0, 'a', 0, 'b', 7, 0, 0, 0};
    Core::MemoryFile file(bytes, sizeof bytes);
    std::string text;
    std::int32_t after = 0;
    file >> text >> after;
    EXPECT_EQ(text, "a");
    EXPECT_EQ(after, 7);
    EXPECT_FALSE(file.Failed());
}

TEST(String, ArchiveRejectsLengthBeyondData)
{
    // Claims 4 GB with two bytes behind it: refused without allocating.
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    Core::MemoryFile file(bytes, sizeof bytes);
    std::string text = "kept";
    file >> text;
    EXPECT_EQ(text, "kept");
    // On failure the target keeps its old value.
    EXPECT_EQ(file.GetError(), Core::FileError::ShortRead);
}

} // namespace string_test
