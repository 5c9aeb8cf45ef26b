/*
 * Wraps an engine sprite in a game object and forwards animation control to it, with every call
 * guarded for a sprite that has no engine sprite yet. Each frame, UpdateEngineSide hands the shown
 * animation, frame and flips to the dynamic collision object, draws the collision shapes and
 * bounding rectangle as Line and Circle objects of the sprite's layer when asked, and then runs
 * the game object's own step. Write and Read store the engine animations and the animation,
 * display and collision state in one fixed order. Contacts that hold other sprites by address are
 * saved as object ids and matched back by id after a level loads. Network sync sends only what is
 * on show, and a receiver stops its own playback to mirror the sender.
 */
#include "framework/Velkor_Sprite.h"

#include "core/Core_File.h"

#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionResults.h"
#include "collision/Collision_DynamicObject.h"
#include "core/Core_String.h"
#include "engine/Engine_RenderingApplication.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_Camera.h"
#include "framework/Velkor_Circle.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Line.h"
#include "framework/Velkor_NetworkFile.h"
#include "framework/Velkor_SaveContext.h"
#include "framework/Velkor_Viewport.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Frustum.h"

namespace Velkor
{

CORE_DEFINE_OBJECT(Sprite, "Velkor::Sprite", Sprite::ScriptTypeName, "Velkor_Sprite", __LINE__)

namespace
{

// Whether a display object can still be written: nobody has destroyed it
// or asked for its removal.
template <class T> bool IsAlive(const Core::RefPtr<T>& object)
{
    // A null reference counts as not alive, so callers can pass empty slots straight in.
    return object && !object->IsDestroyed() && !object->IsBeingDestroyed();
}

// Destroys only the live objects, then clears the vector so the sprite drops its references to
// dead and null entries as well.
template <class T> void DestroyAll(std::vector<Core::RefPtr<T>>& objects)
{
    for (const Core::RefPtr<T>& object : objects)
    {
        if (IsAlive(object))
        {
            object->Destroy();
        }
    }
    objects.clear();
}

} // namespace

Sprite::Sprite() = default;

Sprite::Sprite(const AnimationList& animations)
{
    // Null entries are skipped, so the engine list and frameCounts_ stay index-aligned: {A with 4
    // frames, null, B with 2} gives engine animations {A, B} and frame counts {4, 2}.
    std::vector<Core::RefPtr<Engine::SpriteAnimation>> engineAnimations;
    for (const Core::RefPtr<SpriteAnimation>& animation : animations)
    {
        if (animation)
        {
            engineAnimations.push_back(animation->GetEngineAnimation());
            frameCounts_.push_back(animation->GetEngineAnimation()->GetFramesCount());
        }
    }
    engineSprite_ = new ("Velkor_Sprite", __LINE__) Engine::Sprite(engineAnimations);
    GetNode()->AddChild(engineSprite_);
}

Sprite::Sprite(const Sprite& other)
    : GameObject(other), frameCounts_(other.frameCounts_), actorIndex_(other.actorIndex_),
      visibleCollisionData_(other.visibleCollisionData_),
      visibleBoundingRectangle_(other.visibleBoundingRectangle_),
      collisionDataColor_(other.collisionDataColor_), boundingRectangleColor_(other.boundingRectangleColor_)
{
    // Display objects, rectangle lines and shown counts are not copied, so the copy makes its own
    // at its first display.
    if (other.engineSprite_)
    {
        // The cast assumes the clone keeps the engine sprite's type; the clone is attached below
        // the copy's node, not the original's.
        engineSprite_ = static_cast<Engine::Sprite*>(other.engineSprite_->Clone());
        GetNode()->AddChild(engineSprite_);
    }
}

Sprite::~Sprite() = default;

// --- Animation ----------------------------------------------------------------------

void Sprite::Play(bool play)
{
    // Every animation call below is guarded the same way: without an engine sprite
    // (default-constructed, or before a Read), setters do nothing and getters answer false or 0.
    if (engineSprite_)
    {
        engineSprite_->SetPlaying(play);
    }
}

void Sprite::Pause()
{
    if (engineSprite_)
    {
        engineSprite_->Pause();
    }
}

bool Sprite::IsPlaying() const
{
    return engineSprite_ && engineSprite_->IsPlaying();
}

bool Sprite::IsPaused() const
{
    return engineSprite_ && engineSprite_->IsPaused();
}

void Sprite::SetLoop(bool loop)
{
    if (engineSprite_)
    {
        engineSprite_->SetLoop(loop);
    }
}

bool Sprite::GetLoop() const
{
    return engineSprite_ && engineSprite_->GetLoop();
}

void Sprite::SetAnimationSpeed(float speed)
{
    if (engineSprite_)
    {
        // -0.5 is passed to the engine as 0.0.
        engineSprite_->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
    }
}

float Sprite::GetAnimationSpeed() const
{
    return engineSprite_ ? engineSprite_->GetAnimationSpeed() : 0.0f;
}

std::uint32_t Sprite::SetCurrentAnimationIndex(std::uint32_t index, bool force)
{
    if (!engineSprite_)
    {
        return 0;
    }
    // Returns before the engine is reached, so force has no effect when the index is already
    // current.
    if (index == engineSprite_->GetCurrentAnimationIndex())
    {
        return index;
    }
    // The engine answers the index it ends on, which stays the old one for an index it rejects.
    return engineSprite_->SetCurrentAnimationIndex(index, force);
}

std::uint32_t Sprite::GetCurrentAnimationIndex() const
{
    return engineSprite_ ? engineSprite_->GetCurrentAnimationIndex() : 0;
}

void Sprite::SetCurrentAnimationName(const std::string& name, bool force)
{
    // Compared first, so asking for the name already on show never restarts it.
    if (engineSprite_ && engineSprite_->GetCurrentAnimationName() != name)
    {
        engineSprite_->SetCurrentAnimationName(name, force);
    }
}

std::uint32_t Sprite::SetCurrentFrameIndex(std::uint32_t index, bool force)
{
    if (!engineSprite_)
    {
        return 0;
    }
    // As with the animation index: the current frame returns at once, and force is ignored for it.
    if (index == engineSprite_->GetCurrentFrameIndex())
    {
        return index;
    }
    return engineSprite_->SetCurrentFrameIndex(index, force);
}

std::uint32_t Sprite::GetCurrentFrameIndex() const
{
    return engineSprite_ ? engineSprite_->GetCurrentFrameIndex() : 0;
}

void Sprite::SetFlipHorizontal(bool flip)
{
    // The engine is called only when the flag actually changes.
    if (engineSprite_ && engineSprite_->GetFlipHorizontal() != flip)
    {
        engineSprite_->SetFlipHorizontal(flip);
    }
}

void Sprite::SetFlipVertical(bool flip)
{
    if (engineSprite_ && engineSprite_->GetFlipVertical() != flip)
    {
        engineSprite_->SetFlipVertical(flip);
    }
}

bool Sprite::GetFlipHorizontal() const
{
    return engineSprite_ && engineSprite_->GetFlipHorizontal();
}

bool Sprite::GetFlipVertical() const
{
    return engineSprite_ && engineSprite_->GetFlipVertical();
}

std::uint32_t Sprite::GetAnimationsCount() const
{
    return engineSprite_ ? engineSprite_->GetAnimationsCount() : 0;
}

float Sprite::GetFrameDelay(std::uint32_t animation, std::uint32_t frame) const
{
    // A missing engine sprite, or an animation the engine does not return, gives null; the frame
    // is checked against the count before GetFrame, so both cases answer 0.
    const Core::RefPtr<Engine::SpriteAnimation> selected =
        engineSprite_ ? engineSprite_->GetAnimation(animation) : nullptr;
    if (!selected || frame >= selected->GetFramesCount())
    {
        return 0.0f;
    }
    return selected->GetFrame(frame).delay;
}

std::uint32_t Sprite::GetFramesCount(std::uint32_t animation) const
{
    const Core::RefPtr<Engine::SpriteAnimation> selected =
        engineSprite_ ? engineSprite_->GetAnimation(animation) : nullptr;
    return selected ? selected->GetFramesCount() : 0;
}

std::int32_t Sprite::GetFrameWidth(std::uint32_t animation) const
{
    const Core::RefPtr<Engine::SpriteAnimation> selected =
        engineSprite_ ? engineSprite_->GetAnimation(animation) : nullptr;
    return selected ? selected->GetFrameWidth() : 0;
}

std::int32_t Sprite::GetFrameHeight(std::uint32_t animation) const
{
    const Core::RefPtr<Engine::SpriteAnimation> selected =
        engineSprite_ ? engineSprite_->GetAnimation(animation) : nullptr;
    return selected ? selected->GetFrameHeight() : 0;
}

void Sprite::SetHUDObject(bool hud)
{
    if (engineSprite_)
    {
        engineSprite_->SetOverlay(hud);
    }
}

bool Sprite::IsHUDObject() const
{
    return engineSprite_ && engineSprite_->IsOverlay();
}

// --- Collision display ----------------------------------------------------------------

void Sprite::SetVisibleCollisionData(bool visible)
{
    visibleCollisionData_ = visible;
    // Showing only sets the flag; the display objects are made at the next UpdateEngineSide.
    if (visible)
    {
        return;
    }
    // Every display object goes, those past the shown counts too: nothing
    // else would ever take them out of the layer.
    DestroyAll(circles_);
    DestroyAll(segmentLines_);
    // Nothing is on show now, and the vectors are empty.
    shownCircles_ = 0;
    shownSegments_ = 0;
}

void Sprite::SetVisibleBoundingRectangle(bool visible)
{
    visibleBoundingRectangle_ = visible;
    if (visible)
    {
        return;
    }
    // Each slot is destroyed if alive and then set to null, so the next display makes four fresh
    // lines.
    for (Core::RefPtr<Line>& line : rectangleLines_)
    {
        if (IsAlive(line))
        {
            line->Destroy();
        }
        line = nullptr;
    }
}

void Sprite::SetCollisionDataColor(float red, float green, float blue, float alpha)
{
    collisionDataColor_.Set(red, green, blue, alpha);
}

void Sprite::SetBoundingRectangleColor(float red, float green, float blue, float alpha)
{
    boundingRectangleColor_.Set(red, green, blue, alpha);
}

void Sprite::Colour(GameObject& object, const Math::Vector4& color) const
{
    // The vector's x, y, z and w hold red, green, blue and alpha, in the order
    // SetCollisionDataColor stores them.
    object.SetModulationColor(color.x, color.y, color.z, color.w);
}

Core::RefPtr<Line> Sprite::MakeLine(const Math::Vector2D& from, const Math::Vector2D& to,
                                    const Math::Vector4& color)
{
    Core::RefPtr<Line> line(new ("Velkor_Sprite", __LINE__) Line(from, to));
    // A sprite at z order 5 puts its display objects at 5.1.
    line->SetZOrder(GetZOrder() + DisplayZOffset);
    line->SetVisible(false);
    line->SetVisible(true);
    Colour(*line, color);
    // The layer holds the object as one of its own; GetLayer must not be null here, which
    // UpdateEngineSide checks before any display is made.
    GetLayer()->AddGameObject(line.Get());
    return line;
}

Core::RefPtr<Circle> Sprite::MakeCircle(const Math::Vector2D& center, float radius)
{
    Core::RefPtr<Circle> circle(new ("Velkor_Sprite", __LINE__) Circle(radius));
    circle->SetZOrder(GetZOrder() + DisplayZOffset);
    circle->SetPosition(center);
    circle->SetVisible(false);
    circle->SetVisible(true);
    Colour(*circle, collisionDataColor_);
    GetLayer()->AddGameObject(circle.Get());
    return circle;
}

void Sprite::ShowCollisionShapes()
{
    // Called only from UpdateEngineSide after it has checked that a dynamic object exists.
    const Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject();
    // The world buffers are sized for the actor's largest frame; the frame
    // of the last step uses their leading entries.
    const std::uint32_t segmentCount = dynamic->GetFrameLineSegmentCount();
    if (segmentCount > 0)
    {
        const std::span<const Math::LineSegment2D> segments = dynamic->GetCurrentLineSegments();
        // Each slot is handled in one of three ways: a live one is moved and recoloured, a
        // destroyed one is replaced in place, and one past the end is appended. Three segments
        // with two slots, slot 1 destroyed, update slot 0, remake slot 1 and push slot 2.
        for (std::uint32_t i = 0; i < segmentCount; ++i)
        {
            const Math::LineSegment2D& segment = segments[i];
            if (i < segmentLines_.size() && IsAlive(segmentLines_[i]))
            {
                Line& line = *segmentLines_[i];
                line.SetPoint1(segment.pointA);
                line.SetPoint2(segment.pointB);
                line.SetVisible(true);
                Colour(line, collisionDataColor_);
            }
            else if (i < segmentLines_.size())
            {
                segmentLines_[i] = MakeLine(segment.pointA, segment.pointB, collisionDataColor_);
            }
            else
            {
                segmentLines_.push_back(MakeLine(segment.pointA, segment.pointB, collisionDataColor_));
            }
        }
        // Counts the leading display objects in use; those past it are not touched here.
        shownSegments_ = segmentCount;
    }
    const std::uint32_t circleCount = dynamic->GetFrameCircleCount();
    if (circleCount > 0)
    {
        const std::span<const Math::Circle2D> shapes = dynamic->GetCurrentCircles();
        // Same three-way reuse as the segments, with radius and centre in place of the end points.
        for (std::uint32_t i = 0; i < circleCount; ++i)
        {
            const Math::Circle2D& shape = shapes[i];
            if (i < circles_.size() && IsAlive(circles_[i]))
            {
                Circle& circle = *circles_[i];
                circle.SetRadius(shape.radius);
                circle.SetPosition(shape.center);
                circle.SetVisible(true);
                Colour(circle, collisionDataColor_);
            }
            else if (i < circles_.size())
            {
                circles_[i] = MakeCircle(shape.center, shape.radius);
            }
            else
            {
                circles_.push_back(MakeCircle(shape.center, shape.radius));
            }
        }
        shownCircles_ = circleCount;
    }
}

void Sprite::ShowBoundingRectangle()
{
    // The first corner is repeated, so edge i runs from corners[i] to corners[i + 1]: 0 top, 1
    // right, 2 bottom, 3 left, matching the four rectangle slots.
    const Collision2D::ZibRect r = GetDynamicCollisionObject()->GetCurrentBoundingRectangle();
    const Math::Vector2D corners[5] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    for (std::size_t edge = 0; edge < rectangleLines_.size(); ++edge)
    {
        Core::RefPtr<Line>& line = rectangleLines_[edge];
        // A null or destroyed slot is remade; a live one is moved to the rectangle of this step.
        if (IsAlive(line))
        {
            line->SetPoint1(corners[edge]);
            line->SetPoint2(corners[edge + 1]);
            line->SetVisible(true);
            Colour(*line, boundingRectangleColor_);
        }
        else
        {
            line = MakeLine(corners[edge], corners[edge + 1], boundingRectangleColor_);
        }
    }
}

void Sprite::HandOverFrame()
{
    // Only a dynamic object follows a sprite's frames; a tile map's shapes
    // are its own.
    Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject();
    if (dynamic == nullptr || !engineSprite_)
    {
        return;
    }
    // Only written when they differ. With counts {4, 2}, animation 1 frame 1 is flat frame 4 + 1 =
    // 5 for an actor holding all frames end to end.
    if (dynamic->GetSpriteFrameCounts() != frameCounts_)
    {
        dynamic->SetSpriteFrameCounts(frameCounts_);
    }
    // The animation, frame and flips are read from the engine sprite as they are now, so the
    // collision step tests the frame that was drawn.
    dynamic->SetCurrentCollisionFrame(engineSprite_->GetCurrentAnimationIndex(),
                                      engineSprite_->GetCurrentFrameIndex(),
                                      engineSprite_->GetFlipHorizontal(), engineSprite_->GetFlipVertical());
}

bool Sprite::IsInViewport(const Viewport* viewport) const
{
    // Needs a camera to build the frustum and an engine sprite to give a bounding volume.
    if (viewport == nullptr || viewport->GetCamera() == nullptr || !engineSprite_)
    {
        return false;
    }
    Math::BoundingBox box;
    engineSprite_->GetWorldBoundingVolume(box);
    Math::Frustum frustum;
    // The frustum is built for the viewport's width and height, so the same camera can answer
    // differently for viewports of different sizes.
    viewport->GetCamera()->BuildFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    // Partly visible counts as in the viewport; only a box wholly outside answers false.
    return frustum.Classify(box) != Math::ClassifyResult::Outside;
}

// --- Per frame ----------------------------------------------------------------------------

void Sprite::UpdateEngineSide(float dt)
{
    // A collision id of 0 skips all collision work, the frame hand-over included.
    if (GetCollisionId() != 0)
    {
        HandOverFrame();
        // Both displays dereference the dynamic object and add objects to the layer, and need an
        // actor bound to the collision object.
        if (actorIndex_ != -1 && GetDynamicCollisionObject() != nullptr && GetLayer() != nullptr)
        {
            if (visibleCollisionData_)
            {
                ShowCollisionShapes();
            }
            if (visibleBoundingRectangle_)
            {
                ShowBoundingRectangle();
            }
        }
    }
    // The frame is handed over and the displays updated before the game object's own step runs.
    GameObject::UpdateEngineSide(dt);
}

void Sprite::PushVisualProperties(float)
{
    if (engineSprite_)
    {
        // Opacity and modulation colour are copied from the game object into the engine sprite;
        // without an engine sprite nothing is pushed.
        const Math::Vector4& color = GetModulationColor();
        engineSprite_->SetModulationColor(color.x, color.y, color.z, color.w);
        engineSprite_->SetOpacity(GetOpacity());
    }
}

// --- Records ----------------------------------------------------------------------------

namespace
{

// The game object whose collision object is the one a contact names, when
// that object still is the one the contact met.
const GameObject* ContactOwner(const Collision2D::CollisionEngine* collision, Collision2D::CollisionId id,
                               Collision2D::OwnerWord owner)
{
    // No engine, or an owner word of 0, gives null without a lookup.
    const Collision2D::MainCollisionObject* other =
        collision != nullptr && owner != 0 ? collision->GetCollisionObject(id) : nullptr;
    // The collision object found under the id must still carry the same owner word; if it does
    // not, the contact no longer names that object, and null is answered.
    if (other == nullptr || other->GetOwner() != owner)
    {
        return nullptr;
    }
    // The owner word holds the game object's address.
    return reinterpret_cast<const GameObject*>(owner);
}

// Written for a contact whose other object is gone; a load finds no sprite with this id and stores
// a null owner.
constexpr std::uint32_t NoObjectId = 0xFFFFFFFFu;

// Linear search of the layer's objects; the first object with the id decides, and it gives null
// when that object is not a Sprite.
Sprite* FindSprite(const Layer& layer, std::uint32_t id)
{
    Layer::ObjectList objects;
    layer.GetGameObjects(objects);
    for (const Core::RefPtr<GameObject>& object : objects)
    {
        if (object->GetID() == id)
        {
            return dynamic_cast<Sprite*>(object.Get());
        }
    }
    return nullptr;
}

} // namespace

void Sprite::Write(Core::File& file) const
{
    GameObject::Write(file);
    // Without an engine sprite a count of 0 is written, and no animation records follow.
    const std::uint32_t count = engineSprite_ ? engineSprite_->GetAnimationsCount() : 0;
    file << count;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        file.WriteObject(engineSprite_->GetAnimation(i).Get());
    }
    // The order of the fields below must match Read's extraction field for field.
    file << GetFlipHorizontal() << GetFlipVertical() << GetLoop() << GetAnimationSpeed();
    file << IsPaused() << IsPlaying() << GetCurrentAnimationIndex() << GetCurrentFrameIndex();
    file << IsHUDObject() << actorIndex_;
    file << visibleCollisionData_ << visibleBoundingRectangle_ << shownSegments_ << shownCircles_;
    file << collisionDataColor_.x << collisionDataColor_.y << collisionDataColor_.z << collisionDataColor_.w;
    // Display objects are written as object references, so they are read back as the same objects
    // of the layer.
    Core::WriteRefPtrVector(file, circles_);
    Core::WriteRefPtrVector(file, segmentLines_);
}

