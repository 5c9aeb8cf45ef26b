#include "script/Script_PropertyTable.h"

#include "script/Script_Lua.h"

namespace Script
{

namespace
{

// The assigned value of a __newindex call (object, key, value).
constexpr int AssignedValue = 3;

} // namespace

int GetFloatField(lua_State* state, const float* field)
{
    lua_pushnumber(state, static_cast<lua_Number>(*field));
    return 1;
}

int SetFloatField(lua_State* state, float* field)
{
    *field = static_cast<float>(luaL_checknumber(state, AssignedValue));
    return 0;
}

int GetBoolField(lua_State* state, const bool* field)
{
    lua_pushboolean(state, *field ? 1 : 0);
    return 1;
}

int SetBoolField(lua_State* state, bool* field)
{
    *field = lua_toboolean(state, AssignedValue) != 0;
    return 0;
}

int GetIntField(lua_State* state, const std::int32_t* field)
{
    lua_pushinteger(state, static_cast<lua_Integer>(*field));
    return 1;
}

int SetIntField(lua_State* state, std::int32_t* field)
{
    *field = CheckInt32(state, AssignedValue);
    return 0;
}

} // namespace Script
