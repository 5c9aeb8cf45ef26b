/*
 * Keeps shape arrays in one raw heap block: three selection arrays of pointers (to line segments,
 * circles and hotspot vectors) and three world arrays of values, each repeated once per stage from
 * Old to SubStep. The lengths in lengths_ fix the layout, and SelectedOffset and WorldOffset turn
 * them into byte offsets inside the block. Every change of lengths goes through Rebuild, which
 * allocates a new block, moves the live entries across and frees the old one. GrowWorld and
 * GrowSelection only ever enlarge, ClearWorld empties the world arrays alone, and Release empties
 * everything and frees the block.
 */
#include "collision/Collision_ShapeBuffers.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace Collision2D
{

namespace
{

// The arrays sit back to back in the block; these checks make each element size leave the next
// kind's array aligned, starting from pointer alignment.
static_assert(alignof(const void*) >= alignof(Math::LineSegment2D) &&
                  sizeof(Math::LineSegment2D) % alignof(Math::Circle2D) == 0 &&
                  sizeof(Math::Circle2D) % alignof(Math::Vector2D) == 0,
              "every array of a block starts aligned");

// Copies the leading entries both arrays have, value-initialises the rest
// of the new one and destroys the old one.
template <class T>
void MoveEntries(std::byte* from, std::size_t fromLength, std::byte* to, std::size_t toLength)
{
    T* source = reinterpret_cast<T*>(from);
    T* target = reinterpret_cast<T*>(to);
    // Example: growing 3 entries to 5 copies 3, value-initialises 2 and destroys the old 3, while
    // shrinking 5 to 0 copies none and destroys 5. The old storage is freed by the caller, not
    // here.
    const std::size_t kept = std::min(fromLength, toLength);
    std::uninitialized_copy_n(source, kept, target);
    std::uninitialized_value_construct_n(target + kept, toLength - kept);
    std::destroy_n(source, fromLength);
}

} // namespace

// The source is left with a null block and zero lengths, so its destructor frees nothing.
ShapeBuffers::ShapeBuffers(ShapeBuffers&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), lengths_(std::exchange(other.lengths_, {}))
{
}

ShapeBuffers& ShapeBuffers::operator=(ShapeBuffers&& other) noexcept
{
    // Without the self check, Release would free the very block about to be taken.
    if (this != &other)
    {
        Release();
        block_ = std::exchange(other.block_, nullptr);
        lengths_ = std::exchange(other.lengths_, {});
    }
    return *this;
}

ShapeBuffers::~ShapeBuffers()
{
    Release();
}

void ShapeBuffers::GrowWorld(std::uint32_t segments, std::uint32_t circles, std::uint32_t hotSpots)
{
    Lengths grown = lengths_;
    grown.world[SegmentKind] = std::max(grown.world[SegmentKind], segments);
    grown.world[CircleKind] = std::max(grown.world[CircleKind], circles);
    grown.world[HotSpotKind] = std::max(grown.world[HotSpotKind], hotSpots);
    // Lengths never shrink here, so equal arrays mean every request already fits; only then is the
    // rebuild skipped. With world lengths {4, 2, 1}, GrowWorld(3, 5, 0) gives {4, 5, 1} and
    // rebuilds, while GrowWorld(2, 1, 1) does nothing.
    if (!std::equal(std::begin(grown.world), std::end(grown.world), std::begin(lengths_.world)))
    {
        Rebuild(grown);
    }
}

void ShapeBuffers::GrowSelection(std::uint32_t segments, std::uint32_t circles, std::uint32_t hotSpots)
{
    Lengths grown = lengths_;
    grown.selected[SegmentKind] = std::max(grown.selected[SegmentKind], segments);
    grown.selected[CircleKind] = std::max(grown.selected[CircleKind], circles);
    grown.selected[HotSpotKind] = std::max(grown.selected[HotSpotKind], hotSpots);
    if (!std::equal(std::begin(grown.selected), std::end(grown.selected), std::begin(lengths_.selected)))
    {
        Rebuild(grown);
    }
}

void ShapeBuffers::ClearWorld()
{
    Lengths cleared = lengths_;
    // Selection lengths are kept and only the world arrays go to 0; if the world arrays are
    // already empty, the block is left as it is.
    std::fill(std::begin(cleared.world), std::end(cleared.world), 0u);
    if (!std::equal(std::begin(cleared.world), std::end(cleared.world), std::begin(lengths_.world)))
    {
        Rebuild(cleared);
    }
}

void ShapeBuffers::Rebuild(const Lengths& lengths)
{
    // WorldOffset for kind 3 at stage 0 serves as the block's total size; a size of 0 allocates
    // nothing and leaves the new block null.
    const std::size_t bytes = WorldOffset(lengths, 3, 0);
    std::byte* block = bytes > 0 ? static_cast<std::byte*>(::operator new(bytes)) : nullptr;
    // was refers to lengths_, which is assigned only at the end, so it names the old layout
    // through every move.
    const Lengths& was = lengths_;
    // Arrays of length 0 on both sides are skipped: their offsets may lie
    // past the end of a block (or a block may be missing).
    const auto moveSelected = [&](int kind, auto entry)
    {
        if (was.selected[kind] > 0 || lengths.selected[kind] > 0)
        {
            MoveEntries<typename decltype(entry)::type>(
                block_ + SelectedOffset(was, kind), was.selected[kind], block + SelectedOffset(lengths, kind),
                lengths.selected[kind]);
        }
    };
    const auto moveWorld = [&](int kind, auto entry)
    {
        if (was.world[kind] > 0 || lengths.world[kind] > 0)
        {
            // Each stage holds its own array of the same length, so every stage is moved.
            for (int stage = Old; stage <= SubStep; ++stage)
            {
                MoveEntries<typename decltype(entry)::type>(
                    block_ + WorldOffset(was, kind, stage), was.world[kind],
                    block + WorldOffset(lengths, kind, stage), lengths.world[kind]);
            }
        }
    };
    moveSelected(SegmentKind, std::type_identity<const Math::LineSegment2D*>{});
    moveSelected(CircleKind, std::type_identity<const Math::Circle2D*>{});
    moveSelected(HotSpotKind, std::type_identity<const Math::Vector2D*>{});
    moveWorld(SegmentKind, std::type_identity<Math::LineSegment2D>{});
    moveWorld(CircleKind, std::type_identity<Math::Circle2D>{});
    moveWorld(HotSpotKind, std::type_identity<Math::Vector2D>{});
    ::operator delete(block_);
    block_ = block;
    lengths_ = lengths;
}

void ShapeBuffers::Release()
{
    if (block_ != nullptr)
    {
        // Rebuilding to all-zero lengths destroys every entry and frees the block, leaving block_
        // null and lengths_ zero.
        Rebuild({});
    }
}

} // namespace Collision2D
