/*
 * Implements the scene object that a layer updates each frame: its pose builds a transformation
 * node, and while it holds a collision object or rigid body, position and rotation changes go to
 * those engines by id. The pose setters all lead into MoveTo and TurnTo, which send the pose on,
 * carry mounted children along through MoveWithSupport and rebuild the node's matrix. The physics
 * engine hands poses back through the static body callbacks, which use those same setters. Engines
 * are looked up through the layer while the object is in one and through the object's own handle
 * otherwise, so Detach copies the layer's handle before it drops the layer. Destroy only asks the
 * layer for removal; Detach does the cutting, and it runs only once.
 */
#include "framework/Velkor_GameObject.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionResults.h"
#include "collision/Collision_DynamicObject.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_CollisionResultsView.h"
#include "framework/Velkor_GameEngines.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Network.h"
#include "framework/Velkor_ObjectCounter.h"
#include "framework/Velkor_Ownership.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_PhysicsEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Velkor
{

CORE_DEFINE_OBJECT(GameObject, "Velkor::GameObject", GameObject::ScriptTypeName, "Velkor_GameObject",
                   __LINE__)

namespace
{

// Converts between the degrees kept in rotation_ and the radians std::sin, std::cos and std::atan2
// work in.
constexpr float DegreesPerRadian = 57.29578f;

} // namespace

// Each object gets a fresh scene node and takes an object id of its own here.
GameObject::GameObject()
    : node_(new ("Velkor_GameObject", __LINE__) Engine::TransformationGroup()), id_(TakeObjectId())
{
}

// The engines handle comes from the source's layer when it has one, so the clone registers its
// copies with the same worlds the source uses.
GameObject::GameObject(const GameObject& other)
    : Core::Object(other), node_(new ("Velkor_GameObject", __LINE__) Engine::TransformationGroup()),
      position_(other.position_), center_(other.center_), rotation_(other.rotation_),
      engines_(other.GetEnginesHandle()), name_(other.name_),
      scaleX_(other.scaleX_), scaleY_(other.scaleY_), opacity_(other.opacity_), color_(other.color_),
      lifeTime_(other.lifeTime_), age_(other.age_), zOrder_(other.zOrder_), id_(TakeObjectId()),
      destroyed_(other.destroyed_), beingDestroyed_(other.beingDestroyed_),
      transformEnabled_(other.transformEnabled_), detached_(other.detached_)
{
    node_->SetVisible(other.node_->IsVisible(), false);
    // The clone's collision object is placed at the copied position and carries this object's
    // address as its owner word; a zero id from the engine leaves collisionActive_ false.
    if (Collision2D::CollisionEngine* collision = other.OwnCollision())
    {
        collisionId_ = collision->CloneCollisionObject(other.collisionId_, position_,
                                                       reinterpret_cast<Collision2D::OwnerWord>(this));
        collisionActive_ = collisionId_ != 0;
    }
    if (Physics2D::PhysicsEngine* physics = other.OwnPhysics())
    {
        // The cloned body names this object as its owner, so the body callbacks move the clone
        // rather than the source.
        physicsId_ = physics->CloneRigidBody(other.physicsId_, this);
    }
    // The pose fields are all copied by now, so the node's matrix can be built from them.
    UpdateTransformation();
    CopyScript(other);
}

GameObject::~GameObject()
{
    // The qualified call runs this class's Detach; when Detach has already run, detached_ makes
    // this call return at once.
    GameObject::Detach();
}

Level* GameObject::GetLevel() const
{
    return layer_ != nullptr ? layer_->GetLevel() : nullptr;
}

Game* GameObject::GetGame() const
{
    const Level* level = GetLevel();
    return level != nullptr ? level->GetGame() : nullptr;
}

const GameEnginesHandle& GameObject::GetEnginesHandle() const
{
    // A layer with an empty handle does not count; the object's own engines_ are used instead.
    if (layer_ != nullptr)
    {
        if (const GameEnginesHandle& engines = layer_->GetEnginesHandle())
        {
            return engines;
        }
    }
    return engines_;
}

// --- Hooks ----------------------------------------------------------------------

void GameObject::Destroy()
{
    // A request repeated while the layer has not yet taken the object out, or after Detach, does
    // nothing.
    if (destroyed_ || beingDestroyed_)
    {
        return;
    }
    // The script's "Destroy" hook runs before beingDestroyed_ is set and before the layer is asked
    // to remove the object.
    RunScriptHook("Destroy");
    beingDestroyed_ = true;
    if (layer_ != nullptr)
    {
        layer_->RemoveGameObject(this);
    }
}

void GameObject::ExtraHook0() {}

bool GameObject::ExtraQuery()
{
    // The base answer when a derived class does not override the query.
    return true;
}

void GameObject::OnStart()
{
    RunScriptHook("OnStart");
}

void GameObject::OnEnd()
{
    RunScriptHook("OnEnd");
}

void GameObject::UpdateEngineSide(float dt)
{
    if (IsNetworkClientObject())
    {
        // Halfway to the pose the host sent, every frame.
        const Math::Vector2D toTarget = networkTargetPosition_ - position_;
        // Example: at (0,0) with a target of (10,0), the position is 5 after one frame, then 7.5,
        // then 8.75; it only reaches the target once the float halving runs out.
        if (toTarget.Length() > 0.0f)
        {
            position_ = position_ + toTarget * 0.5f;
        }
        const float turn = networkTargetRotation_ - rotation_;
        if (std::fabs(turn) > 0.0f)
        {
            rotation_ += turn * 0.5f;
        }
        // The stored values again: the engines and the node follow, the
        // children stay (no difference to pass on).
        SetRotationAngle(rotation_);
        SetPosition(position_);
        PushVisualProperties(dt);
        return;
    }
    // A life time of 0 or less never ages the object. Example: with lifeTime_ 2, age_ 1.9 and dt
    // 0.2, age_ becomes 2.1, the object is destroyed, and neither Update nor PushVisualProperties
    // runs that frame.
    if (lifeTime_ > 0.0f)
    {
        age_ += dt;
        if (age_ > lifeTime_)
        {
            Destroy();
            return;
        }
    }
    Update(dt);
    PushVisualProperties(dt);
}

void GameObject::Update(float dt)
{
    RunScriptHook("Update", dt);
}

bool GameObject::AttachComponentManager()
{
    // Each call makes a new manager, and the reference field lets go of the one before.
    componentManager_ = new ("Velkor_GameObject", __LINE__) ZibComponentManager();
    ZibNet* network = GetEngines().network;
    // Without a network engine the answer is false, although the manager is still made.
    return network != nullptr && network->IsHost();
}

void GameObject::Detach()
{
    if (detached_)
    {
        return;
    }
    // What the object gives back below goes to its layer's engines.
    engines_ = GetEnginesHandle();
    layer_ = nullptr;
    destroyed_ = true;
    // The children stay where they are, on their own from now on.
    for (GameObject* child : children_)
    {
        child->support_ = nullptr;
    }
    children_.clear();
    // Children get their support cleared before the list is emptied, so none of them still points
    // at this object afterwards.
    if (support_ != nullptr && support_ != this)
    {
        support_->UnMount(this);
    }
    support_ = nullptr;
    RemoveCollision();
    RemovePhysicalProperties();
    script_.Release();
    managedObjects_.clear();
    managedObjectNames_.clear();
    detached_ = true;
}

void GameObject::ExtraUpdate1(float) {}

void GameObject::ExtraUpdate2(float) {}

void GameObject::ExtraHook3(std::uint32_t) {}

void GameObject::PushVisualProperties(float) {}

void GameObject::ExtraHook4() {}

// --- Identity and pose ------------------------------------------------------------

void GameObject::SetName(const std::string& name)
{
    // When the name is unchanged, the layer's index is not touched.
    if (name == name_)
    {
        return;
    }
    if (layer_ != nullptr)
    {
        // The layer gets both the old and the new name while name_ still holds the old one.
        layer_->RenameGameObject(this, name_, name);
    }
    name_ = name;
}

bool GameObject::GetVisible() const
{
    return node_->IsVisible();
}

void GameObject::SetVisible(bool visible)
{
    node_->SetVisible(visible, true);
}

Collision2D::CollisionEngine* GameObject::OwnCollision() const
{
    // Once RemoveCollision has run this returns null, even though collisionId_ still holds a
    // value.
    return collisionActive_ ? GetEngines().collision : nullptr;
}

Physics2D::PhysicsEngine* GameObject::OwnPhysics() const
{
    // A body exists exactly while physicsId_ is nonzero, which AddPhysicalProperties and
    // RemovePhysicalProperties keep true.
    return physicsId_ != 0 ? GetEngines().physics : nullptr;
}

void GameObject::SendPosition(bool old) const
{
    if (Collision2D::CollisionEngine* collision = OwnCollision())
    {
        // Only the collision object tells the current pose from the start-of-step pose; the body
        // gets the same call either way.
        if (old)
        {
            collision->SetObjectOldPosition(collisionId_, position_);
        }
        else
        {
            collision->SetObjectPosition(collisionId_, position_);
        }
    }
    if (Physics2D::PhysicsEngine* physics = OwnPhysics())
    {
        physics->SetRigidBodyPosition(physicsId_, position_);
    }
}

void GameObject::SendRotation(bool old) const
{
    if (Collision2D::CollisionEngine* collision = OwnCollision())
    {
        if (old)
        {
            collision->SetObjectOldOrientation(collisionId_, rotation_);
        }
        else
        {
            collision->SetObjectOrientation(collisionId_, rotation_);
        }
    }
    if (Physics2D::PhysicsEngine* physics = OwnPhysics())
    {
        physics->SetRigidBodyOrientation(physicsId_, rotation_);
    }
}

void GameObject::MoveTo(const Math::Vector2D& position, bool old)
{
    // The delta is taken before position_ changes, so children move by the same amount as this
    // object.
    const Math::Vector2D delta = position - position_;
    position_ = position;
    SendPosition(old);
    // Children always move through the ordinary setters.
    for (GameObject* child : children_)
    {
        // Children get angle 0 and send their new positions as current ones, even when this
        // object's move set `old`.
        child->MoveWithSupport(position_, delta, 0.0f);
    }
    UpdateTransformation();
}

void GameObject::TurnTo(float degrees, bool old)
{
    // Example: turning from 30 to 90 passes 60 to each child, which then turns by 60 degrees about
    // this object's position.
    const float turn = degrees - rotation_;
    rotation_ = degrees;
    SendRotation(old);
    for (GameObject* child : children_)
    {
        child->MoveWithSupport(position_, Math::Vector2D(), turn);
    }
    UpdateTransformation();
}

void GameObject::SetPosition(const Math::Vector2D& position)
{
    MoveTo(position, false);
}

void GameObject::SetOldPosition(const Math::Vector2D& position)
{
    MoveTo(position, true);
}

void GameObject::SetRotationAngle(float degrees)
{
    TurnTo(degrees, false);
}

void GameObject::SetOldRotationAngle(float degrees)
{
    TurnTo(degrees, true);
}

void GameObject::SetDirectionX(float x)
{
    // Example: with rotation_ at 90 degrees, SetDirectionX(1) gives atan2(1, 1), and the object
    // turns to 45 degrees.
    const float radians = rotation_ / DegreesPerRadian;
    SetRotationAngle(std::atan2(std::sin(radians), x) * DegreesPerRadian);
}

void GameObject::SetDirectionY(float y)
{
    // Example: with rotation_ at 0, SetDirectionY(1) gives atan2(1, 1), which is 45 degrees.
    const float radians = rotation_ / DegreesPerRadian;
    SetRotationAngle(std::atan2(y, std::cos(radians)) * DegreesPerRadian);
}

void GameObject::SetScale(float x, float y)
{
    scaleX_ = x;
    scaleY_ = y;
    // Scale goes only to the node; the collision object and the body are not told.
    UpdateTransformation();
}

void GameObject::SetCenter(const Math::Vector2D& center)
{
    center_ = center;
    // The centre is also the collision object's offset and, below, the body's centre of mass.
    if (Collision2D::CollisionEngine* collision = OwnCollision())
    {
        collision->SetObjectOffset(collisionId_, center_);
    }
    if (Physics2D::PhysicsEngine* physics = OwnPhysics())
    {
        Physics2D::MassProperties mass;
        // A read, change and write: when the engine cannot give the body's mass properties, the
        // centre of mass is left as it was.
        if (physics->GetMassProperties(physicsId_, mass))
        {
            mass.SetCenterOfMass(center_);
            physics->SetMassProperties(physicsId_, mass);
        }
    }
    UpdateTransformation();
}

void GameObject::UpdateTransformation()
{
    // With the transform disabled, pose changes still reach the engines, but the node keeps its
    // last matrix.
    if (!transformEnabled_)
    {
        return;
    }
    // Read from right to left: scale, turn about the centre, then shift by position minus centre.
    // Example: with position (100,50), centre (10,0) and rotation 0, the point (10,0) lands on
    // (100,50) and the origin lands on (90,50).
    node_->SetTransformation(
        Math::Matrix4::Translation(position_.x - center_.x, position_.y - center_.y, zOrder_) *
        Math::Matrix4::Translation(center_.x, center_.y, 0.0f) * Math::Matrix4::RotationZ(rotation_) *
        Math::Matrix4::Translation(-center_.x, -center_.y, 0.0f) *
        Math::Matrix4::Scale(scaleX_, scaleY_, 1.0f));
}

// --- Mounting -----------------------------------------------------------------------

bool GameObject::IsAncestorOf(const GameObject* object) const
{
    // The walk starts at `object` itself, so an object counts as its own ancestor.
    for (const GameObject* support = object; support != nullptr; support = support->support_)
    {
        if (support == this)
        {
            return true;
        }
    }
    return false;
}

bool GameObject::Mount(GameObject* child)
{
    // A child has one support, and no object is its own ancestor: a cycle
    // would move the tree for ever.
    if (child == nullptr || child == this || child->destroyed_ || destroyed_ || child->support_ != nullptr ||
        child->IsAncestorOf(this))
    {
        return false;
    }
    children_.push_back(child);
    child->support_ = this;
    return true;
}

void GameObject::UnMount(GameObject* child)
{
    // A child that is not in the list is ignored, and its support is left unchanged.
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end())
    {
        return;
    }
    child->support_ = nullptr;
    children_.erase(found);
}

