#include "PhysicsScene.h"
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_JointNail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace engine_test
{

using namespace physics_test;

Core::RefPtr<RigidBody> MakeBody(float mass = 1.0f)
{
    return new RigidBody(MassProperties(mass, mass, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
}

TEST(EngineTest, IdsStartAtOneAndRemovedOnesAreReusedLastFirst)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    EXPECT_EQ(engine->AddRigidBody(nullptr), 0u);
    for (std::uint32_t expected = 1; expected <= 6; ++expected)
    {
        EXPECT_EQ(engine->AddRigidBody(MakeBody().Get()), expected);
    }
    EXPECT_TRUE(engine->RemoveRigidBody(3));
    EXPECT_TRUE(engine->RemoveRigidBody(5));
    for (const std::uint32_t invalid : {0u, 3u, 5u, 7u})
    {
        EXPECT_FALSE(engine->RemoveRigidBody(invalid)) << invalid;
        EXPECT_FALSE(engine->GetRigidBody(invalid)) << invalid;
        EXPECT_FALSE(engine->SetRigidBodyPosition(invalid, {1.0f, 1.0f})) << invalid;
    }
    EXPECT_EQ(engine->AddRigidBody(MakeBody().Get()), 5u);
    EXPECT_EQ(engine->AddRigidBody(MakeBody().Get()), 3u);
    EXPECT_EQ(engine->AddRigidBody(MakeBody().Get()), 7u);

    // After a reset ids start again at 1; the ground body stays.
    RigidBody* ground = engine->GetGroundBody();
    engine->Reset();
    EXPECT_TRUE(engine->GetRigidBodies().empty());
    EXPECT_EQ(engine->AddRigidBody(MakeBody().Get()), 1u);
    EXPECT_EQ(engine->GetGroundBody(), ground);
}

TEST(EngineTest, AddingABodyRunsItsMoveCallback)
{
    int moves = 0;
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    Core::RefPtr<RigidBody> body = new RigidBody(
        MassProperties(1.0f, 1.0f, {}), RigidBody::Euler,
        [](RigidBody*, void* data) { ++*static_cast<int*>(data); }, nullptr, &moves);
    body->SetPosition({2.0f, 3.0f});
    EXPECT_EQ(moves, 0);
    engine->AddRigidBody(body.Get());
    EXPECT_EQ(moves, 1);
}

TEST(EngineTest, StepIsClampedAndAZeroStepMovesNothing)
{
    Scene scene;
    scene.ground = false;
    const std::uint32_t ball = scene.AddCircle({0.0f, 10.0f}, 0.5f, 1.0f);
    const std::uint32_t free = scene.AddCircle({5.0f, 10.0f}, 0.5f, 1.0f, false);
    scene.Body(ball).SetVelocity({1.0f, 0.0f});
    scene.Body(free).SetVelocity({1.0f, 0.0f});
    // A spring without damping divides by the step: a step of 0 must not
    // turn it into NaN.
    Core::RefPtr<JointNail> spring = new JointSpring({0.0f, 10.0f}, {0.0f, 10.0f}, 0.5f);
    spring->SetSpring(50.0f, 0.0f);
    scene.Engine().AddJoint(0, ball, spring.Get());

    scene.Engine().Update(0.05f);
    EXPECT_EQ(PhysicsEngine::GetSimulationStep(), 0.02f);
    EXPECT_EQ(PhysicsEngine::GetSimulationInverseStep(), 50.0f);
    EXPECT_EQ(scene.Body(free).GetPosition(), Vector2D(5.02f, 10.0f));

    // A step that is no number (a broken frame timer) moves nothing either.
    for (const float dt : {0.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(dt);
        const Vector2D position = scene.Body(ball).GetPosition();
        const Vector2D velocity = scene.Body(ball).GetVelocity();
        scene.Step(dt);
        EXPECT_EQ(PhysicsEngine::GetSimulationStep(), 0.0f);
        EXPECT_EQ(PhysicsEngine::GetSimulationInverseStep(), 0.0f);
        EXPECT_EQ(scene.Body(ball).GetPosition(), position);
        EXPECT_EQ(scene.Body(ball).GetVelocity(), velocity);
    }
}

TEST(EngineTest, RemovingABodyRebindsItsJointsAndDropsItsContacts)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    const std::uint32_t a = engine->AddRigidBody(MakeBody().Get());
    const std::uint32_t b = engine->AddRigidBody(MakeBody().Get());
    engine->SetRigidBodyPosition(b, {1.0f, 0.0f});
    Joint* joint = engine->AddJoint(a, b, new JointNail({0.5f, 0.0f}, {0.5f, 0.0f}, 0.2f));
    Contact* contact = engine->AddContact(b, a, new Contact({}, {1.0f, 0.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 1));
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(contact, nullptr);

    ASSERT_TRUE(engine->RemoveRigidBody(a));
    EXPECT_EQ(joint->GetBody1(), engine->GetGroundBody());
    EXPECT_EQ(joint->GetBody2(), engine->GetRigidBody(b).Get());
    // Prepared again: body 2's anchor is unchanged in its own frame.
    EXPECT_EQ(static_cast<JointNail*>(joint)->GetLocalAnchor2(), Vector2D(-0.5f, 0.0f));
    EXPECT_TRUE(engine->GetContacts().empty());
}

TEST(EngineTest, JointsAndContactsBindTheGroundBodyForInvalidIds)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (int i = 0; i < 7; ++i)
    {
        engine->AddRigidBody(MakeBody().Get());
    }
    engine->SetRigidBodyPosition(7, {3.0f, 4.0f});
    EXPECT_EQ(engine->AddContact(0, 0, new Contact()), nullptr);
    EXPECT_EQ(engine->AddContact(0, 99, new Contact()), nullptr);
    EXPECT_EQ(engine->AddJoint(0, 0, new JointFixed()), nullptr);
    EXPECT_EQ(engine->AddJoint(1, 2, nullptr), nullptr);
    EXPECT_TRUE(engine->GetContacts().empty());
    EXPECT_TRUE(engine->GetJoints().empty());

    Contact* contact = engine->AddContact(
        7, 0, new Contact({3.0f, 3.5f}, {0.0f, 1.0f}, {3.0f, 4.0f}, {9.0f, 9.0f}, 0.0f, 0.3f, 0.5f, 0));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetBody2(), engine->GetGroundBody());
    EXPECT_EQ(contact->GetContactPosition2(), Vector2D());
    EXPECT_EQ(contact->GetDisplacement1(), Vector2D());
}

TEST(EngineTest, ByIdSettersScaleVelocitiesAndTakeDegrees)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    const std::uint32_t id = engine->AddRigidBody(MakeBody(2.0f).Get());
    for (const float refused :
         {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        engine->SetScale(refused);
        EXPECT_EQ(PhysicsEngine::GetScale(), 1.0f);
    }
    engine->SetScale(2.0f);
    ASSERT_TRUE(engine->SetRigidBodyVelocity(id, {1.0f, -1.0f}));
    EXPECT_EQ(engine->GetRigidBody(id)->GetVelocity(), Vector2D(2.0f, -2.0f));
    Vector2D velocity;
    ASSERT_TRUE(engine->GetRigidBodyVelocity(id, velocity));
    EXPECT_EQ(velocity, Vector2D(1.0f, -1.0f));
    engine->SetScale(1.0f);

    ASSERT_TRUE(engine->SetRigidBodyAngularVelocity(id, 90.0f));
    float degrees = 0.0f;
    ASSERT_TRUE(engine->GetRigidBodyAngularVelocity(id, degrees));
    EXPECT_NEAR(degrees, 90.0f, 1e-4f);

    // Mass properties cross as they stand: the inverses are not derived.
    MassProperties odd(4.0f, 8.0f, {0.5f, 0.0f});
    odd.SetMass(4.0f);
    ASSERT_TRUE(engine->SetMassProperties(id, odd));
    MassProperties read;
    ASSERT_TRUE(engine->GetMassProperties(id, read));
    EXPECT_EQ(read.GetInverseMass(), 0.25f);
    EXPECT_EQ(read.GetCenterOfMass(), Vector2D(0.5f, 0.0f));
    EXPECT_FALSE(engine->GetMassProperties(2, read));

    engine->SetAccuracy(3);
    EXPECT_EQ(engine->GetAccuracy(), 10u);
    engine->SetAccuracy(40);
    EXPECT_EQ(engine->GetAccuracy(), 40u);

    // A force for a missing body is refused, and released when nobody else
    // holds it; the body's first force has id 0.
    EXPECT_EQ(engine->AddRigidBodyForce(5, new GravityForce({0.0f, -1.0f}, 9.8f)), Forces::InvalidId);
    EXPECT_EQ(engine->AddRigidBodyForce(id, new GravityForce({0.0f, -1.0f}, 9.8f)), 0u);
    EXPECT_TRUE(engine->RemoveRigidBodyForce(id, 0));
    EXPECT_FALSE(engine->RemoveRigidBodyForce(id, 0));
    EXPECT_TRUE(engine->RemoveAllRigidBodyForces(id));
    EXPECT_FALSE(engine->RemoveAllRigidBodyForces(9));
}

TEST(EngineTest, CloneAddsACopyOwnedByTheNewUserWord)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    const std::uint32_t id = engine->AddRigidBody(MakeBody().Get());
    engine->SetRigidBodyPosition(id, {1.0f, 2.0f});
    int owner = 0;
    const std::uint32_t copy = engine->CloneRigidBody(id, &owner);
    ASSERT_EQ(copy, 2u);
    EXPECT_EQ(engine->GetRigidBody(copy)->GetPosition(), Vector2D(1.0f, 2.0f));
    EXPECT_EQ(engine->GetRigidBody(copy)->GetData(), &owner);
    EXPECT_EQ(engine->CloneRigidBody(9, nullptr), 0u);
}

