#pragma once

#include "core/Core_Assert.h"
#include "core/Core_Object.h"
#include "core/Core_RefPtr.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/GUI_ChangeCount.h"
#include "gui/GUI_Cursor.h"
#include "gui/GUI_Display.h"
#include "gui/GUI_MemberFunction.h"
#include "gui/GUI_Rectangle.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector4.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GUI
{

class Control;
class HUD;
class Graphics;

// What mouse events carry: the button (0 left, 1 middle, 2 right, 3 none),
// two words that are 0, and the GUI mouse position.
struct MouseEvent
{
    std::uint32_t button = 3;
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The thirteen events of a control, in list order. MouseMove, MouseUp,
// MouseDown and Event12 carry a MouseEvent; the others only the control.
enum class Event : std::uint32_t
{
    Click,
    DoubleClick,
    Event3,
    ClickDone,
    DoubleClickDone,
    MouseEnter,
    MouseHover,
    MouseLeave,
    MouseMove,
    MouseUp,
    MouseDown,
    Event12,
    SizeChanged,
};
inline constexpr std::uint32_t EventCount = 13;

using Listener = MemberFunctionBase1Param<Control*>;
using MouseListener = MemberFunctionBase2Param<Control*, const MouseEvent&>;

// The base of every GUI element: a rectangle placed relative to its
// parent's client origin, a tree of children with a tab order, colours,
// opacity, a text with a font, a skin name, a cursor and thirteen event
// lists. The display updates every root each frame, handing the frame (its
// input, its drawing context, the display itself) down the walk; a
// control's update stamps its depth, applies pending tree changes, reads the
// frame's mouse and keyboard, fires its events and then updates its
// children. Derived classes draw in PostUpdate.
//
// A control reaches the display through the link the display's registration
// set (every control of a display's trees is registered with it); a control
// outside any display has none.
//
// Tree changes are deferred: Destroy queues a control with its parent (or,
// for a root, with the display) and it leaves at the next safe point, so a
// listener may destroy its own control.
//
// Links that do not own (parent, remembered and last added child, the
// display's lists and slots) never outlive what they name: a control leaving
// its parent loses its parent link, a parent that goes clears its
// children's links, and a control that goes takes itself out of the
// display.
class Control : public Core::Object
{
    CORE_DECLARE_OBJECT(Control)
    // Lets the tests plant a broken link for Validate to find.
    friend struct ControlTestAccess;

public:
    static constexpr const char* ScriptTypeName = "Control";

    // 64 x 64 at (0, 0).
    Control();
    Control(const Math::Vector2D& position, float width, float height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    ~Control() override;

    // --- Overridable behaviour: properties, events, hooks, layout, focus ---
    virtual void SetPosition(const Math::Vector2D& position);
    virtual void SetText(const std::string& text)
    {
        text_ = text;
        textRevision_ = ++textRevisions_;
    }
    virtual const std::string& GetText() const { return text_; }
    virtual void SetVisible(bool visible);
    virtual void SetFont(const std::string& name);
    virtual void SetModulationColor(const Math::Vector4& color)
    {
        modulationColor_ = color;
        ChangeCount::Bump();
    }
    // Clamped to [0, 1], then applied down the tree.
    virtual void SetOpacity(float opacity);
    virtual void SetEnabled(bool enabled);
    virtual void Click();
    virtual void DoubleClick();
    virtual void Event3();
    virtual void ClickDone();
    virtual void DoubleClickDone();
    virtual void MouseEnter();
    virtual void MouseHover();
    virtual void MouseLeave();
    virtual void MouseMove(const MouseEvent& event);
    virtual void MouseUp(const MouseEvent& event);
    // Moves the focus first, then calls the listeners.
    virtual void MouseDown(const MouseEvent& event);
    virtual void Event12(const MouseEvent& event);
    virtual void SizeChanged();
    virtual void OnSkinChanged() {}
    virtual void OnFontChanged() {}
    virtual void OnRootMouseDown() {}
    virtual void PreUpdate(const Frame&) {}
    virtual void PostUpdate(const Frame&) {}
    virtual bool IsMouseDirectlyOver() const { return mouseDirectlyOver_ != 0; }
    virtual Math::Vector2D GetClientOffset() const { return {}; }
    // Recomputes the rectangles from the absolute position (the stored
    // position stays), then the children's.
    virtual void UpdatePosition();
    virtual void ApplyEnabled() {}
    virtual void ApplyOpacity() {}
    virtual void Focus();
    virtual void Unfocus();
    virtual void TabToNext();
    virtual bool AdvanceTabPosition();
    virtual bool SetTabPosition(std::int32_t index);
    virtual void FocusTabPosition();
    virtual void FocusFirstTabStop();
    virtual void Tick(float) {}
    virtual void SetClientRectangle() { clientRectangle_ = rectangle_; }
    // A radio button's part in its parent's group: whether the control is
    // one, whether it is checked, and checking it.
    virtual bool IsRadioButton() const { return false; }
    virtual bool IsRadioChecked() const { return false; }
    virtual void CheckRadio() {}

    // --- Tree and layout --------------------------------------------------
    // Null, the control itself or an ancestor, a control that already has
    // a parent (this one included) and a root form of the display are
    // refused: a control is listed in one place only.
    void AddControl(Control* child);
    void SetTabStop(bool tabStop);
    // By tab index, then renumbered 0, 1, 2 ...; tab positions outside the
    // list become -1.
    void SortTabList();
    void Destroy();
    void UnregisterTree();
    void BringChildToFront(Control* child)
    {
        childToFront_ = child;
        ChangeCount::Bump();
    }
    NRectangle GetDrawingClipRectangle() const
    {
        if (parent_ == nullptr)
        {
            return ScreenRectangle();
        }
        return GetParentClip();
    }
    // A child's drawing clip: its parent's visible rectangle (the client
    // one for clip mode 2). Only for a control with a parent.
    const NRectangle& GetParentClip() const
    {
        return clipMode_ == 2 ? parent_->visibleClientRectangle_ : parent_->visibleRectangle_;
    }
    Math::Vector2D GetAbsolutePosition() const
    {
        return Inherited().absolutePosition;
    }
    void Activate();
    void TakeFocus();
    void RestoreChildFocus();
    Control* GetControl(std::uint32_t index) const
    {
        return index < children_.size() ? children_[index].Get() : nullptr;
    }
    std::uint32_t GetControlCount() const { return static_cast<std::uint32_t>(children_.size()); }
    Control* GetControl(const std::string& name) const;
    void SetControlSize(float width, float height);
    void SetWidth(float width) { SetControlSize(width, height_); }
    void SetHeight(float height) { SetControlSize(width_, height); }
    void SetSkin(const std::string& skin);
    void SetTextModulationColor(const Math::Vector4& color)
    {
        textModulationColor_ = color;
        InheritedChanged();
    }
    void SetName(const std::string& name) { name_ = name; }
    void SetTabIndex(std::int32_t index) { tabIndex_ = index; }
    void SetUserData(Core::Object* data) { userData_ = data; }
    void SetCursor(const Core::RefPtr<Cursor>& cursor) { cursor_ = cursor; }
    void SetClipMode(std::uint32_t mode)
    {
        clipMode_ = mode <= 2 ? mode : 2;
        LayoutChanged();
    }
    void SetAcceptsEnter(bool accepts) { acceptsEnter_ = accepts ? 1 : 0; }
    void SetFocusToParent(bool toParent) { focusToParent_ = toParent ? 1 : 0; }
    bool GetFocusToParent() const { return focusToParent_ != 0; }
    bool GetAcceptsEnter() const { return acceptsEnter_ != 0; }
    void UpdateRectangles();
    void ClipRectangles();
    // A count that every change to what the rectangles are computed from
    // moves on: a position, a size, a clip mode, a form's borders or the
    // tree itself (a child added or gone, a control read). While it stands
    // still, laying the same forms out again gives the rectangles they hold.
    static std::uint64_t GetLayoutGeneration();
    // A count that moves on with every change to a position, a parent link,
    // a form's client offset, a visibility, an enablement, an opacity, a
    // text colour or a rectangle: while it and a control's own text, font
    // and depth stand still, what the control draws from them is the same.
    static std::uint64_t GetTreeRevision() { return treeRevision_; }
    static void LayoutChanged()
    {
        ++layoutGeneration_;
        ++treeRevision_;
    }
    // Whether the mouse at `mouse` is over the visible part of the control.
    // Inline: the display's hover search asks every control.
    bool IsMouseOver(const Math::Vector2D& mouse) const
    {
        const InheritedValues& inherited = Inherited();
        // Left of or below the control: outside however the clip cuts it
        // (the cut keeps the larger left and bottom edges exactly), which is
        // most controls of a search.
        if (inherited.visible == 0 || mouse.x < inherited.absolutePosition.x ||
            mouse.y < inherited.absolutePosition.y)
        {
            return false;
        }
        NRectangle test(inherited.absolutePosition.x, inherited.absolutePosition.y, width_, height_);
        if (parent_ != nullptr && clipMode_ != 0)
        {
            const NRectangle& clip =
                clipMode_ == 2 ? parent_->visibleClientRectangle_ : parent_->visibleRectangle_;
            if (!NRectangle::Intersect(test, test, clip))
            {
                return false;
            }
        }
        return test.IsInside(mouse.x, mouse.y);
    }
    // Resets the depth stamps of the control and its descendants to 0.
    void ResetDepth();

    // The update of one frame.
    void Update(const Frame& frame);

    // --- Events -----------------------------------------------------------
    // Appends a listener; refused (false) for a null object, an event of
    // the other kind, or one already listening with the same function.
    template <class Object> bool AddListener(Event event, Object* object, void (Object::*function)(Control*))
    {
        if (object == nullptr || function == nullptr || HasArgument(event))
        {
            return false;
        }
        return AddListener(event, std::make_unique<MemberFunction1Param<Object, Control*>>(object, function));
    }
    template <class Object>
    bool AddListener(Event event, Object* object, void (Object::*function)(Control*, const MouseEvent&))
    {
        if (object == nullptr || function == nullptr || !HasArgument(event))
        {
            return false;
        }
        return AddListener(event, std::make_unique<MemberFunction2Param<Object, Control*, const MouseEvent&>>(
                                      object, function));
    }
    std::size_t GetListenerCount(Event event) const;
    static bool HasArgument(Event event);

    // --- State ------------------------------------------------------------
    const Math::Vector2D& GetPosition() const { return position_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    const NRectangle& GetRectangle() const { return rectangle_; }
    const NRectangle& GetClientRectangle() const { return clientRectangle_; }
    const NRectangle& GetVisibleRectangle() const { return visibleRectangle_; }
    const NRectangle& GetVisibleClientRectangle() const { return visibleClientRectangle_; }
    Control* GetParent() const { return parent_; }
    // The display whose trees hold the control, or null.
    Display* GetDisplay() const { return display_; }
    const std::string& GetName() const { return name_; }
    // Moves on with every change of the text (a caption that drew the text
    // at a revision draws the same text while the revision stands).
    std::uint64_t GetTextRevision() const { return textRevision_; }
    const std::string& GetSkin() const { return skinName_; }
    const std::string& GetFontName() const { return fontName_; }
    const Core::RefPtr<Engine::BitmapFont>& GetFont() const { return font_; }
    const Core::RefPtr<Cursor>& GetCursor() const { return cursor_; }
    const Math::Vector4& GetModulationColor() const { return modulationColor_; }
    const Math::Vector4& GetTextModulationColor() const { return textModulationColor_; }
    float GetOwnOpacity() const { return opacity_; }
    // Effective values, through the ancestors.
    float GetOpacity() const { return Inherited().opacity; }
    bool IsVisible() const { return Inherited().visible != 0; }
    bool IsEnabled() const { return Inherited().enabled != 0; }
    bool GetOwnVisible() const { return visible_ != 0; }
    bool GetOwnEnabled() const { return enabled_ != 0; }
    bool GetTabStop() const { return tabStop_ != 0; }
    bool IsFocused() const { return focused_ != 0; }
    bool IsPressed() const { return pressed_ != 0; }
    std::int32_t GetTabIndex() const { return tabIndex_; }
    std::int32_t GetTabPosition() const { return tabPosition_; }
    std::int32_t GetPreviousTabPosition() const { return previousTabPosition_; }
    const std::vector<Core::RefPtr<Control>>& GetTabList() const { return tabList_; }
    float GetDepth() const { return depth_; }
    std::uint32_t GetClipMode() const { return clipMode_; }
    Core::Object* GetUserData() const { return userData_.Get(); }
    const Core::RefPtr<Engine::StringRenderContext>& GetTextDrawable() const { return textDrawable_; }
    // Blocked by the display's modal form when that is neither this control
    // nor its parent.
    bool IsBlocked() const { return IsBlockedIn(display_); }
    // Whether `ancestor` is this control or lies above it.
    bool IsDescendantOf(const Control* ancestor) const;
    // Walks the tree below this control and stops the program at the first
    // broken link (ENGINE_CHECK, in every build): a child that names another
    // parent, a control listed twice or below itself, or a link that does
    // not own (last added, remembered, brought to front, tab order) naming a
    // control that is not a child. Trees built with ENGINE_VALIDATE run it
    // on every form after each display update.
    void Validate() const;

    // The 32 fields; see the source. A short or damaged record fails the
    // archive and leaves the control as it was.
    void Write(Core::File& file) const override;
    void Read(Core::File& file) override;

    // Drops every listener whose object is `object` (an owner that goes
    // before the control it listens to).
    void RemoveListenersOf(const void* object);

protected:
    // The frame's input when the control is in a display, else none: for
    // work done outside the display's walk.
    const FrameInput& CurrentInput() const;
    // A counted reference to this control for the caller's scope. A
    // listener, a removal or the display may drop the last other reference
    // while a member function of the control still runs; holding this keeps
    // the control alive until that function returns. A control that nothing
    // counts yet (on the stack, or still being built) gets no reference,
    // since releasing it would delete the control.
    [[nodiscard]] Core::RefPtr<Control> KeepAlive()
    {
        return Core::RefPtr<Control>(GetReferenceCount() > 0 ? this : nullptr);
    }

    // Fires the listeners of `event` front to back.
    void Fire(Event event);
    void Fire(Event event, const MouseEvent& argument);

    // The control's record, read whole before anything changes, so that a
    // derived class can read its own fields behind it and commit both or
    // neither.
    struct Record
    {
        float position[2] = {};
        NRectangle rectangles[4];
        std::vector<Core::RefPtr<Control>> children;
        std::vector<Core::RefPtr<Control>> pendingRemovals;
        Core::RefPtr<Control> parent;
        Core::RefPtr<Control> lastAdded;
        Core::RefPtr<Control> remembered;
        std::string name;
        Core::RefPtr<Cursor> cursor;
        float colors[8] = {};
        float opacity = 0.0f;
        std::uint8_t flags[5] = {};
        std::int32_t tabIndex = 0;
        std::string text;
        std::string fontName;
        std::string skinName;
        float depth = 0.0f;
        std::uint32_t clipMode = 0;
        std::int32_t tabPositions[2] = {};
        Core::RefPtr<Core::Object> userData;
        std::vector<Core::RefPtr<Control>> tabList;
        float size[2] = {};
        float previousMouse[2] = {};
        std::uint8_t mouseFlags[4] = {};
        float clicks[3] = {};
        std::uint8_t lastFlags[2] = {};
        float mouse[2] = {};
        Core::RefPtr<Control> childToFront;

        bool HasChild(const Control* control) const;
    };
    // False, with the archive failed, for a short or damaged record.
    bool ReadRecord(Core::File& file, Record& record);
    void ApplyRecord(Record& record, Core::File& file);

    // Width and height without the size event (a constructor's own size).
    void StoreSize(float width, float height)
    {
        width_ = width;
        height_ = height;
        LayoutChanged();
    }
    void StoreClientRectangle(const NRectangle& rectangle) { clientRectangle_ = rectangle; }
    // (0, 0) and the window's size: a root's drawing clip.
    static NRectangle ScreenRectangle();
    void StoreSkinName(const std::string& skin) { skinName_ = skin; }
    void ResetTabPositions()
    {
        tabPosition_ = -1;
        previousTabPosition_ = -1;
    }
    const std::vector<Core::RefPtr<Control>>& GetChildren() const { return children_; }

private:
    // What the control takes from its ancestors: the absolute position, the
    // effective visibility, enablement and opacity. Each control keeps them
    // from its last walk up the tree and walks again only after the tree's
    // revision moved on: every change to a position, a parent link, a form's
    // client offset, a visibility, an enablement or an opacity moves it.
    // The frame reads these values many times per control; the walk is a
    // chain of calls per read.
    struct InheritedValues
    {
        Math::Vector2D absolutePosition;
        float opacity = 1.0f;
        std::uint8_t visible = 1;
        std::uint8_t enabled = 1;
    };
    const InheritedValues& Inherited() const
    {
        if (ENGINE_VALIDATE_ENABLED || inheritedRevision_ != treeRevision_)
        {
            Inherit();
        }
        return inherited_;
    }
    // Walks up for the inherited values (trees built with ENGINE_VALIDATE
    // also stop the program when values kept at the current revision differ
    // from the walk's).
    void Inherit() const;
    static void InheritedChanged() { ++treeRevision_; }

    bool AddListener(Event event, std::unique_ptr<Listener> listener);
    bool AddListener(Event event, std::unique_ptr<MouseListener> listener);
    friend class HUD;

    // Update's work, for a caller that holds a reference to the control
    // while it runs (a parent updating its children holds each one).
    void UpdateHeld(const Frame& frame)
    {
        if (children_.empty())
        {
            RunSteps(frame);
        }
        else
        {
            UpdateSubtree(frame);
        }
    }
    // The steps of the update: tree changes, depth stamp, input, own work
    // and children.
    void RunSteps(const Frame& frame);
    // A control with children: the steps, or, when nothing its subtree's
    // last walk depended on moved, that walk's outcome again (see
    // SubtreeRecord). Trees built with ENGINE_VALIDATE walk anyway and stop
    // the program when the outcome differs from the one kept.
    void UpdateSubtree(const Frame& frame);
    struct SubtreeRecord;
    bool SubtreeStands(const Frame& frame) const;
    // A standing record's outcome: the depths, the mouse, the screen
    // objects and the drawing settings its walks gave.
    void ReplaySubtree(const Frame& frame);
    // Lists the subtree's controls in walk order in `record`, with the
    // depths they hold.
    void ListSubtree(SubtreeRecord& record);
    // Whether `control` is this control or lies below it.
    bool Holds(const Control* control) const { return control != nullptr && control->IsDescendantOf(this); }
    // Steps 6 to 13 of the update: keys, mouse events, the double-click
    // window and the release.
    void HandleInput(const Frame& frame, Control* hovered, Control* pressed);
    void BringChildToFrontNow();
    bool IsBlockedIn(const Display* display) const
    {
        const Control* modal = display != nullptr ? display->GetModalForm() : nullptr;
        return modal != nullptr && modal != this && modal != parent_;
    }
    void ProcessRemovals();
    // UpdateRectangles with the control's absolute position already known:
    // a parent hands each child the position GetAbsolutePosition would
    // compute, in the same order of additions, without walking up again.
    void UpdateRectanglesAt(const Math::Vector2D& absolute);
    // The rectangle, client rectangle and clipped ones from the absolute
    // position; the tree's revision moves on when any of them changed.
    void SetRectangles(const Math::Vector2D& absolute);
    // With radio buttons among the children and none checked, the first
    // enabled one is checked.
    void CheckFirstRadioButton();
    void HandleMouseCursor(Display& display);
    void HandleMouseDown(const Frame& frame);
    void HandleMouseUp(const Frame& frame);
    void ApplyEnabledToTree();
    void ApplyOpacityToTree();
    bool Qualifies(std::int32_t index) const;
    // Takes `child` out of the links that do not own it.
    void Forget(Control* child);
    void ClampTabPositions();
    // Whether the links read with this control agree (run when the whole
    // graph has been read).
    bool LinksAgree() const;
    MouseEvent MakeEvent(std::uint32_t button) const;

    // The fields a frame reads come first, roughly in the order the update,
    // the layout pass and the hover search read them, and the listener lists
    // last, so that a control's per-frame work touches few cache lines.
    Control* parent_ = nullptr;
    Display* display_ = nullptr;
    Math::Vector2D position_;
    float width_ = 64.0f;
    float height_ = 64.0f;
    float depth_ = 0.0f;
    float opacity_ = 1.0f;
    std::uint32_t clipMode_ = 2;
    std::uint8_t visible_ = 1;
    std::uint8_t enabled_ = 1;
    std::uint8_t tabStop_ = 1;
    std::uint8_t focused_ = 0;
    std::uint8_t layoutDirty_ = 1;
    std::uint8_t mouseEntered_ = 0;
    std::uint8_t pressed_ = 0;
    std::uint8_t focusToParent_ = 0;
    std::uint8_t firstClickSeen_ = 0;
    std::uint8_t acceptsEnter_ = 1;
    std::uint8_t mouseDirectlyOver_ = 0;
    mutable InheritedValues inherited_;
    mutable std::uint64_t inheritedRevision_ = ~std::uint64_t{0};
    // The layout pass: children and rectangles.
    std::vector<Core::RefPtr<Control>> children_;
    NRectangle rectangle_;
    NRectangle clientRectangle_;
    NRectangle visibleRectangle_;
    NRectangle visibleClientRectangle_;
    Control* lastAddedChild_ = nullptr;
    // The update's mouse and tree work.
    Math::Vector2D mousePosition_;
    Math::Vector2D previousMousePosition_;
    float clickTimer_ = 0.0f;
    float doubleClickMinimum_ = 0.1f;
    float doubleClickMaximum_ = 0.5f;
    Core::RefPtr<Control> childToFront_;
    std::vector<Core::RefPtr<Control>> pendingRemovals_;
    // A caption's draw.
    Core::RefPtr<Engine::BitmapFont> font_;
    Core::RefPtr<Engine::StringRenderContext> textDrawable_;
    std::string text_;
    std::uint64_t textRevision_ = 0;
    Math::Vector4 textModulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Vector4 modulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Control* rememberedChild_ = nullptr;
    std::string name_;
    Core::RefPtr<Cursor> cursor_;
    std::int32_t tabIndex_ = 0;
    std::string fontName_;
    std::string skinName_;
    std::int32_t tabPosition_ = -1;
    std::int32_t previousTabPosition_ = -1;
    Core::RefPtr<Core::Object> userData_;
    std::vector<Core::RefPtr<Control>> tabList_;
    std::array<std::vector<std::unique_ptr<Listener>>, EventCount> listeners_;
    std::array<std::vector<std::unique_ptr<MouseListener>>, EventCount> mouseListeners_;
    // A control with children: what its last walk depended on and did.
    std::unique_ptr<SubtreeRecord> subtree_;

    static inline std::uint64_t layoutGeneration_ = 0;
    static inline std::uint64_t textRevisions_ = 0;
    // Moves on with the layout generation and with every change to what
    // the inherited values are computed from.
    static inline std::uint64_t treeRevision_ = 0;
};

} // namespace GUI
