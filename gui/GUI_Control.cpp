/*
 * Implements GUI::Control, the base of the control tree: children are held by reference, the
 * parent by raw pointer, and an optional display registers the controls. Event methods fire
 * per-event listener lists, with MouseMove, MouseUp, MouseDown and Event12 on separate lists
 * carrying a MouseEvent. Position, size, visibility, enablement and opacity setters call
 * LayoutChanged or InheritedChanged so cached rectangles and inherited values are rebuilt. Inherit
 * derives absolute position, opacity, visibility and enablement from the parent chain. Removal
 * takes two steps: Destroy unregisters the subtree at once and queues the control on its parent,
 * and ProcessRemovals later drops it. Focus moves through each parent's tab list, sorted and
 * renumbered by tabIndex_.
 */
#include "gui/GUI_Control.h"

#include "engine/Engine_FontCache.h"
#include "gui/GUI_ControlSubtree.h"
#include "gui/GUI_Devices.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Graphics.h"

#include <algorithm>
#include <cstring>

namespace GUI
{

CORE_DEFINE_OBJECT_BASICS(Control, "GUI::Control", "Control", "GUI_Control", __LINE__)
static const Core::ClassRegistrar g_controlRegistrar("GUI::Control", &Control::Create);

Core::Object* Control::Clone() const
{
    // Only position and size are copied; children, listeners and other properties are not.
    return new ("GUI_Control", __LINE__) Control(position_, width_, height_);
}

namespace
{

// The default cursor every control starts with.
Core::RefPtr<Cursor> MakeDefaultCursor()
{
    Core::RefPtr<Cursor> cursor(new ("GUI_Control", __LINE__) Cursor(GetCursorPath(DefaultCursor)));
    cursor->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    return cursor;
}

template <class U> const Control* Address(const Core::RefPtr<U>& control)
{
    return control.Get();
}

template <class T> void RemoveAll(std::vector<T>& list, const Control* control)
{
    // Removes every entry pointing at control, not just the first.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [control](const T& entry) { return Address(entry) == control; }),
               list.end());
}

} // namespace

std::uint64_t Control::GetLayoutGeneration()
{
    return layoutGeneration_;
}

Control::Control() : Control(Math::Vector2D(0.0f, 0.0f), 64.0f, 64.0f) {}

Control::Control(const Math::Vector2D& position, float width, float height)
    : position_(position), width_(width), height_(height),
      textDrawable_(new ("GUI_Control", __LINE__) Engine::StringRenderContext()), cursor_(MakeDefaultCursor())
{
    UpdateRectangles();
}

Control::~Control()
{
    // A child kept alive by other references is detached only if it still points here, so it never
    // refers to this destroyed parent.
    for (const Core::RefPtr<Control>& child : children_)
    {
        if (child->parent_ == this)
        {
            child->parent_ = nullptr;
        }
    }
    LayoutChanged();
    if (display_ != nullptr)
    {
        display_->UnregisterControl(this);
    }
}

const FrameInput& Control::CurrentInput() const
{
    static const FrameInput none;
    // Without a display, a shared empty input is returned, so callers never see null.
    return display_ != nullptr ? display_->GetInput() : none;
}

// --- Events ------------------------------------------------------------------

bool Control::HasArgument(Event event)
{
    // These four events carry a MouseEvent and use mouseListeners_; GetListenerCount picks the
    // list the same way.
    return event == Event::MouseMove || event == Event::MouseUp || event == Event::MouseDown ||
           event == Event::Event12;
}

bool Control::AddListener(Event event, std::unique_ptr<Listener> listener)
{
    // A listener the Same test matches is refused and false is returned; nothing is added.
    auto& list = listeners_[static_cast<std::uint32_t>(event)];
    for (const std::unique_ptr<Listener>& present : list)
    {
        if (present->Same(*listener))
        {
            return false;
        }
    }
    list.push_back(std::move(listener));
    return true;
}