// The contact-list callback of the carry-over test: one new contact on body 1.
void OneNewContact(PhysicsEngine* engine, void*)
{
    engine->AddContact(1, 2, new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 1));
}

TEST(EngineTest, EarlierContactsCarryOverWithinTheLimits)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (int i = 0; i < 3; ++i)
    {
        engine->AddRigidBody(MakeBody().Get());
    }
    // 30 earlier contacts share body 1 with the new one; 5 touch only the
    // ground body in common with it, which does not count.
    for (int i = 0; i < 30; ++i)
    {
        engine->AddContact(1, 3, new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 1));
    }
    for (int i = 0; i < 5; ++i)
    {
        engine->AddContact(3, 0, new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 0));
    }
    const Contact* first = engine->GetContacts()[0].Get();
    engine->SetContactListUpdate(&OneNewContact);
    engine->PostCollisionUpdate(0.02f);
    ASSERT_EQ(engine->GetContacts().size(), 26u);
    // The new contact first, then the earlier ones in their order.
    EXPECT_EQ(engine->GetContacts()[0]->GetBody2(), engine->GetRigidBody(2).Get());
    EXPECT_EQ(engine->GetContacts()[1].Get(), first);

    // A contact that shares only the ground body is not carried over.
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*) {
            e->AddContact(2, 0, new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 0));
        });
    engine->PostCollisionUpdate(0.02f);
    EXPECT_EQ(engine->GetContacts().size(), 1u);
}

