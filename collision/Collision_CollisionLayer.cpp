/*
 * Stores, copies and removes the collision objects of one layer in four slot arrays, one per kind,
 * and keeps the uniform grid's static entries in step with them. AddCollisionObject checks that
 * the object's class matches its kind code and that the kind has room, then hands it to a Store
 * helper. That helper picks the slot, writes it into the object, enters static geometry into the
 * grid and packs the id from kind base plus slot, the layer index and the object's z. Removing
 * destroys a slot's object and lists the slot in its kind's free list, but only the dynamic store
 * takes slots back from it. Rebuilding the grid enters every occupied static circle and segment
 * again.
 */
#include "collision/Collision_CollisionLayer.h"

#include "collision/Collision_Settings.h"
#include "core/Core_ScriptBridge.h"

#include <algorithm>
#include <memory>

namespace Collision2D
{

namespace
{

// Pack(kind base + slot, layer, z).
CollisionId IdOf(std::uint32_t base, std::uint32_t slot, std::int32_t layer, std::uint8_t z)
{
    // The sum of base and slot is cut to 16 bits, and the layer index to 8, so an id names its
    // slot only while base + slot stays below 65536.
    return PackCollisionId(static_cast<std::uint16_t>(base + slot), static_cast<std::uint8_t>(layer), z);
}

} // namespace

// Delegates so that only the index comes from TakeLayerIndex; slot arrays and default grid are set
// up exactly as for a given index.
CollisionLayer::CollisionLayer() : CollisionLayer(TakeLayerIndex()) {}

// Builds the empty slot arrays through the reading constructor first, then adds what a layer for
// use needs and a layer for Read does not.
CollisionLayer::CollisionLayer(std::int32_t index) : CollisionLayer(ForReading)
{
    index_ = index;
    // The reading constructor leaves the grid alone because Read replaces it from the archive; a
    // layer made for use starts with the default grid.
    grid_.Initialize({}, UniformGrid::DefaultWidth, UniformGrid::DefaultHeight, UniformGrid::DefaultRows,
                     UniformGrid::DefaultColumns, UniformGrid::DefaultCellSize);
}

// Each kind gets its initial capacity, growth step and largest slot; tests_ starts at the shared
// default table, so the step never meets a null table.
CollisionLayer::CollisionLayer(ForReadingTag)
    : dynamicObjects_(InitialDynamicCapacity, DynamicGrowthStep, MaximumDynamicObjectSlot),
      staticCircles_(InitialStaticCapacity, StaticGrowthStep, MaximumStaticCircleSlot),
      staticLineSegments_(InitialStaticCapacity, StaticGrowthStep, MaximumStaticLineSegmentSlot),
      tileMaps_(InitialStaticCapacity, StaticGrowthStep, MaximumTileMapSlot), tests_(&DefaultCollisionTests())
{
}

CollisionLayer::~CollisionLayer() = default;

LuaScript* CollisionLayer::GetScript()
{
    return nullptr;
}

void CollisionLayer::PushToScript(lua_State* state)
{
    Core::PushUserdata(state, this, ScriptTypeName);
}

// A value outside the four kinds (for instance a cast integer) answers 0 rather than reading any
// array.
std::int32_t CollisionLayer::GetCount(SlotKind kind) const
{
    switch (kind)
    {
    case DynamicObjects:
        return dynamicObjects_.GetCount();
    case StaticCircles:
        return staticCircles_.GetCount();
    case StaticLineSegments:
        return staticLineSegments_.GetCount();
    case TileMaps:
        return tileMaps_.GetCount();
    }
    return 0;
}

std::int32_t CollisionLayer::GetCapacity(SlotKind kind) const
{
    switch (kind)
    {
    case DynamicObjects:
        return dynamicObjects_.GetCapacity();
    case StaticCircles:
        return staticCircles_.GetCapacity();
    case StaticLineSegments:
        return staticLineSegments_.GetCapacity();
    case TileMaps:
        return tileMaps_.GetCapacity();
    }
    return 0;
}

// --- Storing ----------------------------------------------------------------------------

CollisionId CollisionLayer::StoreDynamicObject(std::unique_ptr<DynamicObject> object,
                                               const Math::Vector2D& position)
{
    // The reference is taken before the pointer is moved, so the object can still be reached once
    // the slot array owns it.
    DynamicObject& stored = *object;
    SlotQueue& free = freeSlots_[DynamicObjects];
    std::uint32_t slot = 0;
    // Freed dynamic slots are reused first, in the order they were freed: after removing slot 3
    // and then slot 5, the next two adds take 3 and then 5.
    if (!free.empty())
    {
        slot = static_cast<std::uint32_t>(free.PopFront());
        dynamicObjects_.Place(slot, std::move(object));
    }
    else
    {
        slot = dynamicObjects_.Append(std::move(object));
    }
    // The object carries its own slot; Read refuses a dynamic object whose stored slot differs
    // from its place.
    stored.SetSlot(static_cast<std::int32_t>(slot));
    stored.SetPosition(position);
    // The id carries the z the object holds now; a later z change needs SetObjectZCollision to get
    // a matching id.
    return IdOf(DynamicObjectBase, slot, index_, stored.GetZ_Collision());
}

CollisionId CollisionLayer::StoreStaticCircle(std::unique_ptr<StaticCollisionCircle> circle)
{
    StaticCollisionCircle& stored = *circle;
    // Static shapes always take the next slot; their freed slots are never reused, so the count
    // only grows until RemoveStaticCircles starts the kind afresh.
    const std::uint32_t slot = staticCircles_.Append(std::move(circle));
    stored.SetSlot(slot);
    // A shape without geometry is still stored and gets an id, but stays out of the grid, so no
    // cell leads the step to it.
    if (stored.GetCircle() != nullptr)
    {
        grid_.InsertStaticCircle(*stored.GetCircle(), slot);
    }
    return IdOf(StaticCircleBase, slot, index_, stored.GetZ_Collision());
}

CollisionId CollisionLayer::StoreStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment> segment)
{
    StaticCollisionLineSegment& stored = *segment;
    const std::uint32_t slot = staticLineSegments_.Append(std::move(segment));
    stored.SetSlot(slot);
    if (stored.GetLineSegment() != nullptr)
    {
        grid_.InsertStaticLineSegment(*stored.GetLineSegment(), slot);
    }
    return IdOf(StaticLineSegmentBase, slot, index_, stored.GetZ_Collision());
}

