/*
 * Builds the GUI demo's forms and controls on a HUD and records, as text, what happens to them.
 * The constructor adds a main "Controls" form that holds buttons, radio buttons and a nested
 * "Options" form, then subscribes the scene to every control in the HUD's form trees. "Open modal"
 * adds a modal form whose "Ok" button closes it. Each handler appends "name.event" to a pending
 * list, and TakeFrameLog drains that list into one line per frame. DescribeState reports the main
 * form's position, the active form, the focused control, the modal form and every checked radio
 * button.
 */
#include "GuiDemo_Scene.h"

#include "gui/GUI_Folders.h"

namespace
{

using Core::RefPtr;
using Math::Vector2D;

// A new control's tab index is 0, which would sort it before every control
// added earlier but the first: each is given the next place instead.
void PlaceInTabOrder(GUI::Control& parent, GUI::Control& child)
{
    // Both helpers call this before AddControl, so the count is of the siblings already placed.
    // Children therefore take 0, 1, 2 and so on, in the order they are added.
    child.SetTabIndex(static_cast<std::int32_t>(parent.GetTabList().size()));
}

// The caption text starts at the caption bar's left edge: a few spaces set
// it off the frame's rounded corner.
const char* const CaptionIndent = "   ";

// Gives the button a fixed height of 36 pixels and sets its position and size after it has joined
// its parent. The returned pointer lets a caller adjust the button further, as the "Disabled"
// button is adjusted.
RefPtr<GUI::Button> MakeButton(GUI::Control& parent, const char* name, const char* text, Vector2D at,
                               float width)
{
    RefPtr<GUI::Button> button(new ("GuiDemo_Scene", __LINE__) GUI::Button());
    button->SetName(name);
    button->SetText(text);
    PlaceInTabOrder(parent, *button);
    parent.AddControl(button.Get());
    button->SetPosition(at);
    button->SetControlSize(width, 36.0f);
    return button;
}

// Dark ink: the radio buttons' labels stand on the forms' light client area.
constexpr Math::Vector4 LabelColor{0.08f, 0.1f, 0.3f, 1.0f};

// The radio's name is also its label text, so the log and the screen show the same word. Unlike a
// button, it is given no size here.
RefPtr<GUI::RadioButton> MakeRadio(GUI::Control& parent, const char* name, Vector2D at)
{
    RefPtr<GUI::RadioButton> radio(new ("GuiDemo_Scene", __LINE__) GUI::RadioButton());
    radio->SetName(name);
    // A font and a text give the mark its label.
    radio->SetText(name);
    radio->SetFont(GUI::DefaultFont);
    radio->SetTextModulationColor(LabelColor);
    PlaceInTabOrder(parent, *radio);
    parent.AddControl(radio.Get());
    radio->SetPosition(at);
    return radio;
}

} // namespace

GuiDemoScene::GuiDemoScene(GUI::HUD& hud) : hud_(hud)
{
    RefPtr<GUI::Form> main(new ("GuiDemo_Scene", __LINE__) GUI::Form(Vector2D(40, 100), 600, 560));
    main->SetName("Controls");
    main->SetText(std::string(CaptionIndent) + "Controls");
    // The demo's main window and its panel stay: only the modal form closes.
    main->SetCloseButtonVisible(false);
    hud_.AddForm(main.Get());

    // The four buttons step down by 52 pixels in one column at x 24. "Wide" is 120 wide against
    // the others' 170, although its caption is the longest.
    MakeButton(*main, "Start", "Start", Vector2D(24, 440), 170);
    MakeButton(*main, "Disabled", "Disabled", Vector2D(24, 388), 170)->SetEnabled(false);
    MakeButton(*main, "Wide", "A caption far wider than its button", Vector2D(24, 336), 120);
    MakeButton(*main, "OpenModal", "Open modal", Vector2D(24, 284), 170);
    // There are three radios on the main form and three on "Options". DescribeState lists every
    // checked one across both, in tree order.
    MakeRadio(*main, "Red", Vector2D(240, 470));
    MakeRadio(*main, "Green", Vector2D(240, 440));
    MakeRadio(*main, "Blue", Vector2D(240, 410));

    RefPtr<GUI::Form> options(new ("GuiDemo_Scene", __LINE__) GUI::Form(Vector2D(250, 40), 300, 220));
    options->SetName("Options");
    options->SetText(std::string(CaptionIndent) + "Options");
    options->SetCloseButtonVisible(false);
    // "Options" becomes a child of the main form, not a HUD form. It is therefore tab-ordered
    // among the main form's controls, and ListenToDisplay and DescribeState reach it through the
    // main form's tree.
    PlaceInTabOrder(*main, *options);
    main->AddControl(options.Get());
    MakeRadio(*options, "Small", Vector2D(30, 130));
    MakeRadio(*options, "Medium", Vector2D(30, 100));
    MakeRadio(*options, "Large", Vector2D(30, 70));

    // Runs after every control exists, because it walks the trees as they stand. A control added
    // later, such as the modal form, needs its own ListenToTree.
    ListenToDisplay();
}

