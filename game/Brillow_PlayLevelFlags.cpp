/*
 * Gives named access to the played levels' switches. The static Read, Write and DropBalls find the
 * current level's PlayLevelFlags by a dynamic_cast and forward to its virtual methods. By default
 * those reach a single byte through GetPlayFlag. A null game, a level without the interface or a
 * switch the level lacks each turns into a read of 0 or a write that does nothing.
 */
#include "game/Brillow_PlayLevelFlags.h"

#include "framework/Velkor_Game.h"
#include "framework/Velkor_Level.h"

namespace
{
// Indexed by PlayFlag's value, so the names must stay in the enum's order. If PlayFlagCount grows
// without a new name, the missing entries are null.
constexpr const char* FlagNames[PlayFlagCount] = {
    "stageComplete",     "blackHoleActive", "blackHoleAvailable", "lazerSpawned",  "lazer1Spawned",
    "whiteLazerSpawned", "paused",          "quitDialogOpen",     "resumePrompt",  "hintIntro",
    "hintNextBlue",      "hintNextEnemy",   "hintAnotherEnemy",   "hintMore",      "hintDestroy",
    "hintObstacles",     "hintPowerUp1",    "hintInvincible",     "hintNextLevel",
};
} // namespace

const char* GetPlayFlagName(PlayFlag flag)
{
    const auto index = static_cast<std::uint32_t>(flag);
    // A flag cast from 19 or any larger number gives "?".
    return index < PlayFlagCount ? FlagNames[index] : "?";
}

PlayLevelFlags::~PlayLevelFlags() = default;

bool PlayLevelFlags::ReadPlayFlag(PlayFlag flag, std::uint32_t& value)
{
    const std::uint8_t* byte = GetPlayFlag(flag);
    // A missing byte reads as 0 and reports false, so callers need not clear `value` first.
    value = byte != nullptr ? *byte : 0;
    return byte != nullptr;
}

bool PlayLevelFlags::WritePlayFlag(PlayFlag flag, std::uint32_t value)
{
    std::uint8_t* byte = GetPlayFlag(flag);
    // Only the low 8 bits of `value` are stored: 256 becomes 0 and 257 becomes 1.
    if (byte != nullptr)
    {
        *byte = static_cast<std::uint8_t>(value);
    }
    return byte != nullptr;
}

PlayLevelFlags* PlayLevelFlags::OfCurrentLevel(const Velkor::Game* game)
{
    Velkor::Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
    // Null for a null level and for a level class that does not derive from PlayLevelFlags.
    return dynamic_cast<PlayLevelFlags*>(level);
}

std::uint32_t PlayLevelFlags::Read(const Velkor::Game* game, PlayFlag flag)
{
    PlayLevelFlags* flags = OfCurrentLevel(game);
    std::uint32_t value = 0;
    if (flags == nullptr || !flags->ReadPlayFlag(flag, value))
    {
        return 0;
    }
    return value;
}

void PlayLevelFlags::Write(const Velkor::Game* game, PlayFlag flag, std::uint32_t value)
{
    if (PlayLevelFlags* flags = OfCurrentLevel(game))
    {
        flags->WritePlayFlag(flag, value);
    }
}

void PlayLevelFlags::DropBalls(const Velkor::Game* game, float dx, float dy)
{
    if (PlayLevelFlags* flags = OfCurrentLevel(game))
    {
        flags->DropPlayerBalls(dx, dy);
    }
}