void GameObject::MoveWithSupport(const Math::Vector2D& pivot, const Math::Vector2D& delta, float angle)
{
    // The turn about the pivot comes before the shift; a child 10 units from the pivot stays 10
    // units from it. TurnTo passes a zero delta and MoveTo passes a zero angle, so only one of the
    // two changes the pose on any call.
    if (angle != 0.0f)
    {
        const Math::Vector3 turned = Math::Matrix4::Translation(pivot.x, pivot.y, 0.0f) *
                                     Math::Matrix4::RotationZ(angle) *
                                     Math::Matrix4::Translation(-pivot.x, -pivot.y, 0.0f) *
                                     Math::Vector3(position_.x, position_.y, 0.0f);
        position_ = Math::Vector2D(turned.x, turned.y);
        rotation_ += angle;
        SendRotation(false);
    }
    position_ = position_ + delta;
    SendPosition(false);
    for (GameObject* child : children_)
    {
        // Grandchildren get the original pivot, delta and angle, so the whole subtree turns
        // rigidly about the same point.
        child->MoveWithSupport(pivot, delta, angle);
    }
    UpdateTransformation();
}

// --- Collision ------------------------------------------------------------------------

bool GameObject::AddCollision(Collision2D::MainCollisionObject* object, std::uint8_t layer)
{
    // Taken at once: an object refused goes with it.
    std::unique_ptr<Collision2D::MainCollisionObject> owned(object);
    Collision2D::CollisionEngine* collision = GetEngines().collision;
    // The unique_ptr already owns the object, so returning here deletes it.
    if (!owned || collisionActive_ || collision == nullptr)
    {
        return false;
    }
    // The collision object carries this object's address as its owner word.
    owned->SetId(reinterpret_cast<Collision2D::OwnerWord>(this));
    collisionId_ = collision->AddCollisionObject(std::move(owned), layer, position_);
    // A zero id means the engine did not take the object; collisionActive_ stays false.
    if (collisionId_ == 0)
    {
        return false;
    }
    collisionActive_ = true;
    return true;
}