void GuiDemoScene::OpenModal(GUI::Control*)
{
    // A second click while a "Modal" form is on the HUD adds nothing, so at most one modal form
    // exists at a time.
    if (hud_.FindFormByName("Modal") != nullptr)
    {
        return;
    }
    RefPtr<GUI::Form> modal(new ("GuiDemo_Scene", __LINE__) GUI::Form(Vector2D(600, 300), 320, 200));
    modal->SetName("Modal");
    modal->SetText(std::string(CaptionIndent) + "Modal");
    hud_.AddForm(modal.Get());
    // The name "Ok" is what makes Listen attach CloseModal to this button's Click.
    MakeButton(*modal, "Ok", "Ok", Vector2D(102, 50), 100);
    modal->SetModal(true);
    // The constructor's ListenToDisplay has already run, so the new form's tree is subscribed
    // here. This call also reaches the "Ok" button inside it.
    ListenToTree(*modal);
}

void GuiDemoScene::CloseModal(GUI::Control* sender)
{
    // Walks up from the clicked control to the nearest form, which may be the sender itself, and
    // closes that form. A sender with no form above it changes nothing.
    for (GUI::Control* control = sender; control != nullptr; control = control->GetParent())
    {
        if (auto* form = dynamic_cast<GUI::Form*>(control))
        {
            form->Close();
            return;
        }
    }
}

void GuiDemoScene::ListenToDisplay()
{
    for (const RefPtr<GUI::Form>& form : hud_.GetForms())
    {
        ListenToTree(*form);
    }
}

// Depth first: the control, then each child with its whole subtree.
void GuiDemoScene::ListenToTree(GUI::Control& control)
{
    Listen(control);
    for (std::uint32_t i = 0; i < control.GetControlCount(); ++i)
    {
        ListenToTree(*control.GetControl(i));
    }
}

// Joining a list twice is refused, so a tree may be listened to again.
void GuiDemoScene::Listen(GUI::Control& control)
{
    using GUI::Event;
    control.AddListener(Event::Click, this, &GuiDemoScene::Click);
    control.AddListener(Event::DoubleClick, this, &GuiDemoScene::DoubleClick);
    control.AddListener(Event::Event3, this, &GuiDemoScene::Event3);
    control.AddListener(Event::ClickDone, this, &GuiDemoScene::ClickDone);
    control.AddListener(Event::DoubleClickDone, this, &GuiDemoScene::DoubleClickDone);
    control.AddListener(Event::MouseEnter, this, &GuiDemoScene::MouseEnter);
    control.AddListener(Event::MouseHover, this, &GuiDemoScene::MouseHover);
    control.AddListener(Event::MouseLeave, this, &GuiDemoScene::MouseLeave);
    control.AddListener(Event::MouseMove, this, &GuiDemoScene::MouseMove);
    control.AddListener(Event::MouseUp, this, &GuiDemoScene::MouseUp);
    control.AddListener(Event::MouseDown, this, &GuiDemoScene::MouseDown);
    control.AddListener(Event::Event12, this, &GuiDemoScene::Event12);
    control.AddListener(Event::SizeChanged, this, &GuiDemoScene::SizeChanged);
    // Radio buttons also report CheckedChanged through their own listener list.
    if (auto* radio = dynamic_cast<GUI::RadioButton*>(&control))
    {
        radio->AddCheckedChangedListener(this, &GuiDemoScene::CheckedChanged);
    }
    // "OpenModal" and "Ok" get a second Click listener beside the logging one, so their clicks are
    // both logged and acted on.
    if (control.GetName() == "OpenModal")
    {
        control.AddListener(GUI::Event::Click, this, &GuiDemoScene::OpenModal);
    }
    if (control.GetName() == "Ok")
    {
        control.AddListener(GUI::Event::Click, this, &GuiDemoScene::CloseModal);
    }
}