TEST(EngineTest, CarriedOverContactsKeepTheirOrderWhicheverSideTheyShare)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (int i = 0; i < 5; ++i)
    {
        engine->AddRigidBody(MakeBody().Get());
    }
    // Earlier contacts sharing the new one's body 1, its body 2, both, or
    // neither (the pairs 3-5 and 2-1 share no side in its place).
    const std::uint32_t pairs[][2] = {{1, 3}, {4, 2}, {3, 5}, {1, 2}, {2, 1}, {5, 2}, {1, 4}};
    for (const auto& pair : pairs)
    {
        engine->AddContact(pair[0], pair[1], new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 1));
    }
    std::vector<const Contact*> earlier;
    for (const auto& contact : engine->GetContacts())
    {
        earlier.push_back(contact.Get());
    }
    engine->SetContactListUpdate(&OneNewContact);
    engine->PostCollisionUpdate(0.02f);
    const auto& contacts = engine->GetContacts();
    ASSERT_EQ(contacts.size(), 6u);
    const std::size_t keptInOrder[] = {0, 1, 3, 5, 6};
    for (std::size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(contacts[k + 1].Get(), earlier[keptInOrder[k]]) << "kept contact " << k;
    }
}

TEST(EngineTest, AnEarlierContactWithoutABodyIsKeptByThePlainWalk)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (int i = 0; i < 3; ++i)
    {
        engine->AddRigidBody(MakeBody().Get());
    }
    // The new contact couples 1 and 2. The fourth earlier contact lost its
    // body 2 after it was added (and was switched off); it still shares
    // body 1.
    const std::uint32_t pairs[][2] = {{1, 3}, {3, 2}, {2, 1}, {1, 3}, {1, 2}};
    std::vector<const Contact*> earlier;
    for (const auto& pair : pairs)
    {
        earlier.push_back(
            engine->AddContact(pair[0], pair[1], new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 1)));
    }
    engine->GetContacts()[3]->SetBody2(nullptr);
    engine->GetContacts()[3]->SetActive(false);
    engine->SetContactListUpdate(&OneNewContact);
    engine->PostCollisionUpdate(0.02f);
    const auto& contacts = engine->GetContacts();
    ASSERT_EQ(contacts.size(), 5u);
    const std::size_t keptInOrder[] = {0, 1, 3, 4};
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(contacts[k + 1].Get(), earlier[keptInOrder[k]]) << "kept contact " << k;
    }
    // Two rows each for the new contact and the earlier ones between 1 and
    // 3 and between 3 and 2; the earlier one between 1 and 2 repeats the
    // new one.
    EXPECT_EQ(engine->GetSolver().GetRowCount(), 6u);
}

