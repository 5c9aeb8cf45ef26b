/*
 * Implements GUI::Button, whose GuiImage shows the record that recordMap_ gives for visualState_.
 * Mouse handlers gate the Control events on IsEnabled and move visualState_ first, while position,
 * visibility, colour, size and opacity are forwarded to the image. PostUpdate applies the state,
 * draws the image, the caption through CachedCaption and, with focus to parent set, an arrow. It
 * stores in drawnKey_ what that frame drew from, so an unchanged later frame only resubmits its
 * queued parts. Write and Read persist the record map, visual state and image, and a successful
 * Read clears every drawing cache.
 */
#include "gui/GUI_Button.h"

#include "core/Core_File.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Graphics.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>

namespace GUI
{

CORE_DEFINE_OBJECT_BASICS(Button, "GUI::Button", "Button", "GUI_Button", __LINE__)
static const Core::ClassRegistrar g_buttonRegistrar("GUI::Button", &Button::Create);

Core::Object* Button::Clone() const
{
    // Only position and control size carry over; everything else is what the default constructor
    // gives a new Button.
    auto* copy = new ("GUI_Button", __LINE__) Button();
    copy->SetPosition(GetPosition());
    copy->SetControlSize(GetWidth(), GetHeight());
    return copy;
}

Button::Button() : Control(Math::Vector2D(0.0f, 0.0f), 64.0f, 64.0f)
{
    // While loading, image_ and the arrows stay null, so every method below that tests image_ or
    // arrowContext_ does nothing until Read supplies them.
    if (Display::AnyLoading())
    {
        return;
    }
    // Indexed by VisualState: Normal 0, Pressed 1, Hover 2, Disabled 4, Focused 3, so a disabled
    // button shows image record 4 and a focused one record 3.
    recordMap_ = {0, 1, 2, 4, 3};
    SetFont(DefaultFont);
    StoreSkinName(DefaultButtonSkin);
    image_ = new ("GUI_Button", __LINE__) GuiImage(GetSkinPath(DefaultButtonSkin), Size{75.0f, 25.0f});
    image_->SetPosition(Math::Vector2D(0.0f, 0.0f));
    visualState_ = IsFocused() ? Focused : Normal;
    LoadArrows();
}

Button::~Button() = default;

void Button::LoadArrows()
{
    arrow_ = Renderer::LoadTexture(GetOverlayPath("ComboDown.png"), true);
    disabledArrow_ = Renderer::LoadTexture(GetOverlayPath("ComboDownDisabled.png"), true);
    // The arrow is scaled: the second effect, with its filter.
    arrowContext_ = new ("GUI_Button", __LINE__) ImageRenderContext(1);
}

// --- Slots ---------------------------------------------------------------------

// The image stands at the absolute position: the stored one is relative to
// the parent's client origin.
void Button::SetPosition(const Math::Vector2D& position)
{
    Control::SetPosition(position);
    if (image_)
    {
        image_->SetPosition(GetAbsolutePosition());
    }
}

void Button::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    if (image_)
    {
        image_->SetVisible(visible);
    }
}

void Button::SetModulationColor(const Math::Vector4& color)
{
    Control::SetModulationColor(color);
    if (image_)
    {
        image_->SetModulationColor(color);
    }
}

void Button::Click()
{
    if (IsEnabled())
    {
        Control::Click();
    }
}

void Button::Event3()
{
    if (IsEnabled())
    {
        Control::Event3();
    }
}

void Button::ClickDone()
{
    if (IsEnabled())
    {
        Control::ClickDone();
    }
}

void Button::DoubleClickDone()
{
    if (IsEnabled())
    {
        Control::DoubleClickDone();
    }
}

void Button::MouseHover()
{
    if (IsEnabled())
    {
        Control::MouseHover();
    }
}

void Button::MouseMove(const MouseEvent& event)
{
    if (IsEnabled())
    {
        Control::MouseMove(event);
    }
}

