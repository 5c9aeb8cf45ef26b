// A control's frame: tree changes, depth stamp, keyboard and mouse events,
// then its children.

#include "gui/GUI_Control.h"

#include <algorithm>

namespace GUI
{

MouseEvent Control::MakeEvent(std::uint32_t button) const
{
    MouseEvent event;
    event.button = button;
    event.x = mousePosition_.x;
    event.y = mousePosition_.y;
    return event;
}

void Control::Update(const Frame& frame)
{
    // Listeners may release the control's other references.
    const Core::RefPtr<Control> alive = KeepAlive();
    UpdateHeld(frame);
}

void Control::RunSteps(const Frame& frame)
{
    Display& display = frame.display;
    const FrameInput& input = frame.input;

    // Every step beyond the plain ones stirs the display first (see
    // Display::Stir).
    // 1. A child brought to the front goes last.
    if (childToFront_)
    {
        display.Stir();
        BringChildToFrontNow();
    }
    // 2. Depth stamp.
    float& depthCounter = display.DepthCounter();
    depthCounter += 1.0f;
    depth_ = depthCounter;
    // 3. Pending removals.
    if (!pendingRemovals_.empty())
    {
        display.Stir();
        ProcessRemovals();
    }
    // 4. First-update work.
    if (layoutDirty_ != 0)
    {
        display.Stir();
        FocusFirstTabStop();
        CheckFirstRadioButton();
        layoutDirty_ = 0;
    }
    // 5. Hover and mouse position.
    Control* hovered = display.GetHoveredControl();
    Control* pressed = display.GetPressedControl();
    mouseDirectlyOver_ = hovered == this ? 1 : 0;
    mousePosition_ = input.mouse;
    // 6 to 13 have work only for the control under the mouse, the pressed
    // one, one the mouse just left, one counting a double click, and in a
    // frame where Tab or Enter went down: most controls of a frame skip
    // them.
    const bool quiet = hovered != this && pressed != this && mouseEntered_ == 0 && firstClickSeen_ == 0 &&
                       !(clickTimer_ > doubleClickMaximum_) && (input.tab | input.enter) == 0;
    if (!quiet)
    {
        display.Stir();
        HandleInput(frame, hovered, pressed);
    }
    // 14.
    previousMousePosition_ = mousePosition_;
    // 15. Own work and children; the children vector may change under a
    // listener, so it is walked by index with the child held.
    PreUpdate(frame);
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        const Core::RefPtr<Control> child = children_[i];
        child->UpdateHeld(frame);
    }
    PostUpdate(frame);
}

void Control::BringChildToFrontNow()
{
    const Core::RefPtr<Control> child = childToFront_;
    childToFront_ = nullptr;
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end())
    {
        children_.erase(found);
        children_.push_back(child);
        // The order gives the depths.
        InheritedChanged();
    }
}

void Control::HandleInput(const Frame& frame, Control* hovered, Control* pressed)
{
    Display& display = frame.display;
    const FrameInput& input = frame.input;
    // 6. Tab on the active root.
    if (input.tab != 0 && parent_ == nullptr && display.GetActiveForm() == this)
    {
        TabToNext();
    }
    // 7. Enter on a focused control.
    const bool blocked = IsBlockedIn(&display);
    if (!blocked && focused_ != 0 && acceptsEnter_ != 0 && input.enter != 0)
    {
        Click();
    }
    // 8 to 11. Enter, leave, hover, move and press.
    const bool isHovered = hovered == this;
    const bool isPressed = pressed == this;
    const bool noPress = pressed == nullptr;
    const bool directlyOver = mouseDirectlyOver_ != 0;
    if (isHovered && (isPressed || noPress))
    {
        HandleMouseCursor(display);
        if (!blocked && directlyOver && mouseEntered_ == 0)
        {
            mouseEntered_ = 1;
            MouseEnter();
        }
    }
    if (isPressed || noPress)
    {
        if (!blocked && !directlyOver && mouseEntered_ != 0)
        {
            mouseEntered_ = 0;
            MouseLeave();
        }
    }
    if (isHovered && (isPressed || noPress))
    {
        if (!blocked && directlyOver && mousePosition_ == previousMousePosition_)
        {
            MouseHover();
        }
        if (!blocked && directlyOver && mousePosition_ != previousMousePosition_)
        {
            std::uint32_t button = 3;
            if (input.Held(0))
            {
                button = 0;
            }
            else if (input.Down(2))
            {
                button = 2;
            }
            else if (input.Down(1))
            {
                button = 1;
            }
            MouseMove(MakeEvent(button));
        }
        HandleMouseDown(frame);
    }
    // 12. The double-click window.
    if (clickTimer_ > doubleClickMaximum_)
    {
        firstClickSeen_ = 0;
        clickTimer_ = 0.0f;
    }
    else if (firstClickSeen_ != 0)
    {
        clickTimer_ += frame.dt;
    }
    // 13. Release.
    if (isPressed)
    {
        HandleMouseUp(frame);
    }
}

void Control::CheckFirstRadioButton()
{
    Control* first = nullptr;
    for (const Core::RefPtr<Control>& child : children_)
    {
        if (child->IsRadioButton())
        {
            if (child->IsRadioChecked())
            {
                return;
            }
            if (first == nullptr && child->IsEnabled())
            {
                first = child.Get();
            }
        }
    }
    if (first != nullptr)
    {
        first->CheckRadio();
    }
}

void Control::HandleMouseCursor(Display& display)
{
    if (IsBlockedIn(&display) || !IsEnabled() || mouseDirectlyOver_ == 0)
    {
        return;
    }
    display.ShowControlCursor(cursor_);
}

void Control::HandleMouseDown(const Frame& frame)
{
    const FrameInput& input = frame.input;
    if (mouseDirectlyOver_ == 0 || !input.AnyDown())
    {
        return;
    }
    if (IsBlockedIn(&frame.display))
    {
        frame.display.SignalModalForm();
        return;
    }
    pressed_ = 1;
    MouseDown(MakeEvent(input.Down(0) ? 0 : (input.Down(1) ? 1 : 2)));
}

void Control::HandleMouseUp(const Frame& frame)
{
    const FrameInput& input = frame.input;
    if (IsBlockedIn(&frame.display) || pressed_ == 0 || !input.AnyUp())
    {
        return;
    }
    pressed_ = 0;
    const Core::RefPtr<Control> alive = KeepAlive();
    if (mouseEntered_ != 0)
    {
        if (firstClickSeen_ != 0 && clickTimer_ >= doubleClickMinimum_ && clickTimer_ <= doubleClickMaximum_)
        {
            firstClickSeen_ = 0;
            DoubleClick();
            DoubleClickDone();
        }
        else
        {
            firstClickSeen_ = 1;
            Click();
            ClickDone();
        }
        clickTimer_ = 0.0f;
    }
    MouseUp(MakeEvent(input.Up(0) ? 0 : (input.Up(1) ? 1 : 2)));
}

} // namespace GUI
