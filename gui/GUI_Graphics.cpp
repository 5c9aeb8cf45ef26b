/*
 * Turns GUI drawing into render-queue objects. A Graphics object holds a current state (clip,
 * colour, opacity, depth, stipple, flip and effect flags, font). PrepareImage and PrepareString
 * fill render contexts from that state, clipped to the clip rectangle, and the Submit methods hand
 * visible contexts to the render queue captured at construction. The state can be saved to and
 * loaded from a file, captured into a State, compared with one, and applied. Free functions report
 * the screen size from whichever renderer is reachable, and read or move the mouse.
 */
#include "gui/GUI_Graphics.h"

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "engine/Engine_FontCache.h"
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_RenderingApplication.h"
#include "gui/GUI_Devices.h"
#include "gui/GUI_Folders.h"
#include "input/Input_MouseImp.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_TextureCache.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace GUI
{

namespace
{

// The corner whose texture coordinate each drawn corner takes, by the flip
// flags (horizontal + 2 x vertical).
constexpr std::uint32_t FlipOrder[4][4] = {
    {0, 1, 2, 3},
    {1, 0, 3, 2},
    {3, 2, 1, 0},
    {2, 3, 0, 1},
};

// The application's renderer is tried first, then the render queue's. The function returns false,
// leaving width and height untouched, when neither exists.
bool GetDisplaySize(std::uint32_t& width, std::uint32_t& height)
{
    Renderer::IRenderer* renderer = nullptr;
    if (Engine::RenderingApplication* application = CurrentApplication())
    {
        renderer = application->GetRenderer().Get();
    }
    if (renderer == nullptr)
    {
        if (Engine::RenderQueue* queue = CurrentRenderQueue())
        {
            renderer = queue->GetRenderer();
        }
    }
    if (renderer == nullptr)
    {
        return false;
    }
    const Renderer::DisplayDescription description = renderer->GetDisplayDescription();
    width = description.width;
    height = description.height;
    return true;
}

std::int32_t ToScreenInt(std::uint32_t value)
{
    // Sizes above the int32 range saturate: 3,000,000,000 becomes 2,147,483,647.
    return value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

// The part of a path after its last separator (either slash).
std::string LastComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

// The render queue and the screen rectangle are taken once, at construction. The clip starts as
// the whole screen.
Graphics::Graphics() : queue_(CurrentRenderQueue()), screen_(GetScreenRectangle())
{
    clip_ = screen_;
    firstEffect_ = new ("GUI_Graphics", __LINE__) ImageEffect(0);
    secondEffect_ = new ("GUI_Graphics", __LINE__) ImageEffect(1);
    secondEffect_->UpdateStates();
    textEffect_ = Renderer::CreateTextureEffect();
    whiteTexture_ = Renderer::LoadTexture(GetSkinFilePath("White.png"), true);
    depth_ = 0.0f;
    opacity_ = 1.0f;
    color_ = Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
}

Graphics::~Graphics() = default;

// Restores every drawing setting to its default except the font, and sets the clip back to the
// screen.
void Graphics::ResetClip()
{
    clip_ = screen_;
    depth_ = 0.0f;
    opacity_ = 1.0f;
    color_ = Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    stippleFactor_ = 1;
    stipplePattern_ = 0xAAAA;
    clipFlag_ = 0;
    flipHorizontally_ = 0;
    flipVertically_ = 0;
    useSecondEffect_ = 0;
}

void Graphics::PrepareImage(ImageRenderContext& context, const TRectangle& rectangle,
                            const Core::RefPtr<Renderer::ITexture>& texture)
{
    TRectangle clipped;
    // A rectangle wholly outside the clip only marks the context invisible, so SubmitImage will
    // skip it.
    if (!TRectangle::Clip(clipped, rectangle, clip_))
    {
        context.visible = false;
        return;
    }
    context.visible = true;
    if (useSecondEffect_ != 0)
    {
        context.effect = secondEffect_;
    }
    else
    {
        context.effect = firstEffect_;
    }
    context.texture = texture;
    // The alpha comes from the opacity, not from the colour's w.
    context.color = Math::Vector4(color_.x, color_.y, color_.z, opacity_);
    const float left = clipped.GetLeft();
    const float bottom = clipped.GetBottom();
    const float right = clipped.GetRight();
    const float top = clipped.GetTop();
    context.vertices[0] = Math::Vector3(left, bottom, 0.0f);
    context.vertices[1] = Math::Vector3(right, bottom, 0.0f);
    context.vertices[2] = Math::Vector3(right, top, 0.0f);
    context.vertices[3] = Math::Vector3(left, top, 0.0f);
    context.depth = depth_;
    // The flip flags pick a row of FlipOrder. Horizontal alone is row 1, {1, 0, 3, 2}, so the
    // left-bottom corner takes corner 1's texture coordinate, mirroring the image left to right.
    const std::uint32_t* order = FlipOrder[(flipHorizontally_ != 0 ? 1 : 0) + (flipVertically_ != 0 ? 2 : 0)];
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        context.texCoords[corner] = clipped.GetTexCoord(order[corner]);
    }
}

void Graphics::PrepareString(Engine::StringRenderContext& context, float x, float y, const std::string& text,
                             const Core::RefPtr<Engine::BitmapFont>& font)
{
    // The buffers are cleared first, so a reused context carries nothing over, even when it ends
    // up invisible.
    context.vertices.clear();
    context.texCoords.clear();
    context.indices.clear();
    if (!font)
    {
        context.visible = false;
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    font->GetTextSize(text, width, height);
    NRectangle box;
    // The whole text box is tested against the clip first. Each glyph is clipped again below.
    if (!NRectangle::Intersect(box, NRectangle(x, y, width, height), clip_))
    {
        context.visible = false;
        return;
    }
    context.visible = true;
    // Room is reserved for one quad per character, up to MaxQuads: 4 vertices, 4 texture
    // coordinates and 6 indices each.
    const std::size_t reserve = std::min<std::size_t>(text.size(), Engine::StringRenderContext::MaxQuads);
    context.vertices.reserve(4 * reserve);
    context.texCoords.reserve(4 * reserve);
    context.indices.reserve(6 * reserve);

    Engine::GlyphRecord space;
    font->GetCharacterInfo(' ', space);
    const float cell = static_cast<float>(font->GetCellSize());
    const float lineHeight = static_cast<float>(font->GetLineHeight());
    std::uint32_t quads = 0;
    float penX = x;
    float penY = y;
    for (const char character : text)
    {
        if (quads == Engine::StringRenderContext::MaxQuads)
        {
            break;
        }
        const auto code = static_cast<unsigned char>(character);
        switch (code)
        {
        case '\t':
            // A tab advances the pen by four spaces' width and draws nothing. A newline moves down
            // one line and back to x, and a carriage return is ignored.
            penX += 4.0f * static_cast<float>(space.advance);
            continue;
        case ' ':
            penX += static_cast<float>(space.advance);
            continue;
        case '\n':
            penY -= lineHeight;
            penX = x;
            continue;
        case '\r':
            continue;
        default:
            break;
        }
        Engine::GlyphRecord glyph;
        font->GetCharacterInfo(code, glyph);
        // Inside a line the offset is rounded up and the spacing moves the
        // pen before the glyph and back after it.
        float offset = glyph.leftBearing;
        // The pen's net move is the advance; only the quad is shifted. For example, with the pen
        // at 10, kerning 1, advance 8 and bearing 0.4: offset 1, origin 11, pen 19 then 18, and
        // the quad's left edge is 10.
        if (penX != 0.0f)
        {
            offset = std::ceil(glyph.leftBearing);
            penX += static_cast<float>(glyph.kerning);
        }
        const float origin = penX;
        penX += static_cast<float>(glyph.advance);
        if (penX != 0.0f)
        {
            penX -= static_cast<float>(glyph.kerning);
        }
        TRectangle quad(origin - offset, penY, cell, cell);
        float coordinates[8];
        font->GetCharacterTexCoords(code, coordinates);
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            quad.SetTexCoord(corner, Math::Vector2D(coordinates[2 * corner], coordinates[2 * corner + 1]));
        }
        TRectangle clipped;
        // A glyph outside the clip is skipped and does not count toward MaxQuads.
        if (!TRectangle::Clip(clipped, quad, clip_))
        {
            continue;
        }
        context.effect = firstEffect_;
        context.texture = font->GetTexture();
        context.color = Math::Vector4(color_.x, color_.y, color_.z, opacity_);
        context.depth = depth_;
        const float left = clipped.GetLeft();
        const float bottom = clipped.GetBottom();
        const float right = clipped.GetRight();
        const float top = clipped.GetTop();
        context.vertices.emplace_back(left, bottom, 0.0f);
        context.vertices.emplace_back(right, bottom, 0.0f);
        context.vertices.emplace_back(right, top, 0.0f);
        context.vertices.emplace_back(left, top, 0.0f);
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            context.texCoords.push_back(clipped.GetTexCoord(corner));
        }
        // Indices are 16-bit, four vertices per quad, drawn as two triangles. The third emitted
        // quad (quads = 2) gives 8, 9, 10, 8, 10, 11.
        const auto first = static_cast<std::uint16_t>(4 * quads);
        const std::uint16_t quadIndices[6] = {
            first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
            first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)};
        context.indices.insert(context.indices.end(), quadIndices, quadIndices + 6);
        ++quads;
    }
}

