/*
 * Holds the game objects of one depth plane and applies their queued additions and removals in
 * FrameUpdate. Objects live in an id map that every walk follows in ascending id order, plus a
 * name index that changes as soon as a call queues an addition or removal. The layer's
 * transformation node is built from z, rotation and scale, and the objects' nodes hang below it.
 * When the engines have a collision world, the layer takes a collision layer there, adds static
 * segments and circles to it, and Clear removes them again. Networked additions and removals go
 * through the session layer first, and Read commits a saved record only once all of it has parsed.
 */
#include "framework/Velkor_Layer.h"

#include "core/Core_File.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_GeometricCollision.h"
#include "core/Core_String.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_Circle.h"
#include "framework/Velkor_GameEngines.h"
#include "framework/Velkor_Line.h"
#include "framework/Velkor_Network.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix4.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Velkor
{

// A layer is no copy of another: Clone makes a plain object, as the root does.
CORE_DEFINE_OBJECT_BASICS(Layer, "Velkor::Layer", Layer::ScriptTypeName, "Velkor_Layer", __LINE__)
static const Core::ClassRegistrar g_layerRegistrar("Velkor::Layer", &Layer::Create);

Core::Object* Layer::Clone() const
{
    return Core::Object::Clone();
}

// The node must exist before RebuildTransform runs. With the member defaults (z 0, rotation 0,
// scale 1, 1) it starts at the identity transformation.
Layer::Layer() : node_(new ("Velkor_Layer", __LINE__) Engine::TransformationGroup())
{
    RebuildTransform();
}

Layer::Layer(float z, GameEnginesHandle engines)
    : node_(new ("Velkor_Layer", __LINE__) Engine::TransformationGroup()), z_(z), engines_(std::move(engines))
{
    // A collision layer is taken only when the engines have a collision world; otherwise
    // collisionLayer_ keeps 0.
    if (Collision2D::CollisionEngine* collision = GetEngines().collision)
    {
        const std::int32_t index = collision->AddLayer();
        // A negative answer from AddLayer falls back to collision layer 0.
        collisionLayer_ = index >= 0 ? static_cast<std::uint8_t>(index) : 0;
    }
    RebuildTransform();
}

Layer::~Layer()
{
    // Qualified so this class's Clear runs; cleared_ makes it do nothing after an earlier Clear.
    Layer::Clear();
}

const GameEnginesHandle& Layer::GetEnginesHandle() const
{
    // The level's handle wins once the layer is in a level and that handle is set; otherwise the
    // handle given at construction is used, which is empty for the default constructor.
    return level_ != nullptr && level_->GetEnginesHandle() ? level_->GetEnginesHandle() : engines_;
}

void Layer::Update(float) {}

void Layer::Clear()
{
    if (cleared_)
    {
        return;
    }
    // Set before anything is detached, so an AddGameObject made during the detaching below is
    // refused.
    cleared_ = true;
    // Walks a counted copy of the id map, so each object stays alive and the map may change while
    // Detach runs.
    for (const auto& entry : Snapshot())
    {
        entry->Detach();
    }
    // Objects still queued belong to the layer too.
    for (const Core::RefPtr<GameObject>& object : ObjectList(added_))
    {
        object->Detach();
    }
    if (Collision2D::CollisionEngine* collision = GetEngines().collision)
    {
        // Drops every static shape of this layer's collision layer, as added by
        // AddStaticLineSegment and AddStaticCircle.
        collision->RemoveStaticShapes(collisionLayer_);
    }
}

void Layer::SetZOrder(float z)
{
    z_ = z;
    RebuildTransform();
}

void Layer::SetScale(float x, float y)
{
    scaleX_ = x;
    scaleY_ = y;
    RebuildTransform();
}

void Layer::SetRotation(float degrees)
{
    rotation_ = degrees;
    RebuildTransform();
}

// Written as translation · rotation · scale: for column vectors a point is scaled first, then
// turned about z, then moved to depth z_. Each setter above calls this at once.
void Layer::RebuildTransform()
{
    node_->SetTransformation(Math::Matrix4::Translation(0.0f, 0.0f, z_) *
                             Math::Matrix4::RotationZ(rotation_) *
                             Math::Matrix4::Scale(scaleX_, scaleY_, 1.0f));
}

// --- Objects -----------------------------------------------------------------------

bool Layer::AddGameObject(GameObject* object, bool networked, ZibPlayer* owner)
{
    // A cleared layer has let its objects go and will not detach a new one:
    // the object would keep a link to the layer past the layer's end.
    if (object == nullptr || object->layer_ != nullptr || object->destroyed_ || cleared_)
    {
        return false;
    }
    // Held while the session layer may take (and drop) a reference.
    Core::RefPtr<GameObject> held(object);
    // Only for an object with its own collision world: its current position and rotation are
    // pushed before its first step.
    if (Collision2D::CollisionEngine* collision = object->OwnCollision())
    {
        collision->SetObjectPosition(object->collisionId_, object->position_);
        collision->SetObjectOrientation(object->collisionId_, object->rotation_);
        // The object's first collision step starts without motion. It is
        // found by its whole id: its own collision layer, whichever that is.
        if (Collision2D::DynamicObject* dynamic = collision->GetDynamicObject(object->collisionId_))
        {
            dynamic->ResetOldPose();
        }
    }
    // If the session layer refuses, the object is not queued, but the collision pose set above
    // stays as set.
    if (networked)
    {
        ZibNet* network = GetEngines().network;
        if (network == nullptr || !network->AddNetworkGameObject(held, index_, owner))
        {
            return false;
        }
    }
    // Queued only; the node is attached and OnStart runs at the next FrameUpdate.
    QueueAddGameObject(object);
    return true;
}

GameObject* Layer::AddNetworkGameObject(const std::string& className, ZibPlayer* owner)
{
    ZibNet* network = GetEngines().network;
    // Only the host of a network game may create networked objects by class name.
    if (network == nullptr || !network->IsNetworkGame() || !network->IsHost())
    {
        return nullptr;
    }
    GameObject* base = network->FindBaseNetObject(className);
    if (base == nullptr)
    {
        return nullptr;
    }
    // The clone is adopted by the counted pointer. If AddGameObject refuses it, the copy is
    // released on return; otherwise added_ holds it, so the returned raw pointer stays valid.
    Core::RefPtr<GameObject> copy(static_cast<GameObject*>(base->Clone()));
    // The copy keeps the template's network name rather than whatever Clone gave it.
    copy->SetNetworkBaseName(base->GetNetworkBaseName());
    return AddGameObject(copy.Get(), true, owner) ? copy.Get() : nullptr;
}

bool Layer::RemoveGameObject(GameObject* object)
{
    // An object counts as this layer's from QueueAddGameObject on, so one still queued for
    // addition can also be removed.
    if (object == nullptr || object->layer_ != this || object->destroyed_)
    {
        return false;
    }
    ZibNet* network = GetEngines().network;
    if (object->IsNetworkObject() && network != nullptr && network->IsNetworkGame())
    {
        // The host removes networked objects everywhere. A client asks the
        // host, and only the host's removal message takes its copy out.
        if (!network->RemoveNetworkGameObject(Core::RefPtr<GameObject>(object)) || !network->IsHost())
        {
            return false;
        }
    }
    QueueRemoveGameObject(object);
    return true;
}

void Layer::QueueAddGameObject(GameObject* object)
{
    // Set at once, so a second AddGameObject of the same object is refused while it waits in the
    // queue.
    object->layer_ = this;
    // Kept by the object for what it still gives back after it leaves.
    if (const GameEnginesHandle& engines = GetEnginesHandle())
    {
        object->engines_ = engines;
    }
    added_.emplace_back(object);
    // The name index is updated now, so name lookups find the object before the walk puts it in
    // the id map.
    nameIndex_[object->name_].emplace_back(object);
}

void Layer::QueueRemoveGameObject(GameObject* object)
{
    // Ended and detached once, however often it is asked for.
    if (std::find(removed_.begin(), removed_.end(), object) != removed_.end())
    {
        return;
    }
    // The object stays in the id map until the walk, but it leaves the name index at once.
    removed_.emplace_back(object);
    RemoveFromNameIndex(object, object->name_);
}

void Layer::RemoveFromNameIndex(GameObject* object, const std::string& name)
{
    // An emptied list keeps its key in the map, and Write records it as an empty list.
    auto entry = nameIndex_.find(name);
    if (entry == nameIndex_.end())
    {
        return;
    }
    auto& list = entry->second;
    // Only the first entry for that object is erased.
    auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end())
    {
        list.erase(found);
    }
}

