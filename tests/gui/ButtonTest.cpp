// Buttons and radio buttons through the real display with a scripted mouse:
// visual states and the records they show, gating while disabled, the
// caption's place and clip, radio groups, records, and the script tables.

#include "HudTestSupport.h"

#include "gui/GUI_Button.h"
#include "gui/GUI_RadioButton.h"
#include "script/Script_MethodTable.h"

#include <gtest/gtest.h>

namespace button_test
{

using Core::RefPtr;
using GuiTest::Bytes;
using GuiTest::Written;
using Strings = std::vector<std::string>;

// Fixture for these tests: a display with form F at (100, 100), 500 by 300. Its helpers attach
// buttons and radio buttons and hook each one to the shared log, whose entries, such as B.Click,
// tests count by name.
class Buttons : public HudTest::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Both helpers place controls in client coordinates, and every screen point in these tests
        // rests on this form's client origin being (108, 108).
        form = AddForm("F", 100, 100, 500, 300);
    }

    // A button at (x, y) in the form's client area.
    RefPtr<GUI::Button> AddButton(const std::string& name, float x, float y, float w = 100, float h = 30)
    {
        // The button joins the form before it is placed, so (x, y) is read in F's client area:
        // (20, 20) lands at screen (128, 128), as the first test checks.
        RefPtr<GUI::Button> button(new GUI::Button());
        button->SetName(name);
        form->AddControl(button.Get());
        button->SetPosition(Math::Vector2D(x, y));
        button->SetControlSize(w, h);
        log.Listen(*button);
        return button;
    }

    // Any parent is accepted, so a test can build separate radio groups in the form and in a panel
    // of it. Every radio added here reports its checked changes into changes.
    RefPtr<GUI::RadioButton> AddRadio(GUI::Control& parent, const std::string& name, float x, float y)
    {
        RefPtr<GUI::RadioButton> radio(new GUI::RadioButton());
        radio->SetName(name);
        parent.AddControl(radio.Get());
        radio->SetPosition(Math::Vector2D(x, y));
        // Each checked change appends the control's name to changes, so a test can see exactly
        // which radios raised the event and in what order.
        radio->AddCheckedChangedListener(this, &Buttons::OnCheckedChanged);
        log.Listen(*radio);
        return radio;
    }

public:
    // A radio with no name appends an empty string, which ListenersJoinOnce relies on.
    void OnCheckedChanged(GUI::Control* control) { changes.push_back(control->GetName()); }

protected:
    RefPtr<GUI::Form> form;
    // Names in the order the events fired. Nothing clears the list for a test, so RadioGroups
    // clears it before each case.
    Strings changes;
};

TEST_F(Buttons, VisualStatesFollowTheMouseAndShowTheirRecords)
{
    // The form's client origin is (108, 108): the button spans x 128-228,
    // y 128-158.
    const RefPtr<GUI::Button> button = AddButton("B", 20, 20);
    // The mouse starts at screen (20, 20), outside the form, so the first step sees the button
    // only focused.
    MoveTo(20, 20);
    Frames(2);
    EXPECT_EQ(button->GetImage()->GetPosition(), Math::Vector2D(128, 128));
    EXPECT_EQ(button->GetImage()->GetWidth(), 100.0f);
    // The mouse position, whether the left button is held, and the visual state expected with its
    // record in the default map: Normal 0, Pressed 1, Hover 2, Focused 3.
    struct Step
    {
        const char* what;
        int x, y;
        bool down;
        std::uint32_t state, record;
    };
    const Step steps[] = {
        // The form's first update focused its first tab stop.
        {"focused", 20, 20, false, GUI::Button::Focused, 3},
        {"hover", 150, 140, false, GUI::Button::Hover, 2},
        // The press focuses the button but it stays pressed while held.
        {"pressed", 150, 140, true, GUI::Button::Pressed, 1},
        {"released", 150, 140, false, GUI::Button::Hover, 2},
        // Left while focused: focused.
        {"left", 20, 20, false, GUI::Button::Focused, 3},
    };
    // Each step moves the mouse, sets the button, then runs two frames before reading. The press
    // and release at the same spot must give exactly one Click and one ClickDone.
    for (const Step& step : steps)
    {
        MoveTo(step.x, step.y);
        source.SetKeyDown(LeftButton, step.down);
        Frames(2);
        EXPECT_EQ(button->GetVisualState(), step.state) << step.what;
        EXPECT_EQ(button->GetImage()->GetState(), step.record) << step.what;
    }
    EXPECT_EQ(log.Count("B.Click"), 1u);
    EXPECT_EQ(log.Count("B.ClickDone"), 1u);
    // With focus gone and the mouse away, the state falls back to Normal, record 0.
    button->Unfocus();
    Frame();
    EXPECT_EQ(button->GetImage()->GetState(), 0u);
}