bool Control::AddListener(Event event, std::unique_ptr<MouseListener> listener)
{
    auto& list = mouseListeners_[static_cast<std::uint32_t>(event)];
    for (const std::unique_ptr<MouseListener>& present : list)
    {
        if (present->Same(*listener))
        {
            return false;
        }
    }
    list.push_back(std::move(listener));
    return true;
}

void Control::RemoveListenersOf(const void* object)
{
    for (auto& list : listeners_)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [object](const std::unique_ptr<Listener>& listener)
                                  { return listener->GetObject() == object; }),
                   list.end());
    }
    for (auto& list : mouseListeners_)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [object](const std::unique_ptr<MouseListener>& listener)
                                  { return listener->GetObject() == object; }),
                   list.end());
    }
}

std::size_t Control::GetListenerCount(Event event) const
{
    const auto index = static_cast<std::uint32_t>(event);
    return HasArgument(event) ? mouseListeners_[index].size() : listeners_[index].size();
}

void Control::Fire(Event event)
{
    // A listener may drop the last other reference to this control.
    const Core::RefPtr<Control> alive = KeepAlive();
    auto& list = listeners_[static_cast<std::uint32_t>(event)];
    // Size is re-read on every pass, so a listener appended during firing is called in this same
    // Fire.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        (*list[i])(this);
    }
}

void Control::Fire(Event event, const MouseEvent& argument)
{
    const Core::RefPtr<Control> alive = KeepAlive();
    auto& list = mouseListeners_[static_cast<std::uint32_t>(event)];
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        (*list[i])(this, argument);
    }
}

void Control::Click()
{
    Fire(Event::Click);
}

void Control::DoubleClick()
{
    Fire(Event::DoubleClick);
}

void Control::Event3()
{
    Fire(Event::Event3);
}

void Control::ClickDone()
{
    Fire(Event::ClickDone);
}

void Control::DoubleClickDone()
{
    Fire(Event::DoubleClickDone);
}

void Control::MouseEnter()
{
    Fire(Event::MouseEnter);
}

void Control::MouseHover()
{
    Fire(Event::MouseHover);
}

void Control::MouseLeave()
{
    Fire(Event::MouseLeave);
}

void Control::MouseMove(const MouseEvent& event)
{
    Fire(Event::MouseMove, event);
}

void Control::MouseUp(const MouseEvent& event)
{
    Fire(Event::MouseUp, event);
}

void Control::MouseDown(const MouseEvent& event)
{
    const Core::RefPtr<Control> alive = KeepAlive();
    Display* display = display_;
    // A control with focus to parent acts for its parent: the grandparent moves its tab position
    // to the parent, and the parent is activated and focused instead of this control.
    if (focusToParent_ != 0 && parent_ != nullptr)
    {
        Control* parent = parent_;
        if (Control* grandparent = parent->parent_)
        {
            // SetTabPosition returns false when the position is already there or the entry does
            // not qualify, so focus moves only on a real change.
            if (grandparent->SetTabPosition(parent->tabIndex_))
            {
                grandparent->FocusTabPosition();
            }
        }
        parent->Activate();
        if (parent->parent_ != nullptr)
        {
            // A parent that is itself a root restores its remembered child rather than taking
            // focus.
            parent->TakeFocus();
        }
        else
        {
            parent->RestoreChildFocus();
        }
    }
    else
    {
        if (parent_ != nullptr)
        {
            if (parent_->SetTabPosition(tabIndex_))
            {
                parent_->FocusTabPosition();
            }
        }
        else if (display != nullptr && display->GetActiveControl() != nullptr)
        {
            // Before another root activates, the currently active control is told through
            // OnRootMouseDown.
            display->GetActiveControl()->OnRootMouseDown();
        }
        Activate();
        if (parent_ != nullptr)
        {
            TakeFocus();
        }
        else
        {
            RestoreChildFocus();
        }
    }
    // Listeners run after focus and activation have moved.
    Fire(Event::MouseDown, event);
}

