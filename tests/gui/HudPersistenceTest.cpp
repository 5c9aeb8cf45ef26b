/*
 * Checks that saving the display, clearing it and loading it back rebuilds the same display, and
 * that damaged or inconsistent saves are refused. Build sets up two roots, nested controls, a
 * font, a text and a modal root with an active control. Save captures the bytes hud->Save writes.
 * The tests compare fresh saves against reference bytes: a refused load must leave the running
 * display saving exactly the same bytes as before.
 */
#include "HudTestSupport.h"

#include "core/Core_DamagedCopies.h"

#include <gtest/gtest.h>

#include <functional>

namespace hud_persistence_test
{

using Core::RefPtr;
using GuiTest::Bytes;
using GuiTest::Written;

class HudPersistence : public HudTest::HudTest
{
protected:
    // Two roots with nested controls, a focused control and a modal root.
    void Build()
    {
        const RefPtr<GUI::Form> first = AddForm("First", 100, 100, 400, 300);
        const RefPtr<GUI::Control> panel = AddChild(*first, "Panel", 10, 10, 200, 200);
        AddChild(*panel, "Inner", 5, 5, 50, 20)->SetText("inner text");
        AddChild(*first, "Side", 250, 10, 100, 40)->SetFont("DefaultFont");
        const RefPtr<GUI::Form> second = AddForm("Second", 600, 300, 200, 200);
        AddChild(*second, "Ok", 10, 10, 80, 30);
        hud->SetModalForm(second.Get());
        // The mouse rests over "Ok" for a few frames first, so the click lands on a hovered
        // control and leaves an active control for the save to record.
        MoveTo(620, 320);
        Frames(3);
        ClickAt(620, 320);
    }

