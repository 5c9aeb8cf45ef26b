#pragma once

// Four float lanes over SSE, for the kernels that work on four floats at
// once: a 4x4 matrix's rows here, the sprite batcher's corners and the
// caption's colours above (engine/Engine_Lanes.h builds on these). Each
// operation is the single instruction it names, so code written with them
// gives the bits the instructions give (a product and a sum stay a product
// and a sum, in the order written). Only built where the compiler targets
// SSE.

#if defined(__SSE__)
#include <xmmintrin.h>

namespace Math::Lanes
{

struct Float4
{
    __m128 v;
};

inline Float4 Load(const float* p)
{
    return {_mm_loadu_ps(p)};
}

inline void Store(float* p, Float4 a)
{
    _mm_storeu_ps(p, a.v);
}

// Lanes in order: lane 0 is `x`.
inline Float4 Set(float x, float y, float z, float w)
{
    return {_mm_setr_ps(x, y, z, w)};
}

inline Float4 Splat(float x)
{
    return {_mm_set1_ps(x)};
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

inline Float4 operator-(Float4 a, Float4 b)
{
    return {_mm_sub_ps(a.v, b.v)};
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

// Bitwise exclusive or: with a splat of -0.0f it flips every lane's sign.
inline Float4 FlipBits(Float4 a, Float4 bits)
{
    return {_mm_xor_ps(a.v, bits.v)};
}

// Lane i of the result is lane Li of `a`.
template <int L0, int L1, int L2, int L3> inline Float4 Pick(Float4 a)
{
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(L3, L2, L1, L0))};
}

// Lanes 0 and 1 of the result are lanes L0 and L1 of `a`, lanes 2 and 3 are
// lanes L2 and L3 of `b`.
template <int L0, int L1, int L2, int L3> inline Float4 Pick(Float4 a, Float4 b)
{
    return {_mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(L3, L2, L1, L0))};
}

// Rows become columns.
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    _MM_TRANSPOSE4_PS(r0.v, r1.v, r2.v, r3.v);
}

} // namespace Math::Lanes

#endif