void Sprite::Read(Core::File& file)
{
    GameObject::Read(file);
    std::uint32_t count = 0;
    // Returning here leaves the sprite's own state as it was; only the game object's record has
    // been applied.
    if (!file.ReadExact(&count, sizeof count) || !file.Require(count))
    {
        return;
    }
    const SaveContext& context = SaveContextOf(file);
    // The engine animations find their sheets in this directory.
    if (context.application != nullptr)
    {
        context.application->SetSpriteSheetDirectory(context.directory + "\\Resources\\Animations");
    }
    // Every record is read into locals before any member changes, so a failure up to the display
    // vectors leaves the old engine sprite and settings in place.
    std::vector<Core::RefPtr<Engine::SpriteAnimation>> animations(count);
    for (Core::RefPtr<Engine::SpriteAnimation>& animation : animations)
    {
        Core::ReadRefPtr(file, animation);
        // A null animation record is treated as bad data, not skipped, since the engine sprite
        // needs every animation in order.
        if (file.Failed() || !animation)
        {
            file.SetError(Core::FileError::BadData);
            return;
        }
    }
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool loop = false;
    float speed = 1.0f;
    bool paused = false;
    bool playing = false;
    std::uint32_t animationIndex = 0;
    std::uint32_t frameIndex = 0;
    bool hud = false;
    std::int32_t actorIndex = -1;
    bool visibleCollisionData = false;
    bool visibleBoundingRectangle = false;
    std::uint32_t shownSegments = 0;
    std::uint32_t shownCircles = 0;
    Math::Vector4 color;
    file >> flipHorizontal >> flipVertical >> loop >> speed >> paused >> playing >> animationIndex >>
        frameIndex;
    file >> hud >> actorIndex >> visibleCollisionData >> visibleBoundingRectangle >> shownSegments >>
        shownCircles;
    file >> color.x >> color.y >> color.z >> color.w;
    std::vector<Core::RefPtr<Circle>> circles;
    std::vector<Core::RefPtr<Line>> lines;
    if (file.Failed() || Core::ReadRefPtrVector(file, circles).Failed() ||
        Core::ReadRefPtrVector(file, lines).Failed())
    {
        return;
    }

    if (engineSprite_)
    {
        // The old engine sprite is taken off the node before the new one is attached.
        GetNode()->RemoveChild(engineSprite_);
    }
    engineSprite_ = new ("Velkor_Sprite", __LINE__) Engine::Sprite(animations);
    frameCounts_.clear();
    // Rebuilt from the animations just read, in the same order as the engine sprite's animation
    // list.
    for (const Core::RefPtr<Engine::SpriteAnimation>& animation : animations)
    {
        frameCounts_.push_back(animation->GetFramesCount());
    }
    GetNode()->AddChild(engineSprite_);
    // Re-applies the game object's visibility now that a new engine sprite sits below the node.
    SetVisible(GetVisible());
    SetFlipHorizontal(flipHorizontal);
    SetFlipVertical(flipVertical);
    SetLoop(loop);
    SetAnimationSpeed(speed);
    // Playing takes precedence over paused; neither stops on frame 0, which is why the animation
    // and frame are set after this, and with force.
    if (playing)
    {
        Play(true);
    }
    else if (paused)
    {
        Pause();
    }
    else
    {
        Play(false);
    }
    SetCurrentAnimationIndex(animationIndex, true);
    SetCurrentFrameIndex(frameIndex, true);
    SetHUDObject(hud);
    actorIndex_ = actorIndex;
    if (Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject())
    {
        const auto* assets = context.collisionAssets;
        // An index outside the context's collision assets, or no assets at all, leaves the
        // collision object unbound.
        if (assets != nullptr && actorIndex_ >= 0 && static_cast<std::size_t>(actorIndex_) < assets->size())
        {
            // The frame the collision object held when saved: the sprite
            // hands its own frame over before the next collision step, and
            // until then the object is as it was, so a game saved again
            // right after the load gives the same bytes.
            dynamic->AddCollisionData((*assets)[static_cast<std::size_t>(actorIndex_)].get(),
                                      dynamic->GetAnimationIndex(), dynamic->GetFrameIndex());
        }
    }
    visibleCollisionData_ = visibleCollisionData;
    visibleBoundingRectangle_ = visibleBoundingRectangle;
    shownSegments_ = shownSegments;
    shownCircles_ = shownCircles;
    collisionDataColor_ = color;
    // The display objects read as references replace the ones held, without destroying those.
    circles_ = std::move(circles);
    segmentLines_ = std::move(lines);
}

