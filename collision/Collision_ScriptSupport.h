#pragma once

// Shared pieces of the collision world's script methods (the
// Collision_*ScriptMethods.cpp sources). Only those sources include it: it
// brings the interpreter's headers in.
//
// Conventions of every collision method: arguments start at stack index 1
// and are read by position; with fewer arguments than it needs a method does
// nothing and pushes nothing. Numbers are read without raising script errors
// (a value that is no number reads as 0) and truncated towards zero; ids,
// user ids and indices keep the low 32 bits, layer indices and z values the
// low 8 bits, as two's complement gives them. Flags follow the script's
// truth rule (only nil and false are false). A user datum of the wrong type
// where an object is asked for makes the method do nothing.

#include "collision/Collision_Id.h"
#include "script/Script_Accessors.h"
#include "script/Script_Lua.h"

#include <cstdint>

namespace Collision2D::ScriptSupport
{

using Script::Accessors::ArgumentSetter;
using Script::Accessors::Needs;
using Script::Accessors::PushBoolean;
using Script::Accessors::PushCopy;
using Script::Accessors::PushInteger;
using Script::Accessors::PushNumber;
using Script::Accessors::PushUnsigned;
using Script::Accessors::ToFlag;
using Script::Accessors::ToFloat;
using Script::Accessors::ToInt32;
using Script::Accessors::ToUInt32;
using Script::Accessors::ToUserdata;

// Layer indices and z values: the low 8 bits.
inline std::uint8_t ToLowByte(lua_State* state, int index)
{
    return LowByteOfScriptNumber(lua_tonumber(state, index));
}

} // namespace Collision2D::ScriptSupport