void GameObject::RemoveCollision()
{
    if (Collision2D::CollisionEngine* collision = OwnCollision())
    {
        collision->RemoveCollisionObject(collisionId_);
    }
    // The slot may go to another object now: nothing more is sent through
    // the id, whose value stays.
    collisionActive_ = false;
}

Collision2D::DynamicObject* GameObject::GetDynamicCollisionObject() const
{
    Collision2D::CollisionEngine* collision = OwnCollision();
    // Only the low 16 bits of the id are compared against the engine's bases: a dynamic object
    // must lie above DynamicObjectBase.
    const std::uint32_t field = collisionId_ & 0xFFFFu;
    if (collision == nullptr || field <= Collision2D::DynamicObjectBase)
    {
        return nullptr;
    }
    return collision->GetDynamicObject(collisionId_);
}

Collision2D::TileMap* GameObject::GetTileMapCollisionObject() const
{
    Collision2D::CollisionEngine* collision = OwnCollision();
    const std::uint32_t field = collisionId_ & 0xFFFFu;
    // A tile map must lie strictly between TileMapBase and DynamicObjectBase.
    if (collision == nullptr || field <= Collision2D::TileMapBase || field >= Collision2D::DynamicObjectBase)
    {
        return nullptr;
    }
    return collision->GetTileMap(collisionId_);
}

