#pragma once

#include "script/Script_RecordTable.h"

#include <cstddef>
#include <string_view>
#include <vector>

struct lua_State;

namespace Script
{

// A script-visible method: receives the object a script called it on and the
// script state, whose stack holds the call's arguments from index 1 on (the
// object itself is already removed), and returns the number of values it
// pushed.
using MethodFunction = int (*)(void* object, lua_State* state);

// One entry of a method table. A zeroed record ends every table.
struct MethodRecord
{
    const char* name = nullptr;
    MethodFunction function = nullptr;
};

namespace Detail
{

// Adapts the two shapes a method is written in to MethodFunction:
//   int Class::Method(lua_State*)            (a member, const or not)
//   int Function(Class& object, lua_State*)  (a free function)
// The object pointer a script holds is the address of the object as the class
// whose table it calls into; with single inheritance from a polymorphic root
// every class of a hierarchy shares that address, so a derived class's table
// may hold methods of its bases.
template <auto Function> struct Invoker;

template <class Class, int (Class::*Function)(lua_State*)> struct Invoker<Function>
{
    static int Call(void* object, lua_State* state)
    {
        return (static_cast<Class*>(object)->*Function)(state);
    }
};

template <class Class, int (Class::*Function)(lua_State*) const> struct Invoker<Function>
{
    static int Call(void* object, lua_State* state)
    {
        return (static_cast<const Class*>(object)->*Function)(state);
    }
};

template <class Class, int (*Function)(Class&, lua_State*)> struct Invoker<Function>
{
    static int Call(void* object, lua_State* state) { return Function(*static_cast<Class*>(object), state); }
};

} // namespace Detail

// The record for one method: Script::Method<&Math::Circle2D::Foo>("Foo").
template <auto Function> constexpr MethodRecord Method(const char* name)
{
    return MethodRecord{name, &Detail::Invoker<Function>::Call};
}

template <> struct RecordKind<MethodRecord>
{
    static constexpr std::string_view unnamed = "a record has no method name";
    static constexpr std::string_view unbound = "a record has no method";
    static constexpr std::string_view unterminated = "the record after the last method is not zero";
    static constexpr bool Bound(const MethodRecord& record) { return record.function != nullptr; }
    static constexpr bool Zero(const MethodRecord& record)
    {
        return record.name == nullptr && record.function == nullptr;
    }
};

// A fixed number of records followed by the zero record. Built at compile
// time, so a table exists before any static initialiser runs.
template <std::size_t Count> using MethodList = RecordList<MethodRecord, Count>;

// Records and whole lists, in order, into a list of exactly Count methods;
// any other total does not compile. A class whose table repeats a base
// class's entries passes the base list first, without the entries it drops
// (Script::Without):
//
//     constexpr auto kTextMethods = Script::MakeMethods<113>(
//         Script::Without<110>(kGameObjectMethods, {"ChangeNetworkOwner"}),
//         Script::Method<&Velkor::Text::ScriptSaveNetworkData>("SaveNetworkData"), ...);
template <std::size_t Count, class... Parts> constexpr MethodList<Count> MakeMethods(const Parts&... parts)
{
    return MakeRecordList<MethodRecord, Count>(parts...);
}

// A class's method table as the binding sees it: the script type name (the
// metatable key that the class's PushToScript uses), `count` records and the
// zero record behind them.
using MethodTable = RecordTable<MethodRecord>;

// Enters a method table into the process-wide list at static
// initialisation. Declare one per scriptable class beside its list:
//
//     namespace {
//     constexpr auto kCircleMethods = Script::MakeMethods<6>(
//         Script::Method<&CircleGetCenter>("GetCenter"), ...);
//     const Script::MethodTableRegistrar g_circleTable("Circle2D", kCircleMethods);
//     }
//
// Both objects are constants of the translation unit; the list is built at
// compile time and the registrar only records its address.
using MethodTableRegistrar = TableRegistrar<MethodRecord>;

// Every table entered so far, in registration order; the table of a script
// type name, or null; why a table is malformed (no type name or records, an
// unnamed or unbound record, a record after the last that is not zero), or
// empty when it is sound.
inline constexpr auto GetMethodTables = &TableRegistry<MethodRecord>::All;
inline constexpr auto FindMethodTable = &TableRegistry<MethodRecord>::Find;
inline constexpr auto CheckMethodTable = &CheckTable<MethodRecord>;

} // namespace Script
