#pragma once

#include "core/Core_Object.h"
#include "core/Core_RefPtr.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace Physics2D
{

class Force;

// The 2D rigid-body world. Bodies are addressed by ids from 1: id i lives in
// slot i - 1, a removed body's id is reused (the last removed first), and id
// 0 is never issued: binding a joint or contact to it binds the engine's
// static ground body, which has zero mass and is never stepped.
//
// A frame runs two passes. `Update` sums the forces, solves joints and the
// contacts of the last frame for velocities, and integrates every body.
// `PostCollisionUpdate` (after the collision step) asks the contact-list
// callback for this frame's contacts, keeps some of the last frame's, and
// solves the contacts and the joints for position corrections.
//
// The process-wide values (Simulation) are the engine's: every pass sets the
// step, and every engine stores and reads them; the engine constructed or
// read last provides the process-wide static body.
class PhysicsEngine : public Core::Object
{
    CORE_DECLARE_OBJECT(PhysicsEngine)

public:
    static constexpr const char* ScriptTypeName = "PhysicsEngine";
    // Fills the contacts through AddContact; called first in every
    // PostCollisionUpdate with the engine and the registered user word.
    using ContactListUpdate = void (*)(PhysicsEngine* engine, void* userData);

    static constexpr std::uint32_t DefaultContactLimit = 500;
    static constexpr std::uint32_t DefaultPerContactLimit = 25;
    static constexpr std::uint32_t MinimumAccuracy = 10;
    // Beyond this a step would take minutes, not milliseconds.
    static constexpr std::uint32_t MaximumAccuracy = 10000;
    static constexpr std::uint32_t RecordTag = 245;
    // Solves after the first in a velocity pass that hold bodies at the spin
    // limit.
    static constexpr std::uint32_t MaximumSpinRounds = 3;
    // Joint position correction after the contacts': rounds, and sweeps per
    // round.
    static constexpr std::uint32_t JointCorrectionRounds = 4;
    static constexpr std::uint32_t JointCorrectionSweeps = 6;
    // The rounds stop once no joint has drifted further than this (a
    // distance, or a turn in radians).
    static constexpr float JointCorrectionTolerance = 0.004f;
    // A new contact takes over a previous one's multipliers only when their
    // normals agree at least this well (cosine).
    static constexpr float SeedNormalAgreement = 0.9f;
    // A carried-over contact repeats an earlier contact of the pass (and is
    // not solved) when it couples the same bodies in the same order, their
    // normals agree at least this well (cosine), and both bodies' points lie
    // within this distance of the earlier contact's.
    static constexpr float RepeatNormalAgreement = 0.99f;
    static constexpr float RepeatDistance = 0.05f;

    // Two bodies in order, as the engine's pair tables key contacts.
    struct BodyPair
    {
        const RigidBody* body1 = nullptr;
        const RigidBody* body2 = nullptr;
    };

    // A contact's touch as marking repeats compares it: its points in the
    // world on both bodies (x1, y1, x2, y2) and its normal.
    struct ChainedTouch
    {
        alignas(16) float points[4];
        Math::Vector2D normal;
    };

    // The first touches of a pair's chain, lane by lane (a lane's x1 is NaN
    // while it is free: no point lies near it), so that a repeat test takes
    // them all at once without walking the chain; `count` touches are
    // chained in all, the last of them `tail`.
    static constexpr std::uint32_t GroupTouches = 4;
    struct TouchGroup
    {
        alignas(16) float x1[GroupTouches];
        float y1[GroupTouches];
        float x2[GroupTouches];
        float y2[GroupTouches];
        float normalX[GroupTouches];
        float normalY[GroupTouches];
        std::uint32_t count;
        std::uint32_t tail;
    };

    PhysicsEngine();
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;
    ~PhysicsEngine() override;

    // --- Bodies -------------------------------------------------------------
    // Runs the body's transform update (so its move callback fires) and
    // stores it; answers its id, 0 for null.
    std::uint32_t AddRigidBody(RigidBody* body);
    // Re-binds the body's side of every joint to the ground body (and
    // prepares the joint again), drops the contacts that touch it and frees
    // the id. False for an invalid id.
    bool RemoveRigidBody(std::uint32_t id);
    // Adds a copy of the body owned by `userData`; 0 for an invalid id.
    std::uint32_t CloneRigidBody(std::uint32_t id, void* userData);
    // Empty for an invalid id.
    Core::RefPtr<RigidBody> GetRigidBody(std::uint32_t id) const;
    // Not 0, within the slots, and the slot holds a body.
    bool IsValidId(std::uint32_t id) const;
    // Slot i holds the body of id i + 1; a removed body leaves null.
    const std::vector<Core::RefPtr<RigidBody>>& GetRigidBodies() const { return bodies_; }
    // Ids of removed bodies; the back one is reused first.
    const std::deque<std::uint32_t>& GetFreeIds() const { return freeIds_; }
    // This engine's static ground body.
    RigidBody* GetGroundBody() const { return ground_.Get(); }

    // --- Joints and contacts ------------------------------------------------
    // Binds the bodies by id (an invalid id binds the ground body), runs both
    // transform updates, prepares the joint and keeps it. Null, adding
    // nothing, for a null joint or when both ids are invalid.
    Joint* AddJoint(std::uint32_t id1, std::uint32_t id2, Joint* joint);
    // As AddJoint, without the transform updates; a side bound to the ground
    // body gets the contact-time position (0, 0).
    Contact* AddContact(std::uint32_t id1, std::uint32_t id2, Contact* contact);
    // Removes the first entry holding the joint.
    void RemoveJoint(Joint* joint);
    // Removes every entry holding the contact.
    void RemoveContact(Contact* contact);
    const std::vector<Core::RefPtr<Joint>>& GetJoints() const { return joints_; }
    // The contacts of the last PostCollisionUpdate (new and carried over).
    const std::vector<Core::RefPtr<Contact>>& GetContacts() const { return contacts_; }
    // The distinct bodies of the last pass's constraint list.
    const std::vector<Core::RefPtr<RigidBody>>& GetStepBodies() const { return stepBodies_; }

    // --- By-id operations: false (changing nothing) for an invalid id -------
    // Copies the five values as they stand.
    bool SetMassProperties(std::uint32_t id, const MassProperties& massProperties);
    bool GetMassProperties(std::uint32_t id, MassProperties& massProperties) const;
    bool SetRigidBodyPosition(std::uint32_t id, const Math::Vector2D& position);
    bool SetRigidBodyOrientation(std::uint32_t id, float degrees);
    // Velocities cross in unscaled units: set multiplies by the scale, get
    // divides by it.
    bool SetRigidBodyVelocity(std::uint32_t id, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(std::uint32_t id, Math::Vector2D& velocity) const;
    bool SetRigidBodyAngularVelocity(std::uint32_t id, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(std::uint32_t id, float& degreesPerSecond) const;
    // The world centre of mass.
    bool GetRigidBodyCenterOfMass(std::uint32_t id, Math::Vector2D& center) const;
    // The force's id, or Forces::InvalidId for an invalid body id (a force
    // with no other reference is then released).
    std::uint32_t AddRigidBodyForce(std::uint32_t id, Force* force);
    bool RemoveRigidBodyForce(std::uint32_t id, std::uint32_t forceId);
    bool RemoveAllRigidBodyForces(std::uint32_t id);

    // --- Contact-list callback ------------------------------------------------
    void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate_ = callback; }
    ContactListUpdate GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* userData) { contactListUpdateData_ = userData; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }

    // --- Passes -----------------------------------------------------------------
    // Steps are clamped to the maximum step; a step of 0 moves nothing, and
    // so does one too small to invert (below MinimumMaximumStep). A frame
    // time that is negative, infinite or no number is ignored: the pass
    // changes nothing.
    void Update(float dt);
    void PostCollisionUpdate(float dt);
    // Releases every body, joint and contact; new ids start again at 1. The
    // ground body, solver settings and process-wide values stay.
    void Reset();

    // --- Settings -------------------------------------------------------------
    // Ignored when exactly 0.
    void SetScale(float scale);
    // Sweeps per solve; values below 10 become 10, above 10,000 become
    // 10,000.
    void SetAccuracy(std::uint32_t iterations);
    std::uint32_t GetAccuracy() const { return solver_.GetAccuracy(); }
    ConstraintSolver& GetSolver() { return solver_; }
    const ConstraintSolver& GetSolver() const { return solver_; }
    // Bounds on contacts carried over into a pass: in total, and for each
    // new contact.
    std::uint32_t GetContactLimit() const { return contactLimit_; }
    std::uint32_t GetPerContactLimit() const { return perContactLimit_; }

    // The process-wide values.
    static float GetScale();
    static float GetEpsilon();
    static float GetPlusInfinity();
    static float GetSimulationStep();
    static float GetSimulationInverseStep();
    static float GetMaximumSimulationStep();
    // The smallest maximum step the engine takes: the smallest normal
    // float, whose inverse (the solver's 1/step) is still finite. A
    // subnormal step would make it infinite.
    static constexpr float MinimumMaximumStep = std::numeric_limits<float>::min();
    // Stored only when finite and at least MinimumMaximumStep; false (and the
    // step unchanged) otherwise.
    static bool SetMaximumSimulationStep(float step);
    // The static body of the engine constructed or read last.
    static RigidBody* GetStaticBody();

    // Record: u32 245; the ground body; u32 n and the free ids from the one
    // reused next to the oldest; u32 m and the m slots (an empty slot is an
    // absent object); the step bodies; the joints; the solver settings; u32
    // contact limit, u32 per-contact limit; f32 plus infinity, step, inverse
    // step, maximum step, scale, epsilon. Contacts are not stored.
    void Write(Core::File& file) const override;
    // Meant for a fresh or reset engine: the ground body, slots and
    // process-wide values are replaced; free ids, step bodies and joints are
    // appended. A record that runs short or breaks the engine's invariants
    // fails the archive and changes nothing.
    void Read(Core::File& file) override;

private:
    // Sets the process-wide step for a pass; false for a frame time the
    // pass ignores.
    [[nodiscard]] bool ClampStep(float dt);
    RigidBody* BodyOrGround(std::uint32_t id) const;
    RigidBody* FindBody(std::uint32_t id) const;
    // Runs `action` on the body with `id`; false, and nothing done, for an
    // id that names no body.
    template <class Action> bool WithBody(std::uint32_t id, Action&& action) const
    {
        RigidBody* body = FindBody(id);
        if (body == nullptr)
        {
            return false;
        }
        action(*body);
        return true;
    }
    // Also gathers the list's step bodies, counts its rows and prepares the
    // solver for them. After the collision step it marks the repeated
    // contacts first, listing the others as it goes.
    void BuildConstraintList(bool postCollision);
    // Adds a constraint to the list: its first row, its rows counted (the
    // list's bodies stand still while it is built), and its bodies among the
    // step bodies.
    // These run a few times per constraint and pass: inlined where they are
    // called, with the growth of a list (rare) out of line.
    [[gnu::always_inline]] void AppendConstraint(Joint* constraint)
    {
        firstRows_.push_back(rowTotal_);
        rowTotal_ += constraint->CountRows();
        constraints_.push_back(constraint);
        AddStepBody(constraint->GetBody1());
        AddStepBody(constraint->GetBody2());
    }
    [[gnu::always_inline]] void AddStepBody(RigidBody* body)
    {
        const std::uint32_t index = body->stepIndex_;
        if (index < stepBodies_.size() && stepBodies_[index] == body)
        {
            return;
        }
        body->stepIndex_ = static_cast<std::uint32_t>(stepBodies_.size());
        AppendStepBody(body);
    }
    [[gnu::noinline]] void AppendStepBody(RigidBody* body) { stepBodies_.emplace_back(body); }
    bool IsContactBody(const RigidBody* body) const
    {
        const std::uint32_t index = body->contactIndex_;
        return index < contactBodies_.size() && contactBodies_[index] == body;
    }
    [[gnu::always_inline]] void AddContactBody(RigidBody* body)
    {
        if (!IsContactBody(body))
        {
            body->contactIndex_ = static_cast<std::uint32_t>(contactBodies_.size());
            AppendContactBody(body);
        }
    }
    [[gnu::noinline]] void AppendContactBody(RigidBody* body) { contactBodies_.push_back(body); }
    void BuildStepBodies();
    // Counts rows and prepares the solver for them; FillAndLink then gives
    // the rows their bodies and fills them.
    void AssembleRows();
    // Holds each step body that the last solve spins past the spin limit at
    // the limit; true when it held one not held before in this pass.
    bool HoldSpinsPastLimit(float step);
    // Appends the last pass's contacts that the new ones keep to the list.
    void KeepPreviousContacts();
    // The same by walking every last-pass contact for each of the first
    // `fresh` (the new) contacts of the list.
    void KeepPreviousContactsInOrder(std::uint32_t fresh);
    // With warm start on: each constraint's rows begin the solve from the
    // multipliers it kept from its last solve in this phase; after the solve
    // it keeps the new ones.
    void SeedMultipliers();
    // With warm start on: hands each new contact the multipliers of the
    // previous contact that stands for the same touch.
    void SeedNewContacts();
    // Marks the carried-over contacts that repeat an earlier contact of the
    // list; they take no part in the passes' solves. Lists each active
    // contact that is no repeat, with its bodies among the contact bodies.
    void MarkRepeatedContacts();
    // Puts each stretch of runs among constraints [first, last) of the list
    // (the reported contacts') in the order of its colours.
    void InterleaveRuns(std::size_t first, std::size_t last);
    void InterleaveStretch(std::size_t first, std::size_t last);
    // Marks contact `i` of the list, chaining it when it stands for a touch.
    void MarkRepeated(Contact& contact, std::uint32_t i, float reach);
    // The same for new contact `i`, chained by seeding: unchains it when it
    // does not stand for a touch.
    void MarkSeeded(Contact& contact, std::uint32_t i, float reach);
    // Sizes the pair table for `count` contacts, every bucket empty.
    void ClearPairTable(std::size_t count);
    void AddActiveJoints();
    // Moves every step body by its accumulator x step^2 and rebuilds its
    // transform (no callback); remembers it for the pass's callback.
    void ApplyCorrections();
    // Rounds of position correction over every active joint, each filled
    // from the placement the last one left.
    void CloseJoints();
    void KeepMultipliers();
    void DetachStepBodies();

    ContactListUpdate contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
    Core::RefPtr<RigidBody> ground_;
    std::vector<Core::RefPtr<RigidBody>> bodies_;
    std::deque<std::uint32_t> freeIds_;
    std::vector<Core::RefPtr<RigidBody>> stepBodies_;
    std::vector<Core::RefPtr<Joint>> joints_;
    std::vector<Core::RefPtr<Contact>> contacts_;
    std::vector<Core::RefPtr<Contact>> previousContacts_;
    // Constraints of the current pass; the joint and contact lists hold them.
    std::vector<Joint*> constraints_;
    // Where the carried-over contacts begin in the contact list: the ones
    // before were reported by the contact-list callback in the last
    // post-collision pass (removing contacts keeps the count of those that
    // stay). Marking repeats prepares the carried-over ones (keeping them
    // moves them only).
    std::uint32_t carriedFrom_ = 0;
    // A contact added in this pass was held elsewhere as well, perhaps in
    // the last pass's list. Such a contact can be new and kept at once; it
    // is then prepared as it is kept, where the bodies stand after the
    // contact-list callback, before any walk reads it as a new contact.
    bool sharedNewContact_ = false;
    // First solver row of each constraint in the current pass, and the rows
    // counted while the list is built.
    std::vector<std::uint32_t> firstRows_;
    std::uint32_t rowTotal_ = 0;
    ConstraintSolver solver_;
    std::uint32_t contactLimit_ = DefaultContactLimit;
    std::uint32_t perContactLimit_ = DefaultPerContactLimit;
    std::uint32_t passStamp_ = 0;
    // Step bodies held at the spin limit in this pass, with the angular
    // acceleration that takes them there within the step.
    struct HeldSpin
    {
        std::uint32_t body;
        float acceleration;
    };
    std::vector<HeldSpin> heldSpins_;
    // Bodies touched by the post-collision pass's contact constraint list.
    std::vector<RigidBody*> contactBodies_;
    // Bodies moved by this position-correction pass, in the order first moved.
    std::vector<Core::RefPtr<RigidBody>> correctedBodies_;
    // Last pass's contacts by body, for keeping them: the bodies (indexed by
    // their keep group); per group and side (body 1, body 2) the first
    // contact not yet kept, and per contact and side the next one of that
    // body, in contact order.
    std::vector<const RigidBody*> keepBodies_;
    std::vector<std::uint32_t> keepHeads_;
    std::vector<std::uint32_t> keepNext_;
    // Contacts chained per body pair, in contact order: per bucket of a hash
    // table of body pairs, the pair's first contact; per contact, the next
    // one of its pair. Seeding chains the new contacts; marking repeats
    // chains the contacts that stand for a touch.
    std::vector<std::uint32_t> pairHeads_;
    std::vector<std::uint32_t> pairNext_;
    // Per chained contact, its body pair (what a probe of the table compares).
    std::vector<BodyPair> pairKeys_;
    // Per contact marking has chained as standing for a touch, what a repeat
    // test compares (see ChainedTouch); a walk of the chain reads them here,
    // side by side, instead of through each contact.
    std::vector<ChainedTouch> pairTouches_;
    // Per contact at the head of a chain, while marking, its chain's first
    // touches (see TouchGroup).
    std::vector<TouchGroup> pairGroups_;
    // The new contacts seeding chained (the first of the list; 0 when it
    // chained none), and each one's bucket, for marking repeats to go on
    // with the table.
    std::uint32_t seededContacts_ = 0;
    std::vector<std::uint32_t> pairBuckets_;
    // Seeding new contacts: per new contact, the last pass's contact it
    // takes over so far, and how far that one's point lies (squared).
    std::vector<Contact*> seedFrom_;
    std::vector<float> seedDistance_;
    // Watches the contacts as they are added, for two runs (see
    // InterleaveRuns) that follow one another: a pass whose callback
    // reported none such does not walk its list for them.
    struct RunWatch
    {
        const RigidBody* body1 = nullptr;
        const RigidBody* body2 = nullptr;
        // Bit k: the contact k places back has the bodies of the one
        // before it.
        std::uint32_t history = 0;
        bool stretch = false;
        void See(const RigidBody* first, const RigidBody* second)
        {
            const bool same = (first == body1) & (second == body2);
            history = (history << 1) | static_cast<std::uint32_t>(same);
            // A run ended just before this one began.
            stretch |= (history & 7u) == 5u;
            body1 = first;
            body2 = second;
        }
    };
    RunWatch addedRuns_;
    // The reported contacts of the last post-collision pass hold two runs
    // that follow one another: its passes interleave runs.
    bool interleaving_ = false;
    // How many constraints the reported contacts made in the last
    // post-collision pass (they head its list).
    std::size_t reportedConstraints_ = 0;
    // Removes the contacts `drop` answers true for, keeping the count of
    // reported contacts.
    template <class Drop> void DropContacts(Drop&& drop);
    // Interleaving runs: per step body, the colours its stretch's contacts
    // took so far; per constraint of a stretch its colour, and the stretch
    // put in colour order with its constraints' row counts.
    std::vector<std::uint64_t> bodyColours_;
    std::vector<std::uint8_t> stretchColours_;
    std::vector<Joint*> stretchOrder_;
    std::vector<std::uint32_t> stretchRows_;
    // The contact pass's step bodies while the joint rounds use the list.
    std::vector<Core::RefPtr<RigidBody>> savedStepBodies_;
};

} // namespace Physics2D
