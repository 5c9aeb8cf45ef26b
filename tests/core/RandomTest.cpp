#include "core/Core_Random.h"

#include <gtest/gtest.h>

namespace random_test
{

// The first draws after seeding with 1 and with 0 are fixed by the
// generator's constants; a reseed replays the sequence.
TEST(Random, SeedsReplayTheClassicSequence)
{
    Core::SeedRandom(1);
    EXPECT_EQ(Core::Random(), 41);
    EXPECT_EQ(Core::Random(), 18467);
    EXPECT_EQ(Core::Random(), 6334);
    Core::SeedRandom(0);
    EXPECT_EQ(Core::Random(), 38);
    EXPECT_EQ(Core::Random(), 7719);
    Core::SeedRandom(1);
    EXPECT_EQ(Core::Random(), 41);
}

TEST(Random, ValuesStayWithinFifteenBits)
{
    Core::SeedRandom(12345);
    for (int i = 0; i < 10000; ++i)
    {
        const std::int32_t value = Core::Random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Core::RandomMaximum);
    }
}

} // namespace random_test
