// The tree's validation walk: a whole tree passes, and each kind of broken
// link planted in it stops the program with the link named.

#include "HudTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace control_validate_test
{

using Core::RefPtr;
using GUI::ControlTestAccess;
using GUI::HudTestAccess;

// Fixture: form F holds A and B, and A holds C. One frame runs before each test.
class ControlValidate : public HudTest::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The threadsafe style re-executes the test binary for each death test, so the child
        // process starts fresh instead of as a fork of this one.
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
    // Validate returns on a sound tree and stops the program on a broken link.
    form->Validate();
    hud->Validate();
    b->SetTabStop(false);
    // Turning off a tab stop and removing C must still leave a tree that passes after two frames.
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
    // Each plant breaks one link through the test access. The break happens inside EXPECT_DEATH's
    // child process, so the next case starts from the sound tree. The message must contain the
    // assertion text followed by the link.
    const Case cases[] = {
        {"a child names another parent", [&] { ControlTestAccess::SetParent(*c, b.Get()); }},
        {"a control is its own ancestor", [&] { ControlTestAccess::SetParent(*form, c.Get()); }},
        {"a control is reached twice", [&] { ControlTestAccess::AddChildLink(*a, c.Get()); }},
        {"the last added child is not a child", [&] { ControlTestAccess::SetLastAdded(*form, c.Get()); }},
        {"the remembered child is not a child", [&] { ControlTestAccess::SetRemembered(*b, a.Get()); }},
        {"a tab list entry is not a child", [&] { ControlTestAccess::AddTabEntry(*a, b.Get()); }},
        {"a control is listed twice in the tab order", [&] { ControlTestAccess::AddTabEntry(*a, c.Get()); }},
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
    // F is listed a second time in the display's forms.
    EXPECT_DEATH(
        {
            HudTestAccess::AddFormLink(*hud, form.Get());
            hud->Validate();
        },
        "a form is listed twice in the display");
    // The root form F is given a parent.
    EXPECT_DEATH(
        {
            ControlTestAccess::SetParent(*form, b.Get());
            hud->Validate();
        },
        "a form of the display has a parent");
}

TEST_F(ControlValidate, AControlAlreadyPlacedStaysWhereItIs)
{
    const RefPtr<GUI::Form> other = AddForm("G", 600, 100, 200, 200);
    // inner is a form that sits inside B, not a root form.
    const RefPtr<GUI::Form> inner(new GUI::Form(Math::Vector2D(10, 10), 50, 50));
    b->AddControl(inner.Get());
    const std::size_t registered = hud->GetRegisteredControls().size();
    struct Case
    {
        const char* what;
        std::function<void()> add;
    };
    // Every add here must be refused. After each one, the counts, parents, form list, registered
    // controls and tab list stay as they were, and the tree still validates.
    const Case cases[] = {
        {"a child added to its own parent again", [&] { form->AddControl(a.Get()); }},
        {"a child added to another control", [&] { b->AddControl(c.Get()); }},
        {"a child added to a root form", [&] { other->AddControl(c.Get()); }},
        {"a root form added as a child", [&] { b->AddControl(other.Get()); }},
        {"a form added to the display again", [&] { hud->AddForm(form.Get()); }},
        {"a child form added to the display", [&] { hud->AddForm(inner.Get()); }},
    };
    for (const Case& refused : cases)
    {
        refused.add();
        // The close button counts as a control of F but is not in its tab list, which holds A and
        // B.
        EXPECT_EQ(form->GetControlCount(), 3u) << refused.what; // A, B and the close button
        EXPECT_EQ(a->GetControlCount(), 1u) << refused.what;
        EXPECT_EQ(b->GetControlCount(), 1u) << refused.what;
        EXPECT_EQ(other->GetControlCount(), 1u) << refused.what;
        EXPECT_EQ(c->GetParent(), a.Get()) << refused.what;
        EXPECT_EQ(inner->GetParent(), b.Get()) << refused.what;
        EXPECT_EQ(other->GetParent(), nullptr) << refused.what;
        EXPECT_EQ(hud->GetForms().size(), 2u) << refused.what;
        EXPECT_EQ(hud->GetRegisteredControls().size(), registered) << refused.what;
        EXPECT_EQ(form->GetTabList().size(), 2u) << refused.what;
        Frame();
        hud->Validate();
    }
    // Once it has left its parent, a control may be added elsewhere.
    c->Destroy();
    Frame();
    ASSERT_EQ(c->GetParent(), nullptr);
    b->AddControl(c.Get());
    EXPECT_EQ(c->GetParent(), b.Get());
    Frame();
    hud->Validate();
}

} // namespace control_validate_test
