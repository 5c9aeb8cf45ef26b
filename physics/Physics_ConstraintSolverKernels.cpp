// The batched sweeps' kernels: four rows side by side, each lane doing the
// row-by-row sweep's floating-point operations in its order, chosen at run
// time among the ones the processor has.

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_SolverBatches.h"

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Physics2D
{

#if defined(__SSE2__)
namespace
{
// `mask` ? b : a, lane by lane, for masks of all ones or all zeros.
[[gnu::always_inline]] inline __m128 SelectBits(__m128 a, __m128 b, __m128 mask)
{
    return _mm_or_ps(_mm_and_ps(mask, b), _mm_andnot_ps(mask, a));
}

// The lanes' clamping as the row-by-row test finds it: below the lower bound
// first, then above the upper one. The lanes take the clamping they took in
// the last sweep (`guess`: below and above as masks, `code`: as bits), and
// the test only confirms it: a row's clamping seldom changes from one sweep
// to the next, and a confirmed guess keeps the comparisons out of the chain
// of updates that runs from batch to batch.
[[gnu::always_inline]] inline void GuessClamping(float* const guess, int& code, __m128 next, __m128 lower,
                                                 __m128 upper, __m128& below, __m128& above)
{
    below = _mm_load_ps(guess);
    above = _mm_load_ps(guess + 4);
    const __m128 belowFound = _mm_cmplt_ps(next, lower);
    const __m128 aboveFound = _mm_andnot_ps(belowFound, _mm_cmpgt_ps(next, upper));
    const int found = _mm_movemask_ps(belowFound) | (_mm_movemask_ps(aboveFound) << 4);
    if (found != code)
    {
        code = found;
        below = belowFound;
        above = aboveFound;
        _mm_store_ps(guess, below);
        _mm_store_ps(guess + 4, above);
    }
}

// One sweep over the packed batches. The slots' fourth floats are not used.
// With KeepBounds the bounds that follow another row are stored, as the
// row-by-row sweep leaves them.
template <bool KeepBounds>
[[gnu::always_inline]] inline void
SweepPackedBody(std::uint32_t batches, float* const data, const std::int32_t* const indices,
                float* const lanes, float* const slots, float* const guesses, int* const guessCodes)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (std::uint32_t batch = 0; batch < batches; ++batch)
    {
        const float* d = data + BatchFloats * batch;
        const std::int32_t* index = indices + BatchIndices * batch;
        __m128 a1x = _mm_load_ps(slots + index[0]);
        __m128 a1y = _mm_load_ps(slots + index[1]);
        __m128 a1w = _mm_load_ps(slots + index[2]);
        __m128 a1p = _mm_load_ps(slots + index[3]);
        _MM_TRANSPOSE4_PS(a1x, a1y, a1w, a1p);
        __m128 a2x = _mm_load_ps(slots + index[4]);
        __m128 a2y = _mm_load_ps(slots + index[5]);
        __m128 a2w = _mm_load_ps(slots + index[6]);
        __m128 a2p = _mm_load_ps(slots + index[7]);
        _MM_TRANSPOSE4_PS(a2x, a2y, a2w, a2p);

        // Each body's three products in turn, then the two sums (as the
        // row-by-row sweep adds them); where that is zero the change is c.
        const __m128 dot1 =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(0)), a1x),
                                  _mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(1)), a1y)),
                       _mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(2)), a1w));
        const __m128 dot2 =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(3)), a2x),
                                  _mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(4)), a2y)),
                       _mm_mul_ps(_mm_load_ps(d + BatchJ + BatchRowEntry(5)), a2w));
        const __m128 dot = _mm_add_ps(dot1, dot2);
        float* const lambda = lanes + 4 * std::size_t{batch};
        const __m128 old = _mm_load_ps(lambda);
        const __m128 c = _mm_sub_ps(_mm_load_ps(d + BatchB), _mm_mul_ps(old, _mm_load_ps(d + BatchT)));
        __m128 delta = SelectBits(_mm_sub_ps(c, dot), c, _mm_cmpeq_ps(dot, zero));

        // Bounds that follow another row's multiplier: +-coefficient x it.
        const __m128 linked = _mm_load_ps(d + BatchLinked);
        const __m128 followed =
            _mm_set_ps(lanes[index[11]], lanes[index[10]], lanes[index[9]], lanes[index[8]]);
        const __m128 upperLinked = _mm_mul_ps(followed, _mm_load_ps(d + BatchCoefficient));
        const __m128 lowerLinked = _mm_xor_ps(upperLinked, sign);
        const __m128 upper = SelectBits(_mm_load_ps(d + BatchUpper), upperLinked, linked);
        const __m128 lower = SelectBits(_mm_load_ps(d + BatchLower), lowerLinked, linked);
        if (KeepBounds)
        {
            _mm_store_ps(data + BatchFloats * batch + BatchUpper, upper);
            _mm_store_ps(data + BatchFloats * batch + BatchLower, lower);
        }

        // A clamped row moves by bound - old.
        const __m128 next = _mm_add_ps(old, delta);
        __m128 below;
        __m128 above;
        GuessClamping(guesses + 8 * std::size_t{batch}, guessCodes[batch], next, lower, upper, below, above);
        const __m128 clamped = _mm_or_ps(below, above);
        const __m128 bound = SelectBits(upper, lower, below);
        const __m128 moved = _mm_sub_ps(bound, old);
        _mm_store_ps(lambda, SelectBits(next, bound, clamped));
        delta = SelectBits(delta, moved, clamped);

        // A lane stores only a slot whose bits change: a row that stays
        // at its bound adds +-0, and skipping that store keeps the next
        // rows of its bodies from waiting for it.
        const auto same = [](__m128 a, __m128 b)
        { return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))); };
        __m128 n1x = _mm_add_ps(a1x, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(0)), delta));
        __m128 n1y = _mm_add_ps(a1y, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(1)), delta));
        __m128 n1w = _mm_add_ps(a1w, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(2)), delta));
        const int kept1 =
            _mm_movemask_ps(_mm_and_ps(_mm_and_ps(same(n1x, a1x), same(n1y, a1y)), same(n1w, a1w)));
        __m128 n2x = _mm_add_ps(a2x, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(3)), delta));
        __m128 n2y = _mm_add_ps(a2y, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(4)), delta));
        __m128 n2w = _mm_add_ps(a2w, _mm_mul_ps(_mm_load_ps(d + BatchW + BatchRowEntry(5)), delta));
        const int kept2 =
            _mm_movemask_ps(_mm_and_ps(_mm_and_ps(same(n2x, a2x), same(n2y, a2y)), same(n2w, a2w)));
        if (kept1 != 0xF)
        {
            __m128 p1 = zero;
            _MM_TRANSPOSE4_PS(n1x, n1y, n1w, p1);
            if ((kept1 & 1) == 0)
            {
                _mm_store_ps(slots + index[0], n1x);
            }
            if ((kept1 & 2) == 0)
            {
                _mm_store_ps(slots + index[1], n1y);
            }
            if ((kept1 & 4) == 0)
            {
                _mm_store_ps(slots + index[2], n1w);
            }
            if ((kept1 & 8) == 0)
            {
                _mm_store_ps(slots + index[3], p1);
            }
        }
        if (kept2 != 0xF)
        {
            __m128 p2 = zero;
            _MM_TRANSPOSE4_PS(n2x, n2y, n2w, p2);
            if ((kept2 & 1) == 0)
            {
                _mm_store_ps(slots + index[4], n2x);
            }
            if ((kept2 & 2) == 0)
            {
                _mm_store_ps(slots + index[5], n2y);
            }
            if ((kept2 & 4) == 0)
            {
                _mm_store_ps(slots + index[6], n2w);
            }
            if ((kept2 & 8) == 0)
            {
                _mm_store_ps(slots + index[7], p2);
            }
        }
    }
}

