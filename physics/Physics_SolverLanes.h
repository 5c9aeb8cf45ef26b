#pragma once

// Four float lanes in one 128-bit register: the operations the constraint
// solver's batched kernels do on four rows at once, and the contacts' point
// math on two points at once. Every vector instruction of the physics module
// is one of these wrappers (or of Physics_SolverWideLanes.h for the eight
// and masked lanes); nothing else names one. Internal to the module.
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

// Four 32-bit integer lanes in one 128-bit register: the schedule's index
// packing and the lane masks built from integers.
struct Ints4
{
    using Value = __m128i;

    [[gnu::always_inline]] static Value Zero() { return _mm_setzero_si128(); }
    [[gnu::always_inline]] static Value Splat(std::int32_t value) { return _mm_set1_epi32(value); }
    // Lane k from value k.
    [[gnu::always_inline]] static Value Set(std::int32_t l0, std::int32_t l1, std::int32_t l2,
                                            std::int32_t l3)
    {
        return _mm_setr_epi32(l0, l1, l2, l3);
    }
    // Any address; LoadAligned and StoreAligned take 16-byte aligned ones.
    [[gnu::always_inline]] static Value Load(const std::int32_t* at)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    [[gnu::always_inline]] static Value Load(const float* at)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    [[gnu::always_inline]] static void Store(std::int32_t* at, Value value)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
    }
    [[gnu::always_inline]] static void StoreAligned(std::int32_t* at, Value value)
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(at), value);
    }

    [[gnu::always_inline]] static Value And(Value a, Value b) { return _mm_and_si128(a, b); }
    // Masks, all ones where the comparison holds (signed).
    [[gnu::always_inline]] static Value Equal(Value a, Value b) { return _mm_cmpeq_epi32(a, b); }
    [[gnu::always_inline]] static Value Greater(Value a, Value b) { return _mm_cmpgt_epi32(a, b); }
    // Lanes 0 and 1 of each, interleaved (a0 b0 a1 b1); and lanes 2 and 3.
    [[gnu::always_inline]] static Value UnpackLow(Value a, Value b) { return _mm_unpacklo_epi32(a, b); }
    [[gnu::always_inline]] static Value UnpackHigh(Value a, Value b) { return _mm_unpackhi_epi32(a, b); }
    // The sign bits of the sixteen bytes, byte k in bit k.
    [[gnu::always_inline]] static int ByteBits(Value value) { return _mm_movemask_epi8(value); }
    // The lanes' sign bits, lane k in bit k.
    [[gnu::always_inline]] static int Bits(Value value) { return _mm_movemask_ps(_mm_castsi128_ps(value)); }
    // The same bits as float lanes.
    [[gnu::always_inline]] static __m128 AsFloats(Value value) { return _mm_castsi128_ps(value); }
};

