/*
 * Builds and reads the small value tables scripts use for points, vectors, colours, matrices and
 * sizes. Global constructors registered at static initialisation make a table from optional
 * numeric arguments. The pushers fetch the same constructor by global name, call it protected with
 * no arguments and overwrite each field, so whatever function that global holds shapes the pushed
 * table. Readers go through ReadTable, which raises on bad input when checked and otherwise reads
 * raw with per-field defaults.
 */
#include "script/Script_Values.h"

#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_Report.h"

#include <cmath>
#include <string>

namespace
{

// The form of one value table: its constructor, class name and number
// fields in the order the constructor's arguments fill them.
struct TableForm
{
    const char* constructor;
    const char* className;
    // Both arrays hold fieldCount entries, indexed together by field position.
    const char* const* fields;
    const float* defaults;
    // At most 9, because Construct collects arguments into a nine-slot buffer; MatrixForm uses all
    // of it.
    int fieldCount;
};

constexpr const char* PointFields[] = {"X", "Y"};
constexpr float PointDefaults[] = {0.0f, 0.0f};
constexpr const char* ColorFields[] = {"R", "G", "B", "A"};
constexpr float ColorDefaults[] = {0.0f, 0.0f, 0.0f, 1.0f};
// Row-major, matching Matrix3::m so Push copies it straight across: Ma12 is m[1 * 3 + 2], that is
// m[5].
constexpr const char* MatrixFields[] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11",
                                        "Ma12", "Ma20", "Ma21", "Ma22"};
constexpr float MatrixDefaults[] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
// Sizes have no defaults of their own; SizeForm and SizeShape borrow PointDefaults, giving (0, 0).
constexpr const char* SizeFields[] = {"Width", "Height"};

constexpr TableForm PointForm{"CreatePoint", "Point2D", PointFields, PointDefaults, 2};
constexpr TableForm VectorForm{"CreateVector", "Vector2D", PointFields, PointDefaults, 2};
constexpr TableForm ColorForm{"CreateColor", "Color", ColorFields, ColorDefaults, 4};
constexpr TableForm MatrixForm{"CreateMatrix", "Matrix3", MatrixFields, MatrixDefaults, 9};
constexpr TableForm SizeForm{"CreateSize", "Size", SizeFields, PointDefaults, 2};

// Reads every argument before creating the table, so a bad argument raises while nothing new is on
// the stack. CreateColor(1, 0.5) gives R = 1, G = 0.5 and the defaults B = 0, A = 1; arguments
// past fieldCount are ignored.
int Construct(lua_State* state, const TableForm& form)
{
    lua_Number values[9];
    for (int i = 0; i < form.fieldCount; ++i)
    {
        // luaL_optnumber gives the default for none or nil and raises for anything that is neither
        // a number nor a numeric string.
        values[i] = luaL_optnumber(state, i + 1, form.defaults[i]);
    }
    lua_createtable(state, 0, form.fieldCount + 1);
    const int table = lua_gettop(state);
    lua_pushstring(state, form.className);
    lua_setfield(state, table, "className");
    for (int i = 0; i < form.fieldCount; ++i)
    {
        lua_pushnumber(state, values[i]);
        lua_setfield(state, table, form.fields[i]);
    }
    return 1;
}

int CreatePoint(lua_State* state)
{
    return Construct(state, PointForm);
}

int CreateVector(lua_State* state)
{
    return Construct(state, VectorForm);
}

int CreateColor(lua_State* state)
{
    return Construct(state, ColorForm);
}

int CreateMatrix(lua_State* state)
{
    return Construct(state, MatrixForm);
}

int CreateSize(lua_State* state)
{
    return Construct(state, SizeForm);
}

// Registered under the same names the forms carry as constructor, which Push looks up with
// lua_getglobal.
const Script::GlobalFunctionRegistrar g_createPoint("CreatePoint", &CreatePoint);
const Script::GlobalFunctionRegistrar g_createVector("CreateVector", &CreateVector);
const Script::GlobalFunctionRegistrar g_createColor("CreateColor", &CreateColor);
const Script::GlobalFunctionRegistrar g_createMatrix("CreateMatrix", &CreateMatrix);
const Script::GlobalFunctionRegistrar g_createSize("CreateSize", &CreateSize);

