/*
 * Moves a collision object from the pose it had at the end of the last step to its current pose,
 * and keeps everything the layer's tests read for that motion. Attaching an actor sizes the world
 * shape buffers for the actor's largest frame. Each step, PreUpdate finds the current frame and
 * works out the motion, the sub-step count, the flipped shape selection, the bounding rectangles
 * at both poses and their union, and the world shapes at both poses; it also empties the candidate
 * list. EndStep then makes the current pose the old one. Write and Read archive the state in one
 * fixed field order, and Read commits nothing until every check has passed.
 */
#include "collision/Collision_DynamicObject.h"

#include "collision/Collision_Archive.h"
#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_Id.h"
#include "collision/Collision_Rotation.h"
#include "collision/Collision_Settings.h"
#include "core/Core_File.h"
#include "core/Core_ScriptBridge.h"

#include <algorithm>
#include <cmath>

namespace Collision2D
{

namespace
{

// trunc(max(|d| + 0.5, |angle| + 0.5)) clamped to 1 .. the maximum
// interpolation value; a non-finite motion takes the maximum.
std::int32_t SubStepCount(float distance, float angle)
{
    // Distance is a vector length, so it is never negative. For example, distance 3.2 and angle
    // -1.0 give max(3.7, 1.5) = 3.7, which truncates to 3 sub-steps.
    const float needed = std::max(distance + 0.5f, std::fabs(angle) + 0.5f);
    const std::int32_t maximum = GetMaximumInterpolationValue();
    // The negated test catches NaN and infinity as well as any value at or above the maximum,
    // because every comparison with NaN is false.
    if (!(needed < static_cast<float>(maximum)))
    {
        return maximum;
    }
    // A motionless object gets needed = 0.5, which truncates to 0; the max lifts it to 1, so
    // PreUpdate never divides by zero.
    return std::max<std::int32_t>(static_cast<std::int32_t>(needed), 1);
}

// W(P, theta)(p) = (P + o) + R(theta)(p - o) for one pose.
class WorldPlacement
{
public:
    // The offset moves only the centre of rotation. At 0 degrees, with position (10,0) and offset
    // (1,0), p = (2,0) maps to (11,0) + (1,0) = (12,0), which is position + p.
    WorldPlacement(const Math::Vector2D& position, float degrees, const Math::Vector2D& offset)
        : pivot_(position + offset), offset_(offset), rotation_(degrees)
    {
    }

