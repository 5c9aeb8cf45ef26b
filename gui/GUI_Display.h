#pragma once

#include "core/Core_RefPtr.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace GUI
{

class Control;
class Cursor;
class Graphics;

// The mouse and keyboard as a frame of the display reads them: taken once
// when the display's update starts and handed down the walk of the
// controls, so that no control looks a device up.
struct FrameInput
{
    // Window pixels, origin bottom-left.
    Math::Vector2D mouse;
    // One bit per mouse button (0 left, 1 middle, 2 right): held, went
    // down in this frame, came up in this frame.
    std::uint8_t held = 0;
    std::uint8_t down = 0;
    std::uint8_t up = 0;
    // Tab and Enter went down in this frame.
    std::uint8_t tab = 0;
    std::uint8_t enter = 0;

    bool Held(std::uint32_t button) const { return ((held >> button) & 1u) != 0; }
    bool Down(std::uint32_t button) const { return ((down >> button) & 1u) != 0; }
    bool Up(std::uint32_t button) const { return ((up >> button) & 1u) != 0; }
    bool AnyHeld() const { return held != 0; }
    bool AnyDown() const { return down != 0; }
    bool AnyUp() const { return up != 0; }
};

// What the display holds for the controls of its trees: the tracked-control
// slots, the frame's input, the depth counter and the few services a control
// asks of the display that holds it (registration, deferred removal, the
// modal form's attention, the cursor). The display (HUD) is one; a control
// reaches it through the link its registration set, never by a look-up.
class Display
{
public:
    enum Slot : std::uint32_t
    {
        ActiveForm,
        FocusedControl,
        ActiveControl,
        PressedControl,
        HoveredControl,
        BringToFront,
        ModalForm,
        SlotCount,
    };

    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    Control* GetSlot(Slot slot) const { return slots_[slot]; }
    void SetActiveForm(Control* control) { slots_[ActiveForm] = control; }
    Control* GetActiveForm() const { return slots_[ActiveForm]; }
    void SetFocusedControl(Control* control) { slots_[FocusedControl] = control; }
    void SetActiveControl(Control* control) { slots_[ActiveControl] = control; }
    Control* GetActiveControl() const { return slots_[ActiveControl]; }
    Control* GetPressedControl() const { return slots_[PressedControl]; }
    Control* GetHoveredControl() const { return slots_[HoveredControl]; }
    void BringFormToFront(Control* control) { slots_[BringToFront] = control; }
    Control* GetModalForm() const { return slots_[ModalForm]; }
    void SetModalForm(Control* control)
    {
        slots_[BringToFront] = control;
        slots_[ActiveForm] = control;
        slots_[ModalForm] = control;
    }

    // The input of the display's last update.
    const FrameInput& GetInput() const { return input_; }
    // Moved on by every control's update; a control's depth is the count
    // when its update began.
    float& DepthCounter() { return depthCounter_; }
    // Moves on whenever a walk takes a step beyond the plain ones (input
    // handled, a removal, a first update, a child brought to the front, a
    // form dragged or flashing): a subtree whose walk saw it move on keeps
    // no record of that walk (see Control).
    std::uint64_t GetActivity() const { return activity_; }
    // Called before such a step.
    void Stir() { ++activity_; }
    bool IsLoading() const { return loading_ != 0; }
    // While any display loads, the controls it makes are left empty: the
    // read that follows fills every field.
    static bool AnyLoading() { return loadingDisplays_ != 0; }

    // Whether `control` is one of the listed root forms.
    virtual bool IsForm(const Control* control) const = 0;
    virtual void RemoveForm(Control* control) = 0;
    // Lists the control, and every control below it not yet listed, and
    // links them to this display.
    virtual void RegisterControl(Control* control) = 0;
    virtual void UnregisterControl(Control* control) = 0;
    virtual void DestroyControlLater(Control* control) = 0;
    virtual void SignalModalForm() = 0;
    virtual Control* FindTopForm() const = 0;
    // The cursor shown while the mouse is over a control.
    virtual void ShowControlCursor(const Core::RefPtr<Cursor>& cursor) = 0;

protected:
    Display() = default;
    ~Display() = default;

    void BeginLoading()
    {
        loading_ = 1;
        ++loadingDisplays_;
    }
    void EndLoading()
    {
        loading_ = 0;
        --loadingDisplays_;
    }

    Control* slots_[SlotCount] = {};
    FrameInput input_;
    float depthCounter_ = 0.0f;
    std::uint64_t activity_ = 0;
    std::uint8_t loading_ = 0;

private:
    static inline std::uint32_t loadingDisplays_ = 0;
};

// One frame of the display, handed down the walk of its controls: the
// display, its drawing context, the frame's input and its time step in
// seconds.
struct Frame
{
    Display& display;
    Graphics& graphics;
    const FrameInput& input;
    float dt;
};

} // namespace GUI
