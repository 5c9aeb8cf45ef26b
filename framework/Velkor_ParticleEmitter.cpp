/*
 * Implements the particle emitters: a scriptable base that saves and restores its script settings
 * and managed objects, and shapes that each draw a random start position and direction. Write
 * emits the four script flags, then the managed records and the "Save" hook when the attachment
 * writes a part, and then the shape's fields through WriteFields. Read follows the same order and
 * treats the whole record as one step. It sets the current script and managed lists aside and puts
 * them back if ReadScriptPart or ReadFields fails. Each shape reads its fields into locals first,
 * so a failed read changes nothing.
 */
#include "framework/Velkor_ParticleEmitter.h"

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Ownership.h"
#include "framework/Velkor_ParticleSystem.h"
#include "framework/Velkor_Random.h"
#include "math/Math_Constants.h"

#include <algorithm>
#include <cmath>

namespace Velkor
{

CORE_DEFINE_OBJECT(ParticleEmitter, "Velkor::ParticleEmitter", ParticleEmitter::ScriptTypeName,
                   "Velkor_ParticleEmitter", __LINE__)
CORE_DEFINE_OBJECT(PointEmitter, "Velkor::PointEmitter", PointEmitter::ScriptTypeName,
                   "Velkor_ParticleEmitter", __LINE__)
CORE_DEFINE_OBJECT(LineEmitter, "Velkor::LineEmitter", LineEmitter::ScriptTypeName, "Velkor_ParticleEmitter",
                   __LINE__)
CORE_DEFINE_OBJECT(CircleEmitter, "Velkor::CircleEmitter", CircleEmitter::ScriptTypeName,
                   "Velkor_ParticleEmitter", __LINE__)
CORE_DEFINE_OBJECT(DiskEmitter, "Velkor::DiskEmitter", DiskEmitter::ScriptTypeName, "Velkor_ParticleEmitter",
                   __LINE__)
CORE_DEFINE_OBJECT(RectangleEmitter, "Velkor::RectangleEmitter", RectangleEmitter::ScriptTypeName,
                   "Velkor_ParticleEmitter", __LINE__)
CORE_DEFINE_OBJECT(FilledRectangleEmitter, "Velkor::FilledRectangleEmitter",
                   FilledRectangleEmitter::ScriptTypeName, "Velkor_ParticleEmitter", __LINE__)

namespace
{

// A full turn as a 32-bit float.
constexpr float FullTurn = 6.2831855f;

Math::Vector2D UnitAt(float radians)
{
    return {std::cos(radians), std::sin(radians)};
}

} // namespace

// --- Base ----------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter() = default;

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Core::Object(other)
{
    script_.CopySettings(other.script_);
}

ParticleEmitter::~ParticleEmitter() = default;

// Reaches(object, this) also refuses the emitter itself, since Reaches is true when from equals
// to. The two vectors grow together, so index i of each belongs to the same managed object.
bool ParticleEmitter::AddManagedObject(Core::Object* object, const std::string& name)
{
    // A level writes its managed records inside its own: one managed here
    // would be written inside itself without end.
    if (object == nullptr || Reaches(object, this) || dynamic_cast<const Level*>(object) != nullptr ||
        !ScriptAttachment::IsManagedObjectName(name, managedObjectNames_))
    {
        return false;
    }
    managedObjects_.emplace_back(object);
    managedObjectNames_.push_back(name);
    return true;
}

// ForgetLoadedLinks runs over the list while it still holds the objects, and only then is the list
// cleared.
void ParticleEmitter::ForgetManagedLinks()
{
    // The list goes too: a managed particle system may hold this emitter,
    // and the two would keep each other alive.
    GameObject::ForgetLoadedLinks(managedObjects_);
    managedObjects_.clear();
    managedObjectNames_.clear();
}

void ParticleEmitter::ApplyScriptRecord(const ScriptRecord& record)
{
    script_.SetLoaded(record.loaded);
    script_.SetFile(record.file);
    script_.SetCloned(record.cloned);
    script_.SetEnabled(record.enabled);
}

void ParticleEmitter::Write(Core::File& file) const
{
    // The order is the one Read takes its header in: loaded, file, cloned, enabled.
    file << script_.RecordedLoaded() << script_.GetFile() << script_.IsCloned() << script_.IsEnabled();
    // The managed records and the Save hook come before the shape's fields, which is where
    // ReadScriptPart expects them on reading.
    if (script_.WritesRecordPart())
    {
        WriteManagedRecords(file, managedObjects_, managedObjectNames_);
        script_.Call("Save");
    }
    WriteFields(file);
}

void ParticleEmitter::Read(Core::File& file)
{
    ScriptRecord record;
    file >> record.loaded >> record.file >> record.cloned >> record.enabled;
    // A short or bad header returns before anything on the emitter is touched.
    if (file.Failed())
    {
        return;
    }
    // A script file name outside the script folder marks the record bad instead of loading it.
    if (!ScriptAttachment::IsFileNameInFolder(record.file))
    {
        file.SetError(Core::FileError::BadData);
        return;
    }
    // The record builds a script and managed objects of its own beside the
    // emitter's, which stay set aside until the whole record has read: a
    // record that fails anywhere leaves the emitter as it was, its script
    // not run again.
    const ScriptRecord before{script_.IsLoaded(), script_.GetFile(), script_.IsCloned(), script_.IsEnabled()};
    ScriptAttachment kept;
    script_.SwapScript(kept);
    std::vector<Core::RefPtr<Core::Object>> keptObjects = std::move(managedObjects_);
    std::vector<std::string> keptNames = std::move(managedObjectNames_);
    // The moved-from vectors are cleared explicitly, because a moved-from vector is only left
    // valid, not guaranteed empty.
    managedObjects_.clear();
    managedObjectNames_.clear();
    ApplyScriptRecord(record);
    script_.ClearSource();
    // ReadFields runs only if the script part read, and it continues from the file position the
    // script part left.
    if (ReadScriptPart(file) && ReadFields(file))
    {
        // The emitter's former script goes with `kept`.
        return;
    }
    // The restore runs in this order. The flags go back first. The managed objects from the failed
    // read then drop their links before the kept lists replace them. Last, the script the failed
    // read built is released and the kept one is swapped back.
    ApplyScriptRecord(before);
    GameObject::ForgetLoadedLinks(managedObjects_);
    managedObjects_ = std::move(keptObjects);
    managedObjectNames_ = std::move(keptNames);
    script_.Release();
    script_.SwapScript(kept);
}

bool ParticleEmitter::ReadScriptPart(Core::File& file)
{
    // A record whose just-applied flags say there is no script part reads as success, with nothing
    // consumed.
    if (!ScriptAttachment::RecordHasPart(script_.IsEnabled(), script_.IsLoaded(), script_.GetFile()))
    {
        return true;
    }
    // The guard lives through the script run and the adoption below; if it refuses, the read ends
    // as failed.
    const ScriptPartNesting nesting;
    if (nesting.Refuses(file))
    {
        return false;
    }
    RunScript();
    if (!script_.IsRunning())
    {
        // The part is in the bytes, and only the script can read it.
        file.SetError(Core::FileError::BadData);
        return false;
    }
    // Each adopted object goes through the lambda, so it gets every refusal of AddManagedObject
    // plus one for an object still being read.
    return AdoptManagedRecords(file, script_, managedObjects_, managedObjectNames_,
                               [this, &file](Core::Object* object, const std::string& name)
                               {
                                   // An object whose read has not ended holds this
                                   // record: managing it would close a loop that
                                   // nothing frees.
                                   return !file.IsBeingRead(object) && AddManagedObject(object, name);
                               });
}

void ParticleEmitter::WriteFields(Core::File&) const {}

// The base has no shape fields, so its ReadFields succeeds without consuming bytes.
bool ParticleEmitter::ReadFields(Core::File&)
{
    return true;
}

// --- Point ---------------------------------------------------------------------------

PointEmitter::PointEmitter(const Math::Vector2D& at, float minimum, float maximum)
    : minAngle(minimum), maxAngle(maximum), position(at)
{
}

void PointEmitter::WriteFields(Core::File& file) const
{
    // Position first, then the two angles, in the order ReadFields reads them back.
    file << position << minAngle << maxAngle;
}

bool PointEmitter::ReadFields(Core::File& file)
{
    Math::Vector2D at;
    float minimum = 0.0f;
    float maximum = 0.0f;
    // All three go into locals and Failed is checked once after, so a partial read leaves the
    // emitter as it was.
    file >> at >> minimum >> maximum;
    if (file.Failed())
    {
        return false;
    }
    position = at;
    minAngle = minimum;
    maxAngle = maximum;
    return true;
}

void PointEmitter::GetPositionAndDirection(float, Math::Vector2D& outPosition, Math::Vector2D& direction)
{
    // The angles are in degrees. For example, a drawn angle of 45 becomes a direction of about
    // (0.707, 0.707).
    const float angle = RandomFloat(minAngle, maxAngle);
    outPosition = position;
    direction = UnitAt(angle * Math::DegreesToRadians);
}

// --- Line ----------------------------------------------------------------------------

LineEmitter::LineEmitter(const Math::Vector2D& start, const Math::Vector2D& end)
    : startPoint(start), endPoint(end)
{
}

void LineEmitter::WriteFields(Core::File& file) const
{
    file << startPoint << endPoint;
}

bool LineEmitter::ReadFields(Core::File& file)
{
    Math::Vector2D start;
    Math::Vector2D end;
    file >> start >> end;
    if (file.Failed())
    {
        return false;
    }
    startPoint = start;
    endPoint = end;
    return true;
}

void LineEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // t interpolates along the segment. For example, start (0,0), end (10,0) and t 0.3 give
    // position (3,0), and the left normal (0,10) normalises to (0,1).
    const float t = RandomFloat(0.0f, 1.0f);
    const Math::Vector2D delta = endPoint - startPoint;
    position = startPoint + delta * t;
    // The left normal; a segment of one point has none and gives (0, 0).
    direction = Math::Vector2D(-delta.y, delta.x);
    direction.Normalize();
}