void Layer::RenameGameObject(GameObject* object, const std::string& oldName, const std::string& newName)
{
    if (object == nullptr)
    {
        return;
    }
    // The object is added under newName whether or not it was found under oldName, so oldName must
    // be the name it is indexed under.
    RemoveFromNameIndex(object, oldName);
    nameIndex_[newName].emplace_back(object);
}

void Layer::GetGameObjects(ObjectList& objects) const
{
    // Only the id map, in ascending id order: objects queued for addition are missing and objects
    // queued for removal are still there.
    objects.clear();
    objects.reserve(objects_.size());
    for (const auto& entry : objects_)
    {
        objects.push_back(entry.second);
    }
}

void Layer::GetGameObjectsByName(const std::string& name, ObjectList& objects) const
{
    objects.clear();
    auto entry = nameIndex_.find(name);
    if (entry != nameIndex_.end())
    {
        // Unlike GetGameObjects, this includes queued additions and leaves out queued removals,
        // because the name index changes at queue time.
        objects.assign(entry->second.begin(), entry->second.end());
    }
}

Layer::ObjectList Layer::Snapshot() const
{
    ObjectList objects;
    GetGameObjects(objects);
    return objects;
}

// --- Walks ---------------------------------------------------------------------------

void Layer::FrameUpdate(float dt)
{
    // Both loops read the queue's length anew: what an OnStart, OnEnd or
    // Detach queues is applied in the same walk.
    for (std::size_t i = 0; i < added_.size(); ++i)
    {
        // Held by value: an OnStart may queue more objects, and the growing added_ could move its
        // elements.
        Core::RefPtr<GameObject> object = added_[i];
        node_->AddChild(object->node_);
        // A second object with the same id replaces the first in the id map.
        objects_[object->id_] = object;
        object->OnStart();
    }
    // Cleared only after the loop, which has also taken in whatever the OnStart calls queued.
    added_.clear();
    for (std::size_t i = 0; i < removed_.size(); ++i)
    {
        Core::RefPtr<GameObject> object = removed_[i];
        node_->RemoveChild(object->node_);
        auto entry = objects_.find(object->id_);
        // Erased only if the entry is still this object, so a newer object under the same id
        // stays.
        if (entry != objects_.end() && entry->second == object)
        {
            objects_.erase(entry);
        }
        object->OnEnd();
        // OnEnd runs while the object is still linked to the layer; Detach comes after it.
        object->Detach();
    }
    removed_.clear();
    if (visibleCollisionData_ && !cleared_)
    {
        // Remakes only display objects that were destroyed (addNew false); slots without an entry
        // stay unshown.
        ShowStaticShapes(false, true);
    }

    Update(dt);

    // Only the walks change the id map, so it is walked as it stands: what
    // an object's update adds or removes waits for the next walk.
    for (const auto& entry : objects_)
    {
        entry.second->UpdateEngineSide(dt);
    }
}

