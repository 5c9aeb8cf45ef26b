#pragma once

#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Collision2D
{

// A dynamic object's shape arrays in one heap block: per kind (segments,
// circles, hotspots) the selection list (pointers to the current frame's
// local shapes) and the three world buffers (old pose, current pose, end of
// the sub-step under test). Most objects carry a shape or two, so twelve
// separate arrays would cost more in block headers than in shapes.
//
// The three world buffers of a kind always have one length; the selection
// lists have lengths of their own. Growing keeps every entry and
// value-initialises the new ones; any change of a length moves the whole
// block, so spans taken before it are void.
class ShapeBuffers
{
public:
    enum Stage : int
    {
        Old = 0,
        Current = 1,
        SubStep = 2,
    };

    ShapeBuffers() = default;
    ShapeBuffers(const ShapeBuffers&) = delete;
    ShapeBuffers& operator=(const ShapeBuffers&) = delete;
    ShapeBuffers(ShapeBuffers&& other) noexcept;
    ShapeBuffers& operator=(ShapeBuffers&& other) noexcept;
    ~ShapeBuffers();

    std::span<Math::LineSegment2D> Segments(Stage stage) const
    {
        return World<Math::LineSegment2D>(SegmentKind, stage);
    }
    std::span<Math::Circle2D> Circles(Stage stage) const { return World<Math::Circle2D>(CircleKind, stage); }
    std::span<Math::Vector2D> HotSpots(Stage stage) const
    {
        return World<Math::Vector2D>(HotSpotKind, stage);
    }
    std::span<const Math::LineSegment2D*> SelectedSegments() const
    {
        return Selected<const Math::LineSegment2D*>(SegmentKind);
    }
    std::span<const Math::Circle2D*> SelectedCircles() const
    {
        return Selected<const Math::Circle2D*>(CircleKind);
    }
    std::span<const Math::Vector2D*> SelectedHotSpots() const
    {
        return Selected<const Math::Vector2D*>(HotSpotKind);
    }

    // Lengthens (never shortens) the world buffers of each kind.
    void GrowWorld(std::uint32_t segments, std::uint32_t circles, std::uint32_t hotSpots);
    // Lengthens (never shortens) the selection lists; new entries are null.
    void GrowSelection(std::uint32_t segments, std::uint32_t circles, std::uint32_t hotSpots);
    // Empties the world buffers; the selection lists stay.
    void ClearWorld();

private:
    enum Kind : int
    {
        SegmentKind = 0,
        CircleKind = 1,
        HotSpotKind = 2,
    };
    struct Lengths
    {
        std::uint32_t world[3] = {};
        std::uint32_t selected[3] = {};
    };

    // Block order: the three selection lists (pointers), then per kind its
    // old, current and sub-step buffers. Pointers come first and every
    // shape's size is a multiple of the next kind's alignment, so each array
    // starts aligned.
    static constexpr std::size_t WorldEntryBytes[3] = {sizeof(Math::LineSegment2D), sizeof(Math::Circle2D),
                                                       sizeof(Math::Vector2D)};
    static std::size_t SelectedOffset(const Lengths& lengths, int kind)
    {
        std::size_t offset = 0;
        for (int k = 0; k < kind; ++k)
        {
            offset += sizeof(const void*) * lengths.selected[k];
        }
        return offset;
    }
    static std::size_t WorldOffset(const Lengths& lengths, int kind, int stage)
    {
        std::size_t offset = SelectedOffset(lengths, 3);
        for (int k = 0; k < kind; ++k)
        {
            offset += 3 * WorldEntryBytes[k] * lengths.world[k];
        }
        // Kind 3 gives the end of the block.
        return kind < 3
                   ? offset + static_cast<std::size_t>(stage) * WorldEntryBytes[kind] * lengths.world[kind]
                   : offset;
    }
    template <class T> std::span<T> World(int kind, int stage) const
    {
        return {reinterpret_cast<T*>(block_ + WorldOffset(lengths_, kind, stage)), lengths_.world[kind]};
    }
    template <class T> std::span<T> Selected(int kind) const
    {
        return {reinterpret_cast<T*>(block_ + SelectedOffset(lengths_, kind)), lengths_.selected[kind]};
    }
    // Moves every array into a block for `lengths` (none when all are 0).
    void Rebuild(const Lengths& lengths);
    void Release();

    std::byte* block_ = nullptr;
    Lengths lengths_;
};

} // namespace Collision2D
