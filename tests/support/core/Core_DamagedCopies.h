#pragma once

// Damaged copies of a good record, for tests that feed them to a reader and
// check that it refuses them and changes nothing it holds.
//
// The copies are made one at a time as a loop walks them, in one buffer the
// size of the record, so a large record costs its own size and not the sum
// of every copy:
//
//     for (const auto& [bytes, prefix] : DamagedCopies(good, plan)) { ... }
//
// A copy stays valid until the loop moves on to the next.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace Core::Testing
{

using Bytes = std::vector<std::uint8_t>;

struct DamagePlan
{
    // Cut the record after every prefixStride-th byte (the empty record first).
    std::size_t prefixStride = 1;
    // Then this many copies with one byte changed to another value, the place
    // and the value drawn from the seed.
    int flippedCopies = 1000;
    std::uint32_t seed = 12345;
    // Then, when set, one copy per byte with that byte flipped, the flip
    // being in turn the low bit (a count one off), the top bit (a sign, a
    // float's exponent) and every bit. Period 3 against 4-byte fields gives
    // each byte of a field every kind of flip in turn.
    bool flipEveryByte = false;
};

// Every stride-th prefix and 1,000 flipped copies; a sanitizer build, where
// each load costs many times more, cuts every sanitizerStride-th prefix and
// makes sanitizerCopies flipped copies.
DamagePlan PlanForThisBuild(std::size_t sanitizerStride, int sanitizerCopies = 100, std::size_t stride = 1);

struct DamagedCopy
{
    Bytes bytes;
    bool prefix = false; // a cut record, which every reader must refuse
};

// The copies of `good` that `plan` asks for, in order: the prefixes, the
// randomly flipped copies, the copies with each byte flipped. Holds its own
// copy of the record, so it may be made from a temporary.
class DamagedCopies
{
public:
    DamagedCopies(Bytes good, const DamagePlan& plan);

    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = DamagedCopy;
        using difference_type = std::ptrdiff_t;
        using pointer = const DamagedCopy*;
        using reference = const DamagedCopy&;

        Iterator() = default;
        const DamagedCopy& operator*() const { return current; }
        const DamagedCopy* operator->() const { return &current; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        friend class DamagedCopies;
        Iterator(const DamagedCopies* owner, std::size_t index);
        // Builds copy `index` into `current`.
        void Make();

        const DamagedCopies* owner = nullptr;
        std::size_t index = 0;
        std::uint32_t state = 0; // the flip generator, advanced copy by copy
        DamagedCopy current;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const;
    // How many copies the walk yields.
    std::size_t size() const { return prefixes + flipped + everyByte; }

private:
    Bytes good;
    DamagePlan plan;
    std::size_t prefixes = 0;
    std::size_t flipped = 0;
    std::size_t everyByte = 0;
};

} // namespace Core::Testing
