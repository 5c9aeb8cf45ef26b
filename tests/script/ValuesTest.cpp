/*
 * Tests the conversions between script tables and the engine's math values. Pushers call the
 * script constructors (CreatePoint and the like) and return the new table's stack index; readers
 * take fields back out. Most tests check the stack depth afterwards, because a reader must leave
 * the stack as it found it. They also check that the Check readers raise script errors where the
 * To readers quietly give defaults, and that a failing constructor is reported on stderr and
 * leaves nil.
 */
#include "ScriptTestState.h"

#include "script/Script_Values.h"

#include <gtest/gtest.h>

#include <string>

namespace values_test
{

// lua_getfield resolves `table` before it pushes, so a negative index still names the table.
// lua_tonumber gives 0 for a missing or non-numeric field, and the pop restores the stack.
double Field(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// A missing or non-string field reads as "(none)". lua_tostring may turn a number into a string in
// place, which does no harm because the value is popped straight away.
std::string StringField(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const char* text = lua_tostring(L, -1);
    std::string value = text != nullptr ? text : "(none)";
    lua_pop(L, 1);
    return value;
}

TEST(ScriptValues, ConstructorsBuildTablesWithTheirClassName)
{
    ScriptTestState script;
    EXPECT_EQ(script.String("CreatePoint().className"), "Point2D");
    EXPECT_EQ(script.String("CreateVector().className"), "Vector2D");
    EXPECT_EQ(script.String("CreateColor().className"), "Color");
    EXPECT_EQ(script.Number("CreatePoint().X + CreatePoint().Y"), 0.0);
    // A colour's alpha defaults to 1, while every other default component is 0.
    EXPECT_EQ(script.Number("CreateColor().A"), 1.0);
    EXPECT_EQ(script.Number("CreatePoint(3, 4).Y"), 4.0);
    // The default matrix is the identity: Ma11 + Ma22 = 2 and Ma01 = 0.
    EXPECT_EQ(script.Number("CreateMatrix().Ma11 + CreateMatrix().Ma22 + CreateMatrix().Ma01"), 2.0);
}

TEST(ScriptValues, ANonTableGivesTheDefaultAndLeavesTheStack)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    lua_pushnumber(L, 7);
    lua_pushstring(L, "x");
    // The stack holds 7 at index 1 and "x" at index 2, the top. Neither is a table, so each reader
    // gives its default and must pop nothing.
    const Math::Vector2D point = LuaToPoint2D(L, 1);
    const Math::Vector2D vector = LuaToVector2D(L, -1);
    const Math::Vector4 color = LuaToColor(L, -2);
    EXPECT_EQ(point, Math::Vector2D(0, 0));
    EXPECT_EQ(vector, Math::Vector2D(0, 0));
    EXPECT_EQ(color.x, 0.0f);
    EXPECT_EQ(color.w, 1.0f);
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_tonumber(L, 1), 7);
}

TEST(ScriptValues, AColourRoundTripsThroughRelativeAndAbsoluteIndexes)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    lua_pushnil(L);
    // With nil at index 1, the new colour lands at absolute index 2, which is what the pusher
    // returns.
    const int index = LuaPushColor(L, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(StringField(L, index, "className"), "Color");
    // The boolean moves the colour to -2 while it stays at 2, so both forms of index must reach
    // the same table.
    lua_pushboolean(L, 1);

    for (const int at : {-2, 2})
    {
        const Math::Vector4 color = LuaToColor(L, at);
        EXPECT_FLOAT_EQ(color.x, 0.1f);
        EXPECT_FLOAT_EQ(color.y, 0.2f);
        EXPECT_FLOAT_EQ(color.z, 0.3f);
        EXPECT_FLOAT_EQ(color.w, 0.4f);
        EXPECT_EQ(lua_gettop(L), 3);
    }
}

