/*
 * Times a layer's frame update of game objects against the same per-object work done over a plain
 * array, at 1000 and 10000 objects. It also runs the comparisons that the included bench helpers
 * register: contact bridge, sprite frames, particles and saves. main registers every comparison
 * with the ratio reporter before any benchmark runs and passes that reporter to the run. It then
 * checks the sprite frames, prints the ratios and replay bytes, and lists failures. The exit
 * status is 1 if any failure was recorded.
 */
#include "BenchRatio.h"
#include "bench_framework_bridge.h"
#include "bench_framework_particles.h"
#include "bench_framework_saves.h"
#include "bench_framework_sprites.h"

#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "math/Math_Matrix4.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float FrameStep = 1.0f / 60.0f;

// A game object with a per-frame update of its own, as game classes have.
class Spinner : public Velkor::GameObject
{
public:
    // The update's own work is a single add, so the timing is mostly the layer's walk and the
    // virtual call.
    void Update(float dt) override { turned_ += dt; }

private:
    float turned_ = 0.0f;
};

// The frame update of a layer without drawing: the walk (queues, ageing,
// every object's update) and the transformation pass.
void BM_LayerFrameUpdate(benchmark::State& state)
{
    Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer());
    std::vector<Core::RefPtr<Spinner>> objects;
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        Core::RefPtr<Spinner> object(new Spinner());
        object->SetPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        object->SetRotationAngle(static_cast<float>(i % 360));
        // With this lifetime no object ages out during the run, so every frame does the same work;
        // PlainObject uses the same value.
        object->SetLifeTime(1.0e9f);
        layer->AddGameObject(object.Get());
        objects.push_back(object);
    }
    // An untimed first frame, so the timed loop starts after the objects' first update.
    layer->FrameUpdate(FrameStep);
    for (auto _ : state)
    {
        layer->FrameUpdate(FrameStep);
        // The transformation pass follows the walk every frame, like the plain array's second
        // loop.
        layer->UpdateObjectTransformations();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The layer is cleared while `objects` still holds its references.
    layer->Clear();
}

// The same per-object work over a plain array: the age test, one virtual
// update call, and the five-factor transformation written to a node.
struct PlainObject
{
    virtual ~PlainObject() = default;
    virtual void Update(float dt) { turned += dt; }

    // Each object owns a node to receive its transformation, as a layer's objects do.
    Core::RefPtr<Engine::TransformationGroup> node{new Engine::TransformationGroup()};
    Math::Vector2D position;
    Math::Vector2D center;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float z = 0.0f;
    float age = 0.0f;
    float lifeTime = 1.0e9f;
    float turned = 0.0f;
};

void BM_PlainArray(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainObject>> objects;
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        auto object = std::make_unique<PlainObject>();
        object->position = Math::Vector2D(static_cast<float>(i % 100), static_cast<float>(i / 100));
        object->rotation = static_cast<float>(i % 360);
        objects.push_back(std::move(object));
    }
    for (auto _ : state)
    {
        for (const auto& object : objects)
        {
            object->age += FrameStep;
            // Objects past their lifetime skip the update but still get a transformation in the
            // next loop.
            if (object->age > object->lifeTime)
            {
                continue;
            }
            object->Update(FrameStep);
        }
        for (const auto& object : objects)
        {
            const Math::Vector2D& p = object->position;
            const Math::Vector2D& c = object->center;
            // Five factors: offset by p - c and z, translate by c, rotate, translate by -c, scale.
            // With the default zero center the two c-translations cancel, leaving translation to
            // (p.x, p.y, z) times rotation times scale.
            object->node->SetTransformation(Math::Matrix4::Translation(p.x - c.x, p.y - c.y, object->z) *
                                            Math::Matrix4::Translation(c.x, c.y, 0.0f) *
                                            Math::Matrix4::RotationZ(object->rotation) *
                                            Math::Matrix4::Translation(-c.x, -c.y, 0.0f) *
                                            Math::Matrix4::Scale(object->scaleX, object->scaleY, 1.0f));
        }
        // Marks the writes above as observable, so the loops cannot be removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Arg adds the "/1000" and "/10000" suffixes that the reporter's names below must match.
BENCHMARK(BM_LayerFrameUpdate)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainArray)->Arg(1000)->Arg(10000);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    reporter.Compare("layer frame update vs plain array, 1000 objects", "BM_LayerFrameUpdate/1000",
                     "BM_PlainArray/1000");
    reporter.Compare("layer frame update vs plain array, 10000 objects", "BM_LayerFrameUpdate/10000",
                     "BM_PlainArray/10000");
    bench::CompareContactBridge(reporter);
    bench::CompareSpriteFrames(reporter);
    bench::CompareParticleUpdates(reporter);
    bench::CompareSaves(reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Called only after the run, so it sees the finished benchmarks.
    bench::CheckSpriteFrames(reporter);
    reporter.PrintRatios();
    bench::PrintReplayBytes();
    for (const std::string& failure : reporter.GetFailures())
    {
        std::printf("failed %s\n", failure.c_str());
    }
    benchmark::Shutdown();
    // 0 only when the reporter recorded no failure.
    return reporter.GetFailures().empty() ? 0 : 1;
}
