#include "physics/Physics_ConstraintSolver.h"

#include "core/Core_File.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Simulation.h"
#include "physics/Physics_SolverBatches.h"
#include "physics/Physics_SolverLanes.h"

#include <algorithm>

namespace Physics2D
{

void ConstraintSolver::Prepare(std::uint32_t rows, std::uint32_t bodies)
{
    rowCount_ = rows;
    bool grew = false;
    if (rows > rowCapacity_)
    {
        rowCapacity_ = rows;
        // Allocated anew: nothing of the old rows is worth keeping.
        jacobian_.assign(6 * std::size_t{rows}, 0.0f);
        weighted_.assign(6 * std::size_t{rows}, 0.0f);
        records_.assign(rows, RowRecord{});
        for (std::vector<float>* row :
             {&target_, &softness_, &scratch_, &rhs_, &lower_, &upper_, &multipliers_[0], &multipliers_[1]})
        {
            row->assign(rows, 0.0f);
        }
        accumulator1_.assign(rows, 0);
        accumulator2_.assign(rows, 0);
        grew = true;
    }

    bodyCount_ = bodies;
    if (bodies > bodyCapacity_)
    {
        bodyCapacity_ = bodies;
        accumulators_.assign(3 * (std::size_t{bodies} + 1), 0.0f);
        fixedSpin_.assign(std::size_t{bodies} + 1, 0);
    }
    else if (accumulators_.empty())
    {
        accumulators_.assign(3, 0.0f);
        fixedSpin_.assign(1, 0);
    }

    if (rows > 0)
    {
        std::fill_n(jacobian_.begin(), 6 * std::size_t{rows}, 0.0f);
        for (std::vector<float>* row : {&target_, &softness_, &lower_, &upper_})
        {
            std::fill_n(row->begin(), rows, 0.0f);
        }
        if (grew)
        {
            std::fill_n(multipliers_[0].begin(), rows, 0.0f);
            std::fill_n(multipliers_[1].begin(), rows, 0.0f);
        }
        for (std::uint32_t i = 0; i < rows; ++i)
        {
            records_[i].linkedRow = -1;
            records_[i].coefficient = 0.0f;
        }
    }
    if (bodies > 0)
    {
        std::fill(accumulators_.begin(), accumulators_.end(), 0.0f);
    }
    std::fill(fixedSpin_.begin(), fixedSpin_.end(), 0);
}

void ConstraintSolver::SetPositionCorrectionPhase(bool on)
{
    positionCorrectionPhase_ = on;
    Joint::PositionCorrectionPhase = on ? 1 : 0;
}

RowWindow ConstraintSolver::GetRowWindow(std::uint32_t first, std::uint32_t rows)
{
    ENGINE_ASSERT(first <= rowCount_ && rows <= rowCount_ - first);
    RowWindow window;
    window.jacobian = jacobian_.data() + 6 * std::size_t{first};
    window.target = target_.data() + first;
    window.softness = softness_.data() + first;
    window.lower = lower_.data() + first;
    window.upper = upper_.data() + first;
    window.records = records_.data() + first;
    window.rows = rows;
    return window;
}

void ConstraintSolver::Solve()
{
    Solve(settings_.iterations, settings_.warmStart);
}

namespace
{
// The accumulator offset (in floats) of a row's side. The sink lies past
// the last body; a side pointing there has its weighted row cleared, so
// it neither moves nor disturbs the others.
std::uint32_t AccumulatorOffset(const RigidBody* body, const float* acc, std::uint32_t sink)
{
    const float* accumulator = body != nullptr ? body->GetSolverAccumulator() : nullptr;
    if (accumulator == nullptr || accumulator < acc || accumulator >= acc + sink)
    {
        return sink;
    }
    return static_cast<std::uint32_t>(accumulator - acc);
}
#if defined(__SSE2__)
// Four consecutive rows of six floats as six lanes of four: entry k of row
// `lane` in lane `lane` of rows[k]; and back.
[[gnu::always_inline]] inline void LoadRows(const float* at, SseLanes::Value (&rows)[6])
{
    const float* const four[4] = {at, at + 6, at + 12, at + 18};
    GatherRows(four, rows);
}
[[gnu::always_inline]] inline void StoreRows(const SseLanes::Value (&rows)[6], float* at)
{
    using L = SseLanes;
    L::Value a0 = rows[0], a1 = rows[1], a2 = rows[2], a3 = rows[3];
    L::Transpose(a0, a1, a2, a3);
    L::StoreUnaligned(at, a0);
    L::StoreUnaligned(at + 6, a1);
    L::StoreUnaligned(at + 12, a2);
    L::StoreUnaligned(at + 18, a3);
    const L::Value low = L::UnpackLow(rows[4], rows[5]);   // row 0 and 1's pairs
    const L::Value high = L::UnpackHigh(rows[4], rows[5]); // row 2 and 3's pairs
    L::StorePair(at + 4, low);
    L::StoreHighPair(at + 10, low);
    L::StorePair(at + 16, high);
    L::StoreHighPair(at + 22, high);
}
#endif
// A row's multiplier x (or its change) on its sides' accumulators: body 1
// takes w[0..2] x, body 2 w[3..5] x, added in that order.
[[gnu::always_inline]] inline void AddToSides(float* a1, float* a2, const float* w, float x)
{
    a1[0] += w[0] * x;
    a1[1] += w[1] * x;
    a1[2] += w[2] * x;
    a2[0] += w[3] * x;
    a2[1] += w[4] * x;
    a2[2] += w[5] * x;
}
// In the velocity pass b = h c - J a, where a = M^-1 F + h v is the
// acceleration that would bring each body to rest within the step: the
// row then drives the constrained velocity after the step to c.
void RestingAcceleration(const RigidBody* body, float h, float* a)
{
    if (body == nullptr)
    {
        a[0] = a[1] = a[2] = 0.0f;
        return;
    }
    const MassProperties& mass = body->GetMassProperties();
    const float m = mass.GetInverseMass();
    const float inertia = mass.GetInverseInertia();
    const Math::Vector2D& force = body->GetForce();
    const Math::Vector2D& velocity = body->GetVelocity();
    a[0] = m * force.x + h * velocity.x;
    a[1] = m * force.y + h * velocity.y;
    a[2] = inertia * body->GetTorque() + h * body->GetAngularVelocityRadians();
}
} // namespace

std::uint32_t ConstraintSolver::TermsEntry(const RigidBody* body, std::uint32_t offset)
{
    const std::uint32_t bodies = bodyCount_;
    if (body == nullptr)
    {
        return bodies;
    }
    const bool moved = offset != 3 * bodyCapacity_;
    const std::uint32_t slot = offset / 3;
    std::uint32_t entry = slot;
    if (!moved || slot >= bodies || termsOwner_[slot] != nullptr)
    {
        entry = static_cast<std::uint32_t>(termsData_.size() / TermFloats);
        termsData_.resize(termsData_.size() + TermFloats);
    }
    else
    {
        termsOwner_[slot] = body;
    }
    float* const terms = &termsData_[TermFloats * std::size_t{entry}];
    if (!positionCorrectionPhase_)
    {
        RestingAcceleration(body, Simulation::inverseStep, terms);
    }
    else
    {
        terms[0] = terms[1] = terms[2] = 0.0f;
    }
    const MassProperties& mass = body->GetMassProperties();
    terms[3] = moved ? mass.GetInverseMass() : 0.0f;
    terms[4] = moved && fixedSpin_[slot] == 0 ? mass.GetInverseInertia() : 0.0f;
    // The slot the batched sweeps update: none for a side without one, nor
    // for one the rows never move (neither mass nor spin among the unknowns)
    // while its accumulator is +0, as every change it gets then leaves it.
    const float* const acc = &accumulators_[offset];
    const bool still = terms[3] == 0.0f && terms[4] == 0.0f && IsPositiveZero(acc[0]) &&
                       IsPositiveZero(acc[1]) && IsPositiveZero(acc[2]);
    termsSlot_.resize(termsData_.size() / TermFloats);
    termsSlot_[entry] = moved && !still ? static_cast<std::int32_t>(slot) : -1;
    return entry;
}

void ConstraintSolver::PrepareSides()
{
    const std::uint32_t rows = rowCount_;
    float* const acc = accumulators_.data();
    const std::uint32_t sink = 3 * bodyCapacity_;

    // What a row reads of each side's body, as an entry of TermFloats
    // floats: its resting acceleration (velocity pass), its inverse mass and
    // its inverse inertia as unknowns. A body's entry is the same for each
    // of its rows: worked out at its first row of the pass, in its slot's
    // entry, then read from there. A side without an accumulator slot, or
    // whose slot holds another body's entry (never so from the engine), gets
    // an entry of its own after them; a side with no body reads the zero
    // entry.
    const std::uint32_t bodies = bodyCount_;
    const std::uint32_t zeroEntry = bodies;
    termsData_.resize(TermFloats * (std::size_t{bodies} + 1));
    std::fill_n(termsData_.begin() + TermFloats * std::size_t{zeroEntry}, TermFloats, 0.0f);
    termsOwner_.assign(bodies, nullptr);
    termsSlot_.resize(std::size_t{bodies} + 1);
    termsSlot_[zeroEntry] = -1;
    termsIndex_.resize(2 * std::size_t{rows});
    // Each row's sides: accumulator offsets and entries. A constraint's
    // rows come one after another with the same bodies: a side with the body
    // of the row before takes what that row's side found.
    const RigidBody* last1 = nullptr;
    const RigidBody* last2 = nullptr;
    std::uint32_t lastOffset1 = sink, lastOffset2 = sink;
    std::uint32_t lastEntry1 = zeroEntry, lastEntry2 = zeroEntry;
    std::int32_t lastSlot1 = -1, lastSlot2 = -1;
    rowSlots_.resize(2 * std::size_t{rows});
    bool unchanged = scheduledLinks_.size() == rows;
    bool coupled = false;
    const auto side = [&](const RigidBody* body, std::uint32_t& offset) -> std::uint32_t
    {
        offset = AccumulatorOffset(body, acc, sink);
        const std::uint32_t slot = offset / 3;
        return slot < bodies && termsOwner_[slot] == body && body != nullptr ? slot
                                                                             : TermsEntry(body, offset);
    };
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        // A friction row's bounds follow a multiplier of this pass.
        ENGINE_ASSERT(records_[i].linkedRow < static_cast<std::int32_t>(rows));
        const RigidBody* body1 = records_[i].body1;
        const RigidBody* body2 = records_[i].body2;
        if (body1 != last1 || i == 0)
        {
            last1 = body1;
            lastEntry1 = side(body1, lastOffset1);
            lastSlot1 = termsSlot_[lastEntry1];
        }
        if (body2 != last2 || i == 0)
        {
            last2 = body2;
            lastEntry2 = side(body2, lastOffset2);
            lastSlot2 = termsSlot_[lastEntry2];
        }
        accumulator1_[i] = lastOffset1;
        accumulator2_[i] = lastOffset2;
        termsIndex_[2 * std::size_t{i}] = lastEntry1;
        termsIndex_[2 * std::size_t{i} + 1] = lastEntry2;
        coupled = coupled || (lastSlot1 >= 0 && lastSlot1 == lastSlot2);
        std::int32_t* const slots = &rowSlots_[2 * std::size_t{i}];
        unchanged = unchanged && slots[0] == lastSlot1 && slots[1] == lastSlot2 &&
                    scheduledLinks_[i] == records_[i].linkedRow;
        slots[0] = lastSlot1;
        slots[1] = lastSlot2;
    }
    slotsUnchanged_ = unchanged;
    selfCoupled_ = coupled;
}

