// Script methods of the collision engine ("CollisionEngine"), its layers
// ("CollisionLayer") and dynamic objects ("DynamicObject"). The argument
// conventions are those of Collision_ScriptSupport.h. The engine's methods
// reach objects by id: an id that names no dynamic object leaves setters
// without effect and makes getters answer false, 0 or a zero rectangle (the
// engine's own answers), and table getters push nothing.
//
// Shapes reach scripts in two forms. Frame shapes (DynamicCollisionCircle,
// DynamicCollisionLineSegment, DynamicCollisionHotSpot) and static shapes are
// pushed as themselves: they live as long as their actor or layer. World
// shapes and rectangles are computed values and are pushed as copies the
// script owns.
#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionLayer.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ScriptSupport.h"
#include "collision/Collision_Settings.h"
#include "script/Script_MethodTable.h"
#include "script/Script_Values.h"

#include <algorithm>

namespace
{

using namespace Collision2D;
using namespace Collision2D::ScriptSupport;
using Script::Method;

// --- Tables of shapes ---------------------------------------------------------------

// A table 1, 2, ... of the layer's static shapes of one kind in slot order,
// empty slots skipped.
template <class Shape, Shape* (CollisionLayer::*Get)(std::uint32_t) const>
int PushStaticShapes(lua_State* state, const CollisionLayer& layer, CollisionLayer::SlotKind kind)
{
    // The final length is not known in advance because empty slots are skipped, so the table is
    // made without a size hint and the keys are counted separately.
    lua_newtable(state);
    // The table's absolute index is kept because each shape is pushed above it, so a relative
    // index would point at the wrong value.
    const int table = lua_gettop(state);
    const std::int32_t count = layer.GetCount(kind);
    int key = 1;
    // Slot 0 is never read: the loop starts at 1 and stops before count, so a count of 4 visits
    // slots 1 to 3.
    for (std::int32_t slot = 1; slot < count; ++slot)
    {
        // key advances only on a filled slot, so the table has no holes: if slot 2 of slots 1 to 3
        // is empty, slot 1 lands at key 1 and slot 3 at key 2.
        if (Shape* shape = (layer.*Get)(static_cast<std::uint32_t>(slot)))
        {
            shape->PushToScript(state);
            // lua_rawseti pops the shape just pushed, which leaves the table on top again for the
            // next pass and for the return.
            lua_rawseti(state, table, key++);
        }
    }
    // One result, the table, even when no slot held a shape; the table is then empty.
    return 1;
}

int PushStaticLineSegments(lua_State* state, const CollisionLayer& layer)
{
    return PushStaticShapes<StaticCollisionLineSegment, &CollisionLayer::GetStaticLineSegment>(
        state, layer, CollisionLayer::StaticLineSegments);
}

int PushStaticCircles(lua_State* state, const CollisionLayer& layer)
{
    return PushStaticShapes<StaticCollisionCircle, &CollisionLayer::GetStaticCircle>(
        state, layer, CollisionLayer::StaticCircles);
}

// The frame shapes of the object's current frame, as themselves; nothing
// when the object has no frame.
template <class Shape, std::uint32_t (CollisionFrame::*Count)() const,
          Shape& (CollisionFrame::*Get)(std::uint32_t)>
int PushFrameShapes(lua_State* state, const DynamicObject& object)
{
    CollisionFrame* frame = object.GetCurrentFrame();
    if (frame == nullptr)
    {
        // Returning 0 pushes no value at all rather than an empty table, so a script that assigns
        // the result gets nil.
        return 0;
    }
    // The count and the getter are member pointers chosen by the instantiation, so this one body
    // serves line segments, circles and hotspots alike.
    const std::uint32_t count = (frame->*Count)();
    // The count is known here, so the array part is sized in one step, with keys running from 1 to
    // count.
    lua_createtable(state, static_cast<int>(count), 0);
    const int table = lua_gettop(state);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        (frame->*Get)(i).PushToScript(state);
        // Lua sequences start at 1, hence i + 1; rawseti pops the shape that was just pushed.
        lua_rawseti(state, table, static_cast<int>(i) + 1);
    }
    return 1;
}