// The fields of the value tables read back, with the defaults that To...
// gives for a missing field.
struct TableShape
{
    const char* typeName;
    const char* const* fields;
    const float* defaults;
    int fieldCount;
};

constexpr TableShape PointShape{"Point2D", PointFields, PointDefaults, 2};
constexpr TableShape VectorShape{"Vector2D", PointFields, PointDefaults, 2};
constexpr TableShape ColorShape{"Color", ColorFields, ColorDefaults, 4};
constexpr TableShape SizeShape{"Size", SizeFields, PointDefaults, 2};

// The value at `index` as a number; false when it is none (NaN included).
bool ReadNumber(lua_State* state, int index, lua_Number& value)
{
    if (lua_isnumber(state, index) == 0)
    {
        return false;
    }
    value = lua_tonumber(state, index);
    // A NaN is still written to value, but the false result makes every caller ignore it.
    return !std::isnan(value);
}

// Reads the table at `index` into `values`. Checked: a value that is no
// table, or a field that is no number, raises a script error. Otherwise a
// value that is no table gives false and a bad field its default, and the
// fields are read raw, so that no metamethod of the table runs (and raises)
// where the caller relies on no error. Raises only before anything with a
// destructor exists here.
bool ReadTable(lua_State* state, int index, const TableShape& shape, bool checked, float* values)
{
    if (lua_type(state, index) != LUA_TTABLE)
    {
        if (checked)
        {
            // luaL_typerror does not return; only the unchecked path reaches the false result,
            // leaving values as the caller prefilled them.
            luaL_typerror(state, index, shape.typeName);
        }
        return false;
    }
    // Made absolute because the key and field pushed below shift relative indexes: index -1 would
    // otherwise name the pushed key.
    const int table = Script::AbsoluteIndex(state, index);
    for (int i = 0; i < shape.fieldCount; ++i)
    {
        if (checked)
        {
            // lua_getfield may run an __index metamethod, which the checked path allows since it
            // may raise anyway.
            lua_getfield(state, table, shape.fields[i]);
        }
        else
        {
            lua_pushstring(state, shape.fields[i]);
            // Raw lookup: no metamethod runs, so the unchecked path cannot raise from a field
            // read.
            lua_rawget(state, table);
        }
        lua_Number value = 0.0;
        if (ReadNumber(state, -1, value))
        {
            values[i] = static_cast<float>(value);
        }
        else if (checked)
        {
            // luaL_error does not return, so the pop below is skipped; a string X on a point reads
            // as "field 'X' of a Point2D is not a number (string)".
            luaL_error(state, "field '%s' of a %s is not a number (%s)", shape.fields[i], shape.typeName,
                       luaL_typename(state, -1));
        }
        else
        {
            values[i] = shape.defaults[i];
        }
        // Pops the field value so each iteration leaves the stack as it began.
        lua_pop(state, 1);
    }
    return true;
}

Math::Vector2D ReadPair(lua_State* state, int index, const TableShape& shape, bool checked)
{
    // Prefilled with the defaults because an unchecked read of a non-table returns without writing
    // values.
    float values[2] = {shape.defaults[0], shape.defaults[1]};
    ReadTable(state, index, shape, checked, values);
    return {values[0], values[1]};
}

Math::Vector4 ReadColor(lua_State* state, int index, bool checked)
{
    float values[4] = {ColorDefaults[0], ColorDefaults[1], ColorDefaults[2], ColorDefaults[3]};
    ReadTable(state, index, ColorShape, checked, values);
    return {values[0], values[1], values[2], values[3]};
}

// Replaces the failed result on top of the stack by nil and reports why.
void FailPush(lua_State* state, const char* constructor, const char* reason)
{
    // The text is built before the pop because reason may point into the error string on the
    // stack, which popping releases to the collector.
    std::string text = std::string(constructor) + ": " + reason;
    lua_pop(state, 1);
    lua_pushnil(state);
    Script::ReportScriptError(text);
}

