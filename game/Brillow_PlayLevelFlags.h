#pragma once

#include <cstddef>
#include <cstdint>

namespace Velkor
{
class Game;
}

// The run-time switches of the levels that are played (the play level and
// the tutorial), read and written by the game objects, the overlays, the
// tutorial's hints and the game. Menus and end screens are plain levels
// without them, so every access goes through the current level's
// interface, found by a run-time type test: on a level without the
// interface, or for a switch the level does not carry, a read gives 0 and a
// write does nothing. The level is the current one of the game the caller
// names (an object's GetGame, a level's, the game running a rule); without
// a game the same holds as without the interface.
enum class PlayFlag : std::uint8_t
{
    StageComplete,
    BlackHoleActive,
    // The tutorial's `blackHoleAllowed`.
    BlackHoleAvailable,
    LazerSpawned,
    Lazer1Spawned,
    WhiteLazerSpawned,
    Paused,
    QuitDialogOpen,
    ResumePrompt,
    // The tutorial's hint flags: 1 asks the hint of that name to show
    // itself; the hint clears it when it has been shown.
    HintIntro,
    HintNextBlue,
    HintNextEnemy,
    HintAnotherEnemy,
    HintMore,
    HintDestroy,
    HintObstacles,
    HintPowerUp1,
    HintInvincible,
    HintNextLevel,
};

constexpr std::uint32_t PlayFlagCount = 19;

// Its name as the logs show it ("stageComplete").
const char* GetPlayFlagName(PlayFlag flag);

class PlayLevelFlags
{
public:
    virtual ~PlayLevelFlags();

    // The level's byte for `flag`, or null when the level has no such switch
    // or keeps it wider than a byte.
    virtual std::uint8_t* GetPlayFlag(PlayFlag flag) = 0;
    // The switch's value; false when the level does not carry it. These go
    // through GetPlayFlag; a level with a wider switch overrides them.
    virtual bool ReadPlayFlag(PlayFlag flag, std::uint32_t& value);
    virtual bool WritePlayFlag(PlayFlag flag, std::uint32_t value);
    // The player loses balls after a hit from an enemy at offset (dx, dy)
    // from the player (the play level scatters them, the tutorial drops them).
    virtual void DropPlayerBalls(float dx, float dy) = 0;

    // The interface of `game`'s current level, or null.
    static PlayLevelFlags* OfCurrentLevel(const Velkor::Game* game);
    static std::uint32_t Read(const Velkor::Game* game, PlayFlag flag);
    static void Write(const Velkor::Game* game, PlayFlag flag, std::uint32_t value);
    // Nothing on a level without the interface.
    static void DropBalls(const Velkor::Game* game, float dx, float dy);
};

// One switch a level keeps in a byte member of its own.
template <class Level> struct PlayFlagMember
{
    PlayFlag flag;
    std::uint8_t Level::*member;
};

// The GetPlayFlag of every play level: the byte `members` lists for `flag`
// in `level`, or null when the list has no such switch.
template <class Level, std::size_t Count>
std::uint8_t* FindPlayFlag(Level& level, const PlayFlagMember<Level> (&members)[Count], PlayFlag flag)
{
    for (const PlayFlagMember<Level>& entry : members)
    {
        if (entry.flag == flag)
        {
            return &(level.*entry.member);
        }
    }
    return nullptr;
}