void Layer::RunExtraUpdate1(float dt)
{
    // On a network client, networked objects are skipped; locally made objects and every object on
    // a host or in a local game still run.
    const bool client = GetEngines().IsNetworkClient();
    for (const auto& entry : objects_)
    {
        if (!client || !entry.second->IsNetworkObject())
        {
            entry.second->ExtraUpdate1(dt);
        }
    }
}

void Layer::RunExtraUpdate2(float dt)
{
    const bool client = GetEngines().IsNetworkClient();
    for (const auto& entry : objects_)
    {
        if (!client || !entry.second->IsNetworkObject())
        {
            entry.second->ExtraUpdate2(dt);
        }
    }
}

void Layer::UpdateObjectTransformations()
{
    // Queued additions are not in the id map yet and are skipped.
    for (const auto& entry : objects_)
    {
        entry.second->UpdateTransformation();
    }
}

void Layer::EndObjects()
{
    // OnEnd only: objects are neither detached nor taken out of the maps, and a copy is walked in
    // case an OnEnd changes the id map.
    for (const auto& object : Snapshot())
    {
        object->OnEnd();
    }
}

// --- Collision -------------------------------------------------------------------------

void Layer::SetCollisionProperties(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                   std::int32_t cellSize)
{
    if (Collision2D::CollisionEngine* collision = GetEngines().collision)
    {
        // The grid is made only when there is a collision world, but the values are kept either
        // way, so Write records them.
        collision->InitializeLayerGrid(collisionLayer_, origin, width, height, cellSize);
    }
    collisionOrigin_ = origin;
    collisionWidth_ = width;
    collisionHeight_ = height;
    cellSize_ = cellSize;
}

