/*
 * Implements the typed accessors that Detail::FieldAccess dispatches to, each a one-line bridge
 * between a field pointer and a reader or pusher of Script_Values.
 */
#include "script/Script_PropertyTable.h"

#include "script/Script_Lua.h"
#include "script/Script_Values.h"

namespace Script
{

namespace
{

// The assigned value of a __newindex call (object, key, value).
constexpr int AssignedValue = 3;

} // namespace

int GetFloatField(lua_State* state, const float* field)
{
    return PushNumber(state, *field);
}

int SetFloatField(lua_State* state, float* field)
{
    *field = CheckNumber(state, AssignedValue);
    // Returning 0 tells the __newindex call that nothing is returned; a bad value never reaches
    // the store because CheckNumber raises first.
    return 0;
}

int GetBoolField(lua_State* state, const bool* field)
{
    return PushBoolean(state, *field);
}

int SetBoolField(lua_State* state, bool* field)
{
    *field = ToFlag(state, AssignedValue);
    return 0;
}

int GetIntField(lua_State* state, const std::int32_t* field)
{
    return PushInteger(state, *field);
}

int SetIntField(lua_State* state, std::int32_t* field)
{
    *field = CheckInt32(state, AssignedValue);
    return 0;
}

} // namespace Script
