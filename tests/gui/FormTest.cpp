// Forms through the real display with a scripted mouse: the frame's
// geometry, the close button, dragging by the caption, show-only-controls,
// modal forms and the attention flash, closing, records and the script
// table.

#include "HudTestSupport.h"

#include "gui/GUI_Button.h"
#include "gui/GUI_RadioButton.h"
#include "script/Script_MethodTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace form_test
{

using Core::RefPtr;
using GuiTest::Bytes;
using GuiTest::Written;
using GUI::Form;

// The comparison is exact on all four components. It is used to match frame colours against
// Form::ActiveColor and Form::InactiveColor.
bool Same(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

class Forms : public HudTest::HudTest
{
protected:
    // The result is true only when the parts context holds part 4 and that same context object,
    // compared by pointer, is among the render queue's screen objects.
    bool FrameDrawn(const Form& form) const
    {
        // The caption image's centre part, queued with the image's parts.
        const Core::RefPtr<GUI::PartsRenderContext>& parts =
            form.GetFrameImage(Form::CaptionImage)->GetDrawnParts();
        const auto& objects = scene->GetRenderQueue().GetScreenObjects();
        return parts->HoldsPart(4) && std::any_of(objects.begin(), objects.end(), [&](const auto& object)
                                                  { return object.Get() == parts.Get(); });
    }
};

// The display's layout pass hands each child its parent's absolute
// position: every rectangle it leaves is the one the control's own absolute
// position gives, off the pixel grid and three levels down, after sizes
// changed without a layout of their own and a nested form added its frame.
// The pass is left out while nothing changed; each kind of change between
// frames brings it back.
TEST_F(Forms, TheLayoutPassPlacesEveryControlAtItsAbsolutePosition)
{
    // Fractional positions such as (100.25, 50.5) keep every rectangle off whole pixels.
    const RefPtr<Form> form = AddForm("F", 100.25f, 50.5f, 400, 300);
    const RefPtr<GUI::Control> panel = AddChild(*form, "P", 10.5f, 20.125f, 200, 150);
    const RefPtr<GUI::Control> inner = AddChild(*panel, "I", 190.75f, 3.3f, 30, 30);
    // The nested form is built directly and added under the panel, so it sits three levels down
    // and adds its own client offset for its child.
    const RefPtr<Form> nested(new Form(Math::Vector2D(0.1f, 40.7f), 120, 90));
    panel->AddControl(nested.Get());
    const RefPtr<GUI::Control> deep = AddChild(*nested, "D", 5.5f, 6.25f, 40, 40);
    // Both sizes change after the children are placed and before any frame has run.
    panel->SetControlSize(180.5f, 150);
    deep->SetControlSize(300, 10);
    const GUI::Control* controls[] = {form.Get(), panel.Get(), inner.Get(), nested.Get(), deep.Get()};
    // For each control, the rectangle must be its absolute position with its own size. Controls
    // with no parent or with clip mode 0 skip the clip check. Clip mode 2 cuts against the
    // parent's visible client rectangle, and any other mode cuts against the parent's visible
    // rectangle. A miss gives a default rectangle.
    const auto check = [&](const char* when)
    {
        for (const GUI::Control* control : controls)
        {
            const Math::Vector2D at = control->GetAbsolutePosition();
            EXPECT_EQ(control->GetRectangle(),
                      GUI::NRectangle(at.x, at.y, control->GetWidth(), control->GetHeight()))
                << control->GetName() << " " << when;
            const GUI::Control* parent = control->GetParent();
            if (parent == nullptr || control->GetClipMode() == 0)
            {
                continue;
            }
            GUI::NRectangle visible;
            const GUI::NRectangle& clip =
                control->GetClipMode() == 2 ? parent->GetVisibleClientRectangle() : parent->GetVisibleRectangle();
            if (!GUI::NRectangle::Intersect(visible, control->GetRectangle(), clip))
            {
                visible = GUI::NRectangle();
            }
            EXPECT_EQ(control->GetVisibleRectangle(), visible) << control->GetName() << " " << when;
        }
    };
    Frame();
    check("first");
    // The inner control reaches past the narrowed panel: it is cut.
    EXPECT_LT(inner->GetVisibleRectangle().GetWidth(), 30.0f);

    // Frames without changes keep the layout; each kind of change between
    // frames is laid out by the next one.
    Frame();
    check("unchanged");
    // At 400 wide the panel holds all of inner: 190.75 + 30 < 400.
    panel->SetControlSize(400, 150);
    Frame();
    check("panel widened");
    EXPECT_EQ(inner->GetVisibleRectangle().GetWidth(), 30.0f);
    nested->SetLeftBorderWidth(20);
    Frame();
    check("border");
    // With clip mode 0 the check skips the clip test, and the visible rectangle must be the full
    // rectangle.
    deep->SetClipMode(0);
    Frame();
    check("clip mode");
    EXPECT_EQ(deep->GetVisibleRectangle(), deep->GetRectangle());
    form->SetPosition(Math::Vector2D(7.5f, 9.25f));
    Frame();
    check("form moved");
}

// What a control takes from its ancestors, walked up afresh.
struct Inherited
{
    // This is the absolute position, summed from the root down.
    Math::Vector2D at;
    float opacity = 1.0f;
    bool visible = true;
    bool enabled = true;
};

// The function recurses to the root, which keeps its own position, opacity and flags. Each level
// below adds the parent's client offset and its own position, and ANDs visibility and enabling.
// Opacity multiplies in only when the inherited value is below 1. For example, form 0.5 and panel
// 0.25 give the panel 0.125 and give inner 1 × 0.125.
Inherited WalkUp(const GUI::Control& control)
{
    const GUI::Control* parent = control.GetParent();
    if (parent == nullptr)
    {
        return {control.GetPosition(), control.GetOwnOpacity(), control.GetOwnVisible(), control.GetOwnEnabled()};
    }
    const Inherited above = WalkUp(*parent);
    const Math::Vector2D offset = parent->GetClientOffset();
    const Math::Vector2D& own = control.GetPosition();
    return {Math::Vector2D(above.at.x + offset.x + own.x, above.at.y + offset.y + own.y),
            above.opacity < 1.0f ? control.GetOwnOpacity() * above.opacity : control.GetOwnOpacity(),
            control.GetOwnVisible() && above.visible, control.GetOwnEnabled() && above.enabled};
}

// A control keeps what it inherits between reads: every change above it,
// made after it was read, shows in its next read, inside a frame and
// across frames.
TEST_F(Forms, WhatAControlInheritsFollowsEveryChangeAboveIt)
{
    const RefPtr<Form> form = AddForm("F", 100, 50, 400, 300);
    const RefPtr<GUI::Control> panel = AddChild(*form, "P", 10, 20, 200, 150);
    const RefPtr<GUI::Control> inner = AddChild(*panel, "I", 5, 6, 30, 30);
    const RefPtr<Form> other = AddForm("G", 500, 40, 200, 200);
    // The control's own getters are compared against a fresh walk up its current parents.
    const auto check = [&](const std::string& when)
    {
        const Inherited expected = WalkUp(*inner);
        EXPECT_EQ(inner->GetAbsolutePosition(), expected.at) << when;
        EXPECT_EQ(inner->GetOpacity(), expected.opacity) << when;
        EXPECT_EQ(inner->IsVisible(), expected.visible) << when;
        EXPECT_EQ(inner->IsEnabled(), expected.enabled) << when;
    };
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    // Changes are never undone, so each one runs on top of all the earlier ones. For example, the
    // panel becomes a quarter opaque while the form is still half opaque.
    const Change changes[] = {
        {"form hidden", [&] { form->SetVisible(false); }},
        {"form shown", [&] { form->SetVisible(true); }},
        {"panel disabled", [&] { panel->SetEnabled(false); }},
        {"panel enabled", [&] { panel->SetEnabled(true); }},
        {"form half opaque", [&] { form->SetOpacity(0.5f); }},
        {"panel a quarter opaque", [&] { panel->SetOpacity(0.25f); }},
        {"form moved", [&] { form->SetPosition(Math::Vector2D(7.5f, 9.25f)); }},
        {"panel moved", [&] { panel->SetPosition(Math::Vector2D(30, 40)); }},
        {"form's left border", [&] { form->SetLeftBorderWidth(13); }},
        {"form's bottom border", [&] { form->SetBottomBorderHeight(11); }},
        {"panel gone", [&] { panel->Destroy(); }},
        {"inner placed on another form", [&] { other->AddControl(inner.Get()); }},
        {"other form moved", [&] { other->SetPosition(Math::Vector2D(60, 70)); }},
    };
    Frame();
    check("first frame");
    for (const Change& change : changes)
    {
        // Each change is checked twice: at once inside the same frame, and again after a frame has
        // run.
        change.make();
        check(std::string(change.what) + ", same frame");
        Frame();
        check(std::string(change.what) + ", next frame");
    }
    // AddControl on the other form has moved inner there.
    EXPECT_EQ(inner->GetParent(), other.Get());
}

TEST_F(Forms, FrameGeometryAndTheCloseButton)
{
    const RefPtr<Form> form = AddForm("F", 100, 50, 400, 300);
    const RefPtr<GUI::Control> child = AddChild(*form, "C", 10, 20, 50, 50);
    // The client offset is (8, 8). The client rectangle is 400 - 8 - 8 = 384 wide and 300 - 8 - 32
    // = 260 high, the 32 being the caption. The child at (10, 20) therefore lands at (118, 78).
    EXPECT_EQ(form->GetClientOffset(), Math::Vector2D(8, 8));
    EXPECT_EQ(form->GetClientRectangle(), GUI::NRectangle(108, 58, 384, 260));
    EXPECT_EQ(child->GetRectangle(), GUI::NRectangle(118, 78, 50, 50));
    // Frame image i must be at places[i] with sizes[i]: the caption at y 50 + 300 - 32 = 318, the
    // bottom border at y 50, and 8-wide sides spanning the 260 between them, the right one at x
    // 100 + 400 - 8 = 492. Each image's state equals its index.
    const Math::Vector2D places[] = {{100, 318}, {100, 50}, {100, 58}, {492, 58}};
    const Math::Vector2D sizes[] = {{400, 32}, {400, 8}, {8, 260}, {8, 260}};
    for (std::uint32_t i = 0; i < Form::FrameImageCount; ++i)
    {
        const auto& image = *form->GetFrameImage(static_cast<Form::FrameImage>(i));
        EXPECT_EQ(image.GetPosition(), places[i]) << i;
        EXPECT_EQ(Math::Vector2D(image.GetWidth(), image.GetHeight()), sizes[i]) << i;
        EXPECT_EQ(image.GetState(), i);
    }
    EXPECT_EQ(form->GetCaptionBar(), GUI::NRectangle(100, 318, 400, 32));

    const GUI::Button& close = *form->GetCloseButton();
    EXPECT_EQ(close.GetName(), "CloseCloseClose");
    EXPECT_EQ(close.GetParent(), form.Get());
    EXPECT_FALSE(close.GetTabStop());
    EXPECT_FALSE(close.GetAcceptsEnter());
    EXPECT_EQ(close.GetClipMode(), 1u);
    // These are the expected record numbers per button state index. The close test below shows 6
    // while hovered and 5 while pressed.
    const std::uint32_t records[GUI::Button::StateCount] = {4, 5, 6, 4, 4};
    for (std::uint32_t state = 0; state < GUI::Button::StateCount; ++state)
    {
        EXPECT_EQ(close.GetStateRecord(state), records[state]);
    }

    // The close button's side is the caption height minus 2 within
    // [2, 20], two units inside the top-right corner.
    struct Case
    {
        float caption, side;
    };
    // Caption 10 gives side 8. Caption 40 gives 38, capped to 20. Caption 3 gives 1, raised to 2.
    // Caption 32 gives 30, capped to 20. The top-right corner is (500, 350), so the button's left
    // is 500 - side - 2.
    for (const Case c : {Case{10, 8}, Case{40, 20}, Case{3, 2}, Case{32, 20}})
    {
        form->SetCaptionHeight(c.caption);
        EXPECT_EQ(close.GetWidth(), c.side) << c.caption;
        EXPECT_EQ(close.GetHeight(), c.side) << c.caption;
        EXPECT_EQ(close.GetRectangle(), GUI::NRectangle(500 - c.side - 2, 350 - c.side - 2, c.side, c.side))
            << c.caption;
        EXPECT_EQ(close.GetImage()->GetPosition(), Math::Vector2D(500 - c.side - 2, 350 - c.side - 2));
    }
    // Moved, the frame, the close button and the children follow.
    form->SetPosition(Math::Vector2D(0, 0));
    // At (0, 0), with the last caption of 32 and side 20, the right border sits at 400 - 8 and the
    // close image at 400 - 22.
    EXPECT_EQ(form->GetFrameImage(Form::RightImage)->GetPosition(), Math::Vector2D(392, 8));
    EXPECT_EQ(close.GetImage()->GetPosition(), Math::Vector2D(400 - 22, 300 - 22));
    EXPECT_EQ(child->GetRectangle(), GUI::NRectangle(18, 28, 50, 50));
    // Half transparent: the close button shows half, not a quarter.
    form->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(close.GetImage()->GetOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(form->GetFrameImage(Form::CaptionImage)->GetOpacity(), 0.5f);
}

TEST_F(Forms, DraggingByTheCaption)
{
    // The caption spans y 368..400, so y 385 is on it. y 200 is in the client area, and y 103 is
    // in the 100..108 bottom border.
    const RefPtr<Form> form = AddForm("F", 100, 100, 400, 300);
    Frame();
    struct Case
    {
        const char* what;
        int fromX, fromY;
        bool drags;
    };
    const Case cases[] = {
        {"caption", 200, 385, true},
        {"client area", 200, 200, false},
        {"bottom border", 200, 103, false},
    };
    for (const Case& c : cases)
    {
        form->SetPosition(Math::Vector2D(100, 100));
        MoveTo(c.fromX, c.fromY);
        Frames(2);
        Press();
        Frame();
        for (int step = 1; step <= 5; ++step)
        {
            // Each step moves 10 right and 7 down. A dragged form moves by the same amount from
            // (100, 100), and any other form must not move.
            MoveTo(c.fromX + 10 * step, c.fromY - 7 * step);
            Frame();
            const Math::Vector2D expected =
                c.drags ? Math::Vector2D(100.0f + 10 * step, 100.0f - 7 * step) : Math::Vector2D(100, 100);
            EXPECT_EQ(form->GetPosition(), expected) << c.what << " " << step;
        }
        Release();
        Frame();
        EXPECT_FALSE(form->IsDragging()) << c.what;
        // Released, the form stays where it is.
        const Math::Vector2D rest = form->GetPosition();
        MoveTo(c.fromX + 100, c.fromY - 50);
        Frames(2);
        EXPECT_EQ(form->GetPosition(), rest) << c.what;
    }

    // With only its controls shown: no frame, no close button, no drag.
    form->SetShowOnlyControls(true);
    // Show-only-controls hides the close button but keeps its own setting, so the button shows
    // again once the mode is turned off.
    EXPECT_TRUE(form->GetCloseButtonVisible());
    EXPECT_FALSE(form->GetCloseButton()->IsVisible());
    MoveTo(200, 385);
    Frames(2);
    EXPECT_FALSE(FrameDrawn(*form));
    Press();
    Frame();
    MoveTo(250, 300);
    Frame();
    EXPECT_EQ(form->GetPosition(), Math::Vector2D(100, 100));
    Release();
    Frame();
    form->SetShowOnlyControls(false);
    EXPECT_TRUE(form->GetCloseButton()->IsVisible());
    form->SetCloseButtonVisible(false);
    EXPECT_FALSE(form->GetCloseButton()->IsVisible());
}

TEST_F(Forms, ModalFormsAndTheAttentionFlash)
{
    const RefPtr<Form> main = AddForm("Main", 50, 50, 400, 300);
    const RefPtr<GUI::Control> inside = AddChild(*main, "I", 20, 20, 100, 50);
    const RefPtr<Form> first = AddForm("First", 500, 400, 200, 150);
    const RefPtr<Form> second = AddForm("Second", 600, 100, 200, 150);
    first->SetModal(true);
    EXPECT_EQ(hud->GetModalForm(), first.Get());
    // Only one form is modal at a time. Making the second modal clears the first and makes the
    // second active.
    second->SetModal(true);
    EXPECT_FALSE(first->GetModal());
    EXPECT_TRUE(second->GetModal());
    EXPECT_EQ(hud->GetModalForm(), second.Get());
    EXPECT_EQ(hud->GetActiveForm(), second.Get());
    second->SetModal(false);
    EXPECT_EQ(hud->GetModalForm(), nullptr);
    second->SetModal(true);
    Frame();
    // After a frame, the modal form is last in the hud's form list.
    EXPECT_EQ(hud->GetForms().back().Get(), second.Get());
    {
        // A form made modal before it is added becomes modal when added.
        const RefPtr<Form> early(new Form(Math::Vector2D(0, 0), 50, 50));
        early->SetModal(true);
        hud->AddForm(early.Get());
        EXPECT_EQ(hud->GetModalForm(), early.Get());
        EXPECT_FALSE(second->GetModal());
        early->Destroy();
        Frame();
        // After the early form has gone, the second form is made modal again for the flash test.
        second->SetModal(true);
        Frame();
    }
    EXPECT_TRUE(Same(second->GetFrameColor(), Form::ActiveColor));
    EXPECT_TRUE(Same(main->GetFrameColor(), Form::InactiveColor));

    // A click on a blocked control: no event there, the modal form flashes
    // for 0.8 s, switching colour every 0.1 s, and ends active.
    log.entries.clear();
    // Main's client starts at (58, 58), so its child spans 78..178 by 78..128 and (100, 100) hits
    // it. The modal form blocks the click.
    ClickAt(100, 100);
    EXPECT_TRUE(log.Of({"MouseDown", "Click"}).empty());
    ASSERT_TRUE(second->HasAttention());
    std::vector<bool> active;
    // There are eight samples 7 frames apart. Samples 0 to 6 must alternate, and the eighth is not
    // compared.
    for (int sample = 0; sample < 8; ++sample)
    {
        Frames(7);
        active.push_back(Same(second->GetFrameColor(), Form::ActiveColor));
    }
    for (std::size_t i = 1; i < 7; ++i)
    {
        EXPECT_NE(active[i], active[i - 1]) << i;
    }
    // After 56 + 10 frames in total, the flash is over and the form is left active.
    Frames(10);
    EXPECT_FALSE(second->HasAttention());
    EXPECT_TRUE(Same(second->GetFrameColor(), Form::ActiveColor));
    EXPECT_EQ(hud->GetActiveForm(), second.Get());
}

// A form that counts the closing hook.
class ClosingForm : public Form
{
public:
    // The form has a fixed place and size. Each call to the closing hook adds one.
    ClosingForm() : Form(Math::Vector2D(300, 200), 300, 200) {}
    void OnClosing() override { ++closings; }
    int closings = 0;
};

TEST_F(Forms, ClosingFromTheCloseButton)
{
    RefPtr<ClosingForm> form(new ClosingForm());
    form->SetName("Closing");
    hud->AddForm(form.Get());
    Frame();
    const GUI::NRectangle close = form->GetCloseButton()->GetRectangle();
    // The click point is the close button's centre, truncated to whole pixels.
    const int x = static_cast<int>(close.GetLeft() + close.GetWidth() / 2);
    const int y = static_cast<int>(close.GetBottom() + close.GetHeight() / 2);
    MoveTo(x, y);
    Frames(2);
    // The image state follows the button's state records: 6 while hovered, 5 while pressed.
    EXPECT_EQ(form->GetCloseButton()->GetImage()->GetState(), 6u);
    Press();
    Frame();
    EXPECT_EQ(form->GetCloseButton()->GetImage()->GetState(), 5u);
    Release();
    Frame();
    // Closed in this frame: still drawn, already unregistered.
    EXPECT_EQ(form->closings, 1);
    EXPECT_TRUE(FrameDrawn(*form));
    const auto& registered = hud->GetRegisteredControls();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), form.Get()), 0);
    // The whole registered list is empty, so the close button is unregistered with its form.
    EXPECT_TRUE(registered.empty());
    // One frame later the form has left the hud's list and its frame is no longer queued.
    Frame();
    EXPECT_TRUE(hud->GetForms().empty());
    EXPECT_FALSE(FrameDrawn(*form));
}

