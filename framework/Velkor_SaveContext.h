#pragma once

#include "core/Core_File.h"
#include "framework/Velkor_GameEngines.h"

#include <memory>
#include <string>
#include <vector>

namespace Collision2D
{
class CollisionActor;
}

namespace Engine
{
class FontCache;
class RenderingApplication;
} // namespace Engine

namespace Velkor
{

// What a game hands the objects of a save it writes or reads: it sets the
// context on the archive for the length of the save or load
// (Core::File::ContextScope), and the objects' records take from it what
// their fields are resolved against. A save being checked hands the check's
// own worlds. Everything may be empty: an object read without a context
// joins no engines and loads what it names from the program's own folder.
struct SaveContext : Core::ArchiveContext
{
    // The game's directory (engine form): the resources a record names by
    // file name are looked up below it.
    std::string directory;
    // The engines the objects read register with.
    GameEnginesHandle engines;
    // The collision geometry sprites read take their actor from, by number.
    const std::vector<std::unique_ptr<Collision2D::CollisionActor>>* collisionAssets = nullptr;
    // Where texts read take their fonts from; without it they keep theirs.
    Engine::FontCache* fonts = nullptr;
    // The application the engine animations of sprites read find their
    // sheets through; sprites point its sheet directory at the directory's
    // animations.
    Engine::RenderingApplication* application = nullptr;
    // Written by viewports: the name of the level being saved.
    std::string levelName;
    // A save read only to be checked: what is read starts no sound and no
    // music, and the running game's go on.
    bool checking = false;
};

// The game's context `file` carries, or an empty one when it carries none.
const SaveContext& SaveContextOf(const Core::File& file);

// A read that fails leaves the objects it made to the archive, which frees
// them in any order: a game object would then reach, as it goes, a layer or
// support freed before it. Every reader of game objects calls this on a
// failed read before the archive goes: the objects read let go of their
// links (layers, supports, children, managed objects) and the levels read
// of their objects.
void ForgetReadLinks(const Core::File& file);

} // namespace Velkor