template <bool KeepBounds>
void SweepPackedBaseline(std::uint32_t batches, float* const data, const std::int32_t* const indices,
                         float* const lanes, float* const slots, float* const guesses, int* const guessCodes)
{
    SweepPackedBody<KeepBounds>(batches, data, indices, lanes, slots, guesses, guessCodes);
}

// The same operations in the three-operand encoding, which needs fewer
// register copies; chosen at run time where the processor has it.
template <bool KeepBounds>
[[gnu::target("avx")]] void SweepPackedAvx(std::uint32_t batches, float* const data,
                                           const std::int32_t* const indices, float* const lanes,
                                           float* const slots, float* const guesses, int* const guessCodes)
{
    SweepPackedBody<KeepBounds>(batches, data, indices, lanes, slots, guesses, guessCodes);
}

// The two slots whose offsets are at `pair`, one 64-bit read for both.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 Pair(const float* slots, const std::int32_t* pair)
{
    std::uint64_t offsets = 0;
    std::memcpy(&offsets, pair, sizeof offsets);
    return _mm256_insertf128_ps(
        _mm256_castps128_ps256(_mm_load_ps(slots + static_cast<std::uint32_t>(offsets))),
        _mm_load_ps(slots + (offsets >> 32)), 1);
}

// Stores the two halves to the slots whose offsets are at `pair`.
[[gnu::target("avx2"), gnu::always_inline]] inline void StorePair(float* slots, const std::int32_t* pair,
                                                                  __m256 value)
{
    std::uint64_t offsets = 0;
    std::memcpy(&offsets, pair, sizeof offsets);
    _mm_store_ps(slots + static_cast<std::uint32_t>(offsets), _mm256_castps256_ps128(value));
    _mm_store_ps(slots + (offsets >> 32), _mm256_extractf128_ps(value, 1));
}

