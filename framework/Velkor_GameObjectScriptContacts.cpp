// The "GameObject" script methods that read the object's collision results
// of the last step. An object without results answers 0, false or nothing;
// a record index out of range gives nil.
#include "framework/Velkor_GameObjectScriptMethods.h"

#include "collision/Collision_ContactTables.h"
#include "framework/Velkor_ScriptSupport.h"

namespace Velkor::GameObjectScript
{

using namespace Velkor::ScriptSupport;
using Collision2D::ShapeContact;

namespace
{

std::int32_t IndexArgument(lua_State* state, int index)
{
    return Needs(state, index) ? ToInt32(state, index) : 0;
}

// Calls `visit` on every shape record of the results: circle and
// line-segment contacts and the sub-contacts of shape contacts, each with
// whether it is a line-segment record. Stops at the first true.
template <class Visit> bool AnyShapeRecord(const CollisionResultsView& view, Visit visit)
{
    // Visits plain circle contacts first, flagged false, then plain line-segment contacts, then
    // shape contacts. Within each shape contact, its line segments come before its circles.
    for (std::int32_t i = 0; i < view.GetCircleContactCount(); ++i)
    {
        if (visit(*view.GetCircleContact(i), false))
        {
            return true;
        }
    }
    for (std::int32_t i = 0; i < view.GetLineSegmentContactCount(); ++i)
    {
        if (visit(*view.GetLineSegmentContact(i), true))
        {
            return true;
        }
    }
    // The detailed sprite count (argument true) is the one that matches GetSpriteShapeContact. The
    // plain count belongs to bounding-rectangle contacts.
    for (std::int32_t i = 0; i < view.GetSpriteContactCount(true); ++i)
    {
        const Collision2D::DGEO_C& shape = *view.GetSpriteShapeContact(i);
        // The used count is clamped to the range 0 to the vector's size. The std::max runs first
        // so that a negative count becomes 0 and is never cast to a huge size_t. For example, a
        // count of -1 gives 0, and a count of 9 with 8 stored segments gives 8.
        const auto segments =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(shape.currentLineSegmentsNumber, 0)),
                                  shape.lineSegments.size());
        for (std::size_t j = 0; j < segments; ++j)
        {
            if (visit(shape.lineSegments[j], true))
            {
                return true;
            }
        }
        // Same clamping as for the segments, applied to the used circle count.
        const auto circles = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(shape.currentCirclesNumber, 0)), shape.circles.size());
        for (std::size_t j = 0; j < circles; ++j)
        {
            if (visit(shape.circles[j], false))
            {
                return true;
            }
        }
    }
    // Reached when there are no records at all, or when no call to visit returned true.
    return false;
}

// Whether a shape contact of the object holds a sub-contact of that kind
// whose other shape has user id `id`.
bool SubContactWithUserId(const CollisionResultsView& view, bool lineSegment, std::uint32_t id)
{
    // Only shape contacts are searched here. Plain circle and line-segment contacts are matched by
    // IsCollidedWithCircle and IsCollidedWithLineSegment instead.
    for (std::int32_t i = 0; i < view.GetSpriteContactCount(true); ++i)
    {
        const Collision2D::DGEO_C& shape = *view.GetSpriteShapeContact(i);
        // This count is not clamped up front. A negative value skips the loop, and each index is
        // checked against the vector's size below.
        const std::int32_t count = lineSegment ? shape.currentLineSegmentsNumber : shape.currentCirclesNumber;
        for (std::int32_t j = 0; j < count; ++j)
        {
            const std::size_t at = static_cast<std::size_t>(j);
            const ShapeContact* record = nullptr;
            if (lineSegment && at < shape.lineSegments.size())
            {
                record = &shape.lineSegments[at];
            }
            else if (!lineSegment && at < shape.circles.size())
            {
                record = &shape.circles[at];
            }
            // The record stays null for an index past the stored vector, so that index is skipped
            // rather than read.
            if (record != nullptr && record->userId == id)
            {
                return true;
            }
        }
    }
    return false;
}

