/*
 * Tests the particle emitters: each class is made by name with its default shape, and each shape
 * puts positions and normal directions on that shape. It also checks how many random draws a call
 * takes and in what order, and how often the rectangle outline picks each side. Emitters refuse a
 * level or themselves as managed objects. Records and clones keep class, fields and script file,
 * and a cut record leaves its target untouched. Tests that depend on draws reseed the shared Core
 * generator first, so every run sees the same sequence.
 */
#include "RandomDrawSupport.h"

#include "core/Core_ClassRegistry.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Random.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace particle_emitter_test
{

using Vec = Math::Vector2D;

// Tolerance for unit-vector components that come out of sine and cosine, where exact equality
// would fail on rounding.
constexpr float Near = 1e-5f;

TEST(ParticleEmitterTest, CreatedByNameWithTheirDefaults)
{
    // Builds through the class registry, checks that the class name matches the one asked for, and
    // wraps the object in a RefPtr so it is released when the test ends.
    auto make = [](const char* name)
    {
        Core::Object* object = Core::CreateObject(name);
        EXPECT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->GetClassName(), name);
        return Core::RefPtr<Core::Object>(object);
    };
    const auto point = make("Velkor::PointEmitter");
    const auto& p = static_cast<Velkor::PointEmitter&>(*point);
    // A point emitter defaults to the full turn of 0 to 360 degrees at the origin.
    EXPECT_EQ(p.minAngle, 0.0f);
    EXPECT_EQ(p.maxAngle, 360.0f);
    EXPECT_EQ(p.position, Vec(0, 0));
    for (const char* round : {"Velkor::CircleEmitter", "Velkor::DiskEmitter"})
    {
        const auto object = make(round);
        // Circle and disk share the RoundEmitter radius, which defaults to 100.
        EXPECT_EQ(static_cast<Velkor::RoundEmitter&>(*object).radius, 100.0f);
    }
    for (const char* quad : {"Velkor::RectangleEmitter", "Velkor::FilledRectangleEmitter"})
    {
        const auto object = make(quad);
        // The default corners trace a 100 by 100 square from the origin, in the order (0,0),
        // (100,0), (100,100), (0,100).
        const auto& corners = static_cast<Velkor::QuadEmitter&>(*object).corners;
        EXPECT_EQ(corners[0], Vec(0, 0));
        EXPECT_EQ(corners[1], Vec(100, 0));
        EXPECT_EQ(corners[2], Vec(100, 100));
        EXPECT_EQ(corners[3], Vec(0, 100));
    }
    // Made only to check that the registry knows the class; its fields are not inspected.
    const auto line = make("Velkor::LineEmitter");
    const auto base = make("Velkor::ParticleEmitter");
    auto& emitter = static_cast<Velkor::ParticleEmitter&>(*base);
    EXPECT_FALSE(emitter.IsScriptEnabled());
    // Without a script the base answers nothing: the outputs stay.
    Vec position(5, 6);
    Vec direction(7, 8);
    emitter.GetPositionAndDirection(0.1f, position, direction);
    EXPECT_EQ(position, Vec(5, 6));
    EXPECT_EQ(direction, Vec(7, 8));
}

TEST(ParticleEmitterTest, ShapesAnswerOnTheirShape)
{
    // A fixed seed makes the 500 rounds below repeat exactly from run to run.
    Core::SeedRandom(17);
    // Minimum and maximum angle are both 90, so every direction is (cos 90°, sin 90°), about (0,
    // 1); that is why the test compares within Near.
    Velkor::PointEmitter point({2, 3}, 90.0f, 90.0f);
    Velkor::LineEmitter line({0, 0}, {10, 0});
    // A line of zero length still gives its single point, but the direction comes out as the zero
    // vector.
    Velkor::LineEmitter dot({4, 4}, {4, 4});
    // A radius of 0 puts every point at the centre, yet the direction still has length 1.
    Velkor::CircleEmitter circle({5, -5}, 0.0f);
    // Read from the bounds checked below, the arguments 10, 20, 100, 50 give x in 10..110 and y in
    // 20..70. The exact test |x|+|y| == 1 holds only for axis-aligned unit normals.
    Velkor::FilledRectangleEmitter filled(10, 20, 100, 50);
    for (int i = 0; i < 500; ++i)
    {
        Vec position;
        Vec direction;
        point.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_EQ(position, Vec(2, 3));
        EXPECT_NEAR(direction.x, 0.0f, Near);
        EXPECT_NEAR(direction.y, 1.0f, Near);

        line.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_GE(position.x, 0.0f);
        EXPECT_LE(position.x, 10.0f);
        EXPECT_EQ(direction, Vec(0, 1));

        dot.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_EQ(position, Vec(4, 4));
        EXPECT_EQ(direction, Vec(0, 0));

        circle.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_EQ(position, Vec(5, -5));
        EXPECT_NEAR(direction.Length(), 1.0f, Near);

        filled.GetPositionAndDirection(0.0f, position, direction);
        EXPECT_GE(position.x, 10.0f);
        EXPECT_LE(position.x, 110.0f);
        EXPECT_GE(position.y, 20.0f);
        EXPECT_LE(position.y, 70.0f);
        EXPECT_EQ(std::fabs(direction.x) + std::fabs(direction.y), 1.0f);
    }
}

