#pragma once

#include "core/Core_RefPtr.h"

#include <cstddef>
#include <vector>

namespace Physics2D
{

// The engine's walks visit bodies and contacts that lie apart in memory
// (each its own allocation, several cache lines long), out of reach of the
// processor's own prefetching once a world outgrows its caches. A walk asks
// for the lines of the object a few places ahead, so that its visit finds
// them at hand.
inline constexpr std::size_t PrefetchAhead = 6;

// Every cache line of `object` (an object of type T).
template <class T> [[gnu::always_inline]] inline void PrefetchObject(const T* object)
{
    const char* const at = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64)
    {
        __builtin_prefetch(at + offset);
    }
    __builtin_prefetch(at + sizeof(T) - 1);
}

template <class T> [[gnu::always_inline]] inline const T* AddressOf(const Core::RefPtr<T>& held)
{
    return held.Get();
}
template <class T> [[gnu::always_inline]] inline const T* AddressOf(T* held)
{
    return held;
}

// The object held at place `i` + PrefetchAhead of `held` (pointers or
// reference-counted pointers), where there is one.
template <class Held>
[[gnu::always_inline]] inline void PrefetchAheadOf(const std::vector<Held>& held, std::size_t i)
{
    if (i + PrefetchAhead < held.size())
    {
        if (const auto* object = AddressOf(held[i + PrefetchAhead]))
        {
            PrefetchObject(object);
        }
    }
}

} // namespace Physics2D
