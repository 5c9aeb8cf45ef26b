/*
 * The root GUI display: each Update reads the mouse and keyboard into the frame's input, applies
 * queued form removals, moves a requested form to the back of the list, resets depths, then
 * updates and ticks every root form, lays them out when the layout generation has moved, finds the
 * hovered control, captures a press and runs queued destructions. Render only draws what the
 * update queued on the render queue. The registered list, the destruction list and the slots hold
 * raw pointers, so Unlist, UnregisterControl and ForgetControl must keep them in step as controls
 * leave. Load reads everything into locals and commits only after consistency checks pass.
 */
#include "gui/GUI_HUD.h"

#include "core/Core_Assert.h"
#include "core/Core_File.h"
#include "engine/Engine_RenderQueue.h"
#include "gui/GUI_Control.h"
#include "gui/GUI_Devices.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_Form.h"
#include "gui/GUI_ObjectList.h"
#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"
#include "script/Script_Binding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace GUI
{

namespace
{

// The engine's codes of the keys the walk reads.
constexpr std::int32_t TabKey = 7;
constexpr std::int32_t EnterKey = 9;

// Process-wide, shared by every HUD; Notify calls it only while it is non-null.
HUD::CallObserver g_observer = nullptr;
void* g_observerData = nullptr;

// The Address overloads let RemoveAll compare lists of raw pointers and lists of RefPtrs in the
// same way.
const Control* Address(const Control* control)
{
    return control;
}

template <class U> const Control* Address(const Core::RefPtr<U>& control)
{
    return control.Get();
}

// Erases every entry naming the control, duplicates included, and keeps the order of the rest.
template <class T> void RemoveAll(std::vector<T>& list, const Control* control)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [control](const T& entry) { return Address(entry) == control; }),
               list.end());
}

// Does nothing when there is no current mouse.
void ShowSystemCursor(bool show)
{
    if (Input::MouseImp* mouse = CurrentMouse())
    {
        mouse->ShowCursor(show);
    }
}

// Writes the count as a 32-bit value, then each object; Load reads the four lists back in the
// order Save writes them.
template <class List> void WriteObjects(Core::File& file, const List& list)
{
    file << static_cast<std::uint32_t>(list.size());
    for (const auto& entry : list)
    {
        file.WriteObject(&*entry);
    }
}

} // namespace

// Records itself as the live instance and hides the system cursor, matching the zero stored in
// systemCursorShown_.
HUD::HUD()
    : graphics_(std::make_unique<Graphics>()), cursorManager_(new ("GUI_HUD", __LINE__) CursorManager())
{
    instance_ = this;
    cursorVisible_ = 1;
    systemCursorShown_ = 0;
    ShowSystemCursor(false);
    defaultCursor_ = new ("GUI_HUD", __LINE__) Cursor(GetCursorPath(DefaultCursor));
    defaultCursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
}

HUD::~HUD()
{
    // Controls that go with the lists, or outlive them, must not reach back
    // into a display that is going.
    if (instance_ == this)
    {
        instance_ = nullptr;
    }
    // A load still in progress is ended before the lists it may be filling are emptied.
    if (loading_ != 0)
    {
        EndLoading();
    }
    for (Control* control : registered_)
    {
        control->display_ = nullptr;
    }
    registered_.clear();
    destructions_.clear();
    std::fill(std::begin(slots_), std::end(slots_), nullptr);
    removals_.clear();
    forms_.clear();
    defaultCursor_ = nullptr;
    cursorManager_ = nullptr;
    graphics_.reset();
}

void HUD::SetCallObserver(CallObserver observer, void* userData)
{
    g_observer = observer;
    g_observerData = userData;
}

void HUD::Notify(const char* operation)
{
    if (g_observer != nullptr)
    {
        g_observer(operation, g_observerData);
    }
}

