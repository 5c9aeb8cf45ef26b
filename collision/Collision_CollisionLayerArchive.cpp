/*
 * Writes a layer to a file and reads it back, checking every count, slot and grid entry against
 * the others before any of it replaces the live layer. Write emits, in this order, the four free
 * lists, then each kind's capacity, count and occupied objects, then the counter and index bytes,
 * the rectangle, the point and the grid. Read decodes the same order into a scratch layer. The
 * free lists come first because ReadSlots needs them to know which slots hold an object. Only
 * after the grid's cell lists pass the check against the slot counts are the parts moved into this
 * layer; any failure returns false and leaves this layer as it was.
 */
#include "collision/Collision_CollisionLayer.h"

#include "collision/Collision_Archive.h"
#include "collision/Collision_Settings.h"
#include "core/Core_File.h"

#include <memory>
#include <vector>

namespace Collision2D
{

namespace
{

// The fewest bytes one stored object of each kind takes: a dynamic object
// holds at least its 255 CanCollid bytes and its fixed fields, a static
// shape its kind, geometry and counters, a tile map its fixed header.
constexpr std::uint64_t MinimumDynamicObjectBytes = 380;
// These minimums are multiplied by the number of objects a count claims, so a count the rest of
// the file cannot hold is refused before anything is allocated; ten dynamic objects require at
// least 3800 bytes.
constexpr std::uint64_t MinimumStaticShapeBytes = 30;
constexpr std::uint64_t MinimumTileMapBytes = 61;

template <class T> void WriteSlots(Core::File& file, const ObjectSlots<T>& slots)
{
    // Only occupied slots are written, in slot order; Read tells which slots are empty from the
    // free lists.
    file << slots.GetCapacity() << slots.GetCount();
    slots.ForEachOccupied([&file](std::uint32_t, const T& object) { object.Write(file); });
}

// Capacity, count and the objects of every slot the free list does not
// name. `make` builds an empty object, `adopt` checks or sets what a read
// object must know of its slot.
template <class T, class Make, class Adopt>
bool ReadSlots(Core::File& file, ObjectSlots<T>& slots, const SlotQueue& free,
               std::uint64_t minimumObjectBytes, Make make, Adopt adopt)
{
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    file >> capacity >> count;
    if (file.Failed())
    {
        return false;
    }
    // The largest capacity accepted is the largest slot plus one plus a growth step; for instance
    // a largest slot of 99 with a step of 10 allows 110.
    const std::int64_t maximumCapacity =
        static_cast<std::int64_t>(slots.GetMaximumSlot()) + 1 + slots.GetGrowthStep();
    // Slot 0 is always counted and never used, so a count of 1 means an empty kind, and the count
    // must stay below the capacity.
    if (count < 1 || count >= capacity || capacity > maximumCapacity ||
        static_cast<std::uint32_t>(count - 1) > slots.GetMaximumSlot())
    {
        return Detail::RejectData(file);
    }
    // Free slots are marked by slot number; slot 0, slots at or past the count and a slot named
    // twice are all rejected.
    std::vector<bool> isFree(static_cast<std::size_t>(count), false);
    for (const std::int32_t slot : free)
    {
        if (slot < 1 || slot >= count || isFree[static_cast<std::size_t>(slot)])
        {
            return Detail::RejectData(file);
        }
        isFree[static_cast<std::size_t>(slot)] = true;
    }
    // Cannot go negative, since the free slots are distinct and lie in 1..count-1: a count of 6
    // with free slots {2, 4} leaves 3 objects to read.
    const std::uint64_t occupied = static_cast<std::uint64_t>(count - 1) - free.size();
    if (!file.Require(occupied * minimumObjectBytes))
    {
        return false;
    }
    // Sizes the array before the objects are placed into it.
    slots.Prepare(capacity, count);
    for (std::int32_t slot = 1; slot < count; ++slot)
    {
        if (isFree[static_cast<std::size_t>(slot)])
        {
            continue;
        }
        std::unique_ptr<T> object(make());
        // On a failed read the unique_ptr destroys the half-read object; the scratch slots are
        // dropped with the scratch layer.
        if (!object->Read(file))
        {
            return false;
        }
        // For dynamic objects this checks the stored slot; the other kinds have their slot set
        // here and always pass.
        if (!adopt(*object, static_cast<std::uint32_t>(slot)))
        {
            return Detail::RejectData(file);
        }
        slots.Place(static_cast<std::uint32_t>(slot), std::move(object));
    }
    return true;
}

// Slot 0 and slots at or past the count fail the check; an empty list passes.
bool SlotsBelow(const SlotArray& slots, std::int32_t count)
{
    for (const std::uint32_t slot : slots)
    {
        if (slot == 0 || slot >= static_cast<std::uint32_t>(count))
        {
            return false;
        }
    }
    return true;
}

} // namespace

void CollisionLayer::Write(Core::File& file, std::int32_t layerCounter) const
{
    // The lists are written front to back, so the order in which dynamic slots are reused survives
    // the archive.
    for (const SlotQueue& free : freeSlots_)
    {
        file << static_cast<std::int32_t>(free.size());
        for (const std::int32_t slot : free)
        {
            file << slot;
        }
    }
    WriteSlots(file, dynamicObjects_);
    WriteSlots(file, staticCircles_);
    WriteSlots(file, staticLineSegments_);
    WriteSlots(file, tileMaps_);
    // The counter and the index are each cut to one byte.
    file << static_cast<std::uint8_t>(layerCounter) << static_cast<std::uint8_t>(index_);
    rectangle_.Write(file);
    point_.Write(file);
    grid_.Write(file);
}

bool CollisionLayer::Read(Core::File& file, std::int32_t& storedLayerCounter)
{
    // A scratch layer built for reading takes no index from any counter, and the live layer stays
    // untouched until every check has passed.
    CollisionLayer read(ForReading);
    const std::uint32_t maximumSlots[SlotKindCount] = {MaximumDynamicObjectSlot, MaximumStaticCircleSlot,
                                                       MaximumStaticLineSegmentSlot, MaximumTileMapSlot};
    for (int kind = 0; kind < SlotKindCount; ++kind)
    {
        std::int32_t count = 0;
        file >> count;
        // The count is checked before it sizes the vector below.
        if (file.Failed() || !Detail::CheckStoredCount(file, count, maximumSlots[kind], sizeof(std::int32_t)))
        {
            return false;
        }
        std::vector<std::int32_t> free(static_cast<std::size_t>(count));
        for (std::int32_t& slot : free)
        {
            file >> slot;
        }
        if (file.Failed())
        {
            return false;
        }
        // Range and duplicates of these slots are checked later by ReadSlots, against that kind's
        // count.
        read.freeSlots_[static_cast<std::size_t>(kind)].Assign(std::move(free));
    }

    // && stops at the first kind that fails, and the kinds after it are not read.
    const bool slotsRead =
        ReadSlots(
            file, read.dynamicObjects_, read.freeSlots_[DynamicObjects], MinimumDynamicObjectBytes,
            [] { return new ("Collision_Layer", __LINE__) DynamicObject; },
            [](DynamicObject& object, std::uint32_t slot)
            { return object.GetSlot() == static_cast<std::int32_t>(slot); }) &&
        ReadSlots(
            file, read.staticCircles_, read.freeSlots_[StaticCircles], MinimumStaticShapeBytes,
            [] { return new ("Collision_Layer", __LINE__) StaticCollisionCircle(ForReading); },
            [](StaticCollisionCircle& circle, std::uint32_t slot)
            {
                circle.SetSlot(slot);
                return true;
            }) &&
        ReadSlots(
            file, read.staticLineSegments_, read.freeSlots_[StaticLineSegments], MinimumStaticShapeBytes,
            [] { return new ("Collision_Layer", __LINE__) StaticCollisionLineSegment(ForReading); },
            [](StaticCollisionLineSegment& segment, std::uint32_t slot)
            {
                segment.SetSlot(slot);
                return true;
            }) &&
        ReadSlots(
            file, read.tileMaps_, read.freeSlots_[TileMaps], MinimumTileMapBytes,
            [] { return new ("Collision_Layer", __LINE__) TileMap(ForReading); },
            [](TileMap& map, std::uint32_t slot)
            {
                map.SetSlot(slot);
                return true;
            });
    if (!slotsRead)
    {
        return false;
    }

    std::uint8_t counter = 0;
    std::uint8_t index = 0;
    file >> counter >> index;
    read.rectangle_.Read(file);
    read.point_.Read(file);
    // The grid is read after the objects, so its cell lists can be checked against the counts just
    // read.
    if (file.Failed() || !read.grid_.Read(file))
    {
        return false;
    }
    // The grid's lists must name slots this layer has handed out.
    for (std::int32_t column = 0; column < read.grid_.GetColumns(); ++column)
    {
        for (std::int32_t row = 0; row < read.grid_.GetRows(); ++row)
        {
            const GridCell& cell = read.grid_.GetCell(column, row);
            // Only these three lists are checked because a cell holds no tile-map list.
            if (!SlotsBelow(cell.dynamicObjects, read.dynamicObjects_.GetCount()) ||
                !SlotsBelow(cell.staticCircles, read.staticCircles_.GetCount()) ||
                !SlotsBelow(cell.staticLineSegments, read.staticLineSegments_.GetCount()))
            {
                return Detail::RejectData(file);
            }
        }
    }

    // Everything from here on is moves and copies after all checks; tests_ and stepSlots_ keep
    // their values.
    dynamicObjects_ = std::move(read.dynamicObjects_);
    staticCircles_ = std::move(read.staticCircles_);
    staticLineSegments_ = std::move(read.staticLineSegments_);
    tileMaps_ = std::move(read.tileMaps_);
    freeSlots_ = std::move(read.freeSlots_);
    index_ = index;
    rectangle_ = read.rectangle_;
    point_ = read.point_;
    grid_ = std::move(read.grid_);
    // The counter is handed out only on success; the engine decides what to make of it.
    storedLayerCounter = counter;
    return true;
}

} // namespace Collision2D
