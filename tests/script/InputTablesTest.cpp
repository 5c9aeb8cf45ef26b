/*
 * Tests the mouse and keyboard method tables from script. Each test loads a known state into an
 * externally driven device, pushes the device as a global and reads it back through its methods.
 * The checks cover argument conversion (fractional indices, out-of-range numbers, non-numbers) and
 * show that methods called without the argument they need return no values.
 */
#include "ScriptTestState.h"

#include "input/Input_KeyboardImp.h"
#include "input/Input_MouseImp.h"
#include "input/Input_Records.h"

#include <gtest/gtest.h>

#include <string>

namespace input_tables_test
{

TEST(InputTables, MouseMethodsReadTheMouse)
{
    ScriptTestState script;
    Core::RefPtr<Input::MouseImp> mouse = Input::MouseImp::CreateExternal();
    Input::MouseState state;
    state.buttons[0].pressed = 1;
    state.buttons[2].up = 1;
    state.x = 12;
    state.y = 34;
    state.moved = 1;
    // The state is passed as raw bytes with its size; the load has to succeed before the script
    // reads anything.
    ASSERT_TRUE(mouse->LoadState(&state, sizeof(state)));
    mouse->PushToScript(script.Get());
    lua_setglobal(script.Get(), "mouse");

    // X 12 plus 1000 times Y 34 gives 34012, so one expression checks both fields of the returned
    // position.
    EXPECT_EQ(script.Number("mouse:GetPosition().X + 1000 * mouse:GetPosition().Y"), 34012.0);
    EXPECT_EQ(script.Number("mouse:GetPositionX()"), 12.0);
    EXPECT_EQ(script.Number("mouse:GetPositionY()"), 34.0);
    EXPECT_EQ(script.String("mouse:IsMoved()"), "true");
    EXPECT_EQ(script.String("mouse:IsPressed(0)"), "true");
    // 1.9 is read as button 1, which was not set, so the result is false.
    EXPECT_EQ(script.String("mouse:IsPressed(1.9)"), "false");
    EXPECT_EQ(script.String("mouse:IsUp(2)"), "true");
    // An index with no state set reads as false instead of raising.
    EXPECT_EQ(script.String("mouse:IsDown(7)"), "false");
    // Without a button argument the method returns nothing, so select('#') counts 0.
    EXPECT_EQ(script.Number("select('#', mouse:IsTriggered())"), 0.0);
    EXPECT_NE(script.Run("mouse:IsPressed('left')").find("number expected"), std::string::npos);
    EXPECT_EQ(script.String("type(mouse:IsInWindow()) .. type(mouse:IsCursorVisible())"), "booleanboolean");
}

TEST(InputTables, KeyboardMethodsReadTheKeyboard)
{
    ScriptTestState script;
    Core::RefPtr<Input::KeyboardImp> keyboard = Input::KeyboardImp::CreateExternal();
    Input::KeyRecord held;
    held.pressed = 1;
    held.held = 1;
    ASSERT_TRUE(keyboard->ApplyEvents({'A'}, {held}));
    keyboard->PushToScript(script.Get());
    lua_setglobal(script.Get(), "keyboard");

    // The test expects the key applied as 'A' to be reported under engine code 53.
    constexpr int engineA = 53;
    EXPECT_EQ(script.String("keyboard:IsPressed(53)"), "true");
    EXPECT_EQ(script.String("keyboard:IsTriggered(53)"), "false");
    // A number far out of range gives false rather than an error.
    EXPECT_EQ(script.String("keyboard:IsPressed(1e300)"), "false");
    EXPECT_EQ(script.String("keyboard:AnyKey()"), "true");
    EXPECT_EQ(script.Number("keyboard:GetPressed()"), engineA);
    EXPECT_EQ(script.Number("select('#', keyboard:GetTriggered())"), 0.0);
    EXPECT_EQ(script.Number("keyboard:GetKeyAsChar(53)"), keyboard->GetKeyAsChar(engineA));
    EXPECT_EQ(script.Number("select('#', keyboard:IsUp())"), 0.0);
    EXPECT_EQ(script.Number("select('#', keyboard:GetKeyAsChar())"), 0.0);
}

} // namespace input_tables_test
