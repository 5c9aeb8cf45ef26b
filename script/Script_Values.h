#pragma once

#include "math/Math_Matrix3.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector4.h"

#include <cstdint>
#include <string>

struct lua_State;

// The engine's small values cross into scripts as tables made by global
// constructor functions of the shared globals:
//
//   "CreatePoint"   { className = "Point2D",  X, Y }          a position
//   "CreateVector"  { className = "Vector2D", X, Y }          a direction
//   "CreateColor"   { className = "Color",    R, G, B, A }    an RGBA colour
//   "CreateMatrix"  { className = "Matrix3",  Ma00 .. Ma22 }  Ma<row><column> = m[3 row + column]
//   "CreateSize"    { className = "Size",     Width, Height }  a GUI size
//
// Called without arguments they give (0, 0) (points, vectors, sizes), opaque black (0, 0, 0, 1) and
// the identity; numbers passed in order fill the fields in order. Copying
// values between scripts relies on "className".
//
// Every module's script methods read and push values through this one set,
// named as the interpreter's auxiliary library names its own:
//
//   Check...  the value must be of the kind; anything else raises a script
//             error. The error unwinds with longjmp, so a Check... runs only
//             where no object with a destructor is alive in the frames it
//             unwinds (before any counted reference or string is made).
//   Opt...    none or nil gives the default; any other value as Check...
//   To...     never raises: a value not of the kind gives the default; a
//             table's fields are read raw, so no metamethod runs.
//   Push...   pushes the value and returns how many values it pushed, so a
//             method can end with `return Push...(state, value);`.
//
// Numbers are numbers or strings holding one, as the interpreter converts
// them. Where a float is read NaN counts as no number (To... gives 0,
// Check... raises), so no script value puts NaN into the engine; the
// integer readers truncate it to 0. A table reader takes a table; each
// field that is missing or no number gives that field's default in To...
// (0; a colour's "A" 1) and raises in Check.... Readers take any stack
// index, relative or absolute, and leave the stack as they found it.
namespace Script
{

// --- Kinds -------------------------------------------------------------------------

// The value's own type is a number (a numeric string is not), NaN included:
// for methods that choose by the argument's kind.
bool IsNumber(lua_State* state, int index);
bool IsTable(lua_State* state, int index);
// The value reads as a number: a number other than NaN or a string holding
// one. What a number setter takes.
bool HasNumber(lua_State* state, int index);

// --- Numbers, flags, text ------------------------------------------------------------

float CheckNumber(lua_State* state, int index);
float OptNumber(lua_State* state, int index, float fallback);
float ToNumber(lua_State* state, int index);

// Truncated towards zero, saturating at the range; NaN gives 0
// (Int32OfScriptNumber of Script_Lua.h).
std::int32_t CheckInt32(lua_State* state, int index);
std::int32_t ToInt32(lua_State* state, int index);

// Ids, user ids and indices: trunc(n) modulo 2^32, the low 32 bits as two's
// complement gives them; infinities give 0.
std::uint32_t UInt32OfScriptNumber(double n);
std::uint32_t ToUInt32(lua_State* state, int index);

// The script's truth rule: only nil and false are false.
bool ToFlag(lua_State* state, int index);

// A string or a number (as the script writes it) into `text`; false, and
// `text` unchanged, for any other value.
bool ToText(lua_State* state, int index, std::string& text);

// --- Value tables --------------------------------------------------------------------

Math::Vector2D CheckPoint(lua_State* state, int index);
Math::Vector2D OptPoint(lua_State* state, int index, const Math::Vector2D& fallback);
Math::Vector2D ToPoint(lua_State* state, int index);

Math::Vector2D CheckVector(lua_State* state, int index);
Math::Vector2D OptVector(lua_State* state, int index, const Math::Vector2D& fallback);
Math::Vector2D ToVector(lua_State* state, int index);

Math::Vector4 CheckColor(lua_State* state, int index);
Math::Vector4 OptColor(lua_State* state, int index, const Math::Vector4& fallback);
Math::Vector4 ToColor(lua_State* state, int index);

// "Width" and "Height" of a size table.
Math::Vector2D ToSize(lua_State* state, int index);

// --- Results -------------------------------------------------------------------------
// Each pushes one value and returns 1, except PushColorComponents (four).

int PushNumber(lua_State* state, float value);
int PushInteger(lua_State* state, std::int32_t value);
int PushUnsigned(lua_State* state, std::uint32_t value);
int PushBoolean(lua_State* state, bool value);
int PushText(lua_State* state, const std::string& text);

// A table made by its constructor. When the constructor is missing, fails
// or returns no table, the failure goes to the "Script Error" report and nil
// takes the table's place, so the stack still grows by exactly one value.
int PushPoint(lua_State* state, const Math::Vector2D& point);
int PushVector(lua_State* state, const Math::Vector2D& vector);
int PushColor(lua_State* state, const Math::Vector4& color);
int PushMatrix(lua_State* state, const Math::Matrix3& matrix);
int PushSize(lua_State* state, float width, float height);

// A colour as four numbers R, G, B, A rather than a table.
int PushColorComponents(lua_State* state, const Math::Vector4& color);

} // namespace Script

// The glue's own readings and pushes of points, vectors and colours, which
// the copying of values between scripts and their own tests use. A value
// that is not a table gives the default ((0, 0); (0, 0, 0, 1) for colours);
// a table is read as Check... reads it. The pushers return the absolute
// stack index of the new table (or of the nil in its place).
Math::Vector2D LuaToPoint2D(lua_State* state, int index);
Math::Vector2D LuaToVector2D(lua_State* state, int index);
Math::Vector4 LuaToColor(lua_State* state, int index);

int LuaPushPoint2D(lua_State* state, float x, float y);
int LuaPushPoint2D(lua_State* state, const Math::Vector2D& point);
int LuaPushVector2D(lua_State* state, float x, float y);
int LuaPushVector2D(lua_State* state, const Math::Vector2D& vector);
int LuaPushColor(lua_State* state, float r, float g, float b, float a);
int LuaPushColor(lua_State* state, const Math::Vector4& color);
int LuaPushMatrix3(lua_State* state, const Math::Matrix3& matrix);
