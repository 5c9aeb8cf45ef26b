#pragma once

// Eight float lanes in one 256-bit register (AVX2), and the masked
// operations on four lanes (AVX-512 with its 128-bit forms): what the
// constraint solver's widest batched kernels add to Lanes4 (see
// Physics_SolverLanes.h, whose invariants hold here too). Internal to the
// solver.
//
// They inline into kernels built for AVX2 (the eight lanes) or AVX-512 (the
// masks) or a wider target; nothing else may use them.

#include "physics/Physics_SolverLanes.h"

#if defined(__SSE2__)

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace Physics2D
{

// The eight-lane operations that operations written once for any lane type
// use (see Physics_ConstraintSolverKernels.cpp) carry no target attribute,
// as Lanes4's carry none: they are the compiler's own vector operations,
// which become the 256-bit instructions where they inline into a kernel
// built for AVX2. The rest are the instructions themselves, for the AVX2
// kernel alone. Being always inlined none is ever called: the warning about
// passing 256-bit values without AVX concerns a call that never happens.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight 32-bit integer lanes: the index entries the eight-lane kernel reads.
struct Ints8
{
    using Value = __m256i;

    // Any address.
    [[gnu::target("avx2"), gnu::always_inline]] static Value Load(const std::int32_t* at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
};

// Eight float lanes as two halves of four: lanes 0 to 3 are the low half,
// 4 to 7 the high one.
struct Lanes8
{
    using Value = __m256;
    using Half = Lanes4<true>::Value;
    using Ints = Ints8;

    // Any address.
    [[gnu::always_inline]] static Value Load(const float* at)
    {
        Value value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    [[gnu::always_inline]] static Value Add(Value a, Value b) { return a + b; }
    [[gnu::always_inline]] static Value Mul(Value a, Value b) { return a * b; }
    // Each half on its own, as Lanes4's of the same names.
    [[gnu::always_inline]] static Value UnpackLow(Value a, Value b)
    {
        return __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
    }
    [[gnu::always_inline]] static Value UnpackHigh(Value a, Value b)
    {
        return __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
    }
    template <int l0, int l1, int l2, int l3> [[gnu::always_inline]] static Value Shuffle(Value a, Value b)
    {
        return __builtin_shufflevector(a, b, l0, l1, 8 + l2, 8 + l3, 4 + l0, 4 + l1, 12 + l2, 12 + l3);
    }

    [[gnu::target("avx2"), gnu::always_inline]] static Value Zero() { return _mm256_setzero_ps(); }
    // `mask` ? b : a, lane by lane, as Lanes4<true>::Select.
    [[gnu::target("avx2"), gnu::always_inline]] static Value Select(Value a, Value b, Value mask)
    {
        Value selected;
        asm("vblendvps %3, %2, %1, %0" : "=x"(selected) : "x"(a), "x"(b), "x"(mask));
        return selected;
    }
    // Lane k from lane indices[k] (0 to 7, the low bits of each index).
    [[gnu::target("avx2"), gnu::always_inline]] static Value Permute(Value value, Ints8::Value indices)
    {
        return _mm256_permutevar8x32_ps(value, indices);
    }
    // The same bits as float lanes.
    [[gnu::target("avx2"), gnu::always_inline]] static Value FromInts(Ints8::Value value)
    {
        return _mm256_castsi256_ps(value);
    }

    // The halves, and eight lanes from two halves.
    [[gnu::target("avx2"), gnu::always_inline]] static Half Low(Value value)
    {
        return _mm256_castps256_ps128(value);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static Half High(Value value)
    {
        return _mm256_extractf128_ps(value, 1);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static Value Join(Half low, Half high)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
    }

    // The two 16-byte aligned four-float slots whose offsets from `slots`
    // are the two at `pair` (read as one 64-bit word), as the low and high
    // half; and the halves stored back there.
    [[gnu::target("avx2"), gnu::always_inline]] static Value LoadPair(const float* slots,
                                                                      const std::int32_t* pair)
    {
        std::uint64_t offsets = 0;
        std::memcpy(&offsets, pair, sizeof offsets);
        return Join(_mm_load_ps(slots + static_cast<std::uint32_t>(offsets)),
                    _mm_load_ps(slots + (offsets >> 32)));
    }
    [[gnu::target("avx2"), gnu::always_inline]] static void StorePair(float* slots, const std::int32_t* pair,
                                                                      Value value)
    {
        std::uint64_t offsets = 0;
        std::memcpy(&offsets, pair, sizeof offsets);
        _mm_store_ps(slots + static_cast<std::uint32_t>(offsets), Low(value));
        _mm_store_ps(slots + (offsets >> 32), High(value));
    }
};

#pragma GCC diagnostic pop

// Four float lanes with the AVX-512 masks (one bit per lane).
struct MaskedLanes4 : Lanes4<true>
{
    using Mask = __mmask8;

    // The lanes whose integer is negative.
    [[gnu::target("avx2,avx512f,avx512vl"), gnu::always_inline]] static Mask Negative(Ints4::Value value)
    {
        return _mm_cmplt_epi32_mask(value, _mm_setzero_si128());
    }
    // In each lane of `from`, lane k of a then b (k the low three bits of the
    // lane's index bits in `indices`); elsewhere the index bits themselves.
    [[gnu::target("avx2,avx512f,avx512vl"), gnu::always_inline]] static Value
    PermuteTwo(Value a, Value indices, Mask from, Value b)
    {
        return _mm_mask2_permutex2var_ps(a, _mm_castps_si128(indices), from, b);
    }
};

} // namespace Physics2D

#endif
