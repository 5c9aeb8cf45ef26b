// One frame of 2,000 sprites through the render queue and the OpenGL
// renderer, beside a reference in the same run that draws the same picture
// as a user of the renderer would: the sprites in the queue's back-to-front
// order, one draw per run of neighbours with one texture. Both frames start
// from a cleared window and end with a read-back of it, so the rasteriser's
// work is finished and counted; the time is the process's CPU time (the
// software rasteriser runs its own threads).
//
// Needs a display: run it under xvfb-run.

#include "BenchRatio.h"

#include "core/Core_Random.h"
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "pal/PAL_Window.h"
#include "renderer/Renderer_ClipSpace.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_OGLRenderer.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int SpriteCount = 2000;
constexpr int TextureCount = 8;
constexpr int WindowSize = 256;

struct Sprite
{
    Math::Matrix4 world;
    Math::Vector4 color;
    int texture;
};

// The window, the renderer on it, the textures and the sprites, shared by
// both benchmarks.
struct Stage
{
    Renderer::DisplayDescription description;
    std::unique_ptr<PAL::Window> window;
    Core::RefPtr<Renderer::OGLRenderer> renderer;
    Core::RefPtr<Engine::SceneGraph> scene;
    std::vector<Core::RefPtr<Renderer::ITexture>> textures;
    std::vector<Sprite> sprites;
    std::vector<std::uint8_t> pixels;

    Stage()
    {
        description.width = WindowSize;
        description.height = WindowSize;
        description.refreshRate = 60;
        Renderer::OGLRenderer::ChoosePixelFormat(description);
        window = std::make_unique<PAL::Window>(WindowSize, WindowSize);
        window->SetVisible(true);
        description.window = window.get();
        renderer = Renderer::OGLRenderer::Create(description);
        renderer->SetVSync(false);
        scene = Core::RefPtr<Engine::SceneGraph>(new Engine::SceneGraph(renderer.Get()));
        // A camera 100 units in front of the sprites.
        renderer->SetProjectionMatrix(Math::Matrix4::Perspective(45.0f, 1.0f, 1.0f, 1000.0f));
        renderer->SetViewMatrix(Math::Matrix4::Translation(0.0f, 0.0f, -100.0f));
        pixels.resize(static_cast<std::size_t>(WindowSize) * WindowSize * 3);

        // Files that do not exist give the renderer's test pattern, one
        // texture per name.
        for (int t = 0; t < TextureCount; ++t)
        {
            textures.push_back(Renderer::LoadTexture("bench_sprite_" + std::to_string(t) + ".png", false));
        }
        Core::SeedRandom(7);
        const auto uniform = [](float low, float high)
        { return low + (high - low) * static_cast<float>(Core::Random()) / Core::RandomMaximum; };
        for (int i = 0; i < SpriteCount; ++i)
        {
            Sprite sprite;
            sprite.world = Math::Matrix4::Translation(uniform(-40, 40), uniform(-40, 40), uniform(-10, 10)) *
                           Math::Matrix4::Scale(uniform(2, 8), uniform(2, 8), 1.0f);
            sprite.color = Math::Vector4(uniform(0, 1), uniform(0, 1), uniform(0, 1), 1.0f);
            sprite.texture = i % TextureCount;
            sprites.push_back(sprite);
        }
    }
};

std::unique_ptr<Stage> g_stage;

Stage& GetStage()
{
    return *g_stage;
}

// What a sprite node submits each frame.
Engine::RenderQueueItem SpriteItem(const Stage& stage, const Sprite& sprite)
{
    Engine::RenderQueueItem item;
    item.sprite = true;
    item.texture = stage.textures[sprite.texture];
    item.color = sprite.color;
    item.worldMatrix = sprite.world;
    item.drawRangeIndex = 0;
    return item;
}