Collision2D::CollisionId Layer::AddStaticLineSegment(const Math::Vector2D& a, const Math::Vector2D& b,
                                                     std::uint8_t z, std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = GetEngines().collision;
    if (collision == nullptr)
    {
        // 0 is answered when there is no collision world.
        return 0;
    }
    // Ownership passes to the collision world through the move below; the segment is given a heap
    // LineSegment2D of its own.
    std::unique_ptr<Collision2D::StaticCollisionLineSegment> segment(
        new ("Velkor_Layer", __LINE__) Collision2D::StaticCollisionLineSegment());
    segment->SetLineSegment(new ("Velkor_Layer", __LINE__) Math::LineSegment2D(a, b));
    segment->SetZCollision(z);
    segment->SetUserId(userId);
    // Added at a zero offset in this layer's collision layer; the collision world's id for the
    // shape is returned.
    return collision->AddCollisionObject(std::move(segment), collisionLayer_, Math::Vector2D());
}

void Layer::AddStaticCircle(const Math::Vector2D& center, float radius, std::uint8_t z, std::uint32_t userId)
{
    Collision2D::CollisionEngine* collision = GetEngines().collision;
    if (collision == nullptr)
    {
        return;
    }
    std::unique_ptr<Collision2D::StaticCollisionCircle> circle(new ("Velkor_Layer", __LINE__)
                                                                  Collision2D::StaticCollisionCircle());
    circle->SetCircle(new ("Velkor_Layer", __LINE__) Math::Circle2D(center, radius));
    circle->SetZCollision(z);
    circle->SetUserId(userId);
    // The same as a segment, but the collision world's id is dropped.
    collision->AddCollisionObject(std::move(circle), collisionLayer_, Math::Vector2D());
}

// --- Record ------------------------------------------------------------------------------

namespace
{

// A count checked against the bytes left, then that many game objects.
bool ReadList(Core::File& file, Layer::ObjectList& objects)
{
    std::uint32_t count = 0;
    // A count above the bytes left fails before anything is allocated: 1,000 slots need at least
    // 1,000 bytes.
    if (!file.ReadExact(&count, sizeof count) || !file.Require(count))
    {
        return false;
    }
    // Filled with nulls first; each slot is then read in place.
    objects.assign(count, nullptr);
    for (Core::RefPtr<GameObject>& object : objects)
    {
        Core::ReadRefPtr(file, object);
        // A null reference counts as bad data, so every list read holds only live objects.
        if (file.Failed() || !object)
        {
            file.SetError(Core::FileError::BadData);
            return false;
        }
    }
    return true;
}

} // namespace

void Layer::Write(Core::File& file) const
{
    // Field order must match Read exactly.
    file << name_ << z_ << scaleX_ << scaleY_ << rotation_ << index_ << cleared_ << collisionLayer_;
    file << static_cast<std::uint32_t>(nameIndex_.size());
    for (const auto& [name, list] : nameIndex_)
    {
        file << name;
        // Each name's list is copied into a vector for the writer; keys come out in map order.
        Core::WriteRefPtrVector(file, ObjectList(list.begin(), list.end()));
    }
    file << static_cast<std::uint32_t>(objects_.size());
    for (const auto& [id, object] : objects_)
    {
        file << id;
        file.WriteObject(object.Get());
    }
    Core::WriteRefPtrVector(file, added_);
    Core::WriteRefPtrVector(file, removed_);
    // The second flag is the layer-partition display, which nothing shows.
    file << visibleCollisionData_ << false;
    file << collisionDataColor_.x << collisionDataColor_.y << collisionDataColor_.z << collisionDataColor_.w;
    file << layerPartitionColor_.x << layerPartitionColor_.y << layerPartitionColor_.z
         << layerPartitionColor_.w;
    file << collisionOrigin_.x << collisionOrigin_.y << collisionWidth_ << collisionHeight_ << cellSize_;
}

