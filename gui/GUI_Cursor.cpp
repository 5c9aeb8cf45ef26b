/*
 * Draws a cursor image with its hot spot at the mouse, and archives both the cursor and the
 * manager that holds it. Every Cursor constructor, and each successful read, gives the cursor a
 * fresh render context, while Load turns the file name into the texture. The manager's update only
 * calls its cursor's Draw.
 */
#include "gui/GUI_Cursor.h"

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "gui/GUI_Graphics.h"
#include "gui/GUI_Rectangle.h"
#include "renderer/Renderer_TextureCache.h"

#include <cmath>
#include <limits>

namespace GUI
{

CORE_DEFINE_OBJECT(Cursor, "GUI::Cursor", "Cursor", "GUI_Cursor", __LINE__)
CORE_DEFINE_OBJECT(CursorManager, "GUI::CursorManager", "CursorManager", "GUI_Cursor", __LINE__)

Cursor::Cursor() : context_(new ("GUI_Cursor", __LINE__) ImageRenderContext(0)) {}

Cursor::Cursor(const std::string& fileName)
    : fileName_(fileName), context_(new ("GUI_Cursor", __LINE__) ImageRenderContext(0))
{
    Load();
}

// A copy shares the other cursor's texture but gets its own context, so the two never prepare
// their quads in the same one.
Cursor::Cursor(const Cursor& other)
    : Core::Object(other), hotSpot_(other.hotSpot_), fileName_(other.fileName_), texture_(other.texture_),
      context_(new ("GUI_Cursor", __LINE__) ImageRenderContext(0))
{
}

void Cursor::Load()
{
    // An empty file name leaves no texture, so Draw returns at once.
    texture_ =
        fileName_.empty() ? Core::RefPtr<Renderer::ITexture>() : Renderer::LoadTexture(fileName_, true);
}

void Cursor::Draw(Graphics& graphics, const Math::Vector2D& position, float)
{
    if (!texture_)
    {
        return;
    }
    graphics.ResetClip();
    graphics.SetDepth(std::numeric_limits<float>::max());
    // Example: with the mouse at (100, 200) and a hot spot of (4, 28), the quad starts at (96,
    // 172) and is 32 by 32.
    const TRectangle quad(position.x - hotSpot_.x, position.y - hotSpot_.y, Side, Side);
    graphics.PrepareImage(*context_, quad, texture_);
    graphics.SubmitImage(context_);
}

void Cursor::Write(Core::File& file) const
{
    file << hotSpot_.x << hotSpot_.y << fileName_;
}

void Cursor::Read(Core::File& file)
{
    // The hot spot and name go into locals first, so a short read or a non-finite value returns
    // with the cursor unchanged.
    float hotSpot[2] = {};
    std::string fileName;
    file.Read(hotSpot, sizeof hotSpot);
    file >> fileName;
    if (file.Failed())
    {
        return;
    }
    if (!std::isfinite(hotSpot[0]) || !std::isfinite(hotSpot[1]))
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    hotSpot_ = Math::Vector2D(hotSpot[0], hotSpot[1]);
    fileName_ = fileName;
    Load();
    context_ = new ("GUI_Cursor", __LINE__) ImageRenderContext(0);
}

CursorManager::CursorManager() = default;

CursorManager::CursorManager(const CursorManager& other) : Core::Object(other), cursor_(other.cursor_) {}

CursorManager::~CursorManager() = default;

void CursorManager::Update(Graphics& graphics, const Math::Vector2D& mouse, float dt)
{
    if (cursor_)
    {
        cursor_->Draw(graphics, mouse, dt);
    }
}

void CursorManager::Write(Core::File& file) const
{
    file.WriteObject(cursor_.Get());
}

void CursorManager::Read(Core::File& file)
{
    // The cursor is read into a local, so a failed read keeps the current cursor.
    Core::RefPtr<Cursor> cursor;
    Core::ReadRefPtr(file, cursor);
    if (file.Failed())
    {
        return;
    }
    cursor_ = cursor;
}

} // namespace GUI