TEST(ParticleEmitterTest, DrawsComeInTheirOrder)
{
    // The disk: distance, then angle. The draws 32767 and 0 put the point
    // on the rim at angle 0 only in that order.
    Velkor::DiskEmitter disk({1, 1}, 10.0f);
    // The first draw is made 32767 and the draw after it is saved. Reseeding the same way hands
    // the disk 32767 for its distance, which puts the point on the rim, and `second` for its
    // angle.
    RandomDrawSupport::SeedSoNextDrawIs(32767);
    Core::Random();
    const std::int32_t second = Core::Random();
    RandomDrawSupport::SeedSoNextDrawIs(32767);
    Vec position;
    Vec direction;
    disk.GetPositionAndDirection(0.0f, position, direction);
    // Recomputes the disk's angle from the same draw: RandomFloat over a full turn in radians.
    RandomDrawSupport::SeedSoNextDrawIs(second);
    const float angle = Velkor::RandomFloat(0.0f, 6.2831855f);
    EXPECT_NEAR(position.x, 1.0f + 10.0f * std::cos(angle), 1e-4f);
    EXPECT_NEAR(position.y, 1.0f + 10.0f * std::sin(angle), 1e-4f);

    // Draw counts per call: the generator moves on by exactly these.
    struct Count
    {
        Velkor::ParticleEmitter* emitter;
        int draws;
    };
    Velkor::PointEmitter point;
    Velkor::LineEmitter line;
    Velkor::CircleEmitter circle;
    Velkor::RectangleEmitter rectangle;
    Velkor::FilledRectangleEmitter filled;
    // The disk's two draws are distance and angle, as traced above. For the other shapes only the
    // counts are pinned down.
    const Count counts[] = {{&point, 1}, {&line, 1}, {&circle, 1}, {&disk, 2}, {&rectangle, 2}, {&filled, 3}};
    for (const Count& count : counts)
    {
        // Seed, call once, and note the next draw. Then reseed and skip `draws` draws by hand. The
        // two next draws match only if the call took exactly that many.
        Core::SeedRandom(41);
        count.emitter->GetPositionAndDirection(0.0f, position, direction);
        const std::int32_t next = Core::Random();
        Core::SeedRandom(41);
        for (int i = 0; i < count.draws; ++i)
        {
            Core::Random();
        }
        EXPECT_EQ(Core::Random(), next) << count.emitter->GetClassName();
    }
}

TEST(ParticleEmitterTest, RectangleSidesComeUpOneSixthAndOneThird)
{
    // Fixed seed; 60000 draws keep each side's share well within the 0.01 tolerance.
    Core::SeedRandom(2024);
    Velkor::RectangleEmitter rectangle(0, 0, 100, 100);
    std::array<int, 4> sides{};
    constexpr int draws = 60000;
    for (int i = 0; i < draws; ++i)
    {
        Vec position;
        Vec direction;
        rectangle.GetPositionAndDirection(0.0f, position, direction);
        // The normal names the side; the point lies on it.
        if (direction == Vec(0, -1))
        {
            ++sides[0];
            EXPECT_EQ(position.y, 0.0f);
        }
        else if (direction == Vec(1, 0))
        {
            ++sides[1];
            EXPECT_EQ(position.x, 100.0f);
        }
        else if (direction == Vec(0, 1))
        {
            ++sides[2];
            EXPECT_EQ(position.y, 100.0f);
        }
        else
        {
            ASSERT_EQ(direction, Vec(-1, 0));
            ++sides[3];
            EXPECT_EQ(position.x, 0.0f);
        }
    }
    // Sides 0 and 3, the normals (0,-1) and (-1,0), each come up one sixth of the time; sides 1
    // and 2 each come up one third.
    const double expected[4] = {1.0 / 6.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0};
    for (int side = 0; side < 4; ++side)
    {
        EXPECT_NEAR(static_cast<double>(sides[side]) / draws, expected[side], 0.01) << side;
    }
}

