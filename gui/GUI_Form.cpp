/*
 * Implements the GUI window. Build makes the four frame images from the form's skin, adds a close
 * button as a child whose Click calls Close, and loads the client-area picture. The geometry
 * helpers keep the frame images, the close button and the client rectangle in step with the size,
 * borders and position, and SetPosition, UpdatePosition, SizeChanged and Relayout rerun them.
 * MouseDown on the caption bar records a drag offset that PreUpdate applies each frame until no
 * button is held. PostUpdate picks the frame colour (active, inactive or flashing), then draws the
 * frame, the picture and the caption text. Write and Read use the same field order, and Read
 * checks every value before changing the form.
 */
#include "gui/GUI_Form.h"

#include "core/Core_File.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Graphics.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cmath>

namespace GUI
{

CORE_DEFINE_OBJECT_BASICS(Form, "GUI::Form", "Form", "GUI_Form", __LINE__)
static const Core::ClassRegistrar g_formRegistrar("GUI::Form", &Form::Create);

// The clone is made from position and size alone, through the three-argument constructor, so its
// borders, skin, picture and flags are Build's defaults rather than this form's.
Core::Object* Form::Clone() const
{
    return new ("GUI_Form", __LINE__) Form(GetPosition(), GetWidth(), GetHeight());
}

namespace
{

// Serialized byte flags must be exactly 0 or 1; Read rejects the archive on any other value.
bool IsFlag(std::uint8_t value)
{
    return value <= 1;
}

} // namespace

Form::Form() : Form(Math::Vector2D(0.0f, 0.0f), 256.0f, 256.0f) {}

// The base starts at (0, 0) with 64 x 64; Build then stores the real size and position. While the
// display loads, frame_ stays empty and closeButton_ null until Read fills them, which is why the
// geometry helpers check each pointer.
Form::Form(const Math::Vector2D& position, float width, float height)
    : Control(Math::Vector2D(0.0f, 0.0f), 64.0f, 64.0f)
{
    if (Display::AnyLoading())
    {
        return;
    }
    Build(position, width, height);
}

// The sizes must be stored before the images are made, because the side images take the height
// left over. For example, a height of 256 gives 256 - 32 - 8 = 216 for the side borders.
// SetPosition runs last so PlaceFrameImages finds all four images.
void Form::Build(const Math::Vector2D& position, float width, float height)
{
    captionHeight_ = 32.0f;
    bottomBorderHeight_ = 8.0f;
    leftBorderWidth_ = 8.0f;
    rightBorderWidth_ = 8.0f;
    modal_ = 0;
    StoreSize(width, height);
    StoreSkinName(DefaultFormSkin);
    const std::string skin = GetSkinPath(DefaultFormSkin);
    const float sideHeight = height - captionHeight_ - bottomBorderHeight_;
    frame_[CaptionImage] = new ("GUI_Form", __LINE__) GuiImage(skin, Size{width, captionHeight_});
    frame_[BottomImage] = new ("GUI_Form", __LINE__) GuiImage(skin, Size{width, bottomBorderHeight_});
    frame_[LeftImage] = new ("GUI_Form", __LINE__) GuiImage(skin, Size{leftBorderWidth_, sideHeight});
    frame_[RightImage] = new ("GUI_Form", __LINE__) GuiImage(skin, Size{rightBorderWidth_, sideHeight});
    for (std::uint32_t i = 0; i < FrameImageCount; ++i)
    {
        // Image i shows skin record i, so the enum order caption, bottom, left, right must match
        // the skin's records 0 to 3.
        frame_[i]->SetState(i);
    }
    dragging_ = 0;
    dragOffset_ = Math::Vector2D(0.0f, 0.0f);

    // The close button shows the close records 4, 5 and 6 of the form's
    // skin in every state.
    closeButton_ = new ("GUI_Form", __LINE__) Button();
    closeButton_->SetSkin(DefaultFormSkin);
    // States past the third reuse record 4.
    const std::uint32_t closeRecords[Button::StateCount] = {4, 5, 6, 4, 4};
    for (std::uint32_t state = 0; state < Button::StateCount; ++state)
    {
        closeButton_->SetStateRecord(state, closeRecords[state]);
    }
    closeButton_->ApplyVisualState();
    closeButton_->SetTabStop(false);
    closeButton_->SetClipMode(1);
    closeButton_->SetName(CloseButtonName);
    closeButton_->SetAcceptsEnter(false);
    // This listener points back at the form; the destructor and Read remove it so the button never
    // calls a form that is gone or replaced.
    closeButton_->AddListener(Event::Click, this, &Form::Close);
    AddControl(closeButton_.Get());
    PlaceCloseButton();

    pictureName_ = GetSkinFilePath(DefaultPicture);
    LoadPicture();
    closeButtonVisible_ = 1;
    showOnlyControls_ = 0;
    attention_ = 0;
    flashPhase_ = 1;
    flashTimer_ = 0.0f;
    attentionTimer_ = 0.0f;
    // The base setter is called directly: this colour is the active colour that PostUpdate reads
    // back through GetModulationColor.
    Control::SetModulationColor(ActiveColor);
    inactiveColor_ = InactiveColor;
    SetPosition(position);
    SetFont(DefaultFont);
}

Form::~Form()
{
    // The close button may outlive the form (a script holding it): its
    // listener must not call into a form that is gone.
    if (closeButton_)
    {
        closeButton_->RemoveListenersOf(this);
    }
}

// --- Geometry ------------------------------------------------------------------

float Form::CloseButtonSide() const
{
    // With the default caption of 32, 30 is clamped to 20. A caption of 10 gives 8, and a caption
    // of 3 gives 2.
    return std::clamp(captionHeight_ - 2.0f, 2.0f, 20.0f);
}

// The sizes follow the FrameImage order. Caption and bottom span the full width, while the sides
// fill the height between them.
void Form::SizeFrameImages()
{
    const float width = GetWidth();
    const float sideHeight = GetHeight() - captionHeight_ - bottomBorderHeight_;
    const float sizes[FrameImageCount][2] = {{width, captionHeight_},
                                             {width, bottomBorderHeight_},
                                             {leftBorderWidth_, sideHeight},
                                             {rightBorderWidth_, sideHeight}};
    for (std::uint32_t i = 0; i < FrameImageCount; ++i)
    {
        if (frame_[i])
        {
            frame_[i]->SetWidth(sizes[i][0]);
            frame_[i]->SetHeight(sizes[i][1]);
        }
    }
}

// Positions are absolute, and y grows upward: the bottom border sits at the form's origin and the
// caption at its top. For a form at (100, 50) of height 256, the caption image is at y = 274 and
// the side images start at y = 58.
void Form::PlaceFrameImages()
{
    const Math::Vector2D at = GetAbsolutePosition();
    const Math::Vector2D places[FrameImageCount] = {
        {at.x, at.y + GetHeight() - captionHeight_},
        {at.x, at.y},
        {at.x, at.y + bottomBorderHeight_},
        {at.x + GetWidth() - rightBorderWidth_, at.y + bottomBorderHeight_},
    };
    for (std::uint32_t i = 0; i < FrameImageCount; ++i)
    {
        if (frame_[i])
        {
            frame_[i]->SetPosition(places[i]);
        }
    }
}

// Two units inside the top-right corner, relative to the client origin.
void Form::PlaceCloseButton()
{
    // A form built during loading has no button until Read supplies one.
    if (!closeButton_)
    {
        return;
    }
    const float side = CloseButtonSide();
    closeButton_->SetControlSize(side, side);
    // Relative to the client origin (left border, bottom border), so the absolute x is width -
    // side - 2. For 256 x 256 with side 20 the button sits at (226, 226), with its top-right
    // corner 2 units inside the form's.
    closeButton_->SetPosition(Math::Vector2D(GetWidth() - leftBorderWidth_ - side - 2.0f,
                                             GetHeight() - bottomBorderHeight_ - side - 2.0f));
}

void Form::ApplyCloseButtonVisibility()
{
    if (closeButton_)
    {
        // The button shows only when its own flag is set, the form is visible and the form is not
        // in show-only-controls mode.
        closeButton_->SetVisible(closeButtonVisible_ != 0 && IsVisible() && showOnlyControls_ == 0);
    }
}

// SetPosition re-places the frame images at the current spot with the new borders, SizeFrameImages
// resizes them, and UpdatePosition passes the new layout on through the base class.
void Form::Relayout()
{
    LayoutChanged();
    SetPosition(GetPosition());
    SizeFrameImages();
    PlaceCloseButton();
    UpdatePosition();
}

NRectangle Form::GetCaptionBar() const
{
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle bar(at.x, at.y + GetHeight() - captionHeight_, GetWidth(), captionHeight_);
    if (const Control* parent = GetParent())
    {
        NRectangle::Intersect(bar, bar, parent->GetClientRectangle());
    }
    return bar;
}

Math::Vector2D Form::GetClientOffset() const
{
    return Math::Vector2D(leftBorderWidth_, bottomBorderHeight_);
}

void Form::SetClientRectangle()
{
    const NRectangle& r = GetRectangle();
    // For a 256 x 256 form with default borders, the client rectangle is 240 wide and 216 high,
    // starting 8 units right of and 8 units above the form's corner.
    StoreClientRectangle(NRectangle(r.GetLeft() + leftBorderWidth_, r.GetBottom() + bottomBorderHeight_,
                                    r.GetWidth() - rightBorderWidth_ - leftBorderWidth_,
                                    r.GetHeight() - captionHeight_ - bottomBorderHeight_));
}

// --- Slots ---------------------------------------------------------------------

void Form::SetPosition(const Math::Vector2D& position)
{
    // The frame images are positioned absolutely, so they must follow every move of the form.
    Control::SetPosition(position);
    PlaceFrameImages();
}

void Form::UpdatePosition()
{
    Control::UpdatePosition();
    PlaceFrameImages();
}

void Form::SetVisible(bool visible)
{
    Control::SetVisible(visible);
    ApplyCloseButtonVisibility();
}

void Form::MouseUp(const MouseEvent& event)
{
    // Any release ends a drag, whether or not it was on the caption bar.
    dragging_ = 0;
    dragOffset_ = Math::Vector2D(0.0f, 0.0f);
    Control::MouseUp(event);
}

void Form::MouseDown(const MouseEvent& event)
{
    // The mouse is read from the current input, not from the event. The offset is the press point
    // minus the form's position: a press at (150, 290) on a form at (100, 50) gives (50, 240).
    const Math::Vector2D mouse = CurrentInput().mouse;
    if (showOnlyControls_ == 0 && GetCaptionBar().IsInside(mouse.x, mouse.y))
    {
        dragging_ = 1;
        dragOffset_ = Math::Vector2D(mouse.x - GetPosition().x, mouse.y - GetPosition().y);
    }
    else
    {
        dragging_ = 0;
        dragOffset_ = Math::Vector2D(0.0f, 0.0f);
    }
    Control::MouseDown(event);
}

// The images are resized and the button placed before SetPosition re-places the images for the new
// height.
void Form::SizeChanged()
{
    SizeFrameImages();
    PlaceCloseButton();
    SetPosition(GetPosition());
    Control::SizeChanged();
}

void Form::OnSkinChanged()
{
    const std::string skin = GetSkinPath(GetSkin());
    for (Core::RefPtr<GuiImage>& image : frame_)
    {
        if (image)
        {
            // Each image is replaced by a reskinned copy, so SetPosition must run afterwards to
            // place the new objects.
            image = GuiImage::CreateReskinned(skin, *image);
        }
    }
    if (closeButton_)
    {
        closeButton_->SetSkin(GetSkin());
    }
    SetPosition(GetPosition());
}

// While a drag lasts the display is stirred every frame. The form moves to mouse minus offset:
// with offset (50, 240) and the mouse at (170, 300), the form goes to (120, 60). SetPosition is
// skipped when nothing changed.
void Form::PreUpdate(const Frame& frame)
{
    if (dragging_ == 0)
    {
        return;
    }
    frame.display.Stir();
    // A release the form did not hear (a modal form opened meanwhile) ends
    // the drag too.
    if (!frame.input.AnyHeld())
    {
        dragging_ = 0;
        dragOffset_ = Math::Vector2D(0.0f, 0.0f);
        return;
    }
    const Math::Vector2D mouse = frame.input.mouse;
    const Math::Vector2D target(mouse.x - dragOffset_.x, mouse.y - dragOffset_.y);
    if (target != GetPosition())
    {
        SetPosition(target);
    }
}

// The frame's opacity follows the form's; the close button takes its own
// from the walk down the tree.
void Form::ApplyOpacity()
{
    const float opacity = GetOpacity();
    for (const Core::RefPtr<GuiImage>& image : frame_)
    {
        if (image)
        {
            image->SetOpacity(opacity);
        }
    }
}

// A disabled form keeps its focus state. Otherwise the tab positions are reset and every child is
// unfocused in turn.
void Form::Unfocus()
{
    if (!IsEnabled())
    {
        return;
    }
    ResetTabPositions();
    for (std::uint32_t i = 0; i < GetControlCount(); ++i)
    {
        GetControl(i)->Unfocus();
    }
}

// --- Operations ----------------------------------------------------------------

void Form::Close(Control*)
{
    // Holding a reference keeps the form alive through the closing hook and the queueing, even if
    // the hook drops the last other reference. A form with no display only runs the hook and is
    // not destroyed.
    const Core::RefPtr<Control> alive = KeepAlive();
    OnClosing();
    if (Display* display = GetDisplay())
    {
        display->DestroyControlLater(this);
    }
}

void Form::SetModal(bool modal)
{
    const std::uint8_t value = modal ? 1 : 0;
    // An unchanged value returns without telling the display again.
    if (value == modal_)
    {
        return;
    }
    modal_ = value;
    // A form not yet on a display becomes its modal form when it is added.
    ShareModal();
}

void Form::ShareModal()
{
    Display* display = GetDisplay();
    if (display == nullptr)
    {
        return;
    }
    if (modal_ != 0)
    {
        // The previous form's flag is cleared directly, not through SetModal, so that form does
        // not in turn call back into the display.
        auto* previous = dynamic_cast<Form*>(display->GetModalForm());
        if (previous != nullptr && previous != this)
        {
            previous->modal_ = 0;
        }
        display->SetModalForm(this);
    }
    else if (display->GetModalForm() == this)
    {
        display->SetModalForm(nullptr);
    }
}

void Form::SetPicture(const std::string& name)
{
    pictureName_ = name;
    // Each change bumps the change count.
    ChangeCount::Bump();
    LoadPicture();
}

void Form::LoadPicture()
{
    // Each load also makes a fresh drawable for the picture.
    picture_ = Renderer::LoadTexture(pictureName_, true);
    pictureDrawable_ = new ("GUI_Form", __LINE__) ImageRenderContext(0);
}

void Form::SetShowOnlyControls(bool showOnly)
{
    showOnlyControls_ = showOnly ? 1 : 0;
    ChangeCount::Bump();
    if (showOnly)
    {
        // Show-only-controls mode ends any drag in progress, and MouseDown will not start a new
        // one while it is set.
        dragging_ = 0;
    }
    ApplyCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool visible)
{
    closeButtonVisible_ = visible ? 1 : 0;
    ApplyCloseButtonVisibility();
}

void Form::SetCaptionHeight(float height)
{
    // Values that are not finite are ignored without notice; any finite value, including a
    // negative one, is accepted and relaid out. The other three border setters follow the same
    // rule.
    if (std::isfinite(height))
    {
        captionHeight_ = height;
        Relayout();
    }
}

void Form::SetBottomBorderHeight(float height)
{
    if (std::isfinite(height))
    {
        bottomBorderHeight_ = height;
        Relayout();
    }
}

void Form::SetLeftBorderWidth(float width)
{
    if (std::isfinite(width))
    {
        leftBorderWidth_ = width;
        Relayout();
    }
}

void Form::SetRightBorderWidth(float width)
{
    if (std::isfinite(width))
    {
        rightBorderWidth_ = width;
        Relayout();
    }
}

// --- Drawing -------------------------------------------------------------------

void Form::PostUpdate(const Frame& frame)
{
    // In show-only-controls mode, or when hidden, nothing is drawn and the attention timers do not
    // advance.
    if (showOnlyControls_ != 0 || !IsVisible())
    {
        return;
    }
    const float dt = frame.dt;
    const bool active = frame.display.GetActiveForm() == this;
    Math::Vector4 color = active ? GetModulationColor() : inactiveColor_;
    // The flash and its timers run only while the form is active. With dt = 0.016 the colour
    // toggles after 7 frames (0.112 > 0.1), starting from the inactive colour because phase 1 maps
    // to it. After 51 frames the total passes 0.8 and attention ends, back at the active colour
    // and phase 1.
    if (active && attention_ != 0)
    {
        // The flash moves on with the frame's time.
        frame.display.Stir();
        flashTimer_ += dt;
        if (flashTimer_ > FlashPeriod)
        {
            flashTimer_ = 0.0f;
            flashPhase_ ^= 1;
        }
        color = flashPhase_ == 0 ? GetModulationColor() : inactiveColor_;
        attentionTimer_ += dt;
        if (attentionTimer_ > AttentionTime)
        {
            color = GetModulationColor();
            flashTimer_ = 0.0f;
            attentionTimer_ = 0.0f;
            attention_ = 0;
            flashPhase_ = 1;
        }
    }
    frameColor_ = color;

    Graphics& graphics = frame.graphics;
    // A child form is clipped to what is visible of its parent's client area, a top-level form to
    // the screen.
    const NRectangle clip =
        GetParent() != nullptr ? GetParent()->GetVisibleClientRectangle() : graphics.GetScreen();
    for (const Core::RefPtr<GuiImage>& image : frame_)
    {
        if (image)
        {
            image->SetModulationColor(color);
            image->SetDepth(GetDepth());
            image->Draw(graphics, clip);
        }
    }
    DrawPicture(graphics, clip);
    DrawCaptionText(graphics);
}

void Form::DrawPicture(Graphics& graphics, const NRectangle& clip)
{
    if (!pictureDrawable_)
    {
        return;
    }
    NRectangle visible;
    if (!NRectangle::Intersect(visible, GetVisibleClientRectangle(), clip))
    {
        return;
    }
    // ResetClip clears the state left by earlier drawers (flips, second effect, colour) before
    // this picture sets its own clip, opacity and depth.
    graphics.ResetClip();
    graphics.SetClipRectangle(visible);
    graphics.SetOpacity(GetOpacity());
    graphics.SetDepth(GetDepth());
    // The whole client rectangle, cut by what is visible of it: a clipped
    // picture keeps its proportions.
    graphics.PrepareImage(*pictureDrawable_, TRectangle(GetClientRectangle()), picture_);
    graphics.SubmitImage(pictureDrawable_);
}

void Form::DrawCaptionText(Graphics& graphics)
{
    const Core::RefPtr<Engine::BitmapFont>& font = GetFont();
    if (!font || GetText().empty() || !GetTextDrawable())
    {
        return;
    }
    // The text revision goes with the text, so the cached caption only rebuilds when either
    // changes.
    caption_.SetText(GetText(), GetTextRevision(), font);
    const NRectangle bar = GetCaptionBar();
    const auto lineHeight = static_cast<float>(font->GetLineHeight());
    CachedCaption::Look look;
    look.x = bar.GetLeft();
    // The text is centred vertically when it fits: a bar 32 high with a 16-unit line gives y =
    // bottom + 8. A taller line sits on the bar's bottom edge.
    look.y = lineHeight < bar.GetHeight() ? bar.GetBottom() + (bar.GetHeight() - lineHeight) / 2.0f
                                          : bar.GetBottom();
    look.clip = bar;
    look.color = GetTextModulationColor();
    look.opacity = GetOpacity();
    // The caption text gets a depth 0.1 above the form's own.
    look.depth = GetDepth() + 0.1f;
    caption_.Draw(graphics, GetTextDrawable(), look);
}

// --- Persistence ---------------------------------------------------------------

void Form::Write(Core::File& file) const
{
    // Read expects exactly this order. The frame colour, the loaded texture and the cached caption
    // are not stored; they are rebuilt after reading.
    Control::Write(file);
    for (const Core::RefPtr<GuiImage>& image : frame_)
    {
        file.WriteObject(image.Get());
    }
    file.WriteObject(closeButton_.Get());
    file << pictureName_;
    file << closeButtonVisible_ << showOnlyControls_ << attention_ << flashPhase_ << modal_;
    file << flashTimer_ << attentionTimer_ << captionHeight_ << bottomBorderHeight_ << leftBorderWidth_
         << rightBorderWidth_;
    file << inactiveColor_.x << inactiveColor_.y << inactiveColor_.z << inactiveColor_.w;
    file << dragging_ << dragOffset_.x << dragOffset_.y;
}

void Form::Read(Core::File& file)
{
    // Every field is read into locals and checked before any member changes, so a failed or bad
    // read leaves the form as it was.
    Core::File::ReadingScope scope(file, *this);
    Record record;
    if (!ReadRecord(file, record))
    {
        return;
    }
    std::array<Core::RefPtr<GuiImage>, FrameImageCount> frame;
    Core::RefPtr<Button> closeButton;
    std::string pictureName;
    std::uint8_t flags[5] = {};
    float values[6] = {};
    float color[4] = {};
    std::uint8_t dragging = 0;
    float dragOffset[2] = {};
    for (Core::RefPtr<GuiImage>& image : frame)
    {
        Core::ReadRefPtr(file, image);
    }
    Core::ReadRefPtr(file, closeButton);
    file >> pictureName;
    // The five flags and six floats come back in the order Write sent them: visibility, show-only,
    // attention, flash phase, modal; then the flash timer, attention timer, caption, bottom, left
    // and right borders.
    file.Read(flags, sizeof flags);
    file.Read(values, sizeof values);
    file.Read(color, sizeof color);
    file >> dragging;
    file.Read(dragOffset, sizeof dragOffset);
    if (file.Failed())
    {
        return;
    }
    // All four frame images and a close button must be present, and the button must be a child in
    // the control's record. Every flag and the drag byte must be 0 or 1, and the timers, borders
    // and drag offset must be finite.
    bool sound = std::all_of(frame.begin(), frame.end(), [](const auto& image) { return bool(image); }) &&
                 closeButton && record.HasChild(closeButton.Get()) &&
                 std::all_of(std::begin(flags), std::end(flags), IsFlag) && IsFlag(dragging);
    for (const float value : values)
    {
        sound = sound && std::isfinite(value);
    }
    for (const float value : dragOffset)
    {
        sound = sound && std::isfinite(value);
    }
    if (!sound)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    ApplyRecord(record, file);
    // The old button's listener is dropped before it is replaced, so a button kept elsewhere no
    // longer reaches this form.
    if (closeButton_)
    {
        closeButton_->RemoveListenersOf(this);
    }
    frame_ = frame;
    closeButton_ = closeButton;
    pictureName_ = pictureName;
    closeButtonVisible_ = flags[0];
    showOnlyControls_ = flags[1];
    attention_ = flags[2];
    flashPhase_ = flags[3];
    modal_ = flags[4];
    flashTimer_ = values[0];
    attentionTimer_ = values[1];
    captionHeight_ = values[2];
    bottomBorderHeight_ = values[3];
    leftBorderWidth_ = values[4];
    rightBorderWidth_ = values[5];
    // Called once the borders are in place, so the layout sees the read values.
    LayoutChanged();
    inactiveColor_ = Math::Vector4(color[0], color[1], color[2], color[3]);
    dragging_ = dragging;
    dragOffset_ = Math::Vector2D(dragOffset[0], dragOffset[1]);
    LoadPicture();
    // The cached caption is dropped so the next draw rebuilds it for the read text and font.
    caption_.Forget();
    // The listener is attached last, only after a read that passed every check.
    closeButton_->AddListener(Event::Click, this, &Form::Close);
}

} // namespace GUI