void Sprite::WriteCollidedSpriteIds(Core::File& file) const
{
    const Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject();
    if (dynamic == nullptr)
    {
        return;
    }
    const Collision2D::CollisionEngine* collision = GetEngines().collision;
    const Collision2D::CollisionResults& results = dynamic->GetCollisionResults();
    // Rectangle contacts first, then shape contacts; ReadCollidedSpriteIds reads the same counts
    // from the results the collision object already holds, so they must match what was written.
    for (std::int32_t i = 0; i < results.GetRectangleContactCount(); ++i)
    {
        const Collision2D::BRECT_C& record = results.GetRectangleContact(i);
        const GameObject* other = ContactOwner(collision, record.id, record.otherOwner);
        file << (other != nullptr ? other->GetID() : NoObjectId);
    }
    for (std::int32_t i = 0; i < results.GetDynamicContactCount(); ++i)
    {
        const Collision2D::DGEO_C& record = results.GetDynamicContact(i);
        const GameObject* other = ContactOwner(collision, record.id, record.otherOwner);
        file << (other != nullptr ? other->GetID() : NoObjectId);
    }
}

void Sprite::ReadCollidedSpriteIds(Core::File& file, const Level& level)
{
    Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject();
    if (dynamic == nullptr)
    {
        return;
    }
    Collision2D::CollisionResults& results = dynamic->GetCollisionResults();
    const auto rectangles = results.GetRectangleContactCount();
    const auto shapes = results.GetDynamicContactCount();
    // Four bytes per id, computed in 64 bits: 3 rectangle and 2 shape contacts need 20 bytes.
    if (!file.Require(
            (std::uint64_t{static_cast<std::uint32_t>(rectangles)} + static_cast<std::uint32_t>(shapes)) *
            sizeof(std::uint32_t)))
    {
        return;
    }
    for (std::int32_t i = 0; i < rectangles; ++i)
    {
        std::uint32_t id = 0;
        file >> id;
        Sprite* other = nullptr;
        // All layers of the level are searched in order, and the first sprite with the id wins.
        for (const Core::RefPtr<Layer>& layer : level.GetLayers())
        {
            if ((other = FindSprite(*layer, id)) != nullptr)
            {
                break;
            }
        }
        // A sprite that is not found leaves the contact with a null owner.
        results.SetRectangleContactOwner(i, reinterpret_cast<Collision2D::OwnerWord>(other));
    }
    for (std::int32_t i = 0; i < shapes; ++i)
    {
        std::uint32_t id = 0;
        file >> id;
        // Shape contacts are looked up only in this sprite's layer; without a layer each gets a
        // null owner.
        Sprite* other = GetLayer() != nullptr ? FindSprite(*GetLayer(), id) : nullptr;
        results.SetDynamicContactOwner(i, reinterpret_cast<Collision2D::OwnerWord>(other));
    }
}

