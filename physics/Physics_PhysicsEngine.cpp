#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "math/Math_Constants.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_Forces.h"
#include "physics/Physics_JointAngularMotor.h"
#include "physics/Physics_Prefetch.h"
#include "physics/Physics_Simulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

namespace Physics2D
{

CORE_DEFINE_OBJECT_BASICS(PhysicsEngine, "Physics2D::PhysicsEngine", "PhysicsEngine", "Physics_PhysicsEngine",
                          __LINE__)
static const Core::ClassRegistrar g_physicsEngineRegistrar("Physics2D::PhysicsEngine",
                                                           &PhysicsEngine::Create);

// A new engine with this one's settings; bodies, joints and contacts are the
// world's own and are not copied.
Core::Object* PhysicsEngine::Clone() const
{
    PhysicsEngine* engine = new ("Physics_PhysicsEngine", __LINE__) PhysicsEngine();
    engine->solver_.SetSettings(solver_.GetSettings());
    engine->contactLimit_ = contactLimit_;
    engine->perContactLimit_ = perContactLimit_;
    engine->contactListUpdate_ = contactListUpdate_;
    engine->contactListUpdateData_ = contactListUpdateData_;
    return engine;
}

PhysicsEngine::PhysicsEngine()
{
    Simulation::plusInfinity = std::numeric_limits<float>::max();
    ground_ = new ("Physics_PhysicsEngine", __LINE__)
        RigidBody(MassProperties(0.0f, 0.0f, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
    Simulation::staticBody = ground_.Get();
}

PhysicsEngine::~PhysicsEngine()
{
    DetachStepBodies();
    if (Simulation::staticBody == ground_.Get())
    {
        Simulation::staticBody = nullptr;
    }
}

// --- Bodies ------------------------------------------------------------------

bool PhysicsEngine::IsValidId(std::uint32_t id) const
{
    return id != 0 && id <= bodies_.size() && bodies_[id - 1];
}

RigidBody* PhysicsEngine::FindBody(std::uint32_t id) const
{
    return IsValidId(id) ? bodies_[id - 1].Get() : nullptr;
}

RigidBody* PhysicsEngine::BodyOrGround(std::uint32_t id) const
{
    RigidBody* body = FindBody(id);
    return body != nullptr ? body : ground_.Get();
}

std::uint32_t PhysicsEngine::AddRigidBody(RigidBody* body)
{
    if (body == nullptr)
    {
        return 0;
    }
    Core::RefPtr<RigidBody> held(body);
    body->UpdateTransform(RigidBody::TransformUpdate::Move);
    if (!freeIds_.empty())
    {
        const std::uint32_t id = freeIds_.back();
        freeIds_.pop_back();
        bodies_[id - 1] = held;
        return id;
    }
    bodies_.push_back(held);
    return static_cast<std::uint32_t>(bodies_.size());
}

bool PhysicsEngine::RemoveRigidBody(std::uint32_t id)
{
    if (!IsValidId(id))
    {
        return false;
    }
    const Core::RefPtr<RigidBody> body = bodies_[id - 1];
    bodies_[id - 1].Reset();
    for (const Core::RefPtr<Joint>& joint : joints_)
    {
        if (joint->GetBody1() == body.Get())
        {
            joint->SetBody1(ground_.Get());
        }
        else if (joint->GetBody2() == body.Get())
        {
            joint->SetBody2(ground_.Get());
        }
        else
        {
            continue;
        }
        joint->Prepare();
    }
    DropContacts([&](const Core::RefPtr<Contact>& contact)
                 { return contact->GetBody1() == body.Get() || contact->GetBody2() == body.Get(); });
    freeIds_.push_back(id);
    return true;
}

std::uint32_t PhysicsEngine::CloneRigidBody(std::uint32_t id, void* userData)
{
    const RigidBody* source = FindBody(id);
    if (source == nullptr)
    {
        return 0;
    }
    return AddRigidBody(new ("Physics_PhysicsEngine", __LINE__) RigidBody(*source, userData));
}

Core::RefPtr<RigidBody> PhysicsEngine::GetRigidBody(std::uint32_t id) const
{
    return FindBody(id);
}

// --- Joints and contacts -------------------------------------------------------

Joint* PhysicsEngine::AddJoint(std::uint32_t id1, std::uint32_t id2, Joint* joint)
{
    Core::RefPtr<Joint> held(joint);
    if (joint == nullptr || (!IsValidId(id1) && !IsValidId(id2)))
    {
        return nullptr;
    }
    joint->SetBody1(BodyOrGround(id1));
    joint->SetBody2(BodyOrGround(id2));
    joint->GetBody1()->UpdateTransform(RigidBody::TransformUpdate::Move);
    joint->GetBody2()->UpdateTransform(RigidBody::TransformUpdate::Move);
    joint->Prepare();
    joints_.push_back(held);
    return joint;
}

Contact* PhysicsEngine::AddContact(std::uint32_t id1, std::uint32_t id2, Contact* contact)
{
    Core::RefPtr<Contact> held(contact);
    RigidBody* body1 = FindBody(id1);
    RigidBody* body2 = FindBody(id2);
    if (contact == nullptr || (body1 == nullptr && body2 == nullptr))
    {
        return nullptr;
    }
    contact->SetBody1(body1 != nullptr ? body1 : ground_.Get());
    contact->SetBody2(body2 != nullptr ? body2 : ground_.Get());
    if (contact->GetBody1() == ground_.Get())
    {
        contact->SetContactPosition1({});
    }
    if (contact->GetBody2() == ground_.Get())
    {
        contact->SetContactPosition2({});
    }
    contact->Prepare();
    addedRuns_.See(contact->GetBody1(), contact->GetBody2());
    // Held elsewhere too: it may be one of the last pass's contacts, which
    // this pass may keep as well.
    sharedNewContact_ = sharedNewContact_ || contact->GetReferenceCount() > 1;
    contacts_.push_back(std::move(held));
    return contact;
}

void PhysicsEngine::RemoveJoint(Joint* joint)
{
    const auto found = std::find(joints_.begin(), joints_.end(), joint);
    if (found != joints_.end())
    {
        joints_.erase(found);
    }
}

void PhysicsEngine::RemoveContact(Contact* contact)
{
    DropContacts([contact](const Core::RefPtr<Contact>& held) { return held.Get() == contact; });
}

template <class Drop> void PhysicsEngine::DropContacts(Drop&& drop)
{
    const auto reportedEnd = contacts_.begin() + std::min<std::size_t>(carriedFrom_, contacts_.size());
    carriedFrom_ -= static_cast<std::uint32_t>(std::count_if(contacts_.begin(), reportedEnd, drop));
    std::erase_if(contacts_, drop);
}

// --- By-id operations ------------------------------------------------------------

bool PhysicsEngine::SetMassProperties(std::uint32_t id, const MassProperties& massProperties)
{
    return WithBody(id, [&](RigidBody& body) { body.SetMassProperties(massProperties); });
}

bool PhysicsEngine::GetMassProperties(std::uint32_t id, MassProperties& massProperties) const
{
    return WithBody(id, [&](const RigidBody& body) { massProperties = body.GetMassProperties(); });
}

bool PhysicsEngine::SetRigidBodyPosition(std::uint32_t id, const Math::Vector2D& position)
{
    return WithBody(id, [&](RigidBody& body) { body.SetPosition(position); });
}

bool PhysicsEngine::SetRigidBodyOrientation(std::uint32_t id, float degrees)
{
    return WithBody(id, [&](RigidBody& body) { body.SetOrientation(degrees); });
}

bool PhysicsEngine::SetRigidBodyVelocity(std::uint32_t id, const Math::Vector2D& velocity)
{
    return WithBody(id, [&](RigidBody& body) { body.SetVelocity(velocity * Simulation::scale); });
}

bool PhysicsEngine::GetRigidBodyVelocity(std::uint32_t id, Math::Vector2D& velocity) const
{
    return WithBody(id, [&](const RigidBody& body) { velocity = body.GetVelocity() / Simulation::scale; });
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(std::uint32_t id, float degreesPerSecond)
{
    return WithBody(id, [&](RigidBody& body) { body.SetAngularVelocity(degreesPerSecond); });
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(std::uint32_t id, float& degreesPerSecond) const
{
    return WithBody(id, [&](const RigidBody& body) { degreesPerSecond = body.GetAngularVelocity(); });
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(std::uint32_t id, Math::Vector2D& center) const
{
    return WithBody(id, [&](const RigidBody& body) { center = body.GetCenterOfMass(); });
}

std::uint32_t PhysicsEngine::AddRigidBodyForce(std::uint32_t id, Force* force)
{
    const Core::RefPtr<Force> held(force);
    RigidBody* body = FindBody(id);
    if (body == nullptr)
    {
        return Forces::InvalidId;
    }
    return body->AddForce(force);
}

bool PhysicsEngine::RemoveRigidBodyForce(std::uint32_t id, std::uint32_t forceId)
{
    RigidBody* body = FindBody(id);
    return body != nullptr && body->RemoveForce(forceId);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(std::uint32_t id)
{
    RigidBody* body = FindBody(id);
    return body != nullptr && body->RemoveAllForces();
}

// --- Settings ----------------------------------------------------------------------

void PhysicsEngine::SetScale(float scale)
{
    // Every force and velocity limit is multiplied by the scale: one NaN or
    // infinity would spread to every body.
    if (std::isfinite(scale) && scale != 0.0f)
    {
        Simulation::scale = scale;
    }
}

void PhysicsEngine::SetAccuracy(std::uint32_t iterations)
{
    solver_.SetAccuracy(std::clamp(iterations, MinimumAccuracy, MaximumAccuracy));
}

float PhysicsEngine::GetScale()
{
    return Simulation::scale;
}

float PhysicsEngine::GetEpsilon()
{
    return Simulation::epsilon;
}

float PhysicsEngine::GetPlusInfinity()
{
    return Simulation::plusInfinity;
}

float PhysicsEngine::GetSimulationStep()
{
    return Simulation::step;
}

float PhysicsEngine::GetSimulationInverseStep()
{
    return Simulation::inverseStep;
}

float PhysicsEngine::GetMaximumSimulationStep()
{
    return Simulation::maximumStep;
}

bool PhysicsEngine::SetMaximumSimulationStep(float step)
{
    if (!(step >= MinimumMaximumStep) || !std::isfinite(step))
    {
        return false;
    }
    Simulation::maximumStep = step;
    return true;
}

RigidBody* PhysicsEngine::GetStaticBody()
{
    return Simulation::staticBody;
}

// --- Passes -------------------------------------------------------------------------

bool PhysicsEngine::ClampStep(float dt)
{
    // Time runs forward by a finite amount: any other frame time is no frame,
    // and the pass leaves everything, the process-wide step included, alone.
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        return false;
    }
    float step = Simulation::maximumStep < dt ? Simulation::maximumStep : dt;
    // A step too small to invert (below the smallest normal float, whose
    // inverse would be infinite) moves nothing, as a step of 0 does.
    if (!(step >= MinimumMaximumStep))
    {
        step = 0.0f;
    }
    Simulation::step = step;
    Simulation::inverseStep = step == 0.0f ? 0.0f : 1.0f / step;
    return true;
}

void PhysicsEngine::BuildConstraintList(bool postCollision)
{
    constraints_.clear();
    firstRows_.clear();
    stepBodies_.clear();
    rowTotal_ = 0;
    ++passStamp_;
    if (!postCollision)
    {
        // A repeated touch is left to the contact standing for it. In the
        // velocity pass only with warm start: that contact then begins from
        // the load the touch carried, while from nothing the sweeps need
        // every copy to carry a resting stack's load from box to box.
        const bool skipRepeats = solver_.GetWarmStart();
        AddActiveJoints();
        const std::size_t contactsFrom = constraints_.size();
        // The contacts reported in the last post-collision pass head the
        // contact list.
        const auto list = [&](std::size_t from, std::size_t to) __attribute__((always_inline))
        {
            for (std::size_t i = from; i < to; ++i)
            {
                PrefetchAheadOf(contacts_, i);
                // The repeat first: it lies beside the bodies, which listing
                // reads anyway, while the switch is a cache line of its own.
                Contact* contact = contacts_[i].Get();
                if (!(skipRepeats && contact->repeated_) && contact->IsActive())
                {
                    AppendConstraint(contact);
                }
            }
        };
        const std::size_t reported = std::min<std::size_t>(carriedFrom_, contacts_.size());
        list(0, reported);
        const std::size_t reportedTo = constraints_.size();
        list(reported, contacts_.size());
        if (interleaving_)
        {
            InterleaveRuns(contactsFrom, reportedTo);
        }
        solver_.Prepare(rowTotal_, static_cast<std::uint32_t>(stepBodies_.size()));
        return;
    }

    // The contacts that stand for a touch, listed as they are marked.
    contactBodies_.clear();
    MarkRepeatedContacts();
    if (interleaving_)
    {
        InterleaveRuns(0, reportedConstraints_);
    }

    // The joints connected, directly or through other joints, to a body
    // with a contact. Each body added may connect joints already passed, so
    // the walk starts again until it adds none.
    bool added = true;
    while (added)
    {
        added = false;
        for (const Core::RefPtr<Joint>& joint : joints_)
        {
            if (!joint->IsActive())
            {
                continue;
            }
            RigidBody* body1 = joint->GetBody1();
            RigidBody* body2 = joint->GetBody2();
            const bool in1 = IsContactBody(body1);
            const bool in2 = IsContactBody(body2);
            if (!in1 && !in2)
            {
                continue;
            }
            if (joint->listStamp_ != passStamp_)
            {
                joint->listStamp_ = passStamp_;
                AppendConstraint(joint.Get());
            }
            if (!in1 || !in2)
            {
                AddContactBody(in1 ? body2 : body1);
                added = true;
                break;
            }
        }
    }
    solver_.Prepare(rowTotal_, static_cast<std::uint32_t>(stepBodies_.size()));
}

void PhysicsEngine::InterleaveRuns(std::size_t first, std::size_t last)
{
    // The points of one touch come one after another, between the same two
    // bodies (the corners of a box on a face). Solved in that order, every
    // sweep leans on the first point before the others, which tilts a
    // resting box; and a stack of such touches, each sharing a body with the
    // next, is one chain of rows that no batch of the sweeps can split. So
    // a stretch of such runs, one right after the other, among the contacts
    // the callback reported in the pass is solved by colour (see
    // InterleaveStretch). A run alone, and every other contact (the
    // carried-over ones too), keeps its place.
    const auto sameBodies = [&](std::size_t a, std::size_t b)
    {
        const RigidBody* body1 = constraints_[a]->GetBody1();
        const RigidBody* body2 = constraints_[a]->GetBody2();
        return body1 == constraints_[b]->GetBody1() && body2 == constraints_[b]->GetBody2() &&
               body1 != nullptr && body2 != nullptr;
    };
    std::size_t at = first;
    while (at + 1 < last)
    {
        if (!sameBodies(at, at + 1))
        {
            ++at;
            continue;
        }
        // A run starts here; the stretch goes on while each run ends where
        // the next begins.
        std::size_t end = at + 2;
        bool several = false;
        while (end < last)
        {
            if (sameBodies(end - 1, end))
            {
                ++end;
            }
            else if (end + 1 < last && sameBodies(end, end + 1))
            {
                several = true;
                end += 2;
            }
            else
            {
                break;
            }
        }
        if (several)
        {
            InterleaveStretch(at, end);
        }
        at = end;
    }
}

void PhysicsEngine::InterleaveStretch(std::size_t first, std::size_t last)
{
    // Each contact takes the lowest colour that no earlier contact of the
    // stretch took on either of its bodies (the ground body never moves and
    // holds none; past 64 colours the last one takes the rest). The stretch
    // is then solved colour by colour, in list order within a colour: a
    // colour's contacts share no body, so the sweeps take them side by side,
    // and each touch's points alternate with the other touches'.
    constexpr std::uint32_t Colours = 64;
    const RigidBody* ground = ground_.Get();
    const std::size_t count = last - first;
    if (bodyColours_.size() < stepBodies_.size())
    {
        bodyColours_.resize(stepBodies_.size());
    }
    for (std::size_t c = first; c < last; ++c)
    {
        bodyColours_[constraints_[c]->GetBody1()->stepIndex_] = 0;
        bodyColours_[constraints_[c]->GetBody2()->stepIndex_] = 0;
    }
    stretchColours_.resize(count);
    std::uint32_t starts[Colours + 1] = {};
    for (std::size_t c = first; c < last; ++c)
    {
        const RigidBody* body1 = constraints_[c]->GetBody1();
        const RigidBody* body2 = constraints_[c]->GetBody2();
        std::uint64_t& taken1 = bodyColours_[body1->stepIndex_];
        std::uint64_t& taken2 = bodyColours_[body2->stepIndex_];
        const std::uint64_t taken = (body1 != ground ? taken1 : 0) | (body2 != ground ? taken2 : 0);
        const std::uint32_t colour = std::min<std::uint32_t>(std::countr_one(taken), Colours - 1);
        const std::uint64_t bit = std::uint64_t{1} << colour;
        taken1 |= body1 != ground ? bit : 0;
        taken2 |= body2 != ground ? bit : 0;
        stretchColours_[c - first] = static_cast<std::uint8_t>(colour);
        ++starts[colour + 1];
    }
    for (std::uint32_t k = 1; k <= Colours; ++k)
    {
        starts[k] += starts[k - 1];
    }
    stretchOrder_.resize(count);
    stretchRows_.resize(count);
    for (std::size_t c = first; c < last; ++c)
    {
        const std::uint32_t to = starts[stretchColours_[c - first]]++;
        const std::uint32_t next = c + 1 < constraints_.size() ? firstRows_[c + 1] : rowTotal_;
        stretchOrder_[to] = constraints_[c];
        stretchRows_[to] = next - firstRows_[c];
    }
    std::uint32_t row = firstRows_[first];
    for (std::size_t k = 0; k < count; ++k)
    {
        constraints_[first + k] = stretchOrder_[k];
        firstRows_[first + k] = row;
        row += stretchRows_[k];
    }
}

void PhysicsEngine::AddActiveJoints()
{
    for (const Core::RefPtr<Joint>& joint : joints_)
    {
        if (joint->IsActive())
        {
            AppendConstraint(joint.Get());
        }
    }
}

void PhysicsEngine::BuildStepBodies()
{
    stepBodies_.clear();
    for (Joint* constraint : constraints_)
    {
        AddStepBody(constraint->GetBody1());
        AddStepBody(constraint->GetBody2());
    }
}

void PhysicsEngine::AssembleRows()
{
    // Row counts first: the solver is sized for the whole pass before any
    // constraint writes.
    firstRows_.resize(constraints_.size());
    std::uint32_t total = 0;
    for (std::size_t c = 0; c < constraints_.size(); ++c)
    {
        firstRows_[c] = total;
        total += constraints_[c]->CountRows();
    }
    solver_.Prepare(total, static_cast<std::uint32_t>(stepBodies_.size()));
}

void PhysicsEngine::DetachStepBodies()
{
    for (const Core::RefPtr<RigidBody>& body : stepBodies_)
    {
        body->SetSolverAccumulator(nullptr);
    }
}

// Gives every row its constraint's bodies, fills every constraint's rows,
// turns their links into global rows and attaches the accumulators to the
// step bodies. With `seed` and warm start on, each constraint's rows also
// begin the solve from the multipliers it kept, as SeedMultipliers does, in
// the same visit.
static void FillAndLink(ConstraintSolver& solver, const std::vector<Joint*>& constraints,
                        const std::vector<std::uint32_t>& firstRows,
                        const std::vector<Core::RefPtr<RigidBody>>& stepBodies, bool seed)
{
    const bool position = solver.IsPositionCorrectionPhase();
    float* const lambda = seed && solver.GetWarmStart() ? solver.GetMultipliers() : nullptr;
    // Each constraint's window is its slice of the pass's rows.
    const RowWindow all = solver.GetRowWindow(0, solver.GetRowCount());
    // The constraints lie apart in memory: each is fetched a few visits
    // ahead (its row counts in its first cache line, its bodies in the
    // second), so its fill does not wait for it.
    constexpr std::size_t Ahead = 4;
    for (std::size_t c = 0; c < constraints.size(); ++c)
    {
        if (c + Ahead < constraints.size())
        {
            const char* const ahead = reinterpret_cast<const char*>(constraints[c + Ahead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // The fill reads both bodies' placement and velocities: those of the
        // constraint half as far ahead, whose bodies are at hand by now.
        if (c + Ahead / 2 < constraints.size())
        {
            const Joint* ahead = constraints[c + Ahead / 2];
            PrefetchObject(ahead->GetBody1());
            PrefetchObject(ahead->GetBody2());
        }
        Joint* constraint = constraints[c];
        const std::uint32_t rows = constraint->GetRows();
        if (rows == 0)
        {
            continue;
        }
        const std::uint32_t first = firstRows[c];
        ENGINE_ASSERT(first <= all.rows && rows <= all.rows - first);
        RowWindow window = all;
        window.jacobian += 6 * std::size_t{first};
        window.target += first;
        window.softness += first;
        window.lower += first;
        window.upper += first;
        window.records += first;
        window.rows = rows;
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            window.records[r].body1 = constraint->GetBody1();
            window.records[r].body2 = constraint->GetBody2();
            window.records[r].linkedRow = -1;
        }
        constraint->FillRows(window);
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            RowRecord& record = window.records[r];
            const std::int32_t link = record.linkedRow;
            record.linkedRow = link >= 0 && static_cast<std::uint32_t>(link) < rows
                                   ? static_cast<std::int32_t>(first) + link
                                   : -1;
        }
        if (lambda != nullptr)
        {
            const float* kept = constraint->GetKeptMultipliers(position);
            float* seeded = lambda + first;
            for (std::uint32_t r = 0; r < rows; ++r)
            {
                seeded[r] = r < Joint::KeptMultipliers ? kept[r] : 0.0f;
            }
        }
    }
    for (std::size_t k = 0; k < stepBodies.size(); ++k)
    {
        stepBodies[k]->SetSolverAccumulator(solver.GetBodyAccumulator(static_cast<std::uint32_t>(k)));
    }
}

void PhysicsEngine::SeedMultipliers()
{
    if (!solver_.GetWarmStart())
    {
        return;
    }
    const bool position = solver_.IsPositionCorrectionPhase();
    float* lambda = solver_.GetMultipliers();
    // Element by element: a constraint has a few rows, too few for a call
    // to the library's block copy to pay.
    for (std::size_t c = 0; c < constraints_.size(); ++c)
    {
        const std::uint32_t rows = constraints_[c]->GetRows();
        const float* kept = constraints_[c]->GetKeptMultipliers(position);
        float* seeded = lambda + firstRows_[c];
        for (std::uint32_t r = 0; r < rows; ++r)
        {
            seeded[r] = r < Joint::KeptMultipliers ? kept[r] : 0.0f;
        }
    }
}

void PhysicsEngine::KeepMultipliers()
{
    const bool position = solver_.IsPositionCorrectionPhase();
    const float* lambda = solver_.GetMultipliers();
    for (std::size_t c = 0; c < constraints_.size(); ++c)
    {
        // The row count and the kept multipliers share a constraint's first
        // cache line.
        if (c + PrefetchAhead < constraints_.size())
        {
            __builtin_prefetch(constraints_[c + PrefetchAhead], 1);
        }
        const std::uint32_t rows = constraints_[c]->GetRows();
        float* kept = constraints_[c]->GetKeptMultipliers(position);
        const float* solved = lambda + firstRows_[c];
        for (std::uint32_t r = 0; r < Joint::KeptMultipliers; ++r)
        {
            kept[r] = r < rows ? solved[r] : 0.0f;
        }
    }
}

void PhysicsEngine::Update(float dt)
{
    if (!ClampStep(dt))
    {
        return;
    }
    const float step = Simulation::step;
    BuildConstraintList(false);
    // Summing forces calls nothing back: the slots stay as they are.
    for (std::size_t i = 0; i < bodies_.size(); ++i)
    {
        PrefetchAheadOf(bodies_, i);
        if (const Core::RefPtr<RigidBody>& body = bodies_[i])
        {
            body->AccumulateForces(step);
        }
    }
    FillAndLink(solver_, constraints_, firstRows_, stepBodies_, true);
    solver_.Solve();
    // A body the rows would spin past the spin limit is clamped when it
    // integrates; rows solved without knowing that pull its joints apart.
    // Such bodies are held at the limit and the rows solved again around
    // them, a few rounds at most (a round may push other bodies over).
    heldSpins_.clear();
    for (std::uint32_t round = 0; round < MaximumSpinRounds && HoldSpinsPastLimit(step); ++round)
    {
        AssembleRows();
        FillAndLink(solver_, constraints_, firstRows_, stepBodies_, false);
        for (const HeldSpin& held : heldSpins_)
        {
            solver_.FixSpin(held.body);
            solver_.GetBodyAccumulator(held.body)[2] = held.acceleration;
        }
        SeedMultipliers();
        solver_.Solve();
    }
    KeepMultipliers();
    // Callbacks run from here on and may add or remove bodies: each body is
    // held while it steps, and the slots are read afresh.
    for (std::size_t i = 0; i < bodies_.size(); ++i)
    {
        PrefetchAheadOf(bodies_, i);
        if (const Core::RefPtr<RigidBody> body = bodies_[i])
        {
            body->Integrate(step);
            body->SetSolverAccumulator(nullptr);
        }
    }
    DetachStepBodies();
    stepBodies_.clear();
}

bool PhysicsEngine::HoldSpinsPastLimit(float step)
{
    const float limit = RigidBody::GetMaximumAngularVelocity() * Simulation::scale;
    // The value the clamp gives, through degrees as there.
    const float clamped = limit * Math::RadiansToDegrees * Math::DegreesToRadians;
    const float h = Simulation::inverseStep;
    bool added = false;
    for (std::uint32_t k = 0; k < stepBodies_.size(); ++k)
    {
        PrefetchAheadOf(stepBodies_, k);
        const RigidBody& body = *stepBodies_[k];
        const float inverseInertia = body.GetMassProperties().GetInverseInertia();
        if (body.heldSpinStamp_ == passStamp_ || inverseInertia == 0.0f || !body.GetVelocityIntegrator())
        {
            continue;
        }
        // The spin the step will integrate to (every integrator gets the
        // same derivative at each stage: it reads the body, not the state).
        const float w = body.GetAngularVelocityRadians();
        const float torque = inverseInertia * body.GetTorque();
        const float next = w + step * (torque + solver_.GetBodyAccumulator(k)[2]);
        if (!(std::fabs(next) > limit))
        {
            continue;
        }
        const float target = next > 0.0f ? clamped : -clamped;
        stepBodies_[k]->heldSpinStamp_ = passStamp_;
        heldSpins_.push_back({k, (target - w) * h - torque});
        added = true;
    }
    return added;
}

void PhysicsEngine::ApplyCorrections()
{
    // The accumulators hold accelerations; over one step they move a body
    // by a x step^2.
    const float squared = Simulation::step * Simulation::step;
    for (std::size_t k = 0; k < stepBodies_.size(); ++k)
    {
        PrefetchAheadOf(stepBodies_, k);
        const Core::RefPtr<RigidBody>& body = stepBodies_[k];
        const float* a = body->GetSolverAccumulator();
        if (a == nullptr)
        {
            continue;
        }
        body->CorrectPosition({a[0] * squared, a[1] * squared}, a[2] * squared);
        body->SetSolverAccumulator(nullptr);
        if (body->correctedStamp_ != passStamp_)
        {
            body->correctedStamp_ = passStamp_;
            correctedBodies_.push_back(body);
        }
    }
}

void PhysicsEngine::CloseJoints()
{
    // Joints that correct drift: a motor's row asks for a speed, not a
    // place, and a factor of 0 leaves drift alone.
    constraints_.clear();
    for (const Core::RefPtr<Joint>& joint : joints_)
    {
        const Joint& object = *joint;
        if (joint->IsActive() && joint->GetCorrectionFactor() > 0.0f &&
            typeid(object) != typeid(JointAngularMotor))
        {
            constraints_.push_back(joint.Get());
        }
    }
    if (constraints_.empty())
    {
        return;
    }
    // The contact pass's step bodies stay the pass's own (they are stored
    // with the engine); the joints' bodies are the same in every round.
    savedStepBodies_.swap(stepBodies_);
    BuildStepBodies();
    for (std::uint32_t round = 0; round < JointCorrectionRounds; ++round)
    {
        AssembleRows();
        FillAndLink(solver_, constraints_, firstRows_, stepBodies_, false);
        // A row's target over the step is the share of its joint's drift
        // (its correction factor) that the round would take out. When no
        // joint has drifted further than the tolerance the joints are closed:
        // the rounds stop and move nothing, so no body is called back for a
        // placement that did not change.
        float largest = 0.0f;
        for (std::size_t c = 0; c < constraints_.size(); ++c)
        {
            const float factor = constraints_[c]->GetCorrectionFactor();
            for (std::uint32_t row = 0; row < constraints_[c]->GetRows(); ++row)
            {
                largest = std::max(largest, std::fabs(solver_.GetTarget(firstRows_[c] + row)) / factor);
            }
        }
        if (!(largest * Simulation::step > JointCorrectionTolerance))
        {
            DetachStepBodies();
            break;
        }
        // Each round starts from nothing: what the last one asked for is
        // already in the placement.
        solver_.Solve(JointCorrectionSweeps, false);
        ApplyCorrections();
    }
    stepBodies_.swap(savedStepBodies_);
    savedStepBodies_.clear();
}

void PhysicsEngine::PostCollisionUpdate(float dt)
{
    if (!ClampStep(dt))
    {
        return;
    }
    solver_.SetPositionCorrectionPhase(true);

    previousContacts_.swap(contacts_);
    contacts_.clear();
    sharedNewContact_ = false;
    addedRuns_ = {};
    if (contactListUpdate_ != nullptr)
    {
        contactListUpdate_(this, contactListUpdateData_);
    }
    SeedNewContacts();
    carriedFrom_ = static_cast<std::uint32_t>(contacts_.size());
    KeepPreviousContacts();
    previousContacts_.clear();

    BuildConstraintList(true);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
    {
        PrefetchAheadOf(bodies_, i);
        if (const Core::RefPtr<RigidBody>& body = bodies_[i])
        {
            body->SetForce({});
            body->SetTorque(0.0f);
        }
    }
    FillAndLink(solver_, constraints_, firstRows_, stepBodies_, true);
    solver_.Solve();
    KeepMultipliers();
    ApplyCorrections();
    CloseJoints();
    // The bodies moved by either correction learn their placement once (the
    // callback may change the engine: each body is held while it runs).
    for (std::size_t i = 0; i < correctedBodies_.size(); ++i)
    {
        PrefetchAheadOf(correctedBodies_, i);
        const Core::RefPtr<RigidBody> body = correctedBodies_[i];
        body->UpdateTransform(RigidBody::TransformUpdate::PostCollision);
    }
    correctedBodies_.clear();

    // No callback runs here: the list stays as it is. The contacts lie
    // apart in memory, out of reach of the processor's own prefetching, and
    // measuring reads the fields past the base's first cache line: each
    // contact asks for those of the one a few places ahead, as in marking.
    constexpr std::size_t Ahead = 8;
    const std::size_t count = contacts_.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + Ahead < count)
        {
            const char* next = reinterpret_cast<const char*>(contacts_[i + Ahead].Get());
            for (std::size_t line = 64; line < sizeof(Contact); line += 64)
            {
                __builtin_prefetch(next + line);
            }
        }
        contacts_[i]->PrepareAndUpdatePenetration();
    }
    solver_.SetPositionCorrectionPhase(false);
}

void PhysicsEngine::Reset()
{
    DetachStepBodies();
    bodies_.clear();
    freeIds_.clear();
    stepBodies_.clear();
    joints_.clear();
    contacts_.clear();
    carriedFrom_ = 0;
    previousContacts_.clear();
    constraints_.clear();
    contactBodies_.clear();
    correctedBodies_.clear();
}

} // namespace Physics2D