TEST(EngineTest, AContactAddedAgainWhileCarriedOverIsPreparedWhereTheCallbackLeftTheBodies)
{
    // The callback reports a fresh touch at the body's place, adds the last
    // pass's contact again (so that it is new and kept at once) and then
    // moves the body a long way. The contact, taken where the body now
    // stands, is no copy of the fresh touch: the new one stands for its own
    // touch, and its kept copy repeats it. Read where the body stood when
    // it was added, it would copy the fresh touch in the new list and stand
    // as the kept one: not marked as a repeat at the end, the velocity pass
    // would solve it twice.
    static Core::RefPtr<Contact> carried;
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    engine->GetSolver().SetWarmStart(true);
    engine->AddRigidBody(MakeBody().Get());
    carried = new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.0f, 0.5f, 0);
    engine->SetContactListUpdate([](PhysicsEngine* e, void*) { e->AddContact(1, 0, carried.Get()); });
    engine->PostCollisionUpdate(1.0f / 60.0f);
    engine->Update(1.0f / 60.0f);
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*)
        {
            const Math::Vector2D at = e->GetRigidBody(1)->GetPosition();
            e->AddContact(1, 0, new Contact(at, {0.0f, 1.0f}, at, {}, 0.0f, 0.0f, 0.5f, 0));
            e->AddContact(1, 0, carried.Get());
            e->SetRigidBodyPosition(1, at + Math::Vector2D{1.0f, 0.0f});
        });
    engine->PostCollisionUpdate(1.0f / 60.0f);
    ASSERT_EQ(engine->GetContacts().size(), 3u);
    EXPECT_EQ(engine->GetContacts()[2].Get(), carried.Get());
    EXPECT_EQ(engine->GetSolver().GetRowCount(), 4u);
    engine->Update(1.0f / 60.0f);
    EXPECT_EQ(engine->GetSolver().GetRowCount(), 2u);
    carried.Reset();
}

TEST(EngineTest, WarmStartedContactsKeepTheirLoadFromPassToPass)
{
    // A body resting on the ground; the bridge reports the same touch anew
    // every pass, and once a touch facing another way.
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    engine->GetSolver().SetWarmStart(true);
    const std::uint32_t id = engine->AddRigidBody(MakeBody().Get());
    engine->AddRigidBodyForce(id, new GravityForce({0.0f, -1.0f}, 10.0f));
    static bool sideways = false;
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*)
        {
            const Math::Vector2D normal = sideways ? Math::Vector2D{1.0f, 0.0f} : Math::Vector2D{0.0f, 1.0f};
            e->AddContact(1, 0, new Contact({0.0f, 0.0f}, normal, {}, {}, 0.0f, 0.0f, 0.5f, 0));
        });
    engine->PostCollisionUpdate(1.0f / 60.0f);
    engine->Update(1.0f / 60.0f);
    // The velocity pass held the body's weight over the step.
    Contact* first = engine->GetContacts()[0].Get();
    const float load = first->GetKeptMultipliers(false)[0];
    EXPECT_GT(load, 0.0f);

    // The new report of the same touch takes the load over; the carried-over
    // contact gives it up, so the touch is not pushed twice.
    engine->PostCollisionUpdate(1.0f / 60.0f);
    ASSERT_EQ(engine->GetContacts().size(), 2u);
    EXPECT_EQ(engine->GetContacts()[1].Get(), first);
    EXPECT_EQ(engine->GetContacts()[0]->GetKeptMultipliers(false)[0], load);
    EXPECT_EQ(first->GetKeptMultipliers(false)[0], 0.0f);

    // A touch facing another way is a different touch: it starts from
    // nothing.
    engine->Update(1.0f / 60.0f);
    sideways = true;
    engine->PostCollisionUpdate(1.0f / 60.0f);
    EXPECT_EQ(engine->GetContacts()[0]->GetKeptMultipliers(false)[0], 0.0f);
    sideways = false;
}

