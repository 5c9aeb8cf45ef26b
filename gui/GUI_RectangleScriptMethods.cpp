// Script side of the GUI's rectangles and sizes: the "NRectangle" method
// table, and Size tables made by the global "CreateSize".
//
// The methods keep the rules of Script_Accessors.h: a method called with
// fewer arguments than it needs, or with arguments of the wrong kind,
// changes nothing and pushes nothing.

#include "gui/GUI_Rectangle.h"

#include "script/Script_Accessors.h"
#include "script/Script_Binding.h"
#include "script/Script_Lua.h"
#include "script/Script_MethodTable.h"
#include "script/Script_Values.h"

namespace GUI
{

namespace
{

using Script::HasNumber;
using Script::PushBoolean;
using Script::ToNumber;
using Script::Accessors::FlagGetter;
using Script::Accessors::NumberGetter;
using Script::Accessors::NumberSetter;
using Script::Accessors::PointGetter;
using Script::Accessors::PointSetter;

// True only when every stack position from 1 to count holds a number; a count of 0 gives true.
// With count 2, a call passing only one number fails at position 2.
bool HasNumbers(lua_State* state, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        if (!HasNumber(state, i))
        {
            return false;
        }
    }
    return true;
}

// Resets the rectangle to a default-constructed NRectangle and returns no values to the script.
int LuaZeroize(NRectangle& r, lua_State*)
{
    r = NRectangle();
    return 0;
}

constexpr auto& SetPosition = PointSetter<NRectangle, &NRectangle::SetPosition>;

constexpr auto& GetPosition = PointGetter<NRectangle, &NRectangle::GetPosition>;

// Only a table at position 1 is accepted. Its x becomes the width and its y the height.
int SetSize(NRectangle& r, lua_State* state)
{
    if (!Script::IsTable(state, 1))
    {
        return 0;
    }
    const Math::Vector2D size = Script::ToSize(state, 1);
    r.SetWidth(size.x);
    r.SetHeight(size.y);
    return 0;
}

int GetSize(NRectangle& r, lua_State* state)
{
    // Returns the result count from Script::PushSize, which pushes a Size holding width and
    // height.
    return Script::PushSize(state, r.GetWidth(), r.GetHeight());
}

// One NumberSetter instantiation per setter member; the table below names each one. There are
// setters only for left, bottom, width and height.
template <auto Set> constexpr auto& SetNumber = NumberSetter<NRectangle, Set>;

template <auto Get> constexpr auto& GetNumber = NumberGetter<NRectangle, Get>;

int IsInside(NRectangle& r, lua_State* state)
{
    if (!HasNumbers(state, 2))
    {
        return 0;
    }
    // Both coordinates must be numbers; the count comes from PushBoolean.
    return PushBoolean(state, r.IsInside(ToNumber(state, 1), ToNumber(state, 2)));
}

constexpr auto& IsValid = FlagGetter<NRectangle, &NRectangle::IsValid>;

int Translate(NRectangle& r, lua_State* state)
{
    // Without two numbers the rectangle keeps its place; nothing is pushed either way.
    if (HasNumbers(state, 2))
    {
        r.Translate(ToNumber(state, 1), ToNumber(state, 2));
    }
    return 0;
}

// A new rectangle, owned by the script, holding the overlap whether it is
// valid or not.
int Intersect(NRectangle&, lua_State* state)
{
    // The receiver is not used. Both operands come from positions 1 and 2, each checked against
    // the rectangle type name, and either one missing gives nothing pushed.
    const NRectangle* a = Script::ToObject<NRectangle>(state, 1, NRectangle::ScriptTypeName);
    const NRectangle* b = Script::ToObject<NRectangle>(state, 2, NRectangle::ScriptTypeName);
    if (a == nullptr || b == nullptr)
    {
        return 0;
    }
    NRectangle overlap;
    NRectangle::Intersect(overlap, *a, *b);
    // PushCopy gives the script its own rectangle, so `overlap` can go out of scope.
    NRectangle::PushCopy(state, overlap);
    return 1;
}

// The count given to MakeMethods matches the 19 entries listed.
constexpr auto kRectangleMethods = Script::MakeMethods<19>(
    Script::Method<&LuaZeroize>("LuaZeroize"), Script::Method<&SetPosition>("SetPosition"),
    Script::Method<&GetPosition>("GetPosition"), Script::Method<&SetSize>("SetSize"),
    Script::Method<&GetSize>("GetSize"), Script::Method<&SetNumber<&NRectangle::SetLeft>>("SetLeft"),
    Script::Method<&SetNumber<&NRectangle::SetBottom>>("SetBottom"),
    Script::Method<&SetNumber<&NRectangle::SetWidth>>("SetWidth"),
    Script::Method<&SetNumber<&NRectangle::SetHeight>>("SetHeight"),
    Script::Method<&GetNumber<&NRectangle::GetLeft>>("GetLeft"),
    Script::Method<&GetNumber<&NRectangle::GetBottom>>("GetBottom"),
    Script::Method<&GetNumber<&NRectangle::GetWidth>>("GetWidth"),
    Script::Method<&GetNumber<&NRectangle::GetHeight>>("GetHeight"),
    Script::Method<&GetNumber<&NRectangle::GetRight>>("GetRight"),
    Script::Method<&GetNumber<&NRectangle::GetTop>>("GetTop"), Script::Method<&IsInside>("IsInside"),
    Script::Method<&IsValid>("IsValid"), Script::Method<&Translate>("Translate"),
    Script::Method<&Intersect>("Intersect"));

// A namespace-scope object, so it is constructed with the type name and the table during static
// initialization.
const Script::MethodTableRegistrar g_rectangleTable(NRectangle::ScriptTypeName, kRectangleMethods);

} // namespace

Size LuaToSize(lua_State* state, int index)
{
    const Math::Vector2D size = Script::ToSize(state, index);
    // The script Size's x becomes the width and its y the height.
    return {size.x, size.y};
}

void PushSize(lua_State* state, float width, float height)
{
    // The count returned by Script::PushSize is dropped.
    Script::PushSize(state, width, height);
}

} // namespace GUI