void Layer::Read(Core::File& file)
{
    // Everything is read into locals first and the members are set only at the end, so a failing
    // read leaves the layer as it was.
    std::string name;
    float z = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    std::uint32_t index = 0;
    bool cleared = false;
    std::uint8_t collisionLayer = 0;
    file >> name >> z >> scaleX >> scaleY >> rotation >> index >> cleared >> collisionLayer;
    std::uint32_t nameCount = 0;
    // Every entry takes at least its key's length and its list's count.
    if (file.Failed() || !file.ReadExact(&nameCount, sizeof nameCount) ||
        !file.Require(std::uint64_t{nameCount} * 8))
    {
        return;
    }
    // A cleared layer has let its objects go: a saved level holds none.
    if (cleared)
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    NameIndex nameIndex;
    for (std::uint32_t i = 0; i < nameCount; ++i)
    {
        std::string key;
        ObjectList list;
        file >> key;
        if (file.Failed() || !ReadList(file, list))
        {
            return;
        }
        // A repeated key appends its objects to that key's earlier list.
        auto& entry = nameIndex[key];
        entry.insert(entry.end(), list.begin(), list.end());
    }
    std::uint32_t idCount = 0;
    // An entry is an id and a reference.
    if (!file.ReadExact(&idCount, sizeof idCount) || !file.Require(std::uint64_t{idCount} * 5))
    {
        return;
    }
    std::map<std::uint32_t, Core::RefPtr<GameObject>> objects;
    for (std::uint32_t i = 0; i < idCount; ++i)
    {
        std::uint32_t id = 0;
        Core::RefPtr<GameObject> object;
        file >> id;
        Core::ReadRefPtr(file, object);
        if (file.Failed())
        {
            return;
        }
        // A duplicate id, a null reference or an id that differs from the object's own fails the
        // archive.
        if (!object || object->GetID() != id || !objects.emplace(id, object).second)
        {
            file.SetError(Core::FileError::BadData);
            return;
        }
    }
    ObjectList added;
    ObjectList removed;
    if (!ReadList(file, added) || !ReadList(file, removed))
    {
        return;
    }
    bool visibleCollisionData = false;
    bool visiblePartition = false;
    Math::Vector4 collisionColor;
    Math::Vector4 partitionColor;
    Math::Vector2D origin;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::int32_t cellSize = 1;
    // The partition flag is read to keep the layout and then dropped.
    file >> visibleCollisionData >> visiblePartition;
    file >> collisionColor.x >> collisionColor.y >> collisionColor.z >> collisionColor.w;
    file >> partitionColor.x >> partitionColor.y >> partitionColor.z >> partitionColor.w;
    file >> origin.x >> origin.y >> width >> height >> cellSize;
    if (file.Failed())
    {
        return;
    }

    name_ = std::move(name);
    z_ = z;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    rotation_ = rotation;
    index_ = index;
    collisionLayer_ = collisionLayer;
    // The node's transformation is rebuilt from the restored values.
    RebuildTransform();
    nameIndex_ = std::move(nameIndex);
    objects_ = std::move(objects);
    // Only the id map's objects are hung below the node; the restored added_ queue gets its nodes
    // at the next FrameUpdate. cleared_, the level and the engines are left untouched.
    for (const auto& entry : objects_)
    {
        node_->AddChild(entry.second->node_);
    }
    added_ = std::move(added);
    removed_ = std::move(removed);
    // No display objects are made here; with the entry lists empty, FrameUpdate's refresh shows
    // nothing until SetVisibleCollisionData(true).
    visibleCollisionData_ = visibleCollisionData;
    collisionDataColor_ = collisionColor;
    layerPartitionColor_ = partitionColor;
    collisionOrigin_ = origin;
    collisionWidth_ = width;
    collisionHeight_ = height;
    cellSize_ = cellSize;
}

void Layer::ForEachHeldObject(const std::function<void(GameObject&)>& visit) const
{
    // An object queued for removal is still in the id map, so it is visited twice.
    for (const auto& entry : objects_)
    {
        visit(*entry.second);
    }
    for (const Core::RefPtr<GameObject>& object : added_)
    {
        visit(*object);
    }
    for (const Core::RefPtr<GameObject>& object : removed_)
    {
        visit(*object);
    }
}

} // namespace Velkor