// Starts from an empty input each call, so nothing carries over from the previous frame. Buttons 0
// to 2 map to bits 1, 2 and 4; for example, button 2 held sets bit 4 of held. Without a mouse, the
// position and buttons stay at their defaults.
void HUD::ReadInput()
{
    input_ = FrameInput();
    if (const Input::MouseImp* mouse = CurrentMouse())
    {
        input_.mouse = GetMousePosition();
        for (std::uint32_t button = 0; button < 3; ++button)
        {
            const auto bit = static_cast<std::uint8_t>(1u << button);
            const auto index = static_cast<std::int32_t>(button);
            input_.held |= mouse->IsPressed(index) ? bit : 0;
            input_.down |= mouse->IsDown(index) ? bit : 0;
            input_.up |= mouse->IsUp(index) ? bit : 0;
        }
    }
    if (const Input::KeyboardImp* keyboard = CurrentKeyboard())
    {
        input_.tab = keyboard->IsTriggered(TabKey) ? 1 : 0;
        input_.enter = keyboard->IsTriggered(EnterKey) ? 1 : 0;
    }
}

void HUD::Update(float dt)
{
    Notify("Update");
    // The program's devices, queue and screen are looked up here, once per
    // frame, and handed down.
    Input::MouseImp* mouse = CurrentMouse();
    // Runs before the frame is built, so the walk and the hover search see this update's input.
    ReadInput();
    graphics_->BeginFrame(CurrentRenderQueue(), GetScreenRectangle());
    const Frame frame{*this, *graphics_, input_, dt};
    // 1. The system cursor shows only outside the window.
    if (mouse != nullptr)
    {
        const bool inside = mouse->IsInWindow();
        if (inside && systemCursorShown_ != 0)
        {
            systemCursorShown_ = 0;
            mouse->ShowCursor(false);
        }
        else if (!inside && systemCursorShown_ == 0)
        {
            systemCursorShown_ = 1;
            mouse->ShowCursor(true);
        }
    }
    // 2. Removals queued since the last update.
    std::vector<Core::RefPtr<Form>> removals;
    // The queue is taken whole; the local list keeps each form alive until the clear below, and
    // any removal queued meanwhile waits for the next update.
    removals.swap(removals_);
    for (const Core::RefPtr<Form>& removal : removals)
    {
        RemoveAll(forms_, removal.Get());
        // Moves the layout generation so LayOutForms does not skip the next layout.
        Control::LayoutChanged();
    }
    removals.clear();
    // 3.
    depthCounter_ = 0.0f;
    // 4. A form brought to the front goes last.
    if (Control* front = slots_[BringToFront])
    {
        // Cleared first so the request is served once; the form is copied into a RefPtr before
        // RemoveAll, so dropping the list's reference cannot free it.
        slots_[BringToFront] = nullptr;
        const auto found =
            std::find_if(forms_.begin(), forms_.end(),
                         [front](const Core::RefPtr<Form>& form) { return form.Get() == front; });
        if (found != forms_.end())
        {
            const Core::RefPtr<Form> form = *found;
            RemoveAll(forms_, form.Get());
            forms_.push_back(form);
            // The order gives the depths.
            Control::InheritedChanged();
        }
    }
    // 5 to 7. The forms may change under their listeners: walked by index,
    // each held while it runs.
    ResetDepths();
    for (std::size_t i = 0; i < forms_.size(); ++i)
    {
        const Core::RefPtr<Form> form = forms_[i];
        form->Update(frame);
        form->Tick(dt);
    }
    // Runs after every form's update, so rectangles reflect what the updates changed.
    LayOutForms();
    // 8 to 10. Cursor and hover.
    cursorManager_->Update(*graphics_, input_.mouse, dt);
    // Searched after the layout, so it tests the new rectangles.
    slots_[HoveredControl] = FindHoveredOnce();
    if (slots_[HoveredControl] == nullptr)
    {
        // With nothing hovered, the cursor falls back to the default one, or to none while the
        // cursor is hidden.
        cursorManager_->SetCursor(cursorVisible_ != 0 ? defaultCursor_ : Core::RefPtr<Cursor>());
    }
    // 11. Press capture: only a press that begins over a control captures.
    const bool held = input_.AnyHeld();
    const bool wentDown = input_.AnyDown();
    // Example: a press that starts over empty space leaves the slot null for as long as it is
    // held, even when the mouse then moves over a control; releasing every button clears it.
    if (!held)
    {
        slots_[PressedControl] = nullptr;
    }
    else if (slots_[PressedControl] == nullptr && wentDown)
    {
        slots_[PressedControl] = slots_[HoveredControl];
    }
    // 12. Destructions queued during the update.
    if (!destructions_.empty())
    {
        // Each queued control is held by a RefPtr, and the list is emptied before any Destroy
        // runs, so a control stays alive through its Destroy, and UnregisterControl removing
        // entries cannot disturb this walk.
        std::vector<Core::RefPtr<Control>> destroyed;
        for (Control* control : destructions_)
        {
            destroyed.emplace_back(control);
        }
        destructions_.clear();
        for (const Core::RefPtr<Control>& control : destroyed)
        {
            control->Destroy();
        }
    }
#if ENGINE_VALIDATE_ENABLED
    Validate();
#endif
}

