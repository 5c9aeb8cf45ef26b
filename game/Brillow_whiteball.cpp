/*
 * Drives the white enemy ball of the play level (whiteball) and of the tutorial (whiteballT).
 * OnStart sets up a clone's state from a rows table by stage, and Update steps it each frame. Only
 * sprites named "wb" update, and the one named "whiteball" skips set-up. Both kinds run a spawn
 * phase before the shared WhiteBallRules active step; the play level's kind also freezes while
 * paused and restores its velocity once afterwards.
 */
#include "game/Brillow_whiteball.h"

#include "framework/Velkor_Random.h"
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_SpriteMouseClass.h"

WhiteBallSprite::~WhiteBallSprite() = default;

void WhiteBallSprite::PrepareCopy()
{
    Play(true);
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(whiteball)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(whiteball)

void whiteball::OnStart()
{
    if (GetName() == "whiteball")
    {
        return;
    }
    velocityScale = 1.0f;
    MyGame* game = MyGame::Of(*this);
    // With no MyGame reachable from this sprite the stage passed on is 0.
    WhiteBallRules::Start(*this, state, WhiteBallRules::PlayRows, 5, game != nullptr ? game->stage : 0);
}

void whiteball::Update(float /*dt*/)
{
    if (GetName() != "wb")
    {
        return;
    }
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 0)
    {
        state.speed = 0.0f;
        SetVelocity(heading * 0.0f);
        velocityApplied = 0;
        return;
    }
    // velocityApplied is 0 both after OnStart and after a pause, so this runs on the first
    // unpaused frame of each: speed returns to baseSpeed and the body takes the last heading
    // scaled by velocityScale.
    if (velocityApplied == 0)
    {
        state.speed = state.baseSpeed;
        SetVelocity(heading * velocityScale);
        velocityApplied = 1;
    }
    // Reads the body's velocity back so heading tracks what the physics did since the last frame;
    // ActiveStep below receives its address.
    heading = ObjectRules::GetVelocity(*this, heading);
    ObjectRules::SetCanCollide(*this, 2, false);
    // While the spawn phase reports true, the active step waits for a later frame.
    if (RunSpawnPhase(*this, state.spawning, state.spawnCounter, state.speed))
    {
        return;
    }
    WhiteBallRules::ActiveStep<SpriteMouseClass, BlackHoleClass>(*this, state, &heading, true);
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(whiteballT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(whiteballT)

void whiteballT::OnStart()
{
    if (GetName() == "whiteball")
    {
        return;
    }
    // A stage without a row of its own keeps this first draw.
    state.behaviour = Velkor::RandomInt(1, 2);
    MyGame* game = MyGame::Of(*this);
    WhiteBallRules::Start(*this, state, WhiteBallRules::TutorialRows, 4, game != nullptr ? game->stage : 0);
}

void whiteballT::Update(float /*dt*/)
{
    if (GetName() != "wb")
    {
        return;
    }
    ObjectRules::SetCanCollide(*this, 2, false);
    if (RunSpawnPhase(*this, state.spawning, state.spawnCounter, state.speed))
    {
        return;
    }
    // Unlike the play level's ball, there is no pause check, no heading pointer and false for the
    // last flag.
    WhiteBallRules::ActiveStep<SpriteMouseClassT, BlackHoleClassT>(*this, state, nullptr, false);
}