void Control::Event12(const MouseEvent& event)
{
    Fire(Event::Event12, event);
}

void Control::SizeChanged()
{
    Fire(Event::SizeChanged);
}

// --- Properties --------------------------------------------------------------

void Control::SetPosition(const Math::Vector2D& position)
{
    position_ = position;
    LayoutChanged();
    // The children place what they draw from their absolute positions.
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        // Children derive their absolute rectangles from this position, so they update before this
        // control's own rectangles.
        children_[i]->UpdatePosition();
    }
    UpdateRectangles();
}

void Control::SetVisible(bool visible)
{
    visible_ = visible ? 1 : 0;
    InheritedChanged();
    // Runs on any SetVisible, showing or hiding, while this control is focused and enabled under
    // an enabled parent; the parent's tab position advances to the next qualifying entry.
    if (parent_ != nullptr && focused_ != 0 && enabled_ != 0 && parent_->IsEnabled())
    {
        if (parent_->AdvanceTabPosition())
        {
            parent_->FocusTabPosition();
        }
    }
}

void Control::SetFont(const std::string& name)
{
    if (name == fontName_)
    {
        // Setting the same name returns early, so no cache lookup and no ChangeCount bump.
        return;
    }
    fontName_ = name;
    ChangeCount::Bump();
    const std::string path = GetFontPath(name);
    Engine::FontCache* cache = CurrentFontCache();
    // Without a font cache, each control loads its own BitmapFont from the path.
    font_ = cache != nullptr
                ? cache->GetFont(path)
                : Core::RefPtr<Engine::BitmapFont>(new ("GUI_Control", __LINE__) Engine::BitmapFont(path));
    OnFontChanged();
}

void Control::SetOpacity(float opacity)
{
    // NaN is no opacity: it stays as it was.
    if (!(opacity == opacity))
    {
        return;
    }
    // Example: 1.5 becomes 1 and -0.2 becomes 0.
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    InheritedChanged();
    // The whole subtree gets ApplyOpacity, since children draw with the inherited value.
    ApplyOpacityToTree();
}

void Control::ApplyOpacityToTree()
{
    ApplyOpacity();
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        children_[i]->ApplyOpacityToTree();
    }
}

void Control::SetEnabled(bool enabled)
{
    enabled_ = enabled ? 1 : 0;
    InheritedChanged();
    // Only a focused control that ends up disabled, by itself or through its parent, passes the
    // tab position on; enabling never moves it.
    if (parent_ != nullptr && focused_ != 0 && !(enabled && parent_->IsEnabled()))
    {
        if (parent_->AdvanceTabPosition())
        {
            parent_->FocusTabPosition();
        }
    }
    // Runs after the tab move, so ApplyEnabled overrides run last on the whole subtree.
    ApplyEnabledToTree();
}

void Control::ApplyEnabledToTree()
{
    ApplyEnabled();
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        children_[i]->ApplyEnabledToTree();
    }
}