template <bool Blend> struct Lanes4
{
    using Value = __m128;
    using Ints = Ints4;

    [[gnu::always_inline]] static Value Zero() { return _mm_setzero_ps(); }
    [[gnu::always_inline]] static Value Splat(float value) { return _mm_set1_ps(value); }
    // Lane k from value k.
    [[gnu::always_inline]] static Value Set(float l0, float l1, float l2, float l3)
    {
        return _mm_set_ps(l3, l2, l1, l0);
    }
    [[gnu::always_inline]] static Value Load(const float* at) { return _mm_load_ps(at); }
    [[gnu::always_inline]] static void Store(float* at, Value value) { _mm_store_ps(at, value); }
    // Any address.
    [[gnu::always_inline]] static Value LoadUnaligned(const float* at) { return _mm_loadu_ps(at); }
    [[gnu::always_inline]] static void StoreUnaligned(float* at, Value value) { _mm_storeu_ps(at, value); }
    // Two floats at any address into lanes 0 and 1, the others 0; two into
    // lanes 2 and 3 of `low`, keeping its lanes 0 and 1.
    [[gnu::always_inline]] static Value LoadPair(const float* at)
    {
        return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at));
    }
    [[gnu::always_inline]] static Value LoadHighPair(Value low, const float* at)
    {
        return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(at));
    }
    // Lanes 0 and 1, or lanes 2 and 3, to two floats at any address.
    [[gnu::always_inline]] static void StorePair(float* at, Value value)
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(at), value);
    }
    [[gnu::always_inline]] static void StoreHighPair(float* at, Value value)
    {
        _mm_storeh_pi(reinterpret_cast<__m64*>(at), value);
    }
    // Lane k from base[offsets[k]].
    [[gnu::always_inline]] static Value Gather(const float* base, const std::int32_t* offsets)
    {
        return _mm_set_ps(base[offsets[3]], base[offsets[2]], base[offsets[1]], base[offsets[0]]);
    }
    // Lane 0.
    [[gnu::always_inline]] static float First(Value value) { return _mm_cvtss_f32(value); }

    [[gnu::always_inline]] static Value Add(Value a, Value b) { return _mm_add_ps(a, b); }
    [[gnu::always_inline]] static Value Sub(Value a, Value b) { return _mm_sub_ps(a, b); }
    [[gnu::always_inline]] static Value Mul(Value a, Value b) { return _mm_mul_ps(a, b); }
    [[gnu::always_inline]] static Value Div(Value a, Value b) { return _mm_div_ps(a, b); }

    [[gnu::always_inline]] static Value And(Value a, Value b) { return _mm_and_ps(a, b); }
    // Not a, and b.
    [[gnu::always_inline]] static Value AndNot(Value a, Value b) { return _mm_andnot_ps(a, b); }
    [[gnu::always_inline]] static Value Or(Value a, Value b) { return _mm_or_ps(a, b); }
    [[gnu::always_inline]] static Value Xor(Value a, Value b) { return _mm_xor_ps(a, b); }

    // Masks. The ordered comparisons are false where either side is NaN, and
    // NotEqual true; Equal takes -0 for +0; SameBits compares the bit
    // patterns.
    [[gnu::always_inline]] static Value Less(Value a, Value b) { return _mm_cmplt_ps(a, b); }
    [[gnu::always_inline]] static Value LessEqual(Value a, Value b) { return _mm_cmple_ps(a, b); }
    [[gnu::always_inline]] static Value Greater(Value a, Value b) { return _mm_cmpgt_ps(a, b); }
    [[gnu::always_inline]] static Value GreaterEqual(Value a, Value b) { return _mm_cmpge_ps(a, b); }
    [[gnu::always_inline]] static Value Equal(Value a, Value b) { return _mm_cmpeq_ps(a, b); }
    [[gnu::always_inline]] static Value NotEqual(Value a, Value b) { return _mm_cmpneq_ps(a, b); }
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

    // Rearranging lanes. Lanes 0 and 1 of each, interleaved (a0 b0 a1 b1),
    // and lanes 2 and 3 (a2 b2 a3 b3); lanes 0 and 1 of a then of b, and
    // lanes 2 and 3 of b then of a (as the instructions have it).
    [[gnu::always_inline]] static Value UnpackLow(Value a, Value b) { return _mm_unpacklo_ps(a, b); }
    [[gnu::always_inline]] static Value UnpackHigh(Value a, Value b) { return _mm_unpackhi_ps(a, b); }
    [[gnu::always_inline]] static Value LowHalves(Value a, Value b) { return _mm_movelh_ps(a, b); }
    [[gnu::always_inline]] static Value HighHalves(Value a, Value b) { return _mm_movehl_ps(a, b); }
    // (a[l0], a[l1], b[l2], b[l3]).
    template <int l0, int l1, int l2, int l3> [[gnu::always_inline]] static Value Shuffle(Value a, Value b)
    {
        return _mm_shuffle_ps(a, b, _MM_SHUFFLE(l3, l2, l1, l0));
    }
    // Lane `lane` in every lane.
    template <int lane> [[gnu::always_inline]] static Value Broadcast(Value value)
    {
        return Shuffle<lane, lane, lane, lane>(value, value);
    }
    // Lane k from lane indices[k] (0 to 3, the low bits of each index);
    // kernels built for AVX only.
    [[gnu::target("avx"), gnu::always_inline]] static Value Permute(Value value, Ints4::Value indices)
    {
        return _mm_permutevar_ps(value, indices);
    }

    // Rows to columns: lane k of the results is the k-th value of row k.
    [[gnu::always_inline]] static void Transpose(Value& row0, Value& row1, Value& row2, Value& row3)
    {
        _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
    }

    // The same bits as integer lanes, and back.
    [[gnu::always_inline]] static Ints4::Value AsInts(Value value) { return _mm_castps_si128(value); }
    [[gnu::always_inline]] static Value FromInts(Ints4::Value value) { return _mm_castsi128_ps(value); }
};

// The processor's floating-point control word (rounding, exceptions,
// subnormal handling) for the calling thread.
[[gnu::always_inline]] inline unsigned GetFloatControl()
{
    return _mm_getcsr();
}
[[gnu::always_inline]] inline void SetFloatControl(unsigned control)
{
    _mm_setcsr(control);
}