void Graphics::SubmitImage(const Core::RefPtr<ImageRenderContext>& context) const
{
    // Nothing is queued for a null or invisible context, or when no render queue was found at
    // construction.
    if (context && context->visible && queue_ != nullptr)
    {
        queue_->AddScreenObject(context.Get());
    }
}

void Graphics::SubmitString(const Core::RefPtr<Engine::StringRenderContext>& context) const
{
    SubmitString(context.Get());
}

void Graphics::SubmitParts(const Core::RefPtr<PartsRenderContext>& context) const
{
    SubmitParts(context.Get());
}

void Graphics::SubmitString(Engine::StringRenderContext* context) const
{
    if (context != nullptr && context->visible && queue_ != nullptr)
    {
        queue_->AddScreenObject(context);
    }
}

void Graphics::SubmitParts(PartsRenderContext* context) const
{
    if (context != nullptr && context->IsVisible() && queue_ != nullptr)
    {
        queue_->AddScreenObject(context);
    }
}

void Graphics::Save(Core::File& file) const
{
    // The font is stored by the last component of its name, or an empty string when there is none;
    // ReadState rejects any name with a separator.
    file << color_.x << color_.y << color_.z << color_.w;
    clip_.Write(file);
    file << depth_ << opacity_ << stippleFactor_ << stipplePattern_;
    file << clipFlag_ << flipHorizontally_ << flipVertically_ << useSecondEffect_;
    file << (font_ ? LastComponent(font_->GetName()) : std::string());
}