TEST_F(Buttons, ADisabledButtonRaisesNothingAndGreysItsCaption)
{
    const RefPtr<GUI::Button> button = AddButton("B", 20, 20);
    button->SetText("Off");
    button->SetEnabled(false);
    // The click lands inside the disabled button's span (x 128-228, y 128-158).
    ClickAt(150, 140);
    Frames(2);
    EXPECT_EQ(button->GetVisualState(), GUI::Button::Disabled);
    // Record 4 of the default map.
    EXPECT_EQ(button->GetImage()->GetState(), 4u);
    // rfind with position 0 returns 0 only when the entry begins with "B.", so no event from the
    // clicked, disabled button may appear in the log.
    for (const std::string& entry : log.entries)
    {
        EXPECT_NE(entry.rfind("B.", 0), 0u) << entry;
    }
    // Only the red, green and blue of the grey caption are compared; alpha is not.
    const Math::Vector4 grey = button->GetTextDrawable()->color;
    EXPECT_FLOAT_EQ(grey.x, 0.6745098f);
    EXPECT_FLOAT_EQ(grey.y, 0.65882355f);
    EXPECT_FLOAT_EQ(grey.z, 0.6f);
    // Enabled again: normal, and the caption takes the text colour.
    button->SetEnabled(true);
    Frame();
    EXPECT_EQ(button->GetImage()->GetState(), 0u);
    EXPECT_FLOAT_EQ(button->GetTextDrawable()->color.x, 1.0f);
}

TEST_F(Buttons, CaptionsAreCentredOrStartAtTheCentreAndAreClipped)
{
    const RefPtr<GUI::Button> narrow = AddButton("N", 20, 20, 60, 30);
    const RefPtr<GUI::Button> wide = AddButton("W", 20, 100, 200, 30);
    // The narrow button is 60 wide, so this caption must overflow its centre part and be clipped,
    // while Ok fits in the wide one.
    narrow->SetText("A caption far wider than the button");
    wide->SetText("Ok");
    Frame();
    // The caption as it should be: at the centre's left edge + 2 (or
    // centred, + 2), cut by the centre part.
    const auto check = [&](const GUI::Button& button, bool centred)
    {
        const GUI::TRectangle& centre = button.GetImage()->GetPart(4);
        const RefPtr<Engine::BitmapFont>& font = button.GetFont();
        float width = 0.0f;
        float height = 0.0f;
        font->GetTextSize(button.GetText(), width, height);
        // Centring is chosen by width < centre width. The test asserts which case each button is
        // in, so the narrow caption really overflows.
        EXPECT_EQ(centred, width < centre.GetWidth()) << button.GetName();
        const float lineHeight = static_cast<float>(font->GetLineHeight());
        const float x = centre.GetLeft() + (centred ? (centre.GetWidth() - width) / 2.0f : 0.0f) + 2.0f;
        const float y = centre.GetBottom() + std::max(0.0f, (centre.GetHeight() - lineHeight) / 2.0f);
        GUI::Graphics& graphics = hud->GetGraphics();
        // The clip is reset and then set to the centre before preparing the string, so the
        // expected vertices are cut exactly as the button's are.
        graphics.ResetClip();
        graphics.SetClipRectangle(centre);
        Engine::StringRenderContext expected;
        graphics.PrepareString(expected, x, y, button.GetText(), font);
        const Engine::StringRenderContext& text = *button.GetTextDrawable();
        ASSERT_FALSE(text.vertices.empty()) << button.GetName();
        ASSERT_EQ(text.vertices.size(), expected.vertices.size()) << button.GetName();
        // Exact float equality: the button's caption must match this computation vertex for
        // vertex, not merely come close.
        for (std::size_t i = 0; i < text.vertices.size(); ++i)
        {
            EXPECT_EQ(text.vertices[i].x, expected.vertices[i].x) << button.GetName() << i;
            EXPECT_EQ(text.vertices[i].y, expected.vertices[i].y) << button.GetName() << i;
        }
        // Every vertex lies horizontally inside the centre, which is what the clip guarantees for
        // the overflowing caption.
        for (const Math::Vector3& v : text.vertices)
        {
            EXPECT_GE(v.x, centre.GetLeft()) << button.GetName();
            EXPECT_LE(v.x, centre.GetRight()) << button.GetName();
        }
    };
    check(*narrow, false);
    check(*wide, true);
    // A new text, of the same length or of another, and the same text set
    // again are drawn as they are in the next frame.
    wide->SetText("No");
    narrow->SetText("Ok");
    Frame();
    check(*narrow, true);
    check(*wide, true);
    // Setting the same text again must still leave the caption correctly laid out.
    wide->SetText("No");
    Frame();
    check(*wide, true);
    // So is a caption whose form moved, whose image took another record
    // or whose colour changed since the last frame.
    form->SetPosition(Math::Vector2D(130.5f, 90));
    Frame();
    check(*narrow, true);
    check(*wide, true);
    // Mapping Normal to record 2 changes the image's parts, and the caption must be laid out
    // against the new centre after a frame.
    wide->SetStateRecord(GUI::Button::Normal, 2);
    wide->ApplyVisualState();
    Frame();
    check(*wide, true);
    const Math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    wide->SetTextModulationColor(red);
    Frame();
    // The drawn red, green and blue equal the modulation colour exactly.
    const Math::Vector4& drawn = wide->GetTextDrawable()->color;
    EXPECT_EQ(drawn.x, red.x);
    EXPECT_EQ(drawn.y, red.y);
    EXPECT_EQ(drawn.z, red.z);
}

