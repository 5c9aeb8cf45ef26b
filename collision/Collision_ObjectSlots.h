#pragma once

#include "core/Core_Assert.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Collision2D
{

// The slot array of one kind of collision object in a layer. Slot 0 never
// holds an object; `count` is the next slot to hand out (slots 1 to
// count - 1 have been handed out, some may be empty again) and the array has
// room for `capacity` entries, growing by `growthStep` once the count
// reaches it, so count < capacity always holds.
//
// The count never falls (it is archived with the slots, and removed slots
// are handed out again), so a layer that once held many objects keeps a
// long array of mostly empty slots. A bitmap of the occupied slots, with a
// second level marking its non-zero words, lets ForEachOccupied visit the
// occupied slots in slot order at the cost of the occupied ones: one bit
// test per 64 x 64 slots besides them.
template <class T> class ObjectSlots
{
public:
    ObjectSlots(std::int32_t initialCapacity, std::int32_t growthStep, std::uint32_t maximumSlot)
        : initialCapacity_(initialCapacity), growthStep_(growthStep), maximumSlot_(maximumSlot)
    {
        Reset();
    }

    std::int32_t GetCount() const { return count_; }
    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(slots_.size()); }
    std::int32_t GetGrowthStep() const { return growthStep_; }
    std::uint32_t GetMaximumSlot() const { return maximumSlot_; }

    // The object in a slot; null for slot 0, an empty slot or a slot not
    // below the count.
    T* Get(std::uint32_t slot) const
    {
        return slot != 0 && slot < static_cast<std::uint32_t>(count_) ? slots_[slot].get() : nullptr;
    }

    // True when one more slot can be appended without leaving the kind's
    // range of ids.
    bool CanAppend() const { return static_cast<std::uint32_t>(count_) <= maximumSlot_; }

    // Stores the object at slot = count and advances the count, growing the
    // array when the count reaches the capacity. The caller checked
    // CanAppend.
    std::uint32_t Append(std::unique_ptr<T> object)
    {
        ENGINE_ASSERT(CanAppend());
        const std::uint32_t slot = static_cast<std::uint32_t>(count_);
        slots_[slot] = std::move(object);
        MarkOccupied(slot);
        ++count_;
        if (count_ >= GetCapacity())
        {
            Resize(slots_.size() + static_cast<std::size_t>(growthStep_));
        }
        return slot;
    }

    // Stores the object in an empty slot below the count.
    void Place(std::uint32_t slot, std::unique_ptr<T> object)
    {
        ENGINE_ASSERT(slot != 0 && slot < static_cast<std::uint32_t>(count_) && slots_[slot] == nullptr);
        ENGINE_ASSERT(object != nullptr);
        slots_[slot] = std::move(object);
        MarkOccupied(slot);
    }

    // Destroys the object of an occupied slot; false for any other slot.
    bool Destroy(std::uint32_t slot)
    {
        if (Get(slot) == nullptr)
        {
            return false;
        }
        // The slot reads as empty before the object's destructor runs.
        std::unique_ptr<T> destroyed = std::move(slots_[slot]);
        MarkEmpty(slot);
        return true;
    }

    // Destroys every object: a fresh array of the initial capacity, count 1.
    void Reset()
    {
        Clear(static_cast<std::size_t>(initialCapacity_));
        count_ = 1;
    }

    // An empty array of `capacity` entries with `count` slots handed out, to
    // be filled by Place. The caller checked 1 <= count < capacity.
    void Prepare(std::int32_t capacity, std::int32_t count)
    {
        ENGINE_ASSERT(count >= 1 && count < capacity);
        Clear(static_cast<std::size_t>(capacity));
        count_ = count;
    }

    // Calls visit(slot, object) for every occupied slot in ascending slot
    // order, as a walk over slots 1 to count - 1 that skips the empty ones
    // would: the bitmap is read afresh after each call, so a slot the call
    // empties further on is skipped and a slot it fills further on is
    // visited.
    template <class Visit> void ForEachOccupied(Visit&& visit) const
    {
        for (std::size_t summaryIndex = 0; summaryIndex < summary_.size(); ++summaryIndex)
        {
            for (std::uint64_t words = summary_[summaryIndex]; words != 0;)
            {
                const std::size_t wordIndex =
                    summaryIndex * 64 + static_cast<std::size_t>(std::countr_zero(words));
                for (std::uint64_t bits = occupied_[wordIndex]; bits != 0;)
                {
                    const std::uint32_t bit = static_cast<std::uint32_t>(std::countr_zero(bits));
                    const auto slot = static_cast<std::uint32_t>(wordIndex * 64 + bit);
                    visit(slot, *slots_[slot]);
                    bits = bit == 63 ? 0 : occupied_[wordIndex] & (~std::uint64_t{0} << (bit + 1));
                }
                const std::uint32_t wordBit = static_cast<std::uint32_t>(wordIndex % 64);
                words = wordBit == 63 ? 0 : summary_[summaryIndex] & (~std::uint64_t{0} << (wordBit + 1));
            }
        }
    }

private:
    void MarkOccupied(std::uint32_t slot)
    {
        occupied_[slot / 64] |= std::uint64_t{1} << (slot % 64);
        summary_[slot / 4096] |= std::uint64_t{1} << (slot / 64 % 64);
    }

    void MarkEmpty(std::uint32_t slot)
    {
        std::uint64_t& word = occupied_[slot / 64];
        word &= ~(std::uint64_t{1} << (slot % 64));
        if (word == 0)
        {
            summary_[slot / 4096] &= ~(std::uint64_t{1} << (slot / 64 % 64));
        }
    }

    // The array and both bitmap levels grow together; new slots are empty.
    void Resize(std::size_t capacity)
    {
        slots_.resize(capacity);
        occupied_.resize((capacity + 63) / 64);
        summary_.resize((occupied_.size() + 63) / 64);
    }

    void Clear(std::size_t capacity)
    {
        slots_.clear();
        occupied_.clear();
        summary_.clear();
        Resize(capacity);
    }

    std::vector<std::unique_ptr<T>> slots_;
    // Bit s % 64 of word s / 64 is set while slot s holds an object.
    std::vector<std::uint64_t> occupied_;
    // Bit w % 64 of word w / 64 is set while word w of occupied_ is not zero.
    std::vector<std::uint64_t> summary_;
    std::int32_t count_ = 1;
    std::int32_t initialCapacity_;
    std::int32_t growthStep_;
    std::uint32_t maximumSlot_;
};