CollisionResultsView GameObject::GetCollisionResults() const
{
    Collision2D::CollisionEngine* collision = OwnCollision();
    // Without a collision object, the view is built over null results.
    return CollisionResultsView(collision != nullptr ? collision->GetCollisionResults(collisionId_) : nullptr,
                                collision);
}

bool GameObject::ObjectInCollision() const
{
    return GetCollisionResults().HasAnyContact();
}

bool GameObject::IsCollidedWithSprite(const std::string& name, bool detailed) const
{
    return GetCollisionResults().IsCollidedWithSprite(name, detailed);
}

// --- Physics ----------------------------------------------------------------------------

void GameObject::OnBodyMoved(Physics2D::RigidBody* body, void* owner)
{
    // `owner` is the object given when the body was made (AddPhysicalProperties) or cloned (the
    // copy constructor).
    auto* object = static_cast<GameObject*>(owner);
    if (object != nullptr)
    {
        // Going through the public setters carries mounted children along and passes the pose to
        // the collision object too.
        object->SetPosition(body->GetPosition());
        object->SetRotationAngle(body->GetOrientation());
    }
}

void GameObject::OnBodyCorrected(Physics2D::RigidBody* body, void* owner)
{
    auto* object = static_cast<GameObject*>(owner);
    if (object != nullptr)
    {
        // After a collision correction the pose becomes the collision object's start-of-step pose.
        object->SetOldPosition(body->GetPosition());
        object->SetOldRotationAngle(body->GetOrientation());
    }
}