int PushFrameLineSegments(lua_State* state, const DynamicObject& object)
{
    return PushFrameShapes<DynamicCollisionLineSegment, &CollisionFrame::GetLineSegmentCount,
                           &CollisionFrame::GetLineSegment>(state, object);
}

int PushFrameCircles(lua_State* state, const DynamicObject& object)
{
    return PushFrameShapes<DynamicCollisionCircle, &CollisionFrame::GetCircleCount,
                           &CollisionFrame::GetCircle>(state, object);
}

int PushFrameHotSpots(lua_State* state, const DynamicObject& object)
{
    return PushFrameShapes<DynamicCollisionHotSpot, &CollisionFrame::GetHotSpotCount,
                           &CollisionFrame::GetHotSpot>(state, object);
}

// The frame's hotspots as points, in the flip variant the object shows.
int PushFrameHotSpotPoints(lua_State* state, const DynamicObject& object)
{
    const CollisionFrame* frame = object.GetCurrentFrame();
    if (frame == nullptr)
    {
        return 0;
    }
    const std::uint32_t count = frame->GetHotSpotCount();
    // The variant is read once before the loop, and each hotspot answers its point for that
    // variant, so the table holds plain points rather than the hotspot objects that
    // PushFrameHotSpots gives.
    const FlipVariant variant = object.GetFlipVariant();
    lua_createtable(state, static_cast<int>(count), 0);
    const int table = lua_gettop(state);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        PushPoint(state, frame->GetHotSpot(i).GetHotSpot(variant));
        lua_rawseti(state, table, static_cast<int>(i) + 1);
    }
    return 1;
}

// The leading entries of a world buffer that belong to the current frame:
// the buffers are sized for the actor's largest frame.
template <class T> std::size_t CurrentEntries(std::span<const T> buffer, std::uint32_t frameCount)
{
    // Example: a buffer of 6 entries sized for the largest frame, with a current frame of 4
    // shapes, gives 4; a frame count above the buffer's size is cut down to the size, so reads
    // never pass the end of the buffer.
    return std::min<std::size_t>(buffer.size(), frameCount);
}

template <class T> int PushCopies(lua_State* state, std::span<const T> buffer, std::uint32_t frameCount)
{
    // Each entry is pushed as a copy, so later updates of the object do not change values a script
    // already holds.
    const std::size_t count = CurrentEntries(buffer, frameCount);
    lua_createtable(state, static_cast<int>(count), 0);
    const int table = lua_gettop(state);
    for (std::size_t i = 0; i < count; ++i)
    {
        PushCopy(state, buffer[i]);
        lua_rawseti(state, table, static_cast<int>(i) + 1);
    }
    return 1;
}

int PushCurrentLineSegments(lua_State* state, const DynamicObject& object)
{
    return PushCopies(state, object.GetCurrentLineSegments(), object.GetFrameLineSegmentCount());
}

int PushCurrentCircles(lua_State* state, const DynamicObject& object)
{
    return PushCopies(state, object.GetCurrentCircles(), object.GetFrameCircleCount());
}

int PushCurrentHotSpots(lua_State* state, const DynamicObject& object)
{
    // World hotspots are bare vectors, so they go through PushPoint instead of PushCopy; the same
    // clamp to the current frame applies.
    const std::span<const Math::Vector2D> buffer = object.GetCurrentHotSpots();
    const std::size_t count = CurrentEntries(buffer, object.GetFrameHotSpotCount());
    lua_createtable(state, static_cast<int>(count), 0);
    const int table = lua_gettop(state);
    for (std::size_t i = 0; i < count; ++i)
    {
        PushPoint(state, buffer[i]);
        lua_rawseti(state, table, static_cast<int>(i) + 1);
    }
    return 1;
}

// --- CollisionEngine ------------------------------------------------------------------

DynamicObject* DynamicObjectArgument(const CollisionEngine& engine, lua_State* state)
{
    // The id is always argument 1 for the engine methods that use this; a null result is left to
    // the caller, which then pushes nothing or its default answer.
    return engine.GetDynamicObject(ToUInt32(state, 1));
}

