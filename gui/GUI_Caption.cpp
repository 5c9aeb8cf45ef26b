#include "gui/GUI_Caption.h"

#include "gui/GUI_Graphics.h"

namespace GUI
{

float CachedCaption::SetText(const std::string& text, const Core::RefPtr<Engine::BitmapFont>& font)
{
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
    return look.x == look_.x && look.y == look_.y && look.clip == look_.clip && look.color.x == look_.color.x &&
           look.color.y == look_.color.y && look.color.z == look_.color.z && look.color.w == look_.color.w &&
           look.opacity == look_.opacity && look.depth == look_.depth;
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
