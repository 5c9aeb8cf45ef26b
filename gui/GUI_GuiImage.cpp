/*
 * Builds and keeps up a nine-part skinned image. The constructors load a skin's records and
 * texture. UpdateParts sizes the borders and parts from the current record and sets their texture
 * coordinates, and UpdatePartPositions places the parts from the position. Every geometry setter
 * runs both, in that order, while appearance setters only mark the image dirty. Prepare refills
 * the render contexts through Graphics when the image is dirty or the clip is new, and gathers the
 * visible contexts into the one parts context that Draw submits.
 */
#include "gui/GUI_GuiImage.h"

#include "core/Core_File.h"
#include "core/Core_ResourceReport.h"
#include "core/Core_String.h"
#include "gui/GUI_Graphics.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cmath>

namespace GUI
{

CORE_DEFINE_OBJECT(GuiImage, "GUI::GuiImage", "GuiImage", "GUI_GuiImage", __LINE__)

namespace
{

bool IsPositiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

} // namespace

GuiImage::GuiImage() = default;

GuiImage::GuiImage(const std::string& name, const Size& size)
{
    // An empty name leaves the default image: invisible, with no records and no contexts, so Fill
    // and Draw do nothing.
    if (name.empty())
    {
        return;
    }
    name_ = name;
    opacity_ = 1.0f;
    visible_ = 1;
    // Order matters: records and size must be set before UpdateParts reads them, and the texture
    // size before ComputeTexCoords divides by it.
    LoadRecords();
    width_ = size.width;
    height_ = size.height;
    depth_ = 0.0f;
    LoadTexture();
    modulationColor_ = Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    currentRecord_ = 0;
    UpdateParts();
    dirty_ = 1;
    MakeContexts();
    UpdatePartPositions();
}

GuiImage::GuiImage(const std::string& name, const GuiImage& other)
{
    // These are copied before the name check, so an empty name keeps them but loads nothing and
    // makes no contexts.
    visible_ = other.visible_;
    opacity_ = other.opacity_;
    width_ = other.width_;
    height_ = other.height_;
    depth_ = other.depth_;
    modulationColor_ = other.modulationColor_;
    if (name.empty())
    {
        return;
    }
    name_ = name;
    LoadRecords();
    LoadTexture();
    // A record the new skin lacks falls back to 0; with no records at all UpdateParts then zeroes
    // every part.
    currentRecord_ = other.currentRecord_ < records_.size() ? other.currentRecord_ : 0;
    UpdateParts();
    dirty_ = 1;
    MakeContexts();
    UpdatePartPositions();
}

GuiImage::GuiImage(const GuiImage& other)
    : Core::Object(other), visible_(other.visible_), dirty_(1), currentRecord_(other.currentRecord_),
      depth_(other.depth_), position_(other.position_), lastClip_(other.lastClip_), records_(other.records_),
      opacity_(other.opacity_), width_(other.width_), height_(other.height_),
      modulationColor_(other.modulationColor_), leftBorder_(other.leftBorder_), rightBorder_(other.rightBorder_),
      topBorder_(other.topBorder_), bottomBorder_(other.bottomBorder_), texture_(other.texture_),
      textureWidth_(other.textureWidth_), textureHeight_(other.textureHeight_), name_(other.name_),
      parts_(other.parts_)
{
    // Takes a fresh number from the shared counter, so the copy's revision differs from the
    // original's even though their parts are equal.
    partsRevision_ = ++partsRevisions_;
    // A copy of a skinless image stays without contexts.
    if (!other.contexts_.empty())
    {
        MakeContexts();
    }
}

Core::RefPtr<GuiImage> GuiImage::CreateReskinned(const std::string& name, const GuiImage& other)
{
    return Core::RefPtr<GuiImage>(new ("GUI_GuiImage", __LINE__) GuiImage(name, other));
}

void GuiImage::LoadRecords()
{
    const std::string fileName = name_ + ".gui";
    std::string problem;
    std::vector<SkinRecord> records;
    if (!LoadSkinFile(fileName, records, problem))
    {
        Core::ReportUnreadableResource(fileName, problem, "the skin draws nothing");
        records_.clear();
        return;
    }
    // An empty file is reported but still replaces the records, leaving them empty as a failure
    // does.
    if (records.empty())
    {
        Core::ReportUnreadableResource(fileName, "it holds no skin record", "the skin draws nothing");
    }
    records_ = std::move(records);
}

void GuiImage::LoadTexture()
{
    texture_ = Renderer::LoadTexture(name_ + ".png", false);
    // Without a texture the size is 0, and ComputeTexCoords then leaves the coordinates as they
    // were.
    textureWidth_ = texture_ ? static_cast<float>(texture_->GetWidth()) : 0.0f;
    textureHeight_ = texture_ ? static_cast<float>(texture_->GetHeight()) : 0.0f;
}

void GuiImage::MakeContexts()
{
    contexts_.clear();
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        contexts_.emplace_back(new ("GUI_GuiImage", __LINE__) ImageRenderContext(0));
    }
    drawnParts_ = new ("GUI_GuiImage", __LINE__) PartsRenderContext();
}

