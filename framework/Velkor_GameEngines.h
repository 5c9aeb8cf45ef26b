#pragma once

#include <memory>

class SoundEngine;

namespace Collision2D
{
class CollisionEngine;
}

namespace Engine
{
class SceneGraph;
}

namespace Input
{
class Keyboard;
class Mouse;
} // namespace Input

namespace Physics2D
{
class PhysicsEngine;
}

namespace Velkor
{

class ZibNet;

// The engines a game runs its levels on. The Game owns the engines and this
// record of them, and hands the record down: to each level it makes or
// loads, from a level to its layers, from a layer to its objects (and to
// whoever makes an object or layer for it beforehand). When the Game's
// Shutdown destroys an engine it clears the engine's pointer first, so that
// whatever is released later (the derived game's own members, objects held
// past the game) finds the engine gone and skips it. The record is shared:
// it outlives the Game for whoever still holds it, every pointer null.
//
// The keyboard and mouse are the program's own devices, which the game's
// frame updates; whatever reads input in a level reads it from here, so a
// test can hand an object or rule a device of its own with no Game running.
// They leave the record when the Game goes, before the devices do.
struct GameEngines
{
    Collision2D::CollisionEngine* collision = nullptr;
    Physics2D::PhysicsEngine* physics = nullptr;
    SoundEngine* sound = nullptr;
    ZibNet* network = nullptr;
    Engine::SceneGraph* sceneGraph = nullptr;
    Input::Keyboard* keyboard = nullptr;
    Input::Mouse* mouse = nullptr;

    // Whether networked objects are driven by another machine here.
    bool IsNetworkClient() const;
};

using GameEnginesHandle = std::shared_ptr<const GameEngines>;

// A record with no engine, for what no game runs.
const GameEngines& NoEngines();

// The record a handle names, or NoEngines for none.
inline const GameEngines& EnginesOf(const GameEnginesHandle& handle)
{
    return handle ? *handle : NoEngines();
}

} // namespace Velkor