TEST_F(Forms, RecordsReadBackAndRefuseObjectsOfAnotherClass)
{
    const RefPtr<Form> form = AddForm("F", 100, 100, 400, 300);
    form->SetText("Caption");
    form->SetCaptionHeight(24);
    form->SetPicture(GUI::GetSkinFilePath("White.png"));
    form->SetInactiveModulationColor(Math::Vector4(0.5f, 0.25f, 0.125f, 1));
    // The caption height, picture and inactive colour are all changed from their defaults, so the
    // read has values to prove.
    const Bytes bytes = Written([&](Core::File& file) { file.WriteObject(form.Get()); });
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        RefPtr<Form> read;
        Core::ReadRefPtr(file, read);
        ASSERT_FALSE(file.Failed());
        EXPECT_EQ(read->GetCaptionHeight(), 24.0f);
        EXPECT_EQ(read->GetPicture(), GUI::GetSkinFilePath("White.png"));
        EXPECT_TRUE(read->GetPictureTexture());
        EXPECT_EQ(read->GetInactiveModulationColor().y, 0.25f);
        // The read restores the close button as a child of the read form.
        EXPECT_EQ(read->GetCloseButton()->GetParent(), read.Get());
        // The close listener joins once, after the read.
        EXPECT_EQ(read->GetCloseButton()->GetListenerCount(GUI::Event::Click), 1u);
        EXPECT_EQ(Written([&](Core::File& f) { f.WriteObject(read.Get()); }), bytes);
    }

    // A cursor where the caption image belongs, and a close button that is
    // not a child of the form: the read fails and the form stays as it was.
    RefPtr<Form> other(new Form(Math::Vector2D(0, 0), 200, 200));
    // The record holds the base Control part, then five Cursor objects where the form's own record
    // continues.
    const Bytes cursorAsImage = Written(
        [&](Core::File& file)
        {
            other->Control::Write(file);
            RefPtr<GUI::Cursor> cursor(new GUI::Cursor());
            for (int i = 0; i < 5; ++i)
            {
                file.WriteObject(cursor.Get());
            }
        });
    RefPtr<Form> orphaned(new Form(Math::Vector2D(0, 0), 200, 200));
    hud->AddForm(orphaned.Get());
    orphaned->GetCloseButton()->Destroy();
    // The frame lets Destroy take effect, which the control count of 0 then confirms.
    Frame();
    ASSERT_EQ(orphaned->GetControlCount(), 0u);
    const Bytes strayClose = Written([&](Core::File& file) { orphaned->Write(file); });
    for (const Bytes* bad : {&cursorAsImage, &strayClose})
    {
        // The record is taken before each pass, so every failed Read is compared against the state
        // just before it. A listener count that stays 1 shows a failed read adds no second close
        // listener.
        const Bytes before = Written([&](Core::File& file) { form->Write(file); });
        Core::MemoryFile file(bad->data(), static_cast<std::uint32_t>(bad->size()));
        form->Read(file);
        EXPECT_TRUE(file.Failed());
        EXPECT_EQ(Written([&](Core::File& f) { form->Write(f); }), before);
        EXPECT_EQ(form->GetCloseButton()->GetListenerCount(GUI::Event::Click), 1u);
    }
}