void Button::MouseEnter()
{
    if (IsEnabled())
    {
        visualState_ = Hover;
        Control::MouseEnter();
    }
}

void Button::MouseLeave()
{
    if (IsEnabled())
    {
        // Leaving returns to Focused if the button still holds focus, else Normal.
        visualState_ = IsFocused() ? Focused : Normal;
        Control::MouseLeave();
    }
}

void Button::MouseUp(const MouseEvent& event)
{
    if (IsEnabled())
    {
        visualState_ = Hover;
        Control::MouseUp(event);
    }
}

void Button::MouseDown(const MouseEvent& event)
{
    if (IsEnabled())
    {
        visualState_ = Pressed;
        Control::MouseDown(event);
    }
}

void Button::SizeChanged()
{
    if (image_)
    {
        // The image is resized before Control::SizeChanged fires the SizeChanged listeners, so
        // they see both sizes agree.
        image_->SetWidth(GetWidth());
        image_->SetHeight(GetHeight());
    }
    Control::SizeChanged();
}

void Button::OnSkinChanged()
{
    if (!image_)
    {
        return;
    }
    // The new image has a different address from the old one, which is still held during the call,
    // so drawnKey_.image no longer matches and the next PostUpdate draws afresh.
    image_ = GuiImage::CreateReskinned(GetSkinPath(GetSkin()), *image_);
}

void Button::UpdatePosition()
{
    Control::UpdatePosition();
    if (image_)
    {
        image_->SetPosition(GetAbsolutePosition());
    }
}

void Button::ApplyEnabled()
{
    // Enabling or disabling drops any hover, pressed or focused look.
    visualState_ = IsEnabled() ? Normal : Disabled;
}

void Button::ApplyOpacity()
{
    if (image_)
    {
        image_->SetOpacity(GetOpacity());
    }
}

void Button::Focus()
{
    if (!IsEnabled())
    {
        return;
    }
    Control::Focus();
    // A press that focuses the button keeps showing it pressed.
    const Display* display = GetDisplay();
    // Input 0 held over this button means MouseDown set Pressed just before focus arrived; Focused
    // would hide it.
    const bool heldUnderMouse =
        display != nullptr && display->GetHoveredControl() == this && display->GetInput().Held(0);
    if (!heldUnderMouse)
    {
        visualState_ = Focused;
    }
}

void Button::Unfocus()
{
    if (!IsEnabled())
    {
        return;
    }
    Control::Unfocus();
    // Unfocus shows Normal even while the mouse is over the button; Hover returns on the next
    // MouseEnter.
    visualState_ = Normal;
}

// --- Drawing -------------------------------------------------------------------

void Button::SetStateRecord(std::uint32_t state, std::uint32_t record)
{
    if (state < StateCount)
    {
        recordMap_[state] = record;
        // A new record changes what draws without touching the tree or text revisions, so
        // ChangeCount is bumped.
        ChangeCount::Bump();
    }
}

// The image's record, position, depth and clip, the caption's look and
// the arrow follow from the tree's revision, the depth, the visual state's
// record, the text and the font; a change to the image itself leaves it
// dirty. A child whose frame would draw what the last one drew queues the
// same screen objects again.
bool Button::DrawnAsBefore() const
{
    const GuiImage& image = *image_;
    // Callers must ensure image_ is non-null, as PostUpdate does. A root button, or one drawing
    // the arrow (focus to parent), never counts as drawn as before, so it is always drawn anew.
    return drawnKey_.tree == GetTreeRevision() && drawnKey_.image == &image && drawnKey_.depth == GetDepth() &&
           drawnKey_.text == GetTextRevision() && drawnKey_.font == GetFont().Get() && !image.IsDirty() &&
           visualState_ < StateCount && image.GetState() == recordMap_[visualState_] && GetParent() != nullptr &&
           !GetFocusToParent();
}