    Math::Vector2D operator()(const Math::Vector2D& p) const { return pivot_ + rotation_.Apply(p - offset_); }

private:
    Math::Vector2D pivot_;
    Math::Vector2D offset_;
    Rotation rotation_;
};

} // namespace

// The candidate list starts with InitialCandidateCapacity zeroed entries and no listed candidates.
DynamicObject::DynamicObject()
    : MainCollisionObject(CollisionKind::DynamicObject), candidates_(InitialCandidateCapacity)
{
}

DynamicObject::DynamicObject(const DynamicObject& other)
    : MainCollisionObject(other), z_(other.z_), oldPosition_(other.oldPosition_), position_(other.position_),
      interpolatedPosition_(other.interpolatedPosition_), offset_(other.offset_),
      oldOrientation_(other.oldOrientation_), orientation_(other.orientation_),
      sparePosition_(other.sparePosition_), spareOrientation_(other.spareOrientation_),
      displacement_(other.displacement_), angularChange_(other.angularChange_),
      stepDisplacement_(other.stepDisplacement_), stepAngularChange_(other.stepAngularChange_),
      updateOnIdle_(other.updateOnIdle_), spriteFrameCounts_(other.spriteFrameCounts_), moved_(other.moved_),
      subSteps_(other.subSteps_), canCollid_(other.canCollid_), cellRange_(other.cellRange_),
      candidates_(other.candidates_), candidateCount_(other.candidateCount_),
      collisionType_(other.collisionType_), thickness_(other.thickness_),
      rectangleCheckingTileMap_(other.rectangleCheckingTileMap_)
{
    // This rebuilds frame_, the four rectangles and the world buffers from the other object's
    // actor at animation 0, frame 0. It also overwrites the indices, so the lines below restore
    // the other object's animation, frame and flips. The next PreUpdate looks up the frame from
    // those restored indices.
    AddCollisionData(other.actor_, 0, 0);
    animationIndex_ = other.animationIndex_;
    frameIndex_ = other.frameIndex_;
    horizontalFlip_ = other.horizontalFlip_;
    verticalFlip_ = other.verticalFlip_;
}

DynamicObject::~DynamicObject() = default;

// Pushes this object as userdata under ScriptTypeName.
void DynamicObject::PushToScript(lua_State* state)
{
    Core::PushUserdata(state, this, ScriptTypeName);
}

std::uint8_t DynamicObject::ZCollisionFromScript(double n)
{
    // Any value above MaximumZ becomes MaximumZ, so the result always fits Read's z check.
    return std::min(LowByteOfScriptNumber(n), MaximumZ);
}

// The pivot position + offset stays fixed. For example, position (5,5) with offset (1,0) changed
// to (3,0) gives position (3,5), and the pivot stays at (6,5). oldPosition_ is left as it is, so
// the change shows up as motion at the next PreUpdate.
void DynamicObject::SetOffset(const Math::Vector2D& offset)
{
    position_ = position_ + offset_ - offset;
    offset_ = offset;
}

// Interpolates the pose linearly. t = 0 gives the old pose, and t = 1 gives oldOrientation_ +
// angularChange_ and oldPosition_ + displacement_, which is the current pose once PreUpdate has
// set the motion.
Math::Vector2D DynamicObject::TransformAtFraction(const Math::Vector2D& p, float t) const
{
    return (oldPosition_ + displacement_ * t) + Rotate(p, oldOrientation_ + angularChange_ * t);
}

Math::Vector2D DynamicObject::TransformByMotionAtFraction(const Math::Vector2D& v, float t) const
{
    return displacement_ * t + Rotate(v, angularChange_ * t);
}

// Uses the negated displacement and the negated angle at fraction t.
Math::Vector2D DynamicObject::InverseTransformByMotionAtFraction(const Math::Vector2D& v, float t) const
{
    return -(displacement_ * t) + Rotate(v, -(angularChange_ * t));
}

// --- Shapes ------------------------------------------------------------------------

void DynamicObject::AddCollisionData(CollisionActor* actor, std::uint32_t animation, std::uint32_t frame)
{
    actor_ = actor;
    animationIndex_ = animation;
    frameIndex_ = frame;
    // When a frame is found, the four rectangles start as its unflipped box, so the object has a
    // rectangle before its first PreUpdate.
    frame_ = actor != nullptr ? actor->FindSpriteFrame(animation, frame, spriteFrameCounts_) : nullptr;
    if (frame_ != nullptr)
    {
        const ZibRect& rectangle = frame_->GetBoundingRectangle(FlipVariant::NoFlip);
        oldPoseRectangle_ = rectangle;
        currentRectangle_ = rectangle;
        sweptRectangle_ = rectangle;
        subStepRectangle_ = rectangle;
    }
    if (actor == nullptr)
    {
        return;
    }

    // The frames with the most shapes of each kind; the first of equal
    // frames wins, and a kind no frame has is skipped.
    const CollisionFrame* mostSegments = nullptr;
    const CollisionFrame* mostCircles = nullptr;
    const CollisionFrame* mostHotSpots = nullptr;
    std::uint32_t segmentCount = 0;
    std::uint32_t circleCount = 0;
    std::uint32_t hotSpotCount = 0;
    // A strict > keeps the first of equal frames. A kind with count 0 leaves its pointer null, but
    // its copy loop below then runs zero times, so that pointer is never dereferenced.
    for (std::uint32_t a = 0; a < actor->GetAnimationCount(); ++a)
    {
        const CollisionAnimation& animationFrames = *actor->GetAnimation(a);
        for (std::uint32_t f = 0; f < animationFrames.GetFrameCount(); ++f)
        {
            const CollisionFrame* candidate = animationFrames.GetFrame(f);
            if (candidate->GetLineSegmentCount() > segmentCount)
            {
                segmentCount = candidate->GetLineSegmentCount();
                mostSegments = candidate;
            }
            if (candidate->GetCircleCount() > circleCount)
            {
                circleCount = candidate->GetCircleCount();
                mostCircles = candidate;
            }
            if (candidate->GetHotSpotCount() > hotSpotCount)
            {
                hotSpotCount = candidate->GetHotSpotCount();
                mostHotSpots = candidate;
            }
        }
    }
    // Appended after whatever the buffers hold, in each of the three stages.
    const auto segmentStart = static_cast<std::uint32_t>(shapes_.Segments(ShapeBuffers::Old).size());
    const auto circleStart = static_cast<std::uint32_t>(shapes_.Circles(ShapeBuffers::Old).size());
    const auto hotSpotStart = static_cast<std::uint32_t>(shapes_.HotSpots(ShapeBuffers::Old).size());
    // For example, if the buffers hold 4 segments and the largest frame has 6, they grow to 10 and
    // entries 4..9 are written.
    shapes_.GrowWorld(segmentStart + segmentCount, circleStart + circleCount, hotSpotStart + hotSpotCount);
    // All three stages get the same unflipped local shapes. PlaceWorldShapes later overwrites the
    // Old and Current stages from index 0.
    for (const ShapeBuffers::Stage stage : {ShapeBuffers::Old, ShapeBuffers::Current, ShapeBuffers::SubStep})
    {
        const std::span<Math::LineSegment2D> segments = shapes_.Segments(stage);
        for (std::uint32_t i = 0; i < segmentCount; ++i)
        {
            segments[segmentStart + i] = mostSegments->GetLineSegment(i).GetLineSegment(FlipVariant::NoFlip);
        }
        const std::span<Math::Circle2D> circles = shapes_.Circles(stage);
        for (std::uint32_t i = 0; i < circleCount; ++i)
        {
            circles[circleStart + i] = mostCircles->GetCircle(i).GetCircle(FlipVariant::NoFlip);
        }
        const std::span<Math::Vector2D> hotSpots = shapes_.HotSpots(stage);
        for (std::uint32_t i = 0; i < hotSpotCount; ++i)
        {
            hotSpots[hotSpotStart + i] = mostHotSpots->GetHotSpot(i).GetHotSpot(FlipVariant::NoFlip);
        }
    }
}

void DynamicObject::SetCollisionActor(CollisionActor* actor, std::uint32_t animation, std::uint32_t frame)
{
    // Clearing first makes the new actor's shapes start at index 0, where PlaceWorldShapes writes.
    ClearWorldShapes();
    AddCollisionData(actor, animation, frame);
}

void DynamicObject::SetCurrentCollisionFrame(std::uint32_t animation, std::uint32_t frame,
                                             bool horizontalFlip, bool verticalFlip)
{
    // Only the indices and flips are recorded here. frame_, the selection and the world shapes
    // change at the next PreUpdate.
    animationIndex_ = animation;
    frameIndex_ = frame;
    horizontalFlip_ = horizontalFlip;
    verticalFlip_ = verticalFlip;
}

std::uint32_t DynamicObject::GetFrameHotSpotCount() const
{
    return frame_ != nullptr ? frame_->GetHotSpotCount() : 0;
}

const DynamicCollisionLineSegment& DynamicObject::GetFrameLineSegment(std::uint32_t index) const
{
    // This has no null check, so it needs a frame, found by a successful PreUpdate or by
    // AddCollisionData.
    return frame_->GetLineSegment(index);
}

const DynamicCollisionCircle& DynamicObject::GetFrameCircle(std::uint32_t index) const
{
    return frame_->GetCircle(index);
}

Math::Vector2D DynamicObject::GetCurrentHotSpot(std::uint32_t index) const
{
    const std::span<const Math::Vector2D> hotSpots = GetCurrentHotSpots();
    // The span can be longer than the current frame's hotspot count, for example when it was sized
    // for the largest frame. Any index past either bound returns the zero vector.
    if (index >= GetFrameHotSpotCount() || index >= hotSpots.size())
    {
        return {};
    }
    return hotSpots[index];
}

// Stores addresses of the frame's own shapes for the given flip variant, not copies. frame_ must
// be non-null.
void DynamicObject::SelectShapes(FlipVariant variant)
{
    const std::uint32_t segments = frame_->GetLineSegmentCount();
    const std::uint32_t circles = frame_->GetCircleCount();
    const std::uint32_t hotSpots = frame_->GetHotSpotCount();
    shapes_.GrowSelection(segments, circles, hotSpots);
    const CollisionFrame& frame = *frame_;
    const std::span<const Math::LineSegment2D*> selectedSegments = shapes_.SelectedSegments();
    for (std::uint32_t i = 0; i < segments; ++i)
    {
        selectedSegments[i] = &frame.GetLineSegment(i).GetLineSegment(variant);
    }
    const std::span<const Math::Circle2D*> selectedCircles = shapes_.SelectedCircles();
    for (std::uint32_t i = 0; i < circles; ++i)
    {
        selectedCircles[i] = &frame.GetCircle(i).GetCircle(variant);
    }
    const std::span<const Math::Vector2D*> selectedHotSpots = shapes_.SelectedHotSpots();
    for (std::uint32_t i = 0; i < hotSpots; ++i)
    {
        selectedHotSpots[i] = &frame.GetHotSpot(i).GetHotSpot(variant);
    }
}

void DynamicObject::ReserveWorldShapes()
{
    // The buffers were sized for the actor's largest frame when it was
    // attached; a frame that grew since still never writes past them.
    shapes_.GrowWorld(frame_->GetLineSegmentCount(), frame_->GetCircleCount(), frame_->GetHotSpotCount());
}

// Each local shape maps through W at the old pose and at the current pose. Radii pass through
// unchanged, because W only rotates and translates. Only the first count entries of each buffer
// are written.
void DynamicObject::PlaceWorldShapes()
{
    ReserveWorldShapes();
    const WorldPlacement atOldPose(oldPosition_, oldOrientation_, offset_);
    const WorldPlacement atCurrentPose(position_, orientation_, offset_);
    const std::uint32_t segments = GetFrameLineSegmentCount();
    const std::span<Math::LineSegment2D> oldSegments = shapes_.Segments(ShapeBuffers::Old);
    const std::span<Math::LineSegment2D> currentSegments = shapes_.Segments(ShapeBuffers::Current);
    for (std::uint32_t i = 0; i < segments; ++i)
    {
        const Math::LineSegment2D& local = GetLocalLineSegment(i);
        oldSegments[i] = Math::LineSegment2D(atOldPose(local.pointA), atOldPose(local.pointB));
        currentSegments[i] = Math::LineSegment2D(atCurrentPose(local.pointA), atCurrentPose(local.pointB));
    }
    const std::uint32_t circles = GetFrameCircleCount();
    const std::span<Math::Circle2D> oldCircles = shapes_.Circles(ShapeBuffers::Old);
    const std::span<Math::Circle2D> currentCircles = shapes_.Circles(ShapeBuffers::Current);
    for (std::uint32_t i = 0; i < circles; ++i)
    {
        const Math::Circle2D& local = GetLocalCircle(i);
        oldCircles[i] = Math::Circle2D(atOldPose(local.center), local.radius);
        currentCircles[i] = Math::Circle2D(atCurrentPose(local.center), local.radius);
    }
    // Hotspots take the current pose as the old pose moved by the motion.
    const WorldPlacement atMovedPose(oldPosition_ + displacement_, oldOrientation_ + angularChange_, offset_);
    const std::uint32_t hotSpots = GetFrameHotSpotCount();
    const std::span<Math::Vector2D> oldHotSpots = shapes_.HotSpots(ShapeBuffers::Old);
    const std::span<Math::Vector2D> currentHotSpots = shapes_.HotSpots(ShapeBuffers::Current);
    for (std::uint32_t i = 0; i < hotSpots; ++i)
    {
        const Math::Vector2D& local = GetLocalHotSpot(i);
        oldHotSpots[i] = atOldPose(local);
        currentHotSpots[i] = atMovedPose(local);
    }
}

void DynamicObject::ClearWorldShapes()
{
    shapes_.ClearWorld();
}

// --- Step ----------------------------------------------------------------------------

void DynamicObject::AddCandidate(std::uint32_t slot)
{
    // A slot already listed is ignored, found by a linear search over the listed entries. When the
    // count reaches the capacity, the list grows at once, so the next write always has a free
    // entry. For example, at capacity 8 the 8th candidate makes the count 8 and triggers growth.
    // Read checks for this free entry.
    const auto listed = candidates_.begin() + candidateCount_;
    if (std::find(candidates_.begin(), listed, slot) != listed)
    {
        return;
    }
    candidates_[static_cast<std::size_t>(candidateCount_)] = slot;
    ++candidateCount_;
    if (candidateCount_ >= GetCandidateCapacity())
    {
        candidates_.resize(candidates_.size() + CandidateGrowthStep);
    }
}

// Without a frame, the object skips the step. Its results are still cleared if it has an actor,
// but the motion, rectangles and candidates keep their previous values.
bool DynamicObject::PreUpdate()
{
    frame_ = actor_ != nullptr ? actor_->FindSpriteFrame(animationIndex_, frameIndex_, spriteFrameCounts_)
                               : nullptr;
    if (frame_ == nullptr)
    {
        if (actor_ != nullptr)
        {
            results_.Reset();
        }
        return false;
    }
    results_.Reset();

    // An exact float comparison, so any change, however small, counts as moved.
    moved_ =
        position_.x != oldPosition_.x || position_.y != oldPosition_.y || orientation_ != oldOrientation_;
    displacement_ = position_ - oldPosition_;
    angularChange_ = orientation_ - oldOrientation_;
    // For example, old (0,0) and current (3,4) with no turn give length 5 and needed 5.5, so 5
    // sub-steps of (0.6, 0.8).
    subSteps_ = SubStepCount(displacement_.Length(), angularChange_);
    const float perSubStep = 1.0f / static_cast<float>(subSteps_);
    stepDisplacement_ = displacement_ * perSubStep;
    stepAngularChange_ = angularChange_ * perSubStep;

    const FlipVariant variant = GetFlipVariant();
    SelectShapes(variant);
    frameRectangle_ = frame_->GetBoundingRectangle(variant);

    BoundingRectangleAtPose(frameRectangle_, oldPoseRectangle_, oldPosition_.x, oldPosition_.y,
                            oldOrientation_);
    BoundingRectangleAtPose(frameRectangle_, currentRectangle_, position_.x, position_.y, orientation_);
    // The union covers only the two end poses, not the poses in between.
    RectangleUnion(oldPoseRectangle_, currentRectangle_, sweptRectangle_);

    PlaceWorldShapes();
    // This is emptied last; the layer's broad phase fills it after PreUpdate.
    candidateCount_ = 0;
    return true;
}

void DynamicObject::EndStep()
{
    oldPosition_ = position_;
    oldOrientation_ = orientation_;
}

// Old becomes current, and the motion is zeroed, so the object looks idle. Only currentRectangle_
// is recomputed, from the frameRectangle_ of the last PreUpdate; the old and swept rectangles keep
// their values.
void DynamicObject::ResetOldPose()
{
    EndStep();
    displacement_ = {};
    angularChange_ = 0.0f;
    BoundingRectangleAtPose(frameRectangle_, currentRectangle_, position_.x, position_.y, orientation_);
}

// --- Archive ---------------------------------------------------------------------------

void DynamicObject::Write(Core::File& file) const
{
    // Read consumes fields in exactly this order, so any change here must be mirrored there. The
    // stored maximum interpolation value is restored by Read.
    file << kind_ << animationIndex_ << frameIndex_ << GetMaximumInterpolationValue() << slot_ << z_;
    oldPosition_.Write(file);
    position_.Write(file);
    interpolatedPosition_.Write(file);
    file << oldOrientation_ << orientation_;
    sparePosition_.Write(file);
    file << spareOrientation_;
    displacement_.Write(file);
    file << angularChange_;
    stepDisplacement_.Write(file);
    file << stepAngularChange_ << updateOnIdle_;
    // Only the selection lengths are stored, not the shapes. Read sizes the selection from them,
    // and the entries are set at the next PreUpdate.
    file << static_cast<std::uint32_t>(shapes_.SelectedSegments().size())
         << static_cast<std::uint32_t>(shapes_.SelectedCircles().size())
         << static_cast<std::uint32_t>(shapes_.SelectedHotSpots().size());
    frameRectangle_.Write(file);
    file << horizontalFlip_ << verticalFlip_ << moved_ << subSteps_;
    for (int z = 0; z < ArchivedCanCollidEntries; ++z)
    {
        file << static_cast<std::uint8_t>(canCollid_[static_cast<std::size_t>(z)] ? 1 : 0);
    }
    file << cellRange_.firstColumn << cellRange_.lastColumn << cellRange_.firstRow << cellRange_.lastRow;
    // The capacity is written, but only the listed candidates follow it.
    file << GetCandidateCapacity() << candidateCount_;
    for (std::int32_t i = 0; i < candidateCount_; ++i)
    {
        file << candidates_[static_cast<std::size_t>(i)];
    }
    file << collisionType_ << thickness_;
    results_.Write(file);
    file << rectangleCheckingTileMap_;
}

bool DynamicObject::Read(Core::File& file)
{
    // Everything is parsed into a temporary, so any false return leaves this object unchanged,
    // although the file has been read past.
    DynamicObject read;
    std::int32_t kind = 0;
    std::int32_t maximumInterpolation = 0;
    file >> kind >> read.animationIndex_ >> read.frameIndex_ >> maximumInterpolation >> read.slot_ >> read.z_;
    if (file.Failed())
    {
        return false;
    }
    // For example, a negative slot, a slot above MaximumDynamicObjectSlot, a z above MaximumZ or a
    // maximum interpolation below 1 rejects the data.
    if (kind != static_cast<std::int32_t>(CollisionKind::DynamicObject) || maximumInterpolation < 1 ||
        read.slot_ < 0 || static_cast<std::uint32_t>(read.slot_) > MaximumDynamicObjectSlot ||
        read.z_ > MaximumZ)
    {
        return Detail::RejectData(file);
    }

    read.oldPosition_.Read(file);
    read.position_.Read(file);
    read.interpolatedPosition_.Read(file);
    file >> read.oldOrientation_ >> read.orientation_;
    read.sparePosition_.Read(file);
    file >> read.spareOrientation_;
    read.displacement_.Read(file);
    file >> read.angularChange_;
    read.stepDisplacement_.Read(file);
    file >> read.stepAngularChange_ >> read.updateOnIdle_;
    std::uint32_t selectionLengths[3] = {};
    file >> selectionLengths[0] >> selectionLengths[1] >> selectionLengths[2];
    read.frameRectangle_.Read(file);
    file >> read.horizontalFlip_ >> read.verticalFlip_ >> read.moved_ >> read.subSteps_;
    if (file.Failed())
    {
        return false;
    }
    for (const std::uint32_t length : selectionLengths)
    {
        if (length > Detail::MaximumStoredCapacity)
        {
            return Detail::RejectData(file);
        }
    }
    // SubStepCount never produces fewer than 1, and archived data is held to the same bound.
    if (read.subSteps_ < 1)
    {
        return Detail::RejectData(file);
    }

    for (int z = 0; z < ArchivedCanCollidEntries; ++z)
    {
        bool flag = false;
        file >> flag;
        read.canCollid_[static_cast<std::size_t>(z)] = flag;
    }
    CellRange& range = read.cellRange_;
    std::int32_t capacity = 0;
    file >> range.firstColumn >> range.lastColumn >> range.firstRow >> range.lastRow >> capacity >>
        read.candidateCount_;
    if (file.Failed())
    {
        return false;
    }
    if (range.firstColumn < 0 || range.lastColumn < 0 || range.firstRow < 0 || range.lastRow < 0 ||
        capacity < 1 || capacity > Detail::MaximumStoredCapacity)
    {
        return Detail::RejectData(file);
    }
    // The growth rule keeps a free entry: the count stays below the capacity.
    if (!Detail::CheckStoredCount(file, read.candidateCount_, capacity - 1, sizeof(std::uint32_t)))
    {
        return false;
    }
    // The list is sized to the stored capacity; entries past the count stay 0.
    read.candidates_.assign(static_cast<std::size_t>(capacity), 0);
    for (std::int32_t i = 0; i < read.candidateCount_; ++i)
    {
        file >> read.candidates_[static_cast<std::size_t>(i)];
    }
    file >> read.collisionType_ >> read.thickness_;
    if (file.Failed() || !read.results_.Read(file))
    {
        return false;
    }
    file >> read.rectangleCheckingTileMap_;
    if (file.Failed())
    {
        return false;
    }

    read.shapes_.GrowSelection(selectionLengths[0], selectionLengths[1], selectionLengths[2]);
    TakeArchivedState(read);
    // Happens only after TakeArchivedState, so a rejected archive leaves this value as it was.
    SetMaximumInterpolationValue(maximumInterpolation);
    return true;
}

void DynamicObject::TakeArchivedState(DynamicObject& read)
{
    // kind_ was only checked, never copied: it already equals DynamicObject for this object.
    animationIndex_ = read.animationIndex_;
    frameIndex_ = read.frameIndex_;
    slot_ = read.slot_;
    z_ = read.z_;
    oldPosition_ = read.oldPosition_;
    position_ = read.position_;
    interpolatedPosition_ = read.interpolatedPosition_;
    oldOrientation_ = read.oldOrientation_;
    orientation_ = read.orientation_;
    sparePosition_ = read.sparePosition_;
    spareOrientation_ = read.spareOrientation_;
    displacement_ = read.displacement_;
    angularChange_ = read.angularChange_;
    stepDisplacement_ = read.stepDisplacement_;
    stepAngularChange_ = read.stepAngularChange_;
    updateOnIdle_ = read.updateOnIdle_;
    shapes_ = std::move(read.shapes_);
    frameRectangle_ = read.frameRectangle_;
    horizontalFlip_ = read.horizontalFlip_;
    verticalFlip_ = read.verticalFlip_;
    moved_ = read.moved_;
    subSteps_ = read.subSteps_;
    canCollid_ = read.canCollid_;
    cellRange_ = read.cellRange_;
    candidates_ = std::move(read.candidates_);
    candidateCount_ = read.candidateCount_;
    collisionType_ = read.collisionType_;
    thickness_ = read.thickness_;
    results_ = std::move(read.results_);
    rectangleCheckingTileMap_ = read.rectangleCheckingTileMap_;
    // The actor is not stored: the owner attaches it again.
    actor_ = nullptr;
    frame_ = nullptr;
    ClearWorldShapes();
}

} // namespace Collision2D
