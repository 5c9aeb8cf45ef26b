// Our matrices and quaternions against GLM on random inputs.

#include "math/Math_Matrix4.h"
#include "math/Math_Quaternion.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <random>

namespace glm_cross_check_test
{

// Absolute tolerance for each matrix element and quaternion component.
constexpr float Tolerance = 1e-5f;
constexpr int Rounds = 500;

class GlmCrossCheck : public testing::Test
{
protected:
    // Each call makes a fresh distribution that draws from the shared engine, so every draw shifts
    // all later values in the same test. Adding or reordering draws changes the inputs.
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }

    // All sixteen entries are uniform in [-1, 1].
    Math::Matrix4 RandomMatrix()
    {
        Math::Matrix4 m;
        for (float& value : m.m)
        {
            value = Uniform(-1.0f, 1.0f);
        }
        return m;
    }

    // Diagonally dominant, so the inverse is well conditioned and a float
    // comparison at Tolerance is fair.
    Math::Matrix4 RandomInvertible()
    {
        Math::Matrix4 m = RandomMatrix();
        for (int i = 0; i < 4; ++i)
        {
            // m[5 * i] walks the diagonal 0, 5, 10, 15. Adding ±4 to a value in [-1, 1] gives each
            // diagonal entry a magnitude of at least 3. That outweighs the three off-diagonal
            // entries in its row, each of magnitude at most 1.
            m.m[5 * i] += (Uniform(0.0f, 1.0f) < 0.5f ? -4.0f : 4.0f);
        }
        return m;
    }

    // make_mat4 reads the 16 floats in order, so element i here lines up with element i of the
    // value_ptr array in ExpectNear.
    static glm::mat4 ToGlm(const Math::Matrix4& m) { return glm::make_mat4(m.m); }

    static void ExpectNear(const Math::Matrix4& ours, const glm::mat4& reference, const char* what)
    {
        const float* r = glm::value_ptr(reference);
        for (int i = 0; i < 16; ++i)
        {
            // ASSERT_NEAR returns from this helper only, so a bad matrix reports its first
            // mismatched element and the calling test goes on.
            ASSERT_NEAR(ours.m[i], r[i], Tolerance) << what << ", element " << i;
        }
    }

    // A fixed seed gives every run the same inputs, so a failing round can be reproduced.
    std::mt19937 random_{20240517u};
};

TEST_F(GlmCrossCheck, ProductsAndInverses)
{
    for (int round = 0; round < Rounds; ++round)
    {
        const Math::Matrix4 a = RandomMatrix();
        const Math::Matrix4 b = RandomMatrix();
        ExpectNear(a * b, ToGlm(a) * ToGlm(b), "product");

        const Math::Matrix4 m = RandomInvertible();
        const glm::mat4 reference = glm::inverse(ToGlm(m));
        ExpectNear(Math::Inverse(m), reference, "Inverse");
        Math::Matrix4 inverted = m;
        inverted.Invert();
        ExpectNear(inverted, reference, "Invert");
        // The determinant is dominated by four diagonal terms of magnitude 3 to 5, so it runs to
        // around 4^4 = 256. That is why its absolute tolerance is wider.
        EXPECT_NEAR(m.Determinant(), glm::determinant(ToGlm(m)), 1e-3f);
    }
}

TEST_F(GlmCrossCheck, Projections)
{
    for (int round = 0; round < Rounds; ++round)
    {
        // Our Perspective takes degrees, while GLM takes radians.
        const float fov = Uniform(20.0f, 120.0f);
        const float aspect = Uniform(0.5f, 2.5f);
        const float nearDistance = Uniform(0.1f, 10.0f);
        // Far stays at least 10 beyond near, so no projection divides by a zero depth span.
        const float farDistance = nearDistance + Uniform(10.0f, 1000.0f);
        ExpectNear(Math::Matrix4::Perspective(fov, aspect, nearDistance, farDistance),
                   glm::perspective(glm::radians(fov), aspect, nearDistance, farDistance), "perspective");

        const float left = Uniform(-1000.0f, 1000.0f);
        // Right and top stay at least 1 past left and bottom, so the orthographic spans are never
        // zero.
        const float right = left + Uniform(1.0f, 2000.0f);
        const float bottom = Uniform(-1000.0f, 1000.0f);
        const float top = bottom + Uniform(1.0f, 2000.0f);
        ExpectNear(Math::Matrix4::Orthographic2D(left, right, bottom, top),
                   glm::ortho(left, right, bottom, top), "orthographic");
    }
}

TEST_F(GlmCrossCheck, QuaternionRotations)
{
    for (int round = 0; round < Rounds; ++round)
    {
        // The z part is shifted into [0.5, 2.5), so the axis is never zero. FromAxisAngle
        // normalises its axis argument in place, so it gets a mutable copy, and GLM is handed the
        // normalised axis explicitly.
        const glm::vec3 axis(Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f) + 1.5f);
        const float degrees = Uniform(-360.0f, 360.0f);
        Math::Vector3 ourAxis(axis.x, axis.y, axis.z);
        Math::Quaternion q;
        Math::Quaternion::FromAxisAngle(q, ourAxis, degrees);
        const glm::quat reference = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
        ASSERT_NEAR(q.w, reference.w, Tolerance);
        ASSERT_NEAR(q.x, reference.x, Tolerance);
        ASSERT_NEAR(q.y, reference.y, Tolerance);
        ASSERT_NEAR(q.z, reference.z, Tolerance);

        // ToMatrix lays the rotation down transposed.
        Math::Matrix4 m;
        Math::Quaternion::ToMatrix(q, m);
        ExpectNear(m, glm::transpose(glm::mat4_cast(reference)), "ToMatrix");

        // This axis is shifted on x instead, again keeping it away from zero.
        const glm::vec3 otherAxis(Uniform(-1.0f, 1.0f) + 1.5f, Uniform(-1.0f, 1.0f), Uniform(-1.0f, 1.0f));
        const float otherDegrees = Uniform(-180.0f, 180.0f);
        Math::Vector3 ourOtherAxis(otherAxis.x, otherAxis.y, otherAxis.z);
        Math::Quaternion o;
        Math::Quaternion::FromAxisAngle(o, ourOtherAxis, otherDegrees);
        const glm::quat otherReference =
            glm::angleAxis(glm::radians(otherDegrees), glm::normalize(otherAxis));
        // q *= o multiplies with o on the right, matching reference * otherReference.
        q *= o;
        const glm::quat product = reference * otherReference;
        ASSERT_NEAR(q.w, product.w, Tolerance);
        ASSERT_NEAR(q.x, product.x, Tolerance);
        ASSERT_NEAR(q.y, product.y, Tolerance);
        ASSERT_NEAR(q.z, product.z, Tolerance);
    }
}

} // namespace glm_cross_check_test
