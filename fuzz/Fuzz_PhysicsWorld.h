#pragma once

// Shared by the targets that read physics worlds: the class-wide values a
// read world sets, and the frames a read world is run for.

#include "fuzz/Fuzz_Support.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Simulation.h"
#include "physics/Physics_SimulationState.h"

#include <cmath>

namespace Fuzz
{

// Class-wide values a read world sets; restored after each input so that
// inputs do not depend on each other.
struct ClassWideValues
{
    ~ClassWideValues() { state.Restore(); }
    Physics2D::SimulationState state;
};

inline bool IsNaN(const Physics2D::RigidBody& body)
{
    const Math::Vector2D position = body.GetPosition();
    const Math::Vector2D velocity = body.GetVelocity();
    return std::isnan(position.x) || std::isnan(position.y) || std::isnan(velocity.x) ||
           std::isnan(velocity.y) || std::isnan(body.GetOrientation()) ||
           std::isnan(body.GetAngularVelocity());
}

// Three frames of the world as the game runs them, its ground body the
// process-wide static body; a step never turns a read body into NaN.
inline void RunWorld(Physics2D::PhysicsEngine& engine)
{
    Physics2D::Simulation::staticBody = engine.GetGroundBody();
    for (int frame = 0; frame < 3; ++frame)
    {
        engine.Update(1.0f / 60.0f);
        engine.PostCollisionUpdate(1.0f / 60.0f);
        for (const Core::RefPtr<Physics2D::RigidBody>& body : engine.GetRigidBodies())
        {
            Require(!body || !IsNaN(*body), "a step never turns a read body into NaN");
        }
    }
}

} // namespace Fuzz
