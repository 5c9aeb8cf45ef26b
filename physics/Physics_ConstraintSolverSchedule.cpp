// The order of the batched sweeps: rows packed four to a batch so that no
// batch's rows share a movable body and every body's rows keep their storage
// order, and the packed batches the kernels read.

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_Simulation.h"
#include "physics/Physics_SolverBatches.h"
#include "physics/Physics_SolverLanes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Physics2D
{

namespace
{
// Sides the rows never move, and unused lanes (j = w = b = 0), each read a
// zero slot of their own side and lane, past the bodies' slots, which a
// finite change leaves +0: a kernel may then store every slot a batch reads,
// changed or not, without one lane's +0 covering up another's NaN. Odd
// batches have zero slots of their own, so that no batch waits for the
// zero slots of the batch just before it.
std::int32_t ZeroSlot(std::uint32_t bodySlots)
{
    return static_cast<std::int32_t>(4 * bodySlots);
}
std::int32_t ZeroSlot(std::uint32_t bodySlots, std::uint32_t batch, std::int32_t sideLane)
{
    return ZeroSlot(bodySlots) + 4 * (8 * static_cast<std::int32_t>(batch % 2) + sideLane);
}

} // namespace

void ConstraintSolver::Schedule()
{
    const std::uint32_t rows = rowCount_;
    // First fit is quick and packs most rows' batches about as full as they
    // can be. Where it leaves many more batches than the rows need (the
    // longest run of rows that must follow each other, or a quarter of the
    // rows), each batch costs every sweep: the rows are packed again, the
    // longest runs first, and the next few schedules go that way at once
    // (the rows seldom change much from one step to the next).
    //
    // Better still is a packing in which no batch waits for the one just
    // before it (every row at least two batches after those it follows):
    // then each batch of a sweep overlaps the one before, which more than
    // pays for up to a quarter more batches. Where the rows leave no room
    // for it, the next few schedules go without trying.
    bool packed = false;
    bool twoApart = false;
    if (heightFirstSchedules_ > 0)
    {
        --heightFirstSchedules_;
    }
    else
    {
        if (adjacentSchedules_ > 0)
        {
            --adjacentSchedules_;
        }
        else
        {
            const std::uint32_t least = PackFirstFit(2);
            packed = batchCount_ <= least + least / 4;
            adjacentSchedules_ = packed ? 0 : HeightFirstSchedules;
            twoApart = packed;
        }
        if (!packed)
        {
            const std::uint32_t least = PackFirstFit(1);
            packed = batchCount_ <= least + least / 32;
            heightFirstSchedules_ = packed ? 0 : HeightFirstSchedules;
        }
    }
    if (!packed)
    {
        LinkRowOrder();
        MeasureHeights();
        RankByHeight();
        PackBatches();
    }

    twoApart_ = twoApart;

    // What the batches were made for: a later pass with the same rows and
    // links reuses them.
    scheduledLinks_.resize(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        scheduledLinks_[i] = records_[i].linkedRow;
    }
}

std::uint32_t ConstraintSolver::PackFirstFit(std::int32_t gap)
{
    const std::uint32_t rows = rowCount_;
    // Alongside, each row's depth: the longest run of rows that must go
    // before it, itself included.
    slotDepth_.assign(bodyCapacity_, 0);
    rowDepth_.assign(rows, 0);
    std::int32_t deepest = 0;
    // Rows in storage order, each into the first batch with a free lane
    // that comes at least `gap` batches after every batch it must follow:
    // the last batch of each of its bodies, and the batch of the row whose
    // bounds it follows when that row comes first in storage (or, when it
    // comes later, that row is kept as far after this one). So every body's
    // rows keep their order.
    lastRow_.assign(bodyCapacity_, -1); // per body slot: its last row's batch
    waiting_.assign(rows, 0);           // per row: the first batch it may take
    rowLane_.resize(rows);
    batchRows_.clear();
    nextRow_.clear(); // per batch: the first batch from it on with a free lane
    batchFill_.clear();
    const auto open = [&](std::int32_t batch) -> std::int32_t
    {
        while (batch < static_cast<std::int32_t>(nextRow_.size()) && nextRow_[batch] != batch)
        {
            const std::int32_t next = nextRow_[batch];
            if (next < static_cast<std::int32_t>(nextRow_.size()))
            {
                nextRow_[batch] = nextRow_[next];
            }
            batch = next;
        }
        return batch;
    };
    // The last row's slots, batch and depth: a constraint's rows come one
    // after another on the same slots, and such a row takes them from here
    // rather than from the stores the last row just made.
    std::int32_t lastS1 = -1, lastS2 = -1, lastBatch = 0, lastDepth = 0;
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::int32_t s1 = rowSlots_[2 * i];
        const std::int32_t s2 = rowSlots_[2 * i + 1];
        std::int32_t first = waiting_[i];
        std::int32_t depth = rowDepth_[i];
        if (i > 0 && s1 == lastS1 && s2 == lastS2)
        {
            if (s1 >= 0 || s2 >= 0)
            {
                first = std::max(first, lastBatch + gap);
                depth = std::max(depth, lastDepth);
            }
        }
        else
        {
            if (s1 >= 0)
            {
                first = std::max(first, lastRow_[s1] + gap);
                depth = std::max(depth, slotDepth_[s1]);
            }
            if (s2 >= 0)
            {
                first = std::max(first, lastRow_[s2] + gap);
                depth = std::max(depth, slotDepth_[s2]);
            }
        }
        const std::int32_t link = records_[i].linkedRow;
        if (link >= 0 && static_cast<std::uint32_t>(link) + 1 == i)
        {
            first = std::max(first, lastBatch + gap);
            depth = std::max(depth, lastDepth);
        }
        else if (link >= 0 && static_cast<std::uint32_t>(link) < i)
        {
            first = std::max(first, rowLane_[link] / 4 + gap);
            depth = std::max(depth, rowDepth_[link]);
        }
        ++depth;
        rowDepth_[i] = depth;
        deepest = std::max(deepest, depth);
        const std::int32_t batch = open(first);
        while (batch >= static_cast<std::int32_t>(nextRow_.size()))
        {
            nextRow_.push_back(static_cast<std::int32_t>(nextRow_.size()));
            batchFill_.push_back(0);
            batchRows_.insert(batchRows_.end(), 4, -1);
        }
        // Lanes fill in order, so a batch's count of rows is its first free
        // lane; counted rather than searched for, and a full batch sends the
        // search on to the next without a branch on which lane it took.
        const std::int32_t lane = batchFill_[batch]++;
        batchRows_[4 * static_cast<std::size_t>(batch) + static_cast<std::size_t>(lane)] =
            static_cast<std::int32_t>(i);
        rowLane_[i] = 4 * batch + lane;
        nextRow_[batch] = batch + (lane == 3 ? 1 : 0);
        if (s1 >= 0)
        {
            lastRow_[s1] = batch;
            slotDepth_[s1] = depth;
        }
        if (s2 >= 0)
        {
            lastRow_[s2] = batch;
            slotDepth_[s2] = depth;
        }
        if (link >= 0 && static_cast<std::uint32_t>(link) > i)
        {
            waiting_[link] = std::max(waiting_[link], batch + gap);
            rowDepth_[link] = std::max(rowDepth_[link], depth);
        }
        lastS1 = s1;
        lastS2 = s2;
        lastBatch = batch;
        lastDepth = depth;
    }
    batchCount_ = static_cast<std::uint32_t>(nextRow_.size());
    return std::max((rows + 3) / 4, static_cast<std::uint32_t>(deepest));
}

