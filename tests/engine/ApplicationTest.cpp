/*
 * Runs Engine::Main and hand-built RenderingApplication objects against a RecordingRenderer on a
 * real window. The tests check the frame loop's order of calls, shutdown and clearing of the
 * singletons, frame-rate locking, full-screen switching and the window's close callback.
 * LoggingApplication appends each begin, run, end, shutdown and destruction to the global g_log,
 * and takes its rate, lock and quit point from g_settings. MakeLoggingApplication is the factory
 * handed to Main. The fixture installs the recording-renderer factory and resets both globals
 * before each test, then removes the factory afterwards.
 */
#include "core/Core_Clock.h"
#include "engine/Engine_Main.h"
#include "engine/Engine_RenderingApplication.h"
#include "pal/PAL_Window.h"
#include "renderer/Renderer_RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace application_test
{

// Installed as the renderer factory in SetUp, so every application built here draws into a
// RecordingRenderer; the static_casts to RecordingRenderer in EndFrame and in the full-screen test
// depend on this.
Core::RefPtr<Renderer::IRenderer> MakeRecordingRenderer(const Renderer::DisplayDescription& description)
{
    return Core::RefPtr<Renderer::IRenderer>(new Renderer::RecordingRenderer(description));
}

// BuildsItsWindowDevicesAndRendererFromTheRequest reads these back as a 96 x 64 window at 60 Hz
// with sample count 0, not full screen, with vsync.
Engine::DisplayRequest SmallRequest()
{
    return {96, 64, 60, 0, false, true};
}

// What a run of the loop did, kept beyond the application's life.
struct RunLog
{
    std::vector<std::string> events;
    // Time from just before the base BeginFrame to just after the base EndFrame, one entry per
    // frame.
    std::vector<double> frameMilliseconds;
    std::vector<double> frameRates;
    // The renderer's running swap count, read after each frame's base EndFrame.
    std::vector<std::uint32_t> swaps;
};

// The settings of the next application the test factory makes.
struct RunSettings
{
    // RunFrame of this frame (from 1) posts the quit message; 0 never.
    int quitInFrame = 0;
    // The factory posts the quit message before the loop starts.
    bool quitBeforeLoop = false;
    // Applied by the constructor through LockFrameRate and SetDesiredFrameRate; the defaults of
    // 1000 and unlocked are what FrameRateSettings expects of a fresh application.
    bool lock = false;
    double rate = 1000.0;
};

// Globals rather than members, because Main destroys the application before the test can look at
// what it did.
RunLog g_log;
RunSettings g_settings;

class LoggingApplication : public Engine::RenderingApplication
{
public:
    LoggingApplication() : Engine::RenderingApplication(SmallRequest())
    {
        SetDesiredFrameRate(g_settings.rate);
        LockFrameRate(g_settings.lock);
    }
    ~LoggingApplication() override { g_log.events.push_back("destroyed"); }

    void BeginFrame() override
    {
        g_log.events.push_back("begin");
        // The clock is read before the base BeginFrame, so the measured span covers all base work
        // of the frame.
        frameStart_ = Core::GetMilliseconds();
        Engine::RenderingApplication::BeginFrame();
    }
    void RunFrame() override
    {
        g_log.events.push_back("run");
        // frames_ counts from 1, so a quitInFrame of 0 never matches. The loop still ends this
        // frame with EndFrame after Exit, as the first test expects.
        if (++frames_ == g_settings.quitInFrame)
        {
            Exit();
        }
    }
    void EndFrame() override
    {
        // The base EndFrame runs first, so the time includes all of its work and the swap count
        // already includes this frame's swap.
        Engine::RenderingApplication::EndFrame();
        g_log.frameMilliseconds.push_back(Core::GetMilliseconds() - frameStart_);
        g_log.frameRates.push_back(GetCurrentFrameRate());
        g_log.swaps.push_back(static_cast<Renderer::RecordingRenderer&>(*GetRenderer()).GetSwapCount());
        g_log.events.push_back("end");
    }
    void Shutdown() override { g_log.events.push_back("shutdown"); }

private:
    double frameStart_ = 0.0;
    int frames_ = 0;
};

Core::RefPtr<Engine::Application> MakeLoggingApplication()
{
    Core::RefPtr<LoggingApplication> application(new LoggingApplication());
    if (g_settings.quitBeforeLoop)
    {
        // Exiting before Main starts its loop lets ShutdownRunsWhenNoFrameRan check that Shutdown
        // and destruction still happen with no frame.
        application->Exit();
    }
    return application;
}

// Main answers 1 for a factory that yields no application, just as for a null factory.
Core::RefPtr<Engine::Application> MakeNothing()
{
    return nullptr;
}

// A window on the virtual display, a recording renderer, no person.
class ApplicationDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an X display no window can be made, so the test is skipped rather than failed.
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no display";
        }
        setenv("ENGINE_HEADLESS", "1", 1);
        Engine::RenderingApplication::SetRendererFactory(&MakeRecordingRenderer);
        // A quit left over from an earlier test must not end a loop early.
        PAL::ProcessMessages();
        // Fresh globals for each test: the log outlives each application, and the settings are
        // read by its constructor.
        g_log = RunLog();
        g_settings = RunSettings();
    }

    // Clears the factory so the recording renderer does not stay installed after this fixture.
    void TearDown() override { Engine::RenderingApplication::SetRendererFactory(nullptr); }

    static std::vector<std::string> Frames(int count)
    {
        // The events of count whole frames; for 2: begin, run, end, begin, run, end.
        std::vector<std::string> events;
        for (int i = 0; i < count; ++i)
        {
            events.insert(events.end(), {"begin", "run", "end"});
        }
        return events;
    }
};