CollisionId CollisionLayer::StoreTileMap(std::unique_ptr<TileMap> map, const Math::Vector2D& position)
{
    // Tile maps are never entered into the grid.
    TileMap& stored = *map;
    const std::uint32_t slot = tileMaps_.Append(std::move(map));
    stored.SetSlot(slot);
    stored.SetPosition(position);
    return IdOf(TileMapBase, slot, index_, stored.GetZ_Collision());
}

// Refused, the object goes with the call. Taken, it changes owner before
// anything that may throw, so a throw frees it exactly once.
CollisionId CollisionLayer::AddCollisionObject(std::unique_ptr<MainCollisionObject> object,
                                               const Math::Vector2D& position)
{
    // A null object answers 0 with nothing to destroy.
    if (!object)
    {
        return 0;
    }
    // The class must match the kind code before the layer takes it over.
    switch (object->GetKind())
    {
    case CollisionKind::DynamicObject:
        // The dynamic_cast refuses an object whose kind code names a class it is not; room is
        // checked before release, so a refused object is still held by `object` and destroyed on
        // return.
        if (auto* dynamic = dynamic_cast<DynamicObject*>(object.get());
            dynamic != nullptr && (!freeSlots_[DynamicObjects].empty() || dynamicObjects_.CanAppend()))
        {
            // The released pointer is the same object `dynamic` points to, so the result is
            // dropped and the typed unique_ptr takes ownership on the next line.
            static_cast<void>(object.release());
            return StoreDynamicObject(std::unique_ptr<DynamicObject>(dynamic), position);
        }
        return 0;
    case CollisionKind::StaticCircle:
        if (auto* circle = dynamic_cast<StaticCollisionCircle*>(object.get());
            circle != nullptr && staticCircles_.CanAppend())
        {
            static_cast<void>(object.release());
            return StoreStaticCircle(std::unique_ptr<StaticCollisionCircle>(circle));
        }
        return 0;
    case CollisionKind::StaticLineSegment:
        if (auto* segment = dynamic_cast<StaticCollisionLineSegment*>(object.get());
            segment != nullptr && staticLineSegments_.CanAppend())
        {
            static_cast<void>(object.release());
            return StoreStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment>(segment));
        }
        return 0;
    case CollisionKind::TileMap:
        if (auto* map = dynamic_cast<TileMap*>(object.get()); map != nullptr && tileMaps_.CanAppend())
        {
            static_cast<void>(object.release());
            return StoreTileMap(std::unique_ptr<TileMap>(map), position);
        }
        return 0;
    // Kinds without storage and unknown kinds land here; the unique_ptr destroys the object as the
    // call returns.
    default:
        return 0;
    }
}