void Button::PostUpdate(const Frame& frame)
{
    if (!IsVisible() || !image_)
    {
        return;
    }
    Graphics& graphics = frame.graphics;
    GuiImage& image = *image_;
    const bool asBefore = DrawnAsBefore();
#if !ENGINE_VALIDATE_ENABLED
    // Only without validation is the shortcut taken; with ENGINE_VALIDATE_ENABLED every frame
    // draws and the check below compares against what the shortcut would have assumed.
    if (asBefore)
    {
        graphics.SubmitParts(image.GetDrawnParts().Get());
        if (drawnKey_.caption)
        {
            graphics.SubmitString(GetTextDrawable().Get());
        }
        return;
    }
#endif
    // The image record is set from recordMap_ before drawing, so a state change since the last
    // frame shows now.
    ApplyVisualState();
    image.SetPosition(GetAbsolutePosition());
    image.SetDepth(GetDepth());
    // A root's clip is the screen as the frame began.
    const NRectangle& clip = GetParent() != nullptr ? GetParentClip() : graphics.GetScreen();
#if ENGINE_VALIDATE_ENABLED
    ENGINE_CHECK((!asBefore || (!image.IsDirty() && image.GetLastClip() == clip)) &&
                 "a button queued as drawn before would have been drawn anew");
#endif
    image.Draw(graphics, clip);
    // A caption needs non-empty text, a font and a string context; drawnKey_.caption keeps this so
    // the shortcut knows whether to resubmit the string.
    const bool caption = !GetText().empty() && GetFont() && GetTextDrawable();
    if (caption)
    {
        DrawCaption(graphics, clip);
    }
    if (GetFocusToParent())
    {
        DrawArrow(graphics, clip);
    }
    // Stored only after a full draw, and compared by DrawnAsBefore on the next frame.
    drawnKey_.tree = GetTreeRevision();
    drawnKey_.text = GetTextRevision();
    drawnKey_.image = &image;
    drawnKey_.font = GetFont().Get();
    drawnKey_.depth = GetDepth();
    drawnKey_.caption = caption;
}

void Button::DrawCaption(Graphics& graphics, const NRectangle& clip)
{
    const Core::RefPtr<Engine::BitmapFont>& font = GetFont();
    if (!font || !GetTextDrawable())
    {
        return;
    }
    // A caption whose inputs did not change since it was drawn is only
    // submitted again. The look comes from the image's centre part, the
    // clip (the parent's visible rectangle: a root's screen may change
    // unseen), the text and font (whose measures do not change), the
    // enablement, text colour, opacity and depth.
    CaptionKey key;
    key.tree = GetTreeRevision();
    key.image = image_->GetPartsRevision();
    key.text = GetTextRevision();
    key.font = font.Get();
    key.depth = GetDepth();
    // A root never counts as unchanged, because its clip is the screen, which may change without
    // moving any key.
    const bool unchanged = GetParent() != nullptr && key.tree == captionKey_.tree &&
                           key.image == captionKey_.image && key.text == captionKey_.text &&
                           key.font == captionKey_.font && key.depth == captionKey_.depth;
#if !ENGINE_VALIDATE_ENABLED
    if (unchanged)
    {
        graphics.SubmitString(GetTextDrawable());
        return;
    }
#else
    // Taken before SetText below updates the caption's revision, so the check can tell whether the
    // skip would also have skipped the measuring.
    const bool held = caption_.Holds(key.text, key.font);
#endif
    // Centred in the image's centre part and cut by it; a caption wider
    // than the centre starts at its left edge.
    const TRectangle& centre = image_->GetPart(4);
    CachedCaption::Look look;
    NRectangle::Intersect(look.clip, clip, centre);
    const float textWidth = caption_.SetText(GetText(), GetTextRevision(), font);
    const auto lineHeight = static_cast<float>(font->GetLineHeight());
    look.x = centre.GetLeft();
    look.y = centre.GetBottom();
    // Example: centre 100 wide with text 60 wide gives left + 20, then + 2 below, so left + 22;
    // text 120 wide stays at left + 2. A 25-high centre with line height 16 gives bottom + 4.5.
    if (centre.GetWidth() - textWidth > 0.0f)
    {
        look.x = centre.GetLeft() + (centre.GetWidth() - textWidth) / 2.0f;
    }
    if (centre.GetHeight() - lineHeight > 0.0f)
    {
        look.y = centre.GetBottom() + (centre.GetHeight() - lineHeight) / 2.0f;
    }
    // The 2-unit shift applies in every case, including a caption wider than the centre.
    look.x += 2.0f;
    look.color = IsEnabled() ? GetTextModulationColor() : DisabledTextColor;
    look.opacity = GetOpacity();
    // The caption sits 0.1 above the image, and the arrow 0.01 above it.
    look.depth = GetDepth() + 0.1f;
#if ENGINE_VALIDATE_ENABLED
    ENGINE_CHECK((!unchanged || (held && caption_.Matches(look))) &&
                 "a caption skipped as unchanged would have been drawn anew");
#endif
    caption_.Draw(graphics, GetTextDrawable(), look);
    // The key is stored only after a real draw, so a skipped frame leaves it unchanged.
    captionKey_ = key;
}