    Bytes Save()
    {
        return Written([&](Core::File& file) { hud->Save(file); });
    }
};

TEST_F(HudPersistence, SaveLoadSaveGivesTheSameBytesAndDamageChangesNothing)
{
    Build();
    ASSERT_NE(hud->GetActiveControl(), nullptr);
    ASSERT_NE(hud->GetModalForm(), nullptr);
    const Bytes saved = Save();

    // Clear empties the display, so the forms counted below can only come from the load.
    hud->Clear();
    {
        Core::MemoryFile file(saved.data(), static_cast<std::uint32_t>(saved.size()));
        ASSERT_TRUE(hud->Load(file));
        EXPECT_FALSE(hud->IsLoading());
    }
    EXPECT_EQ(hud->GetForms().size(), 2u);
    // Two forms with their close buttons and four controls.
    EXPECT_EQ(hud->GetRegisteredControls().size(), 8u);
    ASSERT_NE(hud->FindFormByName("First"), nullptr);
    EXPECT_EQ(hud->FindFormByName("First")->GetControl("Panel")->GetControl("Inner")->GetText(),
              "inner text");
    EXPECT_EQ(hud->FindFormByName("First")->GetControl("Side")->GetFont()->GetName(),
              GUI::GetFontPath("DefaultFont"));
    // Saving what was loaded must reproduce the original bytes exactly, which proves nothing was
    // lost or reordered.
    EXPECT_EQ(Save(), saved);
    // The loaded display runs.
    Frames(3);
    ClickAt(620, 320);

    hud->Clear();
    {
        Core::MemoryFile file(saved.data(), static_cast<std::uint32_t>(saved.size()));
        ASSERT_TRUE(hud->Load(file));
    }
    // These are the reference bytes: every refused load below must leave the display saving
    // exactly these.
    const Bytes running = Save();
    // Every prefix would take minutes under the sanitizers: every 7th there.
    const Core::Testing::DamagePlan plan = Core::Testing::PlanForThisBuild(7);
    std::size_t prefixes = 0;
    std::size_t refused = 0;
    testing::internal::CaptureStderr();
    for (const auto& [bytes, prefix] : Core::Testing::DamagedCopies(saved, plan))
    {
        prefixes += prefix ? 1 : 0;
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // A damaged copy that still loads replaces the display. Load the original again so the
        // next copy is tried against the same state.
        if (hud->Load(file))
        {
            // A flip that still reads as a display (a number, a name): put
            // the running display back.
            hud->Clear();
            Core::MemoryFile original(saved.data(), static_cast<std::uint32_t>(saved.size()));
            ASSERT_TRUE(hud->Load(original));
            continue;
        }
        ++refused;
        // A refusal must mark the file as failed, and the display must still save the reference
        // bytes.
        EXPECT_TRUE(file.Failed());
        ASSERT_EQ(Save(), running) << bytes.size();
    }
    const std::string reports = testing::internal::GetCapturedStderr();
    // Each copy counted as a prefix must have been refused, so there are at least as many refusals
    // as prefix copies.
    EXPECT_GE(refused, prefixes);
    EXPECT_NE(reports.find("heads-up display could not be loaded"), std::string::npos);
}

TEST_F(HudPersistence, ControlRecordsRefuseBadLinks)
{
    const RefPtr<GUI::Form> form = AddForm("Root", 0, 0, 100, 100);
    const RefPtr<GUI::Control> child = AddChild(*form, "Child", 0, 0, 10, 10);
    // Writes only the form record, without the display around it, so the reader below sees a
    // single control tree.
    const Bytes bytes = Written([&](Core::File& file) { file.WriteObject(form.Get()); });
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        RefPtr<GUI::Form> read;
        Core::ReadRefPtr(file, read);
        ASSERT_FALSE(file.Failed());
        // A good record relinks the child to the form that was read.
        EXPECT_EQ(read->GetControl(0u)->GetParent(), read.Get());
    }
    // A child-to-front that is not a child.
    RefPtr<GUI::Control> stranger(new GUI::Control());
    // The form now names, as its front child, a control that is not among its children. The record
    // written next carries that link.
    form->BringChildToFront(stranger.Get());
    const Bytes bad = Written([&](Core::File& file) { file.WriteObject(form.Get()); });
    // Clears the planted link so the live form is back to normal after the bad bytes are written.
    form->BringChildToFront(nullptr);
    Core::MemoryFile file(bad.data(), static_cast<std::uint32_t>(bad.size()));
    RefPtr<GUI::Form> read;
    Core::ReadRefPtr(file, read);
    EXPECT_TRUE(file.Failed());
}

// Each case plants a duplicate entry through the test-access hooks, saves, then mends it. Loading
// those bytes must fail and leave the display unchanged.
TEST_F(HudPersistence, ASaveListingAControlTwiceIsRefusedAndChangesNothing)
{
    Build();
    GUI::Form& first = *hud->FindFormByName("First");
    GUI::Control& panel = *first.GetControl("Panel");
    const Bytes running = Save();
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"a child listed twice", [&] { GUI::ControlTestAccess::AddChildLink(first, &panel); },
         [&] { GUI::ControlTestAccess::DropLastChildLink(first); }},
        {"a tab entry listed twice", [&] { GUI::ControlTestAccess::AddTabEntry(first, &panel); },
         [&] { GUI::ControlTestAccess::DropLastTabEntry(first); }},
        {"a form listed twice", [&] { GUI::HudTestAccess::AddFormLink(*hud, &first); },
         [&] { GUI::HudTestAccess::DropLastFormLink(*hud); }},
    };
    testing::internal::CaptureStderr();
    for (const Case& twice : cases)
    {
        twice.plant();
        const Bytes bad = Save();
        twice.mend();
        // The mend is confirmed before the load, so any difference found after it comes from the
        // load alone.
        ASSERT_EQ(Save(), running) << twice.what;
        Core::MemoryFile file(bad.data(), static_cast<std::uint32_t>(bad.size()));
        EXPECT_FALSE(hud->Load(file)) << twice.what;
        EXPECT_TRUE(file.Failed()) << twice.what;
        EXPECT_EQ(Save(), running) << twice.what;
    }
    testing::internal::GetCapturedStderr();
}

} // namespace hud_persistence_test
