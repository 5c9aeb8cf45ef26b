/*
 * Unit tests for the particle system outside any world: emission with a carried fraction,
 * emit-once death and self-destruction, closed-form motion and interpolation, world-coordinate
 * emission and warm-up. Further tests cover save and load round trips, malformed records, missing
 * textures, bare systems, clones and seeded determinism. Pool builds a loaded system with a
 * FixedEmitter and equal low and high bounds so each value is exact. Saved and Loaded write an
 * object to a memory file and read it back through the class registry. Tests drive
 * UpdateEngineSide directly and read both the framework particles and the engine records.
 */
#include "ParticleTestSupport.h"
#include "RandomDrawSupport.h"
#include "SpriteTestSupport.h"

#include "core/Core_ClassRegistry.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Random.h"
#include "engine/Engine_ParticleSystem.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_ParticleSystem.h"
#include "pal/PAL_FileSystem.h"
#include "renderer/Renderer_TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace particle_system_test
{

using ParticleTest::FixedEmitter;
using ParticleTest::FreshRecord;
using ParticleTest::LoadFresh;
using Vec = Math::Vector2D;

// A loaded pool in local coordinates whose particles start at `origin`
// going along `direction` at speed 1, living `life` seconds, emitted at
// `rate` per second.
struct Pool
{
    // Every range gets the same low and high bound, so no random draw changes the result. Starting
    // scale 1 and ending scale 2 make the scale show how far through its life a particle is.
    Pool(std::uint32_t count, float rate, float life, Vec origin = {}, Vec direction = {1.0f, 0.0f})
    {
        FreshRecord record;
        record.count = count;
        system = LoadFresh(record);
        emitter = new FixedEmitter(origin, direction);
        system->SetEmitter(emitter.Get());
        system->SetEmissionRate(rate, rate);
        system->SetParticleLifeTime(life, life);
        system->SetParticleSpeed(1.0f, 1.0f);
        system->SetParticleStartingScale({1.0f, 1.0f}, {1.0f, 1.0f});
        system->SetParticleEndingScale({2.0f, 2.0f}, {2.0f, 2.0f});
    }

    // Counts framework-side slots whose alive flag is set; dead slots stay in the pool, so this
    // can be less than the count.
    std::uint32_t Alive() const
    {
        std::uint32_t alive = 0;
        for (const Velkor::Particle& particle : system->GetParticles())
        {
            alive += particle.alive ? 1 : 0;
        }
        return alive;
    }
    // Engine-side record of slot i, the data the node holds for drawing.
    const Engine::Particle& Record(std::uint32_t i) const { return system->GetParticleRecords()[i]; }

    Core::RefPtr<Velkor::ParticleSystem> system;
    Core::RefPtr<FixedEmitter> emitter;
};

// Writes through WriteObject so that ReadRefPtr can create an object of the same class when
// reading the bytes back.
std::vector<std::uint8_t> Saved(Velkor::ParticleSystem& system)
{
    Core::MemoryFile file;
    file.WriteObject(&system);
    return file.GetBuffer();
}

// Adds a test failure, without stopping the test, if reading marks the file failed.
Core::RefPtr<Velkor::ParticleSystem> Loaded(const std::vector<std::uint8_t>& bytes)
{
    Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Core::RefPtr<Velkor::ParticleSystem> system;
    Core::ReadRefPtr(file, system);
    EXPECT_FALSE(file.Failed());
    return system;
}

TEST(ParticleSystemTest, EmissionFollowsTheDrawnRateAndCarriesOnlyTheFraction)
{
    // Rate 10 at 0.25 s: 2.5, two now and the half carried; then 3.
    Pool pool(10, 10.0f, 100.0f);
    pool.system->SetRecycleParticles(true);
    pool.system->UpdateEngineSide(0.25f);
    EXPECT_EQ(pool.Alive(), 2u);
    EXPECT_EQ(pool.system->GetEmittedCount(), 2u);
    EXPECT_FLOAT_EQ(pool.system->GetEmissionAccumulator(), 0.5f);
    pool.system->UpdateEngineSide(0.25f);
    // 0.5 carried plus 0.25 x 10 = 3.0: three more are emitted, the accumulator returns to zero,
    // and with a life of 100 s all five stay alive.
    EXPECT_EQ(pool.Alive(), 5u);
    EXPECT_EQ(pool.system->GetEmittedCount(), 3u);
    EXPECT_FLOAT_EQ(pool.system->GetEmissionAccumulator(), 0.0f);

    // 10.5 allowed into a pool of 3: three emitted, seven dropped, only the
    // half kept.
    Pool small(3, 105.0f, 100.0f);
    // Recycling is turned on so the pool can emit again into free slots.
    small.system->SetRecycleParticles(true);
    small.system->UpdateEngineSide(0.1f);
    EXPECT_EQ(small.Alive(), 3u);
    EXPECT_NEAR(small.system->GetEmissionAccumulator(), 0.5f, 1e-4f);
    // Every slot alive: the next allowance is lost, not stored.
    small.system->UpdateEngineSide(0.1f);
    // The emitted count belongs to the last update only: zero here because no slot was free.
    EXPECT_EQ(small.system->GetEmittedCount(), 0u);
    // The accumulator stays below one, so whole allowances do not pile up while the pool is full.
    EXPECT_LT(small.system->GetEmissionAccumulator(), 1.0f);
}

TEST(ParticleSystemTest, EmitOnceDiesAndDestroysItselfWithoutAskingTheEmitter)
{
    // Life 0.1 under dt 0.1: alive after the update that emits (age equals
    // life time), dead after the next.
    Pool pool(5, 50.0f, 0.1f, {3.0f, 4.0f});
    // Pool leaves recycling off, so each of the five slots emits once.
    pool.system->SetDestroyIfNotRecycling(true);
    pool.system->UpdateEngineSide(0.1f);
    EXPECT_EQ(pool.Alive(), 5u);
    EXPECT_EQ(pool.Record(4).scaleX, 2.0f) << "age = life time: the ending scale";
    pool.system->UpdateEngineSide(0.1f);
    EXPECT_EQ(pool.Alive(), 0u);
    EXPECT_EQ(pool.system->GetDeadCount(), 5u);
    EXPECT_FALSE(pool.system->IsBeingDestroyed());
    // A dead slot is drawn at scale 0; its other values stay.
    EXPECT_EQ(pool.Record(0).scaleX, 0.0f);
    EXPECT_EQ(pool.Record(0).scaleY, 0.0f);
    // Origin x of 3 plus speed 1 for 0.1 s gives 3.1; dying does not move the record.
    EXPECT_FLOAT_EQ(pool.Record(0).x, 3.1f);
    // One emitter update for each of the two system updates so far.
    EXPECT_EQ(pool.emitter->updateCalls, 2);

    // The third update finds every slot dead and starts destruction without updating the emitter
    // again.
    pool.system->UpdateEngineSide(0.1f);
    EXPECT_TRUE(pool.system->IsBeingDestroyed());
    EXPECT_EQ(pool.emitter->updateCalls, 2);
    // Each of the five slots asked the emitter for one position when it was emitted, and none
    // since.
    EXPECT_EQ(pool.emitter->positionCalls, 5);

    // Without the destroy flag it just stops; Reset starts it again.
    Pool quiet(2, 20.0f, 0.1f);
    // Four updates: both emitted in the first, dead by the second, then idle with nothing asking
    // the emitter.
    for (int i = 0; i < 4; ++i)
    {
        quiet.system->UpdateEngineSide(0.1f);
    }
    EXPECT_FALSE(quiet.system->IsBeingDestroyed());
    EXPECT_EQ(quiet.emitter->positionCalls, 2);
    quiet.system->Reset();
    EXPECT_EQ(quiet.emitter->positionCalls, 4) << "Reset asks the emitter for every slot";
    // After Reset the slots can emit again: rate 20 over 0.1 s allows both.
    quiet.system->UpdateEngineSide(0.1f);
    EXPECT_EQ(quiet.Alive(), 2u);
}

TEST(ParticleSystemTest, ParticlesFlyInClosedFormUnderGravity)
{
    // One particle at (0, 0) going (1, 0) under gravity (0, 10): at age 2,
    // (2, 20), facing its velocity (1, 20).
    Pool pool(1, 1.0f, 10.0f);
    pool.system->SetGravity({0.0f, 10.0f});
    pool.system->SetParticleStartingColor({1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    pool.system->SetParticleEndingColor({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    // Two steps of 1 s give age 2 out of a life of 10.
    pool.system->UpdateEngineSide(1.0f);
    pool.system->UpdateEngineSide(1.0f);
    const Engine::Particle& record = pool.Record(0);
    // x = speed 1 x age 2 = 2, and y = 10 x 2 x 2 / 2 = 20, the closed form rather than a
    // step-by-step sum.
    EXPECT_FLOAT_EQ(record.x, 2.0f);
    EXPECT_FLOAT_EQ(record.y, 20.0f);
    EXPECT_EQ(record.z, 0.0f);
    // The rotation is the direction of the velocity (1, 10 x 2), turned from radians to degrees.
    EXPECT_FLOAT_EQ(record.rotation, std::atan2(20.0f, 1.0f) * 57.29578f);
    // A fifth of its life: scale and colour a fifth of the way.
    EXPECT_FLOAT_EQ(record.scaleX, 1.2f);
    // Red goes from 1 to 0, blue from 0 to 1 and alpha from 1 to 0, so a fifth of the way gives
    // 0.8, 0.2 and 0.8.
    EXPECT_FLOAT_EQ(record.red, 0.8f);
    EXPECT_FLOAT_EQ(record.blue, 0.2f);
    EXPECT_FLOAT_EQ(record.alpha, 0.8f);

    // Spinning: the stored speed per update, whatever the step.
    Pool spin(1, 1.0f, 10.0f);
    // RandomSpin takes the rotation from the rotation speed, not from the velocity, whose
    // direction (1, 0) would give 0.
    spin.system->SetParticleDirection(Velkor::ParticleSystem::RandomSpin);
    spin.system->SetParticleRotationSpeed(15.0f, 15.0f);
    spin.system->UpdateEngineSide(1.0f);
    spin.system->UpdateEngineSide(0.001f);
    // 15 per update over two updates gives 30, although the second step is only 0.001 s.
    EXPECT_EQ(spin.Record(0).rotation, 30.0f);
}

TEST(ParticleSystemTest, WorldCoordinatesTurnAndPlaceTheEmissionWithTheObject)
{
    Pool pool(1, 1.0f, 10.0f, {1.0f, 0.0f}, {1.0f, 0.0f});
    // With local coordinates off, the emitter's origin and direction are turned by the object's 90
    // degrees and moved by its position when a particle is emitted.
    pool.system->SetUseLocalCoordinates(false);
    pool.system->SetPosition(100.0f, 50.0f);
    pool.system->SetRotationAngle(90.0f);
    pool.system->UpdateEngineSide(1.0f);
    // Origin (1, 0) turned to (0, 1) and moved; velocity (0, 1): age 1.
    EXPECT_NEAR(pool.Record(0).x, 100.0f, 1e-4f);
    EXPECT_NEAR(pool.Record(0).y, 52.0f, 1e-4f);
    // The setting is passed down to the engine node as well.
    EXPECT_FALSE(pool.system->GetParticleNode()->GetUseLocalCoordinates());
}

TEST(ParticleSystemTest, WarmUpRunsWholeHundredthsOnly)
{
    // 0.015 s runs one update of 0.01 and drops the rest. Zero, negative, NaN and infinite times
    // run none.
    const std::pair<float, int> cases[] = {{0.015f, 1},
                                           {0.05f, 5},
                                           {0.0f, 0},
                                           {-1.0f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& [seconds, updates] : cases)
    {
        // A fresh pool for each case so the emitter's update counter starts at zero.
        Pool pool(2, 0.0f, 1.0f);
        pool.system->WarmUp(seconds);
        EXPECT_EQ(pool.emitter->updateCalls, updates) << seconds;
    }
}

TEST(ParticleSystemTest, SavedAndLoadedItIsTheSameSystem)
{
    // SheetFolder provides a texture that lives outside the particle folder.
    SpriteTest::SheetFolder elsewhere;
    Core::RefPtr<Velkor::DiskEmitter> disk(new Velkor::DiskEmitter({3.0f, 4.0f}, 7.0f));
    FreshRecord record;
    record.count = 6;
    record.emitter = disk.Get();
    Core::RefPtr<Velkor::ParticleSystem> system = LoadFresh(record);
    system->SetEmissionRate(20.0f, 40.0f);
    system->SetParticleLifeTime(0.1f, 0.3f);
    system->SetParticleSpeed(5.0f, 9.0f);
    system->SetParticleStartingColor({1.0f, 0.5f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.2f, 1.0f});
    system->SetGravity({0.0f, -3.0f});
    system->SetRecycleParticles(true);
    system->SetSrcBlendFactor(Renderer::BlendSourceAlpha);
    system->SetDstBlendFactor(Renderer::BlendOne);
    system->SetHUDObject(true);
    // World coordinates, HUD and blend factors are set apart from their defaults so the round trip
    // can be seen to keep them.
    system->SetUseLocalCoordinates(false);
    // The texture came from another folder: the record keeps its file name.
    system->GetParticleNode()->texture =
        Renderer::LoadTexture(elsewhere.Sheet("DemoParticle.png", 8, 8), false);
    // Seeding makes the random ranges draw the same values on every run.
    Core::SeedRandom(3);
    for (int i = 0; i < 5; ++i)
    {
        // Five updates give live particles with varied values before the save.
        system->UpdateEngineSide(1.0f / 60.0f);
    }

    const std::vector<std::uint8_t> bytes = Saved(*system);
    Core::RefPtr<Velkor::ParticleSystem> loaded = Loaded(bytes);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetParticleCount(), 6u);
    // The loaded engine records must match the saved ones byte for byte.
    EXPECT_EQ(
        std::memcmp(loaded->GetParticleRecords(), system->GetParticleRecords(), 6 * sizeof(Engine::Particle)),
        0);
    EXPECT_EQ(loaded->GetBoundingSize(), 64.0f);
    EXPECT_EQ(loaded->GetSrcBlendFactor(), static_cast<std::uint32_t>(Renderer::BlendSourceAlpha));
    EXPECT_EQ(loaded->GetDstBlendFactor(), static_cast<std::uint32_t>(Renderer::BlendOne));
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_FALSE(loaded->GetUseLocalCoordinates());
    EXPECT_FALSE(loaded->GetParticleNode()->GetUseLocalCoordinates());
    // The texture name is rebuilt under the executable's particle folder from the stored file
    // name, not from the sheet folder's path.
    EXPECT_EQ(loaded->GetParticleNode()->texture->GetName(),
              PAL::GetExecutableDirectory() + "\\Resources\\ParticleSystems\\DemoParticle.png");
    // The loaded particle node is attached as a child of the object's node.
    EXPECT_TRUE(loaded->GetNode()->HasChild(*loaded->GetParticleNode()));
    // The emitter keeps its class and fields.
    auto* loadedDisk = dynamic_cast<Velkor::DiskEmitter*>(loaded->GetEmitter());
    ASSERT_NE(loadedDisk, nullptr);
    EXPECT_EQ(loadedDisk->center, Vec(3.0f, 4.0f));
    EXPECT_EQ(loadedDisk->radius, 7.0f);
    // Saving the loaded copy gives the same bytes, so a round trip neither loses nor adds
    // anything.
    EXPECT_EQ(Saved(*loaded), bytes);

    // Both go on alike.
    Core::SeedRandom(8);
    system->UpdateEngineSide(1.0f / 60.0f);
    Core::SeedRandom(8);
    loaded->UpdateEngineSide(1.0f / 60.0f);
    EXPECT_EQ(
        std::memcmp(loaded->GetParticleRecords(), system->GetParticleRecords(), 6 * sizeof(Engine::Particle)),
        0);
}

TEST(ParticleSystemTest, ThePlainBaseReadsAndWritesTheNodeRecordOnly)
{
    // A system's record begins with the base's: the base reads exactly that
    // part and writes it back unchanged.
    FreshRecord record;
    record.count = 3;
    // Local coordinates off, so the base's read can be seen to reach the node.
    record.useLocalCoordinates = false;
    Core::MemoryFile file;
    record.WriteTo(file);
    Core::RefPtr<Velkor::ParticleSystemBase> base(
        dynamic_cast<Velkor::ParticleSystemBase*>(Core::CreateObject("Velkor::ParticleSystemBase")));
    ASSERT_TRUE(base);
    base->Read(file);
    ASSERT_FALSE(file.Failed());
    EXPECT_EQ(base->GetParticleCount(), 3u);
    EXPECT_FALSE(base->GetParticleNode()->GetUseLocalCoordinates());
    // The read position after the base's read marks where the base's part of the record ends.
    const std::uint32_t baseBytes = file.GetReadPosition();
    // What remains is the derived class's part: a count, the saved particles and further
    // fixed-size fields, all left unread by the base.
    EXPECT_EQ(file.GetBytesLeft(),
              4u + 3u * Velkor::ParticleSystem::SavedParticleBytes + 16u + 64u + 32u + 1u + 12u + 36u + 3u);
    Core::MemoryFile written;
    base->Write(written);
    // Writing back gives exactly as many bytes as the base read, and the same bytes.
    ASSERT_EQ(written.GetSize(), baseBytes);
    EXPECT_EQ(std::memcmp(written.GetData(), file.GetData(), baseBytes), 0);
}

TEST(ParticleSystemTest, ASecondLoadReplacesNodeAndPool)
{
    FreshRecord three;
    three.count = 3;
    Core::RefPtr<Velkor::ParticleSystem> system = LoadFresh(three);
    // Kept to show that the second load makes a new node.
    const Core::RefPtr<Engine::ParticleSystem> first = system->GetParticleNode();

    FreshRecord five;
    five.count = 5;
    Core::MemoryFile file;
    five.WriteTo(file);
    // Reading into a system that is already loaded replaces both the pool and the node rather than
    // adding to them.
    system->Read(file);
    ASSERT_FALSE(file.Failed());
    EXPECT_EQ(system->GetParticleCount(), 5u);
    EXPECT_EQ(system->GetParticles().size(), 5u);
    EXPECT_EQ(system->GetParticleNode()->GetParticleCount(), 5u);
    EXPECT_NE(system->GetParticleNode().Get(), first.Get());
    EXPECT_FALSE(system->GetNode()->HasChild(*first)) << "the old node is no longer drawn";
    // Only the new node remains a child.
    EXPECT_EQ(system->GetNode()->GetChildCount(), 1u);

    // An empty pool loads, updates and saves.
    FreshRecord none;
    // A record with no count set loads a pool of zero.
    Core::RefPtr<Velkor::ParticleSystem> empty = LoadFresh(none);
    EXPECT_EQ(empty->GetParticleCount(), 0u);
    empty->SetEmitter(new Velkor::PointEmitter());
    empty->SetEmissionRate(100.0f, 100.0f);
    empty->SetRecycleParticles(true);
    // Rate and recycling are on, yet the update on an empty pool emits nothing and the save still
    // round-trips.
    empty->UpdateEngineSide(0.5f);
    EXPECT_EQ(Loaded(Saved(*empty))->GetParticleCount(), 0u);
}

TEST(ParticleSystemTest, BadRecordsChangeNothing)
{
    FreshRecord good;
    good.count = 2;
    Core::MemoryFile goodFile;
    good.WriteTo(goodFile);
    const std::vector<std::uint8_t>& bytes = goodFile.GetBuffer();

    // Two records that are whole byte-wise but do not agree: a pool size unlike the count, and an
    // emitter slot holding an object that is not an emitter.
    FreshRecord unequal = good;
    unequal.poolSize = 3;
    Core::RefPtr<Velkor::GameObject> notAnEmitter(new Velkor::GameObject());
    FreshRecord wrongEmitter = good;
    wrongEmitter.emitter = notAnEmitter.Get();
    for (const FreshRecord* record : {&unequal, &wrongEmitter})
    {
        Core::MemoryFile file;
        record->WriteTo(file);
        // A loaded pool of 4 with its own emitter; each bad read must leave node, pool and emitter
        // as they were.
        Pool pool(4, 0.0f, 1.0f);
        const Core::RefPtr<Engine::ParticleSystem> node = pool.system->GetParticleNode();
        pool.system->Read(file);
        // These report BadData, not a short read.
        EXPECT_EQ(file.GetError(), Core::FileError::BadData);
        EXPECT_EQ(pool.system->GetParticleNode().Get(), node.Get());
        EXPECT_EQ(pool.system->GetParticles().size(), 4u);
        EXPECT_EQ(pool.system->GetEmitter(), pool.emitter.Get());
    }

    // Every cut short of the whole record.
    for (std::uint32_t size = 0; size < bytes.size(); ++size)
    {
        Core::MemoryFile file(bytes.data(), size);
        Pool pool(4, 0.0f, 1.0f);
        pool.system->Read(file);
        EXPECT_TRUE(file.Failed()) << size;
        // Every cut fails and leaves the count and the pool at 4.
        EXPECT_EQ(pool.system->GetParticleCount(), 4u) << size;
        EXPECT_EQ(pool.system->GetParticles().size(), 4u) << size;
    }

    // A count far past the bytes there fails before anything is allocated.
    for (const std::uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 107374183u})
    {
        Core::MemoryFile file;
        // A base record, the texture name and a huge count, followed by only eight bytes of
        // particle data.
        Velkor::GameObject().Write(file);
        file << std::string("DemoParticle.png") << count;
        file << 0.0f << 0.0f;
        Core::RefPtr<Velkor::ParticleSystem> system(new Velkor::ParticleSystem());
        system->Read(file);
        EXPECT_EQ(file.GetError(), Core::FileError::ShortRead) << count;
        // No node was built on the fresh system.
        EXPECT_FALSE(system->GetParticleNode());
    }
}

TEST(ParticleSystemTest, AMissingTextureStillBuildsTheNodeFromTheParticleFolder)
{
    FreshRecord record;
    record.count = 1;
    // Only the file-name part counts: the record cannot leave the folder.
    record.texture = "..\\..//NoSuchParticle.png";
    Core::RefPtr<Velkor::ParticleSystem> system = LoadFresh(record);
    // The node and its texture are still built, with a non-zero width, although no such file
    // exists.
    ASSERT_TRUE(system->GetParticleNode());
    ASSERT_TRUE(system->GetParticleNode()->texture);
    EXPECT_GT(system->GetParticleNode()->texture->GetWidth(), 0u);
    // Only NoSuchParticle.png is kept, placed under the particle folder.
    EXPECT_EQ(system->GetParticleNode()->texture->GetName(),
              PAL::GetExecutableDirectory() + "\\Resources\\ParticleSystems\\NoSuchParticle.png");
}

TEST(ParticleSystemTest, WithoutNodeOrEmitterNothingHappens)
{
    // Created through the registry with no record read: no node and no emitter.
    Core::RefPtr<Velkor::ParticleSystem> bare(
        dynamic_cast<Velkor::ParticleSystem*>(Core::CreateObject("Velkor::ParticleSystem")));
    ASSERT_TRUE(bare);
    // Settings held by the node are ignored without one: HUD stays off and the blend factor keeps
    // its default.
    bare->SetHUDObject(true);
    bare->SetSrcBlendFactor(1);
    EXPECT_FALSE(bare->IsHUDObject());
    EXPECT_EQ(bare->GetSrcBlendFactor(), static_cast<std::uint32_t>(Renderer::BlendSourceAlpha));
    EXPECT_FALSE(bare->IsInViewport(nullptr));
    // Each of these must run on the bare system without effect.
    bare->SetEmissionRate(100.0f, 100.0f);
    bare->UpdateEngineSide(0.1f);
    bare->Reset();
    bare->WarmUp(0.1f);
    Core::RefPtr<Core::Object> copy(bare->Clone());
    // The clone has no node either.
    EXPECT_FALSE(static_cast<Velkor::ParticleSystem*>(copy.Get())->GetParticleNode());

    // Loaded but without an emitter: nothing is emitted, Reset leaves the
    // slots at the origin at rest.
    FreshRecord record;
    record.count = 3;
    Core::RefPtr<Velkor::ParticleSystem> system = LoadFresh(record);
    system->SetEmissionRate(100.0f, 100.0f);
    system->SetParticleSpeed(3.0f, 3.0f);
    // No emitter, so the update emits nothing despite the rate.
    system->UpdateEngineSide(0.1f);
    // Reset without an emitter leaves every slot dead, with origin and velocity at zero.
    system->Reset();
    for (const Velkor::Particle& particle : system->GetParticles())
    {
        EXPECT_FALSE(particle.alive);
        EXPECT_EQ(particle.origin, Vec(0.0f, 0.0f));
        EXPECT_EQ(particle.velocity, Vec(0.0f, 0.0f));
    }
    // A clone of a system without an emitter has none.
    EXPECT_FALSE(static_cast<Velkor::ParticleSystem*>(Core::RefPtr<Core::Object>(system->Clone()).Get())
                     ->GetEmitter());
}

TEST(ParticleSystemTest, ACopyHasItsOwnNodeAndEmitter)
{
    Pool pool(4, 40.0f, 1.0f);
    // A LineEmitter replaces the Pool's FixedEmitter so that the clone's emitter class can be
    // checked.
    pool.system->SetEmitter(new Velkor::LineEmitter({0.0f, 0.0f}, {10.0f, 0.0f}));
    pool.system->SetRecycleParticles(true);
    pool.system->UpdateEngineSide(0.1f);
    Core::RefPtr<Velkor::ParticleSystem> copy(static_cast<Velkor::ParticleSystem*>(pool.system->Clone()));
    ASSERT_TRUE(copy->GetParticleNode());
    // The copy gets a new node, made a child of the copy's own node.
    EXPECT_NE(copy->GetParticleNode().Get(), pool.system->GetParticleNode().Get());
    EXPECT_TRUE(copy->GetNode()->HasChild(*copy->GetParticleNode()));
    // The copy's records are its own node's particle array.
    EXPECT_EQ(copy->GetParticleRecords(), copy->GetParticleNode()->GetParticles());
    // The new node starts with the same particle state, byte for byte.
    EXPECT_EQ(std::memcmp(copy->GetParticleRecords(), pool.system->GetParticleRecords(),
                          4 * sizeof(Engine::Particle)),
              0);
    auto* line = dynamic_cast<Velkor::LineEmitter*>(copy->GetEmitter());
    ASSERT_NE(line, nullptr);
    // The emitter is a separate LineEmitter with the same end point.
    EXPECT_NE(copy->GetEmitter(), pool.system->GetEmitter());
    EXPECT_EQ(line->endPoint, Vec(10.0f, 0.0f));
    EXPECT_EQ(copy->GetParticles().size(), 4u);
    // Settings such as the rate's high bound are carried over.
    EXPECT_EQ(copy->GetEmissionRate().high, 40.0f);
}

TEST(ParticleSystemTest, ASeededRunRepeatsBitForBit)
{
    auto run = []
    {
        FreshRecord record;
        // Many particles, world coordinates, random ranges for rate, life, speed, spin and colour,
        // and a moving position exercise every random draw and transform.
        record.count = 300;
        record.useLocalCoordinates = false;
        Core::RefPtr<Velkor::DiskEmitter> disk(new Velkor::DiskEmitter({0.0f, 0.0f}, 20.0f));
        record.emitter = disk.Get();
        Core::RefPtr<Velkor::ParticleSystem> system = LoadFresh(record);
        system->SetEmissionRate(200.0f, 400.0f);
        system->SetRecycleParticles(true);
        system->SetParticleLifeTime(0.5f, 1.5f);
        system->SetParticleSpeed(50.0f, 120.0f);
        system->SetGravity({0.0f, -200.0f});
        system->SetParticleDirection(Velkor::ParticleSystem::RandomSpin);
        system->SetParticleRotationSpeed(-5.0f, 5.0f);
        system->SetParticleStartingColor({1.0f, 0.6f, 0.1f, 1.0f}, {1.0f, 0.9f, 0.3f, 1.0f});
        // Seeded after set-up so both runs draw the same sequence from here on.
        Core::SeedRandom(1234);
        std::vector<Engine::Particle> frames;
        for (int frame = 0; frame < 600; ++frame)
        {
            system->SetPosition(std::sin(frame * 0.05f) * 100.0f, 0.0f);
            system->UpdateEngineSide(1.0f / 60.0f);
            // All 300 records of every frame are appended, so a difference in any frame is caught.
            frames.insert(frames.end(), system->GetParticleRecords(), system->GetParticleRecords() + 300);
        }
        // Two empty runs would compare equal too: this one must have emitted.
        const auto& particles = system->GetParticles();
        EXPECT_GT(std::count_if(particles.begin(), particles.end(),
                                [](const Velkor::Particle& p) { return p.alive; }),
                  100);
        return frames;
    };
    const std::vector<Engine::Particle> first = run();
    const std::vector<Engine::Particle> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Engine::Particle)), 0);
}

} // namespace particle_system_test
