#pragma once

#include "core/Core_RefPtr.h"
#include "framework/Velkor_NetPlayer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Velkor
{

class GameObject;

// The session layer's networked objects: a list in the order they joined,
// kept in step with an index from (owner id, object id) to the objects, so
// that a client applying a frame's syncs finds each object in constant
// time instead of walking the list for every message.
//
// The index holds the identity each object had when it was last indexed.
// An identity is never changed in place (a new owner is a new identity), so
// an entry whose object now holds another identity is stale: lookups skip
// it, and Rekey (one object) or RekeyChanged (every object) files it under
// its new ids. Each object is listed at most once.
class NetObjectList
{
public:
    using Items = std::vector<Core::RefPtr<GameObject>>;

    const Items& GetItems() const { return items_; }
    bool Empty() const { return items_.empty(); }
    std::size_t Size() const { return items_.size(); }
    bool Contains(const GameObject* object) const { return entries_.count(object) != 0; }

    // Appends `object`; false (nothing changed) for null or one listed.
    bool Add(const Core::RefPtr<GameObject>& object);
    void Remove(const GameObject* object);
    // Drops the objects whose life ended, keeping the others' order.
    void RemoveDestroyed();
    // Empties the list and hands its objects over, in order.
    Items TakeAll();

    // The first listed object, not destroyed, holding both ids; or null.
    GameObject* Find(std::uint32_t ownerId, std::uint32_t objectId) const;

    // Files `object` under the identity it holds now (nothing when it is
    // not listed).
    void Rekey(const GameObject& object);
    // Rekeys every object whose identity changed since it was indexed.
    void RekeyChanged();

    // Checks that each object is listed once, in joining order, and that
    // the list and the index name each other: every object is indexed under
    // the identity it holds, and every index entry is a listed object.
    // Stops the program at the first break.
    void Validate() const;

private:
    friend class NetObjectListTestAccess;

    struct Entry
    {
        // Joining order: rises along the list.
        std::uint64_t order = 0;
        // The identity the object is indexed under; held, so that a freed
        // identity's address cannot come back as another's.
        Core::RefPtr<NetObjectID> id;
    };

    static std::uint64_t KeyOf(const NetObjectID& id)
    {
        return (static_cast<std::uint64_t>(id.GetOwnerID()) << 32) | id.GetObjectID();
    }
    void Index(const GameObject* object, Entry& entry);
    void Unindex(const GameObject* object, const Entry& entry);

    Items items_;
    std::unordered_map<const GameObject*, Entry> entries_;
    // Objects with an identity, by its key; a bucket holds more than one
    // object only when two claim the same ids.
    std::unordered_map<std::uint64_t, std::vector<const GameObject*>> byId_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace Velkor
