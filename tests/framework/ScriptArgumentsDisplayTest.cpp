// Every module's setters of one point, vector, colour or number, given the
// same bad values, behave the same way: a value of the wrong kind changes
// nothing, a table's missing or non-number fields read as their defaults,
// and NaN is no number. Nothing raises a script error.
#include "ScriptWorldSupport.h"

#include "collision/Collision_DynamicObject.h"
#include "gui/GUI_Control.h"
#include "gui/GUI_Rectangle.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "script/Script_Binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace script_arguments_display_test
{

// Formats with %g so the text compares directly with the result strings: 0.5 gives "0.5" and 2
// gives "2", with no trailing zeros.
std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Two components separated by one space, in the same layout as point results such as "7 0".
std::string Text(const Math::Vector2D& value)
{
    return Text(value.x) + " " + Text(value.y);
}

// Four components in x, y, z, w order, the layout of colour results such as "0 0 0 1".
std::string Text(const Math::Vector4& value)
{
    return Text(value.x) + " " + Text(value.y) + " " + Text(value.z) + " " + Text(value.w);
}

// One setter: the script global it is called on, its name, and what the
// engine holds afterwards, as text.
struct Setter
{
    // Used only in failure messages and traces. It tells the modules apart when two setters share
    // a receiver and method name.
    const char* module;
    const char* receiver;
    const char* method;
    // Reads back the state the setter changes, formatted with Text so it can be compared with a
    // Given result.
    std::function<std::string()> read;
};

// A value a script passes and what the setter makes of it: "same" for no
// change from the good value set before.
struct Given
{
    // Lua source pasted between the call's parentheses. An empty string makes a call with no
    // argument at all.
    const char* value;
    const char* result;
};

// One kind of argument. The good value is set before each given value, and every setter in the
// list takes this kind.
struct Kind
{
    const char* name;
    const char* good;
    std::vector<Given> given;
    std::vector<Setter> setters;
};

using ScriptArgumentsDisplayTest = WorldTest::ScriptWorldDisplayTest;

TEST_F(ScriptArgumentsDisplayTest, EveryModuleTakesTheSameBadValuesTheSameWay)
{
    Velkor::Layer& layer = AddLayer(0.0f, "ground");
    Core::RefPtr<WorldTest::Probe> object = new WorldTest::Probe("plain");
    layer.AddGameObject(object.Get());
    Core::RefPtr<Physics2D::RigidBody> body = new Physics2D::RigidBody();
    Physics2D::MassProperties mass;
    Collision2D::DynamicObject dynamic;
    Core::RefPtr<GUI::Control> control = new GUI::Control();
    GUI::NRectangle rectangle;

    // Kept so each call can be checked to leave the Lua stack empty.
    lua_State* state = script->Get();
    SetGlobal("object", object.Get());
    SetGlobal("body", body.Get());
    SetGlobal("control", control.Get());
    // These three objects are plain locals rather than framework objects, so they are pushed as
    // typed script objects and stored as globals directly.
    Script::PushObject(state, &mass, Physics2D::MassProperties::ScriptTypeName);
    lua_setglobal(state, "mass");
    Script::PushObject(state, &dynamic, Collision2D::DynamicObject::ScriptTypeName);
    lua_setglobal(state, "dynamic");
    Script::PushObject(state, &rectangle, GUI::NRectangle::ScriptTypeName);
    lua_setglobal(state, "rectangle");

    // The wrong kinds every setter ignores, whatever it takes.
    const std::vector<Given> wrongKinds = {{"", "same"},    {"nil", "same"},   {"true", "same"},
                                           {"'x'", "same"}, {"print", "same"}, {"body", "same"}};
    std::vector<Kind> kinds = {
        {"point",
         "CreatePoint(1, 2)",
         {{"5", "same"},
          {"{}", "0 0"},
          {"{X = 7}", "7 0"},
          {"{X = 0/0, Y = 3}", "0 3"},
          {"{X = '4', Y = 5}", "4 5"},
          {"{X = {}, Y = 'y'}", "0 0"}},
         {{"physics", "body", "SetPosition", [&] { return Text(body->GetPosition()); }},
          {"physics", "body", "SetVelocity", [&] { return Text(body->GetVelocity()); }},
          {"physics", "mass", "SetCenterOfMass", [&] { return Text(mass.GetCenterOfMass()); }},
          {"collision", "dynamic", "SetPosition", [&] { return Text(dynamic.GetPosition()); }},
          {"gui", "control", "SetPosition", [&] { return Text(control->GetPosition()); }},
          {"gui", "rectangle", "SetPosition", [&] { return Text(rectangle.GetPosition()); }},
          {"framework", "object", "SetPosition", [&] { return Text(object->GetPosition()); }}}},
        {"colour",
         "CreateColor(0.5, 0.25, 0.125, 0.75)",
         {{"5", "same"},
          {"{}", "0 0 0 1"},
          {"{R = 1}", "1 0 0 1"},
          {"{R = 0/0, G = 1, B = '1', A = 0.5}", "0 1 1 0.5"}},
         {{"gui", "control", "SetModulationColor", [&] { return Text(control->GetModulationColor()); }},
          {"framework", "object", "SetModulationColor", [&] { return Text(object->GetModulationColor()); }}}},
        {"number",
         "2",
         {{"{}", "same"}, {"0/0", "same"}, {"'3'", "3"}, {"0.5", "0.5"}},
         {{"physics", "mass", "SetInertia", [&] { return Text(mass.GetInertia()); }},
          {"collision", "dynamic", "SetCollisionThickness",
           [&] { return Text(dynamic.GetCollisionThickness()); }},
          {"gui", "control", "SetWidth", [&] { return Text(control->GetWidth()); }},
          {"gui", "rectangle", "SetLeft", [&] { return Text(rectangle.GetLeft()); }},
          {"framework", "object", "SetOpacity", [&] { return Text(object->GetOpacity()); }}}},
    };

    // Taken by reference because the shared wrong kinds are prepended to each kind's own list, so
    // every setter is tried with them first.
    for (Kind& kind : kinds)
    {
        kind.given.insert(kind.given.begin(), wrongKinds.begin(), wrongKinds.end());
        for (const Setter& setter : kind.setters)
        {
            // For example "body:SetPosition(", which each value and a closing parenthesis
            // complete.
            const std::string call = std::string(setter.receiver) + ":" + setter.method + "(";
            // Run returns an empty string when the chunk raises no error. The read right after
            // gives the text that "same" stands for.
            ASSERT_EQ(script->Run(call + kind.good + ")"), "") << setter.module << " " << call;
            const std::string good = setter.read();
            for (const Given& given : kind.given)
            {
                SCOPED_TRACE(std::string(setter.module) + ": " + call + given.value + ")");
                // Resets to the good value before each given one, so no earlier given value's
                // change carries over into the next comparison.
                ASSERT_EQ(script->Run(call + kind.good + ")"), "");
                // Checks that the setter returns no values at all, for example "assert(select('#',
                // body:SetPosition({X = 7})) == 0)".
                EXPECT_EQ(script->Run("assert(select('#', " + call + given.value + ")) == 0)"), "");
                const std::string expected = std::string(given.result) == "same" ? good : given.result;
                EXPECT_EQ(setter.read(), expected);
                // The binding must pop everything it pushed, bad arguments included.
                EXPECT_EQ(lua_gettop(state), 0);
            }
        }
    }
}

} // namespace script_arguments_display_test