void GameObject::RestoreBodyCallbacks(const std::vector<Core::RefPtr<Physics2D::RigidBody>>& bodies)
{
    for (const Core::RefPtr<Physics2D::RigidBody>& body : bodies)
    {
        // Null entries in the list are passed over.
        if (body)
        {
            body->SetMoveCallback(&OnBodyMoved);
            body->SetPostCollisionCallback(&OnBodyCorrected);
        }
    }
}

bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& massProperties,
                                       std::uint32_t bodyType)
{
    Physics2D::PhysicsEngine* physics = GetEngines().physics;
    if (physicsId_ != 0 || physics == nullptr)
    {
        return false;
    }
    Core::RefPtr<Physics2D::RigidBody> body(new ("Velkor_GameObject", __LINE__) Physics2D::RigidBody(
        massProperties, bodyType, &OnBodyMoved, &OnBodyCorrected, this));
    // The body starts at the object's current pose, so nothing moves on the first step.
    body->SetPosition(position_);
    body->SetOrientation(rotation_);
    // The engine gets a raw pointer while the local RefPtr holds its own reference; a zero id
    // counts as failure.
    physicsId_ = physics->AddRigidBody(body.Get());
    return physicsId_ != 0;
}

bool GameObject::RemovePhysicalProperties()
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    if (physics == nullptr)
    {
        return false;
    }
    physics->RemoveRigidBody(physicsId_);
    // Clearing the id is what makes OwnPhysics return null afterwards.
    physicsId_ = 0;
    return true;
}