// b where the mask's lanes are set (all bits), a elsewhere. In assembly, as
// the compiler would otherwise test the masks' signs again first.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128 Select(__m128 a, __m128 b, __m128 mask)
{
    __m128 selected;
    asm("vblendvps %3, %2, %1, %0" : "=x"(selected) : "x"(a), "x"(b), "x"(mask));
    return selected;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 Select(__m256 a, __m256 b, __m256 mask)
{
    __m256 selected;
    asm("vblendvps %3, %2, %1, %0" : "=x"(selected) : "x"(a), "x"(b), "x"(mask));
    return selected;
}

// The same operations with both bodies' halves of a batch side by side in
// 256-bit registers. The last batch's new accumulators stay in registers, and
// the slots it wrote are taken from them (a permute) rather than from memory,
// which keeps the store, the reload and both transposes out of the chain of
// updates that runs from batch to batch; so are the multipliers its rows'
// bounds follow. The stores still happen, for the batches further on.
template <bool KeepBounds>
[[gnu::target("avx2")]] void SweepPackedAvx2(std::uint32_t batches, float* const data,
                                             const std::int32_t* const indices, float* const lanes,
                                             float* const slots, float* const guesses, int* const guessCodes)
{
    const __m128 zero = _mm_setzero_ps();
    const __m256 zero8 = _mm256_setzero_ps();
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m256 lastX = zero8;
    __m256 lastY = zero8;
    __m256 lastW = zero8;
    __m128 lastLambda = zero;
    for (std::uint32_t batch = 0; batch < batches; ++batch)
    {
        const float* d = data + BatchFloats * batch;
        const std::int32_t* index = indices + BatchIndices * batch;
        // Lane k's body 1 slot in the low half, its body 2 slot in the high.
        const __m256 r0 = Pair(slots, index + BatchReadSlotPairs + 0);
        const __m256 r1 = Pair(slots, index + BatchReadSlotPairs + 2);
        const __m256 r2 = Pair(slots, index + BatchReadSlotPairs + 4);
        const __m256 r3 = Pair(slots, index + BatchReadSlotPairs + 6);
        const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
        const __m256 t1 = _mm256_unpacklo_ps(r2, r3);
        const __m256 t2 = _mm256_unpackhi_ps(r0, r1);
        const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
        const __m256i forward =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + BatchForwardSlot));
        const __m256 forwarded = _mm256_castsi256_ps(forward);
        const __m256 ax =
            Select(_mm256_shuffle_ps(t0, t1, 0x44), _mm256_permutevar8x32_ps(lastX, forward), forwarded);
        const __m256 ay =
            Select(_mm256_shuffle_ps(t0, t1, 0xEE), _mm256_permutevar8x32_ps(lastY, forward), forwarded);
        const __m256 aw =
            Select(_mm256_shuffle_ps(t2, t3, 0x44), _mm256_permutevar8x32_ps(lastW, forward), forwarded);

        const __m256 px = _mm256_mul_ps(_mm256_loadu_ps(d + BatchJ + 0), ax);
        const __m256 py = _mm256_mul_ps(_mm256_loadu_ps(d + BatchJ + 8), ay);
        const __m256 pw = _mm256_mul_ps(_mm256_loadu_ps(d + BatchJ + 16), aw);
        // The row's dot product: body 1's three products in turn in the low
        // half and body 2's in the high one, side by side, then the two sums.
        const __m256 sums = _mm256_add_ps(_mm256_add_ps(px, py), pw);
        const __m128 dot = _mm_add_ps(_mm256_castps256_ps128(sums), _mm256_extractf128_ps(sums, 1));
        float* const lambda = lanes + 4 * std::size_t{batch};
        const __m128 old = _mm_load_ps(lambda);
        const __m128 c = _mm_sub_ps(_mm_load_ps(d + BatchB), _mm_mul_ps(old, _mm_load_ps(d + BatchT)));
        __m128 delta = Select(_mm_sub_ps(c, dot), c, _mm_cmpeq_ps(dot, zero));

        // Bounds that follow another row's multiplier: +-coefficient x it.
        const __m128 linked = _mm_load_ps(d + BatchLinked);
        // Lanes whose bounds follow no row take any value.
        const __m128i forwardFollowed =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + BatchForwardFollowed));
        __m128 followed = _mm_permutevar_ps(lastLambda, forwardFollowed);
        if (index[BatchReadsFollowed] != 0)
        {
            const std::int32_t* followedLane = index + BatchReadFollowed;
            followed = Select(_mm_set_ps(lanes[followedLane[3]], lanes[followedLane[2]],
                                         lanes[followedLane[1]], lanes[followedLane[0]]),
                              followed, _mm_castsi128_ps(forwardFollowed));
        }
        const __m128 upperLinked = _mm_mul_ps(followed, _mm_load_ps(d + BatchCoefficient));
        const __m128 lowerLinked = _mm_xor_ps(upperLinked, sign);
        const __m128 upper = Select(_mm_load_ps(d + BatchUpper), upperLinked, linked);
        const __m128 lower = Select(_mm_load_ps(d + BatchLower), lowerLinked, linked);
        if (KeepBounds)
        {
            _mm_store_ps(data + BatchFloats * batch + BatchUpper, upper);
            _mm_store_ps(data + BatchFloats * batch + BatchLower, lower);
        }

        const __m128 next = _mm_add_ps(old, delta);
        __m128 below;
        __m128 above;
        GuessClamping(guesses + 8 * std::size_t{batch}, guessCodes[batch], next, lower, upper, below, above);
        const __m128 clamped = _mm_or_ps(below, above);
        const __m128 bound = Select(upper, lower, below);
        const __m128 moved = _mm_sub_ps(bound, old);
        const __m128 result = Select(next, bound, clamped);
        _mm_store_ps(lambda, result);
        lastLambda = result;
        delta = Select(delta, moved, clamped);

        const __m256 delta8 = _mm256_insertf128_ps(_mm256_castps128_ps256(delta), delta, 1);
        const __m256 nx = _mm256_add_ps(ax, _mm256_mul_ps(_mm256_loadu_ps(d + BatchW + 0), delta8));
        const __m256 ny = _mm256_add_ps(ay, _mm256_mul_ps(_mm256_loadu_ps(d + BatchW + 8), delta8));
        const __m256 nw = _mm256_add_ps(aw, _mm256_mul_ps(_mm256_loadu_ps(d + BatchW + 16), delta8));
        lastX = nx;
        lastY = ny;
        lastW = nw;
        // Every slot is stored, changed or not: the next batch takes what
        // it needs from the registers, and those further on seldom wait.
        // The slots' fourth floats are read by no one; this kernel leaves
        // the angle there too.
        const __m256 u0 = _mm256_unpacklo_ps(nx, ny);
        const __m256 u1 = _mm256_unpackhi_ps(nx, ny);
        const __m256 s0 = _mm256_shuffle_ps(u0, nw, _MM_SHUFFLE(0, 0, 1, 0));
        const __m256 s1 = _mm256_shuffle_ps(u0, nw, _MM_SHUFFLE(1, 1, 3, 2));
        const __m256 s2 = _mm256_shuffle_ps(u1, nw, _MM_SHUFFLE(2, 2, 1, 0));
        const __m256 s3 = _mm256_shuffle_ps(u1, nw, _MM_SHUFFLE(3, 3, 3, 2));
        StorePair(slots, index + BatchSlotPairs + 0, s0);
        StorePair(slots, index + BatchSlotPairs + 2, s1);
        StorePair(slots, index + BatchSlotPairs + 4, s2);
        StorePair(slots, index + BatchSlotPairs + 6, s3);
    }
}