void GuiImage::UpdateParts()
{
    partsRevision_ = ++partsRevisions_;
    if (currentRecord_ >= records_.size())
    {
        // No record to lay out: every part and border measures 0.
        leftBorder_ = rightBorder_ = topBorder_ = bottomBorder_ = 0.0f;
        for (TRectangle& part : parts_)
        {
            part.SetWidth(0.0f);
            part.SetHeight(0.0f);
        }
        return;
    }
    const SkinRecord& r = records_[currentRecord_];
    // Example: a record 32 wide with leftColumnEnd 8 and rightColumnStart 24 gives left and right
    // borders of 8; at an image width of 100 the columns are 8, 84 and 8.
    leftBorder_ = r.leftColumnEnd;
    rightBorder_ = r.width - r.rightColumnStart;
    topBorder_ = r.height - r.topRowStart;
    bottomBorder_ = r.bottomRowEnd;
    // A negative middle, as when the image is narrower than its two borders, becomes 0; a negative
    // image size makes every part 0.
    const auto columnWidth = [this](float w) { return std::clamp(w, 0.0f, std::max(width_, 0.0f)); };
    const auto rowHeight = [this](float h) { return std::clamp(h, 0.0f, std::max(height_, 0.0f)); };
    const float columns[3] = {columnWidth(leftBorder_), columnWidth(width_ - leftBorder_ - rightBorder_),
                              columnWidth(rightBorder_)};
    // Rows from the top: top border, middle, bottom border.
    const float rows[3] = {rowHeight(topBorder_), rowHeight(height_ - topBorder_ - bottomBorder_),
                           rowHeight(bottomBorder_)};
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        // Part i lies in column i % 3 and row i / 3, so part 4 is column 1, row 1.
        parts_[i].SetWidth(columns[i % 3]);
        parts_[i].SetHeight(rows[i / 3]);
    }
    ComputeTexCoords();
}

void GuiImage::ComputeTexCoords()
{
    // Only UpdateParts calls this, after its range check, so the record exists.
    const SkinRecord& r = records_[currentRecord_];
    const float tw = textureWidth_;
    const float th = textureHeight_;
    if (!IsPositiveFinite(tw) || !IsPositiveFinite(th))
    {
        return;
    }
    // Coordinates are the record's origin plus its edges, divided by the texture size; a 256-wide
    // texture with x 64 and leftColumnEnd 8 gives the left column u from 0.25 to 0.28125.
    const float x0 = r.x / tw;
    const float y0 = r.y / th;
    // Column edges in u and row edges in v (rows from the bottom).
    const float u[4] = {0.0f, r.leftColumnEnd / tw, r.rightColumnStart / tw, r.width / tw};
    const float v[4] = {0.0f, r.bottomRowEnd / th, r.topRowStart / th, r.height / th};
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        const std::uint32_t column = i % 3;
        // Part rows run from the top; texture rows from the bottom.
        const std::uint32_t row = 2 - i / 3;
        const float uLow = x0 + u[column];
        const float uHigh = x0 + u[column + 1];
        const float vLow = y0 + v[row];
        const float vHigh = y0 + v[row + 1];
        // Corners start at low u and low v and go counterclockwise in texture space.
        parts_[i].SetTexCoord(0, Math::Vector2D(uLow, vLow));
        parts_[i].SetTexCoord(1, Math::Vector2D(uHigh, vLow));
        parts_[i].SetTexCoord(2, Math::Vector2D(uHigh, vHigh));
        parts_[i].SetTexCoord(3, Math::Vector2D(uLow, vHigh));
    }
}