bool Graphics::Load(Core::File& file)
{
    // The state is read into a local first, so a failed read leaves the drawing state unchanged.
    State state;
    if (!ReadState(file, state))
    {
        return false;
    }
    ApplyState(state);
    return true;
}

bool Graphics::ReadState(Core::File& file, State& state)
{
    float color[4];
    std::string fontName;
    file.Read(color, sizeof color);
    // The clip, depth, opacity and stipple values land in state before the checks, so on failure
    // the caller's State may be partly overwritten.
    state.clip.Read(file);
    file >> state.depth >> state.opacity >> state.stippleFactor >> state.stipplePattern;
    file.Read(state.flags, sizeof state.flags);
    file >> fontName;
    if (file.Failed())
    {
        return false;
    }
    // Flags are 0 or 1, and a font is named by its folder's name alone.
    bool sound = fontName.find_first_of("\\/") == std::string::npos;
    for (const std::uint8_t flag : state.flags)
    {
        sound = sound && flag <= 1;
    }
    if (!sound)
    {
        file.SetError(Core::FileError::BadData);
        return false;
    }
    state.color = Math::Vector4(color[0], color[1], color[2], color[3]);
    state.font = nullptr;
    if (!fontName.empty())
    {
        // The name is resolved in the font folder. The font cache supplies the font when one
        // exists; otherwise a new font is made from the path. An empty name leaves no font.
        const std::string path = GetFontPath(fontName);
        Engine::FontCache* cache = CurrentFontCache();
        state.font = cache != nullptr ? cache->GetFont(path)
                                      : Core::RefPtr<Engine::BitmapFont>(new ("GUI_Graphics", __LINE__)
                                                                             Engine::BitmapFont(path));
    }
    return true;
}