// Both frames start from the same cleared window.
void ClearWindow(Stage& stage)
{
    stage.renderer->ClearBuffers(Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

void QueueFrame(Stage& stage)
{
    Engine::RenderQueue& queue = stage.scene->GetRenderQueue();
    ClearWindow(stage);
    for (const Sprite& sprite : stage.sprites)
    {
        Engine::RenderQueueItem item = SpriteItem(stage, sprite);
        queue.Submit(item);
    }
    queue.Flush();
    queue.Clear();
    stage.renderer->ReadPixels(stage.pixels.data());
}

// The reference as a user of the renderer would write it for the same
// picture: the sprites sorted back to front by their z, as the queue sorts
// them, each placed in clip space with the renderer's own arithmetic
// (Renderer_ClipSpace.h), and every run of neighbours with one texture
// drawn with one call, through the sprite effect's pass. Where neighbours
// differ in texture the run ends: the order is the picture's.
class InOrderFrame
{
public:
    InOrderFrame()
        : effect_(Renderer::CreateSpriteEffect()), technique_(effect_->GetTechnique(0)),
          pass_(technique_->GetPass(0))
    {
    }

    void Draw(Stage& stage)
    {
        ClearWindow(stage);
        Renderer::IRenderer& renderer = *stage.renderer;
        order_.clear();
        for (std::size_t i = 0; i < stage.sprites.size(); ++i)
        {
            order_.push_back({stage.sprites[i].world.m[14], static_cast<std::uint32_t>(i)});
        }
        std::sort(order_.begin(), order_.end(), [](const Key& a, const Key& b) { return a.depth < b.depth; });

        const Math::Matrix4 projection = renderer.GetProjectionMatrix();
        const Math::Matrix4 view = renderer.GetViewMatrix();
        positions_.clear();
        texCoords_.clear();
        colors_.clear();
        runs_.clear();
        for (const Key& key : order_)
        {
            const Sprite& sprite = stage.sprites[key.index];
            if (runs_.empty() || runs_.back().texture != sprite.texture)
            {
                runs_.push_back({sprite.texture, static_cast<std::uint32_t>(positions_.size() / 4), 0});
            }
            const Math::Matrix4 clip = Renderer::ClipMatrix(projection, view * sprite.world);
            for (const auto& corner : Corners)
            {
                const Math::Vector4 p =
                    Renderer::ToClipSpace(clip, Math::Vector3(corner[0], corner[1], 0.0f));
                positions_.insert(positions_.end(), {p.x, p.y, p.z, p.w});
                texCoords_.insert(texCoords_.end(), {corner[0] + 0.5f, corner[1] + 0.5f});
                colors_.insert(colors_.end(),
                               {sprite.color.x, sprite.color.y, sprite.color.z, sprite.color.w});
            }
            runs_.back().count += 6;
        }

        technique_->SaveStates();
        pass_->Apply();
        renderer.SetPrimitiveType(Renderer::PrimitiveTriangles);
        // The pass's texture-unit states go to each texture the first time
        // it is bound, as the queue does: they stay with the texture.
        bool prepared[TextureCount] = {};
        renderer.BeginClipSpaceTriangles(positions_.data(), texCoords_.data(), colors_.data());
        for (const Run& run : runs_)
        {
            renderer.SetTexture(0, stage.textures[run.texture]);
            if (!prepared[run.texture])
            {
                pass_->ApplyTextureStates();
                prepared[run.texture] = true;
            }
            renderer.DrawClipSpaceTriangles(run.begin, run.count);
        }
        renderer.EndClipSpaceTriangles();
        renderer.SetTexture(0, nullptr);
        technique_->RestoreStates();
        renderer.ReadPixels(stage.pixels.data());
    }

    std::size_t GetDraws() const { return runs_.size(); }

private:
    static constexpr float Corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                            {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    struct Key
    {
        float depth;
        std::uint32_t index;
    };
    struct Run
    {
        int texture;
        std::uint32_t begin; // in vertices
        std::uint32_t count;
    };
    Core::RefPtr<Renderer::Effect> effect_;
    Core::RefPtr<Renderer::Technique> technique_;
    Core::RefPtr<Renderer::Pass> pass_;
    std::vector<Key> order_;
    std::vector<float> positions_;
    std::vector<float> texCoords_;
    std::vector<float> colors_;
    std::vector<Run> runs_;
};

// Whether the queue and the reference draw the same picture, bit for bit;
// a frame that draws another picture does other work and has no result.
bool SamePicture(Stage& stage, InOrderFrame& reference)
{
    QueueFrame(stage);
    const std::vector<std::uint8_t> queued = stage.pixels;
    reference.Draw(stage);
    const bool same = queued == stage.pixels;
    std::size_t lit = 0;
    for (const std::uint8_t value : queued)
    {
        lit += value != 0 ? 1 : 0;
    }
    // A picture with nothing in it would match the reference drawing nothing.
    return same && lit > queued.size() / 4;
}

void BM_SpriteFrameThroughQueue(benchmark::State& state)
{
    Stage& stage = GetStage();
    InOrderFrame reference;
    if (!SamePicture(stage, reference))
    {
        state.SkipWithError("the render queue and the in-order reference draw different pictures");
        return;
    }
    for (auto _ : state)
    {
        QueueFrame(stage);
    }
    state.SetItemsProcessed(state.iterations() * SpriteCount);
    // The draws of the frame: one per batch.
    state.counters["draws"] =
        static_cast<double>(stage.scene->GetRenderQueue().GetSpriteBatcher().GetBatches().size());
}

void BM_SpriteFrameInOrder(benchmark::State& state)
{
    Stage& stage = GetStage();
    InOrderFrame reference;
    if (!SamePicture(stage, reference))
    {
        state.SkipWithError("the render queue and the in-order reference draw different pictures");
        return;
    }
    for (auto _ : state)
    {
        reference.Draw(stage);
    }
    state.SetItemsProcessed(state.iterations() * SpriteCount);
    state.counters["draws"] = static_cast<double>(reference.GetDraws());
}

// The queue's own planning of the same frame, no drawing: placing the
// quads, finding each sprite's batch and gathering the vertex arrays. Not
// compared with anything; it shows what the queue itself adds per frame.
void BM_SpriteBatchPlan(benchmark::State& state)
{
    Stage& stage = GetStage();
    Engine::RenderQueue& queue = stage.scene->GetRenderQueue();
    std::vector<Engine::RenderQueueItem> items;
    for (const Sprite& sprite : stage.sprites)
    {
        items.push_back(SpriteItem(stage, sprite));
    }
    queue.SortByDepth(items);
    Engine::SpriteBatcher batcher;
    for (auto _ : state)
    {
        batcher.Plan(*stage.renderer, items.data(), items.size(), *queue.GetUnitQuad());
        benchmark::DoNotOptimize(batcher.GetPositions());
    }
    state.SetItemsProcessed(state.iterations() * SpriteCount);
    state.counters["draws"] = static_cast<double>(batcher.GetBatches().size());
}

// The first frames compile the rasteriser's shaders and fill its caches (the
// very first takes hundreds of milliseconds), so each benchmark draws for a
// second before it measures, and then measures for at least two seconds, so
// that no single slow frame becomes the result.
constexpr double WarmUpSeconds = 1.0;
constexpr double MeasureSeconds = 2.0;
BENCHMARK(BM_SpriteFrameThroughQueue)
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(WarmUpSeconds)
    ->MinTime(MeasureSeconds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteFrameInOrder)
    ->MeasureProcessCPUTime()
    ->MinWarmUpTime(WarmUpSeconds)
    ->MinTime(MeasureSeconds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteBatchPlan)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::printf("bench_engine draws through OpenGL: run it on a display (xvfb-run).\n");
        return 0;
    }
    setenv("ENGINE_HEADLESS", "1", 1);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    reporter.Compare(
        "2000-sprite frame, render queue vs the same picture drawn in order, one draw per texture run",
        "BM_SpriteFrameThroughQueue/min_time:2.000/min_warmup_time:1.000/process_time",
        "BM_SpriteFrameInOrder/min_time:2.000/min_warmup_time:1.000/process_time");
    g_stage = std::make_unique<Stage>();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // The scene and the textures go before the renderer, the renderer
    // before its window.
    for (const std::string& failure : reporter.GetFailures())
    {
        std::printf("failed %s\n", failure.c_str());
    }
    g_stage.reset();
    benchmark::Shutdown();
    return reporter.GetFailures().empty() ? 0 : 1;
}
