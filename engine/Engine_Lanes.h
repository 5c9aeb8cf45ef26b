#pragma once

// Four float lanes and eight 16-bit lanes, named by what the drawing code
// does with them: the one place above the math module where wide
// instructions are spelled out. Each operation is the single instruction it
// names, so code written with these gives the bits the instructions give
// (a product and a sum stay a product and a sum, in the order written).
//
// ENGINE_LANES is 1 where the lanes exist (SSE2); callers keep a scalar path
// for the other builds.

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

// Four floats, lane 0 first.
struct Float4
{
    __m128 v;
};

inline Float4 Load(const float* from)
{
    return {_mm_loadu_ps(from)};
}
inline void Store(float* to, Float4 a)
{
    _mm_storeu_ps(to, a.v);
}
inline Float4 Set(float lane0, float lane1, float lane2, float lane3)
{
    return {_mm_setr_ps(lane0, lane1, lane2, lane3)};
}
inline Float4 Splat(float value)
{
    return {_mm_set1_ps(value)};
}
inline Float4 Zero()
{
    return {_mm_setzero_ps()};
}
// Lane `k` of `a` in all four lanes.
template <int k> Float4 Broadcast(Float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(k, k, k, k))};
}

inline Float4 operator+(Float4 a, Float4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline Float4 operator*(Float4 a, Float4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
inline Float4 operator/(Float4 a, Float4 b)
{
    return {_mm_div_ps(a.v, b.v)};
}

// Lane-wise comparisons: all ones where they hold, zero elsewhere. A NaN
// compares false, and 0 equals -0, as the scalar comparisons do.
inline Float4 Equal(Float4 a, Float4 b)
{
    return {_mm_cmpeq_ps(a.v, b.v)};
}
inline Float4 Greater(Float4 a, Float4 b)
{
    return {_mm_cmpgt_ps(a.v, b.v)};
}
inline Float4 And(Float4 a, Float4 b)
{
    return {_mm_and_ps(a.v, b.v)};
}
// Whether every lane of a comparison's result is set.
inline bool AllSet(Float4 mask)
{
    return _mm_movemask_ps(mask.v) == 0xF;
}

// Rows become columns: lane k of the results is what was lane k of each
// argument in turn.
inline void Transpose(Float4& a, Float4& b, Float4& c, Float4& d)
{
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}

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