CollisionId CollisionLayer::CloneCollisionObject(std::uint32_t index, const Math::Vector2D& position,
                                                 OwnerWord owner)
{
    // Splits the index into the kind its range belongs to and the slot within that kind.
    const DecodedIndex decoded = DecodeIndex(index);
    switch (decoded.kind)
    {
    case CollisionKind::StaticCircle:
        // Get answers null for slot 0, an empty slot or a slot at or past the count, so all of
        // these answer 0.
        if (const StaticCollisionCircle* source = staticCircles_.Get(decoded.slot);
            source != nullptr && staticCircles_.CanAppend())
        {
            // A static copy keeps the source's geometry, position and owner; `position` and
            // `owner` are not used, and the new slot is entered into the grid as when adding.
            return StoreStaticCircle(std::unique_ptr<StaticCollisionCircle>(
                new ("Collision_Layer", __LINE__) StaticCollisionCircle(*source)));
        }
        return 0;
    case CollisionKind::StaticLineSegment:
        if (const StaticCollisionLineSegment* source = staticLineSegments_.Get(decoded.slot);
            source != nullptr && staticLineSegments_.CanAppend())
        {
            return StoreStaticLineSegment(std::unique_ptr<StaticCollisionLineSegment>(
                new ("Collision_Layer", __LINE__) StaticCollisionLineSegment(*source)));
        }
        return 0;
    case CollisionKind::TileMap:
        if (const TileMap* source = tileMaps_.Get(decoded.slot); source != nullptr && tileMaps_.CanAppend())
        {
            std::unique_ptr<TileMap> copy(new ("Collision_Layer", __LINE__) TileMap(*source));
            // The owner is set before storing; StoreTileMap then overwrites the copied slot and
            // position.
            copy->SetOwner(owner);
            return StoreTileMap(std::move(copy), position);
        }
        return 0;
    case CollisionKind::DynamicObject:
        if (const DynamicObject* source = dynamicObjects_.Get(decoded.slot);
            source != nullptr && (!freeSlots_[DynamicObjects].empty() || dynamicObjects_.CanAppend()))
        {
            // The copy starts with all of the source's state; StoreDynamicObject replaces its slot
            // and position, and z is carried over into the new id.
            std::unique_ptr<DynamicObject> copy(new ("Collision_Layer", __LINE__) DynamicObject(*source));
            copy->SetOwner(owner);
            return StoreDynamicObject(std::move(copy), position);
        }
        return 0;
    default:
        // Indices of no stored kind name nothing to copy; index 0 and the
        // bases of kinds 4 and 5 answer 0.
        if (index == 0 || (decoded.kind != CollisionKind::None && decoded.slot == 0))
        {
            return 0;
        }
        return PackCollisionId(static_cast<std::uint16_t>(index), GetIndex(), 0);
    }
}

// --- Removing ---------------------------------------------------------------------------

template <class T>
bool CollisionLayer::RemoveFromSlots(ObjectSlots<T>& slots, SlotKind kind, std::uint32_t slot)
{
    // Destroy refuses an empty slot, so a slot can never enter a free list twice; Read rejects a
    // free list that names a slot twice.
    if (!slots.Destroy(slot))
    {
        return false;
    }
    // Listed so that the archive knows the slot is empty; only dynamic
    // slots are handed out again.
    freeSlots_[kind].PushBack(static_cast<std::int32_t>(slot));
    return true;
}

bool CollisionLayer::RemoveDynamicObject(std::uint32_t slot)
{
    return RemoveFromSlots(dynamicObjects_, DynamicObjects, slot);
}

bool CollisionLayer::RemoveStaticCircle(std::uint32_t slot)
{
    return RemoveFromSlots(staticCircles_, StaticCircles, slot);
}

bool CollisionLayer::RemoveStaticLineSegment(std::uint32_t slot)
{
    return RemoveFromSlots(staticLineSegments_, StaticLineSegments, slot);
}

bool CollisionLayer::RemoveTileMap(std::uint32_t slot)
{
    return RemoveFromSlots(tileMaps_, TileMaps, slot);
}

void CollisionLayer::RemoveStaticCircles()
{
    // Reset puts the count back to 1 and the capacity back to the initial one; the free list has
    // to be cleared as well, because its slots now lie at or past the count, which Read rejects.
    staticCircles_.Reset();
    freeSlots_[StaticCircles].clear();
    // Grid entries go too, so no cell keeps naming a slot that no longer exists.
    grid_.ClearStaticCircles();
}

void CollisionLayer::RemoveStaticLineSegments()
{
    staticLineSegments_.Reset();
    freeSlots_[StaticLineSegments].clear();
    grid_.ClearStaticLineSegments();
}

// --- Grid -------------------------------------------------------------------------------

bool CollisionLayer::InitializeGrid(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                    std::int32_t rows, std::int32_t columns, std::int32_t cellSize)
{
    // On failure the old grid stays, and the static shapes are still listed in it.
    if (!grid_.Initialize(origin, width, height, rows, columns, cellSize))
    {
        return false;
    }
    // A fresh grid holds no static entries, so each occupied static shape is entered again under
    // its slot; dynamic entries are refilled by every step.
    EnterStaticShapes();
    return true;
}

void CollisionLayer::EnterStaticShapes()
{
    // ForEachOccupied passes only slots that hold an object, so empty slots left by removal are
    // skipped.
    staticCircles_.ForEachOccupied(
        [this](std::uint32_t slot, const StaticCollisionCircle& circle)
        {
            if (circle.GetCircle() != nullptr)
            {
                grid_.InsertStaticCircle(*circle.GetCircle(), slot);
            }
        });
    staticLineSegments_.ForEachOccupied(
        [this](std::uint32_t slot, const StaticCollisionLineSegment& segment)
        {
            if (segment.GetLineSegment() != nullptr)
            {
                grid_.InsertStaticLineSegment(*segment.GetLineSegment(), slot);
            }
        });
}

} // namespace Collision2D
