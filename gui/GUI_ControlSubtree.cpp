// A control's update with children: the outcome of the subtree's last walk
// queued again while nothing that walk read has moved, else the walk.

#include "gui/GUI_ControlSubtree.h"

#include "core/Core_Assert.h"
#include "engine/Engine_RenderQueue.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace GUI
{

namespace
{

// Bit for bit: a mouse position kept is the one a walk would store.
bool SameBits(const Math::Vector2D& a, const Math::Vector2D& b)
{
    const float av[2] = {a.x, a.y};
    const float bv[2] = {b.x, b.y};
    return std::memcmp(av, bv, sizeof av) == 0;
}

#if ENGINE_VALIDATE_ENABLED
// The depth a kept walk leaves in a control.
struct Stamp
{
    const Control* control = nullptr;
    float depth = 0.0f;
};
#endif

} // namespace

bool Control::SubtreeStands(const Frame& frame) const
{
    const SubtreeRecord& record = *subtree_;
    const Display& display = frame.display;
    const FrameInput& input = frame.input;
    const Graphics& graphics = frame.graphics;
    // The counts first: in most frames where anything moved, one of them
    // did. Then the frame's input, the depth count, the slots and the
    // drawing context.
    return record.kept && record.tree == treeRevision_ && record.changes == ChangeCount::Get() &&
           record.text == textRevisions_ && record.depthStart == frame.display.DepthCounter() &&
           (input.tab | input.enter) == 0 && record.activeForm == display.GetActiveForm() &&
           !Holds(display.GetHoveredControl()) && !Holds(display.GetPressedControl()) &&
           record.queue == graphics.GetRenderQueue() && record.screen == graphics.GetScreen() &&
           graphics.HasState(record.before);
}

void Control::ListSubtree(SubtreeRecord& record)
{
    std::vector<SubtreeRecord::Stamped>& out = record.controls;
    out.clear();
    std::vector<Control*> pending{this};
    while (!pending.empty())
    {
        Control* control = pending.back();
        pending.pop_back();
        out.push_back({control, control->depth_});
        for (auto child = control->children_.rbegin(); child != control->children_.rend(); ++child)
        {
            pending.push_back(child->Get());
        }
    }
}

void Control::ReplaySubtree(const Frame& frame)
{
    SubtreeRecord& record = *subtree_;
    // The walk would stamp every control of the subtree in its order
    // (the update resets the depths before it) and store the frame's
    // mouse position in each; the records below keep it too.
    if (SameBits(record.mouse, frame.input.mouse))
    {
        for (const SubtreeRecord::Stamped& stamped : record.controls)
        {
            stamped.control->depth_ = stamped.depth;
        }
    }
    else
    {
        const Math::Vector2D mouse = frame.input.mouse;
        for (const SubtreeRecord::Stamped& stamped : record.controls)
        {
            Control& control = *stamped.control;
            control.depth_ = stamped.depth;
            control.mousePosition_ = mouse;
            control.previousMousePosition_ = mouse;
            if (control.subtree_ != nullptr)
            {
                control.subtree_->mouse = mouse;
            }
        }
    }
    frame.display.DepthCounter() = record.depthEnd;
    if (record.queue != nullptr)
    {
        for (const Core::RefPtr<Engine::ScreenObject>& object : record.objects)
        {
            record.queue->AddScreenObject(object.Get());
        }
    }
    frame.graphics.ApplyState(record.after);
}

void Control::UpdateSubtree(const Frame& frame)
{
    // The last walk's outcome is replayed only once a walk from the same
    // start gave it again: a first walk fills the controls' cached captions
    // and images, and a fill sets drawing settings that a walk over filled
    // caches leaves as they were.
    const bool repeats = subtree_ != nullptr && SubtreeStands(frame);
    const bool stands = repeats && subtree_->valid;
#if !ENGINE_VALIDATE_ENABLED
    if (stands)
    {
        ReplaySubtree(frame);
        return;
    }
#else
    // The kept outcome, to check the walk against.
    std::vector<Stamp> stamps;
    std::vector<Core::RefPtr<Engine::ScreenObject>> objects;
    Graphics::State after;
    float depthCount = 0.0f;
    if (stands)
    {
        // The depths a walk stamps from the count, in its order: each
        // control, then its children's subtrees.
        float counter = frame.display.DepthCounter();
        std::vector<const Control*> pending{this};
        while (!pending.empty())
        {
            const Control& control = *pending.back();
            pending.pop_back();
            counter += 1.0f;
            stamps.push_back({&control, counter});
            for (auto child = control.children_.rbegin(); child != control.children_.rend(); ++child)
            {
                pending.push_back(child->Get());
            }
        }
        // The controls and depths a replay would stamp.
        const std::vector<SubtreeRecord::Stamped>& kept = subtree_->controls;
        ENGINE_CHECK(kept.size() == stamps.size() &&
                     std::equal(kept.begin(), kept.end(), stamps.begin(),
                                [](const SubtreeRecord::Stamped& a, const Stamp& b)
                                { return a.control == b.control && a.depth == b.depth; }) &&
                     "a subtree kept as standing lists other controls or depths than its walk stamps");
        objects = subtree_->objects;
        after = subtree_->after;
        depthCount = subtree_->depthCount;
    }
#endif
    if (subtree_ == nullptr)
    {
        subtree_ = std::make_unique<SubtreeRecord>();
    }
    SubtreeRecord& record = *subtree_;
    record.valid = false;
    Display& display = frame.display;
    Graphics& graphics = frame.graphics;
    Engine::RenderQueue* queue = graphics.GetRenderQueue();
    const std::size_t queued = queue != nullptr ? queue->GetScreenObjects().size() : 0;
    const std::uint64_t tree = treeRevision_;
    const std::uint64_t changes = ChangeCount::Get();
    const std::uint64_t text = textRevisions_;
    const std::uint64_t activity = display.GetActivity();
    record.depthStart = display.DepthCounter();
    record.mouse = frame.input.mouse;
    record.screen = graphics.GetScreen();
    record.activeForm = display.GetActiveForm();
    record.queue = queue;
    graphics.CaptureState(record.before);

    RunSteps(frame);

    // Kept only when the walk took the plain steps alone and changed
    // nothing a walk again would read.
    const bool plain = display.GetActivity() == activity && treeRevision_ == tree &&
                       ChangeCount::Get() == changes && textRevisions_ == text &&
                       display.GetActiveForm() == record.activeForm && graphics.GetRenderQueue() == queue &&
                       (queue == nullptr || queue->GetScreenObjects().size() >= queued);
    record.kept = plain;
    if (plain)
    {
        const float counted = display.DepthCounter() - record.depthStart;
        // What this walk queued: none without a queue.
        std::span<const Core::RefPtr<Engine::ScreenObject>> walked;
        if (queue != nullptr)
        {
            walked = std::span(queue->GetScreenObjects()).subspan(queued);
        }
        record.valid = repeats && record.depthCount == counted && graphics.HasState(record.after) &&
                       std::equal(walked.begin(), walked.end(), record.objects.begin(), record.objects.end());
        record.tree = tree;
        record.changes = changes;
        record.text = text;
        record.depthCount = counted;
        record.depthEnd = display.DepthCounter();
        graphics.CaptureState(record.after);
        if (!record.valid)
        {
            record.objects.assign(walked.begin(), walked.end());
            ListSubtree(record);
        }
    }
#if ENGINE_VALIDATE_ENABLED
    if (stands)
    {
        ENGINE_CHECK(plain && "a subtree kept as standing took a step beyond the plain ones or changed");
        ENGINE_CHECK(record.depthCount == depthCount &&
                     "a subtree kept as standing stamped another number of depths");
        ENGINE_CHECK(record.objects.size() == objects.size() &&
                     std::equal(objects.begin(), objects.end(), record.objects.begin()) &&
                     "a subtree kept as standing queued other screen objects");
        ENGINE_CHECK(graphics.HasState(after) && "a subtree kept as standing left other drawing settings");
        for (const Stamp& stamp : stamps)
        {
            const Control& control = *stamp.control;
            ENGINE_CHECK(std::memcmp(&stamp.depth, &control.depth_, sizeof stamp.depth) == 0 &&
                         "a subtree kept as standing would stamp another depth than its walk");
            ENGINE_CHECK(SameBits(frame.input.mouse, control.mousePosition_) &&
                         SameBits(frame.input.mouse, control.previousMousePosition_) &&
                         "a subtree kept as standing would store another mouse position than its walk");
        }
    }
#endif
}

} // namespace GUI
