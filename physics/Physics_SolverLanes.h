#pragma once

// Four float lanes in one 128-bit register: the operations the constraint
// solver's batched kernels do on four rows at once. Internal to the solver.
//
// Invariants the kernels rely on:
// - Every arithmetic operation is the lane-wise IEEE one (no fused
//   multiply-add, no reassociation), so a lane gives exactly the bits the
//   row-by-row sweep gives for its row.
// - A mask holds all ones or all zeros in each lane, as the comparisons give
//   it; Select promises its result for such masks only.
// - Load and Store take 16-byte aligned addresses.
//
// The wrapper carries no target attribute: its functions inline into each
// kernel and are compiled for the instruction set the kernel is built for.
// `Blend` selects with the one-instruction blend (vblendvps), which only
// kernels built for a processor with AVX may instantiate.

#if defined(__SSE2__)

#include <immintrin.h>

#include <cstdint>

namespace Physics2D
{

template <bool Blend> struct Lanes4
{
    using Value = __m128;

    [[gnu::always_inline]] static Value Zero() { return _mm_setzero_ps(); }
    [[gnu::always_inline]] static Value Splat(float value) { return _mm_set1_ps(value); }
    [[gnu::always_inline]] static Value Load(const float* at) { return _mm_load_ps(at); }
    [[gnu::always_inline]] static void Store(float* at, Value value) { _mm_store_ps(at, value); }
    // Lane k from base[offsets[k]].
    [[gnu::always_inline]] static Value Gather(const float* base, const std::int32_t* offsets)
    {
        return _mm_set_ps(base[offsets[3]], base[offsets[2]], base[offsets[1]], base[offsets[0]]);
    }

    [[gnu::always_inline]] static Value Add(Value a, Value b) { return _mm_add_ps(a, b); }
    [[gnu::always_inline]] static Value Sub(Value a, Value b) { return _mm_sub_ps(a, b); }
    [[gnu::always_inline]] static Value Mul(Value a, Value b) { return _mm_mul_ps(a, b); }

    [[gnu::always_inline]] static Value And(Value a, Value b) { return _mm_and_ps(a, b); }
    // Not a, and b.
    [[gnu::always_inline]] static Value AndNot(Value a, Value b) { return _mm_andnot_ps(a, b); }
    [[gnu::always_inline]] static Value Or(Value a, Value b) { return _mm_or_ps(a, b); }
    [[gnu::always_inline]] static Value Xor(Value a, Value b) { return _mm_xor_ps(a, b); }

    // Masks. Less and Greater are false where either side is NaN; Equal
    // takes -0 for +0; SameBits compares the bit patterns.
    [[gnu::always_inline]] static Value Less(Value a, Value b) { return _mm_cmplt_ps(a, b); }
    [[gnu::always_inline]] static Value Greater(Value a, Value b) { return _mm_cmpgt_ps(a, b); }
    [[gnu::always_inline]] static Value Equal(Value a, Value b) { return _mm_cmpeq_ps(a, b); }
    [[gnu::always_inline]] static Value SameBits(Value a, Value b)
    {
        return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b)));
    }
    // The lanes' sign bits (of a mask: which lanes are set), lane k in bit k.
    [[gnu::always_inline]] static int Bits(Value mask) { return _mm_movemask_ps(mask); }

    // `mask` ? b : a, lane by lane. The blend is in assembly, as the compiler
    // would otherwise test the masks' signs again first.
    [[gnu::always_inline]] static Value Select(Value a, Value b, Value mask)
    {
        if constexpr (Blend)
        {
            Value selected;
            asm("vblendvps %3, %2, %1, %0" : "=x"(selected) : "x"(a), "x"(b), "x"(mask));
            return selected;
        }
        else
        {
            return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a));
        }
    }

    // Rows to columns: lane k of the results is the k-th value of row k.
    [[gnu::always_inline]] static void Transpose(Value& row0, Value& row1, Value& row2, Value& row3)
    {
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
    }
};

// Selects with logic operations: any SSE2 processor.
using SseLanes = Lanes4<false>;
// Selects with the blend: kernels built for AVX2.
using BlendLanes = Lanes4<true>;

} // namespace Physics2D

#endif
