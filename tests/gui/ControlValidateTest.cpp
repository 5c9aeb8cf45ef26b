// The tree's validation walk: a whole tree passes, and each kind of broken
// link planted in it stops the program with the link named.

#include "HudTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace GUI
{

// Reaches the links Validate checks, to break them.
struct ControlTestAccess
{
    static void SetParent(Control& control, Control* parent) { control.parent_ = parent; }
    static void SetLastAdded(Control& control, Control* child) { control.lastAddedChild_ = child; }
    static void SetRemembered(Control& control, Control* child) { control.rememberedChild_ = child; }
    static void AddChildLink(Control& control, Control* child) { control.children_.emplace_back(child); }
    static void AddTabEntry(Control& control, Control* entry) { control.tabList_.emplace_back(entry); }
};

} // namespace GUI

namespace
{

using Core::RefPtr;
using GUI::ControlTestAccess;

class ControlValidate : public HudTest::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Form F holds A and B; A holds C.
        form = AddForm("F", 100, 100, 400, 300);
        a = AddChild(*form, "A", 20, 20, 100, 50);
        b = AddChild(*form, "B", 200, 20, 100, 50);
        c = AddChild(*a, "C", 5, 5, 20, 20);
        Frame();
    }

    RefPtr<GUI::Form> form;
    RefPtr<GUI::Control> a;
    RefPtr<GUI::Control> b;
    RefPtr<GUI::Control> c;
};

TEST_F(ControlValidate, AWholeTreePassesAfterChangesAndRemovals)
{
    form->Validate();
    hud->Validate();
    b->SetTabStop(false);
    c->Destroy();
    Frames(2);
    form->Validate();
    hud->Validate();
}

TEST_F(ControlValidate, EachPlantedBreakStopsTheWalkNamingTheLink)
{
    struct Case
    {
        const char* link;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a child names another parent", [&] { ControlTestAccess::SetParent(*c, b.Get()); }},
        {"a control is its own ancestor", [&] { ControlTestAccess::SetParent(*form, c.Get()); }},
        {"a control is reached twice", [&] { ControlTestAccess::AddChildLink(*a, c.Get()); }},
        {"the last added child is not a child", [&] { ControlTestAccess::SetLastAdded(*form, c.Get()); }},
        {"the remembered child is not a child", [&] { ControlTestAccess::SetRemembered(*b, a.Get()); }},
        {"a tab list entry is not a child", [&] { ControlTestAccess::AddTabEntry(*a, b.Get()); }},
    };
    for (const Case& broken : cases)
    {
        EXPECT_DEATH(
            {
                broken.plant();
                form->Validate();
            },
            std::string("assertion failed: .*") + broken.link)
            << broken.link;
    }
    // The display's walk reaches the same trees.
    EXPECT_DEATH(
        {
            ControlTestAccess::SetParent(*c, b.Get());
            hud->Validate();
        },
        "a child names another parent");
}

} // namespace
