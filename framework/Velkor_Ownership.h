#pragma once

#include <functional>

namespace Core
{
class Object;
}

namespace Velkor
{

// Whether `from` is `to`, or keeps `to` alive through what it holds: a game
// object's managed objects, a particle system's emitter, an emitter's
// managed objects, and theirs in turn. Every call that makes one of these
// links refuses it when the new holder is reached from what it would hold:
// the link would close a loop of references that nothing frees (and a record
// that holds its own record).
bool Reaches(const Core::Object* from, const Core::Object* to);

// Visits what `object` itself keeps alive, one step: a game object's managed
// objects, a particle system's emitter, an emitter's managed objects (null
// entries included).
void ForEachKeptAlive(const Core::Object& object, const std::function<void(const Core::Object*)>& visit);

} // namespace Velkor