void ConstraintSolver::LinkRowOrder()
{
    const std::uint32_t rows = rowCount_;
    // The order to keep: each body's rows one after another, and a row whose
    // bounds follow another row after it when it follows it in storage, or
    // before it otherwise. Each row counts the rows it waits for.
    // Per body slot: its last row so far, as that row's entry in nextRow_
    // (2 x row + side).
    lastRow_.assign(bodyCapacity_, -1);
    nextRow_.assign(2 * std::size_t{rows}, -1);
    waiting_.assign(rows, 0);
    followers_.assign(rows, -1);
    nextFollower_.resize(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::int32_t s1 = rowSlots_[2 * i];
        const std::int32_t s2 = rowSlots_[2 * i + 1];
#pragma GCC unroll 2
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const std::int32_t slot = side == 0 ? s1 : s2;
            if (slot < 0)
            {
                continue;
            }
            const std::int32_t previous = lastRow_[slot];
            if (previous >= 0)
            {
                nextRow_[previous] = static_cast<std::int32_t>(i);
                ++waiting_[i];
            }
            lastRow_[slot] = static_cast<std::int32_t>(2 * i) + side;
        }
        const std::int32_t link = records_[i].linkedRow;
        if (link >= 0 && static_cast<std::uint32_t>(link) < i)
        {
            nextFollower_[i] = followers_[link];
            followers_[link] = static_cast<std::int32_t>(i);
            ++waiting_[i];
        }
        else if (link >= 0 && static_cast<std::uint32_t>(link) > i)
        {
            ++waiting_[link];
        }
    }
}

