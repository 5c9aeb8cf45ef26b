// Retained GUI drawing: a frame of 500 nine-sliced skin images that did not
// change (their render contexts are only resubmitted) beside the same
// images refilled from scratch every frame (a new clip each frame makes
// them dirty), with the ratio of the two. And a display of 10 forms of 20
// captioned buttons each, updated and drawn every frame, beside a plain
// loop submitting as many prepared quads as that frame queues.

#include "BenchRatio.h"

#include "engine/Engine_RenderQueue.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Form.h"
#include "gui/GUI_Graphics.h"
#include "gui/GUI_GuiImage.h"
#include "gui/GUI_HUD.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace
{

constexpr int ImageCount = 500;

struct Stage
{
    Stage()
    {
        for (int i = 0; i < ImageCount; ++i)
        {
            Core::RefPtr<GUI::GuiImage> image(new GUI::GuiImage(
                GUI::GetSkinPath(GUI::DefaultButtonSkin), GUI::Size{75.0f + static_cast<float>(i % 7), 25}));
            image->SetPosition(
                Math::Vector2D(static_cast<float>((i * 37) % 900), static_cast<float>((i * 53) % 700)));
            images.push_back(image);
        }
    }

    Engine::RenderQueue queue;
    GUI::Graphics graphics;
    std::vector<Core::RefPtr<GUI::GuiImage>> images;
};

std::unique_ptr<Stage> g_stage;

void DrawFrame(const GUI::NRectangle& clip)
{
    for (const Core::RefPtr<GUI::GuiImage>& image : g_stage->images)
    {
        image->Draw(clip);
    }
    benchmark::DoNotOptimize(g_stage->queue.GetScreenObjects().data());
    g_stage->queue.ClearScreenObjects();
}

void BM_UnchangedImagesResubmitted(benchmark::State& state)
{
    const GUI::NRectangle clip(0, 0, 1024, 768);
    for (auto _ : state)
    {
        DrawFrame(clip);
    }
}
BENCHMARK(BM_UnchangedImagesResubmitted);

void BM_ImagesPreparedAfresh(benchmark::State& state)
{
    // Two clips that cut nothing off, taken in turn: every image is dirty
    // in every frame.
    const GUI::NRectangle clips[2] = {GUI::NRectangle(0, 0, 1024, 768), GUI::NRectangle(0, 0, 1025, 768)};
    int frame = 0;
    for (auto _ : state)
    {
        DrawFrame(clips[frame++ & 1]);
    }
}
BENCHMARK(BM_ImagesPreparedAfresh);

// The display's own work in a frame without roots: its update (cursor,
// hover, press capture) and its render of the queued screen objects.
void BM_EmptyDisplayFrame(benchmark::State& state)
{
    GUI::HUD hud;
    for (auto _ : state)
    {
        hud.Update(1.0f / 60.0f);
        hud.Render();
        // Without a renderer the queue keeps what it was given.
        g_stage->queue.ClearScreenObjects();
    }
}
BENCHMARK(BM_EmptyDisplayFrame);

constexpr int FormCount = 10;
constexpr int ButtonsPerForm = 20;

// The quads one frame of the forms display queued, for the plain loop to
// submit as many: a skin image queues its parts as one screen object, which
// counts here as one quad per part, and a caption counts as one, as every
// screen object did before the parts were grouped.
std::size_t g_formsFrameObjects = 0;

std::size_t QueuedQuads(const Engine::RenderQueue& queue)
{
    std::size_t quads = 0;
    for (const Core::RefPtr<Engine::ScreenObject>& object : queue.GetScreenObjects())
    {
        quads += object->GetType() == 2 ? object->GetIndexCount() / 6 : 1;
    }
    return quads;
}

void BuildForms(GUI::HUD& hud)
{
    for (int f = 0; f < FormCount; ++f)
    {
        Core::RefPtr<GUI::Form> form(new GUI::Form(
            Math::Vector2D(static_cast<float>(20 + 60 * f), static_cast<float>(10 + 20 * f)), 420, 700));
        form->SetText("Form " + std::to_string(f));
        hud.AddForm(form.Get());
        for (int b = 0; b < ButtonsPerForm; ++b)
        {
            Core::RefPtr<GUI::Button> button(new GUI::Button());
            button->SetText("Button " + std::to_string(b));
            form->AddControl(button.Get());
            button->SetPosition(Math::Vector2D(static_cast<float>(10 + 200 * (b % 2)), static_cast<float>(10 + 32 * (b / 2))));
            button->SetControlSize(180, 28);
        }
    }
}

// One frame of the forms display. Kept out of line so that an instruction
// count can be taken of it alone:
// valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*FormsFrame*' ./bench_gui --benchmark_filter=FormsOf
[[gnu::noinline]] void FormsFrame(GUI::HUD& hud)
{
    hud.Update(1.0f / 60.0f);
    hud.Render();
    g_stage->queue.ClearScreenObjects();
}

void BM_FormsOfButtons(benchmark::State& state)
{
    GUI::HUD hud;
    BuildForms(hud);
    for (auto _ : state)
    {
        FormsFrame(hud);
    }
    // Without a renderer the queue keeps what the frame gave it.
    hud.Update(1.0f / 60.0f);
    g_formsFrameObjects = QueuedQuads(g_stage->queue);
    g_stage->queue.ClearScreenObjects();
}
BENCHMARK(BM_FormsOfButtons);

// One frame of the plain loop, out of line like FormsFrame.
[[gnu::noinline]] void PreparedQuadsFrame(const std::vector<Core::RefPtr<GUI::ImageRenderContext>>& quads)
{
    for (const Core::RefPtr<GUI::ImageRenderContext>& quad : quads)
    {
        g_stage->graphics.SubmitImage(quad);
    }
    benchmark::DoNotOptimize(g_stage->queue.GetScreenObjects().data());
    g_stage->queue.ClearScreenObjects();
}

void BM_PreparedQuads(benchmark::State& state)
{
    std::vector<Core::RefPtr<GUI::ImageRenderContext>> quads;
    const Core::RefPtr<Renderer::ITexture>& texture = g_stage->graphics.GetWhiteTexture();
    // The quads lie on a 1024 x 768 screen, inside the clip, so every one of
    // them is queued. (Reset alone clips to the display, which a run without
    // a renderer does not have: every quad came out hidden and the loop
    // queued nothing.)
    g_stage->graphics.ResetClip();
    g_stage->graphics.SetClipRectangle(GUI::NRectangle(0, 0, 1024, 768));
    if (g_formsFrameObjects == 0)
    {
        state.SkipWithError("the forms frame queued nothing: no count of quads to submit");
        return;
    }
    for (std::size_t i = 0; i < g_formsFrameObjects; ++i)
    {
        Core::RefPtr<GUI::ImageRenderContext> quad(new GUI::ImageRenderContext());
        g_stage->graphics.PrepareImage(
            *quad, GUI::TRectangle(static_cast<float>(i % 900), static_cast<float>(i % 700), 20, 20), texture);
        quads.push_back(quad);
    }
    // A loop whose quads are not all queued times less than the work it
    // stands for: it has no result.
    for (const Core::RefPtr<GUI::ImageRenderContext>& quad : quads)
    {
        g_stage->graphics.SubmitImage(quad);
    }
    const std::size_t queued = g_stage->queue.GetScreenObjects().size();
    g_stage->queue.ClearScreenObjects();
    if (queued != quads.size())
    {
        state.SkipWithError("the prepared quads were not all queued");
        return;
    }
    for (auto _ : state)
    {
        PreparedQuadsFrame(quads);
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_PreparedQuads);

} // namespace

int main(int argc, char** argv)
{
    setenv("ENGINE_HEADLESS", "1", 1);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    reporter.Compare("500 skin images per frame, retained vs prepared afresh",
                     "BM_UnchangedImagesResubmitted", "BM_ImagesPreparedAfresh");
    reporter.CompareWithTime("display update and render without roots, of the 16.7 ms frame",
                             "BM_EmptyDisplayFrame", 1.0e9 / 60.0);
    reporter.Compare("10 forms of 20 buttons updated and drawn, vs as many prepared quads submitted",
                     "BM_FormsOfButtons", "BM_PreparedQuads");
    reporter.CompareWithTime("10 forms of 20 buttons updated and drawn, of the 16.7 ms frame",
                             "BM_FormsOfButtons", 1.0e9 / 60.0);
    g_stage = std::make_unique<Stage>();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    for (const std::string& failure : reporter.GetFailures())
    {
        std::printf("failed %s\n", failure.c_str());
    }
    g_stage.reset();
    benchmark::Shutdown();
    return reporter.GetFailures().empty() ? 0 : 1;
}
