/*
 * Keeps networked objects in a vector in joining order, with two maps beside it: entries_ gives
 * each listed object its joining order and the identity it was indexed under, and byId_ files
 * objects that have an identity under a 64-bit key packed from owner id and object id. Each add
 * and remove updates all three together, through Index and Unindex, so Find reaches an object by
 * its ids without walking the vector. Validate checks that the three still agree.
 */
#include "framework/Velkor_NetObjectList.h"

#include "framework/Velkor_GameObject.h"

#include "core/Core_Assert.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace Velkor
{

bool NetObjectList::Add(const Core::RefPtr<GameObject>& object)
{
    if (!object || Contains(object.Get()))
    {
        return false;
    }
    // operator[] creates the entry. The order comes from a counter that only rises, so a later add
    // always sorts after an earlier one, even after TakeAll.
    Entry& entry = entries_[object.Get()];
    entry.order = nextOrder_++;
    Index(object.Get(), entry);
    items_.push_back(object);
    return true;
}

// Records the identity the object holds now and files the object under that identity's key. For
// example, owner 3 and object 7 give key 0x0000000300000007. An object with no identity is listed
// but not indexed.
void NetObjectList::Index(const GameObject* object, Entry& entry)
{
    entry.id = object->GetNetworkID();
    if (entry.id)
    {
        byId_[KeyOf(*entry.id)].push_back(object);
    }
}

void NetObjectList::Unindex(const GameObject* object, const Entry& entry)
{
    if (!entry.id)
    {
        return;
    }
    const auto bucket = byId_.find(KeyOf(*entry.id));
    // The bucket must exist because Index filed this same stored identity, so the key cannot have
    // moved even if the object's own identity has.
    ENGINE_ASSERT(bucket != byId_.end());
    std::erase(bucket->second, object);
    // Empty buckets are dropped so that each bucket in byId_ names at least one object, as
    // Validate requires.
    if (bucket->second.empty())
    {
        byId_.erase(bucket);
    }
}

void NetObjectList::Remove(const GameObject* object)
{
    const auto found = entries_.find(object);
    if (found == entries_.end())
    {
        return;
    }
    // Unindex reads the stored identity, so it must run before the entry is erased.
    Unindex(object, found->second);
    entries_.erase(found);
    std::erase_if(items_, [object](const Core::RefPtr<GameObject>& held) { return held.Get() == object; });
}

void NetObjectList::RemoveDestroyed()
{
    std::erase_if(items_,
                  [this](const Core::RefPtr<GameObject>& object)
                  {
                      if (!object->IsDestroyed())
                      {
                          return false;
                      }
                      // Every listed object has an entry, so found is taken as valid here without
                      // a check.
                      const auto found = entries_.find(object.Get());
                      Unindex(object.Get(), found->second);
                      entries_.erase(found);
                      return true;
                  });
}

NetObjectList::Items NetObjectList::TakeAll()
{
    Items taken = std::move(items_);
    // A moved-from vector is valid but not guaranteed empty, so it is cleared explicitly.
    // nextOrder_ is deliberately kept.
    items_.clear();
    entries_.clear();
    byId_.clear();
    return taken;
}

GameObject* NetObjectList::Find(std::uint32_t ownerId, std::uint32_t objectId) const
{
    const auto bucket = byId_.find((static_cast<std::uint64_t>(ownerId) << 32) | objectId);
    if (bucket == byId_.end())
    {
        return nullptr;
    }
    // Skips any object whose identity is no longer the one it was indexed under, and any destroyed
    // one. Among the rest it keeps the lowest joining order: with live matches of order 5 and 2,
    // it returns the order-2 object.
    const GameObject* first = nullptr;
    std::uint64_t firstOrder = std::numeric_limits<std::uint64_t>::max();
    for (const GameObject* object : bucket->second)
    {
        const Entry& entry = entries_.find(object)->second;
        if (object->GetNetworkID().Get() == entry.id.Get() && !object->IsDestroyed() &&
            entry.order < firstOrder)
        {
            first = object;
            firstOrder = entry.order;
        }
    }
    return const_cast<GameObject*>(first);
}

void NetObjectList::Rekey(const GameObject& object)
{
    const auto found = entries_.find(&object);
    // Identities are compared by address, so a new identity object carrying the same ids still
    // counts as a change and is refiled.
    if (found == entries_.end() || found->second.id.Get() == object.GetNetworkID().Get())
    {
        return;
    }
    Unindex(&object, found->second);
    Index(&object, found->second);
}

void NetObjectList::RekeyChanged()
{
    // Only byId_ changes inside the loop, and each entry is updated in place, so iterating
    // entries_ stays valid.
    for (auto& [object, entry] : entries_)
    {
        if (entry.id.Get() != object->GetNetworkID().Get())
        {
            Unindex(object, entry);
            Index(object, entry);
        }
    }
}

void NetObjectList::Validate() const
{
    ENGINE_CHECK(entries_.size() == items_.size() && "the object list and its index differ in size");
    std::unordered_set<const GameObject*> listed;
    std::size_t withId = 0;
    std::uint64_t lastOrder = 0;
    for (const Core::RefPtr<GameObject>& object : items_)
    {
        ENGINE_CHECK(object && "a null networked object");
        ENGINE_CHECK(listed.insert(object.Get()).second && "a networked object is listed twice");
        const auto found = entries_.find(object.Get());
        ENGINE_CHECK(found != entries_.end() && "a listed object is not indexed");
        const Entry& entry = found->second;
        // Orders must strictly rise along the list; the first object has nothing to compare with.
        ENGINE_CHECK((listed.size() == 1 || entry.order > lastOrder) && "the list is out of joining order");
        lastOrder = entry.order;
        ENGINE_CHECK(entry.id.Get() == object->GetNetworkID().Get() &&
                     "an object is indexed under ids it no longer holds");
        if (entry.id)
        {
            ++withId;
            const auto bucket = byId_.find(KeyOf(*entry.id));
            ENGINE_CHECK(bucket != byId_.end() &&
                         std::count(bucket->second.begin(), bucket->second.end(), object.Get()) == 1 &&
                         "an object is missing from the index under its ids");
        }
    }
    std::size_t indexed = 0;
    for (const auto& [key, bucket] : byId_)
    {
        ENGINE_CHECK(!bucket.empty() && "an empty index bucket");
        for (const GameObject* object : bucket)
        {
            const auto found = entries_.find(object);
            ENGINE_CHECK(found != entries_.end() && listed.count(object) != 0 &&
                         "the index names an object that is not listed");
            ENGINE_CHECK(found->second.id && KeyOf(*found->second.id) == key &&
                         "the index files an object under ids it was not given");
            ++indexed;
        }
    }
    // Each object with an identity was found exactly once in its bucket, and each bucket entry is
    // a listed object filed under its own key. So equal totals mean the index holds no extra
    // entries.
    ENGINE_CHECK(indexed == withId && "the index and the list differ in the objects with ids");
}

} // namespace Velkor
