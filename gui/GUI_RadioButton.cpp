/*
 * A skinned radio button that keeps a checked flag and a GuiImage. The image shows the record of
 * the current look, plus 5 when the button is checked. Each frame after update it places and draws
 * the image, then an optional text label. Mouse and focus events pass only while the button is
 * enabled, and each one picks the record to show. Checking the button unchecks its siblings.
 * Persistence reads the control record, the image and the flag, and validates them all before
 * changing any field.
 */
#include "gui/GUI_RadioButton.h"

#include "core/Core_File.h"
#include "engine/Engine_BitmapFont.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Graphics.h"

namespace GUI
{

// Registers the class under its qualified name, so it can be created by that name through Create.
CORE_DEFINE_OBJECT_BASICS(RadioButton, "GUI::RadioButton", "RadioButton", "GUI_RadioButton", __LINE__)
static const Core::ClassRegistrar g_radioButtonRegistrar("GUI::RadioButton", &RadioButton::Create);

Core::Object* RadioButton::Clone() const
{
    // The copy comes from the default constructor, so it gets its own fresh default image. It
    // starts unchecked and has no listeners; only the position is carried over.
    auto* copy = new ("GUI_RadioButton", __LINE__) RadioButton();
    copy->SetPosition(GetPosition());
    return copy;
}

RadioButton::RadioButton() : Control(Math::Vector2D(0.0f, 0.0f), 64.0f, 64.0f)
{
    if (Display::AnyLoading())
    {
        return;
    }
    checked_ = 0;
    // The base control is built 64 x 64. The size is then stored as 13 x 13 and the rectangles are
    // recomputed before the image is made.
    StoreSize(Side, Side);
    UpdateRectangles();
    image_ =
        new ("GUI_RadioButton", __LINE__) GuiImage(GetSkinPath(DefaultRadioButtonSkin), Size{Side, Side});
    image_->SetPosition(Math::Vector2D(0.0f, 0.0f));
    // The new image starts on record 1 (normal), or 0 when focused and 2 when disabled, all
    // unchecked.
    ShowResting();
}

RadioButton::~RadioButton() = default;

void RadioButton::Show(Look look)
{
    if (image_)
    {
        // For example, HoverLook is 3: an unchecked button shows record 3 and a checked one shows
        // record 8.
        image_->SetState(look + (checked_ != 0 ? CheckedOffset : 0));
    }
}

void RadioButton::ShowResting()
{
    if (IsFocused())
    {
        Show(FocusedLook);
    }
    else
    {
        Show(IsEnabled() ? NormalLook : DisabledLook);
    }
}

void RadioButton::SetChecked(bool checked)
{
    if (checked_ == 0 && checked)
    {
        checked_ = 1;
        CheckedChanged();
        // The listeners may have changed the tree: the siblings are taken
        // from the parent as it stands now, each held while it changes.
        if (Control* parent = GetParent())
        {
            const Core::RefPtr<Control> keep(parent);
            for (std::uint32_t i = 0; i < parent->GetControlCount(); ++i)
            {
                auto* sibling = dynamic_cast<RadioButton*>(parent->GetControl(i));
                if (sibling != nullptr && sibling != this && sibling->GetChecked())
                {
                    const Core::RefPtr<Control> hold(sibling);
                    // Unchecking a sibling takes the else branch, so it raises no event and starts
                    // no further walk. It only stores the flag and re-shows that sibling's resting
                    // record.
                    sibling->SetChecked(false);
                }
            }
        }
    }
    else
    {
        checked_ = checked ? 1 : 0;
    }
    // Both branches end here, so the record always follows the new flag.
    ShowResting();
}

bool RadioButton::AddCheckedChangedListener(std::unique_ptr<Listener> listener)
{
    // A duplicate is refused. The refused listener is destroyed when the parameter goes out of
    // scope.
    for (const std::unique_ptr<Listener>& present : checkedChanged_)
    {
        if (present->Same(*listener))
        {
            return false;
        }
    }
    checkedChanged_.push_back(std::move(listener));
    return true;
}

void RadioButton::CheckedChanged()
{
    const Core::RefPtr<Control> alive = KeepAlive();
    // The loop uses an index rather than iterators. A listener that adds another may reallocate
    // the vector, and the added listener is still called in this same pass.
    for (std::size_t i = 0; i < checkedChanged_.size(); ++i)
    {
        (*checkedChanged_[i])(this);
    }
}

// --- Slots ---------------------------------------------------------------------

void RadioButton::SetPosition(const Math::Vector2D& position)
{
    // The image is placed at the absolute position, in window pixels, not at the position relative
    // to the parent.
    Control::SetPosition(position);
    if (image_)
    {
        image_->SetPosition(GetAbsolutePosition());
    }
}

void RadioButton::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    if (image_)
    {
        image_->SetVisible(visible);
    }
}

void RadioButton::SetModulationColor(const Math::Vector4& color)
{
    Control::SetModulationColor(color);
    if (image_)
    {
        image_->SetModulationColor(color);
    }
}

void RadioButton::Click()
{
    if (IsEnabled())
    {
        // The button is checked before the base click, so click listeners already see it checked.
        SetChecked(true);
        Control::Click();
    }
}

void RadioButton::Event3()
{
    if (IsEnabled())
    {
        Control::Event3();
    }
}

void RadioButton::ClickDone()
{
    if (IsEnabled())
    {
        Control::ClickDone();
    }
}