// A level's record holds its managed objects' records inline, an emitter's
// too: an emitter managing the level that manages it would be written
// inside itself without end, so it refuses levels, and itself.
TEST(ParticleEmitterTest, AnEmitterManagesNoLevelAndNotItself)
{
    Core::RefPtr<Velkor::PointEmitter> emitter(new Velkor::PointEmitter());
    Core::RefPtr<Velkor::Level> level(new Velkor::Level());
    // Both calls are ignored, so the list stays empty. A fresh emitter is accepted.
    emitter->AddManagedObject(level.Get(), "level");
    emitter->AddManagedObject(emitter.Get(), "self");
    EXPECT_TRUE(emitter->GetManagedObjects().empty());
    emitter->AddManagedObject(new Velkor::PointEmitter(), "helper");
    EXPECT_EQ(emitter->GetManagedObjects().size(), 1u);
}

TEST(ParticleEmitterTest, RecordsAndClonesKeepClassAndFields)
{
    Core::RefPtr<Velkor::PointEmitter> point(new Velkor::PointEmitter({1, 2}, 30.0f, 60.0f));
    Core::RefPtr<Velkor::LineEmitter> line(new Velkor::LineEmitter({-1, -2}, {3, 4}));
    Core::RefPtr<Velkor::CircleEmitter> circle(new Velkor::CircleEmitter({5, 6}, 7.0f));
    Core::RefPtr<Velkor::DiskEmitter> disk(new Velkor::DiskEmitter({8, 9}, 10.0f));
    Core::RefPtr<Velkor::RectangleEmitter> rectangle(new Velkor::RectangleEmitter(1, 2, 3, 4));
    Core::RefPtr<Velkor::FilledRectangleEmitter> filled(new Velkor::FilledRectangleEmitter(5, 6, 7, 8));
    // The script file and the managed helper give the record and clone paths more than the shape
    // fields to carry.
    line->SetScriptFile("spray.lua");
    line->AddManagedObject(new Velkor::PointEmitter(), "helper");
    Velkor::ParticleEmitter* all[] = {point.Get(), line.Get(),      circle.Get(),
                                      disk.Get(),  rectangle.Get(), filled.Get()};

    // What each one answers for one fixed draw.
    auto answer = [](Velkor::ParticleEmitter& emitter)
    {
        Vec position;
        Vec direction;
        Core::SeedRandom(5);
        emitter.GetPositionAndDirection(0.0f, position, direction);
        return std::array<float, 4>{position.x, position.y, direction.x, direction.y};
    };
    for (Velkor::ParticleEmitter* emitter : all)
    {
        SCOPED_TRACE(emitter->GetClassName());
        Core::MemoryFile file;
        file.WriteObject(emitter);
        Core::RefPtr<Velkor::ParticleEmitter> read;
        Core::ReadRefPtr(file, read);
        ASSERT_FALSE(file.Failed());
        ASSERT_TRUE(read);
        // Zero bytes left means the read took exactly what the write produced, no more and no
        // less.
        EXPECT_EQ(file.GetBytesLeft(), 0u);
        EXPECT_STREQ(read->GetClassName(), emitter->GetClassName());
        EXPECT_EQ(read->GetScriptFile(), emitter->GetScriptFile());
        EXPECT_EQ(answer(*read), answer(*emitter));

        Core::RefPtr<Velkor::ParticleEmitter> clone(static_cast<Velkor::ParticleEmitter*>(emitter->Clone()));
        EXPECT_STREQ(clone->GetClassName(), emitter->GetClassName());
        EXPECT_EQ(answer(*clone), answer(*emitter));
        EXPECT_EQ(clone->GetScriptFile(), emitter->GetScriptFile());
        // A clone keeps the script file name but gets neither the managed objects nor a cloned
        // script.
        EXPECT_TRUE(clone->GetManagedObjects().empty());
        EXPECT_FALSE(clone->HasClonedScript());
    }
    // Writing and cloning leave the original's own helper in place.
    EXPECT_EQ(line->GetManagedObjects().size(), 1u);

    // A short record changes nothing.
    Core::MemoryFile full;
    line->Write(full);
    // Every prefix is tried, from the empty record up to one byte short. Each must fail with
    // endPoint still (8,8) and the script file still empty.
    for (std::uint32_t size = 0; size < full.GetSize(); ++size)
    {
        Core::MemoryFile cut(full.GetData(), size);
        Velkor::LineEmitter target({7, 7}, {8, 8});
        target.Read(cut);
        EXPECT_TRUE(cut.Failed());
        EXPECT_EQ(target.endPoint, Vec(8, 8));
        EXPECT_EQ(target.GetScriptFile(), "");
    }
}

} // namespace particle_emitter_test