TEST_F(Buttons, TheArrowShowsWithFocusToParent)
{
    const RefPtr<GUI::Button> button = AddButton("B", 20, 20, 40, 30);
    button->SetFocusToParent(true);
    Frame();
    // drawn compares by pointer against the render queue's screen objects, proving the arrow is
    // actually queued and not merely built.
    const auto& objects = scene->GetRenderQueue().GetScreenObjects();
    const auto drawn = [&](const Core::RefPtr<GUI::ImageRenderContext>& context)
    { return std::any_of(objects.begin(), objects.end(), [&](const auto& o) { return o.Get() == context.Get(); }); };
    ASSERT_TRUE(drawn(button->GetArrowContext()));
    // A square of the arrow's width, centred.
    const GUI::ImageRenderContext& arrow = *button->GetArrowContext();
    const float side = static_cast<float>(button->GetArrowTexture()->GetWidth());
    // The button starts at screen x 128 and is 40 wide, so a square arrow of side s starts at 128
    // + (40 - s) / 2: s = 16 gives 140.
    EXPECT_FLOAT_EQ(arrow.vertices[0].x, 128 + (40 - side) / 2);
    EXPECT_FLOAT_EQ(arrow.vertices[2].x - arrow.vertices[0].x, side);
    EXPECT_EQ(arrow.texture, button->GetArrowTexture());
    // After one frame the disabled button draws the disabled arrow texture instead.
    button->SetEnabled(false);
    Frame();
    EXPECT_EQ(button->GetArrowContext()->texture, button->GetDisabledArrowTexture());
}

