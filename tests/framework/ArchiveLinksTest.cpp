#include "ParticleTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "framework/Velkor_Circle.h"
#include "framework/Velkor_Jukebox.h"
#include "framework/Velkor_Line.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace archive_links_test
{

using Bytes = std::vector<std::uint8_t>;

Bytes Archive(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    return file.GetBuffer();
}

// `bytes` with the first mounted-children list that holds only a reference
// back to object `id` of class `className` made empty: that object's own
// record still names the support, which no longer lists it.
Bytes OneSided(const Bytes& bytes, const std::string& className, std::uint32_t id)
{
    Core::MemoryFile pattern;
    pattern << std::uint32_t{1} << std::uint8_t{1} << className << id;
    const Bytes& find = pattern.GetBuffer();
    const auto at = std::search(bytes.begin(), bytes.end(), find.begin(), find.end());
    EXPECT_NE(at, bytes.end());
    Bytes cut(bytes.begin(), at);
    cut.insert(cut.end(), {0, 0, 0, 0});
    cut.insert(cut.end(), at + static_cast<std::ptrdiff_t>(find.size()), bytes.end());
    return cut;
}

// Archives whose object names a mount support that does not list it. The
// archive frees its objects in any order; the support may go first, and the
// object, going after it, would call into it. Each read is refused, and the
// objects go without reaching a freed one (the sanitizer build checks that).
TEST(ArchiveLinksTest, OneSidedMountLinksAreRefusedAndFreedSafely)
{
    {
        // A particle system mounted on a line.
        Core::RefPtr<Velkor::Line> line(new Velkor::Line(Math::Vector2D(1, 2), Math::Vector2D(3, 4)));
        ParticleTest::FreshRecord record;
        record.count = 4;
        Core::RefPtr<Velkor::ParticleSystem> system = ParticleTest::LoadFresh(record);
        ASSERT_TRUE(line->Mount(system.Get()));
        const Bytes whole = Archive(system.Get());
        line->UnMount(system.Get());

        Core::RefPtr<Velkor::ParticleSystem> read;
        {
            Core::MemoryFile file(whole.data(), static_cast<std::uint32_t>(whole.size()));
            Core::ReadRefPtr(file, read);
            ASSERT_FALSE(file.Failed());
            ASSERT_NE(read->GetMountSupport(), nullptr);
        }
        read.Reset();

        const Bytes bad = OneSided(whole, system->GetClassName(), 1);
        Core::MemoryFile file(bad.data(), static_cast<std::uint32_t>(bad.size()));
        Core::ReadRefPtr(file, read);
        EXPECT_EQ(file.GetError(), Core::FileError::BadData);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->GetMountSupport(), nullptr);
    }
    {
        // A line mounted on a circle, where a jukebox's record is expected.
        Core::RefPtr<Velkor::Circle> circle(new Velkor::Circle(12.0f));
        Core::RefPtr<Velkor::Line> line(new Velkor::Line(Math::Vector2D(1, 2), Math::Vector2D(3, 4)));
        ASSERT_TRUE(circle->Mount(line.Get()));
        const Bytes bad = OneSided(Archive(line.Get()), line->GetClassName(), 1);
        circle->UnMount(line.Get());
        Core::RefPtr<Velkor::JukeBox> box;
        Core::MemoryFile file(bad.data(), static_cast<std::uint32_t>(bad.size()));
        Core::ReadRefPtr(file, box);
        EXPECT_TRUE(file.Failed());
        EXPECT_FALSE(box);
    }
}

