/*
 * Checks MouseImp against the scripted input source of the ScriptedInputTest fixture: each test
 * sets keys, the cursor and the client area on `source`, calls Update, then reads button states,
 * positions, exported events or state records back from the mouse. Local mice poll `source` and
 * guard against buttons held at creation or Reset. External mice never poll: they only take state
 * records or applied events. The order of calls matters throughout: a mouse is usually Settled
 * before a button goes down, and anything left set on `source` carries over to the next mouse a
 * test creates.
 */
#include "InputTestSupport.h"

#include "input/Input_KeyCodes.h"
#include "input/Input_MouseImp.h"

#include <limits>

namespace mouse_test
{

using Input::KeyRecord;
using Input::MouseImp;
using Input::MouseMotion;
using Input::MouseState;
namespace VK = Input::VirtualKey;

// The scripted source never looks inside a window: any non-null pointer
// names one, and its client area is the source's.
int g_windowToken = 0;
PAL::Window* const kWindow = reinterpret_cast<PAL::Window*>(&g_windowToken);

// Indexed by the mouse's button number, as IsPressed and the state record use it: 0 left, 1
// middle, 2 right.
constexpr std::uint8_t kButtonKeys[3] = {VK::LButton, VK::MButton, VK::RButton};

class MouseTest : public InputTest::ScriptedInputTest
{
protected:
    // A new mouse is guarded until no button is held and its start check
    // has caught up with the pointer; two quiet updates always get there.
    void Settle(MouseImp& mouse)
    {
        mouse.Update();
        mouse.Update();
    }

    // Keys set here stay set in `source` across mice until changed again, so loops that create a
    // mouse per case release them before the next one.
    void SetButtons(bool left, bool middle, bool right)
    {
        source.SetKeyDown(VK::LButton, left);
        source.SetKeyDown(VK::MButton, middle);
        source.SetKeyDown(VK::RButton, right);
    }

    // Keeps only the button list from ExportEvents and drops the motion; every listed button must
    // come with exactly one KeyRecord, so the two lists are checked to match in length.
    std::vector<std::uint8_t> ChangedButtons(const MouseImp& mouse)
    {
        MouseMotion motion;
        std::vector<std::uint8_t> buttons;
        std::vector<KeyRecord> records;
        mouse.ExportEvents(motion, buttons, records);
        EXPECT_EQ(buttons.size(), records.size());
        return buttons;
    }
};

TEST_F(MouseTest, ButtonHoldTriggerAndRelease)
{
    // isDown is what the scripted key is set to before the update; the other three fields are the
    // expected results after it.
    struct Step
    {
        bool isDown;
        bool pressed, triggered, up;
    };
    // Down, held, released, quiet, tapped, and pressed again right after a
    // release: `up` stays until an update finds the button up.
    const Step steps[] = {
        {true, true, true, false},    {true, true, false, false}, {false, false, false, true},
        {false, false, false, false}, {true, true, true, false},  {false, false, false, true},
        {true, true, true, true},     {true, true, false, true},  {false, false, false, true},
        {false, false, false, false},
    };
    // A fresh mouse per button, each Settled first, so the start guard never hides the first press
    // of the table.
    for (int button = 0; button < 3; ++button)
    {
        SCOPED_TRACE(button);
        Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
        Settle(*mouse);
        int index = 0;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(index++);
            source.SetKeyDown(kButtonKeys[button], step.isDown);
            mouse->Update();
            EXPECT_EQ(mouse->IsPressed(button), step.pressed);
            EXPECT_EQ(mouse->IsTriggered(button), step.triggered);
            // Across every step of this table IsDown gives the same answer as IsTriggered: true
            // only on the update that found the button newly down.
            EXPECT_EQ(mouse->IsDown(button), step.triggered);
            EXPECT_EQ(mouse->IsUp(button), step.up);
            for (int other = 0; other < 3; ++other)
            {
                if (other != button)
                {
                    // Buttons are tracked on their own: scripting one never leaves another pressed
                    // or up.
                    EXPECT_FALSE(mouse->IsPressed(other) || mouse->IsUp(other));
                }
            }
        }
    }
}

TEST_F(MouseTest, ButtonNumbersOutsideZeroToTwoAreFalse)
{
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    Settle(*mouse);
    SetButtons(true, true, true);
    mouse->Update();
    // Includes negative numbers and the largest int32; all three buttons are held, so a false here
    // comes from the range check and not from a quiet button.
    for (std::int32_t button : {-1, 3, 4, std::numeric_limits<std::int32_t>::max()})
    {
        EXPECT_FALSE(mouse->IsPressed(button));
        EXPECT_FALSE(mouse->IsTriggered(button));
        EXPECT_FALSE(mouse->IsDown(button));
        EXPECT_FALSE(mouse->IsUp(button));
    }
}