bool GameObject::SetVelocity(const Math::Vector2D& velocity)
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->SetRigidBodyVelocity(physicsId_, velocity);
}

bool GameObject::GetVelocity(Math::Vector2D& velocity) const
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->GetRigidBodyVelocity(physicsId_, velocity);
}

bool GameObject::SetAngularVelocity(float degreesPerSecond)
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->SetRigidBodyAngularVelocity(physicsId_, degreesPerSecond);
}

float GameObject::GetAngularVelocity() const
{
    float degreesPerSecond = 0.0f;
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    // Without a body, or when the engine refuses, the result is 0, which cannot be told apart from
    // a body at rest.
    if (physics == nullptr || !physics->GetRigidBodyAngularVelocity(physicsId_, degreesPerSecond))
    {
        return 0.0f;
    }
    return degreesPerSecond;
}

bool GameObject::GetCenterOfMass(Math::Vector2D& center) const
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->GetRigidBodyCenterOfMass(physicsId_, center);
}

bool GameObject::SetMassProperties(const Physics2D::MassProperties& massProperties)
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->SetMassProperties(physicsId_, massProperties);
}

bool GameObject::GetMassProperties(Physics2D::MassProperties& massProperties) const
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->GetMassProperties(physicsId_, massProperties);
}

std::uint32_t GameObject::AddForce(Physics2D::Force* force)
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    if (physics == nullptr)
    {
        // Nothing holds the force: it goes now.
        Core::RefPtr<Physics2D::Force> discard(force);
        return 0xFFFFFFFF;
    }
    return physics->AddRigidBodyForce(physicsId_, force);
}

bool GameObject::RemoveForce(std::uint32_t index)
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->RemoveRigidBodyForce(physicsId_, index);
}

bool GameObject::RemoveAllForces()
{
    Physics2D::PhysicsEngine* physics = OwnPhysics();
    return physics != nullptr && physics->RemoveAllRigidBodyForces(physicsId_);
}

bool GameObject::SetSpeed(float speed)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
    {
        return false;
    }
    // Example: a velocity of (3,4) with speed 10 normalizes to (0.6,0.8) and becomes (6,8).
    velocity.Normalize();
    return SetVelocity(velocity * speed);
}

bool GameObject::SetVelocityDirection(const Math::Vector2D& direction)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
    {
        return false;
    }
    Math::Vector2D unit = direction;
    unit.Normalize();
    // Example: a velocity of (3,4) has length 5, so the direction (0,2) gives (0,5).
    return SetVelocity(unit * velocity.Length());
}

// --- Network games ------------------------------------------------------------------------

bool GameObject::IsNetworkClientObject() const
{
    if (!networkId_)
    {
        return false;
    }
    ZibNet* network = GetEngines().network;
    // True only inside a network game on a machine that does not host; without a network engine
    // the object acts as a local one.
    return network != nullptr && network->IsNetworkGame() && !network->IsHost();
}

