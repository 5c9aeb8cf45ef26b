/*
 * Owns an ordered list of collision layers and routes every id-based call to the layer named by
 * the id's layer byte, where the id's index decodes into an object kind and a slot. Find turns an
 * id into a Target, and each getter or setter acts only on the kinds it handles, reporting failure
 * with null, false, 0 or an empty rectangle. Update steps the layers in list order. Write stores
 * the layer count and then each layer; Read builds a separate list and commits it only when every
 * layer reads and checks out, putting back the process-wide counters it snapshotted if one does
 * not.
 */
#include "collision/Collision_CollisionEngine.h"

#include "collision/Collision_Archive.h"
#include "collision/Collision_Settings.h"
#include "core/Core_File.h"
#include "core/Core_ScriptBridge.h"

#include <algorithm>

namespace Collision2D
{

namespace
{

// The fewest bytes a layer takes in an archive: four empty free lists, four
// empty slot arrays, the two counter bytes, rectangle, point and a grid
// header.
constexpr std::uint64_t MinimumLayerBytes = 4 * 4 + 4 * 8 + 2 + 16 + 8 + 28;

// The process-wide numbers an archive read changes, kept to undo a failed read.
struct CounterSnapshot
{
    // The members take the current process-wide values when the snapshot is constructed, so
    // declaring one at the start of Read captures the state before any counter is reset or read.
    std::uint32_t circle = GetStaticCircleSerial();
    std::uint32_t segment = GetStaticLineSegmentSerial();
    std::uint32_t tileMap = GetTileMapSerial();
    std::int32_t maximumInterpolation = GetMaximumInterpolationValue();

