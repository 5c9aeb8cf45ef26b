#include "collision/Collision_ObjectSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace object_slots_test
{

using Collision2D::ObjectSlots;
using Slots = std::vector<std::uint32_t>;

// What a walk over slots 1 to count - 1 that skips the empty ones visits.
Slots WalkAll(const ObjectSlots<int>& slots)
{
    Slots visited;
    for (std::int32_t slot = 1; slot < slots.GetCount(); ++slot)
    {
        if (slots.Get(static_cast<std::uint32_t>(slot)) != nullptr)
        {
            visited.push_back(static_cast<std::uint32_t>(slot));
        }
    }
    return visited;
}

Slots WalkOccupied(const ObjectSlots<int>& slots)
{
    Slots visited;
    slots.ForEachOccupied(
        [&](std::uint32_t slot, const int& value)
        {
            EXPECT_EQ(value, static_cast<int>(slot));
            visited.push_back(slot);
        });
    return visited;
}

std::unique_ptr<int> Value(std::uint32_t slot)
{
    return std::make_unique<int>(static_cast<int>(slot));
}

// Slots stored and emptied in a fixed pseudo-random order over 9,000 slots,
// across the bitmap's word (64 slots) and summary (4,096 slots) boundaries:
// the occupied slots come in slot order, the empty ones are skipped, and
// emptying a whole word or summary word and filling it again shows.
TEST(ObjectSlots, OccupiedSlotsAreVisitedInSlotOrder)
{
    ObjectSlots<int> slots(25, 25, 56000);
    EXPECT_TRUE(WalkOccupied(slots).empty());
    constexpr std::uint32_t SlotCount = 9000;
    for (std::uint32_t slot = 1; slot < SlotCount; ++slot)
    {
        ASSERT_EQ(slots.Append(Value(slot)), slot);
    }
    EXPECT_EQ(WalkOccupied(slots), WalkAll(slots));

    // Every slot of words 1 and 64 (a summary word's first) and of the
    // whole second summary word goes; slots at the edges stay.
    for (std::uint32_t slot = 64; slot < 128; ++slot)
    {
        ASSERT_TRUE(slots.Destroy(slot));
    }
    for (std::uint32_t slot = 4096; slot < 8192; ++slot)
    {
        ASSERT_TRUE(slots.Destroy(slot));
    }
    EXPECT_FALSE(slots.Destroy(4096));
    Slots walked = WalkOccupied(slots);
    EXPECT_EQ(walked, WalkAll(slots));
    EXPECT_EQ(walked.size(), SlotCount - 1 - 64 - 4096);

    std::uint32_t state = 2024;
    for (int step = 0; step < 20000; ++step)
    {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t slot = 1 + (state >> 8) % (SlotCount - 1);
        if (slots.Get(slot) != nullptr)
        {
            slots.Destroy(slot);
        }
        else
        {
            slots.Place(slot, Value(slot));
        }
        if (step % 997 == 0)
        {
            ASSERT_EQ(WalkOccupied(slots), WalkAll(slots)) << "after step " << step;
        }
    }
    EXPECT_EQ(WalkOccupied(slots), WalkAll(slots));

    // The last slots of a word and of a summary word, alone.
    for (std::uint32_t slot = 1; slot < SlotCount; ++slot)
    {
        if (slot != 63 && slot != 4095 && slot != 8191 && slots.Get(slot) != nullptr)
        {
            slots.Destroy(slot);
        }
    }
    for (const std::uint32_t slot : {63u, 4095u, 8191u})
    {
        if (slots.Get(slot) == nullptr)
        {
            slots.Place(slot, Value(slot));
        }
    }
    EXPECT_EQ(WalkOccupied(slots), (Slots{63, 4095, 8191}));
}

// A visit that empties a slot further on skips it, one that fills an empty
// slot further on or appends visits it, as the slot-by-slot walk would.
TEST(ObjectSlots, ChangesMadeDuringTheWalkShowAsInASlotBySlotWalk)
{
    ObjectSlots<int> slots(25, 25, 56000);
    for (std::uint32_t slot = 1; slot < 5000; ++slot)
    {
        slots.Append(Value(slot));
    }
    for (std::uint32_t slot = 2; slot < 5000; ++slot)
    {
        if (slot != 10 && slot != 4200)
        {
            slots.Destroy(slot);
        }
    }
    Slots visited;
    slots.ForEachOccupied(
        [&](std::uint32_t slot, int&)
        {
            visited.push_back(slot);
            if (slot == 1)
            {
                slots.Destroy(10);
                slots.Place(3000, Value(3000));
                slots.Place(4500, Value(4500));
            }
            if (slot == 4500)
            {
                slots.Append(Value(5000));
            }
        });
    EXPECT_EQ(visited, (Slots{1, 3000, 4200, 4500, 5000}));
}

TEST(ObjectSlots, ResetAndPrepareLeaveNoSlotOccupied)
{
    ObjectSlots<int> slots(25, 25, 56000);
    for (std::uint32_t slot = 1; slot < 200; ++slot)
    {
        slots.Append(Value(slot));
    }
    slots.Reset();
    EXPECT_TRUE(WalkOccupied(slots).empty());
    slots.Append(Value(1));
    EXPECT_EQ(WalkOccupied(slots), Slots{1});

    slots.Prepare(5025, 5000);
    EXPECT_TRUE(WalkOccupied(slots).empty());
    slots.Place(4999, Value(4999));
    slots.Place(7, Value(7));
    EXPECT_EQ(WalkOccupied(slots), (Slots{7, 4999}));
}

} // namespace object_slots_test