void Control::Inherit() const
{
    InheritedValues values;
    if (parent_ == nullptr)
    {
        values.absolutePosition = position_;
        values.opacity = opacity_;
        values.visible = visible_ != 0 ? 1 : 0;
        values.enabled = enabled_ != 0 ? 1 : 0;
    }
    else
    {
        // Parent values come from the parent's own Inherited, so the chain is resolved upward.
        const InheritedValues& parent = parent_->Inherited();
        // The client offset first: the parent's values are a reference into
        // the parent, which the virtual call does not change.
        const Math::Vector2D offset = parent_->GetClientOffset();
        values.absolutePosition = Math::Vector2D(parent.absolutePosition.x + offset.x + position_.x,
                                                 parent.absolutePosition.y + offset.y + position_.y);
        // A parent's opacity scales only when it is below 1.
        values.opacity = parent.opacity < 1.0f ? opacity_ * parent.opacity : opacity_;
        values.visible = visible_ != 0 && parent.visible != 0 ? 1 : 0;
        values.enabled = enabled_ != 0 && parent.enabled != 0 ? 1 : 0;
    }
#if ENGINE_VALIDATE_ENABLED
    // When the revision has not moved since the last computation, the fresh values must match the
    // cached ones exactly.
    if (inheritedRevision_ == treeRevision_)
    {
        // Bit for bit: a NaN a script gave a position is still the one kept.
        const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        ENGINE_CHECK(same(values.absolutePosition.x, inherited_.absolutePosition.x) &&
                     same(values.absolutePosition.y, inherited_.absolutePosition.y) &&
                     same(values.opacity, inherited_.opacity) && values.visible == inherited_.visible &&
                     values.enabled == inherited_.enabled &&
                     "a change to what a control inherits did not move the tree's revision on");
    }
#endif
    inherited_ = values;
    // Stamped so the cached values are known current for this tree revision.
    inheritedRevision_ = treeRevision_;
}

bool Control::IsDescendantOf(const Control* ancestor) const
{
    // Starts from this control itself, so a control counts as its own descendant.
    for (const Control* control = this; control != nullptr; control = control->parent_)
    {
        if (control == ancestor)
        {
            return true;
        }
    }
    return false;
}

void Control::SetControlSize(float width, float height)
{
    width_ = width;
    height_ = height;
    LayoutChanged();
    // Listeners on SizeChanged fire after width and height are already stored.
    SizeChanged();
}

void Control::SetSkin(const std::string& skin)
{
    if (skin == skinName_)
    {
        return;
    }
    skinName_ = skin;
    ChangeCount::Bump();
    OnSkinChanged();
}

Control* Control::GetControl(const std::string& name) const
{
    for (const Core::RefPtr<Control>& child : children_)
    {
        if (child->name_ == name)
        {
            // The first direct child with that name wins; grandchildren are not searched, and
            // nullptr means none.
            return child.Get();
        }
    }
    return nullptr;
}

// --- Tree ----------------------------------------------------------------------

void Control::AddControl(Control* child)
{
    // A control lives in one place in the tree: one that already has a
    // parent (this one included) or is a root form of the display stays
    // where it is; taking it would leave it updated and drawn twice.
    if (child == nullptr || child == this || child->parent_ != nullptr || IsDescendantOf(child) ||
        (child->display_ != nullptr && child->display_->IsForm(child)))
    {
        return;
    }
    child->parent_ = this;
    children_.emplace_back(child);
    LayoutChanged();
    if (child->tabStop_ != 0)
    {
        // Only tab stops join the list; the sort then renumbers tabIndex_. Example: a child with
        // tabIndex_ 5 joining three entries sorts last and becomes 3.
        tabList_.emplace_back(child);
    }
    SortTabList();
    child->UpdatePosition();
    // Held as a raw pointer; Forget clears it when the child leaves.
    lastAddedChild_ = child;
    // A control joins the display of its new parent with everything below
    // it; a tree built apart joins when its root does.
    if (display_ != nullptr)
    {
        display_->RegisterControl(child);
    }
}

void Control::SetTabStop(bool tabStop)
{
    const std::uint8_t value = tabStop ? 1 : 0;
    if (value == tabStop_)
    {
        // Repeating the current setting changes nothing, so the list never holds duplicates from
        // this path.
        return;
    }
    tabStop_ = value;
    if (parent_ == nullptr)
    {
        return;
    }
    if (tabStop)
    {
        parent_->tabList_.emplace_back(this);
    }
    else
    {
        RemoveAll(parent_->tabList_, this);
    }
    parent_->SortTabList();
}

