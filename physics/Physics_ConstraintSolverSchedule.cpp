// The order of the batched sweeps: rows packed four to a batch so that no
// batch's rows share a movable body and every body's rows keep their storage
// order, and the packed batches the kernels read.

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_SolverBatches.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

// Four rows of six floats (Jacobian or weighted rows) into a batch's lanes:
// entry k of row `lane` at BatchRowEntry(k) + lane.
void PackRows(const float* const (&rows)[4], float* const out)
{
#if defined(__SSE2__)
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
    _mm_store_ps(out + BatchRowEntry(0), a0);
    _mm_store_ps(out + BatchRowEntry(1), a1);
    _mm_store_ps(out + BatchRowEntry(2), a2);
    _mm_store_ps(out + BatchRowEntry(3), a3);
    _mm_store_ps(out + BatchRowEntry(4), _mm_movelh_ps(c01, c23));
    _mm_store_ps(out + BatchRowEntry(5), _mm_movehl_ps(c23, c01));
#else
    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        for (std::size_t k = 0; k < 6; ++k)
        {
            out[BatchRowEntry(k) + lane] = rows[lane][k];
        }
    }
#endif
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
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::int32_t s1 = rowSlots_[2 * i];
        const std::int32_t s2 = rowSlots_[2 * i + 1];
        std::int32_t first = waiting_[i];
        std::int32_t depth = rowDepth_[i];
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
        const std::int32_t link = records_[i].linkedRow;
        if (link >= 0 && static_cast<std::uint32_t>(link) < i)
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
            batchRows_.insert(batchRows_.end(), 4, -1);
        }
        std::int32_t* const lanes = &batchRows_[4 * static_cast<std::size_t>(batch)];
        std::int32_t lane = 0;
        while (lanes[lane] >= 0)
        {
            ++lane;
        }
        lanes[lane] = static_cast<std::int32_t>(i);
        rowLane_[i] = 4 * batch + lane;
        if (lane == 3)
        {
            nextRow_[batch] = batch + 1;
        }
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
    lastRow_.assign(bodyCapacity_, -1);
    nextRow_.assign(2 * std::size_t{rows}, -1);
    waiting_.assign(rows, 0);
    followers_.assign(rows, -1);
    nextFollower_.resize(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::int32_t s1 = rowSlots_[2 * i];
        const std::int32_t s2 = rowSlots_[2 * i + 1];
        for (const std::int32_t slot : {s1, s2})
        {
            if (slot < 0)
            {
                continue;
            }
            const std::int32_t previous = lastRow_[slot];
            if (previous >= 0)
            {
                nextRow_[2 * previous + (rowSlots_[2 * previous] == slot ? 0 : 1)] =
                    static_cast<std::int32_t>(i);
                ++waiting_[i];
            }
            lastRow_[slot] = static_cast<std::int32_t>(i);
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
    const std::uint32_t slots = bodyCapacity_;
    bool unchanged = false;
    if (!AssignRowSlots(unchanged))
    {
        return false;
    }
    if (!unchanged)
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

    // The batches' slots and forwarding follow from the schedule and the
    // body capacity alone: a reused schedule keeps them.
    const bool buildIndex = !batchIndexCurrent_ || batchIndexSlots_ != slots;
    FillBatches(buildIndex);
    batchIndexCurrent_ = true;
    batchIndexSlots_ = slots;
    LoadLaneAccumulators();
    return true;
}

bool ConstraintSolver::AssignRowSlots(bool& unchanged)
{
    const std::uint32_t rows = rowCount_;
    const std::uint32_t sink = 3 * bodyCapacity_;
    const float* const acc = accumulators_.data();
    // The body slot a side's updates go to, or -1 for a side the rows never
    // move.
    const auto slotOf = [&](std::uint32_t offset, bool immovable) -> std::int32_t
    {
        if (offset == sink || (immovable && IsPositiveZero(acc[offset]) && IsPositiveZero(acc[offset + 1]) &&
                               IsPositiveZero(acc[offset + 2])))
        {
            return -1;
        }
        return static_cast<std::int32_t>(offset / 3);
    };

    // Rows with the same bodies and links as the last schedule's (the
    // velocity pass after a correction pass sees the same contacts) keep it.
    rowSlots_.resize(2 * std::size_t{rows});
    unchanged = scheduledLinks_.size() == rows;
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const std::int32_t s1 = slotOf(accumulator1_[i], (immovable_[i] & 1) != 0);
        const std::int32_t s2 = slotOf(accumulator2_[i], (immovable_[i] & 2) != 0);
        if (s1 >= 0 && s1 == s2)
        {
            // One body on both sides: a lane would update it twice from the
            // same start.
            scheduledLinks_.clear();
            return false;
        }
        unchanged = unchanged && rowSlots_[2 * i] == s1 && rowSlots_[2 * i + 1] == s2 &&
                    scheduledLinks_[i] == records_[i].linkedRow;
        rowSlots_[2 * i] = s1;
        rowSlots_[2 * i + 1] = s2;
    }
    return true;
}