    // Writes all four values back; Read calls it only when a layer fails, since the earlier
    // failures come before the counters are touched.
    void Restore() const
    {
        SetStaticCircleSerial(circle);
        SetStaticLineSegmentSerial(segment);
        SetTileMapSerial(tileMap);
        SetMaximumInterpolationValue(maximumInterpolation);
    }
};

} // namespace

// What Find resolves an id to; the default value has null layer and object and kind None, which
// callers treat as not found.
struct CollisionEngine::Target
{
    CollisionLayer* layer = nullptr;
    CollisionKind kind = CollisionKind::None;
    std::uint32_t slot = 0;
    MainCollisionObject* object = nullptr;
};

CollisionEngine::~CollisionEngine() = default;

LuaScript* CollisionEngine::GetScript()
{
    return nullptr;
}

void CollisionEngine::PushToScript(lua_State* state)
{
    Core::PushUserdata(state, this, ScriptTypeName);
}

// --- Layers -----------------------------------------------------------------------------

std::int32_t CollisionEngine::AddLayer()
{
    // At the limit nothing is added and -1 tells the caller so.
    if (layers_.size() >= MaximumLayerCount)
    {
        return -1;
    }
    // The layer takes the counter as its index: keeping the counter at the
    // list position makes the layer byte of every id its position.
    const std::int32_t position = static_cast<std::int32_t>(layers_.size());
    // For example, with two layers the new one gets position 2 and the counter becomes 3, so the
    // counter always equals the list size after an add.
    layerCounter_ = position + 1;
    layers_.emplace_back(new ("Collision_Engine", __LINE__) CollisionLayer(position));
    return position;
}

CollisionLayer* CollisionEngine::GetLayer(std::uint32_t layer) const
{
    // An out-of-range layer gives null, which every caller here treats as failure.
    return layer < layers_.size() ? layers_[layer].get() : nullptr;
}

bool CollisionEngine::InitializeLayerGrid(std::uint32_t layer, const Math::Vector2D& origin,
                                          std::int32_t width, std::int32_t height, std::int32_t cellSize)
{
    CollisionLayer* target = GetLayer(layer);
    if (target == nullptr)
    {
        return false;
    }
    // The cell size is raised to MinimumCellSize before dividing. With width 100, height 60 and
    // cell 32 the grid gets 60/32+1 = 2 rows and 100/32+1 = 4 columns; the extra one covers a
    // partial cell at the edge, and an exact fit such as 64/32+1 = 3 still adds one.
    const std::int32_t cell = std::max(cellSize, MinimumCellSize);
    return target->InitializeGrid(origin, width, height, height / cell + 1, width / cell + 1, cell);
}

// --- Objects by id ------------------------------------------------------------------------

CollisionEngine::Target CollisionEngine::Find(CollisionId id) const
{
    const DecodedIndex decoded = DecodeId(id);
    CollisionLayer* layer = GetLayer(LayerOf(id));
    // Ids whose index names no stored object, or whose layer does not exist, give the empty
    // Target.
    if (!decoded.NamesStoredObject() || layer == nullptr)
    {
        return {};
    }
    MainCollisionObject* object = nullptr;
    switch (decoded.kind)
    {
    case CollisionKind::DynamicObject:
        object = layer->GetDynamicObject(decoded.slot);
        break;
    case CollisionKind::StaticCircle:
        object = layer->GetStaticCircle(decoded.slot);
        break;
    case CollisionKind::StaticLineSegment:
        object = layer->GetStaticLineSegment(decoded.slot);
        break;
    case CollisionKind::TileMap:
        object = layer->GetTileMap(decoded.slot);
        break;
    default:
        break;
    }
    // A decoded kind whose slot is empty, or a kind the switch does not list, also gives the empty
    // Target.
    if (object == nullptr)
    {
        return {};
    }
    return {layer, decoded.kind, decoded.slot, object};
}

CollisionId CollisionEngine::AddCollisionObject(std::unique_ptr<MainCollisionObject> object, std::uint8_t layer,
                                                const Math::Vector2D& position)
{
    CollisionLayer* target = GetLayer(layer);
    // If the layer is missing the object is never moved out of the parameter, so it is destroyed
    // on return and 0 comes back.
    return target != nullptr ? target->AddCollisionObject(std::move(object), position) : 0;
}

CollisionId CollisionEngine::CloneCollisionObject(CollisionId id, const Math::Vector2D& position,
                                                  OwnerWord owner)
{
    CollisionLayer* layer = GetLayer(LayerOf(id));
    // The clone goes into the same layer as its source; 0 means the layer does not exist.
    return layer != nullptr ? layer->CloneCollisionObject(IndexOf(id), position, owner) : 0;
}

bool CollisionEngine::RemoveCollisionObject(CollisionId id)
{
    const Target target = Find(id);
    // An id Find cannot resolve has kind None and falls to the default, giving false.
    switch (target.kind)
    {
    case CollisionKind::DynamicObject:
        return target.layer->RemoveDynamicObject(target.slot);
    case CollisionKind::StaticCircle:
        return target.layer->RemoveStaticCircle(target.slot);
    case CollisionKind::StaticLineSegment:
        return target.layer->RemoveStaticLineSegment(target.slot);
    case CollisionKind::TileMap:
        return target.layer->RemoveTileMap(target.slot);
    default:
        return false;
    }
}

bool CollisionEngine::RemoveStaticShapes(std::uint32_t layer)
{
    CollisionLayer* target = GetLayer(layer);
    if (target == nullptr)
    {
        return false;
    }
    // Only static circles and line segments go; dynamic objects and tile maps stay in the layer.
    target->RemoveStaticCircles();
    target->RemoveStaticLineSegments();
    return true;
}

MainCollisionObject* CollisionEngine::GetCollisionObject(CollisionId id) const
{
    return Find(id).object;
}

DynamicObject* CollisionEngine::GetDynamicObject(CollisionId id) const
{
    const Target target = Find(id);
    // The kind is checked before the static_cast, so a wrong kind gives null rather than a bad
    // cast.
    return target.kind == CollisionKind::DynamicObject ? static_cast<DynamicObject*>(target.object) : nullptr;
}

TileMap* CollisionEngine::GetTileMap(CollisionId id) const
{
    const Target target = Find(id);
    return target.kind == CollisionKind::TileMap ? static_cast<TileMap*>(target.object) : nullptr;
}

StaticCollisionCircle* CollisionEngine::GetStaticCircle(CollisionId id) const
{
    const Target target = Find(id);
    return target.kind == CollisionKind::StaticCircle ? static_cast<StaticCollisionCircle*>(target.object)
                                                      : nullptr;
}

StaticCollisionLineSegment* CollisionEngine::GetStaticLineSegment(CollisionId id) const
{
    const Target target = Find(id);
    return target.kind == CollisionKind::StaticLineSegment
               ? static_cast<StaticCollisionLineSegment*>(target.object)
               : nullptr;
}

CollisionResults* CollisionEngine::GetCollisionResults(CollisionId id) const
{
    DynamicObject* object = GetDynamicObject(id);
    // Only dynamic objects carry collision results; every other kind gives null.
    return object != nullptr ? &object->GetCollisionResults() : nullptr;
}

bool CollisionEngine::ObjectInCollision(CollisionId id) const
{
    const CollisionResults* results = GetCollisionResults(id);
    return results != nullptr && results->HasAnyContact();
}

bool CollisionEngine::SetObjectPosition(CollisionId id, const Math::Vector2D& position)
{
    // A dynamic object is tried first, then a tile map; any other kind leaves the call with false.
    if (DynamicObject* object = GetDynamicObject(id))
    {
        object->SetPosition(position);
        return true;
    }
    if (TileMap* map = GetTileMap(id))
    {
        map->SetPosition(position);
        return true;
    }
    return false;
}

bool CollisionEngine::SetObjectOldPosition(CollisionId id, const Math::Vector2D& position)
{
    DynamicObject* object = GetDynamicObject(id);
    if (object == nullptr)
    {
        return false;
    }
    object->SetOldPosition(position);
    return true;
}

bool CollisionEngine::SetObjectOrientation(CollisionId id, float degrees)
{
    DynamicObject* object = GetDynamicObject(id);
    if (object == nullptr)
    {
        return false;
    }
    object->SetOrientation(degrees);
    return true;
}

bool CollisionEngine::SetObjectOldOrientation(CollisionId id, float degrees)
{
    DynamicObject* object = GetDynamicObject(id);
    if (object == nullptr)
    {
        return false;
    }
    object->SetOldOrientation(degrees);
    return true;
}

bool CollisionEngine::SetObjectOffset(CollisionId id, const Math::Vector2D& offset)
{
    if (DynamicObject* object = GetDynamicObject(id))
    {
        object->SetOffset(offset);
        return true;
    }
    if (TileMap* map = GetTileMap(id))
    {
        map->SetOffset(offset);
        return true;
    }
    return false;
}

CollisionId CollisionEngine::SetObjectZCollision(CollisionId id, std::uint8_t z)
{
    // The z value is packed into the id itself, so the caller gets back a new id rather than a
    // flag.
    const std::uint16_t index = IndexOf(id);
    const DecodedIndex decoded = DecodeIndex(index);
    if (decoded.kind == CollisionKind::None || decoded.kind == CollisionKind::Reserved4 ||
        decoded.kind == CollisionKind::Reserved5)
    {
        // Names no stored kind: the id comes back (index 0 gives 0), except
        // for the bases of kinds 4 and 5.
        return decoded.kind != CollisionKind::None && decoded.slot == 0 ? 0 : (index == 0 ? 0 : id);
    }
    const Target target = Find(id);
    std::uint8_t stored = z;
    switch (target.kind)
    {
    case CollisionKind::DynamicObject:
    {
        auto* object = static_cast<DynamicObject*>(target.object);
        object->SetZCollision(z);
        // The id carries the z the dynamic object reports after setting it, not the raw argument;
        // the other kinds pack the requested z unchanged.
        stored = object->GetZ_Collision();
        break;
    }
    case CollisionKind::StaticCircle:
        static_cast<StaticCollisionCircle*>(target.object)->SetZCollision(z);
        break;
    case CollisionKind::StaticLineSegment:
        static_cast<StaticCollisionLineSegment*>(target.object)->SetZCollision(z);
        break;
    case CollisionKind::TileMap:
        static_cast<TileMap*>(target.object)->SetZCollision(z);
        break;
    default:
        // A stored kind whose slot holds no object gives 0.
        return 0;
    }
    // The index and layer byte of the old id are kept; only the z part changes.
    return PackCollisionId(index, LayerOf(id), stored);
}

bool CollisionEngine::SetObjectBoundingRectangle(CollisionId id, const ZibRect& rectangle)
{
    if (DynamicObject* object = GetDynamicObject(id))
    {
        // Dynamic objects take the rectangle as their frame rectangle and tile maps as their
        // bounding rectangle; other kinds are refused.
        object->SetFrameRectangle(rectangle);
        return true;
    }
    if (TileMap* map = GetTileMap(id))
    {
        map->SetBoundingRectangle(rectangle);
        return true;
    }
    return false;
}

ZibRect CollisionEngine::GetObjectBoundingRectangle(CollisionId id) const
{
    if (const DynamicObject* object = GetDynamicObject(id))
    {
        return object->GetFrameRectangle();
    }
    if (const TileMap* map = GetTileMap(id))
    {
        return map->GetBoundingRectangle();
    }
    // Ids of other kinds, or unresolved ids, give a default rectangle.
    return {};
}

ZibRect CollisionEngine::GetCurrentObjectBoundingRectangle(CollisionId id) const
{
    if (const DynamicObject* object = GetDynamicObject(id))
    {
        return object->GetCurrentBoundingRectangle();
    }
    if (const TileMap* map = GetTileMap(id))
    {
        return map->GetCurrentBoundingRectangle();
    }
    return {};
}

// --- Stepping, clearing, archive ------------------------------------------------------------

void CollisionEngine::Update(float dt)
{
    // Layers step one after another in list order, which is their index order.
    for (const std::unique_ptr<CollisionLayer>& layer : layers_)
    {
        layer->Step(dt);
    }
}

void CollisionEngine::Clear()
{
    // Frees every layer and resets the counters, so the next AddLayer returns 0.
    layers_.clear();
    layerCounter_ = 0;
    ResetCollisionCounters();
}

void CollisionEngine::Write(Core::File& file) const
{
    file << static_cast<std::uint32_t>(layers_.size());
    for (const std::unique_ptr<CollisionLayer>& layer : layers_)
    {
        // Each layer is written with the engine's layer counter, which Read recovers from the
        // layers.
        layer->Write(file, layerCounter_);
    }
}

bool CollisionEngine::Read(Core::File& file)
{
    const CounterSnapshot before;
    std::uint32_t count = 0;
    file >> count;
    if (file.Failed())
    {
        return false;
    }
    // A count above the layer limit is marked as bad data rather than a short read.
    if (count > MaximumLayerCount)
    {
        return Detail::RejectData(file);
    }
    // Refuses counts the rest of the file cannot hold before anything is allocated; each layer
    // needs at least 102 bytes, so three layers need 306.
    if (!file.Require(static_cast<std::uint64_t>(count) * MinimumLayerBytes))
    {
        return false;
    }

    // The counters start where Clear leaves them; the stored objects and
    // layers restore theirs as they are read.
    ResetCollisionCounters();
    // Layers are read into a local list, so layers_ is left as it was until every layer has been
    // read.
    std::vector<std::unique_ptr<CollisionLayer>> read;
    read.reserve(count);
    std::int32_t layerCounter = 0;
    for (std::uint32_t position = 0; position < count; ++position)
    {
        std::unique_ptr<CollisionLayer> layer(new ("Collision_Engine", __LINE__) CollisionLayer(ForReading));
        // Each layer must carry the index of its position and leave a counter above it, the same
        // rule AddLayer keeps; for example, the layer at position 2 needs a counter of at least 3.
        if (!layer->Read(file, layerCounter) || layer->GetIndex() != position ||
            static_cast<std::uint32_t>(layerCounter) <= position)
        {
            // The file is marked as holding bad data only when the read itself did not already
            // fail.
            if (!file.Failed())
            {
                Detail::RejectData(file);
            }
            // The counters return to their values before the read; layers_ and layerCounter_ were
            // never changed.
            before.Restore();
            return false;
        }
        read.push_back(std::move(layer));
    }
    // Committed only after every layer passed; the move assignment frees the old layers.
    layerCounter_ = layerCounter;
    layers_ = std::move(read);
    return true;
}

} // namespace Collision2D