#if ENGINE_VALIDATE_ENABLED
namespace
{

// Every control of the tree below `control` (itself included), depth first.
void CollectTree(Control& control, std::vector<Control*>& out)
{
    // Preorder: a control comes before its children, in child index order.
    out.push_back(&control);
    for (std::uint32_t i = 0; i < control.GetControlCount(); ++i)
    {
        CollectTree(*control.GetControl(i), out);
    }
}

} // namespace
#endif

void HUD::ResetDepths()
{
    // Every update resets the depths before its walk stamps them again in
    // tree order. Leaving the reset out while the tree stood still let a
    // subtree kept as standing replay drawing settings that differ from its
    // walk's (found by the display's fuzz target in a validating build).
    for (std::size_t i = 0; i < forms_.size(); ++i)
    {
        forms_[i]->ResetDepth();
    }
}

void HUD::LayOutForms()
{
    const std::uint64_t generation = Control::GetLayoutGeneration();
    // The layout is current only when one has run and the generation has not moved since.
    const bool current = laidOut_ && generation == laidOutGeneration_;
#if ENGINE_VALIDATE_ENABLED
    std::vector<Control*> controls;
    std::vector<NRectangle> before;
    if (current)
    {
        for (const Core::RefPtr<Form>& form : forms_)
        {
            CollectTree(*form, controls);
        }
        for (const Control* control : controls)
        {
            // Four rectangles per control, so control i's entries sit at 4*i to 4*i+3; for
            // example, control 2's visible rectangle is before[10].
            before.insert(before.end(), {control->GetRectangle(), control->GetClientRectangle(),
                                         control->GetVisibleRectangle(), control->GetVisibleClientRectangle()});
        }
    }
#else
    if (current)
    {
        return;
    }
#endif
    for (std::size_t i = 0; i < forms_.size(); ++i)
    {
        forms_[i]->UpdateRectangles();
    }
#if ENGINE_VALIDATE_ENABLED
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const Control& control = *controls[i];
        // Compared bit for bit, so any drift in the layout results is caught, even one too small
        // for an ordinary float comparison to see.
        ENGINE_CHECK(SameBits(before[4 * i], control.GetRectangle()) &&
                     SameBits(before[4 * i + 1], control.GetClientRectangle()) &&
                     SameBits(before[4 * i + 2], control.GetVisibleRectangle()) &&
                     SameBits(before[4 * i + 3], control.GetVisibleClientRectangle()) &&
                     "a layout change did not move the layout generation on");
    }
#endif
    laidOut_ = true;
    // Read again rather than reusing the earlier value, so the stored generation is the one after
    // this layout.
    laidOutGeneration_ = Control::GetLayoutGeneration();
}