// A first-in-first-out list of slot numbers: slots are taken from the front
// and given back at the back, both in constant time (amortised). The entries
// before `head_` were taken already; they are dropped once they are at least
// half of the array, so the array stays within twice the listed slots.
class SlotQueue
{
public:
    bool empty() const { return head_ == entries_.size(); }
    std::size_t size() const { return entries_.size() - head_; }
    const std::int32_t* begin() const { return entries_.data() + head_; }
    const std::int32_t* end() const { return entries_.data() + entries_.size(); }

    std::int32_t PopFront()
    {
        ENGINE_ASSERT(!empty());
        const std::int32_t slot = entries_[head_++];
        if (head_ == entries_.size())
        {
            entries_.clear();
            head_ = 0;
        }
        else if (head_ >= CompactionThreshold && 2 * head_ >= entries_.size())
        {
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        return slot;
    }

    void PushBack(std::int32_t slot) { entries_.push_back(slot); }

    void clear()
    {
        entries_.clear();
        head_ = 0;
    }

    void Assign(std::vector<std::int32_t> slots)
    {
        entries_ = std::move(slots);
        head_ = 0;
    }

    std::vector<std::int32_t> ToVector() const { return std::vector<std::int32_t>(begin(), end()); }

private:
    static constexpr std::size_t CompactionThreshold = 64;
    std::vector<std::int32_t> entries_;
    std::size_t head_ = 0;
};

} // namespace Collision2D