CollisionLayer* LayerArgument(const CollisionEngine& engine, lua_State* state)
{
    // Only the low 8 bits of argument 1 choose the layer, so 257 reaches the same layer as 1, and
    // -1 reaches layer 255.
    return engine.GetLayer(ToLowByte(state, 1));
}

int EngineSetMaximumInterpolationValue(CollisionEngine&, lua_State* state)
{
    if (Needs(state, 1))
    {
        const std::int32_t value = ToInt32(state, 1);
        // One sub-step is no interpolation at all: scripts may not ask for it.
        if (value >= 2)
        {
            // The setting itself would accept 1, but this path stops it; only values of 2 and more
            // get through, and the setting's answer is not pushed.
            SetMaximumInterpolationValue(value);
        }
    }
    return 0;
}

int EngineGetMaximumInterpolationValue(CollisionEngine&, lua_State* state)
{
    // Needs no argument: the value is the process-wide setting, not a field of the engine passed
    // in.
    return PushInteger(state, GetMaximumInterpolationValue());
}

int EngineObjectInCollision(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    return PushBoolean(state, engine.ObjectInCollision(ToUInt32(state, 1)));
}

int EngineSetObjectZCollision(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    // Argument 2 is a z value, so only its low 8 bits count; the engine's answer is pushed as an
    // unsigned number.
    return PushUnsigned(state, engine.SetObjectZCollision(ToUInt32(state, 1), ToLowByte(state, 2)));
}

int EngineGetObjectZCollision(CollisionEngine&, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    // The engine passed in is not used here: the answer comes from ZOf, given only the id.
    return PushInteger(state, ZOf(ToUInt32(state, 1)));
}

int EngineSetDynamicObjectCanCollid(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 3))
    {
        if (DynamicObject* object = DynamicObjectArgument(engine, state))
        {
            // The three arguments are the id, a layer index (low 8 bits) and a flag; the change is
            // made on the object directly rather than through an engine call.
            object->SetCanCollid(ToLowByte(state, 2), ToFlag(state, 3));
        }
    }
    return 0;
}

int EngineGetDynamicObjectCanCollid(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 2))
    {
        return 0;
    }
    const DynamicObject* object = DynamicObjectArgument(engine, state);
    // Because of the short circuit, the layer argument is read only when the object exists; an
    // unknown id answers false without reading it.
    return PushBoolean(state, object != nullptr && object->GetCanCollid(ToLowByte(state, 2)));
}

int EngineSetDynamicObjectCollisionType(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 2))
    {
        if (DynamicObject* object = DynamicObjectArgument(engine, state))
        {
            // Any truthy value stores 1, and nil or false stores 0; the getter turns any non-zero
            // type back into true.
            object->SetCollisionType(ToFlag(state, 2) ? 1 : 0);
        }
    }
    return 0;
}

int EngineGetDynamicObjectCollisionType(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const DynamicObject* object = DynamicObjectArgument(engine, state);
    return PushBoolean(state, object != nullptr && object->GetCollisionType() != 0);
}

int EngineSetDynamicObjectUpdateOnIdle(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 1))
    {
        if (DynamicObject* object = DynamicObjectArgument(engine, state))
        {
            // Only the id is required: without a second argument the object is set to false, so
            // calling with the id alone clears it.
            object->SetUpdateOnIdle(Needs(state, 2) && ToFlag(state, 2));
        }
    }
    return 0;
}

int EngineGetDynamicObjectUpdateOnIdle(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const DynamicObject* object = DynamicObjectArgument(engine, state);
    return PushBoolean(state, object != nullptr && object->GetUpdateOnIdle());
}

int EngineSetDynamicObjectCollisionThickness(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 2))
    {
        if (DynamicObject* object = DynamicObjectArgument(engine, state))
        {
            // The value is stored as read; no range check is made here.
            object->SetCollisionThickness(ToNumber(state, 2));
        }
    }
    return 0;
}