std::string GuiDemoScene::LogName(const GUI::Control& control)
{
    // Every form's close button carries the one name Form::CloseButtonName. The parent's name
    // tells them apart, so the modal's button logs as "Modal/Close".
    if (control.GetName() == GUI::Form::CloseButtonName && control.GetParent() != nullptr)
    {
        return control.GetParent()->GetName() + "/Close";
    }
    return control.GetName();
}

void GuiDemoScene::Add(GUI::Control* control, const std::string& event)
{
    events_.push_back(LogName(*control) + "." + event);
}

void GuiDemoScene::AddMouse(GUI::Control* control, const char* event, const GUI::MouseEvent& e)
{
    // The mouse button number goes in parentheses after the event text. For example, an event text
    // "MouseDown" with button 1 becomes "MouseDown(1)".
    Add(control, std::string(event) + "(" + std::to_string(e.button) + ")");
}

std::vector<std::string> GuiDemoScene::TakeEvents()
{
    std::vector<std::string> events;
    // The swap empties events_ as it hands back what was collected, so each event is taken once.
    events.swap(events_);
    return events;
}

std::string GuiDemoScene::TakeFrameLog()
{
    std::string line;
    for (const std::string& event : TakeEvents())
    {
        line += (line.empty() ? "" : " ") + event;
    }
    // "-" stands for a frame with no events, so the events part of a log line is never empty.
    return line.empty() ? "-" : line;
}

namespace
{

std::string NameOf(const GUI::Control* control)
{
    return control != nullptr ? GuiDemoScene::LogName(*control) : std::string("-");
}

void CollectChecked(const GUI::Control& control, std::string& names)
{
    for (std::uint32_t i = 0; i < control.GetControlCount(); ++i)
    {
        const GUI::Control& child = *control.GetControl(i);
        const auto* radio = dynamic_cast<const GUI::RadioButton*>(&child);
        if (radio != nullptr && radio->GetChecked())
        {
            // Names are joined with commas in tree order, for example "Red,Small". The recursion
            // below finds radios in nested forms such as "Options".
            names += (names.empty() ? "" : ",") + radio->GetName();
        }
        CollectChecked(child, names);
    }
}

} // namespace

std::string GuiDemoScene::DescribeState() const
{
    std::string line;
    const GUI::Form* main = hud_.FindFormByName("Controls");
    if (main != nullptr)
    {
        // The position is cut to whole numbers, so an x of 40.7 and a y of 100 read "main=40,100".
        line += "main=" + std::to_string(static_cast<int>(main->GetPosition().x)) + "," +
                std::to_string(static_cast<int>(main->GetPosition().y));
    }
    else
    {
        line += "main=-";
    }
    // Each of active, focus and modal reads "-" when the HUD has none.
    line += " active=" + NameOf(hud_.GetActiveForm());
    line += " focus=" + NameOf(hud_.GetActiveControl());
    line += " modal=" + NameOf(hud_.GetModalForm());
    std::string checked;
    for (const Core::RefPtr<GUI::Form>& form : hud_.GetForms())
    {
        CollectChecked(*form, checked);
    }
    line += " checked=" + (checked.empty() ? std::string("-") : checked);
    return line;
}