TEST_F(MouseTest, ChangedListFollowsTheFirstChangedButton)
{
    struct Case
    {
        const char* name;
        bool before[3];
        bool now[3];
        std::vector<std::uint8_t> changed;
    };
    // The list runs from the lowest button with any state set (down, held or just released)
    // through button 2, and is empty when none is set. For example, "middle goes down" gives {1,
    // 2}: the right button is listed although nothing happened to it, and "right held" gives {2}
    // with no change at all.
    const std::vector<Case> cases = {
        {"nothing", {false, false, false}, {false, false, false}, {}},
        {"middle goes down", {false, false, false}, {false, true, false}, {1, 2}},
        {"right goes down", {false, false, false}, {false, false, true}, {2}},
        {"left goes down", {false, false, false}, {true, false, false}, {0, 1, 2}},
        {"middle released", {false, true, false}, {false, false, false}, {1, 2}},
        {"right held", {false, false, true}, {false, false, true}, {2}},
        {"left held, middle released", {true, true, false}, {true, false, false}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
        Settle(*mouse);
        SetButtons(c.before[0], c.before[1], c.before[2]);
        mouse->Update();
        SetButtons(c.now[0], c.now[1], c.now[2]);
        mouse->Update();
        EXPECT_EQ(ChangedButtons(*mouse), c.changed);
        // Without this release the next case's mouse would start with buttons held, and its start
        // guard would swallow them.
        SetButtons(false, false, false);
    }
}

TEST_F(MouseTest, ExportEventsReportsMotionWithoutButtonChanges)
{
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    Settle(*mouse);

    MouseMotion motion;
    // Prefilled so the test can see whether ExportEvents writes to the lists: with no button
    // changes they keep their contents.
    std::vector<std::uint8_t> buttons = {7};
    std::vector<KeyRecord> records(1);
    // Nothing has moved and no button has changed since Settle, so there is nothing to export and
    // the call returns false.
    EXPECT_FALSE(mouse->ExportEvents(motion, buttons, records));

    source.SetCursor(40, 60);
    mouse->Update();
    EXPECT_TRUE(mouse->IsMoved());
    EXPECT_TRUE(mouse->ExportEvents(motion, buttons, records));
    // Without button changes the caller's lists are left alone.
    EXPECT_EQ(buttons, std::vector<std::uint8_t>{7});
    EXPECT_EQ(motion.x, 40);
    EXPECT_EQ(motion.y, 60);
    EXPECT_EQ(motion.previousX, 40);
    EXPECT_EQ(motion.moved, 1);

    // A second update with the cursor unchanged clears IsMoved again: the flag reports only the
    // latest update.
    mouse->Update();
    EXPECT_FALSE(mouse->IsMoved());
}

TEST_F(MouseTest, StartGuardIgnoresButtonsHeldAtCreationAndAfterReset)
{
    source.SetKeyDown(VK::LButton, true);
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    // The left button was held before the mouse existed, so however many updates pass it is never
    // reported as pressed or listed.
    for (int update = 0; update < 5; ++update)
    {
        mouse->Update();
        EXPECT_FALSE(mouse->IsPressed(0));
        EXPECT_TRUE(ChangedButtons(*mouse).empty());
    }
    source.SetKeyDown(VK::LButton, false);
    mouse->Update();
    // The release of a press the mouse never saw is not reported as up.
    EXPECT_FALSE(mouse->IsUp(0));
    source.SetKeyDown(VK::LButton, true);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(0));

    // Reset clears the buttons and guards again while the button is held.
    mouse->Reset();
    EXPECT_FALSE(mouse->IsPressed(0));
    mouse->Update();
    EXPECT_FALSE(mouse->IsPressed(0));
    source.SetKeyDown(VK::LButton, false);
    // Once the left button is released, two quiet updates lift the guard again, so a fresh right
    // press is reported on its first update.
    Settle(*mouse);
    source.SetKeyDown(VK::RButton, true);
    mouse->Update();
    EXPECT_TRUE(mouse->IsTriggered(2));
}