int EngineGetDynamicObjectCollisionThickness(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const DynamicObject* object = DynamicObjectArgument(engine, state);
    return PushNumber(state, object != nullptr ? object->GetCollisionThickness() : 0.0f);
}

int EngineSetDynamicObjectBoundingRectangleCheckingTileMap(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 2))
    {
        if (DynamicObject* object = DynamicObjectArgument(engine, state))
        {
            object->SetBoundingRectangleCheckingTileMap(ToFlag(state, 2));
        }
    }
    return 0;
}

int EngineGetDynamicObjectBoundingRectangleCheckingTileMap(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const DynamicObject* object = DynamicObjectArgument(engine, state);
    return PushBoolean(state, object != nullptr && object->GetBoundingRectangleCheckingTileMap());
}

int EngineGetStaticLineSegments(CollisionEngine& engine, lua_State* state)
{
    // Argument 1 is checked before the layer is looked up; a missing argument, or a layer index
    // the engine does not know, pushes nothing.
    const CollisionLayer* layer = Needs(state, 1) ? LayerArgument(engine, state) : nullptr;
    return layer != nullptr ? PushStaticLineSegments(state, *layer) : 0;
}

int EngineGetStaticCircles(CollisionEngine& engine, lua_State* state)
{
    const CollisionLayer* layer = Needs(state, 1) ? LayerArgument(engine, state) : nullptr;
    return layer != nullptr ? PushStaticCircles(state, *layer) : 0;
}

int EngineGetStaticLineSegmentsNumber(CollisionEngine& engine, lua_State* state)
{
    const CollisionLayer* layer = Needs(state, 1) ? LayerArgument(engine, state) : nullptr;
    // This is the layer's raw count, not the length of the table from GetStaticLineSegments. That
    // table skips slot 0 and empty slots, so a count of 4 with one empty slot gives a table of 2.
    return layer != nullptr ? PushInteger(state, layer->GetCount(CollisionLayer::StaticLineSegments)) : 0;
}

int EngineGetStaticCirclesNumber(CollisionEngine& engine, lua_State* state)
{
    const CollisionLayer* layer = Needs(state, 1) ? LayerArgument(engine, state) : nullptr;
    return layer != nullptr ? PushInteger(state, layer->GetCount(CollisionLayer::StaticCircles)) : 0;
}

int EngineSetObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    if (Needs(state, 2))
    {
        // Argument 2 must be a ZibRect userdata; any other value leaves the object's rectangle
        // unchanged.
        if (const ZibRect* rectangle = ToUserdata<ZibRect>(state, 2))
        {
            engine.SetObjectBoundingRectangle(ToUInt32(state, 1), *rectangle);
        }
    }
    return 0;
}

int EngineGetObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    return PushCopy(state, engine.GetObjectBoundingRectangle(ToUInt32(state, 1)));
}

int EngineGetCurrentObjectBoundingRectangle(CollisionEngine& engine, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    return PushCopy(state, engine.GetCurrentObjectBoundingRectangle(ToUInt32(state, 1)));
}

// A method of the engine that pushes a table of one dynamic object's shapes.
template <int (*Push)(lua_State*, const DynamicObject&)>
int EngineDynamicObjectShapes(CollisionEngine& engine, lua_State* state)
{
    // The object is looked up only when argument 1 is present. Push then decides what the table
    // holds, and its own 0 for an object without a frame passes straight through.
    const DynamicObject* object = Needs(state, 1) ? DynamicObjectArgument(engine, state) : nullptr;
    return object != nullptr ? Push(state, *object) : 0;
}

