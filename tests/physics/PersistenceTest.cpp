/*
 * Tests writing physics objects to Core::MemoryFile and reading them back. Every storable class is
 * made by name with its defaults. Solvers, a busy body and its forces round-trip to identical
 * bytes, and a read body then steps exactly as its original. Truncated or inconsistent body
 * records are refused, and the target body is left byte for byte as it was. Archive writes an
 * object so that ReadObject can make it again, while Record writes only a body's own record, which
 * Read fills into an existing body.
 */
#include "core/Core_MemoryFile.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_ODESolver.h"
#include "physics/Physics_RigidBody.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace persistence_test
{

using namespace Physics2D;
using Math::Vector2D;
using Bytes = std::vector<std::uint8_t>;

// x is read before d[0] is written, so the result stays right when state and result are the same
// vector.
void Oscillator(float, const std::vector<float>& s, std::vector<float>& d, void*)
{
    const float x = s[0];
    d[0] = s[1];
    d[1] = -x;
}

Bytes Archive(Core::Object* object)
{
    Core::MemoryFile file;
    // WriteObject writes a record that ReadObject can make into a new object; the buffer is copied
    // out before the file goes away.
    file.WriteObject(object);
    return file.GetBuffer();
}

Bytes Record(const RigidBody& body)
{
    Core::MemoryFile file;
    // Unlike Archive, only the body's own record is written, as Read expects it on a body that
    // already exists.
    body.Write(file);
    return file.GetBuffer();
}

// A body with every part of its record in use: mass properties with an
// off-centre centre of mass, forces with an empty slot, velocities, a turned
// position and Runge-Kutta integrators that have stepped.
Core::RefPtr<RigidBody> BusyBody()
{
    // A mass of 3 with its centre at (0.25, -0.5) puts the centre of mass off the body's origin.
    Core::RefPtr<RigidBody> body = new RigidBody(MassProperties(3.0f, 0.75f, {0.25f, -0.5f}),
                                                 RigidBody::RungeKutta, nullptr, nullptr, nullptr);
    body->SetPosition({4.0f, -2.0f});
    body->SetOrientation(33.0f);
    body->SetVelocity({1.5f, 0.5f});
    body->SetAngularVelocity(45.0f);
    body->AddForce(new ConstantForce({4.0f, -1.0f}, {0.0f, 2.0f}, 0.0f, ConstantForce::ModeForceAtPoint));
    body->AddForce(new GravityForce({0.0f, -1.0f}, 9.8f));
    body->AddForce(new DragForce(0.5f, 0.01f, 30.0f));
    body->AddForce(new ConstantForce({}, {1.0f, 0.0f}, 0.0f, ConstantForce::ModeTorque));
    // Removing slots 1 and 3 leaves forces in slots 0 and 2, with two free ids to store.
    body->RemoveForce(1);
    body->RemoveForce(3);
    // Five steps give the Runge-Kutta integrators a state and time of their own to write.
    for (int i = 0; i < 5; ++i)
    {
        body->AccumulateForces(0.02f);
        body->Integrate(0.02f);
    }
    return body;
}

TEST(PersistenceTest, EveryStorableClassIsCreatedByItsName)
{
    for (const char* name : {"Physics2D::RigidBody", "Physics2D::ConstantForce", "Physics2D::GravityForce",
                             "Physics2D::DragForce", "Physics2D::ODESolverEuler", "Physics2D::ODESolverHeun",
                             "Physics2D::ODESolverRungeKuttaN4"})
    {
        SCOPED_TRACE(name);
        Core::RefPtr<Core::Object> object = Core::CreateObject(name);
        ASSERT_TRUE(object);
        EXPECT_STREQ(object->GetClassName(), name);
    }
    Core::RefPtr<GravityForce> gravity =
        static_cast<GravityForce*>(Core::CreateObject("Physics2D::GravityForce"));
    // Gravity made by name points along -y with magnitude 9.8.
    EXPECT_EQ(gravity->GetDirection(), Vector2D(0.0f, -1.0f));
    EXPECT_EQ(gravity->GetMagnitude(), 9.8f);
    Core::RefPtr<ConstantForce> constant =
        static_cast<ConstantForce*>(Core::CreateObject("Physics2D::ConstantForce"));
    EXPECT_EQ(constant->GetMode(), std::uint32_t{ConstantForce::ModeForce});
}

TEST(PersistenceTest, EveryRecordRoundTripsByteForByte)
{
    std::vector<Core::RefPtr<Core::Object>> objects;
    for (Core::RefPtr<ODESolver> solver :
         {Core::RefPtr<ODESolver>(new ODESolverEuler(&Oscillator, {1.0f, 0.0f}, nullptr)),
          Core::RefPtr<ODESolver>(new ODESolverHeun(&Oscillator, {1.0f, 0.0f}, nullptr)),
          Core::RefPtr<ODESolver>(new ODESolverRungeKuttaN4(&Oscillator, {1.0f, 0.0f}, nullptr))})
    {
        solver->Step(0.1f);
        solver->Step(0.1f);
        objects.emplace_back(solver.Get());
    }
    Core::RefPtr<RigidBody> body = BusyBody();
    objects.emplace_back(body.Get());
    // Freed slots give null and are skipped, so only the forces in slots 0 and 2 are archived.
    for (std::uint32_t id = 0; id < body->GetForces().GetSlotCount(); ++id)
    {
        if (Force* force = body->GetForces().GetForce(id))
        {
            objects.emplace_back(force);
        }
    }
    // A body with the None integrator writes its two integrators as absent objects.
    objects.emplace_back(
        new RigidBody(MassProperties(1.0f, 0.0f, {}), RigidBody::None, nullptr, nullptr, nullptr));

    for (const Core::RefPtr<Core::Object>& object : objects)
    {
        SCOPED_TRACE(object->GetClassName());
        const Bytes written = Archive(object.Get());
        Core::MemoryFile file(written.data(), static_cast<std::uint32_t>(written.size()));
        Core::RefPtr<Core::Object> read = file.ReadObject();
        ASSERT_FALSE(file.Failed()) << Core::GetFileErrorText(file.GetError());
        // Each record is read to its end with no bytes left over.
        EXPECT_EQ(file.GetBytesLeft(), 0u);
        ASSERT_TRUE(read);
        // Writing the read object again must give the very bytes first written.
        EXPECT_EQ(Archive(read.Get()), written);
    }
}

TEST(PersistenceTest, ReadBodyCarriesOnAsTheOriginal)
{
    Core::RefPtr<RigidBody> original = BusyBody();
    // The static limit is 3 while writing and then changed, so reading must bring back the 3.
    RigidBody::SetMaximumAngularVelocity(3.0f);
    const Bytes written = Archive(original.Get());
    RigidBody::SetMaximumAngularVelocity(6.2831855f);

    Core::MemoryFile file(written.data(), static_cast<std::uint32_t>(written.size()));
    Core::RefPtr<RigidBody> read = dynamic_cast<RigidBody*>(file.ReadObject());
    ASSERT_TRUE(read);
    // The limit travels with every body.
    EXPECT_EQ(RigidBody::GetMaximumAngularVelocity(), 3.0f);
    RigidBody::SetMaximumAngularVelocity(6.2831855f);

    // The mode of a constant force comes back with it.
    const auto* atPoint = dynamic_cast<const ConstantForce*>(read->GetForces().GetForce(0));
    ASSERT_NE(atPoint, nullptr);
    EXPECT_EQ(atPoint->GetMode(), std::uint32_t{ConstantForce::ModeForceAtPoint});
    // The freed slots come back as the same free ids, so later AddForce calls choose the same
    // slots in both bodies.
    EXPECT_EQ(read->GetForces().GetFreeIds(), original->GetForces().GetFreeIds());

    // The integrators drive the read body, and its forces act on it: the drag
    // follows the body's velocity, the point force its turning.
    for (int i = 0; i < 20; ++i)
    {
        for (RigidBody* body : {original.Get(), read.Get()})
        {
            body->AccumulateForces(0.02f);
            body->Integrate(0.02f);
        }
        // Force and torque must match exactly after every step, not only at the end, so any drift
        // is caught at the step where it begins.
        ASSERT_EQ(read->GetForce(), original->GetForce());
        ASSERT_EQ(read->GetTorque(), original->GetTorque());
    }
    EXPECT_EQ(read->GetPosition(), original->GetPosition());
    EXPECT_EQ(read->GetOrientationRadians(), original->GetOrientationRadians());
    EXPECT_EQ(read->GetVelocity(), original->GetVelocity());
    // Slot 2 holds the drag, which must point at the read body and not at the original.
    EXPECT_EQ(read->GetForces().GetForce(2)->GetBody(), read.Get());
}

TEST(PersistenceTest, TruncatedBodyRecordChangesNothing)
{
    const Bytes record = Record(*BusyBody());
    Core::RefPtr<RigidBody> target =
        new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Heun, nullptr, nullptr, nullptr);
    target->AddForce(new DragForce(1.0f, 1.0f));
    target->SetPosition({7.0f, 8.0f});
    const Bytes before = Record(*target);
    // Every strict prefix of the record, from zero bytes to one short of the whole, must fail.
    for (std::uint32_t length = 0; length < record.size(); ++length)
    {
        Core::MemoryFile file(record.data(), length);
        target->Read(file);
        ASSERT_TRUE(file.Failed()) << length;
        // A failed read must leave the target's record byte for byte as it was before.
        ASSERT_EQ(Record(*target), before) << length;
    }
    // The target's own drag still points at the target after all the failed reads.
    EXPECT_EQ(target->GetForces().GetForce(0)->GetBody(), target.Get());
}

