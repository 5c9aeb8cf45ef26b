/*
 * Wraps an engine text node that hangs below the game object's node, so it moves with the object.
 * The constructors make or clone that engine text and attach it, the accessors forward to it, and
 * each visual push copies the object's modulation colour and opacity onto it. Archive records
 * carry the string, the font's file name and an overlay byte, and network records carry the
 * string. Readers change the engine text only after the whole record has read.
 */
#include "framework/Velkor_Text.h"

#include "core/Core_File.h"

#include "core/Core_String.h"
#include "engine/Engine_FontCache.h"
#include "engine/Engine_Text.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_NetworkFile.h"
#include "framework/Velkor_SaveContext.h"

namespace Velkor
{

CORE_DEFINE_OBJECT(Text, "Velkor::Text", Text::ScriptTypeName, "Velkor_Text", __LINE__)

Text::Text(const std::string& text, const std::string& fontPath)
    : engineText_(new ("Velkor_Text", __LINE__) Engine::Text(text, false))
{
    // With no font cache instance, the engine text keeps the font it was made with.
    if (Engine::FontCache* fonts = Engine::FontCache::GetInstance())
    {
        engineText_->SetFont(fonts->GetFont(fontPath));
    }
    GetNode()->AddChild(engineText_);
}

Text::Text(const Text& other)
    : GameObject(other), engineText_(static_cast<Engine::Text*>(other.engineText_->Clone()))
{
    // The clone is attached to this object's own node, so the copy never shares the source's
    // engine text.
    GetNode()->AddChild(engineText_);
}

Text::~Text() = default;

void Text::SetText(const std::string& text)
{
    engineText_->SetText(text);
}

const std::string& Text::GetText() const
{
    return engineText_->GetText();
}

void Text::SetHUDObject(bool hud)
{
    engineText_->SetOverlay(hud);
}

bool Text::IsHUDObject() const
{
    return engineText_->IsOverlay();
}

void Text::PushVisualProperties(float)
{
    engineText_->color = GetModulationColor();
    engineText_->opacity = GetOpacity();
}

void Text::Write(Core::File& file) const
{
    GameObject::Write(file);
    file << engineText_->GetText();
    const Core::RefPtr<Engine::BitmapFont>& font = engineText_->GetFont();
    // An empty name stands for no font, and Read turns it into the empty path, which asks the
    // cache for the font of the empty path.
    file << (font ? Core::GetFileName(font->GetName()) : std::string());
    file << static_cast<std::uint8_t>(engineText_->IsOverlay() ? 1 : 0);
}

void Text::Read(Core::File& file)
{
    GameObject::Read(file);
    std::string text;
    std::string fontName;
    bool overlay = false;
    file >> text >> fontName >> overlay;
    // On failure the string and font stay unchanged, though the base record has already been read.
    if (file.Failed())
    {
        return;
    }
    engineText_->SetText(text);
    const SaveContext& context = SaveContextOf(file);
    if (context.fonts != nullptr)
    {
        // Each font lives in a folder of its own name; no name is the
        // default font.
        const std::string path =
            fontName.empty() ? std::string()
                             : context.directory + "\\Resources\\Fonts\\" + fontName + "\\" + fontName;
        // For example, directory "D:\Game" and name "Arial" ask the cache for
        // "D:\Game\Resources\Fonts\Arial\Arial".
        engineText_->SetFont(context.fonts->GetFont(path));
    }
    SetVisible(GetVisible());
    engineText_->SetOverlay(overlay);
}

void Text::NetworkSave(Core::File& file)
{
    GameObject::NetworkSave(file);
    WriteNetworkString(file, engineText_->GetText());
}

void Text::NetworkLoad(Core::File& file)
{
    GameObject::NetworkLoad(file);
    std::string text;
    if (file.Failed() || !ReadNetworkString(file, text))
    {
        return;
    }
    SetText(text);
}

void Text::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    WriteNetworkString(file, engineText_->GetText());
    file << static_cast<std::uint8_t>(engineText_->IsOverlay() ? 1 : 0);
}

void Text::NetworkSyncReceive(Core::File& file)
{
    // The base's fields and the text's are applied together or not at all.
    SyncRecord record;
    const bool baseRead = ReadSyncRecord(file, record);
    std::string text;
    std::uint8_t hud = 0;
    // The string is read only if the base record was; whether the overlay byte read is checked
    // through the file's failure state below.
    const bool textRead = baseRead && ReadNetworkString(file, text);
    file >> hud;
    if (!baseRead || !textRead || file.Failed())
    {
        return;
    }
    ApplySyncRecord(record);
    SetText(text);
    SetHUDObject(hud != 0);
}

} // namespace Velkor
