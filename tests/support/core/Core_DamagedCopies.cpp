/*
 * Makes damaged copies lazily. The constructor only counts the prefixes, random flips and per-byte
 * flips the plan asks for. The iterator then rebuilds its one buffer for each index, in that
 * order. Iterators compare by index alone, so end() is a default iterator whose index is size().
 */
#include "core/Core_DamagedCopies.h"

#include <utility>

namespace Core::Testing
{

// ENGINE_SANITIZE picks the sanitizer stride and count; any other build uses `stride` with 1000
// flipped copies.
DamagePlan PlanForThisBuild(std::size_t sanitizerStride, int sanitizerCopies, std::size_t stride)
{
#if ENGINE_SANITIZE
    (void)stride;
    return DamagePlan{sanitizerStride, sanitizerCopies};
#else
    (void)sanitizerStride;
    (void)sanitizerCopies;
    return DamagePlan{stride, 1000};
#endif
}

DamagedCopies::DamagedCopies(Bytes record, const DamagePlan& damagePlan)
    : good(std::move(record)), plan(damagePlan)
{
    // A zero stride would divide by zero below, so it is taken as 1.
    if (plan.prefixStride == 0)
    {
        plan.prefixStride = 1;
    }
    // This is division rounded up. A 10-byte record with stride 4 gives 3 prefixes, cut after 0, 4
    // and 8 bytes; the whole record is never one of them.
    prefixes = (good.size() + plan.prefixStride - 1) / plan.prefixStride;
    // An empty record has no byte to flip.
    if (!good.empty())
    {
        flipped = plan.flippedCopies > 0 ? static_cast<std::size_t>(plan.flippedCopies) : 0;
        everyByte = plan.flipEveryByte ? good.size() : 0;
    }
}

DamagedCopies::Iterator DamagedCopies::end() const
{
    Iterator last;
    last.index = size();
    return last;
}

// Each walk starts its generator from the seed, so two walks over the same plan give the same
// copies.
DamagedCopies::Iterator::Iterator(const DamagedCopies* copies, std::size_t first)
    : owner(copies), index(first), state(copies->plan.seed)
{
    Make();
}

DamagedCopies::Iterator& DamagedCopies::Iterator::operator++()
{
    ++index;
    Make();
    return *this;
}

void DamagedCopies::Iterator::Make()
{
    // Past the last copy nothing is built, so stepping onto end() never reads out of range.
    if (index >= owner->size())
    {
        return;
    }
    const Bytes& good = owner->good;
    if (index < owner->prefixes)
    {
        const std::size_t cut = index * owner->plan.prefixStride;
        current.bytes.assign(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        current.prefix = true;
        return;
    }
    current.bytes.assign(good.begin(), good.end());
    current.prefix = false;
    if (index < owner->prefixes + owner->flipped)
    {
        // A generator of its own, so the copies do not move the engine's.
        const auto next = [this]
        {
            state = state * 1103515245u + 12345u;
            return state >> 8;
        };
        const std::size_t at = next() % good.size();
        // The XOR mask is between 1 and 255, never 0, so the chosen byte always changes.
        current.bytes[at] ^= static_cast<std::uint8_t>(1u + next() % 255u);
        return;
    }
    constexpr std::uint8_t Flips[] = {0x01, 0x80, 0xFF};
    const std::size_t at = index - owner->prefixes - owner->flipped;
    // The mask cycles with the byte's position through low bit, top bit and all bits.
    current.bytes[at] ^= Flips[at % 3];
}

} // namespace Core::Testing