// "IsMyLineSegmentCollided" and "IsMyCircleCollided".
int IsMyShapeCollided(Object& object, lua_State* state, bool lineSegment)
{
    // Without the id argument, no value is returned at all, not even false.
    if (!Needs(state, 1))
    {
        return 0;
    }
    const std::uint32_t id = ToUInt32(state, 1);
    // The optional second argument keeps only records whose other shape has that user id. When it
    // is absent, every record is considered.
    const bool withOther = Needs(state, 2);
    const std::uint32_t other = withOther ? ToUInt32(state, 2) : 0;
    // AnyShapeRecord's line-segment flag is ignored here. The lineSegment parameter only chooses
    // which of the object's own per-point id arrays is read, so records of both kinds are
    // searched.
    const bool found =
        AnyShapeRecord(object.GetCollisionResults(),
                       [&](const ShapeContact& record, bool)
                       {
                           if (withOther && record.userId != other)
                           {
                               return false;
                           }
                           const std::uint32_t* mine =
                               lineSegment ? record.myLineSegmentUserId : record.myCircleUserId;
                           // Clamped to MaximumPoints so the per-point arrays are never read past
                           // their length. A negative count skips the loop. For example, with 2
                           // points and myCircleUserId {5, 7}, an id of 7 is found at i = 1.
                           const std::int32_t points =
                               std::min(record.numberOfIntersectedPoints, ShapeContact::MaximumPoints);
                           for (std::int32_t i = 0; i < points; ++i)
                           {
                               if (mine[i] == id)
                               {
                                   return true;
                               }
                           }
                           return false;
                       });
    return PushBoolean(state, found);
}

// The four tile-map entry filters. Arguments: tile value (-1: any), three
// criteria (cell x, cell y, and the collision side or the hotspot index;
// below 0 not compared, and a side of 0 not compared either), the contact
// index and the first entry index. Pushes the indexes (from 0) of the
// matching entries of that contact's list as an array table.
template <bool NewEntries, bool HotSpot> int TileMapEntries(Object& object, lua_State* state)
{
    // All six arguments are required. With fewer, nothing is pushed.
    if (!Needs(state, 6))
    {
        return 0;
    }
    const std::int32_t tile = ToInt32(state, 1);
    const std::int32_t cellX = ToInt32(state, 2);
    const std::int32_t cellY = ToInt32(state, 3);
    const std::int32_t last = ToInt32(state, 4);
    // The contact is looked up from argument 5. A null result returns nothing rather than an empty
    // table.
    const Collision2D::TMAP_C* contact = object.GetCollisionResults().GetTileMapContact(ToInt32(state, 5));
    // A negative first entry index is read as 0. A start at or past the entry count yields an
    // empty table.
    const std::int32_t start = std::max(ToInt32(state, 6), 0);
    if (contact == nullptr)
    {
        return 0;
    }
    // The used entry count is capped at the number of entries actually stored, so the loop stays
    // inside the chosen vector.
    const std::size_t count =
        NewEntries ? std::min<std::size_t>(contact->currentNewIdsNumber, contact->newEntries.size())
                   : std::min<std::size_t>(contact->currentStaticIdsNumber, contact->staticEntries.size());
    lua_newtable(state);
    const int table = lua_gettop(state);
    int key = 1;
    for (std::size_t i = static_cast<std::size_t>(start); i < count; ++i)
    {
        const Collision2D::TMAP_DATA_BASE& entry =
            NewEntries ? static_cast<const Collision2D::TMAP_DATA_BASE&>(contact->newEntries[i])
                       : contact->staticEntries[i];
        const std::int32_t lastField = HotSpot ? entry.hotSpotIndex : entry.collisionSide;
        // The fourth criterion is compared for a hotspot index of 0 or more, but for a collision
        // side only above 0. So with last = 0, a hotspot filter still demands hotSpotIndex 0,
        // while a side filter ignores the side.
        const bool lastCompared = HotSpot ? last >= 0 : last > 0;
        // For example, tile -1, cellX 3, cellY -1 and side 0 keep every entry in column 3,
        // whatever its id, row or side.
        if ((tile != -1 && entry.id != tile) || (cellX >= 0 && entry.cellX != cellX) ||
            (cellY >= 0 && entry.cellY != cellY) || (lastCompared && lastField != last))
        {
            continue;
        }
        // The value is the entry's index from 0, while the table keys run from 1. If entries 2 and
        // 5 match, the table is {2, 5}.
        lua_pushnumber(state, static_cast<lua_Number>(i));
        lua_rawseti(state, table, key++);
    }
    return 1;
}

