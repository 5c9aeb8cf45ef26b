/*
 * Tests PAL::Window on an SDL window with a live X display: where a new client area is placed,
 * style and size changes, the close callback and quit ordering in PAL::ProcessMessages, icons, an
 * OpenGL context, display modes and the full-screen toggle. Every test starts in
 * WindowDisplayTest::SetUp, which skips without DISPLAY, sets ENGINE_HEADLESS and drains pending
 * quits. Window events are pushed straight into SDL's queue in place of the system's.
 */
#include "pal/PAL_Window.h"

#include "IconBuilder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace window_test
{

using PAL::Window;

// Needs an X display (scripts/test runs these under Xvfb).
class WindowDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without an X display no window can be made, so the test is skipped rather than failed.
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no display";
        }
        // Nothing may wait for a click.
        setenv("ENGINE_HEADLESS", "1", 1);
        // Leave no quit message from an earlier test in the queue.
        while (!PAL::ProcessMessages())
        {
        }
    }

    // Uses EXPECT, not ASSERT, because a fatal assertion cannot return a value; on failure the
    // mode stays default-constructed.
    static PAL::DisplayMode Screen()
    {
        PAL::DisplayMode mode;
        EXPECT_TRUE(Window::GetCurrentDisplayMode(mode));
        return mode;
    }
};

// A window event as the system would queue it.
void PushWindowEvent(const Window& window, SDL_WindowEventID kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Addressed by window ID, so the event reaches this window's handling.
    event.window.windowID = window.GetWindowID();
    event.window.event = static_cast<Uint8>(kind);
    // ASSERT in a helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(WindowDisplayTest, ClientAreaIsCentredUnlessItFillsTheScreen)
{
    const PAL::DisplayMode screen = Screen();
    // The screen must be larger than the window so that centring differs from the corner
    // placement.
    ASSERT_GT(screen.width, 1024u);
    ASSERT_GT(screen.height, 768u);
    {
        Window window(1024, 768);
        // A new window stays hidden until SetVisible.
        EXPECT_FALSE(window.IsVisible());
        std::int32_t width = 0;
        std::int32_t height = 0;
        window.GetClientSize(width, height);
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 768);
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t w = 0;
        std::int32_t h = 0;
        window.GetClientRect(x, y, w, h);
        // On a 1920 x 1080 screen the client area starts at (448, 156).
        EXPECT_EQ(x, static_cast<std::int32_t>(screen.width - 1024) / 2);
        EXPECT_EQ(y, static_cast<std::int32_t>(screen.height - 768) / 2);
    }
    // As large as the screen in one direction: the top-left corner.
    const std::int32_t sizes[][2] = {{static_cast<std::int32_t>(screen.width), 300},
                                     {300, static_cast<std::int32_t>(screen.height)}};
    for (const auto& size : sizes)
    {
        Window window(size[0], size[1]);
        std::int32_t x = -1;
        std::int32_t y = -1;
        std::int32_t w = 0;
        std::int32_t h = 0;
        window.GetClientRect(x, y, w, h);
        // Filling one side puts both coordinates at 0, not only the filled one.
        EXPECT_EQ(x, 0) << size[0] << "x" << size[1];
        EXPECT_EQ(y, 0) << size[0] << "x" << size[1];
    }
}

TEST_F(WindowDisplayTest, StyleChangesKeepTheClientSize)
{
    Window window(640, 480);
    window.SetTitle("Brillow");
    EXPECT_EQ(window.GetTitle(), "Brillow");
    // Also read back from the SDL window, so the title is not only stored in the wrapper.
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window.GetHandle())), "Brillow");
    window.SetVisible(true);
    EXPECT_TRUE(window.IsVisible());

    window.SetBorder(false);
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    // Pumps the events the style changes queued before the size is read back.
    PAL::ProcessMessages();
    std::int32_t width = 0;
    std::int32_t height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetHandle()));
    // SDL's own flags confirm that the style reached the window.
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);

    window.SetBorder(true);
    PAL::ProcessMessages();
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    window.SetClientSize(800, 600);
    window.SetPosition(10, 20);
    window.SetTopMost(true);
    PAL::ProcessMessages();
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    std::int32_t x = 0;
    std::int32_t y = 0;
    window.GetPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

struct CloseLog
{
    int closes = 0;
    bool cancel = false;
};

// Global because the close callback gets only the window and the cancel flag, with no user data.
CloseLog g_closeLog;

void OnClose(Window*, std::uint8_t* cancel)
{
    // Writes 1 to cancel the close, 0 to let it quit.
    ++g_closeLog.closes;
    *cancel = g_closeLog.cancel ? 1 : 0;
}