TEST_F(Forms, ScriptTable)
{
    const Script::MethodTable* table = Script::FindMethodTable("Form");
    ASSERT_NE(table, nullptr);
    const std::vector<std::string> first = {
        "Close",           "SetPosition",           "SetOpacity",         "SetVisible",
        "SetModal",        "GetModal",              "SetShowOnlyControls", "GetShowOnlyControls",
        "SetPicture",      "GetPicture",            "SetInactiveModulationColor",
        "GetInactiveModulationColor",               "SetCloseButtonVisible", "GetCloseButtonVisible",
        "SetCaptionHeight", "GetCaptionHeight",     "SetBottomBorderHeight", "GetBottomBorderHeight",
        "SetLeftBorderWidth", "GetLeftBorderWidth", "SetRightBorderWidth", "GetRightBorderWidth",
        "SetPositionX"};
    // The table is checked by position: the first 23 names in order, 63 records in all, and the
    // last name GetControlsCount.
    ASSERT_EQ(table->count, 63u);
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(table->records[i].name, first[i]) << i;
    }
    EXPECT_EQ(std::string(table->records[62].name), "GetControlsCount");

    const RefPtr<Form> form = AddForm("F", 100, 100, 400, 300);
    GuiTest::LuaState lua;
    lua_State* state = lua.Get();
    form->PushToScript(state);
    lua_setglobal(state, "form");
    // A caption of 40 gives a close side of 38, capped to 20.
    EXPECT_EQ(lua.Run("form:SetCaptionHeight(40); form:SetModal(true); form:SetPosition(10, 20)"), "");
    EXPECT_EQ(form->GetCloseButton()->GetWidth(), 20.0f);
    EXPECT_TRUE(form->GetModal());
    EXPECT_EQ(form->GetPosition(), Math::Vector2D(10, 20));
    EXPECT_EQ(lua.Value("form:GetCaptionHeight()"), "40");
    EXPECT_EQ(lua.Value("form:GetControl(0):GetName()"), "CloseCloseClose");

    // Every method except Close and Destroy is called under pcall with each argument list. The
    // lists are: none, a string, a table, a boolean, a huge number, a negative number, NaN, nil
    // before a number, three strings and a function. The script must run with no reported error.
    const std::string calls = R"(
        local args = { {}, {'x'}, {{}}, {true}, {1e308}, {-1}, {0/0}, {nil, 3}, {'a', 'b', 'c'}, {print} }
        for name, _ in pairs(names) do
          for _, a in ipairs(args) do
            if name ~= 'Close' and name ~= 'Destroy' then pcall(form[name], form, unpack(a)) end
          end
        end
    )";
    // The script's names table gets each method name as a key set to true, so pairs visits each
    // name once.
    lua_newtable(state);
    for (std::size_t i = 0; i < table->count; ++i)
    {
        lua_pushboolean(state, 1);
        lua_setfield(state, -2, table->records[i].name);
    }
    lua_setglobal(state, "names");
    EXPECT_EQ(lua.Run(calls), "");
    Frames(2);
    // Closing from the script empties the hud's form list within two frames.
    EXPECT_EQ(lua.Run("form:Close()"), "");
    Frames(2);
    EXPECT_TRUE(hud->GetForms().empty());
}

} // namespace form_test
