#pragma once

// Four float lanes (the math module's) and eight 16-bit lanes, named by
// what the drawing code does with them: the one place above the math module
// where wide instructions are spelled out. Each operation is the single
// instruction it names, so code written with these gives the bits the
// instructions give.
//
// ENGINE_LANES is 1 where the lanes exist (SSE2); callers keep a scalar path
// for the other builds.

#include "math/Math_Lanes.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ENGINE_LANES 1
#else
#define ENGINE_LANES 0
#endif

#if ENGINE_LANES
namespace Engine::Lanes
{

// The four float lanes are the math module's, under this namespace too.
// The names overloaded below for the 16-bit lanes are declared here as
// well, so both overloads are found together.
using namespace Math::Lanes;
using Math::Lanes::And;
using Math::Lanes::Load;
using Math::Lanes::Splat;
using Math::Lanes::Store;

// Eight 16-bit values, lane 0 first, compared as signed numbers.
struct Short8
{
    __m128i v;
};

inline Short8 Load(const std::uint16_t* from)
{
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))};
}
inline void Store(std::uint16_t* to, Short8 a)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a.v);
}
inline Short8 Splat(std::uint16_t value)
{
    return {_mm_set1_epi16(static_cast<short>(value))};
}
// Lanes [0, n) all ones, the rest zero, for n in [0, 8].
inline Short8 FirstLanes(std::int32_t n)
{
    alignas(16) static const std::uint16_t ones[16] = {
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0};
    return Load(ones + 8 - n);
}
inline Short8 Max(Short8 a, Short8 b)
{
    return {_mm_max_epi16(a.v, b.v)};
}
inline Short8 And(Short8 a, Short8 b)
{
    return {_mm_and_si128(a.v, b.v)};
}
// `a` where `mask` is set, `b` elsewhere.
inline Short8 Select(Short8 mask, Short8 a, Short8 b)
{
    return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}
// The largest of the eight lanes.
inline std::uint16_t LargestLane(Short8 a)
{
    __m128i largest = _mm_max_epi16(a.v, _mm_srli_si128(a.v, 8));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 4));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 2));
    return static_cast<std::uint16_t>(_mm_extract_epi16(largest, 0));
}

} // namespace Engine::Lanes
#endif