int Push(lua_State* state, const TableForm& form, const float* values)
{
    // Room for the constructor and its result plus each field number, which lua_setfield pops
    // again.
    lua_checkstack(state, 4);
    [[maybe_unused]] const int top = Script::StackTopForAssert(state);
    // A missing global pushes nil; calling it then fails in lua_pcall, which is the
    // missing-constructor case.
    lua_getglobal(state, form.constructor);
    // Called with no arguments, so the table starts at its defaults and the loop below overwrites
    // every field; the protected call keeps a raising constructor from unwinding through C++
    // frames.
    if (lua_pcall(state, 0, 1, 0) != 0)
    {
        const char* message = lua_tostring(state, -1);
        FailPush(state, form.constructor, message != nullptr ? message : "the constructor failed");
        ENGINE_ASSERT(lua_gettop(state) == top + 1);
        // Returns the absolute index of the nil that took the table's place.
        return lua_gettop(state);
    }
    if (lua_istable(state, -1) == 0)
    {
        FailPush(state, form.constructor, "the constructor returned no table");
        ENGINE_ASSERT(lua_gettop(state) == top + 1);
        return lua_gettop(state);
    }
    const int table = lua_gettop(state);
    for (int i = 0; i < form.fieldCount; ++i)
    {
        lua_pushnumber(state, static_cast<lua_Number>(values[i]));
        lua_setfield(state, table, form.fields[i]);
    }
    ENGINE_ASSERT(table == top + 1);
    return table;
}

} // namespace

