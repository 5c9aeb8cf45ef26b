#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_ObjectRules.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_Sounds.h"

// What an enemy ball does when it touches the player ball of class Player
// (the play level's or the tutorial's): it hurts an unpowered player while
// no black hole is open (the level drops the player's balls at the offset
// from the enemy to the player), otherwise the player eats it for 100. A
// player resting on the enemy counts as touching it unless it is still
// blinking from a hit. One hit a frame: once an enemy has hurt the player,
// the others touching it in the same frame cost it nothing more. The points
// go to `game`; none without one. The player, sounds and switches are
// those of the enemy's game.
template <class Player> void TouchPlayer(MyGame* game, Velkor::GameObject& enemy)
{
    const Velkor::Game* running = enemy.GetGame();
    Damaged* damageSound = FindObject<Damaged>(running, "damaged");
    Eatball* eatSound = FindObject<Eatball>(running, "eatball");
    Player* player = FindObject<Player>(running, "playerball");
    if (player == nullptr)
    {
        return;
    }
    if (!ObjectRules::Touches(enemy, "playerball") &&
        (player->damaged != 0 || !ObjectRules::Overlaps(enemy, *player)))
    {
        return;
    }
    if (player->powered == 0 && PlayLevelFlags::Read(running, PlayFlag::BlackHoleActive) == 0)
    {
        if (player->hitTaken != 0)
        {
            return;
        }
        player->hitTaken = 1;
        ObjectRules::Play(damageSound);
        PlayLevelFlags::DropBalls(running, player->GetPositionX() - enemy.GetPositionX(),
                                  player->GetPositionY() - enemy.GetPositionY());
        return;
    }
    ObjectRules::Play(eatSound);
    enemy.Destroy();
    if (game != nullptr)
    {
        game->totalScore += 100;
    }
}

// One update of an enemy ball's spawn phase: true while it lasts (the
// caller stops there; the ball neither moves on its own nor handles
// contacts). It ends in the update whose count passes 60, showing
// animation 1.
inline bool RunSpawnPhase(Velkor::Sprite& ball, std::uint8_t& spawning, std::int32_t& spawnCounter,
                          float& speed)
{
    if (spawning == 0)
    {
        return false;
    }
    ++spawnCounter;
    speed = 0.0f;
    if (spawnCounter > 60)
    {
        spawning = 0;
        ball.SetCurrentAnimationIndex(1, false);
    }
    return true;
}
