// Saved games: the requests of the frame update, the saved-game record and
// the load that keeps the running game when a file is damaged.

#include "audio/Sound_Engine.h"
#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_Settings.h"
#include "core/Core_Clock.h"
#include "core/Core_File.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Random.h"
#include "core/Core_ResourceReport.h"
#include "core/Core_String.h"
#include "framework/Velkor_Camera.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_ObjectCounter.h"
#include "framework/Velkor_SaveContext.h"
#include "gui/GUI_HUD.h"
#include "input/Input_Keyboard.h"
#include "input/Input_Mouse.h"
#include "pal/PAL_FileSystem.h"
#include "physics/Physics_Joint.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Simulation.h"
#include "physics/Physics_SimulationState.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace Velkor
{

namespace
{

// An unfinished write carries this suffix until it is renamed into place.
constexpr const char* TemporarySuffix = ".saving";

std::string DescribeFailure(const Core::File& file)
{
    std::string text = Core::GetFileErrorText(file.GetError());
    if (file.GetError() == Core::FileError::UnknownClass)
    {
        text += " \"" + file.GetUnknownClassName() + "\"";
    }
    return text;
}

} // namespace

// --- Requests ------------------------------------------------------------------------------

bool Game::RefusedInNetworkGame(const std::string& name)
{
    if (!IsNetworkGame())
    {
        return false;
    }
    lastSaveError_ = name + ": saves, loads and replays are refused in a network game";
    return true;
}

void Game::Save(const std::string& name)
{
    if (RefusedInNetworkGame(name))
    {
        return;
    }
    request_ = FrameRequest::Save;
    savePath_ = GetSavesDirectory() + "/" + name;
}

void Game::Load(const std::string& name)
{
    if (RefusedInNetworkGame(name))
    {
        return;
    }
    request_ = FrameRequest::Load;
    loadPath_ = GetSavesDirectory() + "/" + name;
}

std::string Game::GetSavesDirectory() const
{
    const std::string directory = PAL::ToNativePath(GetDirectory() + "\\Saves");
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    return directory;
}

void Game::GetSavedGames(std::vector<std::string>& names) const
{
    names.clear();
    const std::string directory = GetSavesDirectory();
    std::vector<std::string> entries;
    PAL::ListDirectory(directory, entries);
    for (const std::string& entry : entries)
    {
        const std::string path = directory + "/" + entry;
        std::string upper = entry;
        Core::ToUpper(upper);
        if (PAL::IsDirectory(path) || PAL::IsSystemFile(path) || Core::EndsWith(upper, "_GAMESAVED") ||
            Core::EndsWith(upper, "_REPLAYDATA") || Core::EndsWith(upper, ".SAVING"))
        {
            continue;
        }
        names.push_back(entry);
    }
}

void Game::HandleRequests()
{
    // Only one request is held: a save and a load asked for in one frame
    // perform only the later one.
    const FrameRequest request = request_;
    request_ = FrameRequest::None;
    switch (request)
    {
    case FrameRequest::None:
        break;
    case FrameRequest::Save:
        WriteSave(savePath_);
        savePath_.clear();
        break;
    case FrameRequest::Load:
        LoadSave(loadPath_);
        loadPath_.clear();
        break;
    case FrameRequest::WriteReplayData:
        WriteReplayData(replayName_);
        break;
    case FrameRequest::StartReplay:
        StartReplayFromSaves();
        break;
    }
}

bool Game::WriteSave(const std::string& path)
{
    Core::MemoryFile file;
    SaveGame(file);
    return WriteFileInPlace(path, file.GetData(), file.GetSize());
}

bool Game::WriteFileInPlace(const std::string& path, const std::uint8_t* bytes, std::uint32_t size)
{
    // Written beside the old file and renamed over it: a failed write keeps
    // the previous one.
    const std::string temporary = path + TemporarySuffix;
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes), size);
        stream.close();
        if (!stream)
        {
            std::remove(temporary.c_str());
            lastSaveError_ = path + ": the file could not be written";
            Core::ReportUnreadableResource(path, "the file could not be written",
                                           "the previous file is kept");
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::remove(temporary.c_str());
        lastSaveError_ = path + ": " + error.message();
        Core::ReportUnreadableResource(path, error.message(), "the previous file is kept");
        return false;
    }
    return true;
}