void Sprite::NetworkSyncSend(Core::File& file)
{
    GameObject::NetworkSyncSend(file);
    // An empty name is sent when there is no engine sprite.
    WriteNetworkString(file, engineSprite_ ? engineSprite_->GetCurrentAnimationName() : std::string());
    file << GetCurrentAnimationIndex() << GetCurrentFrameIndex();
    file << GetFlipHorizontal() << GetFlipVertical() << IsHUDObject();
}

void Sprite::NetworkSyncReceive(Core::File& file)
{
    // The base's fields and the sprite's are applied together or not at all.
    SyncRecord record;
    // The base record is held, not applied, until the whole message has been read.
    const bool baseRead = ReadSyncRecord(file, record);
    std::string name;
    std::uint32_t animationIndex = 0;
    std::uint32_t frameIndex = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool hud = false;
    ReadNetworkString(file, name);
    file >> animationIndex >> frameIndex >> flipHorizontal >> flipVertical >> hud;
    if (!baseRead || file.Failed())
    {
        return;
    }
    // Shows the sender's frame; it does not advance on its own.
    Play(false);
    ApplySyncRecord(record);
    // The name is applied before the index, so an index received afterwards can still move within
    // the named animation's list.
    if (engineSprite_ && engineSprite_->GetCurrentAnimationName() != name)
    {
        SetCurrentAnimationName(name, false);
    }
    // Without force, as these setters already skip values that are on show.
    SetCurrentAnimationIndex(animationIndex, false);
    SetCurrentFrameIndex(frameIndex, false);
    SetFlipHorizontal(flipHorizontal);
    SetFlipVertical(flipVertical);
    SetHUDObject(hud);
}

} // namespace Velkor
