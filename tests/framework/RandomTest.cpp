/*
 * Tests the framework's random helpers by seeding the core generator so that its next draw is a
 * chosen value, then checking the mapped result. Draws run from 0 to 32767. Each helper maps one
 * draw onto its bounds, rounding to the nearest value, takes its bounds in either order, and
 * handles the int32 extremes without overflow. The last tests check that floats, vectors and
 * colours use one draw each and that vectors rotate about the origin.
 */
#include "framework/Velkor_Random.h"

#include "RandomDrawSupport.h"
#include "core/Core_Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace random_test
{

using RandomDrawSupport::SeedSoNextDrawIs;

TEST(RandomValues, SeedHelperSetsTheNextDraw)
{
    // Both ends of the draw range and the two draws on either side of its middle.
    for (const std::int32_t draw : {0, 1, 16383, 16384, 32767})
    {
        SeedSoNextDrawIs(draw);
        EXPECT_EQ(Core::Random(), draw);
    }
}

struct IntCase
{
    std::int32_t draw;
    std::int32_t a;
    std::int32_t b;
    std::int32_t expected;
};

TEST(RandomValues, IntegersAtChosenDraws)
{
    // At draw 0 the result is the first bound and at 32767 the second, in whichever order they are
    // given.
    const IntCase cases[] = {
        {0, 2, 7, 2},
        {32767, 2, 7, 7},
        {32767, 7, 2, 2},
        {0, 7, 2, 7},
        {12345, 5, 5, 5},
        // 16383 / 32767 lies just below one half, 16384 / 32767 just above.
        {16383, 0, 1, 0},
        {16384, 0, 1, 1},
        {32767, 0, -3, -3},
        {0, 0, -3, 0},
    };
    for (const IntCase& c : cases)
    {
        SeedSoNextDrawIs(c.draw);
        EXPECT_EQ(Velkor::RandomInt(c.a, c.b), c.expected) << c.draw << " " << c.a << " " << c.b;
        SeedSoNextDrawIs(c.draw);
        // RandomIntUpTo(b) is checked only where it matches RandomInt(0, b).
        if (c.a == 0)
        {
            EXPECT_EQ(Velkor::RandomIntUpTo(c.b), c.expected) << c.draw << " " << c.b;
        }
    }
}

TEST(RandomValues, ExactlyHalfRoundsDown)
{
    // Draw 19872 over a range of 263 gives 159.5 exactly in f32.
    SeedSoNextDrawIs(19872);
    EXPECT_EQ(Velkor::RandomIntUpTo(263), 159);
    SeedSoNextDrawIs(19872);
    // A negative bound mirrors the result: the exact half still goes towards zero.
    EXPECT_EQ(Velkor::RandomIntUpTo(-263), -159);
    // 8192 / 32767 x 3 = 0.75002...: rounds up.
    SeedSoNextDrawIs(8192);
    EXPECT_EQ(Velkor::RandomIntUpTo(3), 1);
}

TEST(RandomValues, EveryDrawStaysInsideItsBounds)
{
    Core::SeedRandom(99);
    // 2000 seeded draws over both bound orders and a zero bound.
    for (int i = 0; i < 2000; ++i)
    {
        const std::int32_t reversed = Velkor::RandomInt(7, 2);
        EXPECT_GE(reversed, 2);
        EXPECT_LE(reversed, 7);
        const std::int32_t negative = Velkor::RandomIntUpTo(-3);
        EXPECT_GE(negative, -3);
        EXPECT_LE(negative, 0);
        EXPECT_EQ(Velkor::RandomIntUpTo(0), 0);
    }
}

TEST(RandomValues, ExtremeBoundsDoNotOverflow)
{
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // At draw 0 each result is its first bound, at 32767 its second, and at 16384 near the middle
    // of the whole int32 range with the right sign.
    for (const std::int32_t draw : {0, 16384, 32767})
    {
        SeedSoNextDrawIs(draw);
        const std::int32_t upTo = Velkor::RandomIntUpTo(lowest);
        EXPECT_LE(upTo, 0);
        SeedSoNextDrawIs(draw);
        const std::int32_t between = Velkor::RandomInt(lowest, highest);
        SeedSoNextDrawIs(draw);
        const std::int32_t reversed = Velkor::RandomInt(highest, lowest);
        if (draw == 0)
        {
            EXPECT_EQ(upTo, 0);
            EXPECT_EQ(between, lowest);
            EXPECT_EQ(reversed, highest);
        }
        if (draw == 32767)
        {
            EXPECT_EQ(upTo, lowest);
            EXPECT_EQ(between, highest);
            EXPECT_EQ(reversed, lowest);
        }
        if (draw == 16384)
        {
            // Near the middle of the range, with the sign right.
            EXPECT_LT(upTo, -1000000000);
            EXPECT_GT(between, -100000);
            EXPECT_LT(between, 100000);
        }
    }
}

TEST(RandomValues, FloatsVectorsAndColoursUseOneDrawEach)
{
    // Draw 32767 gives the high end exactly and draw 0 the low end.
    SeedSoNextDrawIs(32767);
    EXPECT_EQ(Velkor::RandomFloat(2.0f, 7.0f), 7.0f);
    SeedSoNextDrawIs(0);
    EXPECT_EQ(Velkor::RandomFloat(2.0f, 7.0f), 2.0f);

    // One t for both components: the point lies on the segment.
    SeedSoNextDrawIs(16384);
    const Math::Vector2D point = Velkor::RandomVector2D({0.0f, 10.0f}, {10.0f, 30.0f});
    // From (0, 10) to (10, 30), y rises 20 for every 10 in x, so y - 10 = 2x on the segment.
    EXPECT_FLOAT_EQ(point.y - 10.0f, 2.0f * point.x);
    SeedSoNextDrawIs(32767);
    const Math::Vector4 colour = Velkor::RandomColor({0.0f, 1.0f, 0.2f, 0.0f}, {1.0f, 0.0f, 0.2f, 0.5f});
    // At the top draw each component reaches its second bound, including those where the second
    // bound is the lower one.
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_FLOAT_EQ(colour.z, 0.2f);
    EXPECT_EQ(colour.w, 0.5f);

    // Each call consumed exactly one draw: the sequences stay in step.
    Core::SeedRandom(5);
    Velkor::RandomInt(1, 9);
    Velkor::RandomFloat(0.0f, 1.0f);
    Velkor::RandomVector2D({}, {1.0f, 1.0f});
    Velkor::RandomColor({}, {});
    const std::int32_t fifth = Core::Random();
    Core::SeedRandom(5);
    for (int i = 0; i < 4; ++i)
    {
        Core::Random();
    }
    EXPECT_EQ(Core::Random(), fifth);
}

TEST(RandomValues, RotateVectorDegreesTurnsAboutTheOrigin)
{
    // (2, 0) turned by +90 degrees is (0, 2), so positive angles turn counterclockwise.
    const Math::Vector2D turned = Velkor::RotateVectorDegrees({2.0f, 0.0f}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
    const Math::Vector2D back = Velkor::RotateVectorDegrees({0.0f, -3.0f}, -90.0f);
    EXPECT_NEAR(back.x, -3.0f, 1e-6f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
    // The origin stays exactly at the origin.
    const Math::Vector2D zero = Velkor::RotateVectorDegrees({0.0f, 0.0f}, 45.0f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

} // namespace random_test