void ConstraintSolver::FillBatches(bool buildIndex)
{
    const std::uint32_t batches = batchCount_;
    batchData_.resize(BatchFloats * std::size_t{batches});
    laneMultipliers_.resize(4 * std::size_t{batches});
    batchIndex_.resize(BatchIndices * std::size_t{batches});
    const float* const lambda = multipliers_[positionCorrectionPhase_ ? 1 : 0].data();
    const float* const jacobian = jacobian_.data();
    const float* const weighted = weighted_.data();
    const float* const rhs = rhs_.data();
    const float* const scratch = scratch_.data();
    const float* const lower = lower_.data();
    const float* const upper = upper_.data();
    const RowRecord* const records = records_.data();
    float allBits = 0.0f;
    const std::uint32_t ones = ~0u;
    std::memcpy(&allBits, &ones, sizeof allBits);
    // Batch by batch, so the packed floats are written in order; a lane no
    // row fills reads a row of zeros (j = w = b = 0: it never moves).
    static const float zeroRow[6] = {};
    for (std::uint32_t b = 0; b < batches; ++b)
    {
        float* const data = &batchData_[BatchFloats * std::size_t{b}];
        const std::int32_t* const batchRows = &batchRows_[4 * std::size_t{b}];
        const float* j[4];
        const float* w[4];
        float values[7][4];
        for (std::size_t lane = 0; lane < 4; ++lane)
        {
            const std::int32_t row = batchRows[lane];
            if (row < 0)
            {
                j[lane] = w[lane] = zeroRow;
                for (float(&value)[4] : values)
                {
                    value[lane] = 0.0f;
                }
                continue;
            }
            const std::size_t i = static_cast<std::size_t>(row);
            j[lane] = jacobian + 6 * i;
            w[lane] = weighted + 6 * i;
            values[0][lane] = rhs[i];
            values[1][lane] = scratch[i];
            values[2][lane] = records[i].coefficient;
            values[3][lane] = lower[i];
            values[4][lane] = upper[i];
            values[5][lane] = records[i].linkedRow >= 0 ? allBits : 0.0f;
            values[6][lane] = lambda[i];
        }
        PackRows(j, data + BatchJ);
        PackRows(w, data + BatchW);
        std::memcpy(data + BatchB, values[0], sizeof values[0]);
        std::memcpy(data + BatchT, values[1], sizeof values[1]);
        std::memcpy(data + BatchCoefficient, values[2], sizeof values[2]);
        std::memcpy(data + BatchLower, values[3], sizeof values[3]);
        std::memcpy(data + BatchUpper, values[4], sizeof values[4]);
        std::memcpy(data + BatchLinked, values[5], sizeof values[5]);
        std::memcpy(&laneMultipliers_[4 * std::size_t{b}], values[6], sizeof values[6]);
        if (!buildIndex)
        {
            continue;
        }
        std::int32_t* const index = &batchIndex_[BatchIndices * std::size_t{b}];
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            const std::int32_t row = batchRows[lane];
            const std::int32_t s1 = row >= 0 ? rowSlots_[2 * static_cast<std::size_t>(row)] : -1;
            const std::int32_t s2 = row >= 0 ? rowSlots_[2 * static_cast<std::size_t>(row) + 1] : -1;
            const std::int32_t link = row >= 0 ? records[row].linkedRow : -1;
            index[lane] = s1 >= 0 ? 4 * s1 : ZeroSlot(bodyCapacity_, b, lane);
            index[4 + lane] = s2 >= 0 ? 4 * s2 : ZeroSlot(bodyCapacity_, b, 4 + lane);
            index[8 + lane] = link >= 0 ? rowLane_[static_cast<std::size_t>(link)]
                                        : static_cast<std::int32_t>(4 * b) + lane;
        }
        if (twoApart_)
        {
            ReadAllFromMemory(index, values[5]);
        }
    }
    if (buildIndex && !twoApart_)
    {
        BuildForwarding();
    }
}

