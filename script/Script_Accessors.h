#pragma once

// The pieces every module's script methods are made of: reading arguments,
// pushing results, and the getter and setter shapes of script-visible
// properties. Only script method sources include it (directly or through
// their module's own support header): it brings the interpreter's headers in.
//
// The rules they keep, which every module's methods follow:
// - Arguments start at stack index 1 and are read by position. A setter
//   given fewer arguments than it needs does nothing and pushes nothing.
// - Readers never raise a script error: a value that is no number reads as
//   0, a flag follows the script's truth rule (only nil and false are
//   false). Readers leave the stack as they found it.
// - A pusher pushes exactly the values it says it returns; the getter
//   shapes assert it, since a value too many or too few shifts every index
//   the caller holds.

#include "core/Core_Assert.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector4.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_Values.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Script::Accessors
{

// --- Arguments -------------------------------------------------------------------

inline bool Needs(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

inline bool IsTable(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TTABLE;
}

inline bool IsNumber(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TNUMBER;
}

// trunc(n) modulo 2^32; not-a-number and infinities give 0.
inline std::uint32_t UInt32OfScriptNumber(double n)
{
    if (!std::isfinite(n))
    {
        return 0;
    }
    double low = std::fmod(std::trunc(n), 4294967296.0);
    if (low < 0.0)
    {
        low += 4294967296.0;
    }
    return static_cast<std::uint32_t>(low);
}

// Ids, user ids and indices: the low 32 bits, as two's complement gives them.
inline std::uint32_t ToUInt32(lua_State* state, int index)
{
    return UInt32OfScriptNumber(lua_tonumber(state, index));
}

// Truncated towards zero, saturating (Script::ToInt32).
inline std::int32_t ToInt32(lua_State* state, int index)
{
    return Script::ToInt32(lua_tonumber(state, index));
}

inline float ToFloat(lua_State* state, int index)
{
    return static_cast<float>(lua_tonumber(state, index));
}

inline bool ToFlag(lua_State* state, int index)
{
    return lua_toboolean(state, index) != 0;
}

// A string argument (numbers count, as the script writes them); false
// when the value is neither.
inline bool ToText(lua_State* state, int index, std::string& text)
{
    if (lua_type(state, index) != LUA_TSTRING && lua_type(state, index) != LUA_TNUMBER)
    {
        return false;
    }
    std::size_t length = 0;
    const char* characters = lua_tolstring(state, index, &length);
    text.assign(characters, length);
    return true;
}

// Reads a colour table's four fields without raising: a field that is no
// number reads as 0.
inline Math::Vector4 ToColor(lua_State* state, int index)
{
    index = AbsoluteIndex(state, index);
    const char* fields[] = {"R", "G", "B", "A"};
    float values[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        lua_getfield(state, index, fields[i]);
        values[i] = static_cast<float>(lua_tonumber(state, -1));
        lua_pop(state, 1);
    }
    return {values[0], values[1], values[2], values[3]};
}

// Reads a point or vector table's "X" and "Y" without raising.
inline Math::Vector2D ToPoint(lua_State* state, int index)
{
    index = AbsoluteIndex(state, index);
    lua_getfield(state, index, "X");
    const float x = static_cast<float>(lua_tonumber(state, -1));
    lua_getfield(state, index, "Y");
    const float y = static_cast<float>(lua_tonumber(state, -1));
    lua_pop(state, 2);
    return {x, y};
}

// The engine object of exactly type T's script class at `index`, or null.
template <class T> T* ToUserdata(lua_State* state, int index)
{
    return Script::ToObject<T>(state, index, T::ScriptTypeName);
}

// --- Results ---------------------------------------------------------------------
// Each pushes one value and returns 1, so a method can end with
// `return Push...(state, value);`.

inline int PushUnsigned(lua_State* state, std::uint32_t value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

inline int PushInteger(lua_State* state, std::int32_t value)
{
    lua_pushinteger(state, static_cast<lua_Integer>(value));
    return 1;
}

inline int PushNumber(lua_State* state, float value)
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

inline int PushBoolean(lua_State* state, bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

inline int PushText(lua_State* state, const std::string& text)
{
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

// A "CreateColor" table.
inline int PushColor(lua_State* state, const Math::Vector4& color)
{
    LuaPushColor(state, color);
    return 1;
}

// A "CreatePoint" table.
inline int PushPoint(lua_State* state, const Math::Vector2D& point)
{
    LuaPushPoint2D(state, point);
    return 1;
}

// A "CreateVector" table.
inline int PushVector(lua_State* state, const Math::Vector2D& vector)
{
    LuaPushVector2D(state, vector);
    return 1;
}

// The object pushed as itself; nil for null.
template <class T> int PushObjectOrNil(lua_State* state, T* object)
{
    if (object != nullptr)
    {
        object->PushToScript(state);
    }
    else
    {
        lua_pushnil(state);
    }
    return 1;
}

// The object pushed as itself; nothing for null.
template <class T> int PushObjectOrNothing(lua_State* state, T* object)
{
    if (object == nullptr)
    {
        return 0;
    }
    object->PushToScript(state);
    return 1;
}

// A copy of a value (a rectangle, circle or segment) that the script owns,
// so no script keeps an address into storage the engine may replace.
template <class T> int PushCopy(lua_State* state, const T& value)
{
    Script::PushOwnedCopy(state, value, T::ScriptTypeName);
    return 1;
}

// --- Property shapes -------------------------------------------------------------
// Methods of the form int(T& object, lua_State*), for the method tables.
// `Get` and `Set` are members of T.

// A getter pushing what Push makes of the member's value, checked to grow
// the stack by exactly the count Push returns.
template <class T, auto Get, auto Push> int Getter(T& object, lua_State* state)
{
    [[maybe_unused]] const int top = StackTopForAssert(state);
    const int pushed = Push(state, (object.*Get)());
    ENGINE_ASSERT(lua_gettop(state) == top + pushed);
    return pushed;
}

template <class T, auto Get> int NumberGetter(T& object, lua_State* state)
{
    return PushNumber(state, static_cast<float>((object.*Get)()));
}

template <class T, auto Get> int UnsignedGetter(T& object, lua_State* state)
{
    return PushUnsigned(state, static_cast<std::uint32_t>((object.*Get)()));
}

template <class T, auto Get> int IntegerGetter(T& object, lua_State* state)
{
    return PushInteger(state, static_cast<std::int32_t>((object.*Get)()));
}

template <class T, auto Get> int FlagGetter(T& object, lua_State* state)
{
    return PushBoolean(state, (object.*Get)());
}

template <class T, auto Get> int TextGetter(T& object, lua_State* state)
{
    return PushText(state, (object.*Get)());
}

template <class T, auto Get> int ColorGetter(T& object, lua_State* state)
{
    return Getter<T, Get, PushColor>(object, state);
}

template <class T, auto Get> int VectorGetter(T& object, lua_State* state)
{
    return Getter<T, Get, PushVector>(object, state);
}

// A setter handing its first argument, read by To, to Set; nothing without
// an argument.
template <class T, auto Set, auto To> int ArgumentSetter(T& object, lua_State* state)
{
    if (Needs(state, 1))
    {
        (object.*Set)(To(state, 1));
    }
    return 0;
}

template <class T, auto Set> int NumberSetter(T& object, lua_State* state)
{
    return ArgumentSetter<T, Set, ToFloat>(object, state);
}

template <class T, auto Set> int FlagSetter(T& object, lua_State* state)
{
    return ArgumentSetter<T, Set, ToFlag>(object, state);
}

// A setter of a number that only a number sets: nothing for any other
// value, where NumberSetter would read it as 0.
template <class T, auto Set> int StrictNumberSetter(T& object, lua_State* state)
{
    if (IsNumber(state, 1))
    {
        (object.*Set)(ToFloat(state, 1));
    }
    return 0;
}

template <class T, auto Set> int TextSetter(T& object, lua_State* state)
{
    std::string text;
    if (Needs(state, 1) && ToText(state, 1, text))
    {
        (object.*Set)(text);
    }
    return 0;
}

// A colour setter of four floats; nothing unless argument 1 is a table.
template <class T, auto Set> int ColorSetter(T& object, lua_State* state)
{
    if (Needs(state, 1) && IsTable(state, 1))
    {
        const Math::Vector4 color = ToColor(state, 1);
        (object.*Set)(color.x, color.y, color.z, color.w);
    }
    return 0;
}

} // namespace Script::Accessors
