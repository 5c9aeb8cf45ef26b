/*
 * Runs a standalone engine demo. The command line fills DemoOptions, and CreateEngineDemo then
 * picks either the framework game or EngineDemo. EngineDemo builds a scene graph whose camera is
 * placed so that one unit is one pixel. Each frame it steps the chosen scene with a status line,
 * updates the graph by a fixed 1/60 s and renders. It stops after the requested frame count or
 * when Escape is pressed. On shutdown it redraws and writes the screenshot, if one was asked for;
 * a failure sets a file-level flag, and GetDemoExitStatus turns that flag into 1 once the
 * application is gone.
 */
#include "Demo_EngineDemo.h"

#include "input/Input_KeyCodes.h"
#include "math/Math_Matrix4.h"
#include "pal/PAL_Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Set by a shutdown that could not write the screenshot asked for. The
// application is gone by the time the program returns, so the flag outlives it.
bool g_screenshotFailed = false;
} // namespace

int GetDemoExitStatus()
{
    return g_screenshotFailed ? 1 : 0;
}

Engine::CommandLine MakeDemoCommandLine(DemoOptions& options)
{
    Engine::CommandLine commandLine("engine_demo");
    commandLine.AddOption("--frames", "N", "run N frames of 1/60 s each, then quit",
                          [&options](const std::string& value) -> std::string
                          {
                              std::uint32_t count = 0;
                              // The frame count must be digits that ReadCount accepts. A returned
                              // non-empty string is the usage error, and an empty one means the
                              // value was taken.
                              if (!Engine::ReadCount(value, count))
                              {
                                  return "--frames takes a count of frames in digits, not \"" + value + "\"";
                              }
                              options.frames = count;
                              return {};
                          });
    commandLine.AddOption("--screenshot", "FILE.png", "write the last frame to FILE.png as a PNG image",
                          [&options](const std::string& value) -> std::string
                          {
                              // CheckOutputFile reports a problem with the file or its .png ending
                              // as text, and the option's name is put in front of it.
                              std::string problem = Engine::CheckOutputFile(value, ".png");
                              if (!problem.empty())
                              {
                                  return "--screenshot: " + problem;
                              }
                              options.screenshot = value;
                              return {};
                          });
    commandLine.AddOption("--scene", "text|drawables|framework", "the scene to show (text when not given)",
                          [&options](const std::string& value) -> std::string
                          {
                              // Only the three scene names are accepted; anything else is a usage
                              // error.
                              if (value != "text" && value != "drawables" && value != "framework")
                              {
                                  return "--scene takes \"text\", \"drawables\" or \"framework\", not \"" +
                                         value + "\"";
                              }
                              options.scene = value;
                              return {};
                          });
    return commandLine;
}

Engine::DisplayRequest EngineDemo::GetDisplayRequest()
{
    return {1024, 768, 85, 0, false, true};
}