TEST_F(MouseTest, StartGuardWaitsOneUpdateForAPointerThatMoved)
{
    // The start check remembers the pointer across mice. A mouse created
    // where it last looked lets go at its first quiet update; one created
    // elsewhere spends that update catching up, so a press right after it
    // still falls under the guard.
    struct Case
    {
        std::int32_t x, y;
        bool pressSeen;
    };
    // The first mouse is Settled at the origin, so the start check has last looked there; the
    // second mouse is created either at the same place or after the pointer moved to (300, 200).
    for (const Case& c : {Case{0, 0, true}, Case{300, 200, false}})
    {
        Core::RefPtr<MouseImp> first = MouseImp::CreateInstance();
        Settle(*first);
        source.SetCursor(c.x, c.y);
        Core::RefPtr<MouseImp> second = MouseImp::CreateInstance();
        second->Update();
        source.SetKeyDown(VK::MButton, true);
        second->Update();
        EXPECT_EQ(second->IsTriggered(1), c.pressSeen);
        source.SetKeyDown(VK::MButton, false);
        // Back to the origin so that the next case's first mouse starts from the same pointer
        // position.
        source.SetCursor(0, 0);
    }
}

TEST_F(MouseTest, PositionIsClientPixelsFromTheBottomLeftClamped)
{
    // Client area given as left, top, width and height in screen pixels: here the client pixels
    // span x 100..1123 and y 50..817.
    source.SetClientArea({100, 50, 1024, 768});
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    mouse->SetWindow(kWindow);
    EXPECT_EQ(mouse->GetWindow(), kWindow);
    Settle(*mouse);

    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        std::int32_t screenX, screenY;
        std::int32_t x, y;
        bool inWindow;
    };
    // Worked case: screen (600, 434) gives x = 600 - 100 = 500 and y = 767 - (434 - 50) = 383,
    // since y counts up from the bottom client row. Points outside are clamped to the nearest
    // client pixel and report IsInWindow false; even the int32 extremes clamp without wrapping, so
    // (min, max) lands on (0, 0).
    const Case cases[] = {
        {100, 50, 0, 767, true},     // client top-left pixel
        {99, 50, 0, 767, false},     // left of the window
        {1123, 817, 1023, 0, true},  // client bottom-right pixel
        {1124, 818, 1023, 0, false}, // past it
        {600, 434, 500, 383, true},  {300, 0, 200, 767, false},
        {kMin, kMax, 0, 0, false},   {kMax, kMin, 1023, 767, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.screenX << ", " << c.screenY);
        source.SetCursor(c.screenX, c.screenY);
        mouse->Update();
        std::int32_t x = -1;
        std::int32_t y = -1;
        mouse->GetPosition(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mouse->GetPositionX(), c.x);
        EXPECT_EQ(mouse->GetPositionY(), c.y);
        // All three accessors must agree: the vector form is the integer position converted to
        // floats.
        EXPECT_EQ(mouse->GetPosition(), Math::Vector2D(static_cast<float>(c.x), static_cast<float>(c.y)));
        EXPECT_EQ(mouse->IsInWindow(), c.inWindow);
    }
}

TEST_F(MouseTest, WithoutAWindowOrClientAreaPositionsFallBack)
{
    // No window has been set, so the position falls back to (0, 0) and SetPosition leaves the
    // source's cursor where it was.
    source.SetCursor(10, 10);
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    Settle(*mouse);
    std::int32_t x = -1;
    std::int32_t y = -1;
    mouse->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(mouse->IsInWindow());
    mouse->SetPosition(5, 5);
    source.GetCursorPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);

    // A window with an empty client area (minimised) has no pixel to clamp to.
    mouse->SetWindow(kWindow);
    // One case has zero width and the other zero height; either one alone is enough to fall back
    // to (0, 0) and outside.
    for (Input::ClientArea area : {Input::ClientArea{10, 10, 0, 768}, Input::ClientArea{10, 10, 1024, 0}})
    {
        source.SetClientArea(area);
        mouse->GetPosition(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_FALSE(mouse->IsInWindow());
    }
}

TEST_F(MouseTest, SetPositionMovesThePointerToTheClientPixel)
{
    source.SetClientArea({100, 50, 1024, 768});
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    mouse->SetWindow(kWindow);
    Settle(*mouse);

    // The reverse mapping: client (0, 0) is the bottom-left pixel, so screen x = 100 + 0 and
    // screen y = 50 + (767 - 0).
    mouse->SetPosition(0, 0);
    std::int32_t x = 0;
    std::int32_t y = 0;
    source.GetCursorPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50 + 767); // the bottom-left client pixel
    // The new position is current at once; the next update sees the move.
    mouse->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    mouse->Update();
    EXPECT_TRUE(mouse->IsMoved());

    // The top-right client pixel: screen x = 100 + 1023 = 1123 and screen y = 50 + (767 - 767) =
    // 50.
    mouse->SetPosition(1023, 767);
    source.GetCursorPosition(x, y);
    EXPECT_EQ(x, 1123);
    EXPECT_EQ(y, 50);
}

