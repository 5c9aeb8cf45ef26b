#include "gui/GUI_Caption.h"

#include "gui/GUI_Graphics.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    const NRectangle& a = look.clip;
    const NRectangle& b = look_.clip;
#if defined(__SSE2__)
    // The twelve values four at a time: a caption that changes nothing
    // compares all of them anyway. The packed comparison is the scalar one
    // (a NaN differs from everything, 0 equals -0).
    const __m128 equal0 = _mm_cmpeq_ps(_mm_setr_ps(look.x, look.y, a.GetLeft(), a.GetBottom()),
                                       _mm_setr_ps(look_.x, look_.y, b.GetLeft(), b.GetBottom()));
    const __m128 equal1 = _mm_cmpeq_ps(_mm_setr_ps(a.GetWidth(), a.GetHeight(), look.opacity, look.depth),
                                       _mm_setr_ps(b.GetWidth(), b.GetHeight(), look_.opacity, look_.depth));
    const __m128 equal2 = _mm_cmpeq_ps(_mm_setr_ps(look.color.x, look.color.y, look.color.z, look.color.w),
                                       _mm_setr_ps(look_.color.x, look_.color.y, look_.color.z, look_.color.w));
    return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(equal0, equal1), equal2)) == 0xF;
#else
    return look.x == look_.x && look.y == look_.y && a == b && look.color.x == look_.color.x &&
           look.color.y == look_.color.y && look.color.z == look_.color.z && look.color.w == look_.color.w &&
           look.opacity == look_.opacity && look.depth == look_.depth;
#endif
}

void CachedCaption::Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context,
                         const Look& look)
{
    if (!filled_ || !SameLook(look))
    {
        Fill(graphics, *context, look);
    }
    graphics.SubmitString(context);
}

void CachedCaption::Fill(Graphics& graphics, Engine::StringRenderContext& context, const Look& look)
{
    graphics.ResetClip();
    graphics.SetClipRectangle(look.clip);
    graphics.SetColor(look.color);
    graphics.SetOpacity(look.opacity);
    graphics.SetDepth(look.depth);
    graphics.PrepareString(context, look.x, look.y, text_, font_);
    look_ = look;
    filled_ = true;
}

} // namespace GUI
