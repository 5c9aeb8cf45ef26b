/*
 * Exercises the 3x3 and 4x4 matrices and the quaternion on values worked by hand: transform
 * construction and composition order, inverse guards, archiving through Core::MemoryFile, and
 * agreement between the two adjugate routines. Matrix4 stores its elements column-major, with the
 * translation in m12..m14, while Matrix3 keeps its translation in m2 and m5. A default-constructed
 * matrix is the identity. Several tests rely on that, as the expected value after a failed read or
 * after multiplying an inverse by its transform. The helpers compare raw element arrays, where a
 * tolerance of 0 means exact equality.
 */
#include "MathTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "math/Math_Matrix3.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Matrix4Adjugate.h"
#include "math/Math_Quaternion.h"

#include <cmath>
#include <cstring>
#include <random>

namespace matrix_test
{

using Math::Matrix3;
using Math::Matrix4;
using Math::Quaternion;
using Math::Vector2D;
using Math::Vector3;
using MathTest::Near;

// Matrix3 starts as the identity, so setting m0, m4 and m8 gives a diagonal matrix with
// determinant a·b·c.
Matrix3 Diagonal3(float a, float b, float c)
{
    Matrix3 m;
    m.m[0] = a;
    m.m[4] = b;
    m.m[8] = c;
    return m;
}

// Each failure names its element index, so a mismatch points at one entry of the array.
void ExpectMatrixNear(const float* actual, const float* expected, int count, float tolerance)
{
    for (int i = 0; i < count; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

TEST(Matrix3, TransformsRotateTranslateAndCompose)
{
    EXPECT_TRUE(Near(Matrix3::Rotation(90.0f) * Vector2D(1, 0), {0, 1}));
    EXPECT_TRUE(Near(Matrix3::Translation(2, 3) * Vector2D(1, 1), {3, 4}));
    EXPECT_TRUE(Near(Matrix3::Translation(Vector2D(2, 3)) * Vector2D(1, 1), {3, 4}));

    // The product applies its right operand first: rotate, then move.
    const Matrix3 rotateThenMove = Matrix3::Translation(10, 0) * Matrix3::Rotation(90.0f);
    // (1, 0) turns to (0, 1) and then moves to (10, 1). The other order moves it to (11, 0) and
    // then turns it to (0, 11).
    EXPECT_TRUE(Near(rotateThenMove * Vector2D(1, 0), {10, 1}));
    const Matrix3 moveThenRotate = Matrix3::Rotation(90.0f) * Matrix3::Translation(10, 0);
    EXPECT_TRUE(Near(moveThenRotate * Vector2D(1, 0), {0, 11}));

    // The bottom-row form reads the translation from m6, m7: for an affine
    // matrix that is the rotation alone.
    EXPECT_TRUE(Near(rotateThenMove.TransformPointBottomRow({1, 0}), {0, 1}));
    Matrix3 bottom;
    bottom.m[6] = 5;
    bottom.m[7] = -5;
    // bottom is the identity with 5 and -5 in m6 and m7, so (1, 2) goes to (6, -3).
    EXPECT_TRUE(Near(bottom.TransformPointBottomRow({1, 2}), {6, -3}));

    // Translation puts 1 and 2 in m2 and m5, so doubling gives m0 = 2 and m5 = 4. A scalar on the
    // right scales the same way: 1 · 3 = 3 in m2.
    const Matrix3 doubled = 2.0f * Matrix3::Translation(1, 2);
    EXPECT_EQ(doubled.m[0], 2.0f);
    EXPECT_EQ(doubled.m[5], 4.0f);
    EXPECT_EQ((Matrix3::Translation(1, 2) * 3.0f).m[2], 3.0f);
}

TEST(Matrix3, InverseWritesNothingBelowTheTolerance)
{
    const Matrix3 sentinel = Matrix3::Translation(7, 7);

    Matrix3 out = sentinel;
    // A determinant of 0.0004 is below the tolerance, so out keeps the sentinel's translation. The
    // negative case shows that the guard uses the magnitude.
    Matrix3::Inverse(Diagonal3(0.0004f, 1, 1), out);
    ExpectMatrixNear(out.m, sentinel.m, 9, 0.0f);

    Matrix3::Inverse(Diagonal3(-0.0004f, 1, 1), out);
    ExpectMatrixNear(out.m, sentinel.m, 9, 0.0f);

    Matrix3::Inverse(Diagonal3(0.0005f, 1, 1), out); // exactly the tolerance inverts
    // 1 / 0.0005 = 2000 on the diagonal.
    EXPECT_FLOAT_EQ(out.m[0], 2000.0f);

    const Matrix3 transform = Matrix3::Translation(3, -2) * Matrix3::Rotation(30.0f);
    Matrix3 inverse;
    Matrix3::Inverse(transform, inverse);
    const Matrix3 identity;
    ExpectMatrixNear((inverse * transform).m, identity.m, 9, 1e-6f);

    // In place.
    Matrix3 inPlace = transform;
    // Source and target may be the same matrix, and the result has the same bits as a separate
    // output.
    Matrix3::Inverse(inPlace, inPlace);
    ExpectMatrixNear(inPlace.m, inverse.m, 9, 0.0f);
}

TEST(Matrix3, ArchiveIsThirtySixBytes)
{
    Matrix3 m = Matrix3::Rotation(33.0f) * Matrix3::Translation(4, 5);
    Core::MemoryFile file;
    file << m;
    // Nine floats of four bytes each: 36.
    ASSERT_EQ(file.GetSize(), 36u);
    // Starting from nines shows that every element is overwritten.
    Matrix3 read = Diagonal3(9, 9, 9);
    file >> read;
    ExpectMatrixNear(read.m, m.m, 9, 0.0f);

    Core::MemoryFile shortFile(file.GetData(), 32);
    Matrix3 kept;
    // 32 bytes hold only eight of the nine floats. The read fails and kept stays the identity, so
    // no partial matrix is written.
    shortFile >> kept;
    EXPECT_TRUE(shortFile.Failed());
    ExpectMatrixNear(kept.m, Matrix3().m, 9, 0.0f);
}

TEST(Matrix4, Projections)
{
    const Matrix4 p = Matrix4::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    // With fov 90 and aspect 1, 1 / tan 45° = 1. With near 1 and far 100, m10 = -(100 + 1) / 99
    // and m14 = -2·100·1 / 99, and m11 = -1 puts -z into w.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0};
    ExpectMatrixNear(p.m, expected, 16, 1e-6f);
    // m0 and m5 must come out exactly 1, not merely close to it.
    EXPECT_EQ(p.m[0], 1.0f);
    EXPECT_EQ(p.m[5], 1.0f);

    const Matrix4 o = Matrix4::Orthographic2D(0, 1024, 0, 768);
    // x in 0..1024 and y in 0..768 map to -1..1, so the centre (512, 384) lands at the origin. m10
    // = -1 flips z.
    EXPECT_TRUE(Near(o * Vector3(0, 0, 0), {-1, -1, 0}));
    EXPECT_TRUE(Near(o * Vector3(1024, 768, 0), {1, 1, 0}));
    EXPECT_TRUE(Near(o * Vector3(512, 384, 0), {0, 0, 0}));
    EXPECT_EQ(o.m[10], -1.0f);
    EXPECT_EQ(o.m[15], 1.0f);
}

TEST(Matrix4, TransformsAndLayout)
{
    const Matrix4 t = Matrix4::Translation(1, 2, 3);
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_TRUE(Near(Matrix4::Scale(2, 3, 4) * Vector3(1, 1, 1), {2, 3, 4}));
    EXPECT_TRUE(Near(Matrix4::RotationZ(90.0f) * Vector3(1, 0, 5), {0, 1, 5}));

    // In the order written: scale first, then translation.
    const Matrix4 ts = Matrix4::Translation(10, 0, 0) * Matrix4::Scale(2, 2, 2);
    // (1, 1, 1) scales to (2, 2, 2) and then moves to (12, 2, 2).
    EXPECT_TRUE(Near(ts * Vector3(1, 1, 1), {12, 2, 2}));

    Matrix4 garbage = Matrix4::Translation(5, 5, 5) * 3.0f;
    // SetRotationZ overwrites all sixteen elements, so the scaled translation leaves no trace.
    Matrix4::SetRotationZ(garbage, 90.0f);
    const Matrix4 rotation = Matrix4::RotationZ(90.0f);
    ExpectMatrixNear(garbage.m, rotation.m, 16, 0.0f);
    EXPECT_NEAR(rotation.m[1], 1.0f, 1e-7f); // m1 = sin
    EXPECT_NEAR(rotation.m[4], -1.0f, 1e-7f);

    const Math::Vector4 h = t * Math::Vector4(1, 1, 1, 0); // a direction ignores the translation
    EXPECT_EQ(h.x, 1.0f);
    EXPECT_EQ(h.w, 0.0f);

    Matrix4 transposed = t;
    transposed.Transpose();
    // Transposing moves the translation from the fourth column to the fourth row, m3, m7 and m11,
    // and clears m12.
    EXPECT_EQ(transposed.m[3], 1.0f);
    EXPECT_EQ(transposed.m[7], 2.0f);
    EXPECT_EQ(transposed.m[11], 3.0f);
    EXPECT_EQ(transposed.m[12], 0.0f);

    // 2 · 3 · 4 = 24.
    EXPECT_FLOAT_EQ(Matrix4::Scale(2, 3, 4).Determinant(), 24.0f);
    EXPECT_EQ(Matrix4::MakeIdentity().Determinant(), 1.0f);
}

TEST(Matrix4, InverseGuards)
{
    // det = 1e-6: Invert (exact-zero guard) inverts, Inverse (tolerance guard) copies.
    const Matrix4 small = Matrix4::Scale(0.01f, 0.01f, 0.01f);
    Matrix4 inverted = small;
    inverted.Invert();
    EXPECT_NEAR(inverted.m[0], 100.0f, 1e-3f);
    EXPECT_NEAR(inverted.m[10], 100.0f, 1e-3f);
    const Matrix4 copy = Math::Inverse(small);
    // Here Inverse returns its input unchanged, so the copy equals small exactly.
    ExpectMatrixNear(copy.m, small.m, 16, 0.0f);

    Matrix4 singular = Matrix4::Scale(1, 0, 1);
    singular.m[12] = 4;
    const Matrix4 before = singular;
    // Scale(1, 0, 1) has determinant 0, so Invert leaves every element as it was, the 4 in m12
    // included.
    singular.Invert();
    ExpectMatrixNear(singular.m, before.m, 16, 0.0f);

    const Matrix4 transform =
        Matrix4::Translation(3, -2, 5) * Matrix4::RotationZ(40.0f) * Matrix4::Scale(2, 0.5f, 3);
    const Matrix4 identity;
    ExpectMatrixNear((Math::Inverse(transform) * transform).m, identity.m, 16, 1e-6f);
    Matrix4 inPlace = transform;
    inPlace.Invert();
    // Invert in place and Inverse give identical bits.
    ExpectMatrixNear(inPlace.m, Math::Inverse(transform).m, 16, 0.0f);
}

// The inverse has a vector form where the target offers one; it must give
// exactly the bits of the portable form, so results never depend on the
// machine.
TEST(Matrix4, VectorAndPortableAdjugatesAgreeBitForBit)
{
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int round = 0; round < 2000; ++round)
    {
        Matrix4 m;
        for (float& element : m.m)
        {
            element = value(random);
        }
        // round is a multiple of 4 here, so round % 16 is only ever 0, 4, 8 or 12. Rounds 0, 4, 8
        // and 12 zero those elements, and round 16 zeroes m0 again.
        if (round % 4 == 0)
        {
            m.m[round % 16] = 0.0f; // some sparse matrices too
        }
        const Math::Detail::Adjugate fast = Math::Detail::ComputeAdjugate(m.m);
        const Math::Detail::Adjugate portable = Math::Detail::ComputeAdjugatePortable(m.m);
        // memcmp compares bits, so a -0 against a +0, which == would accept, fails here.
        ASSERT_EQ(std::memcmp(fast.m, portable.m, sizeof fast.m), 0) << "round " << round;
        ASSERT_EQ(std::memcmp(&fast.determinant, &portable.determinant, sizeof(float)), 0)
            << "round " << round;
    }
}

TEST(Matrix4, ArchiveIsOneSixtyFourByteRecord)
{
    const Matrix4 m = Matrix4::Perspective(60, 1.5f, 0.5f, 50) * Matrix4::Translation(1, 2, 3);
    Core::MemoryFile file;
    file << m;
    // Sixteen floats of four bytes each: 64.
    ASSERT_EQ(file.GetSize(), 64u);
    Matrix4 read = Matrix4::Scale(9, 9, 9);
    file >> read;
    ExpectMatrixNear(read.m, m.m, 16, 0.0f);

    // 60 bytes hold fifteen of the sixteen floats, so the read fails and kept stays the identity.
    Core::MemoryFile shortFile(file.GetData(), 60);
    Matrix4 kept;
    shortFile >> kept;
    EXPECT_TRUE(shortFile.Failed());
    ExpectMatrixNear(kept.m, Matrix4().m, 16, 0.0f);
}

TEST(Quaternion, FromAxisAngleNormalisesTheCallersAxis)
{
    Vector3 axis(0, 0, 2);
    Quaternion q;
    // FromAxisAngle returns its first argument and normalises the axis in place, turning (0, 0, 2)
    // into (0, 0, 1). At 180 degrees the half angle is 90, so w = cos 90 is only near 0, while z =
    // sin 90 is 1.
    Quaternion& returned = Quaternion::FromAxisAngle(q, axis, 180.0f);
    EXPECT_EQ(&returned, &q);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_FLOAT_EQ(q.z, 1.0f);
    EXPECT_TRUE(Near(axis, {0, 0, 1}, 0.0f));

    // A zero axis gives the identity rotation, no NaN.
    Vector3 zero;
    Quaternion::FromAxisAngle(q, zero, 90.0f);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
}

TEST(Quaternion, ProductAndMatrix)
{
    Vector3 axis(1, 2, 3);
    Quaternion q;
    Quaternion::FromAxisAngle(q, axis, 37.0f);

    // Braces give w first, then x, y, z. The identity on the left reproduces q exactly.
    Quaternion identity{1, 0, 0, 0};
    identity *= q;
    EXPECT_EQ(identity.w, q.w);
    EXPECT_EQ(identity.x, q.x);
    EXPECT_EQ(identity.y, q.y);
    EXPECT_EQ(identity.z, q.z);

    Quaternion i{0, 1, 0, 0};
    i *= Quaternion{0, 0, 1, 0}; // i j = k
    EXPECT_EQ(i.w, 0.0f);
    EXPECT_EQ(i.x, 0.0f);
    EXPECT_EQ(i.y, 0.0f);
    EXPECT_EQ(i.z, 1.0f);

    // A quaternion times itself: i i = -1, and a 90 degree turn about z
    // squared is the 180 degree turn.
    Quaternion square{0, 1, 0, 0};
    // The operand aliases the target, yet the result is i·i = -1, not a product of partly updated
    // values.
    square *= square;
    EXPECT_EQ(square.w, -1.0f);
    EXPECT_EQ(square.x, 0.0f);
    EXPECT_EQ(square.y, 0.0f);
    EXPECT_EQ(square.z, 0.0f);
    Vector3 up(0, 0, 1);
    Quaternion turn;
    Quaternion::FromAxisAngle(turn, up, 90.0f);
    // A 90 degree turn about z has w = cos 45 and z = sin 45. Squared, w ≈ 0 and z ≈ 1, which is
    // the 180 degree turn.
    turn *= turn;
    EXPECT_NEAR(turn.w, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.z, 1.0f, 1e-6f);

    Quaternion scaled{0, 3, 0, 4};
    // The length is 5, so 3 / 5 = 0.6 and 4 / 5 = 0.8. A zero quaternion stays zero.
    scaled.Normalize();
    EXPECT_FLOAT_EQ(scaled.x, 0.6f);
    EXPECT_FLOAT_EQ(scaled.z, 0.8f);
    Quaternion zero{0, 0, 0, 0};
    zero.Normalize();
    EXPECT_EQ(zero.w, 0.0f);

    // 90 degrees about z: the matrix is the transposed rotation, so as a
    // column-major point transform it turns by -90 degrees.
    Vector3 z(0, 0, 1);
    Quaternion::FromAxisAngle(q, z, 90.0f);
    Matrix4 m = Matrix4::Translation(9, 9, 9);
    // ToMatrix writes the whole matrix: the translation of 9 is gone and m15 is 1.
    Quaternion::ToMatrix(q, m);
    EXPECT_TRUE(Near(m * Vector3(1, 0, 0), {0, -1, 0}));
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

} // namespace matrix_test