void Control::SortTabList()
{
    // Stable, so equal indices keep list order. Example: indices 2, 0, 2 sort to the middle,
    // first, last entries and become 0, 1, 2.
    std::stable_sort(tabList_.begin(), tabList_.end(),
                     [](const Core::RefPtr<Control>& a, const Core::RefPtr<Control>& b)
                     { return a->tabIndex_ < b->tabIndex_; });
    for (std::size_t i = 0; i < tabList_.size(); ++i)
    {
        tabList_[i]->tabIndex_ = static_cast<std::int32_t>(i);
    }
    ClampTabPositions();
}

void Control::ClampTabPositions()
{
    const auto size = static_cast<std::int32_t>(tabList_.size());
    // -1 means no position; a position past a shrunken list resets to -1.
    if (tabPosition_ < -1 || tabPosition_ >= size)
    {
        tabPosition_ = -1;
    }
    if (previousTabPosition_ < -1 || previousTabPosition_ >= size)
    {
        previousTabPosition_ = -1;
    }
}

void Control::Forget(Control* child)
{
    // Clears every raw pointer this parent keeps to child, so none is left pointing at a removed
    // control.
    if (lastAddedChild_ == child)
    {
        lastAddedChild_ = nullptr;
    }
    if (rememberedChild_ == child)
    {
        rememberedChild_ = nullptr;
    }
    if (childToFront_ == child)
    {
        childToFront_ = nullptr;
    }
    if (child->parent_ == this)
    {
        child->parent_ = nullptr;
    }
    LayoutChanged();
}

void Control::Destroy()
{
    // Held so the control outlives Destroy even if the display or parent dropped the last other
    // reference.
    const Core::RefPtr<Control> alive = KeepAlive();
    // The display that holds the control, before the control leaves it.
    Display* display = display_;
    // Takes the control and everything below it out of the display's
    // registered list and slots at once.
    UnregisterTree();
    // It leaves its parent, or the display's form list, at the next safe
    // point of the update.
    if (parent_ != nullptr)
    {
        // The actual removal from children_ waits for the parent's ProcessRemovals.
        parent_->pendingRemovals_.emplace_back(this);
    }
    else if (display != nullptr)
    {
        display->RemoveForm(this);
    }
}

void Control::UnregisterTree()
{
    const Core::RefPtr<Control> alive = KeepAlive();
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        // Depth-first, children before their parent.
        children_[i]->UnregisterTree();
    }
    if (display_ != nullptr)
    {
        display_->UnregisterControl(this);
    }
    std::vector<Core::RefPtr<Control>> released;
    // children_ is emptied before Forget runs, so each child is detached from this parent.
    released.swap(children_);
    LayoutChanged();
    for (const Core::RefPtr<Control>& child : released)
    {
        Forget(child.Get());
    }
    tabList_.clear();
    ClampTabPositions();
}

void Control::ProcessRemovals()
{
    std::vector<Core::RefPtr<Control>> removals;
    // Swapped out, so removals queued during this loop wait for the next call.
    removals.swap(pendingRemovals_);
    for (const Core::RefPtr<Control>& removal : removals)
    {
        // Null entries and this control itself are skipped.
        if (!removal || removal.Get() == this)
        {
            continue;
        }
        RemoveAll(children_, removal.Get());
        LayoutChanged();
        RemoveAll(tabList_, removal.Get());
        SortTabList();
        if (removal->display_ != nullptr)
        {
            // A queued control whose display is still set is unregistered here as well.
            removal->display_->UnregisterControl(removal.Get());
        }
        Forget(removal.Get());
    }
}

NRectangle Control::ScreenRectangle()
{
    return GetScreenRectangle();
}

void Control::UpdatePosition()
{
    SetRectangles(GetAbsolutePosition());
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        children_[i]->UpdatePosition();
    }
}

void Control::UpdateRectangles()
{
    UpdateRectanglesAt(GetAbsolutePosition());
}