// A body record with `integrators` written in place of the body's own two.
Bytes WithIntegrators(const std::vector<ODESolver*>& integrators)
{
    Core::RefPtr<RigidBody> body =
        new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::None, nullptr, nullptr, nullptr);
    Core::MemoryFile file;
    body->Write(file);
    Bytes bytes = file.GetBuffer();
    // The body uses the None integrator, so its record ends in the two absent-object bytes, which
    // are replaced with the given integrators.
    bytes.resize(bytes.size() - 2); // the two absent-object bytes
    Core::MemoryFile tail;
    for (ODESolver* integrator : integrators)
    {
        tail.WriteObject(integrator);
    }
    bytes.insert(bytes.end(), tail.GetBuffer().begin(), tail.GetBuffer().end());
    return bytes;
}

TEST(PersistenceTest, InconsistentRecordsAreRefused)
{
    // Body record: 24 bytes of mass properties, then the forces: the free-id
    // count and the free ids.
    Core::RefPtr<RigidBody> threeForces =
        new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        threeForces->AddForce(new ConstantForce());
    }
    threeForces->RemoveForce(1);
    const Bytes valid = Record(*threeForces);
    const auto withFreeId = [&](std::uint32_t id)
    {
        Bytes bytes = valid;
        // Offset 28 is just past the 24 bytes of mass properties and the 4-byte free-id count, so
        // it is the first free id.
        std::memcpy(bytes.data() + 28, &id, 4);
        return bytes;
    };

    Core::RefPtr<ODESolver> shortA = new ODESolverEuler(nullptr, {0.0f, 0.0f}, nullptr);
    Core::RefPtr<ODESolver> shortB = new ODESolverEuler(nullptr, {0.0f, 0.0f}, nullptr);
    Core::RefPtr<ODESolver> one = new ODESolverEuler(nullptr, {0.0f, 0.0f, 0.0f}, nullptr);
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"free id of a live slot", withFreeId(0)},
        {"free id past the slots", withFreeId(3)},
        {"integrators of two values", WithIntegrators({shortA.Get(), shortB.Get()})},
        {"one integrator for both", WithIntegrators({one.Get(), one.Get()})},
        {"one integrator only", WithIntegrators({one.Get(), nullptr})},
    };
    // Writing 1, the id freed by RemoveForce(1), gives the valid record back, which shows offset
    // 28 is that id.
    EXPECT_EQ(withFreeId(1), valid);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Core::RefPtr<RigidBody> target =
            new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
        const Bytes before = Record(*target);
        Core::MemoryFile file(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        target->Read(file);
        EXPECT_EQ(file.GetError(), Core::FileError::BadData);
        // Each refused record must leave the target as it was.
        EXPECT_EQ(Record(*target), before);
    }

    // A Heun record whose predicted state is longer than the state.
    Core::MemoryFile heun;
    heun << std::uint32_t{1} << 1.0f << std::uint32_t{1} << 0.0f << 0.0f << std::uint32_t{3} << 0.0f << 0.0f
         << 0.0f;
    Core::RefPtr<ODESolver> solver = new ODESolverHeun();
    solver->Read(heun);
    EXPECT_EQ(heun.GetError(), Core::FileError::BadData);
    // The refused read leaves the default Heun solver with an empty state.
    EXPECT_TRUE(solver->GetState().empty());

    // A force count far beyond the bytes that follow.
    Core::RefPtr<RigidBody> target =
        new RigidBody(MassProperties(1.0f, 1.0f, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
    const Bytes massProperties(24, 0);
    Core::MemoryFile file;
    file.Write(massProperties.data(), 24);
    // After the 24 zero bytes come a free-id count of 0 and then a force count of 0x10000000, with
    // no bytes following.
    file << std::uint32_t{0} << std::uint32_t{0x10000000u};
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    target->Read(reader);
    // The error is ShortRead, not BadData, because the count runs past the bytes that follow.
    EXPECT_EQ(reader.GetError(), Core::FileError::ShortRead);
}

} // namespace persistence_test