std::atomic<int> sweepKernelLimit{static_cast<int>(ConstraintSolver::SweepKernel::Avx2)};

template <bool KeepBounds>
void SweepPacked(std::uint32_t batches, float* const data, const std::int32_t* const indices,
                 float* const lanes, float* const slots, float* const guesses, int* const guessCodes)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx = __builtin_cpu_supports("avx");
    const int limit = sweepKernelLimit.load(std::memory_order_relaxed);
    if (avx2 && limit >= static_cast<int>(ConstraintSolver::SweepKernel::Avx2))
    {
        SweepPackedAvx2<KeepBounds>(batches, data, indices, lanes, slots, guesses, guessCodes);
    }
    else if (avx && limit >= static_cast<int>(ConstraintSolver::SweepKernel::Avx))
    {
        SweepPackedAvx<KeepBounds>(batches, data, indices, lanes, slots, guesses, guessCodes);
    }
    else
    {
        SweepPackedBaseline<KeepBounds>(batches, data, indices, lanes, slots, guesses, guessCodes);
    }
}
} // namespace
#endif

void ConstraintSolver::LimitSweepKernel(SweepKernel most)
{
#if defined(__SSE2__)
    sweepKernelLimit.store(static_cast<int>(most), std::memory_order_relaxed);
#else
    static_cast<void>(most);
#endif
}

