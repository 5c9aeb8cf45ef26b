/*
 * Gives GUI tests a display that they drive frame by frame. In SetUp, HudTest builds a recording
 * renderer, a scene graph, a scripted input source, a mouse, a keyboard and finally a HUD, and
 * TearDown takes them down in reverse. Tests script the source with MoveTo, Press, Release and
 * Key. Each Frame then lets the mouse and keyboard read the source before the HUD advances one
 * 1/60 s step. Forms and controls made through AddForm and AddChild are registered with EventLog,
 * which records each event as a string that tests filter with Of or count with Count.
 * ControlTestAccess and HudTestAccess write private links directly, outside the normal add calls.
 */
#pragma once

#include "GuiTestSupport.h"

#include "gui/GUI_Control.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Form.h"
#include "gui/GUI_HUD.h"
#include "input/Input_KeyboardImp.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GUI
{

// Reaches the links Validate and the loads check, to break them.
struct ControlTestAccess
{
    static void SetParent(Control& control, Control* parent) { control.parent_ = parent; }
    static void SetLastAdded(Control& control, Control* child) { control.lastAddedChild_ = child; }
    static void SetRemembered(Control& control, Control* child) { control.rememberedChild_ = child; }
    // AddChildLink and AddTabEntry append only that one link; the child's parent, last-added and
    // remembered links stay as they are unless set with the other helpers.
    static void AddChildLink(Control& control, Control* child) { control.children_.emplace_back(child); }
    static void AddTabEntry(Control& control, Control* entry) { control.tabList_.emplace_back(entry); }
    static void DropLastChildLink(Control& control) { control.children_.pop_back(); }
    static void DropLastTabEntry(Control& control) { control.tabList_.pop_back(); }
};

// Appends to or pops the HUD's own form list without going through HUD::AddForm, for the same
// purpose as ControlTestAccess.
struct HudTestAccess
{
    static void AddFormLink(HUD& hud, Form* form) { hud.forms_.emplace_back(form); }
    static void DropLastFormLink(HUD& hud) { hud.forms_.pop_back(); }
};

} // namespace GUI

namespace HudTest
{

using Core::RefPtr;

// Every event of the controls it listens to, as "<name>.<event>" (mouse
// events add their button).
class EventLog
{
public:
    // Each of the eleven events gets its own handler with this log as receiver; only the mouse
    // move, up and down handlers take the MouseEvent, so only those entries carry a button.
    void Listen(GUI::Control& control)
    {
        using GUI::Event;
        control.AddListener(Event::Click, this, &EventLog::Click);
        control.AddListener(Event::DoubleClick, this, &EventLog::DoubleClick);
        control.AddListener(Event::ClickDone, this, &EventLog::ClickDone);
        control.AddListener(Event::DoubleClickDone, this, &EventLog::DoubleClickDone);
        control.AddListener(Event::MouseEnter, this, &EventLog::MouseEnter);
        control.AddListener(Event::MouseHover, this, &EventLog::MouseHover);
        control.AddListener(Event::MouseLeave, this, &EventLog::MouseLeave);
        control.AddListener(Event::MouseMove, this, &EventLog::MouseMove);
        control.AddListener(Event::MouseUp, this, &EventLog::MouseUp);
        control.AddListener(Event::MouseDown, this, &EventLog::MouseDown);
        control.AddListener(Event::SizeChanged, this, &EventLog::SizeChanged);
    }

    // The entries whose event is one of `events` (all when empty).
    std::vector<std::string> Of(const std::vector<std::string>& events = {}) const
    {
        std::vector<std::string> out;
        for (const std::string& entry : entries)
        {
            // The split is at the first '.', so for a control named "a.b" the event read is
            // "b.<event>". With no '.', find gives npos, and npos + 1 wraps to 0, so the whole
            // entry is kept. For example, "ok.MouseUp(1)" gives "MouseUp(1)", then the bare name
            // "MouseUp".
            const std::string event = entry.substr(entry.find('.') + 1);
            const std::string bare = event.substr(0, event.find('('));
            // An empty filter keeps every entry; otherwise an entry is kept when its bare event
            // equals any listed name, whatever its button suffix.
            bool wanted = events.empty();
            for (const std::string& e : events)
            {
                wanted = wanted || e == bare;
            }
            if (wanted)
            {
                out.push_back(entry);
            }
        }
        return out;
    }
    // Counts exact matches of the full entry, suffix included, so "ok.MouseUp(1)" does not count
    // toward "ok.MouseUp".
    std::size_t Count(const std::string& entry) const
    {
        std::size_t n = 0;
        for (const std::string& e : entries)
        {
            n += e == entry ? 1 : 0;
        }
        return n;
    }