TEST(EngineTest, CarriedOverCopiesOfATouchAreSolvedOnce)
{
    // A body on the ground; the bridge reports one touch per pass. The
    // second report follows the first one as given in the table.
    struct Case
    {
        const char* what;
        Math::Vector2D point;
        Math::Vector2D normal;
        std::uint32_t positionRows;
        std::uint32_t velocityRows;
        std::uint32_t warmVelocityRows;
    };
    const Case cases[] = {
        {"the same touch again", {0.0f, 0.0f}, {0.0f, 1.0f}, 2, 4, 2},
        {"a touch a little further on", {0.01f, 0.0f}, {0.0f, 1.0f}, 2, 4, 2},
        {"a touch at another point", {0.5f, 0.0f}, {0.0f, 1.0f}, 4, 4, 4},
        {"a touch facing another way", {0.0f, 0.0f}, {1.0f, 0.0f}, 4, 4, 4},
    };
    static Math::Vector2D point;
    static Math::Vector2D normal;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const bool warmStart : {false, true})
        {
            Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
            engine->GetSolver().SetWarmStart(warmStart);
            const std::uint32_t id = engine->AddRigidBody(MakeBody().Get());
            engine->AddRigidBodyForce(id, new GravityForce({0.0f, -1.0f}, 10.0f));
            engine->SetContactListUpdate(
                [](PhysicsEngine* e, void*)
                { e->AddContact(1, 0, new Contact(point, normal, {}, {}, 0.0f, 0.0f, 0.5f, 0)); });
            point = {};
            normal = {0.0f, 1.0f};
            engine->PostCollisionUpdate(1.0f / 60.0f);
            engine->Update(1.0f / 60.0f);
            point = c.point;
            normal = c.normal;
            engine->PostCollisionUpdate(1.0f / 60.0f);
            // The carried-over contact stays in the list either way.
            ASSERT_EQ(engine->GetContacts().size(), 2u);
            EXPECT_EQ(engine->GetSolver().GetRowCount(), c.positionRows);
            engine->Update(1.0f / 60.0f);
            EXPECT_EQ(engine->GetSolver().GetRowCount(), warmStart ? c.warmVelocityRows : c.velocityRows);
            // The body rests on the ground whichever way.
            EXPECT_NEAR(engine->GetRigidBody(id)->GetVelocity().y, 0.0f, 1e-4f);
        }
    }
}

