// Retained GUI drawing: a frame of 500 nine-sliced skin images that did not
// change (their render contexts are only resubmitted) beside the same
// images refilled from scratch every frame (a new clip each frame makes
// them dirty), with the ratio of the two. And a display of 10 forms of 20
// captioned buttons each, updated and drawn every frame, beside a plain
// loop queuing the same screen objects, prepared once: the forms' images
// and captions, as many and of the same kinds. The forms are timed still
// and with the mouse at a new point every frame.

#include "BenchRatio.h"

#include "engine/Engine_RenderQueue.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Form.h"
#include "gui/GUI_Graphics.h"
#include "gui/GUI_GuiImage.h"
#include "gui/GUI_HUD.h"
#include "input/Input_MouseImp.h"
#include "input/Input_ScriptedInputSource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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
        image->Draw(g_stage->graphics, clip);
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
// Each form and each button queues its skin image's parts and its caption.
constexpr std::size_t FormsFrameObjects = 2 * FormCount * (1 + ButtonsPerForm);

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
            button->SetPosition(Math::Vector2D(static_cast<float>(10 + 200 * (b % 2)),
                                               static_cast<float>(10 + 32 * (b / 2))));
            button->SetControlSize(180, 28);
        }
    }
}

// The screen objects one frame of the forms display queued, copied: the
// reference's own, prepared once, of the same kinds and contents.
std::vector<Core::RefPtr<Engine::ScreenObject>> g_formsFrameObjects;

// One frame of the forms display. Kept out of line so that an instruction
// count can be taken of it alone:
// valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*FormsFrame*' ./bench_gui
// --benchmark_filter=FormsOf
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
    // Without a renderer the queue keeps what a frame gave it: the first
    // frame's objects are the reference's, and a frame that queues fewer
    // than every form and button draw has no result.
    hud.Update(1.0f / 60.0f);
    g_formsFrameObjects.clear();
    for (const Core::RefPtr<Engine::ScreenObject>& object : g_stage->queue.GetScreenObjects())
    {
        g_formsFrameObjects.emplace_back(static_cast<Engine::ScreenObject*>(object->Clone()));
    }
    g_stage->queue.ClearScreenObjects();
    if (g_formsFrameObjects.size() != FormsFrameObjects)
    {
        state.SkipWithError("the forms frame did not queue an image and a caption for every form and button");
        return;
    }
    for (auto _ : state)
    {
        FormsFrame(hud);
    }
    hud.Update(1.0f / 60.0f);
    const std::size_t queued = g_stage->queue.GetScreenObjects().size();
    g_stage->queue.ClearScreenObjects();
    if (queued != FormsFrameObjects)
    {
        state.SkipWithError("the forms frame stopped queuing every image and caption");
        return;
    }
    state.counters["objects"] = static_cast<double>(queued);
}
BENCHMARK(BM_FormsOfButtons);

// The same display while the mouse goes to a new point every frame, as a
// player's hand moves it over the forms: hover changes, and each control it
// enters or leaves is drawn afresh. The still display above replays its
// last walk; this is what a frame costs when the pointer keeps moving.
void BM_FormsOfButtonsMouseMoving(benchmark::State& state)
{
    Input::ScriptedInputSource source;
    Input::InputSource::SetCurrent(&source);
    Core::RefPtr<Input::MouseImp> mouse = Input::MouseImp::CreateInstance();
    mouse->SetWindow(reinterpret_cast<PAL::Window*>(&source));
    {
        GUI::HUD hud;
        BuildForms(hud);
        // Strides prime to the window's size: no point repeats for
        // thousands of frames, and the path wanders over the forms' buttons.
        const Input::ClientArea& area = source.GetArea();
        const std::int32_t width = area.width;
        const std::int32_t height = area.height;
        std::int64_t frame = 0;
        const auto moveAndDraw = [&]
        {
            ++frame;
            source.SetCursor(static_cast<std::int32_t>((frame * 37) % width),
                             static_cast<std::int32_t>((frame * 23) % height));
            mouse->Update();
            FormsFrame(hud);
        };
        for (auto _ : state)
        {
            moveAndDraw();
        }
        // A frame that queues fewer than every form and button draw has no
        // result.
        source.SetCursor(static_cast<std::int32_t>(width / 2), static_cast<std::int32_t>(height / 2));
        mouse->Update();
        hud.Update(1.0f / 60.0f);
        const std::size_t queued = g_stage->queue.GetScreenObjects().size();
        g_stage->queue.ClearScreenObjects();
        if (queued != FormsFrameObjects)
        {
            state.SkipWithError("the moving-mouse frame stopped queuing every image and caption");
        }
        state.counters["objects"] = static_cast<double>(queued);
    }
    mouse.Reset();
    Input::InputSource::SetCurrent(nullptr);
}
BENCHMARK(BM_FormsOfButtonsMouseMoving);