void Control::SetRectangles(const Math::Vector2D& absolute)
{
    const NRectangle rectangle = rectangle_;
    const NRectangle client = clientRectangle_;
    rectangle_ = NRectangle(absolute.x, absolute.y, width_, height_);
    SetClientRectangle();
    ClipRectangles();
    // Compared bit for bit, so only a real change to either rectangle triggers InheritedChanged.
    if (!SameBits(rectangle, rectangle_) || !SameBits(client, clientRectangle_))
    {
        InheritedChanged();
    }
}

void Control::UpdateRectanglesAt(const Math::Vector2D& absolute)
{
    SetRectangles(absolute);
    if (children_.empty())
    {
        return;
    }
    const Math::Vector2D offset = GetClientOffset();
    for (std::size_t i = 0; i < children_.size(); ++i)
    {
        Control& child = *children_[i];
        // A child whose parent_ no longer points here computes from its own chain.
        if (child.parent_ != this)
        {
            child.UpdateRectangles();
            continue;
        }
        // As GetAbsolutePosition adds: parent's position, offset, own.
        child.UpdateRectanglesAt(Math::Vector2D(absolute.x + offset.x + child.position_.x,
                                                absolute.y + offset.y + child.position_.y));
    }
}

void Control::ClipRectangles()
{
    // The visible rectangles are the children's drawing clips: a change
    // moves the tree's revision on. A layout that gives the rectangles they
    // held (a check's fresh layout among them) leaves it standing.
    const NRectangle visible = visibleRectangle_;
    const NRectangle visibleClient = visibleClientRectangle_;
    visibleRectangle_ = rectangle_;
    visibleClientRectangle_ = clientRectangle_;
    if (clipMode_ != 0 && parent_ != nullptr)
    {
        // clipMode_ 2 clips to the parent's visible client rectangle, any other nonzero mode to
        // its visible rectangle, and 0 not at all.
        const NRectangle& clip =
            clipMode_ == 2 ? parent_->visibleClientRectangle_ : parent_->visibleRectangle_;
        if (!NRectangle::Intersect(visibleRectangle_, visibleRectangle_, clip))
        {
            // No overlap leaves an empty default rectangle.
            visibleRectangle_ = NRectangle();
        }
        if (!NRectangle::Intersect(visibleClientRectangle_, visibleClientRectangle_, clip))
        {
            visibleClientRectangle_ = NRectangle();
        }
    }
    if (!SameBits(visible, visibleRectangle_) || !SameBits(visibleClient, visibleClientRectangle_))
    {
        InheritedChanged();
    }
}

void Control::ResetDepth()
{
    // A kept subtree record stays valid: queuing it again stamps the depths
    // its walk gave. While the tree stands, it lists the subtree.
    if (subtree_ != nullptr && subtree_->kept && subtree_->tree == treeRevision_)
    {
        // While a kept subtree record matches the tree revision, it lists every control, so the
        // flat loop replaces the recursion.
        for (const SubtreeRecord::Stamped& stamped : subtree_->controls)
        {
            stamped.control->depth_ = 0.0f;
        }
        return;
    }
    depth_ = 0.0f;
    for (const Core::RefPtr<Control>& child : children_)
    {
        child->ResetDepth();
    }
}

// --- Focus and tab order -------------------------------------------------------

void Control::Activate()
{
    Display* display = display_;
    if (display == nullptr)
    {
        return;
    }
    Control* root = this;
    // Activation acts on the root of this control's tree.
    while (root->parent_ != nullptr)
    {
        root = root->parent_;
    }
    if (display->GetActiveForm() == root)
    {
        return;
    }
    if (display->FindTopForm() != nullptr)
    {
        // Brought to front only when the display has a top form.
        display->BringFormToFront(root);
    }
    if (Control* old = display->GetActiveForm())
    {
        // The old form is unfocused before the new one becomes active and focused.
        old->Unfocus();
    }
    display->SetActiveForm(root);
    root->Focus();
}

