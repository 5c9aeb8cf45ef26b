// Creating and removing moving objects, in batches of 64: collision objects
// with one circle stored in a layer and removed again, against Box2D 2.4
// bodies with one circle fixture created in a world and destroyed again.
// Both sides take a step of no time after each batch, as a game's next frame
// would (Box2D's broad phase scans a buffer of the proxies moved since the
// last step on every removal, which otherwise grows without end).
//
// The argument is how many objects the layer (or world) held and lost
// before the measured batches: a layer reuses the slots of removed objects,
// so its free-slot list is that long when the batches begin, and its slot
// array keeps that many slots, which its step must not pay for. A side that
// stores or removes fewer objects than asked fails the run, which then
// prints no ratio.
//
// Before the benchmarks run, the heap each live object costs is measured on
// both sides (2,000 objects, the C heap's in-use bytes before and after,
// the pool's chunks included) and printed as one more ratio line.

#include "bench_collision.h"

#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_CollisionLayer.h"
#include "collision/Collision_DynamicObject.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float Radius = 4.0f;
constexpr int BatchSize = 64;

// An actor of one animation of one frame holding one circle.
struct CircleActor
{
    CircleActor()
    {
        auto* animation = new ("bench", __LINE__) Collision2D::CollisionAnimation;
        auto* frame = new ("bench", __LINE__) Collision2D::CollisionFrame;
        frame->SetBoundingRectangle({Radius, -Radius, Radius, -Radius}, false);
        frame->AddCircle({0, 0}, Radius, 1, false);
        animation->AddCollisionFrame(frame);
        actor.AddCollisionAnimation(animation);
    }

    Collision2D::CollisionActor actor;
};

// Objects made before the measured batches stand apart on a grid 10 units
// apart, so that Box2D's step finds no contacts among them.
Math::Vector2D GridPosition(std::int64_t i)
{
    return {static_cast<float>(10 * (i % 200)), static_cast<float>(10 * (i / 200))};
}

// The slot of the stored object; 0 when the layer refused it.
std::uint32_t AddCircleObject(Collision2D::CollisionLayer& layer, Collision2D::CollisionActor& actor,
                              const Math::Vector2D& position = {100.0f, 100.0f})
{
    auto* object = new ("bench", __LINE__) Collision2D::DynamicObject;
    object->AddCollisionData(&actor, 0, 0);
    object->SetCanCollid(0, true);
    const Collision2D::CollisionId id =
        layer.AddCollisionObject(std::unique_ptr<Collision2D::MainCollisionObject>(object), position);
    if (id == 0)
    {
        return 0;
    }
    return Collision2D::IndexOf(id) - Collision2D::DynamicObjectBase;
}

void BM_CollisionObjectCreateRemove(benchmark::State& state)
{
    CircleActor circle;
    Collision2D::CollisionLayer layer;
    layer.InitializeGrid({}, 1024, 768, 16, 21, 50);
    std::vector<std::uint32_t> earlier;
    bool done = true;
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        earlier.push_back(AddCircleObject(layer, circle.actor, GridPosition(i)));
    }
    for (const std::uint32_t slot : earlier)
    {
        done &= layer.RemoveDynamicObject(slot);
    }
    layer.Step(0.0f);
    if (!done || layer.GetCount(Collision2D::CollisionLayer::DynamicObjects) != state.range(0) + 1)
    {
        state.SkipWithError("the earlier objects were not all stored and removed");
        return;
    }
    std::uint32_t slots[BatchSize];
    for (auto _ : state)
    {
        for (std::uint32_t& slot : slots)
        {
            slot = AddCircleObject(layer, circle.actor);
        }
        benchmark::DoNotOptimize(slots);
        for (const std::uint32_t slot : slots)
        {
            done &= layer.RemoveDynamicObject(slot);
        }
        layer.Step(0.0f);
    }
    // Slot 0 is never stored nor removed, so a refused object fails the
    // removals too.
    if (!done)
    {
        state.SkipWithError("an object was not stored or not removed");
        return;
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}

