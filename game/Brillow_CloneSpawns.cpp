/*
 * Brings clones of hidden prototypes into layer 1 of a level. MakeClone copies, shows and renames
 * the prototype. Place sets each axis from a row's Coordinate, and Spawn makes a batch whose size
 * the row's Batch decides. SpawnAt puts a fixed number of clones at one point.
 */
#include "game/Brillow_CloneSpawns.h"

#include "core/Core_Assert.h"

#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Random.h"

namespace CloneSpawns
{

namespace
{

// A stepped draw spreads a batch along the axis. For index 2, a step draw of 40 and a range draw
// of 10, the value is 2*40+10 = 90. The step is drawn even for index 0, so every stepped clone
// uses two random draws, in that order.
void Place(Velkor::GameObject& clone, const Coordinate& coordinate, std::int32_t index, bool isX)
{
    if (coordinate.kind == Coordinate::Keep)
    {
        return;
    }
    float value = coordinate.value;
    if (coordinate.kind == Coordinate::Drawn)
    {
        const std::int32_t step = coordinate.stepped ? Velkor::RandomInt(1, 80) * index : 0;
        value = static_cast<float>(step + Velkor::RandomInt(coordinate.low, coordinate.high));
    }
    if (isX)
    {
        clone.SetPositionX(value);
    }
    else
    {
        clone.SetPositionY(value);
    }
}

} // namespace

Core::RefPtr<Velkor::GameObject> MakeClone(const Velkor::GameObject& prototype, const char* name)
{
    Core::RefPtr<Velkor::GameObject> clone(static_cast<Velkor::GameObject*>(prototype.Clone()));
    clone->SetVisible(true);
    clone->SetName(name);
    return clone;
}

void Spawn(Velkor::Level& level, const Row& row)
{
    Velkor::GameObject* prototype = row.find(level.GetGame(), row.prototype);
    Velkor::Layer* layer = level.GetLayer(1);
    if (prototype == nullptr || layer == nullptr)
    {
        return;
    }
    // For Fixed the limit is the count, so a count of zero or less makes no clone. OneOrTwo
    // redraws the limit before each clone. ThreeToFive starts at 1, so the first clone is always
    // made, and redraws the limit after each clone. With later draws 3, 4 and 4, it stops once
    // made reaches 4, giving four clones.
    std::int32_t limit = row.batch == Batch::Fixed ? row.count : 1;
    for (std::int32_t made = 0;; ++made)
    {
        if (row.batch == Batch::OneOrTwo)
        {
            limit = Velkor::RandomInt(1, 2);
        }
        if (made >= limit)
        {
            // The batch sizes the rows are written for.
            ENGINE_ASSERT(row.batch != Batch::ThreeToFive || (made >= 3 && made <= 5));
            ENGINE_ASSERT(row.batch != Batch::OneOrTwo || (made >= 1 && made <= 2));
            return;
        }
        Core::RefPtr<Velkor::GameObject> clone = MakeClone(*prototype, row.clone);
        Place(*clone, row.x, made, true);
        Place(*clone, row.y, made, false);
        // A lifeTime of zero or less leaves the clone's lifetime untouched.
        if (row.lifeTime > 0.0f)
        {
            clone->SetLifeTime(row.lifeTime);
        }
        layer->AddGameObject(clone.Get(), false, nullptr);
        if (row.batch == Batch::ThreeToFive)
        {
            limit = Velkor::RandomInt(3, 5);
        }
    }
}

void SpawnAt(Velkor::Level& level, const Velkor::GameObject& prototype, const char* name,
             const Math::Vector2D& at, std::int32_t count)
{
    Velkor::Layer* layer = level.GetLayer(1);
    if (layer == nullptr)
    {
        return;
    }
    // A count of zero or less adds nothing.
    for (std::int32_t i = 0; i < count; ++i)
    {
        Core::RefPtr<Velkor::GameObject> clone = MakeClone(prototype, name);
        clone->SetPositionX(at.x);
        clone->SetPositionY(at.y);
        layer->AddGameObject(clone.Get(), false, nullptr);
    }
}

} // namespace CloneSpawns