bool Game::ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, const char* keeping)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        lastSaveError_ = path + ": the file cannot be opened";
        Core::ReportUnreadableResource(path, "the file cannot be opened", keeping);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad())
    {
        lastSaveError_ = path + ": the file cannot be read";
        Core::ReportUnreadableResource(path, "the file cannot be read", keeping);
        return false;
    }
    return true;
}

bool Game::LoadSave(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, "the running game is kept"))
    {
        return false;
    }
    std::string error;
    const LoadOutcome outcome = LoadGameFrom(bytes, error);
    if (outcome != LoadOutcome::Loaded)
    {
        lastSaveError_ = path + ": " + error;
        Core::ReportUnreadableResource(path, error,
                                       outcome == LoadOutcome::RunningGameKept
                                           ? "the running game is kept"
                                           : "the running level starts again");
        return false;
    }
    return true;
}

// --- The saved-game record -------------------------------------------------------------------

SaveContext Game::MakeSaveContext()
{
    SaveContext context;
    context.directory = GetDirectory();
    context.engines = engines_;
    context.collisionAssets = &collisionAssets_;
    context.fonts = &GetFontCache();
    context.application = this;
    context.levelName = currentLevel_ ? currentLevel_->GetName() : std::string();
    context.checking = checkingSave_;
    return context;
}

void Game::SaveGame(Core::File& file) const
{
    // What the records written need of the game: viewports write the name
    // of the level saved.
    SaveContext context;
    context.directory = GetDirectory();
    context.engines = engines_;
    context.levelName = currentLevel_ ? currentLevel_->GetName() : std::string();
    const Core::File::ContextScope scope(file, &context);
    file << static_cast<std::uint32_t>(collisionAssets_.size());
    for (const auto& actor : collisionAssets_)
    {
        actor->Write(file);
    }
    collisionEngine_->Write(file);
    file.WriteObject(currentLevel_.Get());
    file << elapsedTime_ << resolutionWidth_ << resolutionHeight_;
    file << currentLevelIndex_ << startingLevelIndex_ << pendingLevelIndex_;
    file << static_cast<std::uint8_t>(levelSwitchPending_ ? 1 : 0)
         << static_cast<std::uint8_t>(GetOneWayCollision() ? 1 : 0)
         << static_cast<std::uint8_t>(recording_ ? 1 : 0);
    // The heads-up display writes nothing yet.
    file << GetTitle();
    Camera::SaveActiveListener(file);
    file << GetObjectCounter();
    const bool bridge = physicsEngine_->GetContactListUpdate() == &Game::UpdateContactList;
    const bool userData = physicsEngine_->GetContactListUpdateData() == this;
    file << static_cast<std::uint32_t>(bridge ? 1 : 0) << static_cast<std::uint32_t>(userData ? 1 : 0);
    file.WriteObject(physicsEngine_.Get());
    // The generator's state: a replay draws the same numbers as its recording.
    file << Core::GetRandomState();
    SaveGameState(file);
}

void Game::SaveGameState(Core::File& /*file*/) const {}

bool Game::LoadGameState(Core::File& /*file*/)
{
    return true;
}

void Game::TearDownForLoad(bool endHooks)
{
    if (hud_)
    {
        hud_->Clear();
    }
    if (currentLevel_ && endHooks)
    {
        EndCurrentLevel(false);
    }
    else if (currentLevel_)
    {
        Core::RefPtr<Level> level = currentLevel_;
        level->Clear();
        currentLevel_.Reset();
    }
    ClearWorlds();
    if (levelFactory_)
    {
        levelFactory_->Init();
    }
    ResetObjectCounter();
    levelSwitchPending_ = false;
    lastTimeStamp_ = Core::GetMilliseconds();
}