void GameObject::SetNetworkID(NetObjectID* id)
{
    networkId_ = id;
    // The notice goes to the active network object, not the one in the object's engines.
    if (ZibNet* network = ZibNet::GetActive())
    {
        network->NetworkIDChanged(*this);
    }
}

bool GameObject::ChangeNetworkOwner(ZibPlayer* owner)
{
    if (!networkId_)
    {
        return false;
    }
    if (owner == nullptr)
    {
        ZibNet* network = GetEngines().network;
        // When there is neither an owner nor a local player, the owner id becomes 0.
        owner = network != nullptr ? network->GetLocalPlayer() : nullptr;
    }
    const std::uint32_t ownerId = owner != nullptr ? owner->GetID() : 0;
    // The object id is kept; the old id is released when the reference field takes the new one.
    networkId_ = new ("Velkor_GameObject", __LINE__) NetObjectID(ownerId, networkId_->GetObjectID());
    if (ZibNet* network = ZibNet::GetActive())
    {
        network->NetworkIDChanged(*this);
    }
    return true;
}

namespace
{

// The player whose input drives a networked object on the host, or null.
ZibPlayer* OwningPlayer(ZibNet* network, const Core::RefPtr<NetObjectID>& networkId)
{
    // An owner id of 0 never names a player here, so the local input is used.
    if (!networkId || network == nullptr || !network->IsNetworkGame() || !network->IsHost() ||
        networkId->GetOwnerID() == 0)
    {
        return nullptr;
    }
    return network->FindPlayerByID(networkId->GetOwnerID());
}

} // namespace

Input::Keyboard* GameObject::GetNetworkKeyboard() const
{
    if (ZibPlayer* player = OwningPlayer(GetEngines().network, networkId_))
    {
        return player->GetNetworkKeyboard();
    }
    const Game* game = GetGame();
    // Without a game, for example outside a layer, there is no keyboard at all.
    return game != nullptr ? game->GetKeyboard().Get() : nullptr;
}

Input::Mouse* GameObject::GetNetworkMouse() const
{
    if (ZibPlayer* player = OwningPlayer(GetEngines().network, networkId_))
    {
        return player->GetNetworkMouse();
    }
    const Game* game = GetGame();
    return game != nullptr ? game->GetMouse().Get() : nullptr;
}

void GameObject::SetNetworkTarget(const Math::Vector2D& position, float rotation)
{
    // Only stored here; UpdateEngineSide moves a client's object toward these values each frame.
    networkTargetPosition_ = position;
    networkTargetRotation_ = rotation;
}

// --- Others ------------------------------------------------------------------------------

bool GameObject::AddManagedObject(GameObject* object, const std::string& name)
{
    // The check is made against the names already taken, so a name the attachment refuses there is
    // refused here too.
    if (object == nullptr || object == this ||
        !ScriptAttachment::IsManagedObjectName(name, managedObjectNames_))
    {
        return false;
    }
    // Reaches refuses an object that keeps this one alive, directly or through others, which would
    // close a loop.
    if (Reaches(object, this))
    {
        return false;
    }
    // Objects and names grow together, so their counts stay equal, as Validate requires.
    managedObjects_.emplace_back(object);
    managedObjectNames_.push_back(name);
    return true;
}

void GameObject::GetCurrentLevelObjectsByName(const std::string& name,
                                              std::vector<Core::RefPtr<GameObject>>& objects) const
{
    // The output is cleared first, so it comes back empty when there is no game or no current
    // level.
    objects.clear();
    const Game* game = GetGame();
    if (game != nullptr && game->GetCurrentLevel() != nullptr)
    {
        // The game's current level is searched, which is not necessarily the level this object's
        // layer belongs to.
        game->GetCurrentLevel()->GetGameObjectsByName(name, objects);
    }
}

} // namespace Velkor