TEST_F(Buttons, RadioGroups)
{
    // Two groups: three in the form, two in a panel of it.
    const RefPtr<GUI::RadioButton> a = AddRadio(*form, "A", 20, 20);
    const RefPtr<GUI::RadioButton> b = AddRadio(*form, "B", 20, 50);
    const RefPtr<GUI::RadioButton> c = AddRadio(*form, "C", 20, 80);
    // The panel gives X and Y a group of their own, separate from A, B and C in the form.
    const RefPtr<GUI::Control> panel = AddChild(*form, "P", 200, 20, 200, 200);
    const RefPtr<GUI::RadioButton> x = AddRadio(*panel, "X", 10, 10);
    const RefPtr<GUI::RadioButton> y = AddRadio(*panel, "Y", 10, 40);
    // A is disabled, so the first update must skip it and check B.
    a->SetEnabled(false);
    Frame();
    // The first update checks the first enabled radio button of each group.
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(x->GetChecked());
    // Exactly one change per group, B before X.
    EXPECT_EQ(changes, (Strings{"B", "X"}));
    // A is enabled again but stays unchecked, so the cases start with B and X checked.
    a->SetEnabled(true);

    // Each case gives a call, the names it must raise, and every radio expected checked
    // afterwards; all five radios are compared.
    struct Case
    {
        const char* what;
        GUI::RadioButton* target;
        bool value;
        Strings changes;
        std::vector<GUI::RadioButton*> checked;
    };
    // Checking C unchecks B without reporting B. Checking a checked radio raises nothing.
    // Unchecking C leaves its group with none checked and raises nothing.
    const Case cases[] = {
        {"check C", c.Get(), true, {"C"}, {c.Get(), x.Get()}},
        {"again", c.Get(), true, {}, {c.Get(), x.Get()}},
        {"other group", y.Get(), true, {"Y"}, {c.Get(), y.Get()}},
        {"uncheck", c.Get(), false, {}, {y.Get()}},
        {"recheck", c.Get(), true, {"C"}, {c.Get(), y.Get()}},
    };
    const std::vector<GUI::RadioButton*> all = {a.Get(), b.Get(), c.Get(), x.Get(), y.Get()};
    for (const Case& step : cases)
    {
        changes.clear();
        step.target->SetChecked(step.value);
        EXPECT_EQ(changes, step.changes) << step.what;
        for (GUI::RadioButton* radio : all)
        {
            // A radio is expected checked only if the case's checked list contains it.
            const bool expected = std::count(step.checked.begin(), step.checked.end(), radio) != 0;
            EXPECT_EQ(radio->GetChecked(), expected) << step.what << " " << radio->GetName();
        }
    }

    // The sibling that loses the check shows 6 -> 1, or 0 when focused.
    b->SetChecked(true);
    EXPECT_EQ(b->GetImage()->GetState(), 6u);
    a->SetChecked(true);
    EXPECT_EQ(b->GetImage()->GetState(), 1u);
    b->Focus();
    b->SetChecked(true);
    EXPECT_EQ(b->GetImage()->GetState(), 5u);
    a->SetChecked(true);
    EXPECT_EQ(b->GetImage()->GetState(), 0u);

    // A click checks: hover and pressed looks on the way.
    MoveTo(108 + 20 + 6, 108 + 80 + 6);
    Frames(2);
    // While unchecked, hovering shows 3 and pressing shows 4. After the release C is checked, A
    // loses the check, and C shows 8.
    EXPECT_EQ(c->GetImage()->GetState(), 3u);
    Press();
    Frame();
    EXPECT_EQ(c->GetImage()->GetState(), 4u);
    Release();
    Frame();
    EXPECT_TRUE(c->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    EXPECT_EQ(c->GetImage()->GetState(), 8u);
    EXPECT_EQ(log.Count("C.Click"), 1u);
    // Disabled: record 7 (checked) or 2.
    c->SetEnabled(false);
    EXPECT_EQ(c->GetImage()->GetState(), 7u);
    a->SetEnabled(false);
    EXPECT_EQ(a->GetImage()->GetState(), 2u);
}

TEST_F(Buttons, ListenersJoinOnce)
{
    RefPtr<GUI::RadioButton> radio(new GUI::RadioButton());
    Buttons* self = this;
    // Adding the same object and method again returns false, and so does a null object, which
    // leaves one listener.
    EXPECT_TRUE(radio->AddCheckedChangedListener(self, &Buttons::OnCheckedChanged));
    EXPECT_FALSE(radio->AddCheckedChangedListener(self, &Buttons::OnCheckedChanged));
    EXPECT_FALSE(radio->AddCheckedChangedListener<Buttons>(nullptr, &Buttons::OnCheckedChanged));
    EXPECT_EQ(radio->GetCheckedChangedListenerCount(), 1u);
    // Without a parent the radio button forms no group.
    radio->SetChecked(true);
    EXPECT_EQ(changes, (Strings{""}));
}

// A button that notes whether it had an image when it was made.
class ProbeButton : public GUI::Button
{
    // ProbeButton records in its static flag whether GetImage() was already set while the
    // constructor ran. Each new ProbeButton overwrites the flag.
    CORE_DECLARE_OBJECT(ProbeButton)

public:
    ProbeButton() { madeWithImage = static_cast<bool>(GetImage()); }
    static inline bool madeWithImage = true;
};
// The class is declared under the name ProbeButton with base Button, and the registrar binds that
// name to Create. The load in RecordsReadBack therefore makes a ProbeButton again.
CORE_DEFINE_OBJECT_BASICS(ProbeButton, "ProbeButton", "Button", "ButtonTest", __LINE__)
Core::Object* ProbeButton::Clone() const
{
    return new ("ButtonTest", __LINE__) ProbeButton();
}
const Core::ClassRegistrar g_probeRegistrar("ProbeButton", &ProbeButton::Create);

TEST_F(Buttons, RecordsReadBackAndDamagedOnesChangeNothing)
{
    const RefPtr<GUI::Button> button = AddButton("B", 20, 20);
    button->SetText("Saved");
    // A record other than the default for Hover, so the read-back shows the map was saved.
    button->SetStateRecord(GUI::Button::Hover, 6);
    const RefPtr<GUI::RadioButton> radio = AddRadio(*form, "R", 20, 80);
    RefPtr<ProbeButton> probe(new ProbeButton());
    // A ProbeButton made directly already has its image.
    EXPECT_TRUE(ProbeButton::madeWithImage);
    form->AddControl(probe.Get());
    probe->SetPosition(Math::Vector2D(300, 200));
    // The mouse rests on B, so the saved visual state is Hover.
    MoveTo(150, 140);
    Frames(2);
    ASSERT_TRUE(radio->GetChecked());

    // Save, clear, load, then save again: the bytes must match, so the round trip keeps everything
    // the record holds.
    const Bytes saved = Written([&](Core::File& file) { hud->Save(file); });
    hud->Clear();
    {
        Core::MemoryFile file(saved.data(), static_cast<std::uint32_t>(saved.size()));
        ASSERT_TRUE(hud->Load(file));
    }
    // Made while the display loaded: no image until its read.
    EXPECT_FALSE(ProbeButton::madeWithImage);
    EXPECT_EQ(Written([&](Core::File& file) { hud->Save(file); }), saved);
    GUI::Form* loaded = hud->FindFormByName("F");
    ASSERT_NE(loaded, nullptr);
    auto* readButton = dynamic_cast<GUI::Button*>(loaded->GetControl("B"));
    auto* readRadio = dynamic_cast<GUI::RadioButton*>(loaded->GetControl("R"));
    ASSERT_NE(readButton, nullptr);
    ASSERT_NE(readRadio, nullptr);
    EXPECT_EQ(readButton->GetText(), "Saved");
    EXPECT_EQ(readButton->GetStateRecord(GUI::Button::Hover), 6u);
    EXPECT_EQ(readButton->GetVisualState(), GUI::Button::Hover);
    EXPECT_TRUE(readRadio->GetChecked());
    ASSERT_TRUE(readButton->GetArrowContext());

    // A button's record with a visual state past the map, or a radio
    // button's checked flag of 2: the read fails and changes nothing.
    const RefPtr<GUI::Button> loneButton(new GUI::Button());
    const RefPtr<GUI::RadioButton> loneRadio(new GUI::RadioButton());
    // The written button record ends with its image. The damaged byte lies imageBytes + 4 from the
    // end, four bytes before the image, and setting it to 5 gives a visual state past the map. The
    // radio's checked flag is its last byte.
    const std::size_t imageBytes =
        Written([&](Core::File& file) { file.WriteObject(loneButton->GetImage().Get()); }).size();
    struct Case
    {
        const char* what;
        GUI::Control* control;
        std::size_t fromEnd; // where the value lies, counted from the record's end
        std::uint8_t value;
    };
    const Case cases[] = {
        {"visual state 5", loneButton.Get(), imageBytes + 4, 5},
        {"checked 2", loneRadio.Get(), 1, 2},
    };
    for (const Case& c : cases)
    {
        const Bytes before = Written([&](Core::File& file) { c.control->Write(file); });
        Bytes bytes = before;
        // Only that one byte differs from a sound record.
        bytes[bytes.size() - c.fromEnd] = c.value;
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        c.control->Read(file);
        // The read must fail, and the rewrite must match before: a failed read leaves the control
        // as it was.
        EXPECT_TRUE(file.Failed()) << c.what;
        EXPECT_EQ(Written([&](Core::File& f) { c.control->Write(f); }), before) << c.what;
        // Unchanged, the record reads.
        Core::MemoryFile good(before.data(), static_cast<std::uint32_t>(before.size()));
        c.control->Read(good);
        EXPECT_FALSE(good.Failed()) << c.what;
    }
}

TEST_F(Buttons, ScriptTables)
{
    const Script::MethodTable* buttonTable = Script::FindMethodTable("Button");
    const Script::MethodTable* radioTable = Script::FindMethodTable("RadioButton");
    ASSERT_NE(buttonTable, nullptr);
    ASSERT_NE(radioTable, nullptr);
    // RadioButton's table is Button's 45 methods plus SetChecked and GetChecked at 45 and 46.
    ASSERT_EQ(buttonTable->count, 45u);
    ASSERT_EQ(radioTable->count, 47u);
    // Records 39 to 44 hold these six names, in this order, in both tables.
    const Strings own = {"SetModulationColor", "SetPosition", "SetVisible", "SetEnabled", "SetOpacity",
                         "UpdatePosition"};
    for (std::size_t i = 0; i < own.size(); ++i)
    {
        EXPECT_EQ(buttonTable->records[39 + i].name, own[i]);
        EXPECT_EQ(radioTable->records[39 + i].name, own[i]);
    }
    EXPECT_EQ(std::string(radioTable->records[45].name), "SetChecked");
    EXPECT_EQ(std::string(radioTable->records[46].name), "GetChecked");

    const RefPtr<GUI::Button> button = AddButton("B", 20, 20);
    const RefPtr<GUI::RadioButton> radio = AddRadio(*form, "R", 20, 80);
    GuiTest::LuaState lua;
    lua_State* state = lua.Get();
    button->PushToScript(state);
    lua_setglobal(state, "button");
    radio->PushToScript(state);
    lua_setglobal(state, "radio");
    // Run returns the error text, empty when the script succeeded.
    EXPECT_EQ(lua.Run("button:SetPosition(30, 40); button:SetModulationColor({R = 1, G = 0, B = 0, A = 1})"),
              "");
    // Script positions are in client coordinates too, so the image moves to 108 + 30, 108 + 40.
    EXPECT_EQ(button->GetImage()->GetPosition(), Math::Vector2D(108 + 30, 108 + 40));
    EXPECT_EQ(button->GetImage()->GetModulationColor().y, 0.0f);
    // SetPosition also accepts a point made by CreatePoint.
    EXPECT_EQ(lua.Run("radio:SetPosition(CreatePoint(50, 60)); radio:SetChecked(true)"), "");
    EXPECT_EQ(radio->GetPosition(), Math::Vector2D(50, 60));
    EXPECT_EQ(lua.Value("radio:GetChecked()"), "true");
    EXPECT_EQ(lua.Run("radio:SetVisible(false)"), "");
    EXPECT_FALSE(radio->GetImage()->IsVisible());
    EXPECT_EQ(lua.Value("button:GetParent():GetName()"), "F");

    // Every method with no argument and with every wrong kind.
    const std::string calls = R"(
        local args = { {}, {'x'}, {{}}, {true}, {1e308}, {-1}, {0/0}, {nil, 3}, {'a', 'b', 'c'}, {print} }
        for _, target in ipairs({button, radio}) do
          for name, _ in pairs(names) do
            for _, a in ipairs(args) do
              if name ~= 'Destroy' then pcall(target[name], target, unpack(a)) end
            end
          end
        end
    )";
    // The names table holds every radio method name as a key, so pairs visits them in no set
    // order.
    lua_newtable(state);
    for (std::size_t i = 0; i < radioTable->count; ++i)
    {
        lua_pushboolean(state, 1);
        lua_setfield(state, -2, radioTable->records[i].name);
    }
    lua_setglobal(state, "names");
    // Empty output: every call, with every kind of argument, returned to Lua.
    EXPECT_EQ(lua.Run(calls), "");
    // The display still runs frames with whatever state the calls left.
    Frames(2);
}

} // namespace button_test
