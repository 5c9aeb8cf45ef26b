#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "physics/Physics_Simulation.h"

#include <algorithm>

// The physics world's record: writing it, and reading it whole before any
// of it replaces the engine's state.

namespace Physics2D
{

// --- Persistence ------------------------------------------------------------------------

void PhysicsEngine::Write(Core::File& file) const
{
    file << RecordTag;
    file.WriteObject(ground_.Get());
    file << static_cast<std::uint32_t>(freeIds_.size());
    for (auto id = freeIds_.rbegin(); id != freeIds_.rend(); ++id)
    {
        file << *id;
    }
    Core::WriteRefPtrVector(file, bodies_);
    Core::WriteRefPtrVector(file, stepBodies_);
    Core::WriteRefPtrVector(file, joints_);
    solver_.WriteSettings(file);
    file << contactLimit_ << perContactLimit_;
    file << Simulation::plusInfinity << Simulation::step << Simulation::inverseStep << Simulation::maximumStep
         << Simulation::scale << Simulation::epsilon;
}

void PhysicsEngine::Read(Core::File& file)
{
    // The bodies and joints apply class-wide values at the end of the read,
    // and only when it succeeded.
    const Core::File::ReadingScope scope(file, *this);
    std::uint32_t tag = 0;
    file >> tag;
    Core::RefPtr<RigidBody> ground;
    Core::ReadRefPtr(file, ground);
    std::uint32_t freeCount = 0;
    if (file.Failed() || !file.ReadExact(&freeCount, sizeof freeCount) ||
        !file.Require(std::uint64_t{freeCount} * sizeof(std::uint32_t)))
    {
        return;
    }
    if (!ground)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    // Stored from the one reused next to the oldest.
    std::vector<std::uint32_t> freeIds(freeCount);
    for (auto id = freeIds.rbegin(); id != freeIds.rend(); ++id)
    {
        file >> *id;
    }
    std::vector<Core::RefPtr<RigidBody>> bodies, stepBodies;
    std::vector<Core::RefPtr<Joint>> joints;
    Core::ReadRefPtrVector(file, bodies);
    Core::ReadRefPtrVector(file, stepBodies);
    Core::ReadRefPtrVector(file, joints);
    ConstraintSolver::Settings settings;
    ConstraintSolver::ReadSettings(file, settings);
    std::uint32_t contactLimit = 0, perContactLimit = 0;
    float plusInfinity = 0.0f, step = 0.0f, inverseStep = 0.0f, maximumStep = 0.0f, scale = 0.0f,
          epsilon = 0.0f;
    file >> contactLimit >> perContactLimit >> plusInfinity >> step >> inverseStep >> maximumStep >> scale >>
        epsilon;
    if (file.Failed())
    {
        return;
    }

    // What no engine could have written: a free id naming a body or named
    // twice, a missing step body, a joint without both bodies, settings its
    // setters refuse.
    std::vector<bool> freed(bodies.size(), false);
    for (const std::uint32_t id : freeIds)
    {
        if (id == 0 || id > bodies.size() || bodies[id - 1] || freed[id - 1])
        {
            file.SetError(Core::FileError::BadData);
            return;
        }
        freed[id - 1] = true;
    }
    const bool stepBodiesSound =
        std::all_of(stepBodies.begin(), stepBodies.end(), [](const auto& body) { return bool(body); });
    const bool jointsSound = std::all_of(joints.begin(), joints.end(),
                                         [](const Core::RefPtr<Joint>& joint)
                                         { return joint && joint->GetBody1() && joint->GetBody2(); });
    if (!CheckFinite(file, settings.relaxation, plusInfinity, step, inverseStep, maximumStep, scale, epsilon))
    {
        return;
    }
    if (!stepBodiesSound || !jointsSound || settings.iterations < MinimumAccuracy ||
        settings.iterations > MaximumAccuracy || scale == 0.0f || !(maximumStep >= MinimumMaximumStep) ||
        !(plusInfinity > 0.0f) || step < 0.0f || inverseStep < 0.0f || epsilon < 0.0f)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }

    DetachStepBodies();
    ground_ = ground;
    Simulation::staticBody = ground_.Get();
    // Ids freed before the read stay free only where they still name an
    // empty slot that the record does not free as well.
    std::deque<std::uint32_t> kept;
    for (const std::uint32_t id : freeIds_)
    {
        if (id != 0 && id <= bodies.size() && !bodies[id - 1] && !freed[id - 1])
        {
            freed[id - 1] = true;
            kept.push_back(id);
        }
    }
    freeIds_ = std::move(kept);
    freeIds_.insert(freeIds_.end(), freeIds.begin(), freeIds.end());
    bodies_ = std::move(bodies);
    stepBodies_.insert(stepBodies_.end(), stepBodies.begin(), stepBodies.end());
    joints_.insert(joints_.end(), joints.begin(), joints.end());
    solver_.SetSettings(settings);
    contactLimit_ = contactLimit;
    perContactLimit_ = perContactLimit;
    Simulation::plusInfinity = plusInfinity;
    Simulation::step = step;
    Simulation::inverseStep = inverseStep;
    Simulation::maximumStep = maximumStep;
    Simulation::scale = scale;
    Simulation::epsilon = epsilon;
}

} // namespace Physics2D
