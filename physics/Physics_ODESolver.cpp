/*
 * Fixed-step integrators for a state vector, sharing the state, the derivative, the time and any
 * extra work vectors a method needs. Each Step calls the derivative function through Evaluate one
 * or more times, advances the state by h, and leaves the new state in both state_ and derivative_,
 * which is what the archive stores. Extra vectors are reached by index through GetExtra, so Write,
 * Read, Restart and IsFinite handle every method alike. Read checks the lengths and finiteness of
 * everything before replacing anything.
 */
#include "physics/Physics_ODESolver.h"

#include "core/Core_Assert.h"
#include "core/Core_File.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace Physics2D
{

namespace
{

void WriteVector(Core::File& file, const std::vector<float>& values)
{
    // The count is written even for an empty vector, so ReadVector always finds one.
    file << static_cast<std::uint32_t>(values.size());
    if (!values.empty())
    {
        file.Write(values.data(), static_cast<std::uint32_t>(values.size() * sizeof(float)));
    }
}

// A u32 count, then that many floats; the count is checked against the bytes
// left before anything is allocated.
bool ReadVector(Core::File& file, std::vector<float>& values)
{
    std::uint32_t count = 0;
    // Require checks the bytes left before resizing: a count of 1000 needs 4000 bytes to be
    // present, so a large bogus count fails instead of allocating.
    if (!file.ReadExact(&count, sizeof count) || !file.Require(std::uint64_t{count} * sizeof(float)))
    {
        return false;
    }
    values.resize(count);
    return count == 0 || file.ReadExact(values.data(), count * static_cast<std::uint32_t>(sizeof(float)));
}

} // namespace

// --- ODESolver -----------------------------------------------------------------

ODESolver::ODESolver() = default;

// derivative_ starts as a copy of the initial state so that it has the state's length.
ODESolver::ODESolver(DerivativeFunction function, const std::vector<float>& initialState, void* userData)
    : function_(function), state_(initialState), derivative_(initialState), userData_(userData)
{
}

std::vector<float>& ODESolver::GetExtra(std::uint32_t)
{
    ENGINE_ASSERT(false && "this solver has no extra vectors");
    return derivative_;
}

void ODESolver::Evaluate(float time, const std::vector<float>& in, std::vector<float>& out) const
{
    if (function_ != nullptr)
    {
        function_(time, in, out, userData_);
    }
    else
    {
        // With no derivative function every derivative is zero, so a step leaves the state
        // unchanged.
        out.assign(out.size(), 0.0f);
    }
}

void ODESolver::Write(Core::File& file) const
{
    WriteVector(file, state_);
    WriteVector(file, derivative_);
    // The order is state, derivative, time, then each extra vector, and Read expects the same
    // order.
    file << time_;
    for (std::uint32_t i = 0; i < GetExtraCount(); ++i)
    {
        WriteVector(file, GetExtra(i));
    }
}

bool ODESolver::IsFinite() const
{
    // Every body checks its two solvers each step. A float is finite unless
    // its exponent bits are all set: the largest magnitude, as a word, of all
    // the values tells, with no branch per value.
    const auto largest = [](const std::vector<float>& values)
    {
        std::uint32_t word = 0;
        for (const float v : values)
        {
            // Clearing the sign bit makes the word grow with the magnitude, so one maximum covers
            // every value.
            word = std::max(word, std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu);
        }
        return word;
    };
    std::uint32_t word = std::max(largest(state_), largest(derivative_));
    word = std::max(word, std::bit_cast<std::uint32_t>(time_) & 0x7FFFFFFFu);
    for (std::uint32_t i = 0, extras = GetExtraCount(); i < extras; ++i)
    {
        word = std::max(word, largest(GetExtra(i)));
    }
    // 0x7F800000 is infinity with the sign cleared, and NaN words lie above it, so either one
    // fails the check. For example, 1.0f is 0x3F800000 and passes.
    return word < 0x7F800000u;
}

void ODESolver::Restart(const std::vector<float>& state)
{
    // The time is kept. The derivative and extras are zeroed at their current lengths, which may
    // differ from the new state's length until the next Step resizes them.
    state_ = state;
    std::fill(derivative_.begin(), derivative_.end(), 0.0f);
    for (std::uint32_t i = 0; i < GetExtraCount(); ++i)
    {
        std::vector<float>& extra = GetExtra(i);
        std::fill(extra.begin(), extra.end(), 0.0f);
    }
}

void ODESolver::Read(Core::File& file)
{
    std::vector<float> state;
    std::vector<float> derivative;
    float time = 0.0f;
    if (!ReadVector(file, state) || !ReadVector(file, derivative) || !file.ReadExact(&time, sizeof time))
    {
        return;
    }
    const std::uint32_t extraCount = GetExtraCount();
    // The extras are read into locals as well, so a short read leaves the solver as it was.
    std::vector<std::vector<float>> extras(extraCount);
    for (std::vector<float>& extra : extras)
    {
        if (!ReadVector(file, extra))
        {
            return;
        }
    }
    // A step indexes every vector by the state's index: vectors of another
    // length would take it out of bounds.
    bool sameLength = derivative.size() == state.size();
    for (const std::vector<float>& extra : extras)
    {
        sameLength = sameLength && extra.size() == state.size();
    }
    const auto finite = [](const std::vector<float>& values)
    { return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }); };
    bool sound = sameLength && finite(state) && finite(derivative) && std::isfinite(time);
    for (const std::vector<float>& extra : extras)
    {
        sound = sound && finite(extra);
    }
    if (!sound)
    {
        // Marks the archive bad, and the solver keeps its previous vectors.
        file.SetError(Core::FileError::BadData);
        return;
    }
    state_ = std::move(state);
    derivative_ = std::move(derivative);
    time_ = time;
    for (std::uint32_t i = 0; i < extraCount; ++i)
    {
        GetExtra(i) = std::move(extras[i]);
    }
}

