#pragma once

#include "core/Core_RefPtr.h"
#include "engine/Engine_ScreenObject.h"
#include "gui/GUI_Control.h"
#include "gui/GUI_Graphics.h"
#include "gui/GUI_Rectangle.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class RenderQueue;
}

namespace GUI
{

// What the last walk of a control's subtree depended on and what it did.
// A walk that took only the plain steps (no input handled, no removal, no
// first update, nothing brought to the front, no form dragged or flashing:
// the display's activity count stood still) and changed nothing (the tree's
// revision, the change count and the text revisions stood still) is kept;
// it stands once a second such walk from the same start did the same.
// While everything it read stands as it was, a walk again would stamp the
// same depths from the same count, leave the drawing context's settings
// the same and queue the same screen objects: the update queues them again
// and moves the depth count on instead, and stores the frame's mouse
// position in every control when it moved.
struct Control::SubtreeRecord
{
    // The last walk took only the plain steps: what it read and did is
    // below.
    bool kept = false;
    // And the walk before it, from the same start, did the same: the
    // outcome is queued again while the start stands.
    bool valid = false;
    std::uint64_t tree = 0;
    std::uint64_t changes = 0;
    std::uint64_t text = 0;
    // The depth count before the walk, and how far the walk moved it.
    float depthStart = 0.0f;
    float depthCount = 0.0f;
    float depthEnd = 0.0f;
    // The mouse position every control of the subtree holds.
    Math::Vector2D mouse;
    NRectangle screen;
    const Control* activeForm = nullptr;
    Engine::RenderQueue* queue = nullptr;
    // The drawing context's settings before and after the walk.
    Graphics::State before;
    Graphics::State after;
    std::vector<Core::RefPtr<Engine::ScreenObject>> objects;
    // The subtree's controls in the walk's order, this control first, with
    // the depth the walk stamped in each; they are the same controls while
    // the tree's revision stands.
    struct Stamped
    {
        Control* control = nullptr;
        float depth = 0.0f;
    };
    std::vector<Stamped> controls;
};

} // namespace GUI