void Button::DrawArrow(Graphics& graphics, const NRectangle& clip)
{
    const Core::RefPtr<Renderer::ITexture>& texture = IsEnabled() ? arrow_ : disabledArrow_;
    if (!arrowContext_ || !texture)
    {
        return;
    }
    graphics.ResetClip();
    graphics.SetOpacity(GetOpacity());
    graphics.SetClipRectangle(clip);
    graphics.SetDepth(GetDepth() + 0.01f);
    graphics.UseSecondEffect(true);
    graphics.SetColor(GetModulationColor());
    const Math::Vector2D at = GetAbsolutePosition();
    const float width = GetWidth();
    const float height = GetHeight();
    // Example: a 75 x 25 button with a 32-wide texture gives side 25, placed at at.x + 25 and at.y
    // + 0, a square centred in the button.
    const float side = std::min({width, height, static_cast<float>(texture->GetWidth())});
    graphics.PrepareImage(
        *arrowContext_, TRectangle(at.x + (width - side) / 2.0f, at.y + (height - side) / 2.0f, side, side),
        texture);
    graphics.SubmitImage(arrowContext_);
    // The clip is reset again so later drawing does not inherit the button's clip.
    graphics.ResetClip();
}

// --- Persistence ---------------------------------------------------------------

void Button::Write(Core::File& file) const
{
    // Order: control record, the five record-map entries, visual state, image object; Read expects
    // the same order.
    Control::Write(file);
    for (const std::uint32_t record : recordMap_)
    {
        file << record;
    }
    file << visualState_;
    file.WriteObject(image_.Get());
}

void Button::Read(Core::File& file)
{
    Core::File::ReadingScope scope(file, *this);
    Record record;
    if (!ReadRecord(file, record))
    {
        return;
    }
    // Everything is read into locals first; ApplyRecord and the member assignments below run only
    // once every check has passed.
    std::array<std::uint32_t, StateCount> recordMap{};
    std::uint32_t visualState = 0;
    Core::RefPtr<GuiImage> image;
    for (std::uint32_t& entry : recordMap)
    {
        file >> entry;
    }
    file >> visualState;
    Core::ReadRefPtr(file, image);
    if (file.Failed())
    {
        return;
    }
    // The state indexes the record map; a map entry past the skin's records
    // is the image's to ignore.
    if (visualState >= StateCount || !image)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    ApplyRecord(record, file);
    recordMap_ = recordMap;
    visualState_ = visualState;
    image_ = image;
    // The image and its string context may now be different objects, so both caption caches and
    // drawnKey_ are reset and the next frame fills and draws everything.
    caption_.Forget();
    captionKey_ = CaptionKey();
    drawnKey_ = DrawnKey();
    // A button built while loading has no arrows yet, and this Read is where it gets them.
    LoadArrows();
}

} // namespace GUI