bool ConstraintSolver::SweepBatches(std::uint32_t sweeps)
{
#if defined(__SSE2__)
    if (!ScheduleBatches())
    {
        return false;
    }
    const std::uint32_t batches = batchCount_;
    float* const lanes = laneMultipliers_.data();
    float* const slots = laneAccumulators_.data();
    // Per batch: each lane's last clamping below and above (as masks), and
    // the two as bits (below 0-3, above 4-7). No lane is clamped at first.
    laneClamps_.assign(8 * std::size_t{batches}, 0.0f);
    clampCodes_.assign(batches, 0);
    for (std::uint32_t sweep = 1; sweep < sweeps; ++sweep)
    {
        SweepPacked<false>(batches, batchData_.data(), batchIndex_.data(), lanes, slots, laneClamps_.data(),
                           clampCodes_.data());
    }
    SweepPacked<true>(batches, batchData_.data(), batchIndex_.data(), lanes, slots, laneClamps_.data(),
                      clampCodes_.data());
    // Sides the rows never move read the zero slots, and a finite change
    // leaves them +0; one that is not makes one NaN for good.
    const float* const zeroSlots = slots + 4 * std::size_t{bodyCapacity_};
    for (std::size_t k = 0; k < 4 * 8; ++k)
    {
        if (k % 4 != 3 && !IsPositiveZero(zeroSlots[k]))
        {
            return false;
        }
    }

    const std::uint32_t rows = rowCount_;
    float* const lambda = multipliers_[positionCorrectionPhase_ ? 1 : 0].data();
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::size_t position = static_cast<std::size_t>(rowLane_[i]);
        lambda[i] = lanes[position];
        if (records_[i].linkedRow >= 0)
        {
            const std::size_t base = BatchFloats * (position / 4) + position % 4;
            upper_[i] = batchData_[base + BatchUpper];
            lower_[i] = batchData_[base + BatchLower];
        }
    }
    float* const acc = accumulators_.data();
    for (std::uint32_t k = 0; k < bodyCapacity_; ++k)
    {
        acc[3 * k] = slots[4 * k];
        acc[3 * k + 1] = slots[4 * k + 1];
        acc[3 * k + 2] = slots[4 * k + 2];
    }
    return true;
#else
    static_cast<void>(sweeps);
    return false;
#endif
}

} // namespace Physics2D