void ConstraintSolver::PrepareRows(bool warmStart)
{
    const std::uint32_t rows = rowCount_;
    const float h = Simulation::inverseStep;
    const bool positionCorrection = positionCorrectionPhase_;

    float* const acc = accumulators_.data();
    float* const J = jacobian_.data();
    float* const B = weighted_.data();
    float* const lambda = multipliers_[positionCorrection ? 1 : 0].data();
    float* const b = rhs_.data();
    float* const s = softness_.data();
    float* const t = scratch_.data();
    const float* const target = target_.data();
    const float relaxation = settings_.relaxation;

    const float* const terms = termsData_.data();
    const std::uint32_t* const entries = termsIndex_.data();

    // A warm start begins every row from the multiplier it holds, whole: a
    // resting stack's contacts carry nearly the same load each step, and any
    // share of it dropped must be rebuilt by the sweeps, from the bottom of
    // the stack up. Added in row order, as each body's sum needs.
    const auto warm = [&](std::uint32_t i, const float* w)
    { AddToSides(acc + accumulator1_[i], acc + accumulator2_[i], w, lambda[i]); };

    // Then every row's own work in the order the steps depend on each
    // other: right-hand side (from the Jacobian as filled), weighted row
    // M^-1 J^T, the warm start's share of the accumulators, and last the
    // scaling by the row's factor relaxation / d, d = J B + s, so a sweep's
    // update is a plain dot product. Four rows at a time where the processor
    // has the lanes (each lane does the row's operations in the same order),
    // the rest one by one.
    std::uint32_t i = 0;
#if defined(__SSE2__)
    using L = SseLanes;
    const L::Value hs = L::Splat(h);
    const L::Value relaxations = L::Splat(relaxation);
    for (; i + 4 <= rows; i += 4)
    {
        const std::uint32_t* const e = entries + 2 * std::size_t{i};
        L::Value side1[5];
        L::Value side2[5];
#pragma GCC unroll 8
        for (std::size_t side = 0; side < 2; ++side)
        {
            const float* const sideTerms[4] = {
                terms + TermFloats * std::size_t{e[side]}, terms + TermFloats * std::size_t{e[2 + side]},
                terms + TermFloats * std::size_t{e[4 + side]}, terms + TermFloats * std::size_t{e[6 + side]}};
            LoadSideTerms(sideTerms, side == 0 ? side1 : side2);
        }
        float* const j = J + 6 * std::size_t{i};
        L::Value jv[6];
        LoadRows(j, jv);
        const FourRows prepared =
            PrepareFourRows(jv, side1, side2, L::LoadUnaligned(target + i), L::LoadUnaligned(s + i), hs,
                            relaxations, positionCorrection);
        L::StoreUnaligned(s + i, prepared.softness);
        float* const w = B + 6 * std::size_t{i};
        StoreRows(prepared.weighted, w);
        if (warmStart)
        {
#pragma GCC unroll 8
            for (std::uint32_t lane = 0; lane < 4; ++lane)
            {
                warm(i + lane, w + 6 * lane);
            }
        }
#pragma GCC unroll 8
        for (L::Value& entry : jv)
        {
            entry = L::Mul(entry, prepared.factor);
        }
        StoreRows(jv, j);
        L::StoreUnaligned(b + i, L::Mul(prepared.rhs, prepared.factor));
        L::StoreUnaligned(t + i, L::Mul(prepared.softness, prepared.factor));
    }
#endif
    for (; i < rows; ++i)
    {
        const float* const terms1 = terms + TermFloats * std::size_t{entries[2 * std::size_t{i}]};
        const float* const terms2 = terms + TermFloats * std::size_t{entries[2 * std::size_t{i} + 1]};
        // The row is read into locals once: the stores below must not be
        // read back before they have left the core.
        float* const j = J + 6 * std::size_t{i};
        const float j0 = j[0], j1 = j[1], j2 = j[2], j3 = j[3], j4 = j[4], j5 = j[5];
        if (positionCorrection)
        {
            b[i] = h * target[i];
        }
        else
        {
            float sum = 0.0f;
            sum += j0 * terms1[0];
            sum += j1 * terms1[1];
            sum += j2 * terms1[2];
            sum += j3 * terms2[0];
            sum += j4 * terms2[1];
            sum += j5 * terms2[2];
            b[i] = h * target[i] - sum;
        }

        const float softness = s[i] * h;
        s[i] = softness;
        const float m1 = terms1[3], i1 = terms1[4];
        const float m2 = terms2[3], i2 = terms2[4];
        const float w0 = m1 * j0, w1 = m1 * j1, w2 = i1 * j2, w3 = m2 * j3, w4 = m2 * j4, w5 = i2 * j5;
        float* const w = B + 6 * std::size_t{i};
        w[0] = w0;
        w[1] = w1;
        w[2] = w2;
        w[3] = w3;
        w[4] = w4;
        w[5] = w5;
        if (warmStart)
        {
            warm(i, w);
        }

        float d = 0.0f;
        d += j0 * w0;
        d += j1 * w1;
        d += j2 * w2;
        d += j3 * w3;
        d += j4 * w4;
        d += j5 * w5;
        d += softness;
        const float f = d != 0.0f ? relaxation / d : 0.0f;
        j[0] = j0 * f;
        j[1] = j1 * f;
        j[2] = j2 * f;
        j[3] = j3 * f;
        j[4] = j4 * f;
        j[5] = j5 * f;
        b[i] *= f;
        t[i] = softness * f;
    }
}