// --- Circle and disk -----------------------------------------------------------------

void RoundEmitter::WriteFields(Core::File& file) const
{
    file << center << radius;
}

bool RoundEmitter::ReadFields(Core::File& file)
{
    Math::Vector2D centre;
    float radiusValue = 0.0f;
    file >> centre >> radiusValue;
    if (file.Failed())
    {
        return false;
    }
    center = centre;
    radius = radiusValue;
    return true;
}

void CircleEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // A unit vector is scaled by the radius. For example, centre (0,0), radius 100 and an angle of
    // a quarter turn give about (0,100), with direction (0,1).
    const float angle = RandomFloat(0.0f, FullTurn);
    direction = UnitAt(angle);
    position = center + direction * radius;
}

void DiskEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    // One unit vector serves as the direction and, scaled by the drawn distance, as the offset, so
    // each particle moves away from the centre.
    const float distance = RandomFloat(0.0f, radius);
    const float angle = RandomFloat(0.0f, FullTurn);
    direction = UnitAt(angle);
    position = center + direction * distance;
}

// --- Rectangles ----------------------------------------------------------------------

void QuadEmitter::SetRectangle(float x, float y, float width, float height)
{
    // The corners go round in order, so side s is corners[s] to corners[s+1]. For example,
    // (0,0,100,50) gives (0,0), (100,0), (100,50), (0,50).
    corners[0] = {x, y};
    corners[1] = {x + width, y};
    corners[2] = {x + width, y + height};
    corners[3] = {x, y + height};
}

