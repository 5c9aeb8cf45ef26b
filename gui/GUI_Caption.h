#pragma once

#include "core/Core_RefPtr.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/GUI_Rectangle.h"
#include "math/Math_Vector4.h"

#include <cstdint>
#include <string>

namespace GUI
{

class Graphics;

// A control's caption: a line of text in a font at a place, cut by a clip,
// with a colour, opacity and depth. Its string context is filled again only
// when one of these changed since the last fill; an unchanged caption is
// only resubmitted.
class CachedCaption
{
public:
    struct Look
    {
        float x = 0.0f;
        float y = 0.0f;
        NRectangle clip;
        Math::Vector4 color;
        float opacity = 0.0f;
        float depth = 0.0f;
    };

    // Takes the caption's text and font for the next Draw and returns the
    // text's width in the font, measured again only when either changed.
    // `revision` is the owner's text revision (Control::GetTextRevision):
    // while it and the font stay, the text is not compared again.
    float SetText(const std::string& text, std::uint64_t revision, const Core::RefPtr<Engine::BitmapFont>& font)
    {
        if (revision == revision_ && font.Get() == font_.Get())
        {
            return textWidth_;
        }
        return TakeText(text, revision, font);
    }
    // Fills `context` with the text and font last set when anything
    // differs from the last fill, then submits it. The graphics' clip,
    // colour, opacity and depth are left as the fill set them.
    void Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context, const Look& look);
    // The next Draw fills the context whatever it held (after a read
    // replaced the context).
    void Forget() { filled_ = false; }
    // Whether the text of `revision` in `font` is the one taken, and whether
    // a Draw with `look` would only submit (for checks of callers that skip
    // both).
    bool Holds(std::uint64_t revision, const Engine::BitmapFont* font) const
    {
        return revision == revision_ && font == font_.Get();
    }
    bool Matches(const Look& look) const { return filled_ && SameLook(look); }

private:
    float TakeText(const std::string& text, std::uint64_t revision, const Core::RefPtr<Engine::BitmapFont>& font);
    bool SameLook(const Look& look) const;
    void Fill(Graphics& graphics, Engine::StringRenderContext& context, const Look& look);

    std::string text_;
    // The owner's text revision when the text was last taken; none yet.
    std::uint64_t revision_ = ~std::uint64_t{0};
    Core::RefPtr<Engine::BitmapFont> font_;
    float textWidth_ = 0.0f;
    Look look_;
    bool filled_ = false;
};

} // namespace GUI
