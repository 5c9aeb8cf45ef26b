/*
 * Runs the white laser's sweep for the play level and the tutorial. Both clones start through
 * StartSweep, which plays the "bonuslevels" sound and moves right at InSpeed, and both end through
 * FinishSweep, which destroys the laser, clears the stage-complete and white-laser flags and
 * raises MyGame's stage. The play-level class turns left at OutSpeed once no "bgc", "wb" or "ss"
 * object is found and finishes at EndX; while paused it stands still and restores its saved
 * velocity on resume. The tutorial class ends after SweepFrames updates, whatever the arena holds.
 */
#include "game/Brillow_BonusLazerClass.h"

#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_ObjectRules.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_Sounds.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_whiteball.h"

#include <vector>

namespace BonusLazerRules
{

void FinishSweep(Velkor::Sprite& laser)
{
    const Velkor::Game* game = laser.GetGame();
    laser.Destroy();
    PlayLevelFlags::Write(game, PlayFlag::StageComplete, 0);
    PlayLevelFlags::Write(game, PlayFlag::WhiteLazerSpawned, 0);
    // The stage rises only when the laser belongs to a MyGame; the flags above are written either
    // way.
    if (MyGame* game = MyGame::Of(laser))
    {
        game->stage += 1;
    }
}

void StopSound(const Velkor::Game* game)
{
    ObjectRules::Stop(FindObject<BonusSound>(game, "bonuslevels"));
}

void StartSweep(Velkor::Sprite& laser)
{
    ObjectRules::Play(FindObject<BonusSound>(laser.GetGame(), "bonuslevels"));
    laser.SetVelocity(Math::Vector2D(1.0f, 0.0f) * InSpeed);
}

} // namespace BonusLazerRules

BonusLazerSprite::~BonusLazerSprite() = default;

void BonusLazerSprite::OnEnd()
{
    BonusLazerRules::StopSound(GetGame());
}

void BonusLazerSprite::StartSweep()
{
    speed = BonusLazerRules::InSpeed;
    BonusLazerRules::StartSweep(*this);
}

BRILLOW_DEFINE_GAME_CLASS(BonusLazerClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BonusLazerClass)

void BonusLazerClass::OnStart()
{
    if (IsPrototype())
    {
        return;
    }
    // StartSweep sets the velocity itself, so nothing is to be restored until a pause clears this.
    velocityApplied = 1;
    StartSweep();
    zeroVector = Math::Vector2D(0.0f, 0.0f);
}

void BonusLazerClass::Update(float /*dt*/)
{
    BonusSound* sound = FindObject<BonusSound>(GetGame(), "bonuslevels");
    if (IsPrototype())
    {
        return;
    }
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 0)
    {
        ObjectRules::Pause(sound);
        SetVelocity(zeroVector * speed);
        // Marks that the next unpaused update must restore the velocity saved before the pause.
        velocityApplied = 0;
        return;
    }
    ObjectRules::Play(sound);
    ObjectRules::SetCanCollide(*this, 0, true);
    if (velocityApplied == 0)
    {
        SetVelocity(savedVelocity * 1.0f);
        velocityApplied = 1;
    }
    std::vector<ball*> balls;
    std::vector<whiteball*> whiteBalls;
    std::vector<SpikeBall*> spikeBalls;
    FindAllObjects(GetGame(), "bgc", balls);
    FindAllObjects(GetGame(), "wb", whiteBalls);
    FindAllObjects(GetGame(), "ss", spikeBalls);
    // Every update with none of the three left sets the leftward velocity again, 40 units in x.
    if (balls.empty() && whiteBalls.empty() && spikeBalls.empty())
    {
        speed = BonusLazerRules::OutSpeed;
        SetVelocity(Math::Vector2D(-1.0f, 0.0f) * speed);
    }
    // Saved on each unpaused update, so a pause keeps the last velocity it saw.
    savedVelocity = ObjectRules::GetVelocity(*this, savedVelocity);
    if (GetPositionX() <= BonusLazerRules::EndX)
    {
        BonusLazerRules::FinishSweep(*this);
    }
}

BRILLOW_DEFINE_GAME_CLASS(BonusLazerClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BonusLazerClassT)

void BonusLazerClassT::OnStart()
{
    if (IsPrototype())
    {
        return;
    }
    StartSweep();
    frameCounter = 0;
}

void BonusLazerClassT::Update(float /*dt*/)
{
    if (IsPrototype())
    {
        return;
    }
    ++frameCounter;
    // The tutorial's sheet has one picture: a step past it is ignored.
    if (frameCounter % 10 == 0)
    {
        // Index 9 steps to 10 and is set back to 7, so the steps cycle through 7, 8 and 9.
        SetCurrentFrameIndex(GetCurrentFrameIndex() + 1, false);
        if (GetCurrentFrameIndex() == 10)
        {
            SetCurrentFrameIndex(7, false);
        }
    }
    // Equality ends the sweep on the 630th update after OnStart, which zeroes the counter.
    if (frameCounter == SweepFrames)
    {
        BonusLazerRules::FinishSweep(*this);
    }
}
