/*
 * Lets body 2 move along an axis fixed in body 1 while blocking rotation and motion across that
 * axis, using two rows: the relative angle, then the offset across the axis. Prepare takes the
 * axis and the centre offset into body 1's frame. FillRows turns them back with body 1's current
 * rotation, measures the drift and stores the world axis, which the next Prepare reads again.
 */
#include "physics/Physics_JointSlider.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "math/Math_Constants.h"
#include "physics/Physics_Simulation.h"

namespace Physics2D
{

CORE_DEFINE_OBJECT(JointSlider, "Physics2D::JointSlider", "JointSlider", "Physics_JointSlider", __LINE__)

JointSlider::JointSlider() : Joint(KindGeneric, 2, false) {}

JointSlider::JointSlider(const Math::Vector2D& worldAxis, float correctionFactor)
    : Joint(KindGeneric, 2, false), worldAxis_(worldAxis)
{
    SetCorrectionFactor(correctionFactor);
}

void JointSlider::Prepare()
{
    if (!body1_ || !body2_)
    {
        return;
    }
    const Math::Matrix3& inverse = body1_->GetInverseMatrix();
    // The axis comes from worldAxis_, which FillRows refreshes each pass, so a repeated Prepare
    // starts from the axis as body 1 has turned it.
    Math::Vector2D localAxis = inverse.TransformPointBottomRow(worldAxis_);
    // Normalised so the across-axis row direction derived from it has unit length.
    localAxis.Normalize();
    const Math::Vector2D separation = body2_->GetCenterOfMass() - body1_->GetCenterOfMass();
    const Math::Vector2D offset = inverse.TransformPointBottomRow(separation);
    const float referenceAngle = body2_->GetOrientation() - body1_->GetOrientation();
    // A rest state past the float range is not taken: the joint keeps the
    // last one it could hold, so every value it stores stays finite.
    if (!IsFinite(localAxis) || !IsFinite(offset) || !IsFinite(referenceAngle))
    {
        return;
    }
    localAxis_ = localAxis;
    separation_ = separation;
    offset_ = offset;
    referenceAngle_ = referenceAngle;
}

void JointSlider::FillRows(const RowWindow& window)
{
    if (!body1_ || !body2_)
    {
        return;
    }
    const Math::Vector2D centers = body2_->GetCenterOfMass() - body1_->GetCenterOfMass();
    const Math::Vector2D half = centers * 0.5f;
    const Math::Matrix3& rotation = body1_->GetRotationMatrix();
    const Math::Vector2D worldAxis = rotation * localAxis_;
    // drift is the centre offset minus the rest offset turned with body 1. Only its part across
    // the axis becomes a target, so sliding along the axis stays free.
    const Math::Vector2D drift = centers - rotation * offset_;
    if (!IsFinite(half) || !IsFinite(worldAxis) || !IsFinite(drift))
    {
        FillInertRows(window);
        return;
    }
    worldAxis_ = worldAxis;
    drift_ = drift;
    const Math::Vector2D p{-worldAxis_.y, worldAxis_.x};

    const float infinity = Simulation::plusInfinity;
    const float k = Simulation::inverseStep * correctionFactor_;
    // A stored joint may count fewer rows, and the angle row is filled first.
    if (window.rows > 0)
    {
        window.SetJacobian(0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f);
        const float angle = body2_->GetOrientation() - body1_->GetOrientation() - referenceAngle_;
        // For example, k = 30 and a 2 degree error (about 0.0349 radians) give a target of about
        // 1.05.
        window.SetRow(0, angle * k * Math::DegreesToRadians, 0.0f, -infinity, infinity);
    }
    if (window.rows > 1)
    {
        // The rows act at the midpoint between the centres, where the two
        // bodies' velocities across the axis must agree.
        const float angular = Math::CrossZ(half, p);
        // Both bodies get the same angular entry, the z cross of the half offset with p.
        window.SetJacobian(1, p.x, p.y, angular, -p.x, -p.y, angular);
        window.SetRow(1, k * p.Dot(drift_), 0.0f, -infinity, infinity);
    }
}

void JointSlider::Write(Core::File& file) const
{
    Joint::Write(file);
    file << localAxis_ << worldAxis_ << offset_ << separation_ << drift_ << referenceAngle_;
}

void JointSlider::Read(Core::File& file)
{
    BaseRecord base;
    if (!ReadBase(file, base))
    {
        return;
    }
    Math::Vector2D localAxis, worldAxis, offset, separation, drift;
    float referenceAngle = 0.0f;
    // All fields are validated together before anything, the base included, is applied.
    if (!ReadFinite(file, localAxis, worldAxis, offset, separation, drift, referenceAngle))
    {
        return;
    }
    CommitBase(file, base);
    localAxis_ = localAxis;
    worldAxis_ = worldAxis;
    offset_ = offset;
    separation_ = separation;
    drift_ = drift;
    referenceAngle_ = referenceAngle;
}

} // namespace Physics2D
