// Script side of controls and the display: the "Control" table, the tables
// of buttons, radio buttons and forms (each repeating the control's), and
// the "HUD" table.
//
// The methods keep the rules of Script_Accessors.h: a method called with
// too few arguments or with arguments of the wrong kind does nothing and
// pushes nothing; a getter that has nothing to give pushes nothing. Colours
// come in as tables and go out as four numbers.

#include "gui/GUI_Button.h"
#include "gui/GUI_Control.h"
#include "gui/GUI_Form.h"
#include "gui/GUI_HUD.h"
#include "gui/GUI_RadioButton.h"

#include "script/Script_Accessors.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_MethodTable.h"
#include "script/Script_Values.h"

namespace GUI
{

namespace
{

using Script::HasNumber;
using Script::IsNumber;
using Script::IsTable;
using Script::PushColorComponents;
using Script::PushNumber;
using Script::ToNumber;
using Script::Accessors::ArgumentSetter;
using Script::Accessors::ColorSetter;
using Script::Accessors::FlagGetter;
using Script::Accessors::FlagSetter;
using Script::Accessors::Getter;
using Script::Accessors::IntegerGetter;
using Script::Accessors::NumberGetter;
using Script::Accessors::NumberSetter;
using Script::Accessors::PointSetter;
using Script::Accessors::TextGetter;
using Script::Accessors::TextSetter;
using Script::Accessors::UnsignedGetter;
using Script::Accessors::VectorGetter;

// A control held by the value at `index`: user data of a control class.
Control* ControlAt(lua_State* state, int index)
{
    // The four type names are tried in turn and the first match wins; a value of any other kind
    // gives null.
    if (Control* control = Script::ToObject<Control>(state, index, Control::ScriptTypeName))
    {
        return control;
    }
    if (Form* form = Script::ToObject<Form>(state, index, Form::ScriptTypeName))
    {
        return form;
    }
    if (Button* button = Script::ToObject<Button>(state, index, Button::ScriptTypeName))
    {
        return button;
    }
    if (RadioButton* radio = Script::ToObject<RadioButton>(state, index, RadioButton::ScriptTypeName))
    {
        return radio;
    }
    return nullptr;
}

// A pair from a table (read by ReadTable: X and Y, or Width and Height) or
// from two numbers.
template <auto ReadTable> bool PairAt(lua_State* state, Math::Vector2D& pair)
{
    // A table at 1 takes priority and is read by ReadTable; otherwise two numbers at 1 and 2 are
    // taken, so SetPosition({X=3, Y=4}) and SetPosition(3, 4) give the same pair. Anything else
    // returns false and the caller does nothing.
    if (IsTable(state, 1))
    {
        pair = ReadTable(state, 1);
        return true;
    }
    if (HasNumber(state, 1) && HasNumber(state, 2))
    {
        pair = Math::Vector2D(ToNumber(state, 1), ToNumber(state, 2));
        return true;
    }
    return false;
}

int SetPosition(Control& c, lua_State* state)
{
    Math::Vector2D position;
    // ToPoint reads X and Y from a table argument.
    if (PairAt<Script::ToPoint>(state, position))
    {
        c.SetPosition(position);
    }
    return 0;
}

int SetPositionX(Control& c, lua_State* state)
{
    if (HasNumber(state, 1))
    {
        // Only x changes; the current y is read back and kept.
        c.SetPosition(Math::Vector2D(ToNumber(state, 1), c.GetPosition().y));
    }
    return 0;
}

int SetPositionY(Control& c, lua_State* state)
{
    if (HasNumber(state, 1))
    {
        // Only y changes; the current x is read back and kept.
        c.SetPosition(Math::Vector2D(c.GetPosition().x, ToNumber(state, 1)));
    }
    return 0;
}

constexpr auto& GetPosition = VectorGetter<Control, &Control::GetPosition>;

int GetPositionX(Control& c, lua_State* state)
{
    // PushNumber's result is returned as the count of values pushed.
    return PushNumber(state, c.GetPosition().x);
}

int GetPositionY(Control& c, lua_State* state)
{
    return PushNumber(state, c.GetPosition().y);
}

constexpr auto& SetWidth = NumberSetter<Control, &Control::SetWidth>;

constexpr auto& GetWidth = NumberGetter<Control, &Control::GetWidth>;

constexpr auto& SetHeight = NumberSetter<Control, &Control::SetHeight>;

constexpr auto& GetHeight = NumberGetter<Control, &Control::GetHeight>;

int SetControlSize(Control& c, lua_State* state)
{
    Math::Vector2D size;
    // ToSize reads Width and Height from a table argument, so SetControlSize({Width=10,
    // Height=20}) equals SetControlSize(10, 20).
    if (PairAt<Script::ToSize>(state, size))
    {
        c.SetControlSize(size.x, size.y);
    }
    return 0;
}

int GetControlSize(Control& c, lua_State* state)
{
    // Width and height go out through PushSize from the two separate getters.
    return Script::PushSize(state, c.GetWidth(), c.GetHeight());
}

constexpr auto& SetSkin = TextSetter<Control, &Control::SetSkin>;

constexpr auto& GetSkin = TextGetter<Control, &Control::GetSkin>;

constexpr auto& SetText = TextSetter<Control, &Control::SetText>;

constexpr auto& GetText = TextGetter<Control, &Control::GetText>;

constexpr auto& SetVisible = FlagSetter<Control, &Control::SetVisible>;

constexpr auto& GetVisible = FlagGetter<Control, &Control::IsVisible>;

constexpr auto& SetFont = TextSetter<Control, &Control::SetFont>;

constexpr auto& GetFont = TextGetter<Control, &Control::GetFontName>;

// Colours are read from a table and given back as four numbers.
template <class T, auto Get> int ColorComponentsGetter(T& object, lua_State* state)
{
    // Same as any Getter, but the value is pushed by PushColorComponents, so a script receives
    // four numbers, not one table.
    return Getter<T, Get, PushColorComponents>(object, state);
}

constexpr auto& SetModulationColor = ColorSetter<Control, &Control::SetModulationColor>;

constexpr auto& GetModulationColor = ColorComponentsGetter<Control, &Control::GetModulationColor>;

constexpr auto& SetTextModulationColor = ColorSetter<Control, &Control::SetTextModulationColor>;

constexpr auto& GetTextModulationColor = ColorComponentsGetter<Control, &Control::GetTextModulationColor>;

constexpr auto& SetOpacity = NumberSetter<Control, &Control::SetOpacity>;

constexpr auto& GetOpacity = NumberGetter<Control, &Control::GetOpacity>;

constexpr auto& SetEnabled = FlagSetter<Control, &Control::SetEnabled>;

constexpr auto& GetEnabled = FlagGetter<Control, &Control::IsEnabled>;

constexpr auto& SetName = TextSetter<Control, &Control::SetName>;

constexpr auto& GetName = TextGetter<Control, &Control::GetName>;

constexpr auto& SetTabStop = FlagSetter<Control, &Control::SetTabStop>;

constexpr auto& GetTabStop = FlagGetter<Control, &Control::GetTabStop>;

// HasNumber decides whether an argument is usable, and ToInt32 converts it before SetTabIndex is
// called.
constexpr auto& SetTabIndex = ArgumentSetter<Control, &Control::SetTabIndex, Script::ToInt32, HasNumber>;

constexpr auto& GetTabIndex = IntegerGetter<Control, &Control::GetTabIndex>;

// A control on a display is destroyed at the end of the display's next
// update, never in the middle of its walk; a control on no display is walked
// by none, so it goes at once.
int Destroy(Control& c, lua_State*)
{
    // Always returns 0, so a script gets nothing back whichever path runs.
    if (Display* display = c.GetDisplay())
    {
        display->DestroyControlLater(&c);
    }
    else
    {
        c.Destroy();
    }
    return 0;
}

int GetRectangle(Control& c, lua_State* state)
{
    // Exactly one value is pushed, which matches the returned 1.
    NRectangle::PushCopy(state, c.GetRectangle());
    return 1;
}

int GetClientRectangle(Control& c, lua_State* state)
{
    NRectangle::PushCopy(state, c.GetClientRectangle());
    return 1;
}

constexpr auto& GetFocused = FlagGetter<Control, &Control::IsFocused>;

// User data is a control: the only engine objects whose user data a script
// can be sure of.
int SetUserData(Control& c, lua_State* state)
{
    // Only an explicit nil clears the user data; with no argument at all, the call goes on to
    // ControlAt, and the setter runs only when a control is found, so any other value leaves the
    // user data as it was.
    if (lua_gettop(state) >= 1 && lua_isnil(state, 1) != 0)
    {
        c.SetUserData(nullptr);
        return 0;
    }
    if (Control* data = ControlAt(state, 1))
    {
        c.SetUserData(data);
    }
    return 0;
}

int GetUserData(Control& c, lua_State* state)
{
    Core::Object* data = c.GetUserData();
    if (data == nullptr)
    {
        // No user data means nothing is pushed, so the script sees no return value, not a nil
        // pushed by this method.
        return 0;
    }
    data->PushToScript(state);
    return 1;
}

int AddControl(Control& c, lua_State* state)
{
    // Whatever ControlAt yields, null included, is handed to AddControl.
    c.AddControl(ControlAt(state, 1));
    return 0;
}

int GetControl(Control& c, lua_State* state)
{
    Control* child = nullptr;
    // A number is a zero-based index that must be at least 0 and below the child count; the cast
    // truncates a fraction, so 1.7 picks child 1. Out of range, nothing is pushed.
    if (IsNumber(state, 1))
    {
        const lua_Number index = lua_tonumber(state, 1);
        if (index >= 0 && index < static_cast<lua_Number>(c.GetControlCount()))
        {
            child = c.GetControl(static_cast<std::uint32_t>(index));
        }
    }
    else if (lua_type(state, 1) == LUA_TSTRING)
    {
        // A string argument picks a child by name instead.
        child = c.GetControl(std::string(lua_tostring(state, 1)));
    }
    if (child == nullptr)
    {
        return 0;
    }
    child->PushToScript(state);
    return 1;
}

int GetParent(Control& c, lua_State* state)
{
    // A control with no parent pushes nothing.
    if (c.GetParent() == nullptr)
    {
        return 0;
    }
    c.GetParent()->PushToScript(state);
    return 1;
}

constexpr auto& GetControlsCount = UnsignedGetter<Control, &Control::GetControlCount>;

int UpdatePosition(Control& c, lua_State*)
{
    c.UpdatePosition();
    return 0;
}

// The template argument is the number of entries listed, 45 here, and must change whenever an
// entry is added or removed.
constexpr auto kControlMethods = Script::MakeMethods<45>(
    Script::Method<&SetPosition>("SetPosition"), Script::Method<&SetPositionX>("SetPositionX"),
    Script::Method<&SetPositionY>("SetPositionY"), Script::Method<&GetPosition>("GetPosition"),
    Script::Method<&GetPositionX>("GetPositionX"), Script::Method<&GetPositionY>("GetPositionY"),
    Script::Method<&SetWidth>("SetWidth"), Script::Method<&GetWidth>("GetWidth"),
    Script::Method<&SetHeight>("SetHeight"), Script::Method<&GetHeight>("GetHeight"),
    Script::Method<&SetControlSize>("SetControlSize"), Script::Method<&GetControlSize>("GetControlSize"),
    Script::Method<&SetSkin>("SetSkin"), Script::Method<&GetSkin>("GetSkin"),
    Script::Method<&SetText>("SetText"), Script::Method<&GetText>("GetText"),
    Script::Method<&SetVisible>("SetVisible"), Script::Method<&GetVisible>("GetVisible"),
    Script::Method<&SetFont>("SetFont"), Script::Method<&GetFont>("GetFont"),
    Script::Method<&SetModulationColor>("SetModulationColor"),
    Script::Method<&GetModulationColor>("GetModulationColor"),
    Script::Method<&SetTextModulationColor>("SetTextModulationColor"),
    Script::Method<&GetTextModulationColor>("GetTextModulationColor"),
    Script::Method<&SetOpacity>("SetOpacity"), Script::Method<&GetOpacity>("GetOpacity"),
    Script::Method<&SetEnabled>("SetEnabled"), Script::Method<&GetEnabled>("GetEnabled"),
    Script::Method<&SetName>("SetName"), Script::Method<&GetName>("GetName"),
    Script::Method<&SetTabStop>("SetTabStop"), Script::Method<&GetTabStop>("GetTabStop"),
    Script::Method<&SetTabIndex>("SetTabIndex"), Script::Method<&GetTabIndex>("GetTabIndex"),
    Script::Method<&Destroy>("Destroy"), Script::Method<&GetRectangle>("GetRectangle"),
    Script::Method<&GetClientRectangle>("GetClientRectangle"), Script::Method<&GetFocused>("GetFocused"),
    Script::Method<&SetUserData>("SetUserData"), Script::Method<&GetUserData>("GetUserData"),
    Script::Method<&AddControl>("AddControl"), Script::Method<&GetControl>("GetControl"),
    Script::Method<&GetParent>("GetParent"), Script::Method<&GetControlsCount>("GetControlsCount"),
    Script::Method<&UpdatePosition>("UpdatePosition"));

// Built during static initialization, so the table is bound to the control's script type name
// before any script can call it.
const Script::MethodTableRegistrar g_controlTable(Control::ScriptTypeName, kControlMethods);

// --- Button and RadioButton ---------------------------------------------------------
//
// Both repeat the control's table with their own versions of six methods at
// its end; the slots they reach (SetPosition, SetVisible, SetModulationColor,
// opacity and enabled) carry the image along.

// A Point2D (a table with X and Y) at 1, never two numbers.
constexpr auto& SetPointPosition = PointSetter<Control, &Control::SetPosition>;

// The six names taken out of the control table and added again at the end of the button and radio
// button tables.
constexpr const char* kImageMethodNames[] = {"SetModulationColor", "SetPosition", "SetVisible",
                                             "SetEnabled",         "SetOpacity",  "UpdatePosition"};

// 45 control entries less the six named ones leaves 39; the six added back, which are the same
// functions as in the control table but now at the end, bring it to 45.
constexpr auto kButtonMethods = Script::MakeMethods<45>(
    Script::Without<39>(kControlMethods, {kImageMethodNames[0], kImageMethodNames[1], kImageMethodNames[2],
                                          kImageMethodNames[3], kImageMethodNames[4], kImageMethodNames[5]}),
    Script::Method<&SetModulationColor>("SetModulationColor"), Script::Method<&SetPosition>("SetPosition"),
    Script::Method<&SetVisible>("SetVisible"), Script::Method<&SetEnabled>("SetEnabled"),
    Script::Method<&SetOpacity>("SetOpacity"), Script::Method<&UpdatePosition>("UpdatePosition"));

const Script::MethodTableRegistrar g_buttonTable(Button::ScriptTypeName, kButtonMethods);

constexpr auto& SetChecked = FlagSetter<RadioButton, &RadioButton::SetChecked>;

constexpr auto& GetChecked = FlagGetter<RadioButton, &RadioButton::GetChecked>;

// 39 + 6 + 2 = 47. Here SetPosition is bound to SetPointPosition, so a radio button's position
// must come as a Point2D table; two numbers do nothing.
constexpr auto kRadioButtonMethods = Script::MakeMethods<47>(
    Script::Without<39>(kControlMethods, {kImageMethodNames[0], kImageMethodNames[1], kImageMethodNames[2],
                                          kImageMethodNames[3], kImageMethodNames[4], kImageMethodNames[5]}),
    Script::Method<&SetModulationColor>("SetModulationColor"),
    Script::Method<&SetPointPosition>("SetPosition"), Script::Method<&SetVisible>("SetVisible"),
    Script::Method<&SetEnabled>("SetEnabled"), Script::Method<&SetOpacity>("SetOpacity"),
    Script::Method<&UpdatePosition>("UpdatePosition"), Script::Method<&SetChecked>("SetChecked"),
    Script::Method<&GetChecked>("GetChecked"));

const Script::MethodTableRegistrar g_radioButtonTable(RadioButton::ScriptTypeName, kRadioButtonMethods);

// --- Form -----------------------------------------------------------------------------

int Close(Form& f, lua_State*)
{
    f.Close();
    return 0;
}

constexpr auto& SetModal = FlagSetter<Form, &Form::SetModal>;

constexpr auto& GetModal = FlagGetter<Form, &Form::GetModal>;

constexpr auto& SetShowOnlyControls = FlagSetter<Form, &Form::SetShowOnlyControls>;

constexpr auto& GetShowOnlyControls = FlagGetter<Form, &Form::GetShowOnlyControls>;

constexpr auto& SetPicture = TextSetter<Form, &Form::SetPicture>;

constexpr auto& GetPicture = TextGetter<Form, &Form::GetPicture>;

constexpr auto& SetInactiveModulationColor = ColorSetter<Form, &Form::SetInactiveModulationColor>;

constexpr auto& GetInactiveModulationColor = ColorComponentsGetter<Form, &Form::GetInactiveModulationColor>;

constexpr auto& SetCloseButtonVisible = FlagSetter<Form, &Form::SetCloseButtonVisible>;

constexpr auto& GetCloseButtonVisible = FlagGetter<Form, &Form::GetCloseButtonVisible>;

// 22 form entries plus 41 control entries (45 less the four named in Without) give 63.
// UpdatePosition is removed and not added back, so a form's table has none.
constexpr auto kFormMethods = Script::MakeMethods<63>(
    Script::Method<&Close>("Close"), Script::Method<&SetPosition>("SetPosition"),
    Script::Method<&SetOpacity>("SetOpacity"), Script::Method<&SetVisible>("SetVisible"),
    Script::Method<&SetModal>("SetModal"), Script::Method<&GetModal>("GetModal"),
    Script::Method<&SetShowOnlyControls>("SetShowOnlyControls"),
    Script::Method<&GetShowOnlyControls>("GetShowOnlyControls"), Script::Method<&SetPicture>("SetPicture"),
    Script::Method<&GetPicture>("GetPicture"),
    Script::Method<&SetInactiveModulationColor>("SetInactiveModulationColor"),
    Script::Method<&GetInactiveModulationColor>("GetInactiveModulationColor"),
    Script::Method<&SetCloseButtonVisible>("SetCloseButtonVisible"),
    Script::Method<&GetCloseButtonVisible>("GetCloseButtonVisible"),
    Script::Method<&NumberSetter<Form, &Form::SetCaptionHeight>>("SetCaptionHeight"),
    Script::Method<&NumberGetter<Form, &Form::GetCaptionHeight>>("GetCaptionHeight"),
    Script::Method<&NumberSetter<Form, &Form::SetBottomBorderHeight>>("SetBottomBorderHeight"),
    Script::Method<&NumberGetter<Form, &Form::GetBottomBorderHeight>>("GetBottomBorderHeight"),
    Script::Method<&NumberSetter<Form, &Form::SetLeftBorderWidth>>("SetLeftBorderWidth"),
    Script::Method<&NumberGetter<Form, &Form::GetLeftBorderWidth>>("GetLeftBorderWidth"),
    Script::Method<&NumberSetter<Form, &Form::SetRightBorderWidth>>("SetRightBorderWidth"),
    Script::Method<&NumberGetter<Form, &Form::GetRightBorderWidth>>("GetRightBorderWidth"),
    Script::Without<41>(kControlMethods, {"SetPosition", "SetVisible", "SetOpacity", "UpdatePosition"}));

const Script::MethodTableRegistrar g_formTable(Form::ScriptTypeName, kFormMethods);

// --- HUD --------------------------------------------------------------------------

constexpr auto& ShowCursor = FlagSetter<HUD, &HUD::ShowCursor>;

constexpr auto& IsCursorVisible = FlagGetter<HUD, &HUD::IsCursorVisible>;

int AddForm(HUD& hud, lua_State* state)
{
    // Only a value of the form type is accepted; a button or a plain control passed here is
    // ignored.
    if (Form* form = Script::ToObject<Form>(state, 1, Form::ScriptTypeName))
    {
        hud.AddForm(form);
    }
    return 0;
}

int GetForm(HUD& hud, lua_State* state)
{
    Form* form = nullptr;
    if (IsNumber(state, 1))
    {
        const lua_Number index = lua_tonumber(state, 1);
        // A zero-based index into GetForms, with the same range check and truncation as
        // GetControl.
        if (index >= 0 && index < static_cast<lua_Number>(hud.GetForms().size()))
        {
            form = hud.GetForms()[static_cast<std::size_t>(index)].Get();
        }
    }
    else if (lua_type(state, 1) == LUA_TSTRING)
    {
        // A string argument finds a form by name instead.
        form = hud.FindFormByName(lua_tostring(state, 1));
    }
    if (form == nullptr)
    {
        return 0;
    }
    form->PushToScript(state);
    return 1;
}

constexpr auto& IsLoading = FlagGetter<HUD, &HUD::IsLoading>;

// Five entries, matching the template argument.
constexpr auto kHUDMethods = Script::MakeMethods<5>(
    Script::Method<&ShowCursor>("ShowCursor"), Script::Method<&IsCursorVisible>("IsCursorVisible"),
    Script::Method<&AddForm>("AddForm"), Script::Method<&GetForm>("GetForm"),
    Script::Method<&IsLoading>("IsLoading"));

const Script::MethodTableRegistrar g_hudTable(HUD::ScriptTypeName, kHUDMethods);

} // namespace

} // namespace GUI