void ConstraintSolver::MeasureHeights()
{
    const std::uint32_t rows = rowCount_;
    // Each row's height: the longest run of rows that must follow it. The
    // tallest ready rows go first, so the longest chains start early and
    // the batches stay full.
    height_.resize(rows);
    for (std::uint32_t i = rows; i-- > 0;)
    {
        std::uint32_t height = 0;
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            const std::int32_t next = nextRow_[2 * i + side];
            if (next >= 0)
            {
                height = std::max(height, height_[next]);
            }
        }
        const std::int32_t link = records_[i].linkedRow;
        if (link >= 0 && static_cast<std::uint32_t>(link) > i)
        {
            height = std::max(height, height_[link]);
        }
        for (std::int32_t follower = followers_[i]; follower >= 0; follower = nextFollower_[follower])
        {
            height = std::max(height, height_[follower]);
        }
        height_[i] = height + 1;
    }
}

void ConstraintSolver::RankByHeight()
{
    const std::uint32_t rows = rowCount_;
    // Ready rows go by height, then storage order: each row's rank in that
    // order (a counting sort by height keeps storage order within a
    // height).
    std::uint32_t tallest = 0;
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        tallest = std::max(tallest, height_[i]);
    }
    rankStarts_.assign(std::size_t{tallest} + 1, 0);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        ++rankStarts_[tallest - height_[i] + 1];
    }
    for (std::uint32_t k = 1; k <= tallest; ++k)
    {
        rankStarts_[k] += rankStarts_[k - 1];
    }
    rowRank_.resize(rows);
    rankRow_.resize(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::uint32_t rank = rankStarts_[tallest - height_[i]]++;
        rowRank_[i] = rank;
        rankRow_[rank] = i;
    }
}

void ConstraintSolver::PackBatches()
{
    const std::uint32_t rows = rowCount_;
    // The ready rows as a set of ranks, two levels of bits, taken lowest
    // first: each batch takes the four first, and what they free waits for
    // the next batch.
    const std::size_t words = (std::size_t{rows} + 63) / 64;
    readyBits_.assign(words, 0);
    readySummary_.assign((words + 63) / 64, 0);
    std::uint64_t* const bits = readyBits_.data();
    std::uint64_t* const summary = readySummary_.data();
    std::uint32_t readyCount = 0;
    // Summary words before this one are empty.
    std::size_t firstSummary = 0;
    const auto makeReady = [&](std::uint32_t row)
    {
        const std::uint32_t rank = rowRank_[row];
        const std::size_t word = rank / 64;
        bits[word] |= std::uint64_t{1} << (rank % 64);
        summary[word / 64] |= std::uint64_t{1} << (word % 64);
        firstSummary = std::min(firstSummary, word / 64);
        ++readyCount;
    };
    const auto takeFirst = [&]() -> std::uint32_t
    {
        while (summary[firstSummary] == 0)
        {
            ++firstSummary;
        }
        const std::size_t word =
            64 * firstSummary + static_cast<std::size_t>(std::countr_zero(summary[firstSummary]));
        const std::uint32_t rank =
            static_cast<std::uint32_t>(64 * word) + static_cast<std::uint32_t>(std::countr_zero(bits[word]));
        bits[word] &= bits[word] - 1;
        if (bits[word] == 0)
        {
            summary[firstSummary] &= ~(std::uint64_t{1} << (word % 64));
        }
        --readyCount;
        return rankRow_[rank];
    };
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        if (waiting_[i] == 0)
        {
            makeReady(i);
        }
    }
    rowLane_.resize(rows);
    batchRows_.clear();
    std::uint32_t count = 0;
    std::uint32_t chosen[4];
    const auto release = [&](std::int32_t row)
    {
        if (--waiting_[row] == 0)
        {
            makeReady(static_cast<std::uint32_t>(row));
        }
    };
    while (readyCount > 0)
    {
        std::uint32_t lanes = 0;
        while (lanes < 4 && readyCount > 0)
        {
            const std::uint32_t row = takeFirst();
            rowLane_[row] = static_cast<std::int32_t>(4 * count + lanes);
            chosen[lanes++] = row;
            batchRows_.push_back(static_cast<std::int32_t>(row));
        }
        for (std::uint32_t k = lanes; k < 4; ++k)
        {
            batchRows_.push_back(-1);
        }
        // What the batch frees waits for the next one.
        for (std::uint32_t k = 0; k < lanes; ++k)
        {
            const std::uint32_t row = chosen[k];
            for (std::uint32_t side = 0; side < 2; ++side)
            {
                if (nextRow_[2 * row + side] >= 0)
                {
                    release(nextRow_[2 * row + side]);
                }
            }
            const std::int32_t link = records_[row].linkedRow;
            if (link >= 0 && static_cast<std::uint32_t>(link) > row)
            {
                release(link);
            }
            for (std::int32_t follower = followers_[row]; follower >= 0; follower = nextFollower_[follower])
            {
                release(follower);
            }
        }
        ++count;
    }
    batchCount_ = count;
}