TEST_F(WindowDisplayTest, CloseRequestEndsTheLoopUnlessCancelled)
{
    Window window(320, 240);
    window.SetOnClose(&OnClose);
    // Reset after SetOnClose, since tests share this global.
    g_closeLog = {};
    g_closeLog.cancel = true;
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    // A cancelled close is not a quit, so the pump reports true.
    EXPECT_TRUE(PAL::ProcessMessages());
    EXPECT_EQ(g_closeLog.closes, 1);

    g_closeLog.cancel = false;
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::ProcessMessages());
    EXPECT_EQ(g_closeLog.closes, 2);

    // Without a callback the close always quits.
    window.SetOnClose(nullptr);
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::ProcessMessages());
    // The quit does not persist: the next pump, with an empty queue, returns true.
    EXPECT_TRUE(PAL::ProcessMessages());
}

TEST_F(WindowDisplayTest, QuitBehindOtherEventsEndsTheLoopAfterThem)
{
    Window window(320, 240);
    window.SetOnClose(&OnClose);
    g_closeLog = {};
    g_closeLog.cancel = true;
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    PAL::PostQuit();
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);

    // The events ahead of the quit are handled; the pump then stops at the quit and returns false.
    EXPECT_FALSE(PAL::ProcessMessages());
    EXPECT_EQ(g_closeLog.closes, 2);
    // The event behind the quit waits for the next pump.
    EXPECT_TRUE(PAL::ProcessMessages());
    EXPECT_EQ(g_closeLog.closes, 3);
}

TEST_F(WindowDisplayTest, IconFromAGeneratedIcoIsSet)
{
    // The process id in the name keeps parallel runs from sharing the file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("brillow-icon-" + std::to_string(getpid()) + ".ico");
    const IconBuilder::Bytes ico = IconBuilder::Ico({{2, 2, 8, IconBuilder::PalettedBitmap()}});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));

    Window window(320, 240);
    EXPECT_TRUE(window.SetIcon(path.string()));
    EXPECT_EQ(window.GetIcon(), path.string());
    // A missing file fails, yet GetIcon still reports the path last asked for.
    EXPECT_FALSE(window.SetIcon(path.string() + ".missing"));
    EXPECT_EQ(window.GetIcon(), path.string() + ".missing");
    std::filesystem::remove(path);
}

TEST_F(WindowDisplayTest, OpenGLContextOnTheWindow)
{
    PAL::GLAttributes wanted;
    wanted.depthBits = 24;
    wanted.stencilBits = 8;
    // Set before the window is made, because SDL applies GL attributes when the window and context
    // are created.
    Window::SetGLAttributes(wanted);
    Window window(320, 240);
    void* context = window.CreateGLContext();
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_TRUE(window.MakeCurrent(context));

    PAL::GLAttributes obtained;
    ASSERT_TRUE(Window::GetObtainedGLAttributes(obtained));
    // Obtained values may exceed what was asked.
    EXPECT_GE(obtained.depthBits, 24);
    EXPECT_GE(obtained.stencilBits, 8);
    EXPECT_GE(obtained.redBits, 1);
    EXPECT_TRUE(obtained.doubleBuffer);
    // Either outcome is fine: false only means no swap control.
    if (Window::SetSwapInterval(0))
    {
        EXPECT_EQ(Window::GetSwapInterval(), 0);
    }
    window.SwapBuffers();

    // Destroy releases the binding it holds.
    window.Destroy();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    // With no current context, no attributes can be read.
    EXPECT_FALSE(Window::GetObtainedGLAttributes(obtained));
    // The context outlives the window and is deleted on its own.
    Window::DeleteGLContext(context);
}

TEST_F(WindowDisplayTest, DisplayModesIncludeTheCurrentOne)
{
    const PAL::DisplayMode current = Screen();
    EXPECT_GT(current.width, 0u);
    // At least 16 colour bits rules out an unset mode.
    EXPECT_GE(current.colourBits, 16u);
    const std::vector<PAL::DisplayMode> modes = Window::GetDisplayModes();
    bool found = false;
    for (const PAL::DisplayMode& mode : modes)
    {
        // Matched on width and height only.
        found = found || (mode.width == current.width && mode.height == current.height);
    }
    EXPECT_TRUE(found);
}

TEST_F(WindowDisplayTest, FullScreenToggleReturnsToTheWindowedPlacement)
{
    const PAL::DisplayMode screen = Screen();
    Window window(640, 480);
    window.SetVisible(true);
    // x, y, width, height, in the order GetClientRect fills them.
    std::int32_t before[4] = {};
    window.GetClientRect(before[0], before[1], before[2], before[3]);

    ASSERT_TRUE(window.SetFullScreen(true, screen));
    EXPECT_TRUE(window.IsFullScreen());
    // Pumps events between toggles, so each mode change is applied before the next.
    PAL::ProcessMessages();
    ASSERT_TRUE(window.SetFullScreen(false, screen));
    EXPECT_FALSE(window.IsFullScreen());
    PAL::ProcessMessages();

    std::int32_t after[4] = {};
    window.GetClientRect(after[0], after[1], after[2], after[3]);
    for (int i = 0; i < 4; ++i)
    {
        // Prints the index of a differing field: 0 x, 1 y, 2 width, 3 height.
        EXPECT_EQ(after[i], before[i]) << i;
    }
}

} // namespace window_test
