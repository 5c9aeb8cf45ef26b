// The "Layer" script method table. Conventions: Velkor_ScriptSupport.h.
#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionLayer.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_NetPlayer.h"
#include "framework/Velkor_ScriptSupport.h"

namespace
{

using namespace Velkor;
using namespace Velkor::ScriptSupport;

// Changes the scale only when Needs accepts argument 2; argument 1 becomes the x scale and
// argument 2 the y scale, and the script gets no results back.
int SetScale(Layer& layer, lua_State* state)
{
    if (Needs(state, 2))
    {
        layer.SetScale(ToNumber(state, 1), ToNumber(state, 2));
    }
    return 0;
}

// Both scales go back as one vector; the result count is whatever PushVector reports.
int GetScale(Layer& layer, lua_State* state)
{
    return PushVector(state, {layer.GetScaleX(), layer.GetScaleY()});
}

int GetLayerCollision(Layer& layer, lua_State* state)
{
    // The layer's engines; a layer made by a script and in no level yet
    // answers from the running game's collision world, as scripts expect.
    Collision2D::CollisionEngine* collision = layer.GetEngines().collision;
    if (collision == nullptr && Game::GetInstance() != nullptr)
    {
        collision = Game::GetInstance()->GetCollisionEngine();
    }
    // GetLayer may answer null for the layer's index, and with no engine at all the pointer is
    // null too; PushObjectOrNothing then pushes its empty answer.
    return PushObjectOrNothing(
        state, collision != nullptr ? collision->GetLayer(layer.GetCollisionLayerIndex()) : nullptr);
}

// Reads the argument as a ZibPlayer only when Needs accepts that index; otherwise null, which the
// add calls below receive in place of a player.
ZibPlayer* OptionalPlayer(lua_State* state, int index)
{
    return Needs(state, index) ? Script::ToObject<ZibPlayer>(state, index, ZibPlayer::ScriptTypeName)
                               : nullptr;
}

int AddGameObject(Layer& layer, lua_State* state)
{
    if (GameObject* object = Needs(state, 1) ? ToObjectOf<GameObject>(state, 1) : nullptr)
    {
        // A missing argument 2 counts as false and a missing argument 3 as no player; a first
        // argument that is not a GameObject adds nothing.
        layer.AddGameObject(object, Needs(state, 2) && ToFlag(state, 2), OptionalPlayer(state, 3));
    }
    return 0;
}

int AddNetworkGameObject(Layer& layer, lua_State* state)
{
    std::string className;
    // The explicit type test refuses numbers, which Lua would otherwise convert to text, so only a
    // real string names the class.
    if (!Needs(state, 1) || lua_type(state, 1) != LUA_TSTRING || !ToText(state, 1, className))
    {
        return 0;
    }
    // Pushes the object the layer made, or the empty answer when it made none.
    return PushObjectOrNothing(state, layer.AddNetworkGameObject(className, OptionalPlayer(state, 2)));
}

int RemoveGameObject(Layer& layer, lua_State* state)
{
    if (GameObject* object = Needs(state, 1) ? ToObjectOf<GameObject>(state, 1) : nullptr)
    {
        layer.RemoveGameObject(object);
    }
    return 0;
}

// (point, radius, z [, user id]) a static circle; (point, point, z [, user
// id]) a static line segment.
int AddCollisionData(Layer& layer, lua_State* state)
{
    // Argument 1 must be a table holding the first point.
    if (!Needs(state, 3) || !IsTable(state, 1))
    {
        return 0;
    }
    const Math::Vector2D first = ToPoint(state, 1);
    const std::uint8_t z = ToLowByte(state, 3);
    // A missing fourth argument gives user id 0.
    const std::uint32_t userId = Needs(state, 4) ? ToUInt32(state, 4) : 0;
    // Argument 2 chooses the shape: a number is the circle's radius, a table is the segment's
    // second end; any other type adds nothing.
    if (IsNumber(state, 2))
    {
        layer.AddStaticCircle(first, ToNumber(state, 2), z, userId);
    }
    else if (IsTable(state, 2))
    {
        layer.AddStaticLineSegment(first, ToPoint(state, 2), z, userId);
    }
    return 0;
}

int ReadInformation_StaticCollision(Layer& layer, lua_State* state)
{
    std::string path;
    // No error pointer is passed, so a failed read reaches only the layer's own report
    // (Core::ReportUnreadableResource) and the script learns nothing of it.
    if (Needs(state, 1) && ToText(state, 1, path))
    {
        layer.ReadInformation_StaticCollision(path);
    }
    return 0;
}

int SetCollisionProperties(Layer& layer, lua_State* state)
{
    if (Needs(state, 3) && IsTable(state, 1))
    {
        // Scripts always pass 100 as the fourth value; only the point and the two integers come
        // from the caller.
        layer.SetCollisionProperties(ToPoint(state, 1), ToInt32(state, 2), ToInt32(state, 3), 100);
    }
    return 0;
}

int GetCollisionId(Layer& layer, lua_State* state)
{
    // The same index GetLayerCollision looks up in the collision engine.
    return PushUnsigned(state, layer.GetCollisionLayerIndex());
}

int GetGameObjects(Layer& layer, lua_State* state)
{
    Layer::ObjectList objects;
    layer.GetGameObjects(objects);
    return PushObjectTable(state, objects);
}

int GetGameObjectsCount(Layer& layer, lua_State* state)
{
    return PushUnsigned(state, static_cast<std::uint32_t>(layer.GetGameObjectsCount()));
}

// The count given to MakeMethods must equal the entries listed (27); the setter and getter
// templates adapt Layer members so each needs no hand-written wrapper.
constexpr auto kLayerMethods = Script::MakeMethods<27>(
    Method<&TextSetter<Layer, &Layer::SetName>>("SetName"),
    Method<&TextGetter<Layer, &Layer::GetName>>("GetName"),
    Method<&NumberSetter<Layer, &Layer::SetZOrder>>("SetZOrder"),
    Method<&NumberGetter<Layer, &Layer::GetZOrder>>("GetZOrder"), Method<&SetScale>("SetScale"),
    Method<&GetScale>("GetScale"), Method<&NumberSetter<Layer, &Layer::SetRotation>>("SetRotation"),
    Method<&NumberGetter<Layer, &Layer::GetRotation>>("GetRotation"),
    Method<&UnsignedGetter<Layer, &Layer::GetIndex>>("GetIndex"),
    Method<&GetLayerCollision>("GetLayerCollision"), Method<&AddGameObject>("AddGameObject"),
    Method<&AddNetworkGameObject>("AddNetworkGameObject"), Method<&RemoveGameObject>("RemoveGameObject"),
    Method<&AddCollisionData>("AddCollisionData"),
    Method<&ReadInformation_StaticCollision>("ReadInformation_StaticCollision"),
    Method<&SetCollisionProperties>("SetCollisionProperties"), Method<&GetCollisionId>("GetCollisionId"),
    Method<&GetGameObjects>("GetGameObjects"), Method<&GetGameObjectsCount>("GetGameObjectsCount"),
    Method<&FlagSetter<Layer, &Layer::SetVisibleCollisionData>>("SetVisibleCollisionData"),
    Method<&FlagGetter<Layer, &Layer::GetVisibleCollisionData>>("GetVisibleCollisionData"),
    Method<&ColorSetter<Layer, &Layer::SetCollisionDataColor>>("SetCollisionDataColor"),
    Method<&ColorGetter<Layer, &Layer::GetCollisionDataColor>>("GetCollisionDataColor"),
    Method<&FlagSetter<Layer, &Layer::SetVisibleCollisionData>>("SetVisibleLayerPartition"),
    Method<&FlagGetter<Layer, &Layer::GetVisibleCollisionData>>("GetVisibleLayerPartition"),
    Method<&ColorSetter<Layer, &Layer::SetLayerPartitionColor>>("SetLayerPartitionColor"),
    Method<&ColorGetter<Layer, &Layer::GetLayerPartitionColor>>("GetLayerPartitionColor"));
// A namespace-scope object, so the table is registered under Layer::ScriptTypeName during static
// initialization, before any script runs.
const Script::MethodTableRegistrar g_layerTable(Layer::ScriptTypeName, kLayerMethods);

} // namespace