bool ConstraintSolver::ScheduleBatches()
{
    const std::uint32_t rows = rowCount_;
    if (selfCoupled_)
    {
        // One body on both sides of a row: a lane would update it twice
        // from the same start.
        scheduledLinks_.clear();
        return false;
    }
    // Rows with the same bodies and links as the last schedule's (the
    // velocity pass after a correction pass sees the same contacts) keep it.
    if (!slotsUnchanged_)
    {
        Schedule();
        batchIndexCurrent_ = false;
    }
    // A batch costs about what one row costs alone, so a schedule that
    // leaves most lanes empty (a chain of joints or a stack, each row waiting
    // on the one before) is slower than the row-by-row sweep, which gives the
    // same bits. The schedule is kept for the next pass to reuse.
    if (!batchedAlways_ && 2 * std::uint64_t{batchCount_} > rows)
    {
        return false;
    }

    return true;
}

#if defined(__SSE2__)
namespace
{
// What the batches' preparation reads and writes.
struct BatchPreparation
{
    const std::int32_t* batchRows;
    const float* lambda;
    const float* jacobian;
    const float* target;
    const float* softness;
    const float* lower;
    const float* upper;
    const RowRecord* records;
    const float* terms;
    const std::uint32_t* entries;
    const std::int32_t* rowSlots;
    float* batchData;
    float* laneMultipliers;
    float* slots;
    // Where the schedule is new, its batches' index (else null), with each
    // row's lane and whether the batches are packed two apart.
    std::int32_t* batchIndex;
    const std::int32_t* rowLane;
    bool twoApart;
    std::uint32_t bodySlots;
    float h;
    float relaxation;
    bool positionCorrection;
    bool warmStart;
};

// The index of a batch of a schedule packed two apart, where the batch
// before wrote none of its slots and followed multipliers: every slot and
// followed multiplier as the batch reads them from memory, the slots in
// pairs. `linked`: the batch's linked-row mask.
void ReadAllFromMemory(std::int32_t* const index, const float* const linked)
{
    using I = Ints4;
    const auto load = [index](std::size_t at) { return I::Load(index + at); };
    const auto store = [index](std::size_t at, I::Value value) { I::Store(index + at, value); };
    const I::Value side1 = load(BatchSlots);
    const I::Value side2 = load(BatchSlots + 4);
    const I::Value ownLanes = I::Set(0, 1, 2, 3);
    store(BatchForwardSlot, ownLanes);
    store(BatchForwardSlot + 4, I::Set(4, 5, 6, 7));
    const I::Value pairsLow = I::UnpackLow(side1, side2);
    const I::Value pairsHigh = I::UnpackHigh(side1, side2);
    store(BatchSlotPairs, pairsLow);
    store(BatchSlotPairs + 4, pairsHigh);
    store(BatchReadSlotPairs, pairsLow);
    store(BatchReadSlotPairs + 4, pairsHigh);
    store(BatchForwardFollowed, ownLanes);
    store(BatchReadFollowed, load(BatchFollowed));
    const I::Value linkedBits = I::Load(linked);
    index[BatchReadsFollowed] = I::ByteBits(I::Equal(linkedBits, I::Zero())) != 0xFFFF ? 1 : 0;
}

// A warm start begins every row from the multiplier it holds, whole: a
// resting stack's contacts carry nearly the same load each step, and any
// share of it dropped must be rebuilt by the sweeps, from the bottom of the
// stack up. Every body's rows come in storage order, as its sum needs, and
// no two lanes of a batch share a slot; a side the rows never move takes its
// share in its zero slot, which stays +0 unless the share is not finite.
// Each lane adds as the row-by-row preparation does: a += w x, component by
// component. `slotOffsets`: the batch's slots (body 1 lanes, then body 2
// lanes), `w`: its weighted rows, `x`: its multipliers.
[[gnu::always_inline]] inline void WarmStartBatch(const BatchPreparation& p,
                                                  const std::int32_t (&slotOffsets)[8],
                                                  const SseLanes::Value (&w)[6], SseLanes::Value x)
{
    using L = SseLanes;
#pragma GCC unroll 8
    for (std::size_t side = 0; side < 2; ++side)
    {
        float* const a0 = p.slots + slotOffsets[4 * side];
        float* const a1 = p.slots + slotOffsets[4 * side + 1];
        float* const a2 = p.slots + slotOffsets[4 * side + 2];
        float* const a3 = p.slots + slotOffsets[4 * side + 3];
        L::Value ax = L::Load(a0);
        L::Value ay = L::Load(a1);
        L::Value aw = L::Load(a2);
        L::Value unused = L::Load(a3);
        L::Transpose(ax, ay, aw, unused);
        ax = L::Add(ax, L::Mul(w[3 * side], x));
        ay = L::Add(ay, L::Mul(w[3 * side + 1], x));
        aw = L::Add(aw, L::Mul(w[3 * side + 2], x));
        L::Transpose(ax, ay, aw, unused);
        L::Store(a0, ax);
        L::Store(a1, ay);
        L::Store(a2, aw);
        L::Store(a3, unused);
    }
}

// Every row's work of the row-by-row preparation for batch `b`, each lane
// doing its row's operations in the same order: right-hand side, weighted
// row M^-1 J^T, the warm start's share of the accumulators, and the scaling
// by relaxation / (J M^-1 J^T + s); written once, in the batch's lanes. A
// lane no row fills reads row 0 and has its results cleared (j = w = b = 0:
// it never moves). The short loops are unrolled, so the lanes' rows stay in
// registers rather than in arrays on the stack.
void PrepareBatch(const BatchPreparation& p, std::uint32_t b)
{
    using L = SseLanes;
    using I = Ints4;
    const L::Value hs = L::Splat(p.h);
    const L::Value relaxations = L::Splat(p.relaxation);
    float* const data = p.batchData + BatchFloats * std::size_t{b};
    const std::int32_t* const batchRows = p.batchRows + 4 * std::size_t{b};
    const I::Value rowsVector = I::Load(batchRows);
    const I::Value filledLanes = I::Greater(rowsVector, I::Splat(-1));
    const bool full = I::ByteBits(filledLanes) == 0xFFFF;
    const L::Value filled = I::AsFloats(filledLanes);
    alignas(16) std::int32_t r[4];
    I::StoreAligned(r, I::And(rowsVector, filledLanes));
    const std::size_t r0 = static_cast<std::size_t>(r[0]);
    const std::size_t r1 = static_cast<std::size_t>(r[1]);
    const std::size_t r2 = static_cast<std::size_t>(r[2]);
    const std::size_t r3 = static_cast<std::size_t>(r[3]);
    const auto gather = [&](const float* values)
    { return L::Set(values[r0], values[r1], values[r2], values[r3]); };

    L::Value side1[5];
    L::Value side2[5];
#pragma GCC unroll 8
    for (std::size_t side = 0; side < 2; ++side)
    {
        const float* const sideTerms[4] = {
            p.terms + ConstraintSolver::TermFloats * std::size_t{p.entries[2 * r0 + side]},
            p.terms + ConstraintSolver::TermFloats * std::size_t{p.entries[2 * r1 + side]},
            p.terms + ConstraintSolver::TermFloats * std::size_t{p.entries[2 * r2 + side]},
            p.terms + ConstraintSolver::TermFloats * std::size_t{p.entries[2 * r3 + side]}};
        LoadSideTerms(sideTerms, side == 0 ? side1 : side2);
    }
    L::Value jv[6];
    const float* const j[4] = {p.jacobian + 6 * r0, p.jacobian + 6 * r1, p.jacobian + 6 * r2,
                               p.jacobian + 6 * r3};
    GatherRows(j, jv);
    const FourRows prepared = PrepareFourRows(jv, side1, side2, gather(p.target), gather(p.softness), hs,
                                              relaxations, p.positionCorrection);
    L::Value wv[6];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 6; ++k)
    {
        wv[k] = prepared.weighted[k];
    }
    const L::Value rhs = prepared.rhs;
    const L::Value soft = prepared.softness;
    const L::Value f = prepared.factor;
    L::Value bv = L::Mul(rhs, f);
    L::Value tv = L::Mul(soft, f);
#pragma GCC unroll 8
    for (L::Value& entry : jv)
    {
        entry = L::Mul(entry, f);
    }
    const RowRecord& record0 = p.records[r0];
    const RowRecord& record1 = p.records[r1];
    const RowRecord& record2 = p.records[r2];
    const RowRecord& record3 = p.records[r3];
    L::Value coefficients =
        L::Set(record0.coefficient, record1.coefficient, record2.coefficient, record3.coefficient);
    L::Value linked = I::AsFloats(I::Greater(
        I::Set(record0.linkedRow, record1.linkedRow, record2.linkedRow, record3.linkedRow), I::Splat(-1)));
    L::Value lowers = gather(p.lower);
    L::Value uppers = gather(p.upper);
    L::Value multipliers = gather(p.lambda);
    if (!full)
    {
#pragma GCC unroll 8
        for (std::size_t k = 0; k < 6; ++k)
        {
            jv[k] = L::And(jv[k], filled);
            wv[k] = L::And(wv[k], filled);
        }
        bv = L::And(bv, filled);
        tv = L::And(tv, filled);
        coefficients = L::And(coefficients, filled);
        linked = L::And(linked, filled);
        lowers = L::And(lowers, filled);
        uppers = L::And(uppers, filled);
        multipliers = L::And(multipliers, filled);
    }
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 6; ++k)
    {
        L::Store(data + BatchJ + BatchRowEntry(k), jv[k]);
        L::Store(data + BatchW + BatchRowEntry(k), wv[k]);
    }
    L::Store(data + BatchB, bv);
    L::Store(data + BatchT, tv);
    L::Store(data + BatchCoefficient, coefficients);
    L::Store(data + BatchLower, lowers);
    L::Store(data + BatchUpper, uppers);
    L::Store(data + BatchLinked, linked);
    L::Store(p.laneMultipliers + 4 * std::size_t{b}, multipliers);
    if (!p.warmStart && p.batchIndex == nullptr)
    {
        return;
    }
    // Each side's slot (a zero slot of its own for a side the rows never
    // move, and for a lane no row fills).
    std::int32_t slotOffsets[8];