TEST(EngineTest, RepeatedReportsWithinAPassAreSolvedOnce)
{
    // A body on the ground touched at x = 0 in the first pass; the second
    // pass reports the touches of the table (the first pass's contact is
    // carried over behind them). A touch that repeats an earlier active one
    // of the pass fills no rows; a switched-off contact stands for nothing.
    struct Touch
    {
        float x;
        bool active;
    };
    struct Case
    {
        const char* what;
        std::vector<Touch> touches;
        std::uint32_t positionRows;
    };
    const Case cases[] = {
        {"the same touch twice", {{0.0f, true}, {0.0f, true}}, 2},
        {"a copy a little further on, after another touch", {{0.0f, true}, {0.5f, true}, {0.01f, true}}, 4},
        {"a switched-off report first", {{0.0f, false}, {0.0f, true}}, 2},
        {"a switched-off report between", {{0.5f, true}, {0.0f, false}, {0.0f, true}}, 4},
        {"only a switched-off report", {{0.0f, false}}, 2},
        // More touches of one pair than a repeat test takes at once: a copy
        // of the fifth, and the carried-over contact repeating the fifth.
        {"a copy of the fifth of five touches",
         {{0.5f, true}, {1.0f, true}, {1.5f, true}, {2.0f, true}, {2.5f, true}, {2.51f, true}},
         12},
        {"the carried-over touch again as the fifth",
         {{0.5f, true}, {1.0f, true}, {1.5f, true}, {2.0f, true}, {0.0f, true}},
         10},
    };
    static const std::vector<Touch>* reported = nullptr;
    const std::vector<Touch> first = {{0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Warm started, the new contacts are chained per pair for seeding
        // before the repeats are marked; cold, they are not.
        for (const bool warmStart : {false, true})
        {
            Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
            engine->GetSolver().SetWarmStart(warmStart);
            const std::uint32_t id = engine->AddRigidBody(MakeBody().Get());
            engine->AddRigidBodyForce(id, new GravityForce({0.0f, -1.0f}, 10.0f));
            engine->SetContactListUpdate(
                [](PhysicsEngine* e, void*)
                {
                    for (const Touch& touch : *reported)
                    {
                        e->AddContact(1, 0, new Contact({touch.x, 0.0f}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.0f, 0.5f, 0))
                            ->SetActive(touch.active);
                    }
                });
            reported = &first;
            engine->PostCollisionUpdate(1.0f / 60.0f);
            engine->Update(1.0f / 60.0f);
            reported = &c.touches;
            engine->PostCollisionUpdate(1.0f / 60.0f);
            ASSERT_EQ(engine->GetContacts().size(), c.touches.size() + 1);
            EXPECT_EQ(engine->GetSolver().GetRowCount(), c.positionRows) << "warm start " << warmStart;
        }
    }
    reported = nullptr;
}

TEST(EngineTest, ASwitchedOffPairHidesNoOtherPairsTouch)
{
    // Many pairs of bodies at rest, each touching once per pass; every other
    // pair's report is switched off. Each carried-over copy of an active
    // pair's touch repeats the pair's new contact, whichever pairs share the
    // buckets of the table that finds them, so only the new contacts of the
    // active pairs fill rows.
    constexpr std::uint32_t Pairs = 450;
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    engine->GetSolver().SetWarmStart(true);
    for (std::uint32_t k = 0; k < Pairs; ++k)
    {
        for (const float y : {0.0f, 1.0f})
        {
            const Core::RefPtr<RigidBody> body = MakeBody();
            body->SetPosition({3.0f * static_cast<float>(k), y});
            engine->AddRigidBody(body.Get());
        }
    }
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*)
        {
            for (std::uint32_t k = 0; k < Pairs; ++k)
            {
                const float x = 3.0f * static_cast<float>(k);
                e->AddContact(2 * k + 2, 2 * k + 1,
                              new Contact({x, 0.5f}, {0.0f, 1.0f}, {x, 1.0f}, {x, 0.0f}, 0.0f, 0.0f, 0.5f, 1))
                    ->SetActive(k % 2 == 0);
            }
        });
    // The second pass carries the first one's contacts over.
    for (int pass = 0; pass < 2; ++pass)
    {
        engine->PostCollisionUpdate(1.0f / 60.0f);
        ASSERT_EQ(engine->GetContacts().size(), pass == 0 ? Pairs : 2 * Pairs);
        EXPECT_EQ(engine->GetSolver().GetRowCount(), Pairs) << "pass " << pass;
        engine->Update(1.0f / 60.0f);
        EXPECT_EQ(engine->GetSolver().GetRowCount(), Pairs) << "pass " << pass;
    }
}

TEST(EngineTest, StretchesOfTouchesAtSeveralPointsAreSolvedByColour)
{
    // A column of bodies, each touching the one below (the first, the
    // ground) at x = -0.5 and at x = +0.5, reported one after the other;
    // then a lone touch, and a touch at two points once more. The column's
    // touches follow one another: they are solved colour by colour, the left
    // points of every other touch first. The last touch is a run alone,
    // after a lone one, and keeps its order.
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (int i = 1; i <= 6; ++i)
    {
        const Core::RefPtr<RigidBody> body = MakeBody();
        body->SetPosition({0.0f, static_cast<float>(i)});
        engine->AddRigidBody(body.Get());
    }
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*)
        {
            const auto touch = [e](std::uint32_t upper, float x)
            {
                const float y = static_cast<float>(upper);
                e->AddContact(upper, upper - 1,
                              new Contact({x, y - 0.5f}, {0.0f, 1.0f}, {0.0f, y}, {0.0f, y - 1.0f}, 0.0f, 0.0f,
                                          0.5f, 1));
            };
            for (std::uint32_t upper = 1; upper <= 4; ++upper)
            {
                touch(upper, -0.5f);
                touch(upper, 0.5f);
            }
            touch(5, -0.5f);
            touch(6, -0.5f);
            touch(6, 0.5f);
        });
    struct Solved
    {
        std::uint32_t upper;
        float x;
    };
    const Solved order[] = {{1, -0.5f}, {3, -0.5f}, {1, 0.5f}, {3, 0.5f}, {2, -0.5f}, {4, -0.5f},
                            {2, 0.5f},  {4, 0.5f},  {5, -0.5f}, {6, -0.5f}, {6, 0.5f}};
    for (const bool position : {true, false})
    {
        SCOPED_TRACE(position ? "position pass" : "velocity pass");
        position ? engine->PostCollisionUpdate(1.0f / 60.0f) : engine->Update(1.0f / 60.0f);
        const std::uint32_t rows = engine->GetSolver().GetRowCount();
        ASSERT_EQ(rows, 2 * std::size(order));
        const RowWindow window = engine->GetSolver().GetRowWindow(0, rows);
        for (std::size_t k = 0; k < std::size(order); ++k)
        {
            SCOPED_TRACE(k);
            // The normal row: its bodies, and which side of body 1's centre
            // the point lies on (the sign of its turning term).
            EXPECT_EQ(window.records[2 * k].body1, engine->GetRigidBody(order[k].upper).Get());
            EXPECT_GT(window.jacobian[6 * 2 * k + 2] * order[k].x, 0.0f);
        }
    }
}

