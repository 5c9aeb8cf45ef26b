#pragma once

// The shapes every module's script methods are made of: the argument count
// test, engine objects in and out, and the getter and setter shapes of
// script-visible properties. Values are read and pushed through the one
// conversion set of Script_Values.h. Only script method sources include it
// (directly or through their module's own support header): it brings the
// interpreter's headers in.
//
// The rules they keep, which every module's methods follow:
// - Arguments start at stack index 1 and are read by position. A method
//   given fewer arguments than it needs does nothing and pushes nothing.
// - A setter of one value changes nothing unless the value is of its kind:
//   a number (HasNumber: NaN is none) for a number, a table for a point,
//   vector or colour, a string or number for text. A table's missing or
//   non-number fields read as their defaults (Script::To...). Flags follow
//   the script's truth rule, so any value sets one.
// - Methods of the engine's objects never raise a script error: the error
//   unwinds with longjmp past the counted references and strings of the
//   engine's frames. Only the property fields and the math shapes, whose
//   callers expect an error, read with Check....
// - A pusher pushes exactly the values it says it returns; the getter
//   shapes assert it, since a value too many or too few shifts every index
//   the caller holds.

#include "core/Core_Assert.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector4.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_Values.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Script::Accessors
{

// --- Arguments -------------------------------------------------------------------

inline bool Needs(lua_State* state, int count)
{
    return lua_gettop(state) >= count;
}

// The engine object of exactly type T's script class at `index`, or null.
template <class T> T* ToUserdata(lua_State* state, int index)
{
    return Script::ToObject<T>(state, index, T::ScriptTypeName);
}

// --- Results ---------------------------------------------------------------------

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

template <class T, auto Get> int PointGetter(T& object, lua_State* state)
{
    return Getter<T, Get, PushPoint>(object, state);
}

template <class T, auto Get> int VectorGetter(T& object, lua_State* state)
{
    return Getter<T, Get, PushVector>(object, state);
}

template <class T, auto Get> int MatrixGetter(T& object, lua_State* state)
{
    return Getter<T, Get, PushMatrix>(object, state);
}

// A setter handing its first argument, read by To, to Set when Accepts
// takes it; nothing otherwise.
template <class T, auto Set, auto To, auto Accepts> int ArgumentSetter(T& object, lua_State* state)
{
    if (Needs(state, 1) && Accepts(state, 1))
    {
        (object.*Set)(To(state, 1));
    }
    return 0;
}

template <class T, auto Set> int NumberSetter(T& object, lua_State* state)
{
    return ArgumentSetter<T, Set, ToNumber, HasNumber>(object, state);
}

template <class T, auto Set> int PointSetter(T& object, lua_State* state)
{
    return ArgumentSetter<T, Set, ToPoint, IsTable>(object, state);
}

template <class T, auto Set> int VectorSetter(T& object, lua_State* state)
{
    return ArgumentSetter<T, Set, ToVector, IsTable>(object, state);
}

template <class T, auto Set> int FlagSetter(T& object, lua_State* state)
{
    if (Needs(state, 1))
    {
        (object.*Set)(ToFlag(state, 1));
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

// A colour setter; Set takes a Math::Vector4 or four floats.
template <class T, auto Set> int ColorSetter(T& object, lua_State* state)
{
    if (Needs(state, 1) && IsTable(state, 1))
    {
        const Math::Vector4 color = ToColor(state, 1);
        if constexpr (std::is_invocable_v<decltype(Set), T&, const Math::Vector4&>)
        {
            (object.*Set)(color);
        }
        else
        {
            (object.*Set)(color.x, color.y, color.z, color.w);
        }
    }
    return 0;
}

} // namespace Script::Accessors