#pragma GCC unroll 8
    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        const std::size_t row = static_cast<std::size_t>(batchRows[lane]);
        const std::int32_t s1 = batchRows[lane] >= 0 ? p.rowSlots[2 * row] : -1;
        const std::int32_t s2 = batchRows[lane] >= 0 ? p.rowSlots[2 * row + 1] : -1;
        slotOffsets[lane] = s1 >= 0 ? 4 * s1 : ZeroSlot(p.bodySlots, b, lane);
        slotOffsets[4 + lane] = s2 >= 0 ? 4 * s2 : ZeroSlot(p.bodySlots, b, 4 + lane);
    }
    if (p.warmStart)
    {
        WarmStartBatch(p, slotOffsets, wv, multipliers);
    }
    if (p.batchIndex != nullptr)
    {
        // The slots, and the lane of the row each lane's bounds follow (its
        // own where none).
        std::int32_t* const index = p.batchIndex + BatchIndices * std::size_t{b};
        std::memcpy(index + BatchSlots, slotOffsets, sizeof slotOffsets);
#pragma GCC unroll 8
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            const std::int32_t row = batchRows[lane];
            const std::int32_t link = row >= 0 ? p.records[row].linkedRow : -1;
            index[BatchFollowed + lane] = link >= 0 ? p.rowLane[static_cast<std::size_t>(link)]
                                                    : static_cast<std::int32_t>(4 * b) + lane;
        }
        if (p.twoApart)
        {
            ReadAllFromMemory(index, data + BatchLinked);
        }
    }
}