void GuiImage::UpdatePartPositions()
{
    partsRevision_ = ++partsRevisions_;
    const float px = position_.x;
    const float py = position_.y;
    const float L = leftBorder_;
    const float R = rightBorder_;
    const float T = topBorder_;
    const float B = bottomBorder_;
    const float W = width_;
    const float H = height_;
    // Example: position (10, 20), size 100 x 50 and borders of 8 give left edges 10, 18, 102 and
    // bottom edges 62, 28, 20.
    const float xs[3] = {px, px + L, px + W - R};
    const float ys[3] = {py + H - T, py + B, py};
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        parts_[i].SetLeft(xs[i % 3]);
        parts_[i].SetBottom(ys[i / 3]);
    }
}

void GuiImage::ChangeState(std::uint32_t record)
{
    // This also ignores every index for an image without records.
    if (record >= records_.size())
    {
        return;
    }
    currentRecord_ = record;
    // Layout comes before positions because the positions use the borders that the new record
    // sets.
    UpdateParts();
    UpdatePartPositions();
    dirty_ = 1;
    ChangeCount::Bump();
}

void GuiImage::Move(const Math::Vector2D& position)
{
    position_ = position;
    UpdatePartPositions();
    dirty_ = 1;
    ChangeCount::Bump();
}

void GuiImage::SetWidth(float width)
{
    if (width == width_)
    {
        return;
    }
    width_ = width;
    UpdateParts();
    UpdatePartPositions();
    dirty_ = 1;
    ChangeCount::Bump();
}

void GuiImage::SetHeight(float height)
{
    if (height == height_)
    {
        return;
    }
    height_ = height;
    UpdateParts();
    UpdatePartPositions();
    dirty_ = 1;
    ChangeCount::Bump();
}

void GuiImage::SetOpacity(float opacity)
{
    if (opacity == opacity_)
    {
        return;
    }
    // Opacity changes only how the contexts are filled, so the parts revision stays.
    opacity_ = opacity;
    dirty_ = 1;
    ChangeCount::Bump();
}

void GuiImage::Prepare(Graphics& graphics, const NRectangle& clip)
{
    // A new clip alone forces a refill, because PrepareImage cuts every part by the clip.
    if (!(clip == lastClip_))
    {
        lastClip_ = clip;
        dirty_ = 1;
    }
    if (dirty_ != 0)
    {
        Fill(graphics);
    }
}

void GuiImage::Fill(Graphics& graphics)
{
    // For a skinless image dirty is never cleared, so every Prepare comes back here.
    if (contexts_.size() != PartCount)
    {
        return;
    }
    // Graphics keeps every setting between calls, so reset first; the clip must follow ResetClip,
    // which puts the clip back to the whole screen.
    graphics.ResetClip();
    graphics.SetClipRectangle(lastClip_);
    graphics.SetDepth(depth_);
    graphics.SetOpacity(opacity_);
    graphics.SetColor(modulationColor_);
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        graphics.PrepareImage(*contexts_[i], parts_[i], texture_);
    }
    GatherDrawnParts();
    dirty_ = 0;
}