void HUD::Validate() const
{
    ENGINE_CHECK(!HasRepeats(forms_) && "a form is listed twice in the display");
    for (const Core::RefPtr<Form>& form : forms_)
    {
        // Also checks that a form's tree passes its own Validate.
        ENGINE_CHECK(form && "a null form in the display");
        ENGINE_CHECK(form->GetParent() == nullptr && "a form of the display has a parent");
        form->Validate();
    }
    for (const Control* control : registered_)
    {
        ENGINE_CHECK(control->GetDisplay() == this && "a registered control does not name its display");
    }
}

void HUD::Render()
{
    Notify("Render");
    // Without a render queue, nothing is drawn.
    if (Engine::RenderQueue* queue = CurrentRenderQueue())
    {
        queue->DrawScreenObjects();
    }
}

void HUD::Clear()
{
    Notify("Clear");
    // Clearing each link first means no control still names this display once the lists are gone.
    for (Control* control : registered_)
    {
        control->display_ = nullptr;
    }
    registered_.clear();
    // Moving the revision makes the next hover search run again.
    ++registeredRevision_;
    std::vector<Core::RefPtr<Form>> removals;
    std::vector<Core::RefPtr<Form>> forms;
    removals.swap(removals_);
    // Forms and pending removals are swapped into locals and released only at the end, after the
    // slots, queues and screen objects are already empty.
    forms.swap(forms_);
    Control::LayoutChanged();
    destructions_.clear();
    std::fill(std::begin(slots_), std::end(slots_), nullptr);
    systemCursorShown_ = 0;
    // Hides the system cursor and records it as hidden; the next Update shows it again if the
    // mouse is outside the window.
    ShowSystemCursor(false);
    if (Engine::RenderQueue* queue = CurrentRenderQueue())
    {
        queue->ClearScreenObjects();
    }
    // Released last, when the display no longer names them.
    removals.clear();
    forms.clear();
}

void HUD::AddForm(Form* form)
{
    // A form is updated and drawn once per listing, and a child form by
    // its parent as well: a form already listed or with a parent is kept
    // where it is.
    if (form == nullptr || form->GetParent() != nullptr || IsForm(form))
    {
        return;
    }
    // The list now holds a reference to the form. After this, registering, sharing the modal
    // state, OnAdded and Activate run in that order on a form that is already listed.
    forms_.emplace_back(form);
    Control::LayoutChanged();
    RegisterControl(form);
    form->ShareModal();
    form->OnAdded();
    form->Activate();
}

bool HUD::IsForm(const Control* control) const
{
    return std::any_of(forms_.begin(), forms_.end(),
                       [control](const Core::RefPtr<Form>& form) { return form.Get() == control; });
}

void HUD::RemoveForm(Control* control)
{
    if (control == nullptr)
    {
        return;
    }
    // Only a Form is queued, which keeps it alive and listed until the next Update; any control is
    // unlisted and dropped from the slots at once.
    if (Form* form = dynamic_cast<Form*>(control))
    {
        removals_.emplace_back(form);
    }
    Unlist(control);
    ForgetControl(control);
}

void HUD::Unlist(Control* control)
{
    // Moves the revision even when the control was not listed.
    ++registeredRevision_;
    RemoveAll(registered_, control);
    // The link is cleared only when it names this display, so a control registered elsewhere keeps
    // its link.
    if (control->display_ == this)
    {
        control->display_ = nullptr;
    }
}

void HUD::RegisterControl(Control* control)
{
    // Below it first, in the order of the tree: a tree built apart lists
    // as it would have had each control joined when it was added.
    if (control == nullptr || control->display_ == this)
    {
        return;
    }
    for (const Core::RefPtr<Control>& child : control->children_)
    {
        RegisterControl(child.Get());
    }
    registered_.push_back(control);
    ++registeredRevision_;
    control->display_ = this;
}

void HUD::UnregisterControl(Control* control)
{
    Unlist(control);
    // Also taken out of the destruction queue, which holds raw pointers that would otherwise
    // outlive the control.
    RemoveAll(destructions_, control);
    ForgetControl(control);
}

void HUD::ForgetControl(Control* control)
{
    // Clears every slot that names the control, since one control can fill several slots.
    for (Control*& slot : slots_)
    {
        if (slot == control)
        {
            slot = nullptr;
        }
    }
}