TEST(ScriptValues, PointsAndVectorsRoundTrip)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    const int point = LuaPushPoint2D(L, Math::Vector2D(1.5f, -2.0f));
    const int vector = LuaPushVector2D(L, 3.0f, 4.0f);
    EXPECT_EQ(StringField(L, point, "className"), "Point2D");
    EXPECT_EQ(StringField(L, vector, "className"), "Vector2D");
    // The vector is on top, so the point sits at -2.
    EXPECT_EQ(LuaToPoint2D(L, -2), Math::Vector2D(1.5f, -2.0f));
    EXPECT_EQ(LuaToVector2D(L, -1), Math::Vector2D(3.0f, 4.0f));
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST(ScriptValues, MatrixFieldsFollowRowAndColumn)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    Math::Matrix3 matrix;
    for (int i = 0; i < 9; ++i)
    {
        // m is read row by row: m[i] sits at row i / 3, column i % 3. So Ma10 is m[3] = 13 and
        // Ma12 is m[5] = 15.
        matrix.m[i] = static_cast<float>(10 + i);
    }
    const int table = LuaPushMatrix3(L, matrix);
    EXPECT_EQ(StringField(L, table, "className"), "Matrix3");
    EXPECT_EQ(Field(L, table, "Ma00"), 10);
    EXPECT_EQ(Field(L, table, "Ma01"), 11);
    EXPECT_EQ(Field(L, table, "Ma10"), 13);
    EXPECT_EQ(Field(L, table, "Ma12"), 15);
    EXPECT_EQ(Field(L, table, "Ma22"), 18);
}

// A script-callable function that reads its first argument as a point and returns the point's X.
int ReadPoint(lua_State* L)
{
    const Math::Vector2D point = LuaToPoint2D(L, 1);
    lua_pushnumber(L, point.x);
    return 1;
}

TEST(ScriptValues, AFieldThatIsNoNumberIsAScriptError)
{
    ScriptTestState script;
    lua_register(script.Get(), "ReadPoint", &ReadPoint);
    EXPECT_EQ(script.Number("ReadPoint({X = 2, Y = 1})"), 2.0);
    // The string '6' is read as the number 6, so a numeric string counts as a number.
    EXPECT_EQ(script.Number("ReadPoint({X = '6', Y = 1})"), 6.0);
    const std::string error = script.Run("ReadPoint({X = 2})");
    // A missing Y raises an error that names the field and the kind of value.
    EXPECT_NE(error.find("field 'Y' of a Point2D is not a number"), std::string::npos) << error;
}

TEST(ScriptValues, AFailingConstructorIsReportedAndLeavesNil)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    struct Case
    {
        const char* setup;
        const char* report;
    };
    const Case cases[] = {
        {"CreatePoint = nil", "CreatePoint: attempt to call a nil value"},
        {"CreatePoint = function() error('no points today') end", "no points today"},
        {"CreatePoint = function() return 5 end", "CreatePoint: the constructor returned no table"},
    };
    // Each case replaces the global CreatePoint before the push. The push must then write "Script
    // Error" and the cause to stderr, leave a nil at index 1 and return that index. settop(0)
    // clears the stack for the next case.
    for (const Case& c : cases)
    {
        ASSERT_EQ(script.Run(c.setup), "");
        testing::internal::CaptureStderr();
        const int index = LuaPushPoint2D(L, 1.0f, 2.0f);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(index, 1) << c.setup;
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_TRUE(lua_isnil(L, 1));
        EXPECT_NE(report.find("Script Error"), std::string::npos) << report;
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        lua_settop(L, 0);
    }
}

// Each reader of the conversion set as a global function of its argument,
// answering what it read as text, so a table of script values drives them.
std::string Text(const Math::Vector2D& v)
{
    // std::to_string prints six decimals, which is the form the expected texts use, as in
    // "1.000000".
    return std::to_string(v.x) + " " + std::to_string(v.y);
}

std::string Text(const Math::Vector4& c)
{
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + " " +
           std::to_string(c.w);
}