void Control::Focus()
{
    // A disabled control ignores focus and leaves the active control as it was.
    if (!IsEnabled())
    {
        return;
    }
    focused_ = 1;
    ChangeCount::Bump();
    if (display_ != nullptr)
    {
        display_->SetActiveControl(this);
    }
}

void Control::Unfocus()
{
    if (!IsEnabled())
    {
        return;
    }
    focused_ = 0;
    ChangeCount::Bump();
    // The active control is cleared only if it is this one.
    if (display_ != nullptr && display_->GetActiveControl() == this)
    {
        display_->SetActiveControl(nullptr);
    }
}

void Control::TakeFocus()
{
    if (!IsEnabled() || !IsVisible())
    {
        return;
    }
    if (display_ != nullptr)
    {
        display_->SetFocusedControl(this);
    }
    if (parent_ != nullptr)
    {
        // Remembered so RestoreChildFocus can return focus to it later.
        parent_->rememberedChild_ = this;
    }
}

void Control::RestoreChildFocus()
{
    if (rememberedChild_ == nullptr)
    {
        return;
    }
    const bool isChild =
        std::any_of(children_.begin(), children_.end(),
                    [this](const Core::RefPtr<Control>& child) { return child.Get() == rememberedChild_; });
    // A remembered control that is no longer a direct child is forgotten.
    if (!isChild)
    {
        rememberedChild_ = nullptr;
        return;
    }
    if (rememberedChild_->IsEnabled() && rememberedChild_->IsVisible())
    {
        if (display_ != nullptr)
        {
            display_->SetFocusedControl(rememberedChild_);
        }
    }
}

bool Control::Qualifies(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(tabList_.size()))
    {
        return false;
    }
    const Control& entry = *tabList_[static_cast<std::size_t>(index)];
    return entry.IsEnabled() && entry.IsVisible();
}

void Control::TabToNext()
{
    if (AdvanceTabPosition())
    {
        FocusTabPosition();
    }
}

bool Control::AdvanceTabPosition()
{
    const auto size = static_cast<std::int32_t>(tabList_.size());
    bool any = false;
    for (std::int32_t i = 0; i < size && !any; ++i)
    {
        any = Qualifies(i);
    }
    // With no qualifying entry, both positions stay as they were.
    if (!any)
    {
        return false;
    }
    previousTabPosition_ = tabPosition_;
    std::int32_t position = tabPosition_ < 0 ? -1 : tabPosition_;
    do
    {
        // Example: size 4 at position 3, entry 0 disabled, entry 1 qualifying: 0 is skipped and 1
        // is chosen. From -1 the search starts at 0.
        position = (position + 1) % size;
    } while (!Qualifies(position));
    tabPosition_ = position;
    // False when the only qualifying entry is the current one.
    return tabPosition_ != previousTabPosition_;
}

bool Control::SetTabPosition(std::int32_t index)
{
    if (index == tabPosition_ || !Qualifies(index))
    {
        return false;
    }
    previousTabPosition_ = tabPosition_;
    tabPosition_ = index;
    return true;
}

void Control::FocusTabPosition()
{
    if (!Qualifies(tabPosition_))
    {
        return;
    }
    if (previousTabPosition_ != tabPosition_ && previousTabPosition_ >= 0 &&
        previousTabPosition_ < static_cast<std::int32_t>(tabList_.size()))
    {
        // The previous entry is unfocused before the new one gets focus.
        tabList_[static_cast<std::size_t>(previousTabPosition_)]->Unfocus();
    }
    tabList_[static_cast<std::size_t>(tabPosition_)]->Focus();
}

void Control::FocusFirstTabStop()
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(tabList_.size()); ++i)
    {
        if (Qualifies(i))
        {
            tabPosition_ = i;
            // Both set to i, so a following FocusTabPosition unfocuses nothing.
            previousTabPosition_ = i;
            tabList_[static_cast<std::size_t>(i)]->Focus();
            return;
        }
    }
}

} // namespace GUI