void RadioButton::DoubleClickDone()
{
    if (IsEnabled())
    {
        Control::DoubleClickDone();
    }
}

void RadioButton::MouseHover()
{
    if (IsEnabled())
    {
        Control::MouseHover();
    }
}

void RadioButton::MouseMove(const MouseEvent& event)
{
    if (IsEnabled())
    {
        Control::MouseMove(event);
    }
}

void RadioButton::MouseEnter()
{
    if (IsEnabled())
    {
        Show(HoverLook);
        Control::MouseEnter();
    }
}

void RadioButton::MouseLeave()
{
    if (IsEnabled())
    {
        // This handler runs only while the button is enabled, so leaving returns to the focused or
        // normal look, never to disabled.
        Show(IsFocused() ? FocusedLook : NormalLook);
        Control::MouseLeave();
    }
}

void RadioButton::MouseUp(const MouseEvent& event)
{
    if (IsEnabled())
    {
        Show(HoverLook);
        Control::MouseUp(event);
    }
}

void RadioButton::MouseDown(const MouseEvent& event)
{
    if (IsEnabled())
    {
        // The press moves the focus, whose look would hide the pressed one
        // for as long as the button is held: pressed shows after it.
        const Core::RefPtr<Control> alive = KeepAlive();
        Control::MouseDown(event);
        Show(PressedLook);
    }
}

void RadioButton::SizeChanged()
{
    if (image_)
    {
        // The image takes the control's new size before the base handler runs.
        image_->SetWidth(GetWidth());
        image_->SetHeight(GetHeight());
    }
    Control::SizeChanged();
}

void RadioButton::OnSkinChanged()
{
    if (image_)
    {
        // A new image is built from the current one under the new skin's path and replaces it.
        image_ = GuiImage::CreateReskinned(GetSkinPath(GetSkin()), *image_);
    }
}

void RadioButton::UpdatePosition()
{
    Control::UpdatePosition();
    if (image_)
    {
        image_->SetPosition(GetAbsolutePosition());
    }
}

void RadioButton::ApplyEnabled()
{
    // Focus is not considered here: the record becomes normal or disabled.
    Show(IsEnabled() ? NormalLook : DisabledLook);
}

void RadioButton::ApplyOpacity()
{
    if (image_)
    {
        image_->SetOpacity(GetOpacity());
    }
}

void RadioButton::Focus()
{
    if (IsEnabled())
    {
        Control::Focus();
        Show(FocusedLook);
    }
}

void RadioButton::Unfocus()
{
    if (IsEnabled())
    {
        Control::Unfocus();
        Show(NormalLook);
    }
}

void RadioButton::PostUpdate(const Frame& frame)
{
    // Nothing is drawn while the button is hidden or has no image, as after a constructor call
    // made during loading.
    if (!IsVisible() || !image_)
    {
        return;
    }
    Graphics& graphics = frame.graphics;
    image_->SetPosition(GetAbsolutePosition());
    image_->SetDepth(GetDepth());
    // A top-level button is clipped to the whole screen; a child is clipped to its drawing clip
    // rectangle.
    image_->Draw(graphics, GetParent() != nullptr ? GetDrawingClipRectangle() : graphics.GetScreen());
    DrawLabel(graphics);
}

// A radio button given a font and a text shows the text as its label, just
// right of the mark and centred on it, cut by what is visible of its parent.
// Without a font (the default) it is the bare mark.
void RadioButton::DrawLabel(Graphics& graphics)
{
    const Core::RefPtr<Engine::BitmapFont>& font = GetFont();
    if (!font || GetText().empty() || !GetTextDrawable())
    {
        return;
    }
    const Math::Vector2D at = GetAbsolutePosition();
    const auto lineHeight = static_cast<float>(font->GetLineHeight());
    graphics.ResetClip();
    graphics.SetClipRectangle(GetParent() != nullptr ? GetParent()->GetDrawingClipRectangle()
                                                      : GetDrawingClipRectangle());
    graphics.SetColor(IsEnabled() ? GetTextModulationColor() : Button::DisabledTextColor);
    graphics.SetOpacity(GetOpacity());
    graphics.SetDepth(GetDepth() + 0.1f);
    // With a line height of 9, the label starts at x + 19 (13 + 6) and y + 2 ((13 - 9) / 2), which
    // centres the line on the mark.
    graphics.PrepareString(*GetTextDrawable(), at.x + Side + LabelGap, at.y + (Side - lineHeight) / 2.0f,
                            GetText(), font);
    graphics.SubmitString(GetTextDrawable());
}

// --- Persistence ---------------------------------------------------------------

void RadioButton::Write(Core::File& file) const
{
    Control::Write(file);
    file.WriteObject(image_.Get());
    // The flag is written as its stored uint8_t, 0 or 1.
    file << checked_;
}

void RadioButton::Read(Core::File& file)
{
    Core::File::ReadingScope scope(file, *this);
    Record record;
    // The control's record goes into a local first; nothing is applied while any later step can
    // still fail.
    if (!ReadRecord(file, record))
    {
        return;
    }
    Core::RefPtr<GuiImage> image;
    std::uint8_t checked = 0;
    Core::ReadRefPtr(file, image);
    file >> checked;
    // A short read, or an object of another class, has already set the archive's error.
    if (file.Failed())
    {
        return;
    }
    if (!image || checked > 1)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    // The record, the image and the flag are applied only after every check has passed.
    ApplyRecord(record, file);
    image_ = image;
    checked_ = checked;
}

} // namespace GUI