// A batch's rows lie anywhere in the row arrays (the schedule packs rows by
// what they wait for, not by where they are stored), and in a large world
// those arrays are past the processor's caches: each batch asks for what its
// rows' preparation reads this many batches ahead.
constexpr std::uint32_t PrepareAhead = 4;

void PrefetchBatchRows(const BatchPreparation& p, std::uint32_t b)
{
    const std::int32_t* const batchRows = p.batchRows + 4 * std::size_t{b};
    for (std::uint32_t lane = 0; lane < 4; ++lane)
    {
        if (batchRows[lane] < 0)
        {
            continue;
        }
        const std::size_t row = static_cast<std::size_t>(batchRows[lane]);
        __builtin_prefetch(p.jacobian + 6 * row);
        __builtin_prefetch(p.jacobian + 6 * row + 5);
        __builtin_prefetch(p.records + row);
        __builtin_prefetch(p.entries + 2 * row);
        __builtin_prefetch(p.rowSlots + 2 * row);
        __builtin_prefetch(p.target + row);
        __builtin_prefetch(p.softness + row);
        __builtin_prefetch(p.lower + row);
        __builtin_prefetch(p.upper + row);
        __builtin_prefetch(p.lambda + row);
    }
}
} // namespace
#endif

void ConstraintSolver::PrepareBatches(bool warmStart)
{
#if defined(__SSE2__)
    const std::uint32_t batches = batchCount_;
    batchData_.resize(BatchFloats * std::size_t{batches});
    laneMultipliers_.resize(4 * std::size_t{batches});
    LoadLaneAccumulators();

    const bool positionCorrection = positionCorrectionPhase_;
    BatchPreparation preparation;
    preparation.batchRows = batchRows_.data();
    preparation.lambda = multipliers_[positionCorrection ? 1 : 0].data();
    preparation.jacobian = jacobian_.data();
    preparation.target = target_.data();
    preparation.softness = softness_.data();
    preparation.lower = lower_.data();
    preparation.upper = upper_.data();
    preparation.records = records_.data();
    preparation.terms = termsData_.data();
    preparation.entries = termsIndex_.data();
    preparation.rowSlots = rowSlots_.data();
    preparation.batchData = batchData_.data();
    preparation.laneMultipliers = laneMultipliers_.data();
    preparation.slots = laneAccumulators_.data();
    preparation.bodySlots = bodyCapacity_;
    preparation.h = Simulation::inverseStep;
    preparation.relaxation = settings_.relaxation;
    preparation.positionCorrection = positionCorrection;
    preparation.warmStart = warmStart;
    // The batches' slots and forwarding follow from the schedule and the
    // body capacity alone: a reused schedule keeps them.
    const bool buildIndex = !batchIndexCurrent_ || batchIndexSlots_ != bodyCapacity_;
    if (buildIndex)
    {
        batchIndex_.resize(BatchIndices * std::size_t{batches});
    }
    preparation.batchIndex = buildIndex ? batchIndex_.data() : nullptr;
    preparation.rowLane = rowLane_.data();
    preparation.twoApart = twoApart_;
    for (std::uint32_t b = 0; b < batches; ++b)
    {
        if (b + PrepareAhead < batches)
        {
            PrefetchBatchRows(preparation, b + PrepareAhead);
        }
        PrepareBatch(preparation, b);
    }

    if (buildIndex)
    {
        if (!twoApart_)
        {
            BuildForwarding();
        }
        batchIndexCurrent_ = true;
        batchIndexSlots_ = bodyCapacity_;
    }
#else
    static_cast<void>(warmStart);
#endif
}

