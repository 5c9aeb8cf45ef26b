/*
 * Locks body 2 to body 1 in position and angle through three rows: the x and y drift of body 2's
 * centre from its rest offset, then the angle drift. Prepare takes the rest state from the current
 * placement. FillRows measures the drift against it each pass and scales it by the correction
 * factor into row targets.
 */
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "math/Math_Constants.h"
#include "physics/Physics_Simulation.h"

namespace Physics2D
{

CORE_DEFINE_OBJECT(JointFixed, "Physics2D::JointFixed", "JointFixed", "Physics_JointFixed", __LINE__)

JointFixed::JointFixed() : JointFixed(DefaultCorrectionFactor) {}

JointFixed::JointFixed(float correctionFactor) : Joint(KindFixed, 3, false)
{
    SetCorrectionFactor(correctionFactor);
}

void JointFixed::Prepare()
{
    // Without both bodies bound there is no rest state to take, and the previous one stays.
    if (!body1_ || !body2_)
    {
        return;
    }
    const Math::Vector2D separation = body2_->GetCenterOfMass() - body1_->GetCenterOfMass();
    const Math::Vector2D offset = body1_->GetInverseMatrix().TransformPointBottomRow(separation);
    const float referenceAngle = body2_->GetOrientation() - body1_->GetOrientation();
    // A rest state past the float range is not taken: the joint keeps the
    // last one it could hold, so every value it stores stays finite.
    if (!IsFinite(separation) || !IsFinite(offset) || !IsFinite(referenceAngle))
    {
        return;
    }
    separation_ = separation;
    offset_ = offset;
    referenceAngle_ = referenceAngle;
}

void JointFixed::FillRows(const RowWindow& window)
{
    if (!body1_ || !body2_)
    {
        return;
    }
    // w is the offset turned with body 1: the rows hold the point of body 2
    // that lies on body 1's centre to that centre, and the angle.
    const Math::Vector2D w = body1_->GetRotationMatrix() * offset_;
    // drift is how far body 2's centre lies from where the rest offset, turned with body 1, would
    // put it.
    const Math::Vector2D drift = (body2_->GetCenterOfMass() - body1_->GetCenterOfMass()) - w;
    if (!IsFinite(w) || !IsFinite(drift))
    {
        FillInertRows(window);
        return;
    }
    rotatedOffset_ = w;

    const float infinity = Simulation::plusInfinity;
    // For example, an inverse step of 60 and a factor of 0.5 give k = 30, so a drift of 0.01 along
    // x asks for a target of 0.3.
    const float k = Simulation::inverseStep * correctionFactor_;
    const float angle = body2_->GetOrientation() - body1_->GetOrientation() - referenceAngle_;
    const float targets[3] = {k * drift.x, k * drift.y, angle * k * Math::DegreesToRadians};
    // Body 2's angular entries are the z cross of w with the row direction: -w.y for the x row,
    // w.x for the y row.
    const float rows[3][6] = {
        {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, -w.y},
        {0.0f, 1.0f, 0.0f, 0.0f, -1.0f, w.x},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f},
    };
    // A stored joint may count fewer than three rows, so only the rows the window holds are
    // written.
    for (std::uint32_t r = 0; r < 3 && r < window.rows; ++r)
    {
        window.SetJacobian(r, rows[r][0], rows[r][1], rows[r][2], rows[r][3], rows[r][4], rows[r][5]);
        window.SetRow(r, targets[r], 0.0f, -infinity, infinity);
    }
}

void JointFixed::Write(Core::File& file) const
{
    Joint::Write(file);
    file << offset_ << separation_ << rotatedOffset_ << referenceAngle_;
}

void JointFixed::Read(Core::File& file)
{
    BaseRecord base;
    if (!ReadBase(file, base))
    {
        return;
    }
    Math::Vector2D offset, separation, rotatedOffset;
    float referenceAngle = 0.0f;
    if (!ReadFinite(file, offset, separation, rotatedOffset, referenceAngle))
    {
        return;
    }
    CommitBase(file, base);
    offset_ = offset;
    separation_ = separation;
    rotatedOffset_ = rotatedOffset;
    referenceAngle_ = referenceAngle;
}

} // namespace Physics2D
