// Script methods and properties of the collision shapes and assets: the
// frame shapes ("DynamicCollisionCircle", "DynamicCollisionLineSegment",
// "DynamicCollisionHotSpot"), the static shapes ("StaticCollisionCircle",
// "StaticCollisionLineSegment"), the assets ("CollisionFrame",
// "CollisionAnimation", "CollisionActor") and the rectangle ("ZibRect").
// Argument conventions are those of Collision_ScriptSupport.h.
//
// Geometry crosses by value: reading a circle or segment gives the script a
// copy it owns, writing one copies the script's circle or segment in. No
// script keeps an address into a shape's geometry, which a later write or
// the shape's removal may free.
#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_GeometricCollision.h"
#include "collision/Collision_ScriptSupport.h"
#include "collision/Collision_ZibRect.h"
#include "script/Script_MethodTable.h"
#include "script/Script_PropertyTable.h"
#include "script/Script_Values.h"

namespace
{

using namespace Collision2D;
using namespace Collision2D::ScriptSupport;
using Math::Circle2D;
using Math::LineSegment2D;
using Script::Method;

// The value assigned to a property (stack index 3, as a __newindex handler
// sees it) when it is a user datum of T's script class; otherwise null.
template <class T> const T* AssignedValue(lua_State* state)
{
    return ToUserdata<T>(state, 3);
}

// --- Frame shapes -------------------------------------------------------------------------

template <class Shape> int SetShapeUserId(Shape& shape, lua_State* state)
{
    // The id changes only when Needs accepts argument 1; otherwise the shape keeps its id and the
    // call still returns normally.
    if (Needs(state, 1))
    {
        shape.SetUserId(ToUInt32(state, 1));
    }
    // The return value is the count of results left for the script, so setters return 0 and give
    // the script nothing back.
    return 0;
}

template <class Shape> int GetShapeUserId(Shape& shape, lua_State* state)
{
    // The count PushUnsigned returns is passed on unchanged as this method's result count.
    return PushUnsigned(state, shape.GetUserId());
}

// Each instantiation serves one property, with the flip variant fixed at compile time; `object` is
// the DynamicCollisionCircle whose property is read, and the script receives a copy of that
// variant's circle.
template <FlipVariant Variant> int GetFrameCircle(void* object, lua_State* state)
{
    return PushCopy(state, static_cast<DynamicCollisionCircle*>(object)->GetCircle(Variant));
}

template <FlipVariant Variant> int SetFrameCircle(void* object, lua_State* state)
{
    // A value of any other kind, nil included, leaves the variant's circle unchanged and raises no
    // error.
    if (const Circle2D* circle = AssignedValue<Circle2D>(state))
    {
        static_cast<DynamicCollisionCircle*>(object)->SetCircle(Variant, *circle);
    }
    return 0;
}

// Works like GetFrameCircle, but for the segment of one flip variant of a
// DynamicCollisionLineSegment.
template <FlipVariant Variant> int GetFrameLineSegment(void* object, lua_State* state)
{
    return PushCopy(state, static_cast<DynamicCollisionLineSegment*>(object)->GetLineSegment(Variant));
}

template <FlipVariant Variant> int SetFrameLineSegment(void* object, lua_State* state)
{
    // As with circles, only a LineSegment2D user datum is copied in; anything else is ignored.
    if (const LineSegment2D* segment = AssignedValue<LineSegment2D>(state))
    {
        static_cast<DynamicCollisionLineSegment*>(object)->SetLineSegment(Variant, *segment);
    }
    return 0;
}

// Both frame shape kinds expose their user id as methods and their geometry as properties; the
// template count equals the number of records passed.
constexpr auto kFrameCircleMethods =
    Script::MakeMethods<2>(Method<&SetShapeUserId<DynamicCollisionCircle>>("SetUserId"),
                           Method<&GetShapeUserId<DynamicCollisionCircle>>("GetUserId"));
// One property per flip variant, each pairing the setter and getter of that same variant, so
// "circleHFlip" reads and writes only the HFlip circle.
constexpr auto kFrameCircleProperties =
    Script::MakeProperties<4>(Script::PropertyRecord{"circleNoFlip", &SetFrameCircle<FlipVariant::NoFlip>,
                                                     &GetFrameCircle<FlipVariant::NoFlip>},
                              Script::PropertyRecord{"circleHVFlip", &SetFrameCircle<FlipVariant::HVFlip>,
                                                     &GetFrameCircle<FlipVariant::HVFlip>},
                              Script::PropertyRecord{"circleHFlip", &SetFrameCircle<FlipVariant::HFlip>,
                                                     &GetFrameCircle<FlipVariant::HFlip>},
                              Script::PropertyRecord{"circleVFlip", &SetFrameCircle<FlipVariant::VFlip>,
                                                     &GetFrameCircle<FlipVariant::VFlip>});
// Registration happens as this namespace-scope constant is constructed; nothing in this file calls
// the registrar explicitly.
const Script::MethodTableRegistrar g_frameCircleTable(DynamicCollisionCircle::ScriptTypeName,
                                                      kFrameCircleMethods);
const Script::PropertyTableRegistrar g_frameCircleProperties(DynamicCollisionCircle::ScriptTypeName,
                                                             kFrameCircleProperties);

constexpr auto kFrameLineSegmentMethods =
    Script::MakeMethods<2>(Method<&SetShapeUserId<DynamicCollisionLineSegment>>("SetUserId"),
                           Method<&GetShapeUserId<DynamicCollisionLineSegment>>("GetUserId"));
// Same four-variant layout as the circle properties, keyed "lineSegment" plus the variant name.
constexpr auto kFrameLineSegmentProperties = Script::MakeProperties<4>(
    Script::PropertyRecord{"lineSegmentNoFlip", &SetFrameLineSegment<FlipVariant::NoFlip>,
                           &GetFrameLineSegment<FlipVariant::NoFlip>},
    Script::PropertyRecord{"lineSegmentHVFlip", &SetFrameLineSegment<FlipVariant::HVFlip>,
                           &GetFrameLineSegment<FlipVariant::HVFlip>},
    Script::PropertyRecord{"lineSegmentHFlip", &SetFrameLineSegment<FlipVariant::HFlip>,
                           &GetFrameLineSegment<FlipVariant::HFlip>},
    Script::PropertyRecord{"lineSegmentVFlip", &SetFrameLineSegment<FlipVariant::VFlip>,
                           &GetFrameLineSegment<FlipVariant::VFlip>});
const Script::MethodTableRegistrar g_frameLineSegmentTable(DynamicCollisionLineSegment::ScriptTypeName,
                                                           kFrameLineSegmentMethods);
const Script::PropertyTableRegistrar g_frameLineSegmentProperties(DynamicCollisionLineSegment::ScriptTypeName,
                                                                  kFrameLineSegmentProperties);

// Unlike circles and segments, hotspots are reached through methods, not properties; the point is
// handed to the script by PushPoint.
template <FlipVariant Variant> int GetHotSpot(DynamicCollisionHotSpot& hotSpot, lua_State* state)
{
    return PushPoint(state, hotSpot.GetHotSpot(Variant));
}

template <FlipVariant Variant> int SetHotSpot(DynamicCollisionHotSpot& hotSpot, lua_State* state)
{
    // Both checks must pass before ToPoint reads argument 1; a missing argument or a non-table
    // leaves that variant's hotspot unchanged.
    if (Needs(state, 1) && IsTable(state, 1))
    {
        hotSpot.SetHotSpot(Variant, ToPoint(state, 1));
    }
    return 0;
}

// Eight methods: a getter and a setter for each of the four flip variants, named after the variant
// they touch.
constexpr auto kHotSpotMethods =
    Script::MakeMethods<8>(Method<&GetHotSpot<FlipVariant::NoFlip>>("GetHotSpotNoFlip"),
                           Method<&GetHotSpot<FlipVariant::HVFlip>>("GetHotSpotHVFlip"),
                           Method<&GetHotSpot<FlipVariant::HFlip>>("GetHotSpotHFlip"),
                           Method<&GetHotSpot<FlipVariant::VFlip>>("GetHotSpotVFlip"),
                           Method<&SetHotSpot<FlipVariant::NoFlip>>("SetHotSpotNoFlip"),
                           Method<&SetHotSpot<FlipVariant::HVFlip>>("SetHotSpotHVFlip"),
                           Method<&SetHotSpot<FlipVariant::HFlip>>("SetHotSpotHFlip"),
                           Method<&SetHotSpot<FlipVariant::VFlip>>("SetHotSpotVFlip"));
const Script::MethodTableRegistrar g_hotSpotTable(DynamicCollisionHotSpot::ScriptTypeName, kHotSpotMethods);

// --- Static shapes --------------------------------------------------------------------------

// The geometry of a static shape: its type, getter and setter (the setter
// takes ownership of a geometry from the memory manager).
template <class Shape> struct StaticGeometry;

// With these specialisations, the templates below can serve either static shape kind; Get may
// return null while the shape has no geometry.
template <> struct StaticGeometry<StaticCollisionCircle>
{
    using Type = Circle2D;
    static Type* Get(const StaticCollisionCircle& shape) { return shape.GetCircle(); }
    static void Set(StaticCollisionCircle& shape, Type* geometry) { shape.SetCircle(geometry); }
};

template <> struct StaticGeometry<StaticCollisionLineSegment>
{
    using Type = LineSegment2D;
    static Type* Get(const StaticCollisionLineSegment& shape) { return shape.GetLineSegment(); }
    static void Set(StaticCollisionLineSegment& shape, Type* geometry) { shape.SetLineSegment(geometry); }
};

// A shape that already has a geometry is overwritten in place, so the object it owns stays the
// same; only a shape without one gets a new allocation. The first write allocates, later writes
// just copy.
template <class Shape> void CopyGeometryInto(Shape& shape, const typename StaticGeometry<Shape>::Type& value)
{
    using Geometry = StaticGeometry<Shape>;
    if (typename Geometry::Type* current = Geometry::Get(shape))
    {
        *current = value;
    }
    else
    {
        // The new expression passes this file's name and the current line to the allocation
        // overload; the new object is handed to Set, which takes ownership of it.
        Geometry::Set(shape, new ("Collision_ShapeScriptMethods", __LINE__) typename Geometry::Type(value));
    }
}

template <class Shape> int StaticSetZCollision(Shape& shape, lua_State* state)
{
    // Same Needs gate as SetShapeUserId: without an accepted argument the collision value stays as
    // it is.
    if (Needs(state, 1))
    {
        shape.SetZCollision(ToLowByte(state, 1));
    }
    return 0;
}

// "SetCircle" / "SetLineSegment": the shape's geometry becomes a copy of the
// argument; anything other than a circle (segment) does nothing.
template <class Shape> int StaticSetGeometry(Shape& shape, lua_State* state)
{
    if (Needs(state, 1))
    {
        // ToUserdata yields null for a value of any other class, so a wrong argument changes
        // nothing.
        if (const auto* value = ToUserdata<typename StaticGeometry<Shape>::Type>(state, 1))
        {
            CopyGeometryInto(shape, *value);
        }
    }
    return 0;
}

// "GetCircle" / "GetLineSegment": nothing while the shape has no geometry.
template <class Shape> int StaticGetGeometry(Shape& shape, lua_State* state)
{
    const auto* geometry = StaticGeometry<Shape>::Get(shape);
    // With no geometry the method returns no values, which a Lua expression reads as nil.
    return geometry != nullptr ? PushCopy(state, *geometry) : 0;
}

template <class Shape> int StaticGetId(Shape& shape, lua_State* state)
{
    // "GetId" reports the shape's serial, not the user id that "GetUserId" returns.
    return PushUnsigned(state, shape.GetSerial());
}

template <class Shape> int StaticGetZCollision(Shape& shape, lua_State* state)
{
    return PushInteger(state, shape.GetZ_Collision());
}

// The "circle" / "lineSegment" property: reads nil while there is no
// geometry; writing anything but a circle (segment) changes nothing.
template <class Shape> int GetStaticGeometryProperty(void* object, lua_State* state)
{
    // The property getter pushes nil explicitly and reports one result, where StaticGetGeometry
    // returns none.
    const auto* geometry = StaticGeometry<Shape>::Get(*static_cast<Shape*>(object));
    if (geometry == nullptr)
    {
        lua_pushnil(state);
        return 1;
    }
    return PushCopy(state, *geometry);
}

template <class Shape> int SetStaticGeometryProperty(void* object, lua_State* state)
{
    // The assigned value is read from stack index 3, as AssignedValue describes, not from argument
    // 1 as in the "Set" methods.
    if (const auto* value = AssignedValue<typename StaticGeometry<Shape>::Type>(state))
    {
        CopyGeometryInto(*static_cast<Shape*>(object), *value);
    }
    return 0;
}

// Both static shape tables share the same seven methods; only the names of the geometry setter and
// getter differ. Each table is built at compile time.
template <class Shape> constexpr auto StaticShapeMethods(const char* setGeometry, const char* getGeometry)
{
    return Script::MakeMethods<7>(
        Method<&StaticSetZCollision<Shape>>("SetZCollision"), Method<&StaticSetGeometry<Shape>>(setGeometry),
        Method<&StaticGetGeometry<Shape>>(getGeometry), Method<&StaticGetId<Shape>>("GetId"),
        Method<&SetShapeUserId<Shape>>("SetUserId"), Method<&GetShapeUserId<Shape>>("GetUserId"),
        Method<&StaticGetZCollision<Shape>>("GetZ_Collision"));
}

// The circle table names its geometry methods "SetCircle" and "GetCircle".
constexpr auto kStaticCircleMethods = StaticShapeMethods<StaticCollisionCircle>("SetCircle", "GetCircle");
constexpr auto kStaticCircleProperties = Script::MakeProperties<1>(
    Script::PropertyRecord{"circle", &SetStaticGeometryProperty<StaticCollisionCircle>,
                           &GetStaticGeometryProperty<StaticCollisionCircle>});
const Script::MethodTableRegistrar g_staticCircleTable(StaticCollisionCircle::ScriptTypeName,
                                                       kStaticCircleMethods);
const Script::PropertyTableRegistrar g_staticCircleProperties(StaticCollisionCircle::ScriptTypeName,
                                                              kStaticCircleProperties);

// The segment table names them "SetLineSegment" and "GetLineSegment".
constexpr auto kStaticLineSegmentMethods =
    StaticShapeMethods<StaticCollisionLineSegment>("SetLineSegment", "GetLineSegment");
constexpr auto kStaticLineSegmentProperties = Script::MakeProperties<1>(
    Script::PropertyRecord{"lineSegment", &SetStaticGeometryProperty<StaticCollisionLineSegment>,
                           &GetStaticGeometryProperty<StaticCollisionLineSegment>});
const Script::MethodTableRegistrar g_staticLineSegmentTable(StaticCollisionLineSegment::ScriptTypeName,
                                                            kStaticLineSegmentMethods);
const Script::PropertyTableRegistrar g_staticLineSegmentProperties(StaticCollisionLineSegment::ScriptTypeName,
                                                                   kStaticLineSegmentProperties);

// --- Collision assets -------------------------------------------------------------------------

// (point, flag): a hotspot; (point, point, user id, flag): a line segment;
// (point, radius, user id, flag): a circle, chosen when the second argument
// is not a table. Other argument counts, or a first argument that is no
// point table, do nothing.
int FrameAddCollisionData(CollisionFrame& frame, lua_State* state)
{
    // The argument count alone chooses between the hotspot form and the two four-argument forms.
    const int count = lua_gettop(state);
    // Every form starts with a point table, so this check comes before the count is examined.
    if (!IsTable(state, 1))
    {
        return 0;
    }
    if (count == 2)
    {
        frame.AddHotSpot(ToPoint(state, 1), ToFlag(state, 2));
    }
    else if (count == 4)
    {
        // The first point is read once here because both four-argument forms use it.
        const Math::Vector2D first = ToPoint(state, 1);
        // The type of argument 2 decides the shape: (point, point, 7, true) adds a segment with
        // user id 7, while (point, 5, 7, true) adds a circle of radius 5 with user id 7.
        if (IsTable(state, 2))
        {
            frame.AddLineSegment(first, ToPoint(state, 2), ToUInt32(state, 3), ToFlag(state, 4));
        }
        else
        {
            frame.AddCircle(first, ToNumber(state, 2), ToUInt32(state, 3), ToFlag(state, 4));
        }
    }
    return 0;
}

// (rectangle) or (rectangle, flag); the flag defaults to true.
int FrameSetBoundingRectangle(CollisionFrame& frame, lua_State* state)
{
    const int count = lua_gettop(state);
    // Any other argument count, or an argument 1 that is no ZibRect user datum, leaves the
    // bounding rectangle unchanged.
    if (count == 1 || count == 2)
    {
        if (const ZibRect* rectangle = ToUserdata<ZibRect>(state, 1))
        {
            // With one argument the `||` short-circuits, so ToFlag never reads a missing argument
            // 2 and the flag is true.
            frame.SetBoundingRectangle(*rectangle, count == 1 || ToFlag(state, 2));
        }
    }
    return 0;
}

constexpr auto kFrameMethods =
    Script::MakeMethods<2>(Method<&FrameAddCollisionData>("AddCollisionData"),
                           Method<&FrameSetBoundingRectangle>("SetBoundingRectangle"));
const Script::MethodTableRegistrar g_frameTable(CollisionFrame::ScriptTypeName, kFrameMethods);

// The animation takes ownership of the frame; a frame it already holds is
// not taken a second time.
int AnimationAddCollisionFrame(CollisionAnimation& animation, lua_State* state)
{
    // Exactly one argument is required; any other count adds nothing.
    if (lua_gettop(state) != 1)
    {
        return 0;
    }
    CollisionFrame* frame = ToUserdata<CollisionFrame>(state, 1);
    // This linear scan over the frames already held returns at the first identical pointer, so
    // adding the same frame twice leaves the frame count unchanged after the second call.
    for (std::uint32_t i = 0; frame != nullptr && i < animation.GetFrameCount(); ++i)
    {
        if (animation.GetFrame(i) == frame)
        {
            return 0;
        }
    }
    animation.AddCollisionFrame(frame);
    return 0;
}

constexpr auto kAnimationMethods =
    Script::MakeMethods<1>(Method<&AnimationAddCollisionFrame>("AddCollisionFrame"));
const Script::MethodTableRegistrar g_animationTable(CollisionAnimation::ScriptTypeName, kAnimationMethods);

// The actor takes ownership of the animation; one it already holds is not
// taken a second time.
int ActorAddCollisionAnimation(CollisionActor& actor, lua_State* state)
{
    if (lua_gettop(state) != 1)
    {
        return 0;
    }
    CollisionAnimation* animation = ToUserdata<CollisionAnimation>(state, 1);
    // Same duplicate check as for frames: the animation pointer is compared with each animation
    // the actor already holds.
    for (std::uint32_t i = 0; animation != nullptr && i < actor.GetAnimationCount(); ++i)
    {
        if (actor.GetAnimation(i) == animation)
        {
            return 0;
        }
    }
    actor.AddCollisionAnimation(animation);
    return 0;
}

// The actor table has a single method, and the animation table above also has only one.
constexpr auto kActorMethods =
    Script::MakeMethods<1>(Method<&ActorAddCollisionAnimation>("AddCollisionAnimation"));
const Script::MethodTableRegistrar g_actorTable(CollisionActor::ScriptTypeName, kActorMethods);

// --- ZibRect --------------------------------------------------------------------------------

constexpr auto kRectangleProperties = Script::MakeProperties<4>(
    Script::Property<&ZibRect::top>("top"), Script::Property<&ZibRect::left>("left"),
    Script::Property<&ZibRect::right>("right"), Script::Property<&ZibRect::bottom>("bottom"));
// Each property is bound through a member pointer, so scripts read and write the ZibRect's top,
// left, right and bottom fields directly.
const Script::PropertyTableRegistrar g_rectangleProperties(ZibRect::ScriptTypeName, kRectangleProperties);

} // namespace
