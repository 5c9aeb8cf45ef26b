/*
 * Holds CachedCaption's slower paths. TakeText measures the text only when the font or text really
 * changed. SameLook compares a Look with the one last filled. Draw refills the string context when
 * nothing is filled or the look differs, then always submits it. Fill is the only place that sets
 * look_ and marks filled_ true; TakeText and Forget clear it.
 */
#include "gui/GUI_Caption.h"

#include "engine/Engine_Lanes.h"
#include "gui/GUI_Graphics.h"

namespace GUI
{

float CachedCaption::TakeText(const std::string& text, std::uint64_t revision,
                              const Core::RefPtr<Engine::BitmapFont>& font)
{
    // The revision is stored even when the text turns out equal, so the next SetText with this
    // revision takes its fast path.
    revision_ = revision;
    // Equal text under a new revision keeps the width and the existing fill.
    if (font_.Get() != font.Get() || text_ != text)
    {
        text_ = text;
        font_ = font;
        float height = 0.0f;
        // font is dereferenced, so it must be non-null; the height is discarded.
        font->GetTextSize(text, textWidth_, height);
        // Cleared so the next Draw refills even if its Look equals the last one.
        filled_ = false;
    }
    return textWidth_;
}

bool CachedCaption::SameLook(const Look& look) const
{
    const NRectangle& a = look.clip;
    const NRectangle& b = look_.clip;
#if ENGINE_LANES
    // The twelve values four at a time: a caption that changes nothing
    // compares all of them anyway. The packed comparison is the scalar one
    // (a NaN differs from everything, 0 equals -0).
    using namespace Engine::Lanes;
    const Float4 equal0 = Equal(Set(look.x, look.y, a.GetLeft(), a.GetBottom()),
                                Set(look_.x, look_.y, b.GetLeft(), b.GetBottom()));
    const Float4 equal1 = Equal(Set(a.GetWidth(), a.GetHeight(), look.opacity, look.depth),
                                Set(b.GetWidth(), b.GetHeight(), look_.opacity, look_.depth));
    const Float4 equal2 = Equal(Set(look.color.x, look.color.y, look.color.z, look.color.w),
                                Set(look_.color.x, look_.color.y, look_.color.z, look_.color.w));
    return AllSet(And(And(equal0, equal1), equal2));
#else
    // The rectangle compares with NRectangle's own equality; the twelve floats compare exactly.
    return look.x == look_.x && look.y == look_.y && a == b && look.color.x == look_.color.x &&
           look.color.y == look_.color.y && look.color.z == look_.color.z && look.color.w == look_.color.w &&
           look.opacity == look_.opacity && look.depth == look_.depth;
#endif
}

void CachedCaption::Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context,
                         const Look& look)
{
    // SameLook runs only once a fill exists, since look_ means nothing before that.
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
    // Draws the text and font last taken by SetText, not the owner's current text.
    graphics.PrepareString(context, look.x, look.y, text_, font_);
    look_ = look;
    filled_ = true;
}

} // namespace GUI
