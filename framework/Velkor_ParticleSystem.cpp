/*
 * Runs a particle effect over a fixed pool of slots. Each update draws an emission allowance,
 * fills dead slots from the emitter, moves living particles in closed form under gravity and
 * writes slot i into engine record i. Reset and WarmUp work on the same slots, and WarmUp just
 * repeats UpdateEngineSide with fixed steps. The counters, the accumulator and the previous
 * position are shared by the update, Reset and the saved form, so Write and ReadParticlePart must
 * keep one field order. A read fills a separate ParticlePart and applies it only when the whole
 * record is accepted; otherwise the base's kept state is restored.
 */
#include "framework/Velkor_ParticleSystem.h"

#include "core/Core_File.h"
#include "engine/Engine_ParticleSystem.h"
#include "framework/Velkor_Ownership.h"
#include "framework/Velkor_Random.h"
#include "math/Math_Constants.h"

#include <cmath>
#include <limits>

namespace Velkor
{

CORE_DEFINE_OBJECT(ParticleSystem, "Velkor::ParticleSystem", ParticleSystem::ScriptTypeName,
                   "Velkor_ParticleSystem", __LINE__)

namespace
{

// The field order here must match ReadParticle exactly. It must also match SavedParticleBytes:
// with 4-byte floats and a 1-byte flag that is two colours (32), five vectors (40), four floats
// (16) and the flag (1), which makes 89.
void WriteParticle(Core::File& file, const Particle& p)
{
    file << p.startingColor << p.endingColor << p.position << p.origin << p.velocity << p.startingScale
         << p.endingScale << p.rotation << p.rotationSpeed << p.lifeTime << p.age << p.alive;
}

// Reads fields in the same order WriteParticle writes them. Any change to one must be made to the
// other.
void ReadParticle(Core::File& file, Particle& p)
{
    file >> p.startingColor >> p.endingColor >> p.position >> p.origin >> p.velocity >> p.startingScale >>
        p.endingScale >> p.rotation >> p.rotationSpeed >> p.lifeTime >> p.age >> p.alive;
}

// Low is written before high, and ReadRange expects that order.
template <class T> void WriteRange(Core::File& file, const ParticleRange<T>& range)
{
    file << range.low << range.high;
}

template <class T> void ReadRange(Core::File& file, ParticleRange<T>& range)
{
    file >> range.low >> range.high;
}

// Component-wise linear blend; for example, from (1,1) to (3,3) at t 0.25 gives (1.5,1.5).
Math::Vector2D Lerp(const Math::Vector2D& from, const Math::Vector2D& to, float t)
{
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ParticleSystemBase(other), particles_(other.particles_), gravity_(other.gravity_),
      previousPosition_(other.previousPosition_), startingColor_(other.startingColor_),
      endingColor_(other.endingColor_), startingScale_(other.startingScale_),
      endingScale_(other.endingScale_), particleDirection_(other.particleDirection_),
      deadCount_(other.deadCount_), emittedCount_(other.emittedCount_), lifeTime_(other.lifeTime_),
      rotationSpeed_(other.rotationSpeed_), speed_(other.speed_), emissionRate_(other.emissionRate_),
      emissionAccumulator_(other.emissionAccumulator_), recycleParticles_(other.recycleParticles_),
      destroyIfNotRecycling_(other.destroyIfNotRecycling_), firstUpdate_(other.firstUpdate_)
{
    // A cloned emitter rather than a shared one, so the copy's emitter updates independently of
    // the source's.
    if (other.emitter_)
    {
        emitter_ = static_cast<ParticleEmitter*>(other.emitter_->Clone());
    }
    // The pool matches the node's records; a source without a node has
    // neither.
    if (particles_.size() != particleCount_)
    {
        particles_.clear();
    }
}

ParticleSystem::~ParticleSystem() = default;

// --- Per frame -----------------------------------------------------------------------

void ParticleSystem::Emit(Particle& particle, float dt, const Math::Vector2D& displacement)
{
    // The emitter writes a unit origin and direction into the slot, which the rest of this method
    // scales and places.
    emitter_->GetPositionAndDirection(dt, particle.origin, particle.velocity);
    // In local coordinates the origin and velocity stay in the object's own frame. They are not
    // rotated, not offset by the position and get no displacement.
    if (useLocalCoordinates_)
    {
        particle.velocity = particle.velocity * RandomFloat(speed_.low, speed_.high);
    }
    else
    {
        // Rotates the emitter's offset and direction by the object's angle, then adds the world
        // position. The particle therefore starts where the rotated emitter sits in the world.
        const float angle = GetRotationAngle();
        particle.origin = RotateVectorDegrees(particle.origin, angle) + GetPosition();
        particle.velocity = RotateVectorDegrees(particle.velocity, angle);
        // The object's move per update joins the velocity per second as it
        // is: a moving emitter throws its particles ahead of it.
        particle.velocity = particle.velocity * RandomFloat(speed_.low, speed_.high) + displacement;
    }
    // Each value is drawn in a fixed order, so a seeded run repeats; adding or reordering draws
    // changes every later particle.
    particle.lifeTime = RandomFloat(lifeTime_.low, lifeTime_.high);
    particle.startingScale = RandomVector2D(startingScale_.low, startingScale_.high);
    particle.endingScale = RandomVector2D(endingScale_.low, endingScale_.high);
    particle.startingColor = RandomColor(startingColor_.low, startingColor_.high);
    particle.endingColor = RandomColor(endingColor_.low, endingColor_.high);
    particle.alive = true;
    // In other modes the slot keeps the rotationSpeed it already has, which Reset sets to 0.
    if (particleDirection_ == RandomSpin)
    {
        particle.rotationSpeed = RandomFloat(rotationSpeed_.low, rotationSpeed_.high);
    }
}

void ParticleSystem::WriteRecord(std::uint32_t index)
{
    const Particle& particle = particles_[index];
    Engine::Particle& record = particleRecords_[index];
    // A dead slot keeps its old position and colour in the record; scale 0 alone hides it.
    if (!particle.alive)
    {
        record.scaleX = 0.0f;
        record.scaleY = 0.0f;
        return;
    }
    // A particle of no life time lives only at age 0: its start values.
    const float t = particle.lifeTime > 0.0f ? particle.age / particle.lifeTime : 0.0f;
    // For example, age 0.5 of a life time of 2 gives t 0.25, so scale (1,1) to (3,3) becomes
    // (1.5,1.5). t reaches 1 at death, since a particle dies only once its age exceeds lifeTime.
    const Math::Vector2D scale = Lerp(particle.startingScale, particle.endingScale, t);
    const Math::Vector4& from = particle.startingColor;
    const Math::Vector4& to = particle.endingColor;
    record.x = particle.position.x;
    record.y = particle.position.y;
    record.z = 0.0f;
    record.scaleX = scale.x;
    record.scaleY = scale.y;
    record.rotation = particle.rotation;
    record.red = from.x + (to.x - from.x) * t;
    record.green = from.y + (to.y - from.y) * t;
    record.blue = from.z + (to.z - from.z) * t;
    record.alpha = from.w + (to.w - from.w) * t;
}

void ParticleSystem::UpdateEngineSide(float dt)
{
    const auto poolSize = static_cast<std::uint32_t>(particles_.size());

    // 1. The allowance: whole particles of rate x dt plus what was carried;
    // the fraction is carried, anything past the pool is dropped.
    const float rate = RandomFloat(emissionRate_.low, emissionRate_.high);
    // For example, rate 30 at dt 0.05 gives 1.5; with 0.7 carried that is 2.2, so 2 particles are
    // allowed and 0.2 is carried. If the pool held only 1 slot, 1 particle would be allowed and
    // the rest dropped.
    const float accumulated = rate * dt + emissionAccumulator_;
    const float whole = std::floor(accumulated);
    std::uint32_t allowance = 0;
    if (std::isfinite(accumulated))
    {
        emissionAccumulator_ = accumulated - whole;
        if (whole >= static_cast<float>(poolSize))
        {
            allowance = poolSize;
        }
        else if (whole > 0.0f)
        {
            allowance = static_cast<std::uint32_t>(whole);
        }
    }
    else
    {
        // A rate or step that is not finite would hold the accumulator at
        // NaN or infinity for good.
        emissionAccumulator_ = 0.0f;
    }

    // 2. Recycling counts per update; emitting once counts since Reset.
    if (recycleParticles_)
    {
        // With recycling, the counters only ever cover the current update, so the once-only limit
        // below never applies.
        deadCount_ = 0;
        emittedCount_ = 0;
    }
    else if (emittedCount_ >= poolSize)
    {
        allowance = 0;
        // When the once-only budget is spent, the object destroys itself once every emitted
        // particle has died. Returning skips the record writes and the game object's update.
        if (destroyIfNotRecycling_ && deadCount_ >= poolSize)
        {
            Destroy();
            return;
        }
    }
    if (!emitter_)
    {
        // Emit reads from the emitter, so without one no slot may be filled.
        allowance = 0;
    }

    // 3. - 5.
    if (emitter_)
    {
        emitter_->Update(dt);
    }
    const Math::Vector2D position = GetPosition();
    // On the first update the previous position is the current one, so displacement is zero and no
    // stale position throws the first particles.
    if (firstUpdate_)
    {
        previousPosition_ = position;
        firstUpdate_ = false;
    }
    const Math::Vector2D displacement = position - previousPosition_;
    previousPosition_ = position;

    // 6. Every slot once: emit, age and place, write its record.
    const Math::Vector2D halfGravity = gravity_ * 0.5f;
    for (std::uint32_t i = 0; i < poolSize; ++i)
    {
        Particle& particle = particles_[i];
        // Emission and ageing happen in one pass, so a new particle ages by dt in the same update
        // it is born.
        if (!particle.alive && allowance > 0)
        {
            Emit(particle, dt, displacement);
            --allowance;
            ++emittedCount_;
        }
        if (particle.alive)
        {
            const float age = particle.age + dt;
            particle.age = age;
            // Strictly less: a particle whose age equals lifeTime still lives this update.
            if (particle.lifeTime < age)
            {
                particle.alive = false;
                particle.age = 0.0f;
                // Scales are zeroed so a dead slot stays at scale 0 even if its record were built
                // from these values.
                particle.startingScale = Math::Vector2D(0.0f, 0.0f);
                particle.endingScale = Math::Vector2D(0.0f, 0.0f);
                ++deadCount_;
            }
            else
            {
                // For example, origin (0,0), velocity (10,0), gravity (0,-10) and age 1 give
                // (10,-5).
                particle.position = particle.origin + particle.velocity * age + (halfGravity * age) * age;
                if (particleDirection_ == FaceDirection)
                {
                    // This is the derivative of the closed-form position, so the particle faces
                    // along its curved path, converted from radians to degrees.
                    const Math::Vector2D velocity = particle.velocity + gravity_ * age;
                    particle.rotation = std::atan2(velocity.y, velocity.x) * Math::RadiansToDegrees;
                }
                else
                {
                    // This is added once per update, so the spin per second depends on the update
                    // rate.
                    particle.rotation += particle.rotationSpeed;
                }
            }
        }
        // Every slot, living or dead, rewrites its record, which keeps the records one-to-one with
        // the pool.
        WriteRecord(i);
    }

    // 7.
    GameObject::UpdateEngineSide(dt);
}

void ParticleSystem::Reset()
{
    emissionAccumulator_ = 0.0f;
    emittedCount_ = 0;
    deadCount_ = 0;
    // Taking the position now makes the displacement of the next update relative to where Reset
    // left the object.
    previousPosition_ = GetPosition();
    firstUpdate_ = true;
    const auto poolSize = static_cast<std::uint32_t>(particles_.size());
    for (std::uint32_t i = 0; i < poolSize; ++i)
    {
        Particle& particle = particles_[i];
        particle.age = 0.0f;
        particle.alive = false;
        particle.rotation = 0.0f;
        if (emitter_)
        {
            // The origin is drawn with a zero step. The velocity here is not rotated into the
            // world, unlike Emit's world case.
            emitter_->GetPositionAndDirection(0.0f, particle.origin, particle.velocity);
        }
        else
        {
            particle.origin = Math::Vector2D(0.0f, 0.0f);
            particle.velocity = Math::Vector2D(0.0f, 0.0f);
        }
        particle.velocity = particle.velocity * RandomFloat(speed_.low, speed_.high);
        particle.lifeTime = RandomFloat(lifeTime_.low, lifeTime_.high);
        particle.startingScale = RandomVector2D(startingScale_.low, startingScale_.high);
        particle.endingScale = RandomVector2D(endingScale_.low, endingScale_.high);
        particle.startingColor = RandomColor(startingColor_.low, startingColor_.high);
        particle.endingColor = RandomColor(endingColor_.low, endingColor_.high);
        particle.rotationSpeed = 0.0f;
        // The slot is dead, so this record is written at scale 0.
        WriteRecord(i);
    }
}

void ParticleSystem::WarmUp(float seconds)
{
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
    {
        return;
    }
    // For example, 1.5 seconds gives 150 updates of 0.01 s; a fraction of a step is dropped by the
    // conversion.
    const float steps = seconds * 100.0f;
    // The cap keeps the float-to-integer conversion inside the range of a 32-bit count.
    const std::uint32_t count = steps >= 4294967296.0f ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(steps);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        UpdateEngineSide(0.01f);
    }
}

// --- Saved form ----------------------------------------------------------------------

void ParticleSystem::Write(Core::File& file) const
{
    ParticleSystemBase::Write(file);
    // The pool size precedes the slots so ReadParticlePart can check it against the node's records
    // before reading them.
    file << static_cast<std::uint32_t>(particles_.size());
    for (const Particle& particle : particles_)
    {
        WriteParticle(file, particle);
    }
    file << gravity_ << previousPosition_;
    WriteRange(file, startingColor_);
    WriteRange(file, endingColor_);
    WriteRange(file, startingScale_);
    WriteRange(file, endingScale_);
    // The emitter is written as an object reference, and ReadParticlePart reads it back with
    // ReadRefPtr.
    file.WriteObject(emitter_.Get());
    file << particleDirection_ << deadCount_ << emittedCount_;
    WriteRange(file, lifeTime_);
    WriteRange(file, rotationSpeed_);
    WriteRange(file, speed_);
    WriteRange(file, emissionRate_);
    file << emissionAccumulator_ << recycleParticles_ << destroyIfNotRecycling_ << firstUpdate_;
}

bool ParticleSystem::SetEmitter(ParticleEmitter* emitter)
{
    // A system that the emitter keeps alive would form a reference loop, so that emitter is
    // refused and the current one kept.
    if (Reaches(emitter, this))
    {
        return false;
    }
    emitter_ = emitter;
    return true;
}

void ParticleSystem::Read(Core::File& file)
{
    // The base's part changes the object as it is read: what it was is kept
    // and comes back when this class's part fails. The check comes after the
    // scope closes, because an outermost read runs its end-of-read link checks
    // there, and those can still refuse the record.
    BaseRecordState kept = KeepBaseRecord();
    ParticlePart part;
    bool partRead = false;
    {
        const Core::File::ReadingScope scope(file, *this);
        GameObject::Read(file);
        // The particle part goes into a local ParticlePart, not into the members, so a failure
        // later leaves them untouched.
        partRead = ReadParticlePart(file, part);
    }
    // A refusal that set no file error still has to fail the read, so it is marked as bad data
    // here.
    if (!file.Failed() && !partRead)
    {
        file.SetError(Core::FileError::BadData);
    }
    if (file.Failed())
    {
        RestoreBaseRecord(std::move(kept));
        return;
    }
    // Only reached when the base, the scope's end-of-read checks and the part have all succeeded.
    ApplyParticlePart(std::move(part));
}

bool ParticleSystem::ReadParticlePart(Core::File& file, ParticlePart& part) const
{
    ReadNodeRecord(file, part.node);
    std::uint32_t poolSize = 0;
    if (!file.ReadExact(&poolSize, sizeof poolSize))
    {
        return false;
    }
    // One pool slot per engine record: every update writes record i from
    // slot i.
    if (poolSize != part.node.records.size())
    {
        file.SetError(Core::FileError::BadData);
        return false;
    }
    // Asks for the bytes of the whole pool before resizing it. The 64-bit product keeps a count
    // such as 4294967295 x 89 from wrapping.
    if (!file.Require(static_cast<std::uint64_t>(poolSize) * SavedParticleBytes))
    {
        return false;
    }
    part.pool.resize(poolSize);
    for (Particle& particle : part.pool)
    {
        ReadParticle(file, particle);
    }
    file >> part.gravity >> part.previousPosition;
    ReadRange(file, part.startingColor);
    ReadRange(file, part.endingColor);
    ReadRange(file, part.startingScale);
    ReadRange(file, part.endingScale);
    Core::ReadRefPtr(file, part.emitter);
    file >> part.direction >> part.dead >> part.emitted;
    ReadRange(file, part.lifeTime);
    ReadRange(file, part.rotationSpeed);
    ReadRange(file, part.speed);
    ReadRange(file, part.rate);
    file >> part.accumulator >> part.recycle >> part.destroy >> part.first;
    // Read errors in the fields above are gathered into this single check.
    if (file.Failed())
    {
        return false;
    }
    // An emitter whose read has not ended holds this record among its
    // managed objects: driving it would close a loop that nothing frees.
    if (part.emitter && (file.IsBeingRead(part.emitter.Get()) || Reaches(part.emitter.Get(), this)))
    {
        file.SetError(Core::FileError::BadData);
        return false;
    }
    return true;
}

// Nothing here can fail, so once it is called the object takes the whole record.
void ParticleSystem::ApplyParticlePart(ParticlePart&& part)
{
    ApplyNodeRecord(std::move(part.node));
    particles_ = std::move(part.pool);
    gravity_ = part.gravity;
    previousPosition_ = part.previousPosition;
    startingColor_ = part.startingColor;
    endingColor_ = part.endingColor;
    startingScale_ = part.startingScale;
    endingScale_ = part.endingScale;
    emitter_ = std::move(part.emitter);
    particleDirection_ = part.direction;
    deadCount_ = part.dead;
    emittedCount_ = part.emitted;
    lifeTime_ = part.lifeTime;
    rotationSpeed_ = part.rotationSpeed;
    speed_ = part.speed;
    emissionRate_ = part.rate;
    emissionAccumulator_ = part.accumulator;
    recycleParticles_ = part.recycle;
    destroyIfNotRecycling_ = part.destroy;
    firstUpdate_ = part.first;
}

} // namespace Velkor