TEST_F(ApplicationDisplayTest, AQuitDuringAFrameEndsThatFrameThenShutsDownOnce)
{
    // A quit in frame 3 must give exactly three whole frames, then one Shutdown and the
    // destructor, with all three singletons cleared.
    g_settings.quitInFrame = 3;
    EXPECT_EQ(Engine::Main(&MakeLoggingApplication), 0);

    std::vector<std::string> expected = Frames(3);
    expected.insert(expected.end(), {"shutdown", "destroyed"});
    EXPECT_EQ(g_log.events, expected);
    // Every frame end swapped the buffers once.
    EXPECT_EQ(g_log.swaps, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(Engine::Application::GetInstance(), nullptr);
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), nullptr);
    EXPECT_EQ(Engine::FontCache::GetInstance(), nullptr);
}

TEST_F(ApplicationDisplayTest, ShutdownRunsWhenNoFrameRan)
{
    g_settings.quitBeforeLoop = true;
    EXPECT_EQ(Engine::Main(&MakeLoggingApplication), 0);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"shutdown", "destroyed"}));
}

TEST_F(ApplicationDisplayTest, NoApplicationMeansNoLoop)
{
    EXPECT_EQ(Engine::Main(&MakeNothing), 1);
    EXPECT_EQ(Engine::Main(nullptr), 1);
}

TEST_F(ApplicationDisplayTest, LockedFramesLastAtLeastTheFrameTime)
{
    g_settings.quitInFrame = 5;
    g_settings.lock = true;
    g_settings.rate = 60.0;
    EXPECT_EQ(Engine::Main(&MakeLoggingApplication), 0);

    // ASSERT stops the test if the loop ran another number of frames, keeping the indexing below
    // in range.
    ASSERT_EQ(g_log.frameMilliseconds.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // At 60 per second a locked frame lasts at least 1000 / 60, about 16.67 ms, and the
        // measured rate may not pass 60 by more than a rounding allowance of 1e-9.
        EXPECT_GE(g_log.frameMilliseconds[i], 1000.0 / 60.0);
        EXPECT_GT(g_log.frameRates[i], 0.0);
        EXPECT_LE(g_log.frameRates[i], 60.0 + 1e-9);
    }
}