namespace
{

// The numbers every collision world shares, which reading one sets.
struct CollisionCounters
{
    std::int32_t layer = Collision2D::GetLayerCounter();
    std::uint32_t circle = Collision2D::GetStaticCircleSerial();
    std::uint32_t segment = Collision2D::GetStaticLineSegmentSerial();
    std::uint32_t tileMap = Collision2D::GetTileMapSerial();
    std::int32_t maximumInterpolation = Collision2D::GetMaximumInterpolationValue();

    void Restore() const
    {
        Collision2D::SetLayerCounter(layer);
        Collision2D::SetStaticCircleSerial(circle);
        Collision2D::SetStaticLineSegmentSerial(segment);
        Collision2D::SetTileMapSerial(tileMap);
        Collision2D::SetMaximumInterpolationValue(maximumInterpolation);
    }
};

} // namespace

bool Game::CheckSave(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // What a read changes outside the objects it makes: the worlds the
    // objects take their collision objects and assets from, the settings
    // every collision and physics world shares, the object counter, the
    // generator.
    const Physics2D::SimulationState simulation;
    const CollisionCounters collisionCounters;
    const std::uint32_t counter = GetObjectCounter();
    const std::uint32_t randomState = Core::GetRandomState();
    std::unique_ptr<Collision2D::CollisionEngine> runningCollision = std::move(collisionEngine_);
    collisionEngine_.reset(new ("Velkor_Game", __LINE__) Collision2D::CollisionEngine());
    std::vector<std::unique_ptr<Collision2D::CollisionActor>> runningAssets = std::move(collisionAssets_);
    collisionAssets_.clear();
    const Core::RefPtr<Physics2D::PhysicsEngine> runningPhysics = physicsEngine_;
    physicsEngine_ = new ("Velkor_Game", __LINE__) Physics2D::PhysicsEngine();
    RecordEngines();
    // The derived game reads its record into itself: its own comes back
    // from this copy afterwards.
    Core::MemoryFile ownRecord;
    SaveGameState(ownRecord);
    checkingSave_ = true;
    bool sound = false;
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        sound = ReadGame(file, error, false);
        // Nothing read is kept: it goes while the worlds it names are still
        // the ones it was read into.
        ForgetReadLinks(file);
    }
    checkingSave_ = false;
    {
        Core::MemoryFile own(ownRecord.GetData(), ownRecord.GetSize());
        LoadGameState(own);
    }
    physicsEngine_ = runningPhysics;
    collisionAssets_ = std::move(runningAssets);
    collisionEngine_ = std::move(runningCollision);
    RecordEngines();
    Core::SetRandomState(randomState);
    SetObjectCounter(counter);
    simulation.Restore();
    collisionCounters.Restore();
    return sound;
}

bool Game::LoadGame(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    return LoadGameFrom(bytes, error) == LoadOutcome::Loaded;
}

Game::LoadOutcome Game::LoadGameFrom(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (!collisionEngine_ || !physicsEngine_)
    {
        error = "the game has no worlds";
        return LoadOutcome::RunningGameKept;
    }
    // A file that does not read whole is refused before the running game
    // is touched.
    if (!CheckSave(bytes, error))
    {
        return LoadOutcome::RunningGameKept;
    }
    Core::MemoryFile snapshot;
    SaveGame(snapshot);
    // The running level's textures stay while the save is read: a loaded
    // level mostly draws from the same sheets, which would otherwise be
    // decoded again (and the snapshot, should it come back, needs them all).
    const TextureHold::Textures keptTextures = textureHold_.Take(GetTextureCache());
    TearDownForLoad(true);
    const auto read = [this](const std::uint8_t* data, std::uint32_t size, std::string& why)
    {
        Core::MemoryFile file(data, size);
        if (ReadGame(file, why, true))
        {
            return true;
        }
        ForgetReadLinks(file);
        return false;
    };
    LoadOutcome outcome = LoadOutcome::Loaded;
    if (!read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), error))
    {
        TearDownForLoad(false);
        std::string restoreError;
        outcome = LoadOutcome::RunningGameKept;
        if (!read(snapshot.GetData(), snapshot.GetSize(), restoreError))
        {
            // Nothing of the copy stays: the level is made anew on the next
            // frame, as at the start.
            TearDownForLoad(false);
            error += "; the running game could not be brought back (" + restoreError + ")";
            outcome = LoadOutcome::LevelRestarts;
        }
    }
    lastTimeStamp_ = Core::GetMilliseconds();
    return outcome;
}