    // Public so tests can compare or clear the whole sequence; its order is the order in which the
    // handlers ran.
    std::vector<std::string> entries;

private:
    // The name is read when the event fires, so a control renamed after Listen logs under its new
    // name.
    void Add(GUI::Control* c, const std::string& what) { entries.push_back(c->GetName() + "." + what); }
    void Click(GUI::Control* c) { Add(c, "Click"); }
    void DoubleClick(GUI::Control* c) { Add(c, "DoubleClick"); }
    void ClickDone(GUI::Control* c) { Add(c, "ClickDone"); }
    void DoubleClickDone(GUI::Control* c) { Add(c, "DoubleClickDone"); }
    void MouseEnter(GUI::Control* c) { Add(c, "MouseEnter"); }
    void MouseHover(GUI::Control* c) { Add(c, "MouseHover"); }
    void MouseLeave(GUI::Control* c) { Add(c, "MouseLeave"); }
    void MouseMove(GUI::Control* c, const GUI::MouseEvent& e)
    {
        // The button is written as a plain number, so button 2 gives "MouseMove(2)".
        Add(c, "MouseMove(" + std::to_string(e.button) + ")");
    }
    void MouseUp(GUI::Control* c, const GUI::MouseEvent& e)
    {
        Add(c, "MouseUp(" + std::to_string(e.button) + ")");
    }
    void MouseDown(GUI::Control* c, const GUI::MouseEvent& e)
    {
        Add(c, "MouseDown(" + std::to_string(e.button) + ")");
    }
    void SizeChanged(GUI::Control* c) { Add(c, "SizeChanged"); }
};

// The display driven frame by frame at 1/60 s with a scripted mouse and
// keyboard, over a 1024 x 768 recording renderer.
class HudTest : public ::testing::Test
{
protected:
    static constexpr int Width = 1024;
    static constexpr int Height = 768;
    // The elapsed time handed to HUD::Update on every frame; Wait converts seconds to frames with
    // it.
    static constexpr float Step = 1.0f / 60.0f;
    // Virtual keys of the scripted source.
    static constexpr std::uint8_t LeftButton = 1;
    static constexpr std::uint8_t RightButton = 2;
    static constexpr std::uint8_t TabKey = 0x09;
    static constexpr std::uint8_t EnterKey = 0x0D;

    void SetUp() override
    {
        // Set before anything else is created so every object built below sees it.
        setenv("ENGINE_HEADLESS", "1", 1);
        Renderer::DisplayDescription description;
        description.width = Width;
        description.height = Height;
        renderer = RefPtr<Renderer::RecordingRenderer>(new Renderer::RecordingRenderer(description));
        scene = RefPtr<Engine::SceneGraph>(new Engine::SceneGraph(renderer.Get()));
        // The scripted source becomes current before the mouse and keyboard are created, so both
        // read from it.
        Input::InputSource::SetCurrent(&source);
        mouse = Input::MouseImp::CreateInstance();
        mouse->SetWindow(reinterpret_cast<PAL::Window*>(&source));
        keyboard = Input::KeyboardImp::CreateInstance();
        // Without this, the keyboard would ignore any key held at its creation until that key had
        // been released.
        keyboard->ClearStartGuard();
        // Parks the cursor at window pixel (1000, 700), which is source row 768 - 1 - 700 = 67
        // from the top, before the HUD exists.
        MoveTo(1000, 700);
        hud = std::make_unique<GUI::HUD>();
    }

    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the HUD first, then the last frame's screen objects,
        // then the devices while the scripted source is still current, and the scene before the
        // renderer it was built on.
        hud.reset();
        scene->GetRenderQueue().ClearScreenObjects();
        keyboard.Reset();
        mouse.Reset();
        Input::InputSource::SetCurrent(nullptr);
        scene.Reset();
        renderer.Reset();
    }

    // One frame: the devices read the source, the display updates and the
    // screen objects of the frame are kept until the next.
    void Frame()
    {
        // Clearing at the start rather than the end leaves exactly this frame's screen objects in
        // the queue after Frame returns, ready for the test to inspect.
        scene->GetRenderQueue().ClearScreenObjects();
        // The devices read the source before the HUD updates, so the HUD works from this frame's
        // input.
        mouse->Update();
        keyboard->Update();
        hud->Update(Step);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
        }
    }
    // Frames lasting `seconds`.
    void Wait(float seconds) { Frames(static_cast<int>(std::lround(seconds / Step))); }

    // Window pixels, y up.
    void MoveTo(int x, int y) { source.SetCursor(x, Height - 1 - y); }
    // Press and Release change only the source; the devices see nothing until the next Frame.
    void Press(std::uint8_t button = LeftButton) { source.SetKeyDown(button, true); }
    void Release(std::uint8_t button = LeftButton) { source.SetKeyDown(button, false); }
    // A frame to arrive at (x, y), a press frame and a release frame.
    void ClickAt(int x, int y)
    {
        // The cursor's move is processed in a frame of its own before the button changes, so enter
        // and move events come ahead of the press.
        MoveTo(x, y);
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }
    // Down for one frame and up for the next, so the keyboard sees a trigger and then a release.
    void Key(std::uint8_t key)
    {
        source.SetKeyDown(key, true);
        Frame();
        source.SetKeyDown(key, false);
        Frame();
    }

    // A root form at (x, y) of size (w, h), added to the display.
    RefPtr<GUI::Form> AddForm(const std::string& name, float x, float y, float w, float h)
    {
        // The returned RefPtr is the test's hold on the form; the HUD is given only the raw
        // pointer.
        RefPtr<GUI::Form> form(new GUI::Form(Math::Vector2D(x, y), w, h));
        form->SetName(name);
        hud->AddForm(form.Get());
        // Listening starts after the form is added, so any event the add itself raises is not
        // logged.
        log.Listen(*form);
        return form;
    }
    // A child of `parent` at (x, y) relative to it.
    RefPtr<GUI::Control> AddChild(GUI::Control& parent, const std::string& name, float x, float y, float w,
                                  float h)
    {
        RefPtr<GUI::Control> child(new GUI::Control(Math::Vector2D(x, y), w, h));
        child->SetName(name);
        // Added before it is listened to, as in AddForm.
        parent.AddControl(child.Get());
        log.Listen(*child);
        return child;
    }

    // Declared first, so it is constructed before and destroyed after the devices that read from
    // it.
    Input::ScriptedInputSource source;
    RefPtr<Renderer::RecordingRenderer> renderer;
    RefPtr<Engine::SceneGraph> scene;
    RefPtr<Input::MouseImp> mouse;
    RefPtr<Input::KeyboardImp> keyboard;
    std::unique_ptr<GUI::HUD> hud;
    EventLog log;
};

} // namespace HudTest