TEST(EngineTest, AStretchAroundOneBodyGoesPastTheColoursInListOrder)
{
    // Thirty-five bodies each touching one hub at two points, then a pair of
    // other bodies touching at two points. Every hub contact shares the hub,
    // so each takes the next colour, the last seven past the sixty-four
    // colours together in the last one, in list order; the other pair's two
    // contacts take the first two colours, behind the hub's first two.
    constexpr std::uint32_t Spokes = 35;
    constexpr std::uint32_t Other = Spokes + 2;
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    for (std::uint32_t i = 0; i <= Other; ++i)
    {
        const Core::RefPtr<RigidBody> body = MakeBody();
        body->SetPosition({3.0f * static_cast<float>(i), 0.0f});
        engine->AddRigidBody(body.Get());
    }
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*)
        {
            const auto touch = [e](std::uint32_t id1, std::uint32_t id2)
            {
                for (const float x : {-0.5f, 0.5f})
                {
                    e->AddContact(id1, id2, new Contact({x, 0.0f}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.0f, 0.5f, 1));
                }
            };
            for (std::uint32_t spoke = 2; spoke <= Spokes + 1; ++spoke)
            {
                touch(spoke, 1);
            }
            touch(Other + 1, Other);
        });
    // Body 1 of each contact in the order solved.
    std::vector<std::uint32_t> order = {2, Other + 1, 2, Other + 1};
    for (std::uint32_t k = 2; k < 2 * Spokes; ++k)
    {
        order.push_back(2 + k / 2);
    }
    engine->PostCollisionUpdate(1.0f / 60.0f);
    ASSERT_EQ(engine->GetSolver().GetRowCount(), 2 * order.size());
    const RowWindow window = engine->GetSolver().GetRowWindow(0, engine->GetSolver().GetRowCount());
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        EXPECT_EQ(window.records[2 * k].body1, engine->GetRigidBody(order[k]).Get()) << k;
    }
}

TEST(EngineTest, PositionPassListsContactJointsAndClosesEveryJoint)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    std::uint32_t ids[7];
    for (std::uint32_t& id : ids)
    {
        id = engine->AddRigidBody(MakeBody().Get());
    }
    // ground - 1 - 2 chained, 3 - 4 and 5 - 6 apart, 6 - 7 inactive; the
    // only contact is body 4's with the ground. 5 - 6 are nailed at x = 1
    // and 6 has drifted 0.2 away from the nail.
    engine->AddJoint(0, ids[0], new JointFixed());
    engine->AddJoint(ids[0], ids[1], new JointFixed());
    engine->AddJoint(ids[2], ids[3], new JointFixed());
    engine->SetRigidBodyPosition(ids[5], {2.0f, 0.0f});
    engine->AddJoint(ids[4], ids[5], new JointNail({1.0f, 0.0f}, {1.0f, 0.0f}, 0.5f));
    engine->AddJoint(ids[5], ids[6], new JointFixed())->SetActive(false);
    engine->SetRigidBodyPosition(ids[5], {2.2f, 0.0f});
    engine->SetRigidBodyPosition(ids[6], {5.0f, 0.0f});
    engine->SetContactListUpdate(
        [](PhysicsEngine* e, void*) {
            e->AddContact(4, 0, new Contact({}, {0.0f, 1.0f}, {}, {}, 0.0f, 0.3f, 0.5f, 0));
        });
    engine->PostCollisionUpdate(0.02f);
    // The pass's step bodies: those of the contact (4, ground), then those
    // reached through joints: body 1 through the ground joint, body 2
    // through it, body 3 through 4.
    const auto& step = engine->GetStepBodies();
    const std::vector<RigidBody*> expected = {engine->GetRigidBody(4).Get(), engine->GetGroundBody(),
                                              engine->GetRigidBody(1).Get(), engine->GetRigidBody(2).Get(),
                                              engine->GetRigidBody(3).Get()};
    ASSERT_EQ(step.size(), expected.size());
    for (std::size_t k = 0; k < step.size(); ++k)
    {
        EXPECT_EQ(step[k].Get(), expected[k]) << k;
    }
    // Every active joint is closed afterwards, touched by a contact or not:
    // each round takes its correction factor's share of what
    // is left. The inactive joint moves nothing.
    const float gap =
        (engine->GetRigidBody(6)->GetPosition() - engine->GetRigidBody(5)->GetPosition()).x - 2.0f;
    EXPECT_NEAR(gap, 0.2f * std::pow(0.5f, PhysicsEngine::JointCorrectionRounds), 1e-4f);
    EXPECT_EQ(engine->GetRigidBody(7)->GetPosition().x, 5.0f);
}

