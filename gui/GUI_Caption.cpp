#include "gui/GUI_Caption.h"

#include "gui/GUI_Graphics.h"

namespace GUI
{

float CachedCaption::TakeText(const std::string& text, std::uint64_t revision,
                              const Core::RefPtr<Engine::BitmapFont>& font)
{
    revision_ = revision;
    if (font_.Get() != font.Get() || text_ != text)
    {
        text_ = text;
        font_ = font;
        float height = 0.0f;
        font->GetTextSize(text, textWidth_, height);
        filled_ = false;
    }
    return textWidth_;
}

bool CachedCaption::SameLook(const Look& look) const
{
    // Every comparison is made (no branch per value): a caption that
    // changes nothing compares all of them anyway.
    const NRectangle& a = look.clip;
    const NRectangle& b = look_.clip;
    return static_cast<bool>(
        static_cast<int>(look.x == look_.x) & static_cast<int>(look.y == look_.y) &
        static_cast<int>(a.GetLeft() == b.GetLeft()) & static_cast<int>(a.GetBottom() == b.GetBottom()) &
        static_cast<int>(a.GetWidth() == b.GetWidth()) & static_cast<int>(a.GetHeight() == b.GetHeight()) &
        static_cast<int>(look.color.x == look_.color.x) & static_cast<int>(look.color.y == look_.color.y) &
        static_cast<int>(look.color.z == look_.color.z) & static_cast<int>(look.color.w == look_.color.w) &
        static_cast<int>(look.opacity == look_.opacity) & static_cast<int>(look.depth == look_.depth));
}

void CachedCaption::Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context,
                         const Look& look)
{
    if (!filled_ || !SameLook(look))
    {
        graphics.ResetClip();
        graphics.SetClipRectangle(look.clip);
        graphics.SetColor(look.color);
        graphics.SetOpacity(look.opacity);
        graphics.SetDepth(look.depth);
        graphics.PrepareString(*context, look.x, look.y, text_, font_);
        look_ = look;
        filled_ = true;
    }
    graphics.SubmitString(context);
}

} // namespace GUI