EngineDemo::EngineDemo(const DemoOptions& options)
    : Engine::RenderingApplication(GetDisplayRequest()), options_(options)
{
    GetWindow().SetTitle("Brillow engine demo");
    // A locked 60 fps rate matches the fixed FrameStep that the scene graph is advanced by.
    SetDesiredFrameRate(60.0);
    LockFrameRate(true);

    // The canvas and viewport take their size from the renderer's display description rather than
    // from the request.
    const Renderer::DisplayDescription description = GetRenderer()->GetDisplayDescription();
    const auto width = static_cast<std::int32_t>(description.width);
    const auto height = static_cast<std::int32_t>(description.height);
    scene_ = Core::RefPtr<Engine::SceneGraph>(new ("Demo_EngineDemo", __LINE__)
                                                  Engine::SceneGraph(GetRenderer().Get()));
    // A 45 degree view from this distance shows one unit as one pixel at
    // z = 0, with the origin at the window's centre.
    const float distance = static_cast<float>(height) / (2.0f * std::tan(22.5f * 3.14159265f / 180.0f));
    const Core::RefPtr<Engine::TransformationGroup> mount(new ("Demo_EngineDemo", __LINE__)
                                                              Engine::TransformationGroup());
    mount->SetTransformation(Math::Matrix4::Translation(0.0f, 0.0f, distance));
    camera_ =
        Core::RefPtr<Engine::Camera>(new ("Demo_EngineDemo", __LINE__) Engine::Camera(45.0f, 1.0f, 10000.0f));
    mount->AddChild(camera_);
    scene_->AddChild(mount);
    viewport_ = Core::RefPtr<Engine::Viewport>(new ("Demo_EngineDemo", __LINE__)
                                                   Engine::Viewport(0, 0, width, height, 0));
    viewport_->SetClearColor(Math::Vector4(0.06f, 0.08f, 0.16f, 1.0f));

    canvas_ = std::make_unique<DemoCanvas>(*scene_, static_cast<float>(width), static_cast<float>(height),
                                           GetFontCache().GetFont(""));
    // Any scene other than "drawables" gets the text scene. "framework" is sent elsewhere by
    // CreateEngineDemo before this point.
    content_ = options_.scene == "drawables" ? MakeDrawablesScene(*canvas_) : MakeTextScene(*canvas_);
    // "--frames 0" asks to exit before the first frame runs.
    if (options_.frames && *options_.frames == 0)
    {
        Exit();
    }
}

// The scene goes first: its textures belong to the renderer's context.
EngineDemo::~EngineDemo()
{
    // Content is released before the canvas, and the canvas before the scene graph it draws into.
    content_.reset();
    canvas_.reset();
    scene_.Reset();
}

const char* EngineDemo::GetClassName() const
{
    return "EngineDemo";
}

std::uint32_t EngineDemo::GetSize() const
{
    return sizeof(EngineDemo);
}

void EngineDemo::RunFrame()
{
    // The count goes up before the scene steps, so the first frame is frame 1.
    ++framesRun_;
    GetKeyboard()->Update();
    GetMouse()->Update();
    if (GetKeyboard()->IsTriggered(Input::Key::Escape))
    {
        // Escape only asks to exit; the rest of this frame still runs.
        Exit();
    }
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    GetMouse()->GetPosition(mouseX, mouseY);
    // snprintf cuts the status text to fit the 160-byte buffer.
    char status[160];
    std::snprintf(status, sizeof(status), "Frame %u   %.1f fps   mouse %d, %d", framesRun_,
                  GetCurrentFrameRate(), mouseX, mouseY);
    content_->Step(framesRun_, status);
    scene_->MakeCurrentAndUpdate(FrameStep);
    Render();
    // With "--frames 3", exit is requested at the end of the third call.
    if (options_.frames && framesRun_ >= *options_.frames)
    {
        Exit();
    }
}

void EngineDemo::Shutdown()
{
    if (!options_.screenshot.empty())
    {
        // The redraw happens before the base Shutdown, while the scene graph still exists.
        Render();
        screenshotWritten_ = WriteScreenshot();
        if (!screenshotWritten_)
        {
            ReportScreenshotFailure(options_.screenshot);
        }
    }
    Engine::RenderingApplication::Shutdown();
}

void EngineDemo::Render()
{
    scene_->SetViewportCount(1);
    scene_->SetCurrentViewportIndex(0);
    scene_->RenderView(camera_, viewport_);
}

bool EngineDemo::WriteScreenshot()
{
    return WriteScreenshotPng(*GetRenderer(), options_.screenshot);
}

void ReportScreenshotFailure(const std::string& path)
{
    // The flag is set before the message is printed, so the exit status holds whatever happens to
    // the output.
    g_screenshotFailed = true;
    std::fprintf(stderr, "engine_demo: cannot write the screenshot \"%s\"\n", path.c_str());
}

Core::RefPtr<Engine::Application> CreateEngineDemo(const DemoOptions& options)
{
    // "framework" runs a Velkor game instead of this class.
    if (options.scene == "framework")
    {
        return MakeFrameworkDemo(options);
    }
    return Core::RefPtr<Engine::Application>(new ("Demo_EngineDemo", __LINE__) EngineDemo(options));
}