// The 28 given to MakeMethods is the number of entries listed. GetDynamicObjectHotSpots uses
// PushFrameHotSpotPoints, so hotspots reached through the engine arrive as points, whereas the
// object's own GetHotSpots gives hotspot objects.
constexpr auto kEngineMethods = Script::MakeMethods<28>(
    Method<&EngineSetMaximumInterpolationValue>("SetMaximumInterpolationValue"),
    Method<&EngineGetMaximumInterpolationValue>("GetMaximumInterpolationValue"),
    Method<&EngineObjectInCollision>("ObjectInCollision"),
    Method<&EngineSetObjectZCollision>("SetObjectZCollision"),
    Method<&EngineGetObjectZCollision>("GetObjectZCollision"),
    Method<&EngineSetDynamicObjectCanCollid>("SetDynamicObjectCanCollid"),
    Method<&EngineGetDynamicObjectCanCollid>("GetDynamicObjectCanCollid"),
    Method<&EngineSetDynamicObjectCollisionType>("SetDynamicObjectCollisionType"),
    Method<&EngineGetDynamicObjectCollisionType>("GetDynamicObjectCollisionType"),
    Method<&EngineSetDynamicObjectUpdateOnIdle>("SetDynamicObjectUpdateOnIdle"),
    Method<&EngineGetDynamicObjectUpdateOnIdle>("GetDynamicObjectUpdateOnIdle"),
    Method<&EngineSetDynamicObjectCollisionThickness>("SetDynamicObjectCollisionThickness"),
    Method<&EngineGetDynamicObjectCollisionThickness>("GetDynamicObjectCollisionThickness"),
    Method<&EngineSetDynamicObjectBoundingRectangleCheckingTileMap>(
        "SetDynamicObjectBoundingRectangleCheckingTileMap"),
    Method<&EngineGetDynamicObjectBoundingRectangleCheckingTileMap>(
        "GetDynamicObjectBoundingRectangleCheckingTileMap"),
    Method<&EngineGetStaticLineSegments>("GetStaticLineSegments"),
    Method<&EngineGetStaticCircles>("GetStaticCircles"),
    Method<&EngineGetStaticLineSegmentsNumber>("GetStaticLineSegmentsNumber"),
    Method<&EngineGetStaticCirclesNumber>("GetStaticCirclesNumber"),
    Method<&EngineSetObjectBoundingRectangle>("SetObjectBoundingRectangle"),
    Method<&EngineGetObjectBoundingRectangle>("GetObjectBoundingRectangle"),
    Method<&EngineGetCurrentObjectBoundingRectangle>("GetCurrentObjectBoundingRectangle"),
    Method<&EngineDynamicObjectShapes<&PushFrameLineSegments>>("GetDynamicObjectLineSegments"),
    Method<&EngineDynamicObjectShapes<&PushFrameCircles>>("GetDynamicObjectCircles"),
    Method<&EngineDynamicObjectShapes<&PushFrameHotSpotPoints>>("GetDynamicObjectHotSpots"),
    Method<&EngineDynamicObjectShapes<&PushCurrentLineSegments>>("GetCurrentDynamicObjectLineSegments"),
    Method<&EngineDynamicObjectShapes<&PushCurrentCircles>>("GetCurrentDynamicObjectCircles"),
    Method<&EngineDynamicObjectShapes<&PushCurrentHotSpots>>("GetCurrentDynamicObjectHotSpots"));
// As a namespace-scope constant it is constructed during static initialisation, from the engine's
// script type name and the table above.
const Script::MethodTableRegistrar g_engineTable(CollisionEngine::ScriptTypeName, kEngineMethods);

// --- CollisionLayer ---------------------------------------------------------------------

int LayerGetLineSegments(CollisionLayer& layer, lua_State* state)
{
    // The layer arrives as the first parameter, so no argument is read from the stack, and the
    // same slot rules as the engine's GetStaticLineSegments apply.
    return PushStaticLineSegments(state, layer);
}

int LayerGetCircles(CollisionLayer& layer, lua_State* state)
{
    return PushStaticCircles(state, layer);
}

int LayerGetLineSegmentsNumber(CollisionLayer& layer, lua_State* state)
{
    // This is the same raw count as the engine's GetStaticLineSegmentsNumber, which can exceed the
    // length of the table from GetLineSegments.
    return PushInteger(state, layer.GetCount(CollisionLayer::StaticLineSegments));
}

int LayerGetCirclesNumber(CollisionLayer& layer, lua_State* state)
{
    return PushInteger(state, layer.GetCount(CollisionLayer::StaticCircles));
}

