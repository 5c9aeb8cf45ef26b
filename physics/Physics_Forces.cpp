/*
 * Keeps a body's forces in slots indexed by id. Add reuses the most recently freed id before
 * appending. RemoveForce empties a slot and frees its id. Accumulate updates each held force once
 * per step, sums its force and torque into the caller's totals, and drops the forces that expired.
 * Forces in the slots are bound to the container's body_, and Unbind clears only a force still
 * bound to that body. Read checks the whole saved state before replacing anything, so a bad file
 * leaves the current forces as they were.
 */
#include "physics/Physics_Forces.h"

#include "core/Core_File.h"
#include "core/Core_ScriptBridge.h"

namespace Physics2D
{

Forces::~Forces()
{
    // Unbinding here means a force kept alive by another reference stops naming this body.
    for (const Core::RefPtr<Force>& force : slots_)
    {
        Unbind(force.Get());
    }
}

void Forces::PushToScript(lua_State* state)
{
    Core::PushUserdata(state, this, ScriptTypeName);
}

void Forces::Unbind(Force* force) const
{
    // A force that has since been bound to another body is left alone.
    if (force != nullptr && force->GetBody() == body_)
    {
        force->SetBody(nullptr);
    }
}

std::uint32_t Forces::Add(Force* force)
{
    if (force == nullptr)
    {
        return InvalidId;
    }
    // The force is bound before a slot is chosen, so its world position is converted into this
    // body's coordinates.
    force->SetBody(body_);
    if (!freeIds_.empty())
    {
        // Ids are reused last in, first out: freeing 1 and then 3 makes the next Add take 3, then
        // 1.
        const std::uint32_t id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id] = force;
        return id;
    }
    slots_.emplace_back(force);
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

bool Forces::RemoveForce(std::uint32_t id)
{
    // Out-of-range ids and empty slots are refused, so removing an id twice cannot put it on the
    // free list twice.
    if (id >= slots_.size() || !slots_[id])
    {
        return false;
    }
    Unbind(slots_[id].Get());
    slots_[id].Reset();
    freeIds_.push_back(id);
    return true;
}

bool Forces::RemoveAllForces()
{
    // Slots are emptied but never shrunk, so every id ends up on the free list. Empty slots are
    // simply refused by RemoveForce.
    for (std::uint32_t id = 0; id < slots_.size(); ++id)
    {
        RemoveForce(id);
    }
    return true;
}

Force* Forces::GetForce(std::uint32_t id) const
{
    return id < slots_.size() ? slots_[id].Get() : nullptr;
}

void Forces::Swap(Forces& other)
{
    slots_.swap(other.slots_);
    freeIds_.swap(other.freeIds_);
    // After the swap, each container rebinds the forces it now holds to its own body. RestoreBody
    // keeps their local positions as they are.
    for (Forces* container : {this, &other})
    {
        for (const Core::RefPtr<Force>& force : container->slots_)
        {
            if (force)
            {
                force->RestoreBody(container->body_);
            }
        }
    }
}

void Forces::Accumulate(float step, Math::Vector2D& force, float& torque)
{
    for (std::uint32_t id = 0; id < slots_.size(); ++id)
    {
        Force* current = slots_[id].Get();
        if (current == nullptr)
        {
            continue;
        }
        // Update, summing, ClearOverflow and removal run in that order, so an expiring force still
        // contributes to this step. Removing inside the loop leaves slots_ the same size.
        const bool alive = current->Update(step);
        force += current->GetEvaluatedForce();
        torque += current->GetEvaluatedTorque();
        current->ClearOverflow();
        if (!alive)
        {
            RemoveForce(id);
        }
    }
}

void Forces::Write(Core::File& file) const
{
    // Free ids are written in reverse: a free list of [1,3] is written as count 2, then 3, then 1.
    file << static_cast<std::uint32_t>(freeIds_.size());
    for (auto id = freeIds_.rbegin(); id != freeIds_.rend(); ++id)
    {
        file << *id;
    }
    Core::WriteRefPtrVector(file, slots_);
}

void Forces::Read(Core::File& file)
{
    std::uint32_t freeCount = 0;
    // The byte count is computed in 64 bits, so a huge count cannot wrap to a small requirement.
    if (!file.ReadExact(&freeCount, sizeof freeCount) || !file.Require(std::uint64_t{freeCount} * 4))
    {
        return;
    }
    // Written from the back, so each id read goes in front of the earlier ones.
    std::deque<std::uint32_t> freeIds;
    for (std::uint32_t i = 0; i < freeCount; ++i)
    {
        std::uint32_t id = 0;
        file >> id;
        // Reading 3 and then 1 rebuilds the free list as [1,3], the order it had when written.
        freeIds.push_front(id);
    }
    std::vector<Core::RefPtr<Force>> slots;
    Core::ReadRefPtrVector(file, slots);
    // Nothing has been changed yet, so a failed read leaves this container intact.
    if (file.Failed())
    {
        return;
    }

    // Add writes into the slot of a free id: each must name an empty slot,
    // once. A force belongs to one slot of one body: one read before (it
    // holds another reference) would be updated twice a step.
    std::vector<bool> freed(slots.size(), false);
    for (const std::uint32_t id : freeIds)
    {
        // With four slots, a free id of 4, an id naming a filled slot, or a repeated id all reject
        // the file.
        if (id >= slots.size() || slots[id] || freed[id])
        {
            file.SetError(Core::FileError::BadData);
            return;
        }
        freed[id] = true;
    }
    for (const Core::RefPtr<Force>& force : slots)
    {
        if (force && file.GetOutsideReferenceCount(*force) != 1)
        {
            file.SetError(Core::FileError::BadData);
            return;
        }
    }

    // The old forces are unbound only after every check has passed.
    for (const Core::RefPtr<Force>& force : slots_)
    {
        Unbind(force.Get());
    }
    slots_ = std::move(slots);
    freeIds_ = std::move(freeIds);
    for (const Core::RefPtr<Force>& force : slots_)
    {
        if (force)
        {
            // RestoreBody, not SetBody, is used here so that the saved local positions are kept
            // rather than recomputed from world positions.
            force->RestoreBody(body_);
        }
    }
}

} // namespace Physics2D