// A record table from the collision world's builder; nil without a record.
int PushRecordTable(lua_State* state, int builtAt)
{
    // A builder result of -1 means there is no record, so nil is pushed. Either way one value is
    // returned: the nil, or what the builder left on top of the stack.
    if (builtAt == -1)
    {
        lua_pushnil(state);
    }
    return 1;
}

} // namespace

int GetNumberOfCollidedSprites(Object& object, lua_State* state)
{
    // Argument 1 picks the detailed shape-contact count over the bounding-rectangle count. When it
    // is absent, the bounding-rectangle count is used.
    const bool detailed = Needs(state, 1) && ToFlag(state, 1);
    return PushUnsigned(
        state, static_cast<std::uint32_t>(object.GetCollisionResults().GetSpriteContactCount(detailed)));
}

int GetNumberOfCollidedCircles(Object& object, lua_State* state)
{
    return PushUnsigned(state,
                        static_cast<std::uint32_t>(object.GetCollisionResults().GetCircleContactCount()));
}

int GetNumberOfCollidedLineSegments(Object& object, lua_State* state)
{
    return PushUnsigned(
        state, static_cast<std::uint32_t>(object.GetCollisionResults().GetLineSegmentContactCount()));
}

int GetNumberOfCollidedTileMaps(Object& object, lua_State* state)
{
    return PushUnsigned(state,
                        static_cast<std::uint32_t>(object.GetCollisionResults().GetTileMapContactCount()));
}

int GetCollidedSprite(Object& object, lua_State* state)
{
    // The index argument is required. Argument 2 then chooses between detailed and
    // bounding-rectangle contacts, as in GetNumberOfCollidedSprites.
    if (!Needs(state, 1))
    {
        return 0;
    }
    const bool detailed = Needs(state, 2) && ToFlag(state, 2);
    return PushObjectOrNothing(state,
                               object.GetCollisionResults().GetCollidedSprite(ToInt32(state, 1), detailed));
}

int GetCollidedTileMap(Object&, lua_State*)
{
    return 0;
}

int IsCollidedWithSprite(Object& object, lua_State* state)
{
    std::string name;
    // A missing argument, or one that ToText cannot read as text, returns nothing.
    if (!Needs(state, 1) || !ToText(state, 1, name))
    {
        return 0;
    }
    const bool detailed = Needs(state, 2) && ToFlag(state, 2);
    return PushBoolean(state, object.IsCollidedWithSprite(name, detailed));
}

int IsCollidedWithSpriteLineSegment(Object& object, lua_State* state)
{
    // Only line-segment sub-contacts of shape contacts are checked. Plain line-segment contacts
    // are covered by IsCollidedWithLineSegment.
    return Needs(state, 1) ? PushBoolean(state, SubContactWithUserId(object.GetCollisionResults(), true,
                                                                     ToUInt32(state, 1)))
                           : 0;
}

int IsCollidedWithSpriteCircle(Object& object, lua_State* state)
{
    return Needs(state, 1) ? PushBoolean(state, SubContactWithUserId(object.GetCollisionResults(), false,
                                                                     ToUInt32(state, 1)))
                           : 0;
}