void ConstraintSolver::ReadAllFromMemory(std::int32_t* const index, const float (&linked)[4])
{
    // Every slot and followed multiplier as the batch reads them from memory,
    // the slots in pairs.
    std::int32_t pairs[8];
    for (std::int32_t e = 0; e < 8; ++e)
    {
        index[BatchForwardSlot + e] = e;
        pairs[2 * (e % 4) + e / 4] = index[BatchSlots + e];
    }
    std::memcpy(index + BatchSlotPairs, pairs, sizeof pairs);
    std::memcpy(index + BatchReadSlotPairs, pairs, sizeof pairs);
    bool readsFollowed = false;
    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        index[BatchForwardFollowed + lane] = lane;
        index[BatchReadFollowed + lane] = index[BatchFollowed + lane];
        readsFollowed = readsFollowed || !IsPositiveZero(linked[lane]);
    }
    index[BatchReadsFollowed] = readsFollowed ? 1 : 0;
}

void ConstraintSolver::BuildForwarding()
{
    const std::uint32_t slots = bodyCapacity_;
    const std::int32_t zeroSlot = ZeroSlot(slots);
    // Which slots and followed rows the batch before wrote.
    const std::int32_t spareSlot = zeroSlot + 4 * ZeroSlots;
    lastWriter_.assign(std::size_t{slots} + ZeroSlots, -1);
    for (std::uint32_t b = 0; b < batchCount_; ++b)
    {
        std::int32_t* index = &batchIndex_[BatchIndices * b];
        const std::int32_t previous = static_cast<std::int32_t>(b) - 1;
        index[BatchReadsFollowed] = 0;
        for (std::int32_t e = 0; e < 8; ++e)
        {
            const std::int32_t slot = index[BatchSlots + e];
            const std::int32_t writer = lastWriter_[slot / 4];
            const bool forwarded = writer >= 0 && writer / 8 == previous;
            index[BatchForwardSlot + e] = forwarded ? Forwarded | writer % 8 : e;
            const std::int32_t pair = 2 * (e % 4) + e / 4;
            index[BatchSlotPairs + pair] = slot;
            index[BatchReadSlotPairs + pair] = forwarded ? spareSlot : slot;
        }
        for (std::int32_t e = 0; e < 8; ++e)
        {
            lastWriter_[index[BatchSlots + e] / 4] = 8 * static_cast<std::int32_t>(b) + e;
        }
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
            if (!forwarded && (linked || followed != static_cast<std::int32_t>(4 * b) + lane))
            {
                index[BatchReadsFollowed] = 1;
            }
        }
    }
}

void ConstraintSolver::LoadLaneAccumulators()
{
    const std::uint32_t slots = bodyCapacity_;
    const float* const acc = accumulators_.data();
    // Four floats per body (x, y, angle, unused), then the zero slots and
    // a spare that is read but never written.
    laneAccumulators_.assign(4 * (std::size_t{slots} + ZeroSlots + 1), 0.0f);
    for (std::uint32_t k = 0; k < slots; ++k)
    {
        laneAccumulators_[4 * k] = acc[3 * k];
        laneAccumulators_[4 * k + 1] = acc[3 * k + 1];
        laneAccumulators_[4 * k + 2] = acc[3 * k + 2];
    }
}

} // namespace Physics2D
