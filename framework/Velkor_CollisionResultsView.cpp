/*
 * Answers questions about one object's last collision results by forwarding to the results and the
 * collision world, turning every out-of-range index or missing results into 0, null or false
 * instead of touching them. Counts come first: each indexed getter checks its index against the
 * matching count. The owner lookups map a contact's collision id back to a game object through the
 * world's current slots. The sprite queries build on both of these.
 */
#include "framework/Velkor_CollisionResultsView.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionResults.h"
#include "collision/Collision_DynamicObject.h"
#include "framework/Velkor_GameObject.h"

namespace Velkor
{

bool CollisionResultsView::HasAnyContact() const
{
    return results_ != nullptr && results_->HasAnyContact();
}

std::int32_t CollisionResultsView::GetSpriteContactCount(bool detailed) const
{
    if (results_ == nullptr)
    {
        return 0;
    }
    // `detailed` picks the shape (dynamic) contacts, otherwise the bounding-rectangle contacts;
    // the indexed getters below pass the same flag so each index matches its count.
    return detailed ? results_->GetDynamicContactCount() : results_->GetRectangleContactCount();
}

std::int32_t CollisionResultsView::GetCircleContactCount() const
{
    return results_ != nullptr ? results_->GetStaticCircleContactCount() : 0;
}

std::int32_t CollisionResultsView::GetLineSegmentContactCount() const
{
    return results_ != nullptr ? results_->GetStaticLineSegmentContactCount() : 0;
}

const Collision2D::BRECT_C* CollisionResultsView::GetSpriteContact(std::int32_t index) const
{
    // With no results the count is 0, so every index fails here before `results_` is dereferenced.
    // With 2 contacts, index 2 or -1 gives null.
    return index >= 0 && index < GetSpriteContactCount(false) ? &results_->GetRectangleContact(index)
                                                              : nullptr;
}

const Collision2D::DGEO_C* CollisionResultsView::GetSpriteShapeContact(std::int32_t index) const
{
    return index >= 0 && index < GetSpriteContactCount(true) ? &results_->GetDynamicContact(index) : nullptr;
}

const Collision2D::CIR_C* CollisionResultsView::GetCircleContact(std::int32_t index) const
{
    return index >= 0 && index < GetCircleContactCount() ? &results_->GetStaticCircleContact(index) : nullptr;
}

const Collision2D::LNS_C* CollisionResultsView::GetLineSegmentContact(std::int32_t index) const
{
    return index >= 0 && index < GetLineSegmentContactCount() ? &results_->GetStaticLineSegmentContact(index)
                                                              : nullptr;
}

std::int32_t CollisionResultsView::GetTileMapContactCount() const
{
    return results_ != nullptr ? results_->GetTileMapContactCount() : 0;
}

const Collision2D::TMAP_C* CollisionResultsView::GetTileMapContact(std::int32_t index) const
{
    return index >= 0 && index < GetTileMapContactCount() ? &results_->GetTileMapContact(index) : nullptr;
}

GameObject* CollisionResultsView::OwnerOfAny(Collision2D::CollisionId id) const
{
    const Collision2D::MainCollisionObject* object =
        collision_ != nullptr ? collision_->GetCollisionObject(id) : nullptr;
    // The collision object's owner pointer is taken to be the game object. `collision_` is null
    // whenever `results_` is, so a view over no results answers null.
    return object != nullptr ? reinterpret_cast<GameObject*>(object->GetOwner()) : nullptr;
}

GameObject* CollisionResultsView::OwnerOf(Collision2D::CollisionId id) const
{
    // Only dynamic objects match here: an id naming a tile map or an empty slot gives null.
    const Collision2D::DynamicObject* object = collision_ != nullptr ? collision_->GetDynamicObject(id) : nullptr;
    return object != nullptr ? reinterpret_cast<GameObject*>(object->GetOwner()) : nullptr;
}

GameObject* CollisionResultsView::GetCollidedSprite(std::int32_t index, bool detailed) const
{
    if (detailed)
    {
        const Collision2D::DGEO_C* contact = GetSpriteShapeContact(index);
        // Both kinds resolve through `OwnerOf`, so a contact whose object has since gone gives
        // null.
        return contact != nullptr ? OwnerOf(contact->id) : nullptr;
    }
    const Collision2D::BRECT_C* contact = GetSpriteContact(index);
    return contact != nullptr ? OwnerOf(contact->id) : nullptr;
}

bool CollisionResultsView::IsCollidedWithSprite(const std::string& name, bool detailed) const
{
    // A contact whose owner is gone is skipped. The first name match ends the scan, and a view
    // over no results loops zero times and answers false.
    for (std::int32_t i = 0; i < GetSpriteContactCount(detailed); ++i)
    {
        GameObject* other = GetCollidedSprite(i, detailed);
        if (other != nullptr && other->GetName() == name)
        {
            return true;
        }
    }
    return false;
}

} // namespace Velkor