#if defined(__SSE2__)
// Built only for the batched sweeps' kernels.
void ConstraintSolver::BuildForwarding()
{
    // The writer slots, past the zero slots.
    const std::int32_t writerSlots = ZeroSlot(bodyCapacity_) + 4 * ZeroSlots;
    // Which slots and followed rows the batch before wrote. A batch's eight
    // slots all differ (its rows share no moved body, and a side-lane with
    // none reads a zero slot of its own), so a slot the batch before wrote
    // is one of that batch's eight, at the side-lane that wrote it: each
    // slot is compared with those eight at once, with no table of writers
    // to update and read back from batch to batch. Slots are never
    // negative, so the first batch finds no writer.
    using I = Ints4;
    I::Value previousLow = I::Splat(-1);
    I::Value previousHigh = I::Splat(-1);
    for (std::uint32_t b = 0; b < batchCount_; ++b)
    {
        std::int32_t* const index = &batchIndex_[BatchIndices * b];
        const std::int32_t previous = static_cast<std::int32_t>(b) - 1;
        const I::Value low = I::Load(index + BatchSlots);
        const I::Value high = I::Load(index + BatchSlots + 4);
#pragma GCC unroll 8
        for (std::int32_t e = 0; e < 8; ++e)
        {
            const std::int32_t slot = index[BatchSlots + e];
            const I::Value same = I::Splat(slot);
            const int writers =
                I::Bits(I::Equal(previousLow, same)) | (I::Bits(I::Equal(previousHigh, same)) << 4);
            const std::int32_t writer = std::countr_zero(static_cast<unsigned>(writers));
            const bool forwarded = writers != 0;
            index[BatchForwardSlot + e] = forwarded ? Forwarded | writer : e;
            const std::int32_t pair = 2 * (e % 4) + e / 4;
            index[BatchSlotPairs + pair] = slot;
            index[BatchReadSlotPairs + pair] = forwarded ? writerSlots + 4 * writer : slot;
        }
        previousLow = low;
        previousHigh = high;
        std::int32_t readsFollowed = 0;
#pragma GCC unroll 4
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            const std::int32_t followed = index[BatchFollowed + lane];
            const bool forwarded = followed / 4 == previous;
            index[BatchForwardFollowed + lane] = forwarded ? Forwarded | followed % 4 : lane;
            index[BatchReadFollowed + lane] = forwarded ? static_cast<std::int32_t>(4 * b) + lane : followed;
            // Also a row whose bounds follow itself: its own multiplier is
            // in memory, not among the last batch's.
            const bool linked = !IsPositiveZero(
                batchData_[BatchFloats * std::size_t{b} + BatchLinked + static_cast<std::size_t>(lane)]);
            readsFollowed |= !forwarded && (linked || followed != static_cast<std::int32_t>(4 * b) + lane);
        }
        index[BatchReadsFollowed] = readsFollowed;
    }
}