namespace
{
// Subnormal floats for the length of a solve: results below the smallest
// normal float are taken as zero, and so are such inputs. A pile or stack at
// rest drives the multipliers' changes towards zero, and each operation on a
// subnormal costs the processor a hundred times an ordinary one; a change
// that small moves nothing. Every sweep, row by row or batched, runs under
// the same mode, so they still agree bit for bit.
class FlushSubnormals
{
public:
#if defined(__SSE2__)
    FlushSubnormals() : saved_(GetFloatControl())
    {
        SetFloatControl(saved_ | FlushToZero | SubnormalsAreZero);
    }
    ~FlushSubnormals()
    {
        SetFloatControl(saved_);
    }

private:
    static constexpr unsigned FlushToZero = 0x8000;
    static constexpr unsigned SubnormalsAreZero = 0x0040;
    unsigned saved_;
#endif
};
} // namespace

void ConstraintSolver::Solve(std::uint32_t sweeps, bool warmStart)
{
    const std::uint32_t rows = rowCount_;
    if (rows == 0)
    {
        return;
    }
    const FlushSubnormals flush;
    // Each phase warm starts from its own last solve: a velocity pass's
    // multipliers hold weight, a correction pass's remove penetration.
    if (!warmStart)
    {
        std::fill_n(multipliers_[positionCorrectionPhase_ ? 1 : 0].data(), rows, 0.0f);
    }
    PrepareSides();
    // Rows the batched sweeps take are prepared straight into the packed
    // batches; the rest, and rows whose batched result cannot be promised
    // (the row arrays and accumulators are still as filled), row by row.
    if (sweeps == 0 || !SweepBatches(sweeps, warmStart))
    {
        if (sweeps == 0)
        {
            scheduledLinks_.clear();
        }
        PrepareRows(warmStart);
        SweepRows(sweeps);
    }

    float* const acc = accumulators_.data();
    const std::uint32_t sink = 3 * bodyCapacity_;
    // The sink took what the immovable sides were given; it is no body's.
    acc[sink] = acc[sink + 1] = acc[sink + 2] = 0.0f;
}