// --- Euler ---------------------------------------------------------------------

CORE_DEFINE_OBJECT(ODESolverEuler, "Physics2D::ODESolverEuler", "ODESolverEuler", "Physics_ODESolver",
                   __LINE__)

ODESolverEuler::ODESolverEuler(DerivativeFunction function, const std::vector<float>& initialState,
                               void* userData)
    : ODESolver(function, initialState, userData)
{
}

void ODESolverEuler::Step(float h)
{
    const std::size_t n = state_.size();
    derivative_.resize(n);
    Evaluate(time_, state_, derivative_);
    // The new state stands in both vectors, as the record keeps it.
    for (std::size_t i = 0; i < n; ++i)
    {
        // For example, a state of 1, a derivative of 2 and h = 0.1 give 1.2 in both vectors.
        derivative_[i] = state_[i] + h * derivative_[i];
        state_[i] = derivative_[i];
    }
    time_ += h;
}

// --- Heun ----------------------------------------------------------------------

CORE_DEFINE_OBJECT(ODESolverHeun, "Physics2D::ODESolverHeun", "ODESolverHeun", "Physics_ODESolver", __LINE__)

ODESolverHeun::ODESolverHeun(DerivativeFunction function, const std::vector<float>& initialState,
                             void* userData)
    : ODESolver(function, initialState, userData), predicted_(initialState)
{
}

std::vector<float>& ODESolverHeun::GetExtra(std::uint32_t)
{
    return predicted_;
}

void ODESolverHeun::Step(float h)
{
    const std::size_t n = state_.size();
    // Resized to the state's length so the index loops stay in bounds after a restart with a
    // longer state.
    derivative_.resize(n);
    predicted_.resize(n);
    std::vector<float>& d = derivative_;
    std::vector<float>& p = predicted_;
    Evaluate(time_, state_, d);
    for (std::size_t i = 0; i < n; ++i)
    {
        p[i] = state_[i] + h * d[i];
    }
    // p is both the input and the output here: the predicted state is replaced by its derivative.
    Evaluate(time_ + h, p, p);
    const float halfStep = h * 0.5f;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Averages the two slopes: a start slope of 2, an end slope of 4 and h = 0.1 add 0.3 to
        // the state.
        d[i] = state_[i] + (p[i] + d[i]) * halfStep;
        state_[i] = d[i];
    }
    time_ += h;
}

// --- Runge-Kutta ---------------------------------------------------------------

CORE_DEFINE_OBJECT(ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4", "ODESolverRungeKuttaN4",
                   "Physics_ODESolver", __LINE__)

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(DerivativeFunction function,
                                             const std::vector<float>& initialState, void* userData)
    : ODESolver(function, initialState, userData), k1_(initialState), k2_(initialState), k3_(initialState),
      k4_(initialState)
{
}

std::vector<float>& ODESolverRungeKuttaN4::GetExtra(std::uint32_t index)
{
    switch (index)
    {
    case 0:
        return k1_;
    case 1:
        return k2_;
    case 2:
        return k3_;
    default:
        return k4_;
    }
}

void ODESolverRungeKuttaN4::Step(float h)
{
    const std::size_t n = state_.size();
    for (std::vector<float>* v : {&derivative_, &k1_, &k2_, &k3_, &k4_})
    {
        v->resize(n);
    }
    const std::vector<float>& y = state_;
    const float g = h * 0.5f;

    // Each k vector first holds the trial state for its stage and then, after Evaluate, that
    // stage's derivative in place.
    Evaluate(time_, y, k1_);
    for (std::size_t i = 0; i < n; ++i)
    {
        k2_[i] = y[i] + g * k1_[i];
    }
    Evaluate(time_ + g, k2_, k2_);
    for (std::size_t i = 0; i < n; ++i)
    {
        k3_[i] = y[i] + g * k2_[i];
    }
    Evaluate(time_ + g, k3_, k3_);
    for (std::size_t i = 0; i < n; ++i)
    {
        k4_[i] = y[i] + h * k3_[i];
    }
    Evaluate(time_ + h, k4_, k4_);

    const float weight = h * SixthWeight;
    for (std::size_t i = 0; i < n; ++i)
    {
        const float twoK2 = 2.0f * k2_[i];
        const float twoK3 = 2.0f * k3_[i];
        const float sum = k1_[i] + twoK2 + twoK3 + k4_[i];
        // The new state comes from the weighted sum k1 + 2k2 + 2k3 + k4. It is written to
        // derivative_ first and then copied, so both vectors hold it.
        derivative_[i] = y[i] + sum * weight;
    }
    state_ = derivative_;
    time_ += h;
}

} // namespace Physics2D