TEST_F(MouseTest, CursorVisibilityStepsTheShowCounterAcrossZero)
{
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateInstance();
    // A new mouse reports the cursor visible before any show call is made.
    EXPECT_TRUE(mouse->IsCursorVisible());
    mouse->ShowCursor(false);
    // Hiding steps the source's show counter down by one from zero.
    EXPECT_EQ(source.GetShowCounter(), -1);
    EXPECT_FALSE(mouse->IsCursorVisible());

    // Others hid it twice more: one show must bring it all the way back.
    source.ShowCursor(false);
    source.ShowCursor(false);
    // Showing keeps stepping the counter until it reaches zero, not just by one, so the cursor
    // ends up visible whatever others did to the counter.
    mouse->SetCursorVisible(true);
    EXPECT_EQ(source.GetShowCounter(), 0);
    EXPECT_TRUE(mouse->IsCursorVisible());

    const std::int32_t calls = source.GetShowCalls();
    // An external mouse makes no show calls on the source at all, and the visibility the local
    // mouse reports is left as it was.
    Core::RefPtr<MouseImp> external = MouseImp::CreateExternal();
    external->SetCursorVisible(false);
    EXPECT_EQ(source.GetShowCalls(), calls);
    EXPECT_TRUE(mouse->IsCursorVisible());
}