namespace
{

// Fails the read with `what` as the error, and the file's own failure after
// it when it has one.
bool Fail(Core::File& file, std::string& error, const std::string& what)
{
    error = what + (file.Failed() ? " (" + DescribeFailure(file) + ")" : std::string());
    if (!file.Failed())
    {
        file.SetError(Core::FileError::BadData);
    }
    return false;
}

} // namespace

// The game's part of a saved game, read whole before the game takes any of
// it, with the objects its physics world's bodies go back to.
struct Game::SavedGame
{
    Core::RefPtr<Level> level;
    double elapsed = 0.0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t current = 0;
    std::uint32_t starting = 0;
    std::uint32_t pending = 0;
    bool switchPending = false;
    bool oneWay = false;
    bool recording = false;
    std::string title;
    Camera* listener = nullptr;
    std::uint32_t counter = 0;
    std::uint32_t bridge = 0;
    std::uint32_t userData = 0;
    Core::RefPtr<Physics2D::PhysicsEngine> physics;
    std::uint32_t randomState = 0;
    // Each body's object by its physics id, and whether the listener camera
    // is held by a layer of the level read.
    std::unordered_map<std::uint32_t, GameObject*> bodyOwners;
    bool listenerHeld = false;
};

bool Game::ReadGame(Core::File& file, std::string& error, bool commit)
{
    // Built after CheckSave swapped its worlds in: the objects of a checked
    // save join those. The collision assets are read into the list the
    // context names before any sprite is.
    const SaveContext context = MakeSaveContext();
    const Core::File::ContextScope scope(file, &context);
    SavedGame saved;
    if (!ReadCollisionPart(file, error) || !ReadSavedGame(file, saved, error))
    {
        return false;
    }
    if (!FindBodyOwners(saved))
    {
        return Fail(file, error, "objects name bodies wrongly");
    }
    // The derived game's record comes last and is read last, so its part
    // changes only when everything before it is sound.
    if (!LoadGameState(file))
    {
        return Fail(file, error, "the game's own record is damaged");
    }
    if (commit)
    {
        TakeSavedGame(std::move(saved));
    }
    return true;
}

bool Game::ReadCollisionPart(Core::File& file, std::string& error)
{
    std::uint32_t actorCount = 0;
    // An actor record takes at least its 4-byte animation count.
    if (!file.ReadExact(&actorCount, sizeof actorCount) || !file.Require(std::uint64_t{actorCount} * 4))
    {
        return Fail(file, error, "the collision assets run past the end");
    }
    for (std::uint32_t i = 0; i < actorCount; ++i)
    {
        auto actor = std::make_unique<Collision2D::CollisionActor>();
        if (!actor->Read(file))
        {
            return Fail(file, error, "collision asset " + std::to_string(i) + " is damaged");
        }
        collisionAssets_.push_back(std::move(actor));
    }
    if (!collisionEngine_->Read(file))
    {
        return Fail(file, error, "the collision world is damaged");
    }
    return true;
}

