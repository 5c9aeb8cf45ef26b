#include "physics/Physics_ConstraintSolver.h"

#include "core/Core_File.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Simulation.h"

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

void ConstraintSolver::PrepareRows(bool warmStart)
{
    const std::uint32_t rows = rowCount_;
    const float h = Simulation::inverseStep;
    const bool positionCorrection = positionCorrectionPhase_;

    float* const acc = accumulators_.data();
    const std::uint32_t sink = 3 * bodyCapacity_;
    float* const J = jacobian_.data();
    float* const B = weighted_.data();
    float* const lambda = multipliers_[positionCorrection ? 1 : 0].data();
    float* const b = rhs_.data();
    float* const s = softness_.data();
    float* const t = scratch_.data();
    const float* const target = target_.data();
    const std::uint8_t* const fixedSpin = fixedSpin_.data();
    const float relaxation = settings_.relaxation;

    // A body's terms are the same for each of its rows: worked out at its
    // first row of the pass (a side without an accumulator slot, every
    // time), then read from its slot. A slot remembers its body, so a slot
    // two bodies share (never so from the engine) still gives each its own.
    bodyTerms_.resize(std::size_t{bodyCount_});
    for (BodyTerms& terms : bodyTerms_)
    {
        terms.body = nullptr;
    }
    BodyTerms scratch1;
    BodyTerms scratch2;
    const auto termsOf = [&](const RigidBody* body, std::uint32_t offset,
                             BodyTerms& scratch) -> const BodyTerms&
    {
        const bool moved = body != nullptr && offset != sink;
        BodyTerms& terms = moved ? bodyTerms_[offset / 3] : scratch;
        if (moved && terms.body == body)
        {
            return terms;
        }
        terms.body = body;
        if (!positionCorrection)
        {
            RestingAcceleration(body, h, terms.resting);
        }
        terms.inverseMass = moved ? body->GetMassProperties().GetInverseMass() : 0.0f;
        terms.inverseInertia =
            moved && fixedSpin[offset / 3] == 0 ? body->GetMassProperties().GetInverseInertia() : 0.0f;
        return terms;
    };

    // One pass over the rows does every row's own work in the order the
    // steps depend on each other: accumulator offsets, right-hand side (from
    // the Jacobian as filled), weighted row M^-1 J^T, the warm start's share
    // of the accumulators (in row order, as each body's sum needs), and last
    // the scaling by the row's factor.
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        // A friction row's bounds follow a multiplier of this pass.
        ENGINE_ASSERT(records_[i].linkedRow < static_cast<std::int32_t>(rows));
        const RigidBody* body1 = records_[i].body1;
        const RigidBody* body2 = records_[i].body2;
        const std::uint32_t offset1 = AccumulatorOffset(body1, acc, sink);
        const std::uint32_t offset2 = AccumulatorOffset(body2, acc, sink);
        accumulator1_[i] = offset1;
        accumulator2_[i] = offset2;
        // The row is read into locals once: the stores below must not be
        // read back before they have left the core.
        float* const j = J + 6 * std::size_t{i};
        const float j0 = j[0], j1 = j[1], j2 = j[2], j3 = j[3], j4 = j[4], j5 = j[5];

        const BodyTerms& terms1 = termsOf(body1, offset1, scratch1);
        const BodyTerms& terms2 = termsOf(body2, offset2, scratch2);
        if (positionCorrection)
        {
            b[i] = h * target[i];
        }
        else
        {
            float sum = 0.0f;
            sum += j0 * terms1.resting[0];
            sum += j1 * terms1.resting[1];
            sum += j2 * terms1.resting[2];
            sum += j3 * terms2.resting[0];
            sum += j4 * terms2.resting[1];
            sum += j5 * terms2.resting[2];
            b[i] = h * target[i] - sum;
        }

        const float softness = s[i] * h;
        s[i] = softness;
        const float m1 = terms1.inverseMass, i1 = terms1.inverseInertia;
        const float m2 = terms2.inverseMass, i2 = terms2.inverseInertia;
        const float w0 = m1 * j0, w1 = m1 * j1, w2 = i1 * j2, w3 = m2 * j3, w4 = m2 * j4, w5 = i2 * j5;
        float* const w = B + 6 * std::size_t{i};
        w[0] = w0;
        w[1] = w1;
        w[2] = w2;
        w[3] = w3;
        w[4] = w4;
        w[5] = w5;
        immovable_[i] = static_cast<std::uint8_t>((m1 == 0.0f && i1 == 0.0f ? 1 : 0) |
                                                  (m2 == 0.0f && i2 == 0.0f ? 2 : 0));

        // A warm start begins every row from the multiplier it holds, whole:
        // a resting stack's contacts carry nearly the same load each step,
        // and any share of it dropped must be rebuilt by the sweeps, from the
        // bottom of the stack up.
        if (warmStart)
        {
            const float l = lambda[i];
            float* a1 = acc + offset1;
            float* a2 = acc + offset2;
            a1[0] += w0 * l;
            a1[1] += w1 * l;
            a1[2] += w2 * l;
            a2[0] += w3 * l;
            a2[1] += w4 * l;
            a2[2] += w5 * l;
        }

        // Each row is scaled by its factor relaxation / d, d = J B + s, so a
        // sweep's update is a plain dot product.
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

void ConstraintSolver::Solve(std::uint32_t sweeps, bool warmStart)
{
    const std::uint32_t rows = rowCount_;
    if (rows == 0)
    {
        return;
    }
    if (immovable_.size() < rows)
    {
        immovable_.resize(rows);
    }
    // Each phase warm starts from its own last solve: a velocity pass's
    // multipliers hold weight, a correction pass's remove penetration.
    if (!warmStart)
    {
        std::fill_n(multipliers_[positionCorrectionPhase_ ? 1 : 0].data(), rows, 0.0f);
    }
    PrepareRows(warmStart);

    float* const acc = accumulators_.data();
    const std::uint32_t sink = 3 * bodyCapacity_;
    if (sweeps > 0 && !SweepBatches(sweeps))
    {
        SweepRows(sweeps);
    }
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
    for (std::uint32_t sweep = 0; sweep < sweeps; ++sweep)
    {
        for (std::uint32_t i = 0; i < rows; ++i)
        {
            const float* j = J + 6 * std::size_t{i};
            const float* w = B + 6 * std::size_t{i};
            float* a1 = acc + offset1[i];
            float* a2 = acc + offset2[i];
            // J . a as two sums, one per body, each added in turn: the two
            // chains of adds run side by side. Where J . a is zero the
            // change is c itself (never c - (-0), which turns -0 into +0).
            float dot1 = j[0] * a1[0];
            dot1 += j[1] * a1[1];
            dot1 += j[2] * a1[2];
            float dot2 = j[3] * a2[0];
            dot2 += j[4] * a2[1];
            dot2 += j[5] * a2[2];
            const float dot = dot1 + dot2;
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

            a1[0] += w[0] * delta;
            a1[1] += w[1] * delta;
            a1[2] += w[2] * delta;
            a2[0] += w[3] * delta;
            a2[1] += w[4] * delta;
            a2[2] += w[5] * delta;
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
