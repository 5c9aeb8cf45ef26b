#pragma once

#include "core/Core_RefPtr.h"
#include "gui/GUI_Cursor.h"
#include "gui/GUI_Display.h"
#include "gui/GUI_Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace Core
{
class File;
}

namespace GUI
{

class Control;
class Form;

// The root of the GUI, one per process, made by the game: it owns the root
// forms (back to front: the last is updated, drawn and hit on top), decides
// each frame which control is under the mouse and which one holds a press,
// keeps the seven tracked-control slots, chooses the cursor, and applies
// deferred removals and destructions at safe points of the frame.
//
// The registered-control list, the destruction list and the slots do not
// own what they name; a control that goes takes itself out of them.
class HUD final : public Display
{
    // Lets the tests plant a broken list for Validate to find.
    friend struct HudTestAccess;

public:
    static constexpr const char* ScriptTypeName = "HUD";

    // The drawing context, the cursor manager with the default cursor
    // ("Arrow.png", hot spot (0, 32)); hides the system cursor.
    HUD();
    ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    // The display alive now, or null: the script glue's way in. The display
    // reaches its controls, and they it, through their links.
    static HUD* GetInstance() { return instance_; }

    // Per frame, `dt` in seconds: removals, depth stamps, every root's
    // update, rectangles, cursor, hover, press capture, destructions.
    void Update(float dt);
    // Draws the screen objects queued during the update.
    void Render();
    // Empties forms, controls, slots and queued screen objects; the
    // cursor-visible choice, the cursors and the drawing context stay.
    void Clear();
    // A failed Load reports, fails the archive and leaves the display as
    // it was.
    void Save(Core::File& file);
    bool Load(Core::File& file);
    void PushToScript(lua_State* state);

    void ShowCursor(bool show) { cursorVisible_ = show ? 1 : 0; }
    bool IsCursorVisible() const { return cursorVisible_ != 0; }

    // Appends a root form. Null, a form already listed and a form that is
    // another control's child are refused.
    void AddForm(Form* form);
    bool IsForm(const Control* control) const override;
    void RemoveForm(Control* control) override;
    void RegisterControl(Control* control) override;
    void UnregisterControl(Control* control) override;
    void ForgetControl(Control* control);
    void DestroyControlLater(Control* control) override;
    void SignalModalForm() override;
    void ShowControlCursor(const Core::RefPtr<Cursor>& cursor) override { cursorManager_->SetCursor(cursor); }

    // The top enabled control under the mouse of the last update.
    Control* FindHoveredControl() const { return FindHoveredControl(input_.mouse); }
    Control* FindTopForm() const override;
    Form* FindFormByName(const std::string& name) const;
    static bool CompareDepth(const Control* a, const Control* b);

    // Validates every form's tree (Control::Validate). Run after each update
    // in trees built with ENGINE_VALIDATE.
    void Validate() const;

    const std::vector<Core::RefPtr<Form>>& GetForms() const { return forms_; }
    const std::vector<Control*>& GetRegisteredControls() const { return registered_; }
    const std::vector<Core::RefPtr<Form>>& GetRemovals() const { return removals_; }
    const std::vector<Control*>& GetDestructions() const { return destructions_; }
    Graphics& GetGraphics() { return *graphics_; }
    const Core::RefPtr<CursorManager>& GetCursorManager() const { return cursorManager_; }
    const Core::RefPtr<Cursor>& GetDefaultCursor() const { return defaultCursor_; }

    // Tests follow the frame through the display: the observer hears the
    // name of every per-frame and switch operation ("Clear", "Update",
    // "Render") with its user word. Null stops it.
    using CallObserver = void (*)(const char* operation, void* userData);
    static void SetCallObserver(CallObserver observer, void* userData);

private:
    static void Notify(const char* operation);
    // Lays every form out (their rectangles, down the trees) unless nothing
    // they are computed from changed since the last layout. Trees built
    // with ENGINE_VALIDATE lay out anyway and stop the program when a
    // layout left out would have changed a rectangle.
    void LayOutForms();

    // Resets every form's depth stamps before the walk, unless nothing
    // moved since the last walk: then the walk will stamp every control
    // with the number it holds, and the reset waits for a step that could
    // read a depth not yet stamped (see Display::Stir). Trees built with
    // ENGINE_VALIDATE check that every control holds that number.
    void ResetDepths();

    // The input devices read into the frame's input, once per update.
    void ReadInput();
    Control* FindHoveredControl(const Math::Vector2D& mouse) const;
    // Takes the control out of the registered list and drops its link.
    void Unlist(Control* control);

    std::vector<Core::RefPtr<Form>> forms_;
    std::vector<Core::RefPtr<Form>> removals_;
    std::vector<Control*> registered_;
    std::vector<Control*> destructions_;
    std::unique_ptr<Graphics> graphics_;
    Core::RefPtr<CursorManager> cursorManager_;
    Core::RefPtr<Cursor> defaultCursor_;
    // The layout generation the forms were last laid out at (see
    // Control::GetLayoutGeneration); none before the first layout.
    std::uint64_t laidOutGeneration_ = 0;
    // Moves on with every change to the registered list.
    std::uint64_t registeredRevision_ = 0;
    // The last hover search and what its answer followed from: the mouse,
    // the tree's revision (positions, visibility, enablement, order), the
    // registered list and the depth count of the walk before it.
    struct HoverSearch
    {
        Math::Vector2D mouse;
        std::uint64_t tree = ~std::uint64_t{0};
        std::uint64_t registered = ~std::uint64_t{0};
        float depthCount = -1.0f;
        Control* found = nullptr;
    };
    HoverSearch hover_;
    // The hovered control: the last search's answer while nothing it
    // followed from changed, else a new search.
    Control* FindHoveredOnce();
    bool laidOut_ = false;
    std::uint8_t cursorVisible_ = 1;
    std::uint8_t systemCursorShown_ = 0;

    static inline HUD* instance_ = nullptr;
};

} // namespace GUI
