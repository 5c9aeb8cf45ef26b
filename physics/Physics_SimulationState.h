#pragma once

#include "physics/Physics_Joint.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Simulation.h"

#include <cstdint>

namespace Physics2D
{

// A copy of every process-wide value a physics world's read or step sets:
// the shared simulation values, the bodies' angular velocity limit and the
// joints' correction phase. A caller that reads or runs a world only to
// check it takes one first and puts it back after, so the worlds it keeps
// see the values they had.
struct SimulationState
{
    float scale = Simulation::scale;
    float epsilon = Simulation::epsilon;
    float plusInfinity = Simulation::plusInfinity;
    float step = Simulation::step;
    float inverseStep = Simulation::inverseStep;
    float maximumStep = Simulation::maximumStep;
    RigidBody* staticBody = Simulation::staticBody;
    float maximumAngularVelocity = RigidBody::GetMaximumAngularVelocity();
    std::uint8_t correctionPhase = Joint::PositionCorrectionPhase;

    void Restore() const
    {
        Simulation::scale = scale;
        Simulation::epsilon = epsilon;
        Simulation::plusInfinity = plusInfinity;
        Simulation::step = step;
        Simulation::inverseStep = inverseStep;
        Simulation::maximumStep = maximumStep;
        Simulation::staticBody = staticBody;
        RigidBody::SetMaximumAngularVelocity(maximumAngularVelocity);
        Joint::PositionCorrectionPhase = correctionPhase;
    }
};

} // namespace Physics2D
