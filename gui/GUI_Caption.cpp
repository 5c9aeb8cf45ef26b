#include "gui/GUI_Caption.h"

#include "gui/GUI_Graphics.h"

namespace GUI
{

float CachedCaption::TextWidth(const std::string& text, const Core::RefPtr<Engine::BitmapFont>& font)
{
    if (!measured_ || measuredFont_ != font.Get() || measuredText_ != text)
    {
        float height = 0.0f;
        font->GetTextSize(text, measuredWidth_, height);
        measuredText_ = text;
        measuredFont_ = font.Get();
        measured_ = true;
    }
    return measuredWidth_;
}

bool CachedCaption::Same(const Look& look, const std::string& text, const Engine::BitmapFont* font) const
{
    return filled_ && font_ == font && text_ == text && look.x == look_.x && look.y == look_.y &&
           look.clip == look_.clip && look.color.x == look_.color.x &&
           look.color.y == look_.color.y && look.color.z == look_.color.z && look.color.w == look_.color.w &&
           look.opacity == look_.opacity && look.depth == look_.depth;
}

void CachedCaption::Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context,
                         const Look& look, const std::string& text, const Core::RefPtr<Engine::BitmapFont>& font)
{
    if (!Same(look, text, font.Get()))
    {
        graphics.ResetClip();
        graphics.SetClipRectangle(look.clip);
        graphics.SetColor(look.color);
        graphics.SetOpacity(look.opacity);
        graphics.SetDepth(look.depth);
        graphics.PrepareString(*context, look.x, look.y, text, font);
        look_ = look;
        text_ = text;
        font_ = font.Get();
        filled_ = true;
    }
    graphics.SubmitString(context);
}

} // namespace GUI
