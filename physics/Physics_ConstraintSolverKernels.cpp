// The batched sweeps' kernels: four rows side by side, each lane doing the
// row-by-row sweep's floating-point operations in its order, chosen at run
// time among the ones the processor has.

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_SolverBatches.h"
#include "physics/Physics_SolverLanes.h"
#include "physics/Physics_SolverWideLanes.h"

#include <atomic>

// The operations written once for any lane type take 256-bit values when
// they run on eight lanes; always inlined into the kernels built for AVX2,
// they are never called (see Physics_SolverWideLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

// clang refuses to pass those 256-bit values to a function built without
// AVX even when it is always inlined, so its builds (the fuzz targets) leave
// the AVX2 kernel out and take the AVX kernel where they would take it: the
// kernels give the same bits.
#if defined(__SSE2__) && !defined(__clang__)
#define PHYSICS_SOLVER_AVX2_KERNEL 1
#else
#define PHYSICS_SOLVER_AVX2_KERNEL 0
#endif

namespace Physics2D
{

#if defined(__SSE2__)
namespace
{
// The lanes' clamping as the row-by-row test finds it: below the lower bound
// first, then above the upper one. The lanes take the clamping they took in
// the last sweep (`code`: below in bits 0-3, above in bits 4-7, made into
// masks), and the test only confirms it: a row's clamping seldom changes
// from one sweep to the next, and a confirmed guess keeps the comparisons
// out of the chain of updates that runs from batch to batch. The masks are
// made from the code rather than kept beside it, which spares the sweeps
// reading them: a large world's batches are read from beyond the caches.
template <class L>
[[gnu::always_inline]] inline void GuessClamping(int& code, typename L::Value next, typename L::Value lower,
                                                 typename L::Value upper, typename L::Value& below,
                                                 typename L::Value& above)
{
    using Value = typename L::Value;
    using I = Ints4;
    const I::Value bits = I::Splat(code);
    const I::Value belowBits = I::Set(1, 2, 4, 8);
    const I::Value aboveBits = I::Set(16, 32, 64, 128);
    below = L::FromInts(I::Equal(I::And(bits, belowBits), belowBits));
    above = L::FromInts(I::Equal(I::And(bits, aboveBits), aboveBits));
    const Value belowFound = L::Less(next, lower);
    const Value aboveFound = L::AndNot(belowFound, L::Greater(next, upper));
    const int found = L::Bits(belowFound) | (L::Bits(aboveFound) << 4);
    if (found != code)
    {
        code = found;
        below = belowFound;
        above = aboveFound;
    }
}

template <class L> struct MultiplierUpdate
{
    typename L::Value delta;       // the change the lanes' accumulators take, per unit of weighted row
    typename L::Value multipliers; // the lanes' new multipliers, as stored
};

// One batch's multipliers, the part every kernel shares: from the lanes' J . a
// (`dot`) and the multipliers their bounds follow (`followed`: any value in a
// lane whose bounds follow no row), c = b - lambda t, the change c - J . a (c
// itself where J . a is zero, never c - (-0)), the bounds, the clamping, as
// the row-by-row sweep does them. Stores the new multipliers at `lambda`,
// and with KeepBounds the bounds that follow another row, as the row-by-row
// sweep leaves them.
template <class L, bool KeepBounds>
[[gnu::always_inline]] inline MultiplierUpdate<L>
UpdateMultipliers(float* const batchData, float* const lambda, const typename L::Value dot,
                  const typename L::Value followed, int& code)
{
    using Value = typename L::Value;
    const Value old = L::Load(lambda);
    const Value c = L::Sub(L::Load(batchData + BatchB), L::Mul(old, L::Load(batchData + BatchT)));
    const Value delta = L::Select(L::Sub(c, dot), c, L::Equal(dot, L::Zero()));

    // Bounds that follow another row's multiplier: +-coefficient x it.
    const Value linked = L::Load(batchData + BatchLinked);
    const Value upperLinked = L::Mul(followed, L::Load(batchData + BatchCoefficient));
    const Value lowerLinked = L::Xor(upperLinked, L::Splat(-0.0f));
    const Value upper = L::Select(L::Load(batchData + BatchUpper), upperLinked, linked);
    const Value lower = L::Select(L::Load(batchData + BatchLower), lowerLinked, linked);
    if constexpr (KeepBounds)
    {
        L::Store(batchData + BatchUpper, upper);
        L::Store(batchData + BatchLower, lower);
    }

    // A clamped row moves by bound - old.
    const Value next = L::Add(old, delta);
    Value below;
    Value above;
    GuessClamping<L>(code, next, lower, upper, below, above);
    const Value clamped = L::Or(below, above);
    const Value bound = L::Select(upper, lower, below);
    const Value moved = L::Sub(bound, old);
    const Value result = L::Select(next, bound, clamped);
    L::Store(lambda, result);
    return {L::Select(delta, moved, clamped), result};
}

// One side's accumulators of the four lanes, read from their slots at
// `index` (one per lane) as x, y and angle lanes.
template <class L>
[[gnu::always_inline]] inline void LoadSide(const float* const slots, const std::int32_t* const index,
                                            typename L::Value& x, typename L::Value& y, typename L::Value& w)
{
    x = L::Load(slots + index[0]);
    y = L::Load(slots + index[1]);
    w = L::Load(slots + index[2]);
    typename L::Value unused = L::Load(slots + index[3]);
    L::Transpose(x, y, w, unused);
}

// J . a of one side: its three products added in turn, as the row-by-row
// sweep adds them. `j` is the side's first Jacobian entry in the batch.
template <class L>
[[gnu::always_inline]] inline typename L::Value SideDot(const float* const j, typename L::Value x,
                                                        typename L::Value y, typename L::Value w)
{
    return L::Add(L::Add(L::Mul(L::Load(j), x), L::Mul(L::Load(j + 8), y)), L::Mul(L::Load(j + 16), w));
}

// Whether each lane's new accumulators have the bits of the old, as bits.
template <class L>
[[gnu::always_inline]] inline int Unchanged(typename L::Value x, typename L::Value y, typename L::Value w,
                                            typename L::Value oldX, typename L::Value oldY,
                                            typename L::Value oldW)
{
    return L::Bits(L::And(L::And(L::SameBits(x, oldX), L::SameBits(y, oldY)), L::SameBits(w, oldW)));
}

// Stores one side's new accumulators to the lanes' slots at `index`, except
// those whose bits did not change (`kept`, as bits): a row that stays at its
// bound adds +-0, and skipping that store keeps the next rows of its bodies
// from waiting for it.
template <class L>
[[gnu::always_inline]] inline void StoreChanged(float* const slots, const std::int32_t* const index,
                                                const int kept, typename L::Value x, typename L::Value y,
                                                typename L::Value w)
{
    if (kept == 0xF)
    {
        return;
    }
    typename L::Value unused = L::Zero();
    L::Transpose(x, y, w, unused);
    if ((kept & 1) == 0)
    {
        L::Store(slots + index[0], x);
    }
    if ((kept & 2) == 0)
    {
        L::Store(slots + index[1], y);
    }
    if ((kept & 4) == 0)
    {
        L::Store(slots + index[2], w);
    }
    if ((kept & 8) == 0)
    {
        L::Store(slots + index[3], unused);
    }
}

// One sweep over the packed batches, four lanes at a time. The slots' fourth
// floats are not used.
template <bool KeepBounds>
[[gnu::always_inline]] inline void SweepPackedBody(std::uint32_t batches, float* const data,
                                                   const std::int32_t* const indices, float* const lanes,
                                                   float* const slots, int* const guessCodes)
{
    using L = SseLanes;
    using Value = L::Value;
    for (std::uint32_t batch = 0; batch < batches; ++batch)
    {
        float* const d = data + BatchFloats * batch;
        const std::int32_t* index = indices + BatchIndices * batch;
        Value a1x, a1y, a1w;
        LoadSide<L>(slots, index, a1x, a1y, a1w);
        Value a2x, a2y, a2w;
        LoadSide<L>(slots, index + 4, a2x, a2y, a2w);

        // The two sides' sums, then their sum (as the row-by-row sweep adds
        // them).
        const Value dot = L::Add(SideDot<L>(d + BatchJ + BatchRowEntry(0), a1x, a1y, a1w),
                                 SideDot<L>(d + BatchJ + BatchRowEntry(3), a2x, a2y, a2w));
        const MultiplierUpdate<L> update =
            UpdateMultipliers<L, KeepBounds>(d, lanes + 4 * std::size_t{batch}, dot,
                                             L::Gather(lanes, index + BatchFollowed), guessCodes[batch]);
        const Value delta = update.delta;

        const Value n1x = L::Add(a1x, L::Mul(L::Load(d + BatchW + BatchRowEntry(0)), delta));
        const Value n1y = L::Add(a1y, L::Mul(L::Load(d + BatchW + BatchRowEntry(1)), delta));
        const Value n1w = L::Add(a1w, L::Mul(L::Load(d + BatchW + BatchRowEntry(2)), delta));
        const int kept1 = Unchanged<L>(n1x, n1y, n1w, a1x, a1y, a1w);
        const Value n2x = L::Add(a2x, L::Mul(L::Load(d + BatchW + BatchRowEntry(3)), delta));
        const Value n2y = L::Add(a2y, L::Mul(L::Load(d + BatchW + BatchRowEntry(4)), delta));
        const Value n2w = L::Add(a2w, L::Mul(L::Load(d + BatchW + BatchRowEntry(5)), delta));
        const int kept2 = Unchanged<L>(n2x, n2y, n2w, a2x, a2y, a2w);
        StoreChanged<L>(slots, index, kept1, n1x, n1y, n1w);
        StoreChanged<L>(slots, index + 4, kept2, n2x, n2y, n2w);
    }
}

template <bool KeepBounds>
void SweepPackedBaseline(std::uint32_t batches, float* const data, const std::int32_t* const indices,
                         float* const lanes, float* const slots, int* const guessCodes)
{
    SweepPackedBody<KeepBounds>(batches, data, indices, lanes, slots, guessCodes);
}

// The same operations in the three-operand encoding, which needs fewer
// register copies; chosen at run time where the processor has it.
template <bool KeepBounds>
[[gnu::target("avx")]] void SweepPackedAvx(std::uint32_t batches, float* const data,
                                           const std::int32_t* const indices, float* const lanes,
                                           float* const slots, int* const guessCodes)
{
    SweepPackedBody<KeepBounds>(batches, data, indices, lanes, slots, guessCodes);
}

// Four slots (x, y, angle, unused) as x, y and angle lanes: each half of
// the lanes on its own, from the half of each slot of that width.
template <class L>
[[gnu::always_inline]] inline void
SlotsToLanes(typename L::Value s0, typename L::Value s1, typename L::Value s2, typename L::Value s3,
             typename L::Value& x, typename L::Value& y, typename L::Value& w)
{
    const typename L::Value low01 = L::UnpackLow(s0, s1);
    const typename L::Value low23 = L::UnpackLow(s2, s3);
    x = L::template Shuffle<0, 1, 0, 1>(low01, low23);
    y = L::template Shuffle<2, 3, 2, 3>(low01, low23);
    w = L::template Shuffle<0, 1, 0, 1>(L::UnpackHigh(s0, s1), L::UnpackHigh(s2, s3));
}

// x, y and angle lanes back as four slots, each slot's fourth float the
// angle (read by no one).
template <class L>
[[gnu::always_inline]] inline void LanesToSlots(typename L::Value x, typename L::Value y, typename L::Value w,
                                                typename L::Value (&s)[4])
{
    const typename L::Value low = L::UnpackLow(x, y);
    const typename L::Value high = L::UnpackHigh(x, y);
    s[0] = L::template Shuffle<0, 1, 0, 0>(low, w);
    s[1] = L::template Shuffle<2, 3, 1, 1>(low, w);
    s[2] = L::template Shuffle<0, 1, 2, 2>(high, w);
    s[3] = L::template Shuffle<2, 3, 3, 3>(high, w);
}

// An accumulator component after the change: a + w x delta, `w` the
// lanes' weighted row entries.
template <class L>
[[gnu::always_inline]] inline typename L::Value Moved(typename L::Value a, const float* const w,
                                                      typename L::Value delta)
{
    return L::Add(a, L::Mul(L::Load(w), delta));
}

// The multipliers a batch's bounds follow, for the kernels that keep the
// last batch's results in registers: from `lastLambda` where the last batch
// holds them, read from `lanes` elsewhere.
[[gnu::target("avx2"), gnu::always_inline]] inline BlendLanes::Value
ForwardedFollowed(const std::int32_t* const index, const float* const lanes, BlendLanes::Value lastLambda)
{
    using L = BlendLanes;
    const Ints4::Value forwardFollowed = Ints4::Load(index + BatchForwardFollowed);
    L::Value followed = L::Permute(lastLambda, forwardFollowed);
    if (index[BatchReadsFollowed] != 0)
    {
        followed =
            L::Select(L::Gather(lanes, index + BatchReadFollowed), followed, L::FromInts(forwardFollowed));
    }
    return followed;
}

// The same operations with both bodies' halves of a batch side by side in
// eight lanes. The last batch's new accumulators stay in registers, and
// the slots it wrote are taken from them (a permute) rather than from memory,
// which keeps the store, the reload and both transposes out of the chain of
// updates that runs from batch to batch; so are the multipliers its rows'
// bounds follow. The stores still happen, for the batches further on.
// Without Forwarding (for a schedule in which no batch reads what the batch
// before it wrote) every batch reads memory alone, so it does not wait for
// the batch before it and the two overlap.
#if PHYSICS_SOLVER_AVX2_KERNEL
template <bool KeepBounds, bool Forwarding>
[[gnu::target("avx2")]] void SweepPackedAvx2(std::uint32_t batches, float* const data,
                                             const std::int32_t* const indices, float* const lanes,
                                             float* const slots, int* const guessCodes)
{
    using L = BlendLanes;
    using L8 = Lanes8;
    L8::Value lastX = L8::Zero();
    L8::Value lastY = L8::Zero();
    L8::Value lastW = L8::Zero();
    L::Value lastLambda = L::Zero();
    for (std::uint32_t batch = 0; batch < batches; ++batch)
    {
        float* const d = data + BatchFloats * batch;
        const std::int32_t* index = indices + BatchIndices * batch;
        // Lane k's body 1 slot in the low half, its body 2 slot in the high.
        // Without forwarding the slots read are the ones stored, which lie
        // beside the rest of what such a batch reads of its index.
        const std::int32_t* const read = index + (Forwarding ? BatchReadSlotPairs : BatchSlotPairs);
        L8::Value ax, ay, aw;
        SlotsToLanes<L8>(L8::LoadPair(slots, read + 0), L8::LoadPair(slots, read + 2),
                         L8::LoadPair(slots, read + 4), L8::LoadPair(slots, read + 6), ax, ay, aw);
        if constexpr (Forwarding)
        {
            const Ints8::Value forward = Ints8::Load(index + BatchForwardSlot);
            const L8::Value forwarded = L8::FromInts(forward);
            ax = L8::Select(ax, L8::Permute(lastX, forward), forwarded);
            ay = L8::Select(ay, L8::Permute(lastY, forward), forwarded);
            aw = L8::Select(aw, L8::Permute(lastW, forward), forwarded);
        }

        // The row's dot product: body 1's three products in turn in the low
        // half and body 2's in the high one, side by side, then the two sums.
        const L8::Value sums = SideDot<L8>(d + BatchJ, ax, ay, aw);
        const L::Value dot = L::Add(L8::Low(sums), L8::High(sums));

        // The multipliers the bounds follow. Lanes whose bounds follow no
        // row take any value.
        L::Value followed = L::Zero();
        if constexpr (Forwarding)
        {
            followed = ForwardedFollowed(index, lanes, lastLambda);
        }
        else if (index[BatchReadsFollowed] != 0)
        {
            followed = L::Gather(lanes, index + BatchReadFollowed);
        }
        const MultiplierUpdate<L> update = UpdateMultipliers<L, KeepBounds>(d, lanes + 4 * std::size_t{batch},
                                                                            dot, followed, guessCodes[batch]);
        lastLambda = update.multipliers;

        const L8::Value delta = L8::Join(update.delta, update.delta);
        lastX = Moved<L8>(ax, d + BatchW + 0, delta);
        lastY = Moved<L8>(ay, d + BatchW + 8, delta);
        lastW = Moved<L8>(aw, d + BatchW + 16, delta);
        // Every slot is stored, changed or not: the next batch takes what
        // it needs from the registers, and those further on seldom wait.
        L8::Value stored[4];
        LanesToSlots<L8>(lastX, lastY, lastW, stored);
        L8::StorePair(slots, index + BatchSlotPairs + 0, stored[0]);
        L8::StorePair(slots, index + BatchSlotPairs + 2, stored[1]);
        L8::StorePair(slots, index + BatchSlotPairs + 4, stored[2]);
        L8::StorePair(slots, index + BatchSlotPairs + 6, stored[3]);
    }
}
#endif

// One side's four slots (the lanes' offsets at `pairs`, every second entry)
// as x, y and angle lanes.
[[gnu::target("avx2,avx512f,avx512vl"), gnu::always_inline]] inline void
LoadSlots(const float* const slots, const std::int32_t* const pairs, MaskedLanes4::Value& x,
          MaskedLanes4::Value& y, MaskedLanes4::Value& w)
{
    using L = MaskedLanes4;
    SlotsToLanes<L>(L::Load(slots + pairs[0]), L::Load(slots + pairs[2]), L::Load(slots + pairs[4]),
                    L::Load(slots + pairs[6]), x, y, w);
}

// Stores one side's new x, y and angle lanes to the lanes' slots at `pairs`
// (every second entry), each slot's fourth float the angle, as the AVX2
// kernel leaves it.
[[gnu::target("avx2,avx512f,avx512vl"), gnu::always_inline]] inline void
StoreSlots(float* const slots, const std::int32_t* const pairs, MaskedLanes4::Value x, MaskedLanes4::Value y,
           MaskedLanes4::Value w)
{
    using L = MaskedLanes4;
    L::Value stored[4];
    LanesToSlots<L>(x, y, w, stored);
    L::Store(slots + pairs[0], stored[0]);
    L::Store(slots + pairs[2], stored[1]);
    L::Store(slots + pairs[4], stored[2]);
    L::Store(slots + pairs[6], stored[3]);
}

// The forwarding kernel again, each side of a batch in four lanes of its
// own. Most batches wait for the one before them, through the slots it
// wrote; in the AVX2 kernel that chain crosses from one half of the eight
// lanes to the other twice (the sum of the two sides' products, the change
// spread back to both sides) and takes a permute and a blend to fetch a
// slot. Here it is the row's own operations and one two-table permute from
// the batch before's registers, whose lanes that batch did not write keep
// what was read from memory: a lane taken from the batch before read its
// writer's slot, which holds that side-lane's number as bits, the permute's
// index.
template <bool KeepBounds>
[[gnu::target("avx2,avx512f,avx512vl")]] void
SweepPackedAvx512(std::uint32_t batches, float* const data, const std::int32_t* const indices,
                  float* const lanes, float* const slots, int* const guessCodes)
{
    using L = MaskedLanes4;
    L::Value last1x = L::Zero(), last1y = L::Zero(), last1w = L::Zero();
    L::Value last2x = L::Zero(), last2y = L::Zero(), last2w = L::Zero();
    L::Value lastLambda = L::Zero();
    for (std::uint32_t batch = 0; batch < batches; ++batch)
    {
        float* const d = data + BatchFloats * batch;
        const std::int32_t* index = indices + BatchIndices * batch;
        L::Value r1x, r1y, r1w, r2x, r2y, r2w;
        LoadSlots(slots, index + BatchReadSlotPairs, r1x, r1y, r1w);
        LoadSlots(slots, index + BatchReadSlotPairs + 1, r2x, r2y, r2w);
        // Per side, the lanes the batch before wrote: the sign bits of their
        // forwarding entries.
        const L::Mask from1 = L::Negative(Ints4::Load(index + BatchForwardSlot));
        const L::Mask from2 = L::Negative(Ints4::Load(index + BatchForwardSlot + 4));
        const L::Value a1x = L::PermuteTwo(last1x, r1x, from1, last2x);
        const L::Value a1y = L::PermuteTwo(last1y, r1y, from1, last2y);
        const L::Value a1w = L::PermuteTwo(last1w, r1w, from1, last2w);
        const L::Value a2x = L::PermuteTwo(last1x, r2x, from2, last2x);
        const L::Value a2y = L::PermuteTwo(last1y, r2y, from2, last2y);
        const L::Value a2w = L::PermuteTwo(last1w, r2w, from2, last2w);

        const L::Value dot = L::Add(SideDot<L>(d + BatchJ + BatchRowEntry(0), a1x, a1y, a1w),
                                    SideDot<L>(d + BatchJ + BatchRowEntry(3), a2x, a2y, a2w));

        const L::Value followed = ForwardedFollowed(index, lanes, lastLambda);
        const MultiplierUpdate<L> update = UpdateMultipliers<L, KeepBounds>(d, lanes + 4 * std::size_t{batch},
                                                                            dot, followed, guessCodes[batch]);
        lastLambda = update.multipliers;
        const L::Value delta = update.delta;

        last1x = Moved<L>(a1x, d + BatchW + BatchRowEntry(0), delta);
        last1y = Moved<L>(a1y, d + BatchW + BatchRowEntry(1), delta);
        last1w = Moved<L>(a1w, d + BatchW + BatchRowEntry(2), delta);
        last2x = Moved<L>(a2x, d + BatchW + BatchRowEntry(3), delta);
        last2y = Moved<L>(a2y, d + BatchW + BatchRowEntry(4), delta);
        last2w = Moved<L>(a2w, d + BatchW + BatchRowEntry(5), delta);
        // Every slot is stored, changed or not.
        StoreSlots(slots, index + BatchSlotPairs, last1x, last1y, last1w);
        StoreSlots(slots, index + BatchSlotPairs + 1, last2x, last2y, last2w);
    }
}

std::atomic<int> sweepKernelLimit{static_cast<int>(ConstraintSolver::SweepKernel::Avx512)};

// `forwarding`: some batch reads what the batch before it wrote.
template <bool KeepBounds>
void SweepPacked(bool forwarding, std::uint32_t batches, float* const data, const std::int32_t* const indices,
                 float* const lanes, float* const slots, int* const guessCodes)
{
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    [[maybe_unused]] static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx = __builtin_cpu_supports("avx");
    const int limit = sweepKernelLimit.load(std::memory_order_relaxed);
    if (avx512 && forwarding && limit >= static_cast<int>(ConstraintSolver::SweepKernel::Avx512))
    {
        // Without forwarding the AVX2 kernel's batches overlap already.
        SweepPackedAvx512<KeepBounds>(batches, data, indices, lanes, slots, guessCodes);
    }
#if PHYSICS_SOLVER_AVX2_KERNEL
    else if (avx2 && limit >= static_cast<int>(ConstraintSolver::SweepKernel::Avx2))
    {
        if (forwarding)
        {
            SweepPackedAvx2<KeepBounds, true>(batches, data, indices, lanes, slots, guessCodes);
        }
        else
        {
            SweepPackedAvx2<KeepBounds, false>(batches, data, indices, lanes, slots, guessCodes);
        }
    }
#endif
    else if (avx && limit >= static_cast<int>(ConstraintSolver::SweepKernel::Avx))
    {
        SweepPackedAvx<KeepBounds>(batches, data, indices, lanes, slots, guessCodes);
    }
    else
    {
        SweepPackedBaseline<KeepBounds>(batches, data, indices, lanes, slots, guessCodes);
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

bool ConstraintSolver::SweepBatches(std::uint32_t sweeps, bool warmStart)
{
#if defined(__SSE2__)
    if (sweepKernelLimit.load(std::memory_order_relaxed) == static_cast<int>(SweepKernel::RowByRow))
    {
        // The row slots were found afresh for no schedule.
        scheduledLinks_.clear();
        return false;
    }
    if (!ScheduleBatches())
    {
        return false;
    }
    PrepareBatches(warmStart);
    const std::uint32_t batches = batchCount_;
    float* const lanes = laneMultipliers_.data();
    float* const slots = laneAccumulators_.data();
    // Per batch: its lanes' last clamping below and above, as bits (below
    // 0-3, above 4-7). No lane is clamped at first.
    clampCodes_.assign(batches, 0);
    for (std::uint32_t sweep = 1; sweep < sweeps; ++sweep)
    {
        SweepPacked<false>(!twoApart_, batches, batchData_.data(), batchIndex_.data(), lanes, slots,
                           clampCodes_.data());
    }
    SweepPacked<true>(!twoApart_, batches, batchData_.data(), batchIndex_.data(), lanes, slots,
                      clampCodes_.data());
    // Sides the rows never move read the zero slots, and a finite change
    // leaves them +0; one that is not makes one NaN for good.
    const float* const zeroSlots = slots + 4 * std::size_t{bodyCapacity_};
    for (std::size_t k = 0; k < 4 * std::size_t{ZeroSlots}; ++k)
    {
        if (k % 4 != 3 && !IsPositiveZero(zeroSlots[k]))
        {
            return false;
        }
    }

    // The links are those the schedule was made for.
    const std::uint32_t rows = rowCount_;
    float* const lambda = multipliers_[positionCorrectionPhase_ ? 1 : 0].data();
    const std::int32_t* const rowLane = rowLane_.data();
    const std::int32_t* const links = scheduledLinks_.data();
    const float* const data = batchData_.data();
    float* const upper = upper_.data();
    float* const lower = lower_.data();
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::size_t position = static_cast<std::size_t>(rowLane[i]);
        lambda[i] = lanes[position];
        if (links[i] >= 0)
        {
            const std::size_t base = BatchFloats * (position / 4) + position % 4;
            upper[i] = data[base + BatchUpper];
            lower[i] = data[base + BatchLower];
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
    static_cast<void>(warmStart);
    return false;
#endif
}

} // namespace Physics2D
