/*
 * Shared joint state and its archive record: row counts, correction factor, flags and the two
 * bound bodies, with a default row count and an inert filler for kinds whose placement leaves the
 * float range. Reading runs in two steps, ReadBase into a BaseRecord and then CommitBase, so a
 * kind can read its own fields in between and change nothing when any read fails.
 */
#include "physics/Physics_Joint.h"
#include "physics/Physics_ReadChecks.h"

#include "core/Core_File.h"
#include "physics/Physics_Simulation.h"

#include <algorithm>

namespace Physics2D
{

Joint::Joint(std::uint32_t kindCode, std::uint32_t maximumRows, bool contact)
    : kindCode_(kindCode), maximumRows_(maximumRows), contactFlag_(contact ? 1 : 0)
{
}

// Copies every stored field; the kept multipliers and the engine's list stamp start from their
// zero initialisers instead of following the other joint.
Joint::Joint(const Joint& other)
    : Core::Object(other), kindCode_(other.kindCode_), maximumRows_(other.maximumRows_), rows_(other.rows_),
      active_(other.active_), correctionFactor_(other.correctionFactor_), contactFlag_(other.contactFlag_),
      body1_(other.body1_), body2_(other.body2_)
{
}

void Joint::SetCorrectionFactor(float factor)
{
    // Out-of-range values go to the nearest bound: 1.5 becomes 1 and -0.2 becomes 0.
    correctionFactor_ = std::clamp(factor, 0.0f, 1.0f);
}

std::uint32_t Joint::CountRows()
{
    // The base always counts its maximum, and the count is also kept in rows_, which Write stores.
    rows_ = maximumRows_;
    return rows_;
}

void Joint::FillInertRows(const RowWindow& window)
{
    for (std::uint32_t row = 0; row < window.rows; ++row)
    {
        window.SetJacobian(row, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        // Zero target and softness with unbounded limits, so together with the zero Jacobian the
        // row constrains nothing.
        window.SetRow(row, 0.0f, 0.0f, -Simulation::plusInfinity, Simulation::plusInfinity);
    }
}

bool Joint::NeitherIsStatic() const
{
    const RigidBody* ground = Simulation::staticBody;
    return body1_.Get() != ground && body2_.Get() != ground;
}

void Joint::Write(Core::File& file) const
{
    // Field order must match ReadBase, and the class-wide phase is written with every joint.
    file << kindCode_ << maximumRows_ << rows_ << active_ << correctionFactor_ << PositionCorrectionPhase
         << contactFlag_;
    file.WriteObject(body1_.Get());
    file.WriteObject(body2_.Get());
}

bool Joint::ReadBase(Core::File& file, BaseRecord& record) const
{
    file >> record.kindCode >> record.maximumRows >> record.rows >> record.active;
    ReadFinite(file, record.correctionFactor);
    file >> record.positionCorrectionPhase >> record.contactFlag;
    // Stops before resolving body references when the fixed-size fields ran short.
    if (file.Failed())
    {
        return false;
    }
    Core::ReadRefPtr(file, record.body1);
    Core::ReadRefPtr(file, record.body2);
    if (file.Failed())
    {
        return false;
    }
    // The row storage is sized by what joints count: a stored joint may ask
    // for fewer rows than its kind fills, never for more.
    if (record.maximumRows > GetRowCapacity() || record.rows > GetRowCapacity())
    {
        // Marks the whole archive bad, not only this joint.
        file.SetError(Core::FileError::BadData);
        return false;
    }
    return true;
}

void Joint::CommitBase(Core::File& file, const BaseRecord& record)
{
    kindCode_ = record.kindCode;
    maximumRows_ = record.maximumRows;
    rows_ = record.rows;
    active_ = record.active;
    correctionFactor_ = record.correctionFactor;
    // Class-wide: it changes only once the whole archive has read without
    // fault.
    file.AtEndOfRead(
        [&file, phase = record.positionCorrectionPhase]
        {
            if (!file.Failed())
            {
                PositionCorrectionPhase = phase;
            }
        });
    contactFlag_ = record.contactFlag;
    body1_ = record.body1;
    body2_ = record.body2;
}

void Joint::Read(Core::File& file)
{
    BaseRecord record;
    if (ReadBase(file, record))
    {
        CommitBase(file, record);
    }
}

} // namespace Physics2D