void HUD::DestroyControlLater(Control* control)
{
    // Only a control of this display is sure to leave the list before it is
    // freed (its destructor takes it out); another one could be freed first.
    if (control != nullptr && control->GetDisplay() == this)
    {
        destructions_.push_back(control);
    }
}

void HUD::SignalModalForm()
{
    Form* modal = dynamic_cast<Form*>(slots_[ModalForm]);
    // Attention is raised only when the modal form is also the active one and does not already
    // hold attention.
    if (modal != nullptr && modal == slots_[ActiveForm] && !modal->HasAttention())
    {
        modal->RaiseAttention();
    }
}

bool HUD::CompareDepth(const Control* a, const Control* b)
{
    return a->GetDepth() < b->GetDepth();
}

Control* HUD::FindHoveredOnce()
{
    const std::uint64_t tree = Control::GetTreeRevision();
    // The cached answer is reused only when the tree revision, the registered revision, the depth
    // count and the mouse all match. The starting values (all bits set and -1) make the first call
    // search.
    const bool same = hover_.tree == tree && hover_.registered == registeredRevision_ &&
                      hover_.depthCount == depthCounter_ && hover_.mouse == input_.mouse;
#if ENGINE_VALIDATE_ENABLED
    // Validating builds always search and check that a reused answer would have matched.
    const Control* kept = hover_.found;
#else
    if (same)
    {
        return hover_.found;
    }
#endif
    hover_.found = FindHoveredControl(input_.mouse);
#if ENGINE_VALIDATE_ENABLED
    ENGINE_CHECK((!same || kept == hover_.found) && "a hover search left out would have found another control");
#endif
    hover_.mouse = input_.mouse;
    hover_.tree = tree;
    hover_.registered = registeredRevision_;
    hover_.depthCount = depthCounter_;
    return hover_.found;
}

Control* HUD::FindHoveredControl(const Math::Vector2D& mouse) const
{
    Control* best = nullptr;
    for (Control* control : registered_)
    {
        // The deepest enabled control under the mouse wins. Because the test is not-less, an equal
        // depth replaces the current best, so among ties the later registered entry wins; with
        // children listed first, that is the parent.
        if (control->IsEnabled() && control->IsMouseOver(mouse) &&
            (best == nullptr || !CompareDepth(control, best)))
        {
            best = control;
        }
    }
    return best;
}

Control* HUD::FindTopForm() const
{
    Control* best = nullptr;
    for (Control* control : registered_)
    {
        // Looks at every registered control without a parent, not only those in forms_, and uses
        // the same rule where the later entry wins ties.
        if (control->GetParent() == nullptr && control->IsEnabled() && control->IsVisible() &&
            (best == nullptr || !CompareDepth(control, best)))
        {
            best = control;
        }
    }
    return best;
}

Form* HUD::FindFormByName(const std::string& name) const
{
    // Returns the first match in list order, back to front, or null.
    for (const Core::RefPtr<Form>& form : forms_)
    {
        if (form->GetName() == name)
        {
            return form.Get();
        }
    }
    return nullptr;
}

void HUD::Save(Core::File& file)
{
    // The order of writes here is the order Load reads: four lists, the default cursor, each slot
    // (null allowed), two flag bytes and the depth count, the graphics state, the cursor manager
    // and the mouse position.
    WriteObjects(file, forms_);
    WriteObjects(file, removals_);
    WriteObjects(file, registered_);
    WriteObjects(file, destructions_);
    file.WriteObject(defaultCursor_.Get());
    for (Control* slot : slots_)
    {
        file.WriteObject(slot);
    }
    file << cursorVisible_ << systemCursorShown_ << depthCounter_;
    graphics_->Save(file);
    cursorManager_->Write(file);
    const Math::Vector2D mouse = GetMousePosition();
    file << mouse.x << mouse.y;
}