int IsCollidedWithLineSegment(Object& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const CollisionResultsView view = object.GetCollisionResults();
    const std::uint32_t id = ToUInt32(state, 1);
    bool found = false;
    // The !found test ends the scan at the first contact whose user id matches.
    for (std::int32_t i = 0; i < view.GetLineSegmentContactCount() && !found; ++i)
    {
        found = view.GetLineSegmentContact(i)->userId == id;
    }
    return PushBoolean(state, found);
}

int IsCollidedWithCircle(Object& object, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const CollisionResultsView view = object.GetCollisionResults();
    const std::uint32_t id = ToUInt32(state, 1);
    bool found = false;
    for (std::int32_t i = 0; i < view.GetCircleContactCount() && !found; ++i)
    {
        found = view.GetCircleContact(i)->userId == id;
    }
    return PushBoolean(state, found);
}

int IsCollidedWithTileMap(Object& object, lua_State* state)
{
    std::string name;
    if (!Needs(state, 1) || !ToText(state, 1, name))
    {
        return 0;
    }
    const CollisionResultsView view = object.GetCollisionResults();
    bool found = false;
    for (std::int32_t i = 0; i < view.GetTileMapContactCount() && !found; ++i)
    {
        // Tile-map contacts are matched by the name of the object owning the contact's id. A null
        // owner counts as no match.
        const GameObject* owner = view.OwnerOfAny(view.GetTileMapContact(i)->id);
        found = owner != nullptr && owner->GetName() == name;
    }
    return PushBoolean(state, found);
}

int IsMyLineSegmentCollided(Object& object, lua_State* state)
{
    return IsMyShapeCollided(object, state, true);
}

int IsMyCircleCollided(Object& object, lua_State* state)
{
    return IsMyShapeCollided(object, state, false);
}

int GetTileMapNewEntries_UsingBoundingRectangle(Object& object, lua_State* state)
{
    return TileMapEntries<true, false>(object, state);
}

int GetTileMapStaticEntries_UsingBoundingRectangle(Object& object, lua_State* state)
{
    return TileMapEntries<false, false>(object, state);
}

int GetTileMapNewEntries_UsingHotSpot(Object& object, lua_State* state)
{
    return TileMapEntries<true, true>(object, state);
}

int GetTileMapStaticEntries_UsingHotSpot(Object& object, lua_State* state)
{
    return TileMapEntries<false, true>(object, state);
}

int GetCollidedCircleData(Object& object, lua_State* state)
{
    // A missing index argument reads record 0. The record pointer is handed to the builder as
    // returned, with no null check here.
    const auto* record = object.GetCollisionResults().GetCircleContact(IndexArgument(state, 1));
    return PushRecordTable(state, Collision2D::CreateCIR_C(state, record));
}

int GetCollidedLineSegmentData(Object& object, lua_State* state)
{
    const auto* record = object.GetCollisionResults().GetLineSegmentContact(IndexArgument(state, 1));
    return PushRecordTable(state, Collision2D::CreateLNS_C(state, record));
}

int GetCollidedTileMapData(Object& object, lua_State* state)
{
    const auto* record = object.GetCollisionResults().GetTileMapContact(IndexArgument(state, 1));
    return PushRecordTable(state, Collision2D::CreateTMAP_C(state, record));
}

int GetCollidedSpriteData(Object& object, lua_State* state)
{
    const CollisionResultsView view = object.GetCollisionResults();
    const std::int32_t index = IndexArgument(state, 1);
    // A true argument 2 builds the detailed shape-contact record. Otherwise the bounding-rectangle
    // record for the same index is built.
    if (Needs(state, 2) && ToFlag(state, 2))
    {
        return PushRecordTable(state, Collision2D::CreateDGEO_C(state, view.GetSpriteShapeContact(index)));
    }
    return PushRecordTable(state, Collision2D::CreateBRECT_C(state, view.GetSpriteContact(index)));
}

} // namespace Velkor::GameObjectScript
