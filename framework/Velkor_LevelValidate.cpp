// The validation walks of a level's object graph: every link the level, its
// layers and its objects keep, checked against the others, so that a break
// stops the program where it happened instead of frames later where the link
// is followed.

#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Ownership.h"
#include "framework/Velkor_ParticleEmitter.h"

#include "core/Core_Assert.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Velkor
{

void GameObject::Validate() const
{
    ENGINE_CHECK(managedObjects_.size() == managedObjectNames_.size() &&
                 "an object's managed objects and their names differ in count");
    if (support_ != nullptr)
    {
        ENGINE_CHECK(std::count(support_->children_.begin(), support_->children_.end(), this) == 1 &&
                     "a support does not list its mounted object once");
    }
    for (const GameObject* child : children_)
    {
        ENGINE_CHECK(child != nullptr && child->support_ == this && "a mounted child names another support");
    }
    // The chain of supports ends: no object is its own ancestor.
    std::unordered_set<const GameObject*> above{this};
    for (const GameObject* up = support_; up != nullptr; up = up->support_)
    {
        ENGINE_CHECK(above.insert(up).second && "an object is mounted on itself through its supports");
    }
}

void Level::Validate() const
{
    ENGINE_CHECK(managedObjects_.size() == managedObjectNames_.size() &&
                 "the level's managed objects and their names differ in count");
    // The layers' objects and the level's managed objects are the roots of
    // what the level keeps alive.
    std::vector<const Core::Object*> pending;
    std::unordered_map<const GameObject*, const Layer*> holder;
    for (std::size_t i = 0; i < layers_.size(); ++i)
    {
        const Layer* layer = layers_[i].Get();
        ENGINE_CHECK(layer != nullptr && "a null layer in the level");
        ENGINE_CHECK(layer->IsInLevel() && "a layer of the level is not marked as in a level");
        ENGINE_CHECK(layer->GetIndex() == i && "a layer's index is not its place in the level");
        layer->ForEachHeldObject(
            [&](GameObject& object)
            {
                const auto [entry, added] = holder.emplace(&object, layer);
                ENGINE_CHECK((added || entry->second == layer) && "an object is held by two layers");
                // A detached object names no layer (a cleared layer keeps
                // its map).
                ENGINE_CHECK(
                    (object.GetLayer() == layer || (object.GetLayer() == nullptr && object.IsDetached())) &&
                    "an object names another layer than the one holding it");
                pending.push_back(&object);
            });
    }
    for (const Core::RefPtr<Core::Object>& managed : managedObjects_)
    {
        ENGINE_CHECK(dynamic_cast<const Level*>(managed.Get()) == nullptr && "a level manages a level");
        pending.push_back(managed.Get());
    }
    // Everything kept alive from the roots: no link closes a loop (which
    // nothing would free, and whose record would hold itself) or keeps a
    // level alive.
    std::unordered_set<const Core::Object*> seen;
    while (!pending.empty())
    {
        const Core::Object* object = pending.back();
        pending.pop_back();
        if (object == nullptr || !seen.insert(object).second)
        {
            continue;
        }
        if (const auto* gameObject = dynamic_cast<const GameObject*>(object))
        {
            gameObject->Validate();
        }
        if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(object))
        {
            ENGINE_CHECK(emitter->GetManagedObjects().size() == emitter->GetManagedObjectNames().size() &&
                         "an emitter's managed objects and their names differ in count");
        }
        ForEachKeptAlive(
            *object,
            [&](const Core::Object* kept)
            {
                if (kept == nullptr)
                {
                    return;
                }
                ENGINE_CHECK(dynamic_cast<const Level*>(kept) == nullptr && "an object keeps a level alive");
                ENGINE_CHECK(!Reaches(kept, object) && "an object keeps alive what keeps it alive");
                pending.push_back(kept);
            });
    }
}

} // namespace Velkor
