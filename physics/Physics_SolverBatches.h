#pragma once

// The packed batches of the constraint solver's batched sweeps: what the
// schedule (Physics_ConstraintSolverSchedule.cpp) fills and the kernels
// (Physics_ConstraintSolverKernels.cpp) read. Internal to the solver.
//
// A sweep's result depends only on the order in which each body's rows
// update it (and a friction row on when its normal row was last updated):
// rows that share no movable body can run in any order, so running them side
// by side gives the row-by-row result bit for bit. Four such rows make a
// batch; each lane of the vector operations does exactly the row's
// floating-point operations, in the same order (or, where noted, ones that
// give the same bits for every input).
//
// A side that the rows never move (no inverse mass, no free spin, a zero
// accumulator) only ever gets +-0 added while every change is finite, so its
// accumulator stays +0; such sides read a zero slot (one per side and lane
// of a batch) and tie no rows together. Should a change not be finite (which
// would spread through the real accumulator of that side), a warm start's
// share included, the batched result is dropped and the rows are prepared
// and run one by one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Physics2D
{

// Floats per batch: Jacobian and weighted rows (6 x 4 lanes each, in the
// order x1, x2, y1, y2, w1, w2, so one 8-float block holds a component of
// both bodies), then right-hand side, softness term, friction coefficient,
// lower and upper bound and the linked-row mask (4 lanes each).
inline constexpr std::size_t BatchJ = 0;
inline constexpr std::size_t BatchW = 24;
inline constexpr std::size_t BatchB = 48;
inline constexpr std::size_t BatchT = 52;
inline constexpr std::size_t BatchCoefficient = 56;
inline constexpr std::size_t BatchLower = 60;
inline constexpr std::size_t BatchUpper = 64;
inline constexpr std::size_t BatchLinked = 68;
inline constexpr std::size_t BatchFloats = 72;
// Where the lanes of a row's k-th Jacobian (or weighted) entry start.
constexpr std::size_t BatchRowEntry(std::size_t k)
{
    return 8 * (k % 3) + 4 * (k / 3);
}
// Ints per batch: each lane's accumulator offset (floats) for body 1 and 2,
// and the lane holding the row its bounds follow (its own when none).
inline constexpr std::size_t BatchSlots = 0;
inline constexpr std::size_t BatchFollowed = 8;
// Then, for the kernels that keep the last batch's results in registers:
// per side and lane (body 1 lanes, then body 2 lanes), which of the last
// batch's eight side-lanes wrote its slot, the sign bit set where one did;
// per lane, which of the last batch's lanes holds the row its bounds follow,
// the sign bit set where one does. The slots in pairs (lane k's body 1 and
// body 2) to read (where taken from the registers, the writer slot of the
// side-lane that wrote it: see WriterSlots) and to store. The followed
// lanes to read: a lane's own where it is taken from the registers, so the
// reads never wait for the last batch's stores. Last, whether any lane
// reads the multiplier its bounds follow from memory.
//
// A batch's ints span three cache lines (the index is aligned to them).
// Where no batch reads what the one before wrote, the slots read are the
// ones stored and the followed lanes to read are the followed lanes: the
// kernel for such a schedule reads the last line alone.
inline constexpr std::size_t BatchForwardSlot = 12;
inline constexpr std::size_t BatchForwardFollowed = 20;
inline constexpr std::size_t BatchReadSlotPairs = 24;
inline constexpr std::size_t BatchSlotPairs = 32;
inline constexpr std::size_t BatchReadFollowed = 40;
inline constexpr std::size_t BatchReadsFollowed = 44;
inline constexpr std::size_t BatchIndices = 48;
// Zero slots past the bodies' (see Physics_ConstraintSolverSchedule.cpp):
// one per side and lane, for even and for odd batches.
inline constexpr std::int32_t ZeroSlots = 16;
// Writer slots past those, never written: a lane whose value the batch
// before wrote reads the one of the side-lane that wrote it in its place,
// whose floats each hold that side-lane's number as bits.
inline constexpr std::int32_t WriterSlots = 8;
inline constexpr std::int32_t Forwarded = std::numeric_limits<std::int32_t>::min();

inline bool IsPositiveZero(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;
}

} // namespace Physics2D