constexpr auto kLayerMethods = Script::MakeMethods<4>(
    Method<&LayerGetLineSegments>("GetLineSegments"), Method<&LayerGetCircles>("GetCircles"),
    Method<&LayerGetLineSegmentsNumber>("GetLineSegmentsNumber"),
    Method<&LayerGetCirclesNumber>("GetCirclesNumber"));
// Built during static initialisation, like the engine's table.
const Script::MethodTableRegistrar g_layerTable(CollisionLayer::ScriptTypeName, kLayerMethods);

// --- DynamicObject ----------------------------------------------------------------------

int ObjectSetZCollision(DynamicObject& object, lua_State* state)
{
    // Both checks are needed: a non-number leaves z unchanged. The number is converted by
    // DynamicObject::ZCollisionFromScript, not by the low-byte rule that the engine's
    // SetObjectZCollision applies.
    if (Needs(state, 1) && HasNumber(state, 1))
    {
        object.SetZCollision(DynamicObject::ZCollisionFromScript(lua_tonumber(state, 1)));
    }
    return 0;
}

int ObjectAddCollisionData(DynamicObject& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    // Argument 1 must be a CollisionActor userdata; anything else adds nothing.
    if (CollisionActor* actor = ToUserdata<CollisionActor>(state, 1))
    {
        // Arguments 2 and 3 are optional and each defaults to 0, so a call with the actor alone
        // passes 0 and 0.
        const std::uint32_t animation = Needs(state, 2) ? ToUInt32(state, 2) : 0;
        const std::uint32_t frame = Needs(state, 3) ? ToUInt32(state, 3) : 0;
        object.AddCollisionData(actor, animation, frame);
    }
    return 0;
}

// Sets the rectangle of the frame the object shows, which every object
// showing that frame of the actor shares.
int ObjectSetBoundingRectangle(DynamicObject& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    CollisionFrame* frame = object.GetCurrentFrame();
    const ZibRect* rectangle = ToUserdata<ZibRect>(state, 1);
    if (frame != nullptr && rectangle != nullptr)
    {
        // The flag in argument 2 defaults to true when absent, and only nil or false pass false.
        // Without a current frame, or without a ZibRect in argument 1, nothing changes.
        frame->SetBoundingRectangle(*rectangle, !Needs(state, 2) || ToFlag(state, 2));
    }
    return 0;
}

int ObjectSetCollisionType(DynamicObject& object, lua_State* state)
{
    if (Needs(state, 1))
    {
        object.SetCollisionType(ToFlag(state, 1) ? 1 : 0);
    }
    return 0;
}

int ObjectSetCanCollid(DynamicObject& object, lua_State* state)
{
    if (Needs(state, 2))
    {
        // Argument 1 is the layer index (low 8 bits) and argument 2 the flag; both are required.
        object.SetCanCollid(ToLowByte(state, 1), ToFlag(state, 2));
    }
    return 0;
}

int ObjectSetCollisionActor(DynamicObject& object, lua_State* state)
{
    // All three arguments are required here, unlike AddCollisionData, whose trailing numbers are
    // optional.
    if (!Needs(state, 3))
    {
        return 0;
    }
    if (CollisionActor* actor = ToUserdata<CollisionActor>(state, 1))
    {
        // Arguments 2 and 3 keep their low 32 bits.
        object.SetCollisionActor(actor, ToUInt32(state, 2), ToUInt32(state, 3));
    }
    return 0;
}

int ObjectSetCurrentCollisionFrame(DynamicObject& object, lua_State* state)
{
    if (Needs(state, 4))
    {
        // Two 32-bit values come first, then two flags. With fewer than four arguments the frame
        // is not changed, even if the missing flags would read as false.
        object.SetCurrentCollisionFrame(ToUInt32(state, 1), ToUInt32(state, 2), ToFlag(state, 3),
                                        ToFlag(state, 4));
    }
    return 0;
}

int ObjectGetCurrentHotSpot(DynamicObject& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    // The index keeps only its low 8 bits, and the point is pushed directly, so the method returns
    // its one result itself.
    PushPoint(state, object.GetCurrentHotSpot(ToLowByte(state, 1)));
    return 1;
}

