// The level's object-graph walk: a whole graph passes, and each kind of
// broken link planted in it stops the program with the link named.

#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_ParticleSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Velkor
{

// Reaches the links Validate checks, to break them.
struct ObjectGraphTestAccess
{
    static void SetSupport(GameObject& object, GameObject* support) { object.support_ = support; }
    static void AddChildLink(GameObject& object, GameObject* child) { object.children_.push_back(child); }
    static void SetLayer(GameObject& object, Layer* layer) { object.layer_ = layer; }
    static void AddManagedLink(GameObject& object, GameObject* managed, const char* name)
    {
        object.managedObjects_.emplace_back(managed);
        object.managedObjectNames_.emplace_back(name);
    }
    static void AddManagedName(GameObject& object) { object.managedObjectNames_.emplace_back("unpaired"); }
    static void AddManagedLink(ParticleEmitter& emitter, Core::Object* managed)
    {
        emitter.managedObjects_.emplace_back(managed);
        emitter.managedObjectNames_.emplace_back("kept");
    }
    static void AddManagedLink(Level& level, Core::Object* managed)
    {
        level.managedObjects_.emplace_back(managed);
        level.managedObjectNames_.emplace_back("kept");
    }
};

} // namespace Velkor

namespace object_graph_validate_test
{

using Core::RefPtr;
using Velkor::GameObject;
using Velkor::ObjectGraphTestAccess;

class ObjectGraphValidate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Layer A holds P (with C mounted on it, M managed by it) and Q;
        // layer B holds the particle system S, whose emitter E manages R.
        // The level manages N.
        level->AddLayer(a.Get());
        level->AddLayer(b.Get());
        for (GameObject* object : {p.Get(), c.Get(), q.Get()})
        {
            ASSERT_TRUE(a->AddGameObject(object));
        }
        ASSERT_TRUE(b->AddGameObject(system.Get()));
        ASSERT_TRUE(p->Mount(c.Get()));
        ASSERT_TRUE(p->AddManagedObject(m.Get(), "m"));
        ASSERT_TRUE(system->SetEmitter(emitter.Get()));
        ASSERT_TRUE(emitter->AddManagedObject(r.Get(), "r"));
        ASSERT_TRUE(level->AddManagedObject(n.Get(), "n"));
    }

    RefPtr<Velkor::Level> level{new Velkor::Level()};
    RefPtr<Velkor::Layer> a{new Velkor::Layer()};
    RefPtr<Velkor::Layer> b{new Velkor::Layer()};
    RefPtr<GameObject> p{new GameObject()};
    RefPtr<GameObject> c{new GameObject()};
    RefPtr<GameObject> q{new GameObject()};
    RefPtr<GameObject> m{new GameObject()};
    RefPtr<GameObject> n{new GameObject()};
    RefPtr<GameObject> r{new GameObject()};
    RefPtr<Velkor::ParticleSystem> system{new Velkor::ParticleSystem()};
    RefPtr<Velkor::ParticleEmitter> emitter{new Velkor::PointEmitter({0.0f, 0.0f}, 0.0f, 90.0f)};
};

TEST_F(ObjectGraphValidate, AWholeGraphPassesAfterChangesAndRemovals)
{
    level->Validate();
    // A walk applies the queues; a removal queued after it, a detached
    // object still listed and an unmounted child all keep the links whole.
    a->FrameUpdate(0.01f);
    level->Validate();
    p->UnMount(c.Get());
    ASSERT_TRUE(q->Mount(c.Get()));
    ASSERT_TRUE(a->RemoveGameObject(p.Get()));
    level->Validate();
    a->FrameUpdate(0.01f);
    level->Validate();
    q->Detach();
    level->Validate();
}

TEST_F(ObjectGraphValidate, EachPlantedBreakStopsTheWalkNamingTheLink)
{
    RefPtr<Velkor::Level> other(new Velkor::Level());
    struct Case
    {
        const char* link;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a support does not list its mounted object once",
         [&] { ObjectGraphTestAccess::SetSupport(*q, p.Get()); }},
        {"a mounted child names another support", [&] { ObjectGraphTestAccess::AddChildLink(*q, c.Get()); }},
        {"an object is mounted on itself through its supports",
         [&]
         {
             ObjectGraphTestAccess::SetSupport(*p, c.Get());
             ObjectGraphTestAccess::AddChildLink(*c, p.Get());
         }},
        {"an object names another layer than the one holding it",
         [&] { ObjectGraphTestAccess::SetLayer(*q, b.Get()); }},
        {"an object is held by two layers",
         [&]
         {
             b->QueueAddGameObject(q.Get());
             q->Detach();
         }},
        {"a layer's index is not its place in the level", [&] { b->SetIndex(5); }},
        {"an object's managed objects and their names differ in count",
         [&] { ObjectGraphTestAccess::AddManagedName(*m); }},
        {"an object keeps alive what keeps it alive",
         [&] { ObjectGraphTestAccess::AddManagedLink(*m, p.Get(), "loop"); }},
        // The loop through a particle system: its emitter manages it.
        {"an object keeps alive what keeps it alive",
         [&] { ObjectGraphTestAccess::AddManagedLink(*emitter, system.Get()); }},
        {"an object keeps a level alive",
         [&] { ObjectGraphTestAccess::AddManagedLink(*emitter, other.Get()); }},
        {"a level manages a level", [&] { ObjectGraphTestAccess::AddManagedLink(*level, other.Get()); }},
    };
    for (const Case& broken : cases)
    {
        EXPECT_DEATH(
            {
                broken.plant();
                level->Validate();
            },
            std::string("assertion failed: .*") + broken.link)
            << broken.link;
    }
}

} // namespace object_graph_validate_test
