/*
 * Answers whether one object keeps another alive, directly or through a chain of holdings, so that
 * a call adding an ownership link can refuse one that would close a loop. Reaches walks the graph
 * depth first. It expands each object one step through ForEachKeptAlive, which picks what to
 * follow by the object's dynamic type.
 */
#include "framework/Velkor_Ownership.h"

#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_ParticleEmitter.h"
#include "framework/Velkor_ParticleSystem.h"

#include <unordered_set>
#include <vector>

namespace Velkor
{

bool Reaches(const Core::Object* from, const Core::Object* to)
{
    // Null at either end reaches nothing, so even Reaches(nullptr, nullptr) is false.
    if (from == nullptr || to == nullptr)
    {
        return false;
    }
    // Depth first over what each object keeps; each is visited once, so a
    // loop that a damaged record made ends the walk too.
    std::vector<const Core::Object*> pending{from};
    std::unordered_set<const Core::Object*> seen{from};
    const auto visit = [&pending, &seen](const Core::Object* object)
    {
        if (object != nullptr && seen.insert(object).second)
        {
            pending.push_back(object);
        }
    };
    while (!pending.empty())
    {
        const Core::Object* object = pending.back();
        pending.pop_back();
        // The target is tested when it is popped, so from == to returns true on the first pass.
        if (object == to)
        {
            return true;
        }
        ForEachKeptAlive(*object, visit);
    }
    return false;
}

void ForEachKeptAlive(const Core::Object& object, const std::function<void(const Core::Object*)>& visit)
{
    // The three casts are separate checks, not else-if, so an object matching more than one type
    // is expanded through each.
    if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&object))
    {
        for (const Core::RefPtr<Core::Object>& managed : emitter->GetManagedObjects())
        {
            visit(managed.Get());
        }
    }
    if (const auto* system = dynamic_cast<const ParticleSystem*>(&object))
    {
        visit(system->GetEmitter());
    }
    if (const auto* gameObject = dynamic_cast<const GameObject*>(&object))
    {
        for (const Core::RefPtr<GameObject>& managed : gameObject->GetManagedObjects())
        {
            visit(managed.Get());
        }
    }
}

} // namespace Velkor