bool Game::ReadSavedGame(Core::File& file, SavedGame& saved, std::string& error)
{
    Core::ReadRefPtr(file, saved.level);
    if (file.Failed())
    {
        return Fail(file, error, "the level is damaged");
    }
    file >> saved.elapsed >> saved.width >> saved.height >> saved.current >> saved.starting >>
        saved.pending >> saved.switchPending >> saved.oneWay >> saved.recording;
    file >> saved.title;
    saved.listener = Camera::LoadActiveListener(file);
    file >> saved.counter >> saved.bridge >> saved.userData;
    if (file.Failed())
    {
        return Fail(file, error, "the game's settings are damaged");
    }
    Core::ReadRefPtr(file, saved.physics);
    file >> saved.randomState;
    if (file.Failed() || !saved.physics)
    {
        return Fail(file, error, "the physics world is damaged");
    }
    // The objects' mount links were checked as their reads ended; a level
    // checks its layers' hold on its objects as well.
    if (saved.level && !saved.level->CheckObjectLinks(file))
    {
        return Fail(file, error, "objects are linked wrongly");
    }
    return true;
}

bool Game::FindBodyOwners(SavedGame& saved)
{
    // Bodies go back to the objects whose physics id is their slot: over
    // the id maps and both queues, so a queued object gets its body too.
    // Managed objects the scripts keep may have bodies too.
    const auto& bodies = saved.physics->GetRigidBodies();
    bool unique = true;
    bool named = true;
    auto bind = [&](const GameObject& object)
    {
        const std::uint32_t id = object.GetPhysicsId();
        if (id == 0 || object.IsDetached())
        {
            return;
        }
        auto [entry, added] = saved.bodyOwners.emplace(id, const_cast<GameObject*>(&object));
        unique = unique && (added || entry->second == &object);
        named = named && id <= bodies.size() && bodies[id - 1];
    };
    if (!saved.level)
    {
        return true;
    }
    for (const Core::RefPtr<Layer>& layer : saved.level->GetLayers())
    {
        layer->ForEachHeldObject(
            [&](GameObject& object)
            {
                saved.listenerHeld = saved.listenerHeld || &object == saved.listener;
                bind(object);
                object.ForEachManagedObject(bind);
            });
    }
    for (const Core::RefPtr<Core::Object>& managed : saved.level->GetManagedObjects())
    {
        if (const auto* object = dynamic_cast<const GameObject*>(managed.Get()))
        {
            bind(*object);
            object->ForEachManagedObject(bind);
        }
    }
    return unique && named;
}

void Game::TakeSavedGame(SavedGame&& saved)
{
    currentLevel_ = std::move(saved.level);
    if (currentLevel_)
    {
        currentLevel_->SetGame(this);
    }
    elapsedTime_ = saved.elapsed;
    resolutionWidth_ = saved.width;
    resolutionHeight_ = saved.height;
    currentLevelIndex_ = saved.current;
    startingLevelIndex_ = saved.starting;
    pendingLevelIndex_ = saved.pending;
    levelSwitchPending_ = saved.switchPending;
    SetOneWayCollision(saved.oneWay);
    recording_ = saved.recording;
    SetTitle(saved.title);
    // Only a camera of the loaded level may stay the listener.
    Camera::SetActiveListener(saved.listenerHeld ? saved.listener : nullptr);
    SetObjectCounter(saved.counter);
    physicsEngine_ = std::move(saved.physics);
    RecordEngines();
    physicsEngine_->SetContactListUpdate(saved.bridge == 1 ? &Game::UpdateContactList : nullptr);
    // The contact bridge always runs for this game, whatever the file says
    // of its pointer: a save that recorded none still loads a game whose
    // contacts work.
    physicsEngine_->SetContactListUpdateData(this);
    const auto& bodies = physicsEngine_->GetRigidBodies();
    GameObject::RestoreBodyCallbacks(bodies);
    for (std::size_t k = 0; k < bodies.size(); ++k)
    {
        if (bodies[k])
        {
            const auto found = saved.bodyOwners.find(static_cast<std::uint32_t>(k + 1));
            bodies[k]->SetData(found != saved.bodyOwners.end() ? found->second : nullptr);
        }
    }
    Core::SetRandomState(saved.randomState);
}

} // namespace Velkor