namespace Script
{

bool IsNumber(lua_State* state, int index)
{
    // Checks the type only, so a numeric string is not a number here while HasNumber accepts it.
    return lua_type(state, index) == LUA_TNUMBER;
}

bool IsTable(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TTABLE;
}

bool HasNumber(lua_State* state, int index)
{
    lua_Number value = 0.0;
    return ReadNumber(state, index, value);
}

float CheckNumber(lua_State* state, int index)
{
    lua_Number value = 0.0;
    if (!ReadNumber(state, index, value))
    {
        // Raises and does not return on failure, so the cast below only sees a non-NaN number.
        luaL_typerror(state, index, "number");
    }
    return static_cast<float>(value);
}

float OptNumber(lua_State* state, int index, float fallback)
{
    // Only none and nil take the fallback; false, or a string holding no number, still raises
    // through CheckNumber.
    return lua_isnoneornil(state, index) ? fallback : CheckNumber(state, index);
}

float ToNumber(lua_State* state, int index)
{
    lua_Number value = 0.0;
    return ReadNumber(state, index, value) ? static_cast<float>(value) : 0.0f;
}

std::int32_t CheckInt32(lua_State* state, int index)
{
    // luaL_checknumber raises for a non-number but passes NaN, which Int32OfScriptNumber turns
    // into 0.
    return Int32OfScriptNumber(luaL_checknumber(state, index));
}

std::int32_t ToInt32(lua_State* state, int index)
{
    return Int32OfScriptNumber(lua_tonumber(state, index));
}

std::uint32_t UInt32OfScriptNumber(double n)
{
    if (!std::isfinite(n))
    {
        return 0;
    }
    // fmod keeps the dividend's sign, so negative values land in (-2^32, 0] and are shifted up: -1
    // gives 4294967295, and 5e9 gives 705032704.
    double low = std::fmod(std::trunc(n), 4294967296.0);
    if (low < 0.0)
    {
        low += 4294967296.0;
    }
    return static_cast<std::uint32_t>(low);
}

std::uint32_t ToUInt32(lua_State* state, int index)
{
    return UInt32OfScriptNumber(lua_tonumber(state, index));
}

bool ToFlag(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

bool ToText(lua_State* state, int index, std::string& text)
{
    // Checked first because lua_tolstring handles only strings and numbers.
    if (lua_type(state, index) != LUA_TSTRING && lua_type(state, index) != LUA_TNUMBER)
    {
        return false;
    }
    std::size_t length = 0;
    const char* characters = lua_tolstring(state, index, &length);
    // Assigned with its length, so embedded zero bytes are kept.
    text.assign(characters, length);
    return true;
}

Math::Vector2D CheckPoint(lua_State* state, int index)
{
    return ReadPair(state, index, PointShape, true);
}

Math::Vector2D OptPoint(lua_State* state, int index, const Math::Vector2D& fallback)
{
    // As OptNumber: only none or nil gives the fallback; any other non-table raises.
    return lua_isnoneornil(state, index) ? fallback : CheckPoint(state, index);
}

Math::Vector2D ToPoint(lua_State* state, int index)
{
    return ReadPair(state, index, PointShape, false);
}

Math::Vector2D CheckVector(lua_State* state, int index)
{
    return ReadPair(state, index, VectorShape, true);
}

Math::Vector2D OptVector(lua_State* state, int index, const Math::Vector2D& fallback)
{
    return lua_isnoneornil(state, index) ? fallback : CheckVector(state, index);
}

Math::Vector2D ToVector(lua_State* state, int index)
{
    return ReadPair(state, index, VectorShape, false);
}

Math::Vector4 CheckColor(lua_State* state, int index)
{
    return ReadColor(state, index, true);
}

Math::Vector4 OptColor(lua_State* state, int index, const Math::Vector4& fallback)
{
    return lua_isnoneornil(state, index) ? fallback : CheckColor(state, index);
}

Math::Vector4 ToColor(lua_State* state, int index)
{
    return ReadColor(state, index, false);
}

Math::Vector2D ToSize(lua_State* state, int index)
{
    return ReadPair(state, index, SizeShape, false);
}

int PushNumber(lua_State* state, float value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

int PushInteger(lua_State* state, std::int32_t value)
{
    lua_pushinteger(state, static_cast<lua_Integer>(value));
    return 1;
}

int PushUnsigned(lua_State* state, std::uint32_t value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

int PushBoolean(lua_State* state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int PushText(lua_State* state, const std::string& text)
{
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

int PushPoint(lua_State* state, const Math::Vector2D& point)
{
    const float values[] = {point.x, point.y};
    // Push's result, the table's stack index, is dropped: exactly one value was pushed either way,
    // table or nil.
    Push(state, PointForm, values);
    return 1;
}

int PushVector(lua_State* state, const Math::Vector2D& vector)
{
    const float values[] = {vector.x, vector.y};
    Push(state, VectorForm, values);
    return 1;
}

int PushColor(lua_State* state, const Math::Vector4& color)
{
    const float values[] = {color.x, color.y, color.z, color.w};
    Push(state, ColorForm, values);
    return 1;
}

int PushMatrix(lua_State* state, const Math::Matrix3& matrix)
{
    Push(state, MatrixForm, matrix.m);
    return 1;
}

int PushSize(lua_State* state, float width, float height)
{
    const float values[] = {width, height};
    Push(state, SizeForm, values);
    return 1;
}

int PushColorComponents(lua_State* state, const Math::Vector4& color)
{
    lua_checkstack(state, 4);
    PushNumber(state, color.x);
    PushNumber(state, color.y);
    PushNumber(state, color.z);
    PushNumber(state, color.w);
    return 4;
}

} // namespace Script

Math::Vector2D LuaToPoint2D(lua_State* state, int index)
{
    // A non-table gives (0, 0) without raising, while a table with a bad field still raises as
    // CheckPoint does.
    return Script::IsTable(state, index) ? Script::CheckPoint(state, index) : Math::Vector2D{};
}

Math::Vector2D LuaToVector2D(lua_State* state, int index)
{
    return Script::IsTable(state, index) ? Script::CheckVector(state, index) : Math::Vector2D{};
}

Math::Vector4 LuaToColor(lua_State* state, int index)
{
    return Script::IsTable(state, index) ? Script::CheckColor(state, index)
                                         : Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

int LuaPushPoint2D(lua_State* state, float x, float y)
{
    const float values[] = {x, y};
    // Returns Push's absolute stack index rather than a count, unlike Script::PushPoint.
    return Push(state, PointForm, values);
}

int LuaPushPoint2D(lua_State* state, const Math::Vector2D& point)
{
    return LuaPushPoint2D(state, point.x, point.y);
}

int LuaPushVector2D(lua_State* state, float x, float y)
{
    const float values[] = {x, y};
    return Push(state, VectorForm, values);
}

int LuaPushVector2D(lua_State* state, const Math::Vector2D& vector)
{
    return LuaPushVector2D(state, vector.x, vector.y);
}

int LuaPushColor(lua_State* state, float r, float g, float b, float a)
{
    const float values[] = {r, g, b, a};
    return Push(state, ColorForm, values);
}

int LuaPushColor(lua_State* state, const Math::Vector4& color)
{
    return LuaPushColor(state, color.x, color.y, color.z, color.w);
}

int LuaPushMatrix3(lua_State* state, const Math::Matrix3& matrix)
{
    return Push(state, MatrixForm, matrix.m);
}
