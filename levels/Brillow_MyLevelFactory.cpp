/*
 * Maps the nine level names to indices, holds the build state that the level recipe fills, and
 * makes the music jukeboxes. CreateLevel empties the list of collision files read, rebuilds the
 * collision actors, and only then builds the level if the index is in range. Init nulls the
 * pointers and empties the per-level object lists, but leaves the actors, the build count, the
 * fixed seed and the collision file list as they are. Each music setup makes a one-track jukebox,
 * reseeds the random generator unless a replay is recording or playing, and starts the music.
 */
#include "levels/Brillow_MyLevelFactory.h"

#include "core/Core_Random.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Jukebox.h"

#include <ctime>

namespace
{

// A name's position is the level index used by every per-level table, so "copy0Lose" is level 8;
// GetLevelIndex compares against these exactly.
constexpr const char* LevelNames[MyLevelFactory::LevelCount] = {
    "level0", "level1", "Lose", "WIN", "TutorialLevel", "Credits", "Loading", "Options", "copy0Lose",
};

constexpr const char* MenuTrack = "\\Resources\\JukeBoxes\\MainMenu\\49 - Aeromatic.wav";
constexpr const char* GameTrack = "\\Resources\\JukeBoxes\\InGame\\17 - Nose for Trouble.wav";
constexpr float MenuMusicVolume = 1.0f;
// In-game music plays at 0.4 of the menu's full volume.
constexpr float GameMusicVolume = 0.4f;

// Null: the game's own answer.
MyLevelFactory::ReplayProbe g_replayProbe = nullptr;

} // namespace

MyLevelFactory::MyLevelFactory(std::optional<std::uint32_t> fixedSeed) : fixedSeed_(fixedSeed) {}

MyLevelFactory::~MyLevelFactory() = default;

const char* MyLevelFactory::GetClassName() const
{
    return "MyLevelFactory";
}

std::uint32_t MyLevelFactory::GetSize() const
{
    return sizeof(MyLevelFactory);
}

std::uint32_t MyLevelFactory::GetLevelCount()
{
    return LevelCount;
}

// The actors are rebuilt on every call, even for an index past the last level, which then returns
// null.
Velkor::Level* MyLevelFactory::CreateLevel(std::uint32_t index)
{
    collisionFilesRead_.clear();
    BuildCollisionActors();
    return index < LevelCount ? BuildLevel(index) : nullptr;
}

void MyLevelFactory::OnLevelBuilt(std::uint32_t) {}

void MyLevelFactory::Init()
{
    cameras_.fill(nullptr);
    viewport_ = nullptr;
    layers_.fill(nullptr);
    menuJukeBox_ = nullptr;
    gameJukeBox_ = nullptr;
    levels_.fill(nullptr);
    for (std::vector<Velkor::GameObject*>& objects : objects_)
    {
        objects.clear();
    }
}

// The first matching name wins; the names are distinct, so at most one can match.
bool MyLevelFactory::GetLevelIndex(const std::string& name, std::uint32_t& index)
{
    for (std::uint32_t i = 0; i < LevelCount; ++i)
    {
        if (name == LevelNames[i])
        {
            index = i;
            return true;
        }
    }
    return false;
}

const char* MyLevelFactory::GetLevelName(std::uint32_t index)
{
    // An out-of-range index returns an empty string, never null.
    return index < LevelCount ? LevelNames[index] : "";
}

void MyLevelFactory::SetReplayProbe(ReplayProbe probe)
{
    // File-scope state, so the probe applies to every factory, not just this one.
    g_replayProbe = probe;
}

Collision2D::CollisionActor* MyLevelFactory::GetActor(std::uint32_t index) const
{
    return index < ActorCount ? actors_[index] : nullptr;
}

Velkor::Camera* MyLevelFactory::GetCamera(std::uint32_t level) const
{
    return level < LevelCount ? cameras_[level] : nullptr;
}

Velkor::Layer* MyLevelFactory::GetLayer(std::uint32_t layer) const
{
    return layer < LayersPerLevel ? layers_[layer] : nullptr;
}

Velkor::Level* MyLevelFactory::GetBuiltLevel(std::uint32_t level) const
{
    return level < LevelCount ? levels_[level] : nullptr;
}

const std::vector<Velkor::GameObject*>& MyLevelFactory::GetBuiltObjects(std::uint32_t level) const
{
    // A static empty vector, so the reference handed back for an out-of-range level stays valid.
    static const std::vector<Velkor::GameObject*> none;
    return level < LevelCount ? objects_[level] : none;
}

void MyLevelFactory::ReseedForMusic() const
{
    const Velkor::Game* game = GetGame();
    // A set probe decides alone; without one, a missing game counts as no replay, so the generator
    // is reseeded.
    const bool replays = g_replayProbe != nullptr
                             ? g_replayProbe()
                             : game != nullptr && (game->IsRecording() || game->IsReplaying());
    if (replays)
    {
        return;
    }
    // Uses the fixed seed if one is set, otherwise the current time from std::time.
    Core::SeedRandom(fixedSeed_ ? *fixedSeed_ : static_cast<std::uint32_t>(std::time(nullptr)));
}

Velkor::JukeBox* MyLevelFactory::MakeJukeBox(const std::string& track, float volume)
{
    const Velkor::Game* game = GetGame();
    // The track list holds a single path: the game directory plus the track.
    const std::vector<std::string> tracks{(game != nullptr ? game->GetDirectory() : std::string()) + track};
    auto* jukeBox = new ("Brillow_MyLevelFactory", __LINE__)
        Velkor::JukeBox(game != nullptr ? game->GetEngines() : nullptr, tracks);
    jukeBox->SetFadeTime(0.0f);
    ReseedForMusic();
    jukeBox->SetShuffle(false);
    jukeBox->SetRepeat(true);
    // Out of range: with shuffle off the jukebox plays track 0, the only one.
    jukeBox->PlayMusic(-1);
    jukeBox->SetMusicVolume(volume, 0.0f);
    return jukeBox;
}

void MyLevelFactory::SetupMenuMusic()
{
    // Each call makes a new jukebox and replaces the stored pointer.
    menuJukeBox_ = MakeJukeBox(MenuTrack, MenuMusicVolume);
}

void MyLevelFactory::SetupGameMusic()
{
    gameJukeBox_ = MakeJukeBox(GameTrack, GameMusicVolume);
}
