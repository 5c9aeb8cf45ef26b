#pragma once

// Shared pieces of the framework's script method tables (the
// Velkor_*ScriptMethods.cpp sources). Only those sources include it: it
// brings the interpreter's headers in.
//
// Every framework method keeps the rules of Script_Accessors.h: arguments
// start at stack index 1 and are read by position; a method given fewer
// arguments than it needs, or an argument of the wrong kind where a table,
// an object or (for a setter of one number) a number is needed, does
// nothing and pushes nothing. Nothing raises a script error: the other
// numbers of a call read as 0 when they are none (Script::ToNumber); ids,
// indices and counts keep their low 32 bits and are pushed as non-negative
// numbers. Flags follow the script's truth rule. Points, vectors and colours
// are tables made by "CreatePoint", "CreateVector" and "CreateColor".

#include "collision/Collision_ScriptSupport.h"
#include "core/Core_Object.h"
#include "math/Math_Vector4.h"
#include "script/Script_Accessors.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_MethodTable.h"
#include "script/Script_Values.h"

#include <string>

namespace Velkor
{
class Viewport;
}

namespace Velkor::ScriptSupport
{

using Collision2D::ScriptSupport::ToLowByte;
using Script::HasNumber;
using Script::IsNumber;
using Script::IsTable;
using Script::Method;
using Script::PushBoolean;
using Script::PushColor;
using Script::PushInteger;
using Script::PushNumber;
using Script::PushPoint;
using Script::PushText;
using Script::PushUnsigned;
using Script::PushVector;
using Script::ToColor;
using Script::ToFlag;
using Script::ToInt32;
using Script::ToNumber;
using Script::ToPoint;
using Script::ToText;
using Script::ToUInt32;
using Script::ToVector;
using Script::Accessors::ColorGetter;
using Script::Accessors::ColorSetter;
using Script::Accessors::FlagGetter;
using Script::Accessors::FlagSetter;
using Script::Accessors::IntegerGetter;
using Script::Accessors::Needs;
using Script::Accessors::NumberGetter;
using Script::Accessors::NumberSetter;
using Script::Accessors::PointSetter;
using Script::Accessors::PushObjectOrNil;
using Script::Accessors::PushObjectOrNothing;
using Script::Accessors::TextGetter;
using Script::Accessors::TextSetter;
using Script::Accessors::UnsignedGetter;
using Script::Accessors::VectorSetter;

// True for the script types whose handles hold a framework Core::Object
// (game objects of every kind, levels, layers, viewports, jukeboxes and
// emitters).
bool IsFrameworkObjectType(const char* typeName);

// Pushes `object` as itself, holding a counted reference that the script
// releases when it collects the value: a new object (a clone) that nothing
// else holds yet lives while the script or anything else holds it.
void PushHeld(lua_State* state, Core::Object* object);

// The framework object of type T at `index` whatever its script type (a
// Sprite where a GameObject is asked for), or null for anything else.
template <class T> T* ToObjectOf(lua_State* state, int index)
{
    const char* typeName = Script::GetTypeName(state, index);
    if (typeName == nullptr || !IsFrameworkObjectType(typeName))
    {
        return nullptr;
    }
    auto* object = static_cast<Core::Object*>(Script::ToObject(state, index, typeName));
    return dynamic_cast<T*>(object);
}

// A viewport argument: a viewport, or a number selecting the current
// level's viewport of that index (null past the count). `given` is false
// when the argument is neither.
const Viewport* ViewportArgument(lua_State* state, int index, bool& given);

// A table of the objects (counted references) at keys 1, 2, ...
template <class List> int PushObjectTable(lua_State* state, const List& objects)
{
    lua_createtable(state, static_cast<int>(objects.size()), 0);
    const int table = lua_gettop(state);
    int key = 1;
    for (const auto& object : objects)
    {
        object->PushToScript(state);
        lua_rawseti(state, table, key++);
    }
    return 1;
}

// "AddManagedObject"(object, name) of any owner whose managed objects are
// of class Managed.
template <class Owner, class Managed> int AddManagedObject(Owner& owner, lua_State* state)
{
    std::string name;
    Managed* managed = Needs(state, 2) ? ToObjectOf<Managed>(state, 1) : nullptr;
    if (managed != nullptr && ToText(state, 2, name))
    {
        owner.AddManagedObject(managed, name);
    }
    return 0;
}

} // namespace Velkor::ScriptSupport