Math::Vector2D QuadEmitter::SideNormal(std::int32_t side)
{
    static const Math::Vector2D normals[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    // side & 3 keeps any value in 0..3; for example, 5 gives 1.
    return normals[side & 3];
}

std::int32_t QuadEmitter::DrawSide()
{
    return RandomIntUpTo(3);
}

void QuadEmitter::WriteFields(Core::File& file) const
{
    for (const Math::Vector2D& corner : corners)
    {
        file << corner;
    }
}

bool QuadEmitter::ReadFields(Core::File& file)
{
    // The points go into a scratch array, so corners changes only if all four read.
    Math::Vector2D read[4];
    for (Math::Vector2D& corner : read)
    {
        file >> corner;
    }
    if (file.Failed())
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = read[i];
    }
    return true;
}

void RectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& position, Math::Vector2D& direction)
{
    const std::int32_t side = DrawSide();
    const float t = RandomFloat(0.0f, 1.0f);
    const Math::Vector2D& from = corners[side];
    // (side + 1) & 3 wraps side 3 back to corner 0, closing the outline.
    const Math::Vector2D& to = corners[(side + 1) & 3];
    // For example, on side 1 of the 100 by 50 rectangle, t 0.5 gives (100,25) with normal (1,0).
    position = from + (to - from) * t;
    direction = SideNormal(side);
}

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Vector2D& position,
                                                     Math::Vector2D& direction)
{
    const std::int32_t side = DrawSide();
    // x and y are drawn between corner 0 and corners 1 and 3, which covers the rectangle that
    // SetRectangle builds. The drawn side only chooses the direction.
    const float x = RandomFloat(corners[0].x, corners[1].x);
    const float y = RandomFloat(corners[0].y, corners[3].y);
    position = {x, y};
    direction = SideNormal(side);
}

} // namespace Velkor