// One frame of the reference, out of line like FormsFrame: each prepared
// object queued as the GUI queues its kind, then the display's render.
[[gnu::noinline]] void
PreparedObjectsFrame(GUI::HUD& hud, const std::vector<Core::RefPtr<GUI::PartsRenderContext>>& parts,
                     const std::vector<Core::RefPtr<Engine::StringRenderContext>>& strings)
{
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        g_stage->graphics.SubmitParts(parts[i]);
        g_stage->graphics.SubmitString(strings[i]);
    }
    hud.Render();
    g_stage->queue.ClearScreenObjects();
}

// The same screen objects as a frame of the forms queues, prepared once
// and queued every frame: what the forms frame costs beyond queuing its
// draws is the control tree's walk.
void BM_PreparedScreenObjects(benchmark::State& state)
{
    GUI::HUD hud;
    std::vector<Core::RefPtr<GUI::PartsRenderContext>> parts;
    std::vector<Core::RefPtr<Engine::StringRenderContext>> strings;
    for (const Core::RefPtr<Engine::ScreenObject>& object : g_formsFrameObjects)
    {
        if (auto* image = dynamic_cast<GUI::PartsRenderContext*>(object.Get()))
        {
            parts.emplace_back(image);
        }
        else if (auto* caption = dynamic_cast<Engine::StringRenderContext*>(object.Get()))
        {
            strings.emplace_back(caption);
        }
    }
    if (g_formsFrameObjects.empty() || parts.size() != strings.size() ||
        parts.size() + strings.size() != g_formsFrameObjects.size())
    {
        state.SkipWithError("no frame of the forms to copy: its images and captions are unknown");
        return;
    }
    // A loop whose objects are not all queued times less than the work it
    // stands for: it has no result.
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        g_stage->graphics.SubmitParts(parts[i]);
        g_stage->graphics.SubmitString(strings[i]);
    }
    const std::size_t queued = g_stage->queue.GetScreenObjects().size();
    g_stage->queue.ClearScreenObjects();
    if (queued != g_formsFrameObjects.size())
    {
        state.SkipWithError("the prepared screen objects were not all queued");
        return;
    }
    for (auto _ : state)
    {
        PreparedObjectsFrame(hud, parts, strings);
    }
    state.counters["objects"] = static_cast<double>(queued);
}
BENCHMARK(BM_PreparedScreenObjects);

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
    reporter.Compare(
        "10 forms of 20 buttons updated and drawn, vs their 420 screen objects prepared and queued",
        "BM_FormsOfButtons", "BM_PreparedScreenObjects");
    reporter.Compare("10 forms of 20 buttons updated and drawn with the mouse at a new point every frame, vs "
                     "their 420 screen objects prepared and queued",
                     "BM_FormsOfButtonsMouseMoving", "BM_PreparedScreenObjects");
    reporter.CompareWithTime("10 forms of 20 buttons updated and drawn, of the 16.7 ms frame",
                             "BM_FormsOfButtons", 1.0e9 / 60.0);
    reporter.CompareWithTime(
        "10 forms of 20 buttons updated and drawn with the mouse moving, of the 16.7 ms frame",
        "BM_FormsOfButtonsMouseMoving", 1.0e9 / 60.0);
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
