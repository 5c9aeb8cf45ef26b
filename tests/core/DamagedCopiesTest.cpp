/*
 * Tests DamagedCopies, which derives damaged copies from a good record. The copies come in order:
 * truncated prefixes, then copies with one byte changed at seeded random, then optionally one copy
 * per byte position with that byte flipped. Each item carries its bytes and whether it is a
 * prefix, and the same plan replays the same copies.
 */
#include "core/Core_DamagedCopies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace damaged_copies_test
{

using Core::Testing::Bytes;
using Core::Testing::DamagedCopies;
using Core::Testing::DamagePlan;

// Counts the positions where the two buffers differ, reading b by a's size, so b must be at least
// as long as a.
std::size_t DifferingBytes(const Bytes& a, const Bytes& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

TEST(DamagedCopies, YieldsThePrefixesThenTheRandomFlipsThenAFlipOfEveryByte)
{
    const Bytes good = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const DamagedCopies copies(good,
                               {.prefixStride = 3, .flippedCopies = 4, .seed = 7, .flipEveryByte = true});
    // Ten bytes with stride 3 give prefixes of 0, 3, 6 and 9 bytes, making four copies, then four
    // random flips, then ten per-byte flips.
    ASSERT_EQ(copies.size(), 4u + 4u + 10u);

    constexpr std::uint8_t Flips[] = {0x01, 0x80, 0xFF};
    std::size_t index = 0;
    for (const auto& [bytes, prefix] : copies)
    {
        if (index < 4)
        {
            EXPECT_TRUE(prefix);
            EXPECT_EQ(bytes, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(3 * index)));
        }
        else
        {
            EXPECT_FALSE(prefix);
            ASSERT_EQ(bytes.size(), good.size());
            EXPECT_EQ(DifferingBytes(bytes, good), 1u) << "copy " << index;
        }
        // Copy 8 + k flips byte k with the masks 0x01, 0x80 and 0xFF in turn; for example, byte 4
        // is XORed with 0x80.
        if (index >= 8)
        {
            const std::size_t at = index - 8;
            EXPECT_EQ(bytes[at], good[at] ^ Flips[at % 3]) << "byte " << at;
        }
        ++index;
    }
    EXPECT_EQ(index, copies.size());
}

TEST(DamagedCopies, AWalkRepeatsAndAnEmptyRecordHasNoCopies)
{
    const Bytes good(40, 0x5A);
    const DamagePlan plan{.prefixStride = 0, .flippedCopies = 20, .seed = 99};
    std::vector<Bytes> first;
    for (const auto& copy : DamagedCopies(good, plan))
    {
        first.push_back(copy.bytes);
    }
    // A stride of 0 is read as 1.
    ASSERT_EQ(first.size(), 40u + 20u);
    std::size_t index = 0;
    // A second walk with the same seed must reproduce every copy in order.
    for (const auto& copy : DamagedCopies(good, plan))
    {
        EXPECT_EQ(copy.bytes, first[index++]);
    }

    // An empty record gives no prefixes, flips or per-byte copies, so begin equals end.
    const DamagedCopies none(Bytes{}, plan);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(none.begin() == none.end());
}

} // namespace damaged_copies_test