struct CircleBodies
{
    CircleBodies()
    {
        circle.m_radius = Radius;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        def.type = b2_dynamicBody;
        def.position.Set(100.0f, 100.0f);
    }

    b2Body* Create(b2World& world, const Math::Vector2D* position = nullptr) const
    {
        b2BodyDef placed = def;
        if (position != nullptr)
        {
            placed.position.Set(position->x, position->y);
        }
        b2Body* body = world.CreateBody(&placed);
        body->CreateFixture(&fixture);
        return body;
    }

    b2CircleShape circle;
    b2FixtureDef fixture;
    b2BodyDef def;
};

void BM_Box2DBodyCreateDestroy(benchmark::State& state)
{
    b2World world(b2Vec2(0.0f, -10.0f));
    const CircleBodies make;
    std::vector<b2Body*> earlier;
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        const Math::Vector2D position = GridPosition(i);
        earlier.push_back(make.Create(world, &position));
    }
    world.Step(0.0f, 8, 3);
    for (b2Body* body : earlier)
    {
        world.DestroyBody(body);
    }
    world.Step(0.0f, 8, 3);
    if (world.GetBodyCount() != 0)
    {
        state.SkipWithError("the earlier bodies were not all destroyed");
        return;
    }
    b2Body* bodies[BatchSize];
    bool done = true;
    for (auto _ : state)
    {
        for (b2Body*& body : bodies)
        {
            body = make.Create(world);
        }
        benchmark::DoNotOptimize(bodies);
        done &= world.GetBodyCount() == BatchSize;
        for (b2Body* body : bodies)
        {
            world.DestroyBody(body);
        }
        world.Step(0.0f, 8, 3);
    }
    if (!done || world.GetBodyCount() != 0)
    {
        state.SkipWithError("a batch's bodies were not all created or not all destroyed");
        return;
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}

constexpr int EarlierCounts[] = {0, 2000, 20000};

[[maybe_unused]] const bool registered = []
{
    for (const int earlier : EarlierCounts)
    {
        const std::string arg = std::to_string(earlier);
        benchmark::RegisterBenchmark("BM_CollisionObjectCreateRemove", BM_CollisionObjectCreateRemove)
            ->Arg(earlier);
        benchmark::RegisterBenchmark("BM_Box2DBodyCreateDestroy", BM_Box2DBodyCreateDestroy)->Arg(earlier);
        bench::CollisionRatios().push_back(
            {"collision object create+remove vs Box2D body, after " + arg + " objects",
             "BM_CollisionObjectCreateRemove/" + arg, "BM_Box2DBodyCreateDestroy/" + arg});
    }
    return true;
}();

// Bytes the C heap has handed out, mapped blocks included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr int HeapObjects = 2000;

std::string HeapPerObject()
{
    double ours = 0.0;
    double reference = 0.0;
    {
        CircleActor circle;
        Collision2D::CollisionLayer layer;
        layer.InitializeGrid({}, 1024, 768, 16, 21, 50);
        const std::size_t before = HeapInUse();
        for (int i = 0; i < HeapObjects; ++i)
        {
            AddCircleObject(layer, circle.actor, GridPosition(i));
        }
        ours = static_cast<double>(HeapInUse() - before) / HeapObjects;
    }
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        const CircleBodies make;
        const std::size_t before = HeapInUse();
        for (int i = 0; i < HeapObjects; ++i)
        {
            const Math::Vector2D position = GridPosition(i);
            make.Create(world, &position);
        }
        // A step sizes the contact and island buffers for the bodies.
        world.Step(0.0f, 8, 3);
        reference = static_cast<double>(HeapInUse() - before) / HeapObjects;
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "ratio heap per live collision object vs Box2D body (%.0f / %.0f bytes): %.3f", ours,
                  reference, ours / reference);
    return line;
}

const bench::RegisterCollisionReport heapReport{&HeapPerObject};

} // namespace