// Selects with logic operations: any SSE2 processor.
using SseLanes = Lanes4<false>;
// Selects with the blend: kernels built for AVX2.
using BlendLanes = Lanes4<true>;

// Four rows of six floats as six lanes of four: entry k of row `lane` in
// lane `lane` of out[k].
[[gnu::always_inline]] inline void GatherRows(const float* const (&rows)[4], SseLanes::Value (&out)[6])
{
    using L = SseLanes;
    L::Value a0 = L::LoadUnaligned(rows[0]);
    L::Value a1 = L::LoadUnaligned(rows[1]);
    L::Value a2 = L::LoadUnaligned(rows[2]);
    L::Value a3 = L::LoadUnaligned(rows[3]);
    L::Transpose(a0, a1, a2, a3);
    const L::Value c01 = L::UnpackLow(L::LoadPair(rows[0] + 4), L::LoadPair(rows[1] + 4));
    const L::Value c23 = L::UnpackLow(L::LoadPair(rows[2] + 4), L::LoadPair(rows[3] + 4));
    out[0] = a0;
    out[1] = a1;
    out[2] = a2;
    out[3] = a3;
    out[4] = L::LowHalves(c01, c23);
    out[5] = L::HighHalves(c23, c01);
}

// Four rows' side terms as lanes: lane k from the entry `entries[k]` (the
// solver's TermFloats floats of a body's terms, 16-byte aligned), its first
// four floats (resting x, y and angle, inverse mass) in v[0..3] and its
// fifth (inverse inertia) in v[4].
[[gnu::always_inline]] inline void LoadSideTerms(const float* const (&entries)[4], SseLanes::Value (&v)[5])
{
    using L = SseLanes;
    v[0] = L::Load(entries[0]);
    v[1] = L::Load(entries[1]);
    v[2] = L::Load(entries[2]);
    v[3] = L::Load(entries[3]);
    L::Transpose(v[0], v[1], v[2], v[3]);
    v[4] = L::Set(entries[0][4], entries[1][4], entries[2][4], entries[3][4]);
}

// What a sweep reads of four rows, worked out from their Jacobians `jv`
// (entry k of each row in jv[k]), targets, softness and sides' terms, each
// lane in the order the row-by-row preparation takes: the right-hand side
// (h target in the correction pass, h target - J a in the velocity pass),
// the softness times h, the weighted rows M^-1 J^T, and the factor
// relaxation / (J M^-1 J^T + softness), zero where that sum is zero.
struct FourRows
{
    SseLanes::Value rhs;
    SseLanes::Value softness;
    SseLanes::Value weighted[6];
    SseLanes::Value factor;
};
[[gnu::always_inline]] inline FourRows
PrepareFourRows(const SseLanes::Value (&jv)[6], const SseLanes::Value (&side1)[5],
                const SseLanes::Value (&side2)[5], SseLanes::Value targets, SseLanes::Value softness,
                SseLanes::Value hs, SseLanes::Value relaxations, bool positionCorrection)
{
    using L = SseLanes;
    const L::Value zero = L::Zero();
    FourRows out;
    if (positionCorrection)
    {
        out.rhs = L::Mul(hs, targets);
    }
    else
    {
        L::Value sum = zero;
        sum = L::Add(sum, L::Mul(jv[0], side1[0]));
        sum = L::Add(sum, L::Mul(jv[1], side1[1]));
        sum = L::Add(sum, L::Mul(jv[2], side1[2]));
        sum = L::Add(sum, L::Mul(jv[3], side2[0]));
        sum = L::Add(sum, L::Mul(jv[4], side2[1]));
        sum = L::Add(sum, L::Mul(jv[5], side2[2]));
        out.rhs = L::Sub(L::Mul(hs, targets), sum);
    }
    out.softness = L::Mul(softness, hs);
    out.weighted[0] = L::Mul(side1[3], jv[0]);
    out.weighted[1] = L::Mul(side1[3], jv[1]);
    out.weighted[2] = L::Mul(side1[4], jv[2]);
    out.weighted[3] = L::Mul(side2[3], jv[3]);
    out.weighted[4] = L::Mul(side2[3], jv[4]);
    out.weighted[5] = L::Mul(side2[4], jv[5]);
    L::Value d = zero;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 6; ++k)
    {
        d = L::Add(d, L::Mul(jv[k], out.weighted[k]));
    }
    d = L::Add(d, out.softness);
    out.factor = L::And(L::NotEqual(d, zero), L::Div(relaxations, d));
    return out;
}

} // namespace Physics2D

#endif