TEST(ArchiveLinksTest, AParticleRecordCutAnywhereLeavesTheSystemAsItWas)
{
    Core::RefPtr<Velkor::ParticleSystem> system(new Velkor::ParticleSystem());
    system->SetEmitter(new Velkor::DiskEmitter(Math::Vector2D(1.0f, 2.0f), 3.0f));
    system->SetGravity(Math::Vector2D(0.0f, -9.0f));
    system->SetRecycleParticles(true);
    system->SetName("kept");
    const Bytes before = Archive(system.Get());

    ParticleTest::FreshRecord fresh;
    fresh.count = 6;
    Core::RefPtr<Velkor::ParticleSystem> other = ParticleTest::LoadFresh(fresh);
    other->SetName("other");
    other->SetPosition(5.0f, 6.0f);
    other->SetModulationColor(0.5f, 0.5f, 0.5f, 0.5f);
    other->SetLifeTime(9.0f);
    other->SetEmitter(new Velkor::PointEmitter(Math::Vector2D(7.0f, 8.0f), 0.0f, 90.0f));
    Core::MemoryFile written;
    other->Write(written);
    const Bytes& record = written.GetBuffer();

    // Every cut: those past the game object's part fail in the particles.
    for (std::size_t size = 0; size < record.size(); size += 5)
    {
        SCOPED_TRACE(size);
        Core::MemoryFile file(record.data(), static_cast<std::uint32_t>(size));
        system->Read(file);
        ASSERT_TRUE(file.Failed());
        ASSERT_EQ(Archive(system.Get()), before);
    }
    Core::MemoryFile file(record.data(), static_cast<std::uint32_t>(record.size()));
    system->Read(file);
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(system->GetName(), "other");
}

// Objects of the three kinds that count how many of them were freed.
int& Freed()
{
    static int freed = 0;
    return freed;
}

class CountedEmitter : public Velkor::PointEmitter
{
public:
    ~CountedEmitter() override { ++Freed(); }
};

class CountedSystem : public Velkor::ParticleSystem
{
public:
    ~CountedSystem() override { ++Freed(); }
};

class CountedObject : public Velkor::GameObject
{
public:
    ~CountedObject() override { ++Freed(); }
};

// An emitter E, a particle system S and an object X linked into a loop
// E -> X -> S -> E (E manages X, X manages S, S's emitter is E), in every
// order, and the shorter loop E -> S -> E in both: the link that closes the
// loop is refused, and all three go when the caller lets go.
TEST(ArchiveLinksTest, NoOrderOfLinksClosesAnOwnershipLoop)
{
    struct Three
    {
        Core::RefPtr<CountedEmitter> emitter{new CountedEmitter()};
        Core::RefPtr<CountedSystem> system{new CountedSystem()};
        Core::RefPtr<CountedObject> object{new CountedObject()};
    };
    using Link = bool (*)(Three&);
    const Link emitterOfSystem = [](Three& t) { return t.system->SetEmitter(t.emitter.Get()); };
    const Link emitterManagesObject = [](Three& t)
    {
        t.emitter->AddManagedObject(t.object.Get(), "object");
        return t.emitter->GetManagedObjects().size() == 1;
    };
    const Link objectManagesSystem = [](Three& t)
    { return t.object->AddManagedObject(t.system.Get(), "system"); };
    const Link emitterManagesSystem = [](Three& t)
    {
        t.emitter->AddManagedObject(t.system.Get(), "system");
        return t.emitter->GetManagedObjects().size() == 1;
    };

    std::vector<std::vector<Link>> orders;
    std::array<Link, 3> loop{emitterOfSystem, emitterManagesObject, objectManagesSystem};
    std::sort(loop.begin(), loop.end());
    do
    {
        orders.emplace_back(loop.begin(), loop.end());
    } while (std::next_permutation(loop.begin(), loop.end()));
    orders.push_back({emitterManagesSystem, emitterOfSystem});
    orders.push_back({emitterOfSystem, emitterManagesSystem});
    ASSERT_EQ(orders.size(), 8u);

    for (std::size_t n = 0; n < orders.size(); ++n)
    {
        SCOPED_TRACE(n);
        Freed() = 0;
        {
            Three three;
            const std::vector<Link>& order = orders[n];
            for (std::size_t i = 0; i + 1 < order.size(); ++i)
            {
                EXPECT_TRUE(order[i](three));
            }
            EXPECT_FALSE(order.back()(three));
        }
        EXPECT_EQ(Freed(), 3);
    }
}

} // namespace archive_links_test