TEST_F(MouseTest, StateRecordLayoutAndLoadingIntoAnExternalMouse)
{
    source.SetClientArea({0, 0, 640, 480});
    Core::RefPtr<MouseImp> local = MouseImp::CreateInstance();
    local->SetWindow(kWindow);
    Settle(*local);
    // In a client area 480 pixels tall, screen row 479 is the bottom client row, so y in the
    // record is 0.
    source.SetCursor(10, 479);
    source.SetKeyDown(VK::RButton, true);
    local->Update();
    local->ShowCursor(false);

    const void* data = nullptr;
    std::uint32_t size = 0;
    local->GetState(data, size);
    ASSERT_NE(data, nullptr);
    // 28 bytes: five per button for three buttons, one padding byte, x and y as 4-byte integers
    // (their bytes are checked low byte first), then three flags and one more padding byte.
    ASSERT_EQ(size, 28u);
    const std::vector<std::uint8_t> expected = {
        0,  0, 0, 0, 0, // left
        0,  0, 0, 0, 0, // middle
        1,  1, 1, 1, 0, // right: pressed, triggered, held, down
        0,              // padding
        10, 0, 0, 0,    // x
        0,  0, 0, 0,    // y: the bottom client row
        1,  1, 0, 0,    // in window, moved, cursor hidden, padding
    };
    const std::vector<std::uint8_t> bytes = InputTest::Bytes(data, size);
    EXPECT_EQ(bytes, expected);

    Core::RefPtr<MouseImp> external = MouseImp::CreateExternal();
    // One byte short and a null pointer are both refused, and the external mouse's state stays as
    // it was.
    EXPECT_FALSE(external->LoadState(bytes.data(), 27));
    EXPECT_FALSE(external->LoadState(nullptr, 28));
    EXPECT_FALSE(external->IsPressed(2));
    EXPECT_FALSE(external->IsInWindow());

    ASSERT_TRUE(external->LoadState(bytes.data(), 28));
    std::int32_t x = -1;
    std::int32_t y = -1;
    external->GetPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(external->IsInWindow());
    EXPECT_TRUE(external->IsMoved());
    EXPECT_FALSE(external->IsCursorVisible());
    for (int button = 0; button < 3; ++button)
    {
        EXPECT_EQ(external->IsPressed(button), button == 2);
        EXPECT_EQ(external->IsTriggered(button), button == 2);
        EXPECT_EQ(external->IsDown(button), button == 2);
        EXPECT_FALSE(external->IsUp(button));
    }

    // A local mouse loads nothing; an external one exports nothing.
    EXPECT_FALSE(local->LoadState(bytes.data(), 28));
    external->GetState(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(MouseTest, ExternalMouseNeverPollsNorTakesAWindow)
{
    Core::RefPtr<MouseImp> external = MouseImp::CreateExternal();
    EXPECT_TRUE(external->IsExternal());
    // An external mouse ignores SetWindow and keeps no window.
    external->SetWindow(kWindow);
    EXPECT_EQ(external->GetWindow(), nullptr);
    source.SetKeyDown(VK::LButton, true);
    source.SetCursor(5, 5);
    // Updates on an external mouse never read the source, so neither the held button nor the
    // cursor move shows up.
    for (int update = 0; update < 3; ++update)
    {
        external->Update();
    }
    EXPECT_FALSE(external->IsPressed(0));
    EXPECT_FALSE(external->IsMoved());
}

TEST_F(MouseTest, EventsRoundTripOntoAnotherMouse)
{
    Core::RefPtr<MouseImp> recorder = MouseImp::CreateInstance();
    Settle(*recorder);
    source.SetCursor(320, 240);
    source.SetKeyDown(VK::MButton, true);
    recorder->Update();

    MouseMotion motion;
    std::vector<std::uint8_t> buttons;
    std::vector<KeyRecord> records;
    ASSERT_TRUE(recorder->ExportEvents(motion, buttons, records));
    // Middle went down, so the list runs from button 1 through 2, as in the changed-list cases.
    EXPECT_EQ(buttons, (std::vector<std::uint8_t>{1, 2}));

    // The source is reset so that the player's state can only come from the applied events, not
    // from polling.
    source.SetCursor(0, 0);
    source.SetKeyDown(VK::MButton, false);
    Core::RefPtr<MouseImp> player = MouseImp::CreateExternal();
    ASSERT_TRUE(player->ApplyEvents(motion, buttons, records));
    EXPECT_TRUE(player->IsTriggered(1));
    // The right button is listed with a record that is not down, so the player does not take it as
    // pressed.
    EXPECT_FALSE(player->IsPressed(2));
    EXPECT_TRUE(player->IsMoved());

    // The motion comes back out byte for byte.
    MouseMotion replayed;
    std::vector<std::uint8_t> unused;
    std::vector<KeyRecord> unusedRecords;
    EXPECT_TRUE(player->ExportEvents(replayed, unused, unusedRecords));
    EXPECT_EQ(InputTest::Bytes(&replayed, sizeof(replayed)), InputTest::Bytes(&motion, sizeof(motion)));

    // Applying the same position again is no move; stale buttons clear.
    ASSERT_TRUE(player->ApplyEvents(motion, {}, {}));
    EXPECT_FALSE(player->IsMoved());
    EXPECT_FALSE(player->IsPressed(1));
}

TEST_F(MouseTest, ApplyEventsRefusesMismatchedListsAndSkipsUnknownButtons)
{
    Core::RefPtr<MouseImp> mouse = MouseImp::CreateExternal();
    KeyRecord down;
    // One Advance with true gives a record in the down state, reused below for every button.
    down.Advance(true);
    MouseMotion motion;
    motion.x = 1;
    ASSERT_TRUE(mouse->ApplyEvents(motion, {0}, {down}));

    MouseMotion elsewhere;
    elsewhere.x = 500;
    // The lists differ in length, so the whole call is refused: neither the position nor any
    // button changes.
    EXPECT_FALSE(mouse->ApplyEvents(elsewhere, {0, 1, 2}, {down}));
    EXPECT_FALSE(mouse->ApplyEvents(elsewhere, {}, {down, down}));
    // Nothing changed: the left button is still down, the position stayed.
    EXPECT_TRUE(mouse->IsPressed(0));
    EXPECT_FALSE(mouse->IsPressed(1));
    ASSERT_TRUE(mouse->ApplyEvents(motion, {}, {}));
    EXPECT_FALSE(mouse->IsMoved());

    // The lists match in length: buttons 3 and 255 are skipped while 2 is applied, and the left
    // button, no longer listed, clears.
    EXPECT_TRUE(mouse->ApplyEvents(motion, {3, 255, 2}, {down, down, down}));
    EXPECT_TRUE(mouse->IsPressed(2));
    EXPECT_FALSE(mouse->IsPressed(0));
}

TEST_F(MouseTest, ProcessWideMouseIsTheLatestLocalOne)
{
    Core::RefPtr<MouseImp> external = MouseImp::CreateExternal();
    // Creating an external mouse never makes it the process-wide instance.
    EXPECT_NE(MouseImp::GetInstance(), external.Get());
    Core::RefPtr<MouseImp> local = MouseImp::CreateInstance();
    EXPECT_EQ(MouseImp::GetInstance(), local.Get());
    // The process-wide pointer holds no reference of its own: the test's RefPtr is the only one.
    EXPECT_EQ(local->GetReferenceCount(), 1u);
    local.Reset();
    // Releasing the last reference clears the process-wide instance rather than leaving it
    // pointing at a destroyed mouse.
    EXPECT_EQ(MouseImp::GetInstance(), nullptr);
}

} // namespace mouse_test