#endif

void ConstraintSolver::LoadLaneAccumulators()
{
    const std::uint32_t slots = bodyCapacity_;
    const float* const acc = accumulators_.data();
    // Four floats per body (x, y, angle, unused), then the zero slots and
    // the writer slots, each float of writer slot k holding k as its bits:
    // a kernel that takes a lane's value from the batch before by a permute
    // finds the permute's index in what the lane read; one that selects the
    // value ignores what the lane read.
    laneAccumulators_.resize(4 * (std::size_t{slots} + ZeroSlots + WriterSlots));
    float* const lanes = laneAccumulators_.data();
    for (std::uint32_t k = 0; k < slots; ++k)
    {
        lanes[4 * k] = acc[3 * k];
        lanes[4 * k + 1] = acc[3 * k + 1];
        lanes[4 * k + 2] = acc[3 * k + 2];
        lanes[4 * k + 3] = 0.0f;
    }
    float* const writers = lanes + 4 * (std::size_t{slots} + ZeroSlots);
    std::fill(lanes + 4 * std::size_t{slots}, writers, 0.0f);
    for (std::uint32_t k = 0; k < 4 * std::uint32_t{WriterSlots}; ++k)
    {
        const std::uint32_t writer = k / 4;
        std::memcpy(&writers[k], &writer, sizeof writer);
    }
}

} // namespace Physics2D
