#include "physics/Physics_RigidBody.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_Assert.h"
#include "core/Core_File.h"
#include "math/Math_Constants.h"
#include "physics/Physics_Simulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace Physics2D
{

CORE_DEFINE_OBJECT(RigidBody, "Physics2D::RigidBody", "RigidBody", "Physics_RigidBody", __LINE__)

namespace
{

// The state every integrator of a body carries: (vx, vy, w) or (x, y, angle).
constexpr std::size_t BodyStateLength = 3;

// Bit for bit: +0 and -0 differ, a NaN equals itself.
bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

Core::RefPtr<ODESolver> MakeIntegrator(std::uint32_t kind, DerivativeFunction function,
                                       const std::vector<float>& state, void* body)
{
    switch (kind)
    {
    case RigidBody::Heun:
        return new ("Physics_RigidBody", __LINE__) ODESolverHeun(function, state, body);
    case RigidBody::RungeKutta:
        return new ("Physics_RigidBody", __LINE__) ODESolverRungeKuttaN4(function, state, body);
    default:
        return new ("Physics_RigidBody", __LINE__) ODESolverEuler(function, state, body);
    }
}

} // namespace

RigidBody::RigidBody()
{
    forces_.SetBody(this);
}

RigidBody::RigidBody(const MassProperties& massProperties, std::uint32_t integratorKind,
                     BodyCallback moveCallback, BodyCallback postCollisionCallback, void* userData)
    : massProperties_(massProperties), integratorKind_(integratorKind), moveCallback_(moveCallback),
      postCollisionCallback_(postCollisionCallback), userData_(userData)
{
    forces_.SetBody(this);
    if (integratorKind != None)
    {
        const std::vector<float> zero(BodyStateLength, 0.0f);
        velocityIntegrator_ = MakeIntegrator(integratorKind, &VelocityDerivative, zero, this);
        positionIntegrator_ = MakeIntegrator(integratorKind, &PositionDerivative, zero, this);
    }
}

RigidBody::RigidBody(const RigidBody& source, void* userData)
    : Core::Object(source), massProperties_(source.massProperties_), integratorKind_(source.integratorKind_),
      velocity_(source.velocity_), angularVelocity_(source.angularVelocity_), position_(source.position_),
      orientation_(source.orientation_), moveCallback_(source.moveCallback_),
      postCollisionCallback_(source.postCollisionCallback_), userData_(userData)
{
    forces_.SetBody(this);
    // A copy always integrates, kind None included.
    velocityIntegrator_ = MakeIntegrator(integratorKind_, &VelocityDerivative,
                                         {velocity_.x, velocity_.y, angularVelocity_}, this);
    positionIntegrator_ =
        MakeIntegrator(integratorKind_, &PositionDerivative, {position_.x, position_.y, orientation_}, this);

    const Forces& sourceForces = source.GetForces();
    for (std::uint32_t id = 0; id < sourceForces.GetSlotCount(); ++id)
    {
        const Force* force = sourceForces.GetForce(id);
        if (force == nullptr)
        {
            continue;
        }
        Force* clone = static_cast<Force*>(force->Clone());
        AddForce(clone);
        // The copy's matrices are identity until its first transform update,
        // so binding took the world point for a body point; the copy sits where
        // the source does, so the source's body point is the right one.
        clone->SetLocalPosition(force->GetLocalPosition());
    }
}

RigidBody::RigidBody(const RigidBody& source) : RigidBody(source, source.userData_) {}

RigidBody::~RigidBody()
{
    // An integrator held elsewhere must not call back into this body.
    for (ODESolver* integrator : {velocityIntegrator_.Get(), positionIntegrator_.Get()})
    {
        if (integrator)
        {
            integrator->SetDerivativeFunction(nullptr);
            integrator->SetUserData(nullptr);
        }
    }
}

void RigidBody::SetVelocity(const Math::Vector2D& velocity)
{
    velocity_ = velocity;
    if (velocityIntegrator_)
    {
        std::vector<float>& state = velocityIntegrator_->GetState();
        state[0] = velocity.x;
        state[1] = velocity.y;
    }
}

void RigidBody::SetAngularVelocity(float degreesPerSecond)
{
    angularVelocity_ = degreesPerSecond * Math::DegreesToRadians;
    if (velocityIntegrator_)
    {
        velocityIntegrator_->GetState()[2] = angularVelocity_;
    }
}

float RigidBody::GetAngularVelocity() const
{
    return angularVelocity_ * Math::RadiansToDegrees;
}

void RigidBody::SetPosition(const Math::Vector2D& position)
{
    // The transform follows from position, orientation and centre of mass
    // alone: a body given back its own position (as the framework's
    // post-collision callback does) keeps it, bit for bit.
    const bool same = SameBits(position_.x, position.x) && SameBits(position_.y, position.y);
    position_ = position;
    if (positionIntegrator_)
    {
        std::vector<float>& state = positionIntegrator_->GetState();
        state[0] = position.x;
        state[1] = position.y;
    }
    if (!same || !transformCurrent_)
    {
        RebuildTransform();
    }
}

void RigidBody::SetOrientation(float degrees)
{
    const float orientation = degrees * Math::DegreesToRadians;
    // The rotation is built from the orientation in degrees: an angle given
    // back through degrees (as the framework's post-collision callback does)
    // may come back a rounding apart in radians and still turn the body by
    // the same rotation, bit for bit.
    const bool same = SameBits(orientation_, orientation) ||
                      SameBits(orientation_ * Math::RadiansToDegrees, orientation * Math::RadiansToDegrees);
    orientation_ = orientation;
    if (positionIntegrator_)
    {
        positionIntegrator_->GetState()[2] = orientation_;
    }
    if (!same || !transformCurrent_)
    {
        RebuildTransform();
    }
}

float RigidBody::GetOrientation() const
{
    return orientation_ * Math::RadiansToDegrees;
}

std::uint32_t RigidBody::AddForce(Force* force)
{
    if (force == nullptr)
    {
        return Forces::InvalidId;
    }
    if (force->GetTimeToLive() < 0.0f)
    {
        force->SetTimeToLive(0.0f);
    }
    return forces_.Add(force);
}

bool RigidBody::RemoveForce(std::uint32_t id)
{
    return forces_.RemoveForce(id);
}

bool RigidBody::RemoveAllForces()
{
    return forces_.RemoveAllForces();
}

void RigidBody::AccumulateForces(float step)
{
    force_ = {};
    torque_ = 0.0f;
    forces_.Accumulate(step, force_, torque_);
    force_.x *= Simulation::scale;
    force_.y *= Simulation::scale;
    torque_ *= Simulation::scale;
}

void RigidBody::CorrectPosition(const Math::Vector2D& offset, float radians)
{
    // A correction that is not finite, or that takes the transform past the
    // float range, is no correction.
    const Math::Vector2D position = position_ + offset;
    const float orientation = orientation_ + radians;
    if (IsFinite(position) && IsFinite(orientation))
    {
        const Placement placement(position, orientation, massProperties_.GetCenterOfMass());
        if (placement.IsFinite())
        {
            position_ = position;
            orientation_ = orientation;
            TakePlacement(placement);
            return;
        }
    }
    RebuildTransform();
}

namespace
{
// a x b with every term written out, in Matrix3's order: each entry is
// (a_r0 b_0c + a_r1 b_1c) + a_r2 b_2c. Inline and unrolled, the compiler
// sees which entries of a rotation or translation are the constants 0 and
// 1 and drops the terms that are exact whatever the operands (x 1, + -0,
// products of constants) and nothing else, so the bits are the product's.
[[gnu::always_inline]] inline Math::Matrix3 Product(const Math::Matrix3& a, const Math::Matrix3& b)
{
    const float* x = a.m;
    const float* y = b.m;
    Math::Matrix3 out;
    out.m[0] = x[0] * y[0] + x[1] * y[3] + x[2] * y[6];
    out.m[1] = x[0] * y[1] + x[1] * y[4] + x[2] * y[7];
    out.m[2] = x[0] * y[2] + x[1] * y[5] + x[2] * y[8];
    out.m[3] = x[3] * y[0] + x[4] * y[3] + x[5] * y[6];
    out.m[4] = x[3] * y[1] + x[4] * y[4] + x[5] * y[7];
    out.m[5] = x[3] * y[2] + x[4] * y[5] + x[5] * y[8];
    out.m[6] = x[6] * y[0] + x[7] * y[3] + x[8] * y[6];
    out.m[7] = x[6] * y[1] + x[7] * y[4] + x[8] * y[7];
    out.m[8] = x[6] * y[2] + x[7] * y[5] + x[8] * y[8];
    return out;
}

// Matrix3::Rotation(degrees) with its structure in view of the compiler:
// the same sine and cosine of the same angle.
[[gnu::always_inline]] inline Math::Matrix3 RotationOf(float degrees)
{
    const float radians = degrees * Math::DegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Math::Matrix3 out;
    out.m[0] = c;
    out.m[1] = -s;
    out.m[3] = s;
    out.m[4] = c;
    return out;
}

// The transform T(p - c) T(c) R T(-c) of a finite placement whose cosine
// c and sine s are both nonzero, its inverse and the world centre of mass,
// entry by entry: the same floats Product, Matrix3::Inverse and the point
// transform give. There each entry is its one term that can be nonzero plus
// terms v x 0 and sums with +-0 (the translations' and rotation's constant
// entries met with finite values), which decide only the sign of a zero
// result; every entry kept below is nonzero or carries those terms as they
// are. So the transform is [c, -s, m2; s, c, m5; +0, +0, 1] with m2 and m5
// as computed below, the adjugate's diagonal is c, c, c^2 - s(-s), and the
// determinant is c^2 - (-s)s exactly (its last term is +-0, added to a value
// outside the tolerance band). False, writing nothing, where the
// determinant lies in that band: the general inverse decides then.
[[gnu::always_inline]] inline bool RigidTransform(const Math::Vector2D& p, const Math::Vector2D& centre,
                                                  float c, float s, Math::Matrix3& transform,
                                                  Math::Matrix3& inverse, Math::Vector2D& worldCentre)
{
    const float ns = -s;
    const float det = c * c - ns * s;
    if (c == 0.0f || s == 0.0f || (det > -Math::Tolerance && det < Math::Tolerance))
    {
        return false;
    }
    const float cx = centre.x;
    const float cy = centre.y;
    // T(p - c) T(c) moves by (cx + 0 cy) + (px - cx), and the rotation adds
    // +0. Neither changes the sum: it is -0 only when both its terms are,
    // and cx + 0 cy is -0 only for cx = -0, when px - cx is not. So too in y.
    const float tx = cx + (p.x - cx);
    const float ty = cy + (p.y - cy);
    const float m2 = (c * -cx + ns * -cy) + tx;
    const float m5 = (s * -cx + c * -cy) + ty;
    float* t = transform.m;
    t[0] = c;
    t[1] = ns;
    t[2] = m2;
    t[3] = s;
    t[4] = c;
    t[5] = m5;
    t[6] = 0.0f;
    t[7] = 0.0f;
    t[8] = 1.0f;
    const float scale = 1.0f / det;
    float* i = inverse.m;
    i[0] = c * scale;
    i[1] = s * scale;
    i[2] = (m5 * ns - m2 * c) * scale;
    i[3] = ns * scale;
    i[4] = c * scale;
    i[5] = (m2 * s - m5 * c) * scale;
    i[6] = (0.0f * s - 0.0f * c) * scale;
    i[7] = (0.0f * ns - 0.0f * c) * scale;
    i[8] = (c * c - s * ns) * scale;
    worldCentre = {(c * cx + ns * cy) + m2, (s * cx + c * cy) + m5};
    return true;
}
} // namespace

[[gnu::always_inline]] inline RigidBody::Placement::Placement(const Math::Vector2D& position, float orientation,
                                const Math::Vector2D& centerOfMass)
{
    // Every body rebuilds this at least once a step: written out rather than
    // through Matrix3's loops, with the same operations in the same order.
    const float degrees = orientation * Math::RadiansToDegrees;
    rotation = RotationOf(degrees);
    const Math::Vector2D& c = centerOfMass;
    // With a finite angle the rotation's entries lie within [-1, 1], its
    // determinant is 1 within rounding, and the transform, its inverse and
    // the centre are sums of a few products of those with the placement's
    // coordinates: far from overflowing while these stay below 1e15.
    constexpr float Reach = 1e15f;
    bounded = std::isfinite(degrees) && std::fabs(position.x) < Reach && std::fabs(position.y) < Reach &&
              std::fabs(c.x) < Reach && std::fabs(c.y) < Reach;
    if (bounded && RigidTransform(position, c, rotation.m[0], rotation.m[3], transform, inverseTransform,
                                  worldCenterOfMass))
    {
        return;
    }
    transform = Product(
        Product(Product(Math::Matrix3::Translation(position - c), Math::Matrix3::Translation(c)), rotation),
        Math::Matrix3::Translation(-c));
    Math::Matrix3::Inverse(transform, inverseTransform);
    worldCenterOfMass = transform * c;
}

[[gnu::always_inline]] inline bool RigidBody::Placement::IsFinite() const
{
    if (bounded)
    {
        return true;
    }
    // Otherwise value by value: a float is finite unless its exponent bits
    // are all set, so the largest magnitude of all, as a word, tells.
    std::uint32_t largest = 0;
    const auto take = [&largest](float value)
    { largest = std::max(largest, std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu); };
    for (const Math::Matrix3* matrix : {&rotation, &transform, &inverseTransform})
    {
        for (const float value : matrix->m)
        {
            take(value);
        }
    }
    take(worldCenterOfMass.x);
    take(worldCenterOfMass.y);
    return largest < 0x7F800000u;
}

void RigidBody::RebuildTransform()
{
    TakePlacement(Placement(position_, orientation_, massProperties_.GetCenterOfMass()));
}

void RigidBody::TakePlacement(const Placement& placement)
{
    rotation_ = placement.rotation;
    transform_ = placement.transform;
    inverseTransform_ = placement.inverseTransform;
    worldCenterOfMass_ = placement.worldCenterOfMass;
    transformCurrent_ = true;
}

void RigidBody::UpdateTransform(TransformUpdate flag)
{
    // The transform follows from position, orientation and centre of mass
    // alone: unchanged since the last rebuild, it is rebuilt bit for bit.
    if (!transformCurrent_)
    {
        RebuildTransform();
    }
    if (flag == TransformUpdate::Move && moveCallback_ != nullptr)
    {
        moveCallback_(this, userData_);
    }
    else if (postCollisionCallback_ != nullptr)
    {
        postCollisionCallback_(this, userData_);
    }
}

void RigidBody::Integrate(float step)
{
    if (!velocityIntegrator_ || !positionIntegrator_)
    {
        return;
    }
    transformCurrent_ = false;

    // Where the step starts. A step whose result is not finite (values past
    // the float range, from a world read or set from outside) leaves the body
    // there, at rest, instead of spreading NaN through its joints.
    std::vector<float>& startState = positionIntegrator_->GetState();
    const float start[3] = {startState[0], startState[1], startState[2]};

    // Euler integrators over this body's own derivatives (what every body
    // of kind Euler has) step here, the derivative summed in place: no call
    // through the integrator and its function, and the new values taken
    // from registers, not read back from the integrators' vectors.
    ODESolverEuler* const velocityEuler = PlainEuler(*velocityIntegrator_, &VelocityDerivative);
    ODESolverEuler* const positionEuler = PlainEuler(*positionIntegrator_, &PositionDerivative);
    // The integrators' stored values are finite (for the fast path: each
    // holds its new state, the velocity one unclamped, and its time).
    bool integratorsFinite = true;
    if (velocityEuler != nullptr)
    {
        const float inverseMass = massProperties_.GetInverseMass();
        float ax = inverseMass * force_.x;
        float ay = inverseMass * force_.y;
        float alpha = massProperties_.GetInverseInertia() * torque_;
        if (const float* accumulator = solverAccumulator_)
        {
            ax += accumulator[0];
            ay += accumulator[1];
            alpha += accumulator[2];
        }
        float vx = 0.0f, vy = 0.0f, w = 0.0f;
        velocityEuler->StepWithSlope(step, ax, ay, alpha, vx, vy, w);
        velocity_ = {vx, vy};
        angularVelocity_ = w;
        integratorsFinite = std::isfinite(vx) && std::isfinite(vy) && std::isfinite(w) &&
                            std::isfinite(velocityEuler->GetTime());
    }
    else
    {
        velocityIntegrator_->Step(step);
        const std::vector<float>& velocityState = velocityIntegrator_->GetState();
        velocity_ = {velocityState[0], velocityState[1]};
        angularVelocity_ = velocityState[2];
        integratorsFinite = velocityIntegrator_->IsFinite();
    }
    std::vector<float>& velocityState = velocityIntegrator_->GetState();

    // Resting bodies come to rest exactly; the integrator keeps the tiny value.
    const float epsilon = Simulation::epsilon;
    for (float* component : {&velocity_.x, &velocity_.y, &angularVelocity_})
    {
        if (std::fabs(*component) <= epsilon)
        {
            *component = 0.0f;
        }
    }

    // The limit passes through degrees and back, as every angular value that
    // crosses an interface does.
    const float limit = maximumAngularVelocity_ * Simulation::scale;
    const float limitDegrees = limit * Math::RadiansToDegrees;
    if (angularVelocity_ < -limit)
    {
        angularVelocity_ = -limitDegrees * Math::DegreesToRadians;
        velocityState[2] = angularVelocity_;
    }
    else if (angularVelocity_ > limit)
    {
        angularVelocity_ = limitDegrees * Math::DegreesToRadians;
        velocityState[2] = angularVelocity_;
    }

    if (positionEuler != nullptr)
    {
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        positionEuler->StepWithSlope(step, velocity_.x, velocity_.y, angularVelocity_, x, y, angle);
        position_ = {x, y};
        orientation_ = angle;
        integratorsFinite = integratorsFinite && std::isfinite(x) && std::isfinite(y) && std::isfinite(angle) &&
                            std::isfinite(positionEuler->GetTime());
    }
    else
    {
        positionIntegrator_->Step(step);
        const std::vector<float>& positionState = positionIntegrator_->GetState();
        position_ = {positionState[0], positionState[1]};
        orientation_ = positionState[2];
        integratorsFinite = integratorsFinite && positionIntegrator_->IsFinite();
    }

    // Every value the record stores must stay finite, the integrators' own
    // derivatives and intermediate vectors and the transform rebuilt from
    // the new placement too: a value the reader refuses would leave the
    // world unable to load its own save.
    bool finite = IsFinite(velocity_) && IsFinite(angularVelocity_) && IsFinite(position_) &&
                  IsFinite(orientation_ * Math::RadiansToDegrees) && IsFinite(force_) && IsFinite(torque_) &&
                  integratorsFinite;
    if (finite)
    {
        const Placement placement(position_, orientation_, massProperties_.GetCenterOfMass());
        finite = placement.IsFinite();
        if (finite)
        {
            TakePlacement(placement);
        }
    }
    if (!finite)
    {
        velocity_ = {};
        angularVelocity_ = 0.0f;
        position_ = {start[0], start[1]};
        orientation_ = start[2];
        // The forces are summed again before the next step.
        force_ = {};
        torque_ = 0.0f;
        velocityIntegrator_->Restart({0.0f, 0.0f, 0.0f});
        positionIntegrator_->Restart({start[0], start[1], start[2]});
    }

    UpdateTransform(TransformUpdate::Move);
}

ODESolverEuler* RigidBody::PlainEuler(ODESolver& integrator, DerivativeFunction function)
{
    if (typeid(integrator) != typeid(ODESolverEuler) || !integrator.Evaluates(function, this) ||
        integrator.GetState().size() != BodyStateLength)
    {
        return nullptr;
    }
    return static_cast<ODESolverEuler*>(&integrator);
}

void RigidBody::VelocityDerivative(float, const std::vector<float>&, std::vector<float>& derivative,
                                   void* body)
{
    const RigidBody& self = *static_cast<const RigidBody*>(body);
    ENGINE_ASSERT(derivative.size() >= BodyStateLength);
    const float inverseMass = self.massProperties_.GetInverseMass();
    derivative[0] = inverseMass * self.force_.x;
    derivative[1] = inverseMass * self.force_.y;
    derivative[2] = self.massProperties_.GetInverseInertia() * self.torque_;
    if (const float* accumulator = self.solverAccumulator_)
    {
        derivative[0] += accumulator[0];
        derivative[1] += accumulator[1];
        derivative[2] += accumulator[2];
    }
}

void RigidBody::PositionDerivative(float, const std::vector<float>&, std::vector<float>& derivative,
                                   void* body)
{
    const RigidBody& self = *static_cast<const RigidBody*>(body);
    ENGINE_ASSERT(derivative.size() >= BodyStateLength);
    derivative[0] = self.velocity_.x;
    derivative[1] = self.velocity_.y;
    derivative[2] = self.angularVelocity_;
}

void RigidBody::Write(Core::File& file) const
{
    massProperties_.Write(file);
    forces_.Write(file);
    file << force_ << torque_;
    file << velocity_ << angularVelocity_;
    file << position_ << orientation_;
    file << rotation_ << transform_ << inverseTransform_;
    file << worldCenterOfMass_;
    file << maximumAngularVelocity_;
    file << integratorKind_;
    file.WriteObject(velocityIntegrator_.Get());
    file.WriteObject(positionIntegrator_.Get());
}

void RigidBody::Read(Core::File& file)
{
    MassProperties massProperties;
    massProperties.Read(file);
    Forces forces;
    forces.SetBody(this);
    forces.Read(file);
    Math::Vector2D force, velocity, position, worldCenterOfMass;
    float torque = 0.0f, angularVelocity = 0.0f, orientation = 0.0f, maximumAngularVelocity = 0.0f;
    Math::Matrix3 rotation, transform, inverseTransform;
    std::uint32_t integratorKind = 0;
    ReadFinite(file, force, torque, velocity, angularVelocity, position, orientation, rotation, transform,
               inverseTransform, worldCenterOfMass, maximumAngularVelocity);
    // The transform is rebuilt from the orientation in degrees: one past the
    // float range there would make it no number.
    CheckRead(file, maximumAngularVelocity >= 0.0f && std::isfinite(orientation * Math::RadiansToDegrees));
    // So is the transform a step rebuilds from the placement: it must stay
    // within the float range (a centre of mass near the range's end takes
    // it past).
    CheckRead(file, Placement(position, orientation, massProperties.GetCenterOfMass()).IsFinite());
    file >> integratorKind;
    Core::RefPtr<ODESolver> velocityIntegrator, positionIntegrator;
    Core::ReadRefPtr(file, velocityIntegrator);
    Core::ReadRefPtr(file, positionIntegrator);
    if (file.Failed())
    {
        return;
    }
    // Both integrators or neither, each over the body's three values (the
    // setters and the derivative functions index them so), and each this
    // body's alone: an integrator already held elsewhere would call back into
    // the wrong body.
    const auto ownIntegrator = [&file](const Core::RefPtr<ODESolver>& integrator)
    {
        return file.GetOutsideReferenceCount(*integrator) == 1 &&
               integrator->GetState().size() == BodyStateLength;
    };
    const bool both = velocityIntegrator && positionIntegrator;
    const bool neither = !velocityIntegrator && !positionIntegrator;
    if (!(neither || (both && velocityIntegrator != positionIntegrator && ownIntegrator(velocityIntegrator) &&
                      ownIntegrator(positionIntegrator))))
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    // A step starts from the position integrator's placement, from which the
    // transform is rebuilt as from the body's own (the orientation in
    // degrees).
    const std::vector<float>* start = both ? &positionIntegrator->GetState() : nullptr;
    if (start != nullptr &&
        (!std::isfinite((*start)[2] * Math::RadiansToDegrees) ||
         !Placement({(*start)[0], (*start)[1]}, (*start)[2], massProperties.GetCenterOfMass()).IsFinite()))
    {
        file.SetError(Core::FileError::BadData);
        return;
    }

    massProperties_ = massProperties;
    forces_.Swap(forces);
    force_ = force;
    torque_ = torque;
    velocity_ = velocity;
    angularVelocity_ = angularVelocity;
    position_ = position;
    orientation_ = orientation;
    rotation_ = rotation;
    transform_ = transform;
    inverseTransform_ = inverseTransform;
    worldCenterOfMass_ = worldCenterOfMass;
    transformCurrent_ = false;
    // Every body of a world stores the class-wide limit; it changes only
    // once the whole archive has read without fault.
    file.AtEndOfRead(
        [&file, maximumAngularVelocity]
        {
            if (!file.Failed())
            {
                maximumAngularVelocity_ = maximumAngularVelocity;
            }
        });
    integratorKind_ = integratorKind;
    velocityIntegrator_ = velocityIntegrator;
    positionIntegrator_ = positionIntegrator;
    if (both)
    {
        velocityIntegrator_->SetDerivativeFunction(&VelocityDerivative);
        velocityIntegrator_->SetUserData(this);
        positionIntegrator_->SetDerivativeFunction(&PositionDerivative);
        positionIntegrator_->SetUserData(this);
    }
}

} // namespace Physics2D
