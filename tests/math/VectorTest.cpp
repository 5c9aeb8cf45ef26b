/*
 * Pins down the exact numeric behaviour of the vector types. For Vector2D this covers normalising
 * with and without a small-length cutoff, tolerance-free equality, the inclusive IsWithin range,
 * point-to-circle classification, and distance to lines and rays with the foot point returned
 * through a reference. It also covers the raw float layout written to a MemoryFile. A read that
 * runs out of bytes must mark the file failed and leave the target vector untouched, for Vector2D
 * and Vector4 alike.
 */
#include "MathTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Vector3.h"
#include "math/Math_Vector4.h"

#include <cmath>
#include <cstring>

namespace vector_test
{

using Math::ClassifyResult;
using Math::Vector2D;
using MathTest::Near;

// Normalize divides only when the length is at least 0.0005; a shorter vector, zero included,
// comes back as it went in.
TEST(Vector2D, NormalizeLeavesVectorsShorterThanTheToleranceAlone)
{
    struct Case
    {
        Vector2D input;
        Vector2D expected;
    };
    // The last case has length 5, so (3, -4) becomes (0.6, -0.8).
    const Case cases[] = {
        {{0.0006f, 0.0f}, {1.0f, 0.0f}},
        {{0.0005f, 0.0f}, {1.0f, 0.0f}}, // exactly the tolerance still
                                         // divides
        {{0.0004f, 0.0f}, {0.0004f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{3.0f, -4.0f}, {0.6f, -0.8f}},
    };
    for (const Case& c : cases)
    {
        Vector2D v = c.input;
        v.Normalize();
        EXPECT_EQ(v, c.expected) << "input (" << c.input.x << ", " << c.input.y << ")";
    }
}

// Normalized, unlike Normalize, scales even a length of 0.0001 up to unit length, yet maps the
// zero vector to itself.
TEST(Vector2D, NormalizedHasNoThresholdButKeepsZero)
{
    EXPECT_EQ(Math::Normalized({0.0001f, 0.0f}), Vector2D(1.0f, 0.0f));
    EXPECT_EQ(Math::Normalized({0.0f, 0.0f}), Vector2D(0.0f, 0.0f));
}

TEST(Vector2D, ArithmeticAndExactComparison)
{
    const Vector2D a(1.0f, 2.0f);
    const Vector2D b(3.0f, -5.0f);
    EXPECT_EQ(a + b, Vector2D(4.0f, -3.0f));
    EXPECT_EQ(a - b, Vector2D(-2.0f, 7.0f));
    EXPECT_EQ(Math::Subtract(a, b), a - b);
    EXPECT_EQ(-a, Vector2D(-1.0f, -2.0f));
    EXPECT_EQ(a * 2.0f, Vector2D(2.0f, 4.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(b / 2.0f, Vector2D(1.5f, -2.5f));
    // 1*3 + 2*(-5) = -7.
    EXPECT_EQ(a.Dot(b), -7.0f);
    EXPECT_EQ(Math::DotProduct(a, b), -7.0f);
    EXPECT_EQ(Vector2D(3.0f, 4.0f).Length(), 5.0f);

    // c runs a, then a+b, then (a+b)-a, ending back on b.
    Vector2D c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    c.SetZero();
    EXPECT_EQ(c, Vector2D());

    // No tolerance: the next float up already differs.
    const Vector2D nudged(1.0f, std::nextafter(2.0f, 3.0f));
    EXPECT_FALSE(a == nudged);
    EXPECT_TRUE(a != nudged);
}

TEST(Vector2D, IsWithinIncludesBothEnds)
{
    // With 4 and 1 the accepted band is 3 to 5, both ends included; just past either end is out.
    EXPECT_TRUE(Math::IsWithin(5.0f, 4.0f, 1.0f));
    EXPECT_TRUE(Math::IsWithin(3.0f, 4.0f, 1.0f));
    EXPECT_FALSE(Math::IsWithin(5.0001f, 4.0f, 1.0f));
    EXPECT_FALSE(Math::IsWithin(2.9999f, 4.0f, 1.0f));
}

TEST(Vector2D, ClassifyToCircle)
{
    // Circle at (1,1) with radius 2: (3,1) is at distance 2, on the rim, and counts as
    // Intersecting; (4,1) at 3 is Outside; (1.5,1) at 0.5 is Inside.
    const Math::Circle2D circle({1.0f, 1.0f}, 2.0f);
    EXPECT_EQ(Vector2D(3.0f, 1.0f).ClassifyToCircle(circle), ClassifyResult::Intersecting);
    EXPECT_EQ(Vector2D(4.0f, 1.0f).ClassifyToCircle(circle), ClassifyResult::Outside);
    EXPECT_EQ(Vector2D(1.5f, 1.0f).ClassifyToCircle(circle), ClassifyResult::Inside);
}

TEST(Vector2D, DistanceToLines)
{
    const Vector2D p(3.0f, 4.0f);
    // Seeded with MathTest::Untouched, so the checks below show the call wrote the foot.
    Vector2D foot = MathTest::Untouched;
    // The line through (0,1) with direction (2,0) is y = 1, so (3,4) lies 3 above it with foot
    // (3,1).
    EXPECT_FLOAT_EQ(p.DistanceToLineThrough({0.0f, 1.0f}, {2.0f, 0.0f}, foot), 3.0f);
    EXPECT_EQ(foot, Vector2D(3.0f, 1.0f));

    // A zero direction makes the line the point itself.
    EXPECT_FLOAT_EQ(p.DistanceToLineThrough({0.0f, 0.0f}, {0.0f, 0.0f}, foot), 5.0f);
    EXPECT_EQ(foot, Vector2D(0.0f, 0.0f));

    const Math::Ray2D ray({0.0f, 0.0f}, {1.0f, 1.0f});
    // On the line along (1,1) through the origin, (3,4) projects to (3.5,3.5) and lies sqrt(0.25 +
    // 0.25) = sqrt(0.5) from it.
    EXPECT_FLOAT_EQ(p.DistanceToLine(ray, foot), std::sqrt(0.5f));
    EXPECT_TRUE(Near(foot, {3.5f, 3.5f}));
    // The whole line counts, also behind the ray's origin.
    EXPECT_FLOAT_EQ(Vector2D(-2.0f, -4.0f).DistanceToLine(ray, foot), std::sqrt(2.0f));
    EXPECT_TRUE(Near(foot, {-3.0f, -3.0f}));

    const Math::Line2D line({0.0f, -1.0f}, {0.0f, 5.0f});
    // Both Line2D points have x = 0, so (3,4) drops to (0,4) at distance 3.
    EXPECT_FLOAT_EQ(p.DistanceToLine(line, foot), 3.0f);
    EXPECT_EQ(foot, Vector2D(0.0f, 4.0f));

    // With a zero direction the foot stays as passed and the distance is
    // measured to it.
    foot = Vector2D(3.0f, 0.0f);
    // From (3,4) to the kept foot (3,0) is 4.
    EXPECT_FLOAT_EQ(p.DistanceToLine(Math::Line2D({9.0f, 9.0f}, {0.0f, 0.0f}), foot), 4.0f);
    EXPECT_EQ(foot, Vector2D(3.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.DistanceToLine(Math::Ray2D({9.0f, 9.0f}, {0.0f, 0.0f}), foot), 4.0f);
    EXPECT_EQ(foot, Vector2D(3.0f, 0.0f));
}

TEST(Vector2D, ArchiveIsEightBytesAndAShortReadChangesNothing)
{
    // Two vectors written back to back take 16 bytes: x then y as raw floats, with nothing else in
    // between.
    Core::MemoryFile file;
    file << Vector2D(1.5f, -2.25f) << Vector2D(7.0f, 8.0f);
    ASSERT_EQ(file.GetSize(), 16u);
    float raw[2];
    std::memcpy(raw, file.GetData(), sizeof raw);
    EXPECT_EQ(raw[0], 1.5f);
    EXPECT_EQ(raw[1], -2.25f);

    Vector2D first;
    Vector2D second;
    file >> first >> second;
    EXPECT_EQ(first, Vector2D(1.5f, -2.25f));
    EXPECT_EQ(second, Vector2D(7.0f, 8.0f));
    EXPECT_FALSE(file.Failed());

    // Only x is there: neither coordinate changes.
    const float onlyX = 3.0f;
    Core::MemoryFile shortFile(&onlyX, sizeof onlyX);
    Vector2D kept(9.0f, 9.0f);
    shortFile >> kept;
    EXPECT_TRUE(shortFile.Failed());
    EXPECT_EQ(kept, Vector2D(9.0f, 9.0f));
}

TEST(Vector3, NormalizeOnlySkipsZeroAndCrossProduct)
{
    // Vector3 has no cutoff: 0.0001 along x still becomes 1, and only zero stays zero.
    Math::Vector3 tiny(0.0001f, 0.0f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1.0f);
    Math::Vector3 zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.Length(), 0.0f);

    const Math::Vector3 z = Math::CrossProduct(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(Near(z, {0.0f, 0.0f, 1.0f}));
    // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    const Math::Vector3 c = Math::CrossProduct(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_TRUE(Near(c, {-3.0f, 6.0f, -3.0f}));

    Math::Vector3 sum(1.0f, 2.0f, 3.0f);
    sum += Math::Vector3(1.0f, 1.0f, 1.0f) * 2.0f;
    // Comparing the difference with the zero vector through Near avoids exact float equality after
    // the arithmetic.
    EXPECT_TRUE(Near(sum - Math::Vector3(3.0f, 4.0f, 5.0f), {}));
}

TEST(Vector4, DefaultsAndColourArchive)
{
    // A default Vector4 is (0,0,0,1), yet SetZero clears w too.
    Math::Vector4 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.w, 1.0f);
    v.SetZero();
    EXPECT_EQ(v.w, 0.0f);

    Math::Vector4 colour;
    colour.Set(0.1f, 0.2f, 0.3f, 0.4f);
    Core::MemoryFile file;
    file << colour;
    // Four raw floats in x, y, z, w order.
    ASSERT_EQ(file.GetSize(), 16u);
    float raw[4];
    std::memcpy(raw, file.GetData(), sizeof raw);
    EXPECT_EQ(raw[0], 0.1f); // R G B A
    EXPECT_EQ(raw[3], 0.4f);

    Math::Vector4 read;
    file >> read;
    EXPECT_EQ(read.x, 0.1f);
    EXPECT_EQ(read.y, 0.2f);
    EXPECT_EQ(read.z, 0.3f);
    EXPECT_EQ(read.w, 0.4f);

    Math::Vector4 copy;
    copy.Assign(read);
    EXPECT_EQ(copy.z, 0.3f);

    // Only 12 of the 16 bytes are present, so the read fails and the default (0,0,0,1) stays.
    Core::MemoryFile shortFile(raw, 12);
    Math::Vector4 kept;
    shortFile >> kept;
    EXPECT_TRUE(shortFile.Failed());
    EXPECT_EQ(kept.x, 0.0f);
    EXPECT_EQ(kept.w, 1.0f);
}

} // namespace vector_test