void GuiImage::GatherDrawnParts()
{
    // Rebuilt on every refill; with no records nothing is gathered and SubmitParts has nothing to
    // queue.
    drawnParts_->partCount = 0;
    if (records_.empty())
    {
        return;
    }
    for (std::uint32_t i = 0; i < PartCount; ++i)
    {
        const ImageRenderContext& context = *contexts_[i];
        if (!parts_[i].IsValid() || !context.visible)
        {
            continue;
        }
        if (drawnParts_->partCount == 0)
        {
            // The first drawn part starts the list from its context, and each drawn part is then
            // added with its index.
            drawnParts_->Begin(context);
        }
        drawnParts_->Add(i, context);
    }
}

void GuiImage::Write(Core::File& file) const
{
    // Read expects exactly this field order, so change the two together.
    file << name_;
    for (const TRectangle& part : parts_)
    {
        part.Write(file);
    }
    file << leftBorder_ << rightBorder_ << topBorder_ << bottomBorder_;
    file << textureWidth_ << textureHeight_;
    file << visible_;
    file << modulationColor_.x << modulationColor_.y << modulationColor_.z << modulationColor_.w;
    file << opacity_ << width_ << height_ << depth_;
    file << position_.x << position_.y;
    file << currentRecord_;
    WriteSkinRecords(file, records_);
    lastClip_.Write(file);
}

void GuiImage::Read(Core::File& file)
{
    std::string name;
    std::array<TRectangle, PartCount> parts;
    float borders[4] = {};
    float textureSize[2] = {};
    std::uint8_t visible = 0;
    float color[4] = {};
    float values[4] = {};
    float position[2] = {};
    std::uint32_t currentRecord = 0;
    std::vector<SkinRecord> records;
    NRectangle lastClip;
    std::string problem;

    // Fields are read into locals and committed only after every check, so a failed read leaves
    // the image as it was.
    file >> name;
    for (TRectangle& part : parts)
    {
        part.Read(file);
    }
    file.Read(borders, sizeof borders);
    file.Read(textureSize, sizeof textureSize);
    file >> visible;
    file.Read(color, sizeof color);
    file.Read(values, sizeof values);
    file.Read(position, sizeof position);
    file >> currentRecord;
    if (file.Failed() || !ReadSkinRecords(file, records, problem) || !lastClip.Read(file))
    {
        return;
    }
    // With no records the current record must be 0, and otherwise it must index a record; a
    // texture size is required only when there are records to cut from it.
    const bool recordSound = records.empty() ? currentRecord == 0 : currentRecord < records.size();
    const bool textureSound =
        records.empty() || (IsPositiveFinite(textureSize[0]) && IsPositiveFinite(textureSize[1]));
    // visible_ holds only 0 or 1, so any other byte means damage.
    if (!recordSound || !textureSound || visible > 1)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }

    name_ = name;
    // The parts are taken as written, not recomputed from the records.
    parts_ = parts;
    partsRevision_ = ++partsRevisions_;
    leftBorder_ = borders[0];
    rightBorder_ = borders[1];
    topBorder_ = borders[2];
    bottomBorder_ = borders[3];
    textureWidth_ = textureSize[0];
    textureHeight_ = textureSize[1];
    visible_ = visible;
    modulationColor_ = Math::Vector4(color[0], color[1], color[2], color[3]);
    opacity_ = values[0];
    width_ = values[1];
    height_ = values[2];
    depth_ = values[3];
    position_ = Math::Vector2D(position[0], position[1]);
    currentRecord_ = currentRecord;
    records_ = std::move(records);
    lastClip_ = lastClip;
    // The texture is reloaded by name, but textureWidth_ and textureHeight_ keep the written
    // values.
    texture_ =
        name_.empty() ? Core::RefPtr<Renderer::ITexture>() : Renderer::LoadTexture(name_ + ".png", false);
    // Contexts are made even for an empty name, and the dirty mark makes the next Prepare refill
    // them.
    MakeContexts();
    dirty_ = 1;
    ChangeCount::Bump();
}

} // namespace GUI