bool HUD::Load(Core::File& file)
{
    // Everything is read into locals first, so a failure leaves the display's own state untouched.
    BeginLoading();
    std::vector<Core::RefPtr<Form>> forms;
    std::vector<Core::RefPtr<Form>> removals;
    std::vector<Core::RefPtr<Control>> registered;
    std::vector<Core::RefPtr<Control>> destructions;
    Core::RefPtr<Cursor> defaultCursor;
    Core::RefPtr<Control> slots[SlotCount];
    std::uint8_t flags[2] = {};
    float depthCounter = 0.0f;
    Graphics::State graphics;
    Core::RefPtr<Cursor> managerCursor;
    float mouse[2] = {};
    // Short-circuits: once one list fails to read, the rest are not read.
    bool read = ReadObjectList(file, forms) && ReadObjectList(file, removals) &&
                ReadObjectList(file, registered) && ReadObjectList(file, destructions);
    if (read)
    {
        Core::ReadRefPtr(file, defaultCursor);
        for (Core::RefPtr<Control>& slot : slots)
        {
            Core::ReadRefPtr(file, slot);
        }
        file.Read(flags, sizeof flags);
        file >> depthCounter;
        read = !file.Failed() && graphics_->ReadState(file, graphics);
    }
    if (read)
    {
        // The manager's record: its current cursor as an object.
        Core::ReadRefPtr(file, managerCursor);
        file.Read(mouse, sizeof mouse);
        read = !file.Failed();
    }
    // Every slot and every queued control names a control of the lists; a
    // form of the lists has no parent and is listed once.
    if (read)
    {
        // Rejects a form listed twice, a form with a parent, a slot or queued destruction naming a
        // control that is in neither loaded list, flags other than 0 or 1, and a non-finite mouse
        // position.
        read = !HasRepeats(forms);
        std::unordered_set<const Control*> known;
        for (const auto& control : registered)
        {
            known.insert(control.Get());
        }
        for (const auto& form : forms)
        {
            known.insert(form.Get());
            read = read && form->GetParent() == nullptr;
        }
        for (const auto& slot : slots)
        {
            read = read && (!slot || known.count(slot.Get()) != 0);
        }
        for (const auto& control : destructions)
        {
            read = read && known.count(control.Get()) != 0;
        }
        read = read && flags[0] <= 1 && flags[1] <= 1 && std::isfinite(mouse[0]) && std::isfinite(mouse[1]);
        if (!read)
        {
            // Set only for a failed check; a failed read keeps the file's own error.
            file.SetError(Core::FileError::BadData);
        }
    }
    if (!read)
    {
        std::fprintf(stderr, "The heads-up display could not be loaded: %s; it stays as it was.\n",
                     Core::GetFileErrorText(file.GetError()));
        EndLoading();
        return false;
    }
    // Appended to whatever the display already holds, not put in its place.
    forms_.insert(forms_.end(), forms.begin(), forms.end());
    Control::LayoutChanged();
    removals_.insert(removals_.end(), removals.begin(), removals.end());
    for (const auto& control : registered)
    {
        registered_.push_back(control.Get());
        // Every loaded control is linked to this display, matching what RegisterControl would have
        // set.
        control->display_ = this;
    }
    ++registeredRevision_;
    for (const auto& control : destructions)
    {
        destructions_.push_back(control.Get());
    }
    defaultCursor_ = defaultCursor;
    for (std::uint32_t i = 0; i < SlotCount; ++i)
    {
        slots_[i] = slots[i].Get();
    }
    cursorVisible_ = flags[0];
    systemCursorShown_ = flags[1];
    depthCounter_ = depthCounter;
    graphics_->ApplyState(graphics);
    cursorManager_->SetCursor(managerCursor);
    SetMousePosition(Math::Vector2D(mouse[0], mouse[1]));
    // Read back from the device rather than copied from the file, so the input matches what the
    // mouse reports.
    input_.mouse = GetMousePosition();
    EndLoading();
    return true;
}

void HUD::PushToScript(lua_State* state)
{
    Script::PushObject(state, this, ScriptTypeName);
}

} // namespace GUI