void Graphics::ApplyState(const State& state)
{
    color_ = state.color;
    clip_ = state.clip;
    depth_ = state.depth;
    opacity_ = state.opacity;
    stippleFactor_ = state.stippleFactor;
    stipplePattern_ = state.stipplePattern;
    clipFlag_ = state.flags[0];
    flipHorizontally_ = state.flags[1];
    flipVertically_ = state.flags[2];
    useSecondEffect_ = state.flags[3];
    font_ = state.font;
}

void Graphics::CaptureState(State& state) const
{
    state.color = color_;
    state.clip = clip_;
    state.depth = depth_;
    state.opacity = opacity_;
    state.stippleFactor = stippleFactor_;
    state.stipplePattern = stipplePattern_;
    state.flags[0] = clipFlag_;
    state.flags[1] = flipHorizontally_;
    state.flags[2] = flipVertically_;
    state.flags[3] = useSecondEffect_;
    // The font reference is only reassigned when it points at a different font.
    if (state.font.Get() != font_.Get())
    {
        state.font = font_;
    }
}

bool Graphics::HasState(const State& state) const
{
    // Floats are compared bit by bit, so a NaN matches a NaN with the same bits, while 0.0 and
    // -0.0 differ. The font is compared by identity.
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const float clip[4] = {clip_.GetLeft(), clip_.GetBottom(), clip_.GetWidth(), clip_.GetHeight()};
    const float kept[4] = {state.clip.GetLeft(), state.clip.GetBottom(), state.clip.GetWidth(),
                           state.clip.GetHeight()};
    return same(color_.x, state.color.x) && same(color_.y, state.color.y) && same(color_.z, state.color.z) &&
           same(color_.w, state.color.w) && same(clip, kept) && same(depth_, state.depth) &&
           same(opacity_, state.opacity) && stippleFactor_ == state.stippleFactor &&
           stipplePattern_ == state.stipplePattern && clipFlag_ == state.flags[0] &&
           flipHorizontally_ == state.flags[1] && flipVertically_ == state.flags[2] &&
           useSecondEffect_ == state.flags[3] && font_.Get() == state.font.Get();
}

std::int32_t GetScreenWidth()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Returns 0 when no renderer is reachable.
    return GetDisplaySize(width, height) ? ToScreenInt(width) : 0;
}

std::int32_t GetScreenHeight()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    return GetDisplaySize(width, height) ? ToScreenInt(height) : 0;
}

NRectangle GetScreenRectangle()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!GetDisplaySize(width, height))
    {
        // With no renderer the screen is an empty rectangle at the origin.
        return NRectangle(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return NRectangle(0.0f, 0.0f, static_cast<float>(ToScreenInt(width)), static_cast<float>(ToScreenInt(height)));
}

Math::Vector2D GetMousePosition()
{
    Input::MouseImp* mouse = CurrentMouse();
    if (mouse == nullptr)
    {
        // Returns (0, 0) when there is no mouse.
        return {};
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    mouse->GetPosition(x, y);
    return Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
}

void SetMousePosition(const Math::Vector2D& position)
{
    Input::MouseImp* mouse = CurrentMouse();
    // Positions that are not finite are ignored, as is a call when there is no mouse.
    if (mouse == nullptr || !std::isfinite(position.x) || !std::isfinite(position.y))
    {
        return;
    }
    // Truncated toward zero, within the range of the mouse's integers.
    const auto toInt = [](float value)
    {
        // The value is clamped in double, where both bounds are exact. For example, 3e9 becomes
        // 2147483647 and -2.7 becomes -2.
        const double clamped = std::fmax(std::fmin(static_cast<double>(value), 2147483647.0), -2147483648.0);
        return static_cast<std::int32_t>(clamped);
    };
    mouse->SetPosition(toInt(position.x), toInt(position.y));
}

} // namespace GUI
