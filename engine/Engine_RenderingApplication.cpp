/*
 * Ties a window, mouse, keyboard and renderer into one application and paces its frames. The
 * object registers itself and its font cache as the process-wide instances, and the destructor
 * withdraws each one only if it still points here. The renderer factory is one file-wide setting
 * that each constructor reads once, so a replacement must be installed before construction.
 * Construction runs in a fixed order: the framebuffer format is chosen inside the window member's
 * initializer, before the window exists, and the renderer is made last, for the finished and shown
 * window. BeginFrame and EndFrame share one stopwatch that times each frame.
 */
#include "engine/Engine_RenderingApplication.h"

#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"
#include "pal/PAL_ThreadManager.h"
#include "renderer/Renderer_OGLRenderer.h"
#include "renderer/Renderer_TextureCache.h"

namespace Engine
{

namespace
{

RenderingApplication* g_renderingApplication = nullptr;

Core::RefPtr<Renderer::IRenderer> CreateOpenGLRenderer(const Renderer::DisplayDescription& description)
{
    return Renderer::OGLRenderer::Create(description);
}

// Starts as the OpenGL factory. SetRendererFactory replaces it for every application constructed
// afterwards.
RenderingApplication::RendererFactory g_rendererFactory = &CreateOpenGLRenderer;

// Closing the window ends the loop: one quit message per close. The window
// would post one itself unless told otherwise; the close is never refused.
void OnWindowClose(PAL::Window*, std::uint8_t* cancel)
{
    PAL::PostQuit();
    *cancel = 1;
}

} // namespace

void RenderingApplication::SetRendererFactory(RendererFactory factory)
{
    g_rendererFactory = factory != nullptr ? factory : &CreateOpenGLRenderer;
}

Renderer::DisplayDescription RenderingApplication::Describe(const DisplayRequest& request,
                                                            const Renderer::Adapter& adapter,
                                                            PAL::Window* window)
{
    Renderer::DisplayDescription description;
    description.width = request.width;
    description.height = request.height;
    description.refreshRate = request.refreshRate;
    description.sampleCount = request.sampleCount;
    description.colorBits = adapter.GetCurrentMode().colorBits;
    // Depth and stencil sizes are fixed. Only the colour bits follow the adapter's current mode,
    // so a 32-bit desktop gives 32 colour bits.
    description.depthBits = 24;
    description.stencilBits = 8;
    description.window = window;
    description.fullscreen = request.fullscreen;
    description.vsync = request.vsync;
    return description;
}

std::int32_t RenderingApplication::ChooseFramebuffer(const DisplayRequest& request,
                                                     const Renderer::Adapter& adapter)
{
    // Called only for its effect, with a null window because none exists yet.
    Renderer::OGLRenderer::ChoosePixelFormat(Describe(request, adapter, nullptr));
    return static_cast<std::int32_t>(request.width);
}

RenderingApplication::RenderingApplication(const DisplayRequest& request)
    : window_(ChooseFramebuffer(request, adapter_.GetAdapter()), static_cast<std::int32_t>(request.height))
{
    // Set first, so GetInstance finds this object during the rest of construction.
    g_renderingApplication = this;
    FontCache::SetInstance(&fontCache_);
    runStopwatch_.Start();

    const auto width = static_cast<std::int32_t>(request.width);
    const auto height = static_cast<std::int32_t>(request.height);
    if (request.fullscreen)
    {
        window_.SetBorder(false);
        window_.SetPosition(0, 0);
        window_.SetClientSize(width, height);
        window_.SetTopMost(true);
    }
    window_.SetResizable(false);
    window_.SetMaximizeBox(false);
    window_.SetVisible(true);
    window_.SetOnClose(&OnWindowClose);

    // The mouse is bound to this window; the keyboard is made without one.
    mouse_ = Input::MouseImp::CreateInstance();
    mouse_->SetWindow(&window_);
    keyboard_ = Input::KeyboardImp::CreateInstance();

    // Made last, after the window is shown, because the description carries the window pointer.
    renderer_ = g_rendererFactory(Describe(request, adapter_.GetAdapter(), &window_));
}

RenderingApplication::~RenderingApplication()
{
    // Fonts hold textures, which must go while the renderer's context lives.
    fontCache_.Clear();
    spriteSheetDirectory_.clear();
    renderer_.Reset();
    keyboard_.Reset();
    mouse_.Reset();
    // Withdrawn only while it is still ours, since a later application may have registered its
    // own.
    if (FontCache::GetInstance() == &fontCache_)
    {
        FontCache::SetInstance(nullptr);
    }
    if (g_renderingApplication == this)
    {
        g_renderingApplication = nullptr;
    }
}

Renderer::TextureCache& RenderingApplication::GetTextureCache() const
{
    // Textures enter the renderer's one cache as they are made, whatever
    // made them.
    return Renderer::TextureCache::GetInstance();
}

RenderingApplication* RenderingApplication::GetInstance()
{
    return g_renderingApplication;
}

const char* RenderingApplication::GetClassName() const
{
    return "Engine::RenderingApplication";
}

std::uint32_t RenderingApplication::GetSize() const
{
    return sizeof(RenderingApplication);
}

void RenderingApplication::BeginFrame()
{
    frameStopwatch_.Start();
}

void RenderingApplication::EndFrame()
{
    PresentFrame();
    // Example: at a desired 60 frames per second the limit is about 16.67 ms, so a frame that took
    // 10 ms yields for about 6.67 ms more.
    if (frameRateLocked_)
    {
        // Short yields, never one long sleep: a sleep overshoots by the
        // scheduler's granularity.
        while (frameStopwatch_.GetElapsed() < millisecondsPerFrame_)
        {
            Idle();
        }
    }
    // A 20 ms frame gives 50. A 0 ms frame gives infinity, because this is floating-point
    // division.
    currentFrameRate_ = 1000.0 / frameStopwatch_.GetElapsed();
    frameStopwatch_.Reset();
}

void RenderingApplication::PresentFrame()
{
    if (renderer_)
    {
        renderer_->SwapBuffers();
    }
}

void RenderingApplication::Idle()
{
    // Sleep(0) gives up only the rest of the time slice, so the limiter checks its stopwatch again
    // soon.
    PAL::Thread::Sleep(0);
}

void RenderingApplication::SetDesiredFrameRate(double framesPerSecond)
{
    // A rate that is not above 0 has no frame time: the locked loop would
    // wait forever. It is refused and the former rate stays.
    if (!(framesPerSecond > 0.0))
    {
        return;
    }
    desiredFrameRate_ = framesPerSecond;
    // For 60, 1000 / 60 gives about 16.67 ms per frame.
    millisecondsPerFrame_ = 1000.0 / framesPerSecond;
}

void RenderingApplication::SetVSync(bool enable)
{
    if (renderer_)
    {
        renderer_->SetVSync(enable);
    }
}

bool RenderingApplication::IsVSync() const
{
    // Without a renderer, vsync reads as off, and the setters do nothing.
    return renderer_ && renderer_->IsVSync();
}

bool RenderingApplication::IsFullScreen() const
{
    return renderer_ && renderer_->GetDisplayDescription().fullscreen;
}

void RenderingApplication::SetFullScreen(bool fullScreen)
{
    // Compared first, because the renderer offers only a toggle.
    if (renderer_ && fullScreen != IsFullScreen())
    {
        renderer_->ToggleFullScreen();
    }
}

void RenderingApplication::ToggleFullScreen()
{
    if (renderer_)
    {
        renderer_->ToggleFullScreen();
    }
}

void RenderingApplication::Exit()
{
    PAL::PostQuit();
}

} // namespace Engine
