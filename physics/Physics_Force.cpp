/*
 * Implements the forces that act on one body. SetBody stores the application point in the body's
 * coordinates. On each update, Update advances the clock, carries that point back to world space
 * with the body's matrix, recomputes the arm about the centre of mass, and calls the kind's
 * Evaluate, whose force and torque the caller then reads. Each kind writes the base record
 * followed by its own fields. On reading, each kind collects its whole record into locals first
 * and applies it only when every read succeeded, so a short or failed read leaves the force
 * unchanged.
 */
#include "physics/Physics_Force.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "math/Math_Matrix3.h"
#include "physics/Physics_RigidBody.h"

namespace Physics2D
{

// --- Force ---------------------------------------------------------------------

Force::Force(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive, Kind kind)
    : position_(position), vector_(vector), timeToLive_(timeToLive), kind_(kind)
{
}

// time_ is copied, so the copy keeps the original's age and expires when the original would.
Force::Force(const Force& other)
    : Core::Object(other), position_(other.position_), vector_(other.vector_), time_(other.time_),
      timeToLive_(other.timeToLive_), kind_(other.kind_)
{
}

void Force::SetBody(RigidBody* body)
{
    body_ = body;
    // With no body, the local position just mirrors the world position. Once bound, Update only
    // ever derives position_ from this local point, so later calls to SetPosition are overwritten
    // on the next update.
    localPosition_ = body != nullptr ? body->GetInverseMatrix() * position_ : position_;
}

bool Force::Update(float step)
{
    // The clock advances before the check. With a time to live of 1 and steps of 0.25, the fourth
    // update reaches time 1, which is not below 1, so it returns false. Its evaluated values are
    // still summed by the caller for that step.
    time_ += step;
    if (body_ != nullptr)
    {
        position_ = body_->GetMatrix() * localPosition_;
        // An unbound force keeps its previous arm, and ModeForceAtPoint then uses that stale arm.
        arm_ = position_ - body_->GetCenterOfMass();
    }
    Evaluate(step);
    return timeToLive_ <= 0.0f || time_ < timeToLive_;
}

void Force::ClearOverflow()
{
    // The values are reset in pairs because the arm is derived from the position, and the torque
    // comes from the same evaluation as the force.
    if (!IsFinite(position_) || !IsFinite(arm_))
    {
        position_ = {};
        arm_ = {};
    }
    if (!IsFinite(evaluatedForce_) || !IsFinite(evaluatedTorque_))
    {
        evaluatedForce_ = {};
        evaluatedTorque_ = 0.0f;
    }
}

void Force::Write(Core::File& file) const
{
    // This order must match ReadRecord field for field. The body and the kind are not written; the
    // kind comes from the concrete type that reads the record.
    file << position_ << vector_ << localPosition_ << arm_ << time_ << timeToLive_ << evaluatedForce_
         << evaluatedTorque_;
}

bool Force::ReadRecord(Core::File& file, Record& record)
{
    // This fills the record in Write's order and returns false when any field could not be read.
    // The callers then apply nothing.
    return ReadFinite(file, record.position, record.vector, record.localPosition, record.arm, record.time,
                      record.timeToLive, record.evaluatedForce, record.evaluatedTorque);
}

// This leaves body_ and kind_ untouched, so the force stays bound as it was until RestoreBody is
// called.
void Force::ApplyRecord(const Record& record)
{
    position_ = record.position;
    vector_ = record.vector;
    localPosition_ = record.localPosition;
    arm_ = record.arm;
    time_ = record.time;
    timeToLive_ = record.timeToLive;
    evaluatedForce_ = record.evaluatedForce;
    evaluatedTorque_ = record.evaluatedTorque;
}

void Force::Read(Core::File& file)
{
    Record record;
    if (ReadRecord(file, record))
    {
        ApplyRecord(record);
    }
}

// --- ConstantForce -------------------------------------------------------------

CORE_DEFINE_OBJECT(ConstantForce, "Physics2D::ConstantForce", "ConstantForce", "Physics_Force", __LINE__)

ConstantForce::ConstantForce() : Force({}, {}, 0.0f, KindConstant) {}

ConstantForce::ConstantForce(const Math::Vector2D& position, const Math::Vector2D& vector, float timeToLive,
                             std::uint32_t mode)
    : Force(position, vector, timeToLive, KindConstant), mode_(mode)
{
}

ConstantForce::ConstantForce(const ConstantForce& other) : Force(other), mode_(other.mode_) {}

void ConstantForce::Write(Core::File& file) const
{
    Force::Write(file);
    file << mode_;
}

void ConstantForce::Read(Core::File& file)
{
    Record record;
    std::uint32_t mode = 0;
    // The mode is taken as a raw u32 without a range check. An unknown value later makes Evaluate
    // leave the previous results in place.
    if (ReadRecord(file, record) && file.ReadExact(&mode, sizeof mode))
    {
        ApplyRecord(record);
        mode_ = mode;
    }
}

void ConstantForce::Evaluate(float)
{
    switch (mode_)
    {
    case ModeForce:
        evaluatedForce_ = vector_;
        evaluatedTorque_ = 0.0f;
        break;
    case ModeTorque:
        evaluatedForce_ = {};
        // Only x is used as the torque; vector_.y has no effect in this mode.
        evaluatedTorque_ = vector_.x;
        break;
    case ModeForceAtPoint:
        evaluatedForce_ = vector_;
        evaluatedTorque_ = Math::CrossZ(arm_, vector_);
        break;
    default:
        break;
    }
}

// --- GravityForce --------------------------------------------------------------

CORE_DEFINE_OBJECT(GravityForce, "Physics2D::GravityForce", "GravityForce", "Physics_Force", __LINE__)

GravityForce::GravityForce() : GravityForce({0.0f, -1.0f}, 9.8f) {}

// Position and vector stay zero, since only direction and magnitude feed Evaluate.
GravityForce::GravityForce(const Math::Vector2D& direction, float magnitude)
    : Force({}, {}, 0.0f, KindGravity), direction_(direction), magnitude_(magnitude)
{
    direction_.Normalize();
}

GravityForce::GravityForce(const GravityForce& other)
    : Force(other), direction_(other.direction_), magnitude_(other.magnitude_)
{
}

void GravityForce::Write(Core::File& file) const
{
    Force::Write(file);
    file << direction_ << magnitude_;
}

void GravityForce::Read(Core::File& file)
{
    Record record;
    Math::Vector2D direction;
    float magnitude = 0.0f;
    // Both fields are streamed before one failure check, and nothing is applied unless the base
    // record also succeeded.
    if (ReadRecord(file, record) && !(file >> direction >> magnitude).Failed())
    {
        ApplyRecord(record);
        direction_ = direction;
        magnitude_ = magnitude;
    }
}

void GravityForce::Evaluate(float)
{
    if (body_ == nullptr)
    {
        return;
    }
    // With mass 2, direction (0,-1) and magnitude 9.8, this gives a force of (0,-19.6). An unbound
    // gravity force keeps whatever it evaluated last.
    const float mass = body_->GetMassProperties().GetMass();
    evaluatedForce_ = {mass * direction_.x * magnitude_, mass * direction_.y * magnitude_};
    evaluatedTorque_ = 0.0f;
}

// --- DragForce -----------------------------------------------------------------

CORE_DEFINE_OBJECT(DragForce, "Physics2D::DragForce", "DragForce", "Physics_Force", __LINE__)

DragForce::DragForce() : Force({}, {}, 0.0f, KindDrag) {}

DragForce::DragForce(float linearCoefficient, float angularCoefficient, float timeToLive)
    : Force({}, {}, timeToLive, KindDrag), linearCoefficient_(linearCoefficient),
      angularCoefficient_(angularCoefficient)
{
}

DragForce::DragForce(const DragForce& other)
    : Force(other), linearCoefficient_(other.linearCoefficient_),
      angularCoefficient_(other.angularCoefficient_)
{
}

void DragForce::Write(Core::File& file) const
{
    Force::Write(file);
    file << linearCoefficient_ << angularCoefficient_;
}

void DragForce::Read(Core::File& file)
{
    Record record;
    float coefficients[2];
    // Both coefficients are read as one raw block, linear first, in the order Write puts them.
    if (ReadRecord(file, record) && file.ReadExact(coefficients, sizeof coefficients))
    {
        ApplyRecord(record);
        linearCoefficient_ = coefficients[0];
        angularCoefficient_ = coefficients[1];
    }
}

void DragForce::Evaluate(float)
{
    if (body_ == nullptr)
    {
        return;
    }
    // With velocity (3,0) and a linear coefficient of 0.5, this gives (-1.5,0). An angular
    // coefficient of 2 at an angular velocity of 10 gives a torque of -20.
    evaluatedForce_ = body_->GetVelocity() * -linearCoefficient_;
    evaluatedTorque_ = -angularCoefficient_ * body_->GetAngularVelocity();
}

} // namespace Physics2D