void ConstraintSolver::SweepRows(std::uint32_t sweeps)
{
    const std::uint32_t rows = rowCount_;
    float* const acc = accumulators_.data();
    const float* const J = jacobian_.data();
    const float* const B = weighted_.data();
    float* const lambda = multipliers_[positionCorrectionPhase_ ? 1 : 0].data();
    const float* const b = rhs_.data();
    const float* const t = scratch_.data();
    const RowRecord* const records = records_.data();
    const std::uint32_t* const offset1 = accumulator1_.data();
    const std::uint32_t* const offset2 = accumulator2_.data();
    float* const lower = lower_.data();
    float* const upper = upper_.data();
    // The multiplier of row i, its bounds as the row leaves them, and its
    // change: the clamped step from c - J . a (where J . a is zero, c
    // itself, never c - (-0), which turns -0 into +0).
    const auto step = [&](std::uint32_t i, float dot) -> float
    {
        const float c = b[i] - lambda[i] * t[i];
        float delta = dot == 0.0f ? c : c - dot;
        const std::int32_t link = records[i].linkedRow;
        if (link >= 0)
        {
            upper[i] = lambda[link] * records[i].coefficient;
            lower[i] = -upper[i];
        }
        const float old = lambda[i];
        const float next = old + delta;
        if (lower[i] > next)
        {
            lambda[i] = lower[i];
            delta = lower[i] - old;
        }
        else if (next > upper[i])
        {
            lambda[i] = upper[i];
            delta = upper[i] - old;
        }
        else
        {
            lambda[i] = next;
        }
        return delta;
    };
    // Rows of one constraint come one after another on the same two
    // bodies. The accumulators the last row stored stay in registers, and a
    // row on the same two bodies starts from those rather than from memory,
    // which keeps the store and its reload out of the chain of updates that
    // runs from row to row. Every row still stores what it changes, so a
    // row on other bodies reads memory as it stands.
    constexpr std::uint32_t None = ~std::uint32_t{0};
    for (std::uint32_t sweep = 0; sweep < sweeps; ++sweep)
    {
        std::uint32_t held1 = None;
        std::uint32_t held2 = None;
        float x1 = 0.0f, y1 = 0.0f, w1 = 0.0f, x2 = 0.0f, y2 = 0.0f, w2 = 0.0f;
        for (std::uint32_t i = 0; i < rows; ++i)
        {
            const float* j = J + 6 * std::size_t{i};
            const float* w = B + 6 * std::size_t{i};
            const std::uint32_t o1 = offset1[i];
            const std::uint32_t o2 = offset2[i];
            float* a1 = acc + o1;
            float* a2 = acc + o2;
            if (o1 == o2)
            {
                // One accumulator on both sides: body 2's share adds to
                // what body 1's left, as the stores in turn give it.
                float dot1 = j[0] * a1[0];
                dot1 += j[1] * a1[1];
                dot1 += j[2] * a1[2];
                float dot2 = j[3] * a2[0];
                dot2 += j[4] * a2[1];
                dot2 += j[5] * a2[2];
                AddToSides(a1, a2, w, step(i, dot1 + dot2));
                held1 = held2 = None;
                continue;
            }
            if (o1 != held1 || o2 != held2)
            {
                // A body of the last row on the other side (a chain's next
                // link) still comes from its register.
                float n1x, n1y, n1w;
                if (o1 == held1)
                {
                    n1x = x1, n1y = y1, n1w = w1;
                }
                else if (o1 == held2)
                {
                    n1x = x2, n1y = y2, n1w = w2;
                }
                else
                {
                    n1x = a1[0], n1y = a1[1], n1w = a1[2];
                }
                if (o2 == held1)
                {
                    x2 = x1, y2 = y1, w2 = w1;
                }
                else if (o2 != held2)
                {
                    x2 = a2[0], y2 = a2[1], w2 = a2[2];
                }
                x1 = n1x, y1 = n1y, w1 = n1w;
                held1 = o1;
                held2 = o2;
            }
            // J . a as two sums, one per body, each added in turn: the two
            // chains of adds run side by side.
            float dot1 = j[0] * x1;
            dot1 += j[1] * y1;
            dot1 += j[2] * w1;
            float dot2 = j[3] * x2;
            dot2 += j[4] * y2;
            dot2 += j[5] * w2;
            const float delta = step(i, dot1 + dot2);
            x1 += w[0] * delta;
            y1 += w[1] * delta;
            w1 += w[2] * delta;
            x2 += w[3] * delta;
            y2 += w[4] * delta;
            w2 += w[5] * delta;
            a1[0] = x1;
            a1[1] = y1;
            a1[2] = w1;
            a2[0] = x2;
            a2[1] = y2;
            a2[2] = w2;
        }
    }
}

void ConstraintSolver::WriteSettings(Core::File& file) const
{
    file << settings_.iterations << settings_.warmStart << settings_.relaxation;
}

bool ConstraintSolver::ReadSettings(Core::File& file, Settings& settings)
{
    Settings read;
    file >> read.iterations >> read.warmStart >> read.relaxation;
    if (file.Failed())
    {
        return false;
    }
    settings = read;
    return true;
}

} // namespace Physics2D