// Works with any reader taking (L, index). An error raised by a Check reader passes through this
// function as a script error, so Run returns it.
template <auto Read> int Reader(lua_State* L)
{
    const std::string text = Text(Read(L, 1));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

Math::Vector2D OptPointOrNine(lua_State* L, int index)
{
    // Wraps OptPoint with a default of (9, 9) so it fits Reader's (L, index) form.
    return Script::OptPoint(L, index, {9.0f, 9.0f});
}

int NumberReader(lua_State* L)
{
    // Returns the number read plus whether HasNumber sees one. NaN gives "0.000000 none", the same
    // as a non-numeric string.
    lua_pushstring(
        L, (std::to_string(Script::ToNumber(L, 1)) + (Script::HasNumber(L, 1) ? " has" : " none")).c_str());
    return 1;
}

int CheckedNumberReader(lua_State* L)
{
    lua_pushnumber(L, Script::CheckNumber(L, 1));
    return 1;
}

TEST(ScriptValues, CheckRaisesOptAndToGiveTheirDefaults)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    lua_register(L, "CheckPoint", &Reader<&Script::CheckPoint>);
    lua_register(L, "OptPoint", &Reader<&OptPointOrNine>);
    lua_register(L, "ToPoint", &Reader<&Script::ToPoint>);
    lua_register(L, "ToColor", &Reader<&Script::ToColor>);
    lua_register(L, "CheckColor", &Reader<&Script::CheckColor>);
    lua_register(L, "ToNumber", &NumberReader);
    lua_register(L, "CheckNumber", &CheckedNumberReader);
    struct Case
    {
        const char* call;
        const char* result; // the text read, or a piece of the error raised
    };
    // NaN is refused by the Check readers ("not a number (number)") and read as 0 by the To
    // readers. The To readers read fields raw, while the Check readers go through metamethods, so
    // an __index that raises only reaches CheckPoint.
    const Case cases[] = {
        {"CheckPoint(CreatePoint(1, 2))", "1.000000 2.000000"},
        {"CheckPoint({X = '3', Y = 4})", "3.000000 4.000000"},
        {"CheckPoint(5)", "Point2D expected, got number"},
        {"CheckPoint()", "Point2D expected, got no value"},
        {"CheckPoint({X = 1})", "field 'Y' of a Point2D is not a number (nil)"},
        {"CheckPoint({X = 0/0, Y = 1})", "field 'X' of a Point2D is not a number (number)"},
        {"OptPoint()", "9.000000 9.000000"},
        {"OptPoint(nil)", "9.000000 9.000000"},
        {"OptPoint({X = 1, Y = 2})", "1.000000 2.000000"},
        {"OptPoint('x')", "Point2D expected, got string"},
        {"ToPoint('x')", "0.000000 0.000000"},
        {"ToPoint({X = 1})", "1.000000 0.000000"},
        {"ToPoint({X = 0/0, Y = 'y'})", "0.000000 0.000000"},
        // To... reads raw: a metamethod that raises never runs.
        {"ToPoint(setmetatable({X = 1}, {__index = function() error('no Y here') end}))",
         "1.000000 0.000000"},
        {"CheckPoint(setmetatable({X = 1}, {__index = function() error('no Y here') end}))", "no Y here"},
        {"ToColor({R = 1, G = 0.5, B = 0})", "1.000000 0.500000 0.000000 1.000000"},
        {"ToColor(true)", "0.000000 0.000000 0.000000 1.000000"},
        {"CheckColor({R = 1, G = 1, B = 1})", "field 'A' of a Color is not a number (nil)"},
        {"ToNumber(2.5)", "2.500000 has"},
        {"ToNumber('7')", "7.000000 has"},
        {"ToNumber('seven')", "0.000000 none"},
        {"ToNumber(0/0)", "0.000000 none"},
        {"ToNumber({})", "0.000000 none"},
        {"CheckNumber(0/0)", "number expected, got number"},
        {"CheckNumber(nil)", "number expected, got nil"},
    };
    for (const Case& c : cases)
    {
        // The result is stored in a global so it can be read as text. On error, the error text is
        // matched instead.
        const std::string error = script.Run(std::string("result = ") + c.call);
        const std::string read = error.empty() ? script.String("result") : error;
        EXPECT_NE(read.find(c.result), std::string::npos) << c.call << " gave " << read;
        // The stack must be empty after every case, whether or not it raised.
        EXPECT_EQ(lua_gettop(L), 0) << c.call;
    }
}

TEST(ScriptValues, PushersGrowTheStackByWhatTheyReturn)
{
    ScriptTestState script;
    lua_State* L = script.Get();
    // A pusher returns how many values it pushed, not an index: one table for a size.
    EXPECT_EQ(Script::PushSize(L, 75, 25), 1);
    EXPECT_EQ(StringField(L, -1, "className"), "Size");
    EXPECT_EQ(Field(L, -1, "Height"), 25);
    const Math::Vector2D size = Script::ToSize(L, -1);
    EXPECT_EQ(size, Math::Vector2D(75, 25));
    // Four loose numbers, R G B A, bring the stack to 5; -3 is G, 0.25.
    EXPECT_EQ(Script::PushColorComponents(L, {0.5f, 0.25f, 1.0f, 0.0f}), 4);
    EXPECT_EQ(lua_gettop(L), 5);
    EXPECT_EQ(lua_tonumber(L, -3), 0.25);
    EXPECT_EQ(Script::PushUnsigned(L, 4294967295u), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 4294967295.0);
    EXPECT_EQ(Script::ToUInt32(L, -1), 4294967295u);
    lua_pushnumber(L, -1);
    // -1 is taken modulo 2^32 and reads as the largest unsigned value.
    EXPECT_EQ(Script::ToUInt32(L, -1), 4294967295u);
}

} // namespace values_test
