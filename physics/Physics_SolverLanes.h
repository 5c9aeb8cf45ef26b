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

#include <cstddef>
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

// Four rows of six floats as six lanes of four: entry k of row `lane` in
// lane `lane` of out[k].
[[gnu::always_inline]] inline void GatherRows(const float* const (&rows)[4], __m128 (&out)[6])
{
    __m128 a0 = _mm_loadu_ps(rows[0]);
    __m128 a1 = _mm_loadu_ps(rows[1]);
    __m128 a2 = _mm_loadu_ps(rows[2]);
    __m128 a3 = _mm_loadu_ps(rows[3]);
    _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
    const __m128 zero = _mm_setzero_ps();
    const __m128 c0 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(rows[0] + 4));
    const __m128 c1 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(rows[1] + 4));
    const __m128 c2 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(rows[2] + 4));
    const __m128 c3 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(rows[3] + 4));
    const __m128 c01 = _mm_unpacklo_ps(c0, c1);
    const __m128 c23 = _mm_unpacklo_ps(c2, c3);
    out[0] = a0;
    out[1] = a1;
    out[2] = a2;
    out[3] = a3;
    out[4] = _mm_movelh_ps(c01, c23);
    out[5] = _mm_movehl_ps(c23, c01);
}

// Four rows' side terms as lanes: lane k from the entry `entries[k]` (the
// solver's TermFloats floats of a body's terms, 16-byte aligned), its first
// four floats (resting x, y and angle, inverse mass) in v[0..3] and its
// fifth (inverse inertia) in v[4].
[[gnu::always_inline]] inline void LoadSideTerms(const float* const (&entries)[4], __m128 (&v)[5])
{
    v[0] = _mm_load_ps(entries[0]);
    v[1] = _mm_load_ps(entries[1]);
    v[2] = _mm_load_ps(entries[2]);
    v[3] = _mm_load_ps(entries[3]);
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
    v[4] = _mm_set_ps(entries[3][4], entries[2][4], entries[1][4], entries[0][4]);
}

// What a sweep reads of four rows, worked out from their Jacobians `jv`
// (entry k of each row in jv[k]), targets, softness and sides' terms, each
// lane in the order the row-by-row preparation takes: the right-hand side
// (h target in the correction pass, h target - J a in the velocity pass),
// the softness times h, the weighted rows M^-1 J^T, and the factor
// relaxation / (J M^-1 J^T + softness), zero where that sum is zero.
struct FourRows
{
    __m128 rhs;
    __m128 softness;
    __m128 weighted[6];
    __m128 factor;
};
[[gnu::always_inline]] inline FourRows PrepareFourRows(const __m128 (&jv)[6], const __m128 (&side1)[5],
                                                       const __m128 (&side2)[5], __m128 targets,
                                                       __m128 softness, __m128 hs, __m128 relaxations,
                                                       bool positionCorrection)
{
    const __m128 zero = _mm_setzero_ps();
    FourRows out;
    if (positionCorrection)
    {
        out.rhs = _mm_mul_ps(hs, targets);
    }
    else
    {
        __m128 sum = zero;
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[0], side1[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[1], side1[1]));
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[2], side1[2]));
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[3], side2[0]));
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[4], side2[1]));
        sum = _mm_add_ps(sum, _mm_mul_ps(jv[5], side2[2]));
        out.rhs = _mm_sub_ps(_mm_mul_ps(hs, targets), sum);
    }
    out.softness = _mm_mul_ps(softness, hs);
    out.weighted[0] = _mm_mul_ps(side1[3], jv[0]);
    out.weighted[1] = _mm_mul_ps(side1[3], jv[1]);
    out.weighted[2] = _mm_mul_ps(side1[4], jv[2]);
    out.weighted[3] = _mm_mul_ps(side2[3], jv[3]);
    out.weighted[4] = _mm_mul_ps(side2[3], jv[4]);
    out.weighted[5] = _mm_mul_ps(side2[4], jv[5]);
    __m128 d = zero;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 6; ++k)
    {
        d = _mm_add_ps(d, _mm_mul_ps(jv[k], out.weighted[k]));
    }
    d = _mm_add_ps(d, out.softness);
    out.factor = _mm_and_ps(_mm_cmpneq_ps(d, zero), _mm_div_ps(relaxations, d));
    return out;
}

} // namespace Physics2D

#endif
