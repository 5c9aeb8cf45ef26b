#pragma once

#include "core/Core_RefPtr.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/GUI_Rectangle.h"
#include "math/Math_Vector4.h"

#include <string>

namespace GUI
{

class Graphics;

// A control's caption: a line of text at a place, cut by a clip, with a
// colour, opacity and depth. Its string context is filled again only when
// one of these, the font or the text changed since the last fill; an
// unchanged caption is only resubmitted.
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

    // The width of `text` in `font`, measured again only when either
    // differs from the last measured.
    float TextWidth(const std::string& text, const Core::RefPtr<Engine::BitmapFont>& font);
    // Fills `context` when anything differs from the last fill, then
    // submits it. The graphics' clip, colour, opacity and depth are left
    // as the fill set them.
    void Draw(Graphics& graphics, const Core::RefPtr<Engine::StringRenderContext>& context, const Look& look,
              const std::string& text, const Core::RefPtr<Engine::BitmapFont>& font);
    // The next Draw fills the context whatever it held (after a read
    // replaced the context).
    void Forget() { filled_ = false; }

private:
    bool Same(const Look& look, const std::string& text, const Engine::BitmapFont* font) const;

    Look look_;
    std::string text_;
    const Engine::BitmapFont* font_ = nullptr;
    bool filled_ = false;
    std::string measuredText_;
    const Engine::BitmapFont* measuredFont_ = nullptr;
    float measuredWidth_ = 0.0f;
    bool measured_ = false;
};

} // namespace GUI