TEST(EngineTest, JointCorrectionMovesOnlyJointsThatAreOpen)
{
    // Two bodies nailed at x = 1 with correction factor `factor`, body 2
    // pulled away from the nail by `drift` before the pass. A joint closed
    // to within the tolerance is left alone: nothing moves and no body is
    // called back; one open wider is closed and both bodies hear of it. The
    // drift is measured, not the share of it one round takes out, so a
    // joint with a small factor is closed as far as one with factor 1.
    struct Case
    {
        float drift;
        float factor;
        int callbacks;
    };
    const float tolerance = PhysicsEngine::JointCorrectionTolerance;
    for (const Case& c : {Case{0.0f, 1.0f, 0}, Case{0.5f * tolerance, 1.0f, 0}, Case{0.2f, 1.0f, 2},
                          Case{2.0f * tolerance, 0.25f, 2}})
    {
        SCOPED_TRACE(c.drift);
        Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
        int callbacks = 0;
        const auto count = [](RigidBody*, void* counter) { ++*static_cast<int*>(counter); };
        const std::uint32_t a = engine->AddRigidBody(
            new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Euler, nullptr, count, &callbacks));
        const std::uint32_t b = engine->AddRigidBody(
            new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Euler, nullptr, count, &callbacks));
        engine->SetRigidBodyPosition(b, {2.0f, 0.0f});
        engine->AddJoint(a, b, new JointNail({1.0f, 0.0f}, {1.0f, 0.0f}, c.factor));
        engine->SetRigidBodyPosition(b, {2.0f + c.drift, 0.0f});
        callbacks = 0;
        engine->PostCollisionUpdate(1.0f / 60.0f);
        EXPECT_EQ(callbacks, c.callbacks);
        const float a1 = engine->GetRigidBody(a)->GetPosition().x;
        const float b1 = engine->GetRigidBody(b)->GetPosition().x;
        if (c.callbacks == 0)
        {
            EXPECT_EQ(a1, 0.0f);
            EXPECT_EQ(b1, 2.0f + c.drift);
        }
        else
        {
            EXPECT_LT(std::fabs(b1 - a1 - 2.0f), tolerance);
        }
    }
}

TEST(EngineTest, StackOfTenBoxesStaysStanding)
{
    Scene scene(0.3f, 0.5f);
    scene.Engine().SetAccuracy(10);
    // Ten sweeps carry support only a few boxes up; each pass starts from
    // its own phase's last multipliers instead.
    scene.Engine().GetSolver().SetWarmStart(true);
    std::vector<std::uint32_t> boxes;
    for (int i = 0; i < 10; ++i)
    {
        boxes.push_back(scene.AddBox({0.0f, 0.5f + static_cast<float>(i)}, {0.5f, 0.5f}, 1.0f));
    }
    for (int frame = 0; frame < 600; ++frame)
    {
        scene.Step();
    }
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const RigidBody& box = scene.Body(boxes[i]);
        EXPECT_NEAR(box.GetPosition().x, 0.0f, 0.05f);
        EXPECT_NEAR(box.GetPosition().y, 0.5f + static_cast<float>(i), 0.05f);
        EXPECT_NEAR(box.GetOrientation(), 0.0f, 2.0f);
        EXPECT_LT(box.GetVelocity().Length(), 0.1f);
    }
    EXPECT_LT(scene.Penetration(), 0.02f);
}

} // namespace engine_test