TEST_F(ApplicationDisplayTest, BuildsItsWindowDevicesAndRendererFromTheRequest)
{
    Core::RefPtr<LoggingApplication> application(new LoggingApplication());
    // Constructing the application registers it as both instances and its font cache as the
    // FontCache instance; Reset at the end must clear the instance again.
    EXPECT_EQ(Engine::Application::GetInstance(), application.Get());
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), application.Get());
    EXPECT_EQ(Engine::FontCache::GetInstance(), &application->GetFontCache());

    Engine::RenderingWindow& window = application->GetWindow();
    std::int32_t width = 0;
    std::int32_t height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 64);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(window.IsResizable());
    EXPECT_FALSE(window.HasMaximizeBox());
    EXPECT_TRUE(window.HasBorder());

    ASSERT_TRUE(application->GetMouse());
    ASSERT_TRUE(application->GetKeyboard());
    EXPECT_EQ(application->GetMouse()->GetWindow(), &window);

    ASSERT_TRUE(application->GetRenderer());
    const Renderer::DisplayDescription description = application->GetRenderer()->GetDisplayDescription();
    EXPECT_EQ(description.width, 96u);
    EXPECT_EQ(description.height, 64u);
    EXPECT_EQ(description.refreshRate, 60u);
    EXPECT_EQ(description.sampleCount, 0u);
    // Depth 24 and stencil 8 are not among the six request values, so they come from the
    // application itself.
    EXPECT_EQ(description.depthBits, 24u);
    EXPECT_EQ(description.stencilBits, 8u);
    EXPECT_EQ(description.window, &window);
    EXPECT_FALSE(description.fullscreen);
    EXPECT_TRUE(description.vsync);
    EXPECT_TRUE(application->IsVSync());

    EXPECT_EQ(application->GetSpriteSheetDirectory(), "");
    // No frame has run yet, so the current rate is still 0.
    EXPECT_EQ(application->GetCurrentFrameRate(), 0.0);
    application.Reset();
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), nullptr);
}

TEST_F(ApplicationDisplayTest, FrameRateSettings)
{
    Core::RefPtr<LoggingApplication> application(new LoggingApplication());
    EXPECT_EQ(application->GetDesiredFrameRate(), 1000.0);
    EXPECT_EQ(application->GetMillisecondsPerFrame(), 1.0);
    EXPECT_FALSE(application->IsFrameRateLocked());

    application->SetDesiredFrameRate(40.0);
    application->LockFrameRate(true);
    EXPECT_EQ(application->GetDesiredFrameRate(), 40.0);
    // The frame time is 1000 / rate: 40 per second gives 25 ms.
    EXPECT_EQ(application->GetMillisecondsPerFrame(), 25.0);
    EXPECT_TRUE(application->IsFrameRateLocked());

    // A rate without a frame time would stall a locked loop for good.
    for (const double rate : {0.0, -30.0, std::numeric_limits<double>::quiet_NaN()})
    {
        application->SetDesiredFrameRate(rate);
        // Each rejected rate leaves the earlier 40 and 25 ms in place.
        EXPECT_EQ(application->GetDesiredFrameRate(), 40.0);
        EXPECT_EQ(application->GetMillisecondsPerFrame(), 25.0);
    }
}

TEST_F(ApplicationDisplayTest, FullScreenSwitchesOnlyWhenTheModeDiffers)
{
    Core::RefPtr<LoggingApplication> application(new LoggingApplication());
    auto& renderer = static_cast<Renderer::RecordingRenderer&>(*application->GetRenderer());

    // The application starts windowed, so asking for windowed makes no renderer call; only a
    // change of mode reaches ToggleFullScreen.
    application->SetFullScreen(false);
    EXPECT_EQ(renderer.CountCalls("ToggleFullScreen"), 0u);
    application->SetFullScreen(true);
    EXPECT_TRUE(application->IsFullScreen());
    application->SetFullScreen(true);
    EXPECT_EQ(renderer.CountCalls("ToggleFullScreen"), 1u);
    application->ToggleFullScreen();
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_EQ(renderer.CountCalls("ToggleFullScreen"), 2u);

    application->SetVSync(false);
    EXPECT_FALSE(application->IsVSync());
}

TEST_F(ApplicationDisplayTest, ClosingTheWindowPostsOneQuit)
{
    Core::RefPtr<LoggingApplication> application(new LoggingApplication());
    Engine::RenderingWindow& window = application->GetWindow();
    ASSERT_NE(window.GetCallbacks().onClose, nullptr);
    std::uint8_t cancel = 0;
    window.GetCallbacks().onClose(&window, &cancel);
    // The callback posts the quit itself; the window must not add another.
    EXPECT_EQ(cancel, 1);

    // The first pump meets the quit and answers false.
    EXPECT_FALSE(PAL::ProcessMessages());
    // The next pump finds no second quit, so a later loop is not cut short.
    EXPECT_TRUE(PAL::ProcessMessages());
}

} // namespace application_test
