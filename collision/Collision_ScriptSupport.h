#pragma once

// Shared pieces of the collision world's script methods (the
// Collision_*ScriptMethods.cpp sources). Only those sources include it: it
// brings the interpreter's headers in.
//
// Every collision method keeps the rules of Script_Accessors.h: arguments
// start at stack index 1 and are read by position; with fewer arguments
// than it needs, or a value of the wrong kind where a point table, an object
// or (for a setter of one number) a number is needed, a method does nothing
// and pushes nothing. Nothing raises a script error: the other numbers of a
// call read as 0 when they are none (Script::ToNumber) and are truncated
// towards zero; ids, user ids and indices keep the low 32 bits, layer
// indices and z values the low 8 bits, as two's complement gives them. Flags
// follow the script's truth rule (only nil and false are false).

#include "collision/Collision_Id.h"
#include "script/Script_Accessors.h"
#include "script/Script_Lua.h"
#include "script/Script_Values.h"

#include <cstdint>

namespace Collision2D::ScriptSupport
{

using Script::HasNumber;
using Script::IsTable;
using Script::PushBoolean;
using Script::PushInteger;
using Script::PushNumber;
using Script::PushPoint;
using Script::PushUnsigned;
using Script::PushVector;
using Script::ToFlag;
using Script::ToInt32;
using Script::ToNumber;
using Script::ToPoint;
using Script::ToUInt32;
using Script::Accessors::ArgumentSetter;
using Script::Accessors::FlagSetter;
using Script::Accessors::Needs;
using Script::Accessors::NumberSetter;
using Script::Accessors::PointSetter;
using Script::Accessors::PushCopy;
using Script::Accessors::ToUserdata;

// Layer indices and z values: the low 8 bits.
inline std::uint8_t ToLowByte(lua_State* state, int index)
{
    return LowByteOfScriptNumber(lua_tonumber(state, index));
}

} // namespace Collision2D::ScriptSupport