int ObjectGetBoundingRectangle(DynamicObject& object, lua_State* state)
{
    // The rectangle is pushed as a copy, so editing it in script does not touch the object or its
    // frame.
    return PushCopy(state, object.GetFrameRectangle());
}

int ObjectGetBoundingRectangleCheckingTileMap(DynamicObject& object, lua_State* state)
{
    return PushBoolean(state, object.GetBoundingRectangleCheckingTileMap());
}

int ObjectGetCanCollid(DynamicObject& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    return PushBoolean(state, object.GetCanCollid(ToLowByte(state, 1)));
}

int ObjectGetCurrentBoundingRectangle(DynamicObject& object, lua_State* state)
{
    return PushCopy(state, object.GetCurrentBoundingRectangle());
}

// A method of the object that pushes a table of its shapes.
template <int (*Push)(lua_State*, const DynamicObject&)>
int ObjectShapes(DynamicObject& object, lua_State* state)
{
    // Adapts the push functions, which take the object first, to the method signature; no argument
    // is read because the shape pushers read none.
    return Push(state, object);
}

// The 25 entries match the count passed. GetHotSpots gives the frame's hotspot objects, while
// GetCurrentHotSpots gives world points.
constexpr auto kDynamicObjectMethods = Script::MakeMethods<25>(
    Method<&ObjectSetZCollision>("SetZCollision"),
    Method<&PointSetter<DynamicObject, &DynamicObject::SetPosition>>("SetPosition"),
    Method<&PointSetter<DynamicObject, &DynamicObject::SetOldPosition>>("SetOldPosition"),
    Method<&NumberSetter<DynamicObject, &DynamicObject::SetOrientation>>("SetOrientation"),
    Method<&NumberSetter<DynamicObject, &DynamicObject::SetOldOrientation>>("SetOldOrientation"),
    Method<&FlagSetter<DynamicObject, &DynamicObject::SetUpdateOnIdle>>("SetUpdateOnIdle"),
    Method<&ObjectAddCollisionData>("AddCollisionData"),
    Method<&ObjectSetBoundingRectangle>("SetBoundingRectangle"),
    Method<&ObjectSetCollisionType>("SetCollisionType"), Method<&ObjectSetCanCollid>("SetCanCollid"),
    Method<&ObjectSetCollisionActor>("SetCollisionActor"),
    Method<&ObjectSetCurrentCollisionFrame>("SetCurrentCollisionFrame"),
    Method<&NumberSetter<DynamicObject, &DynamicObject::SetCollisionThickness>>("SetCollisionThickness"),
    Method<&FlagSetter<DynamicObject, &DynamicObject::SetBoundingRectangleCheckingTileMap>>(
        "SetBoundingRectangleCheckingTileMap"),
    Method<&ObjectGetCurrentHotSpot>("GetCurrentHotSpot"),
    Method<&ObjectGetBoundingRectangle>("GetBoundingRectangle"),
    Method<&ObjectGetBoundingRectangleCheckingTileMap>("GetBoundingRectangleCheckingTileMap"),
    Method<&ObjectGetCanCollid>("GetCanCollid"), Method<&ObjectShapes<&PushFrameCircles>>("GetCircles"),
    Method<&ObjectShapes<&PushFrameLineSegments>>("GetLineSegments"),
    Method<&ObjectShapes<&PushFrameHotSpots>>("GetHotSpots"),
    Method<&ObjectGetCurrentBoundingRectangle>("GetCurrentBoundingRectangle"),
    Method<&ObjectShapes<&PushCurrentCircles>>("GetCurrentCircles"),
    Method<&ObjectShapes<&PushCurrentLineSegments>>("GetCurrentLineSegments"),
    Method<&ObjectShapes<&PushCurrentHotSpots>>("GetCurrentHotSpots"));
// Built during static initialisation, like the engine's and the layer's tables.
const Script::MethodTableRegistrar g_dynamicObjectTable(DynamicObject::ScriptTypeName, kDynamicObjectMethods);

} // namespace
