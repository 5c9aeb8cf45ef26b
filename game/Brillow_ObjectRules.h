#pragma once

#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Sound.h"
#include "math/Math_Circle2D.h"

#include <cstdint>

class MyGame;

// Small steps the play objects share. Every one of them tolerates what a
// level may lack: an object without a collision object (a network client
// builds none), a sound that is not there.
namespace ObjectRules
{

// In shape contact, at the last collision step, with an object of that name.
bool Touches(const Velkor::GameObject& object, const char* name);

// Whether the two objects' shapes overlap (a circle of one over a circle or
// a segment of the other), as the last collision step placed them and at
// their poses now, while each one's collision filter takes the other's z.
// The collision steps find contacts along the motion, and shapes that
// already overlap deeper than the collision thickness report none: a ball
// parked on another one never touches it. False when either has no
// collision object.
bool Overlaps(const Velkor::GameObject& first, const Velkor::GameObject& second);

// Overlaps some object of that name in the current level.
bool OverlapsAny(const Velkor::GameObject& object, const char* name);
// Touches or OverlapsAny.
bool TouchesOrOverlaps(const Velkor::GameObject& object, const char* name);

// Collisions with collision level `z` on or off; nothing without a
// collision object.
void SetCanCollide(Velkor::GameObject& object, std::uint8_t z, bool on);

// The first circle of the object's current collision frame, in world
// units. False when there is no collision object or the frame holds no
// circle (the world buffers are sized for the actor's largest frame, so
// their first entry says nothing about the current one).
bool GetFirstCircle(const Velkor::GameObject& object, Math::Circle2D& circle);

// The sound steps, each skipped for a missing sound.
void Play(Velkor::Sound* sound);
void Stop(Velkor::Sound* sound);
void Pause(Velkor::Sound* sound);
void StopIfPlaying(Velkor::Sound* sound);
void PauseIfPlaying(Velkor::Sound* sound);

// The object's velocity, or `fallback` when it has no body.
Math::Vector2D GetVelocity(const Velkor::GameObject& object, const Math::Vector2D& fallback);

// The unit vector from `from` to `to` (left as it is when they nearly meet).
Math::Vector2D Towards(const Math::Vector2D& from, const Math::Vector2D& to);

} // namespace ObjectRules
