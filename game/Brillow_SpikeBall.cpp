/*
 * Runs the spike balls of the play level and of the tutorial: both grow in on start, then hand
 * each frame to SpikeBallRules::ActiveUpdate with their own player and ball classes. The prototype
 * named "spikeball" stays idle, and only the play-level ball stops while the game is paused.
 */
#include "game/Brillow_SpikeBall.h"

#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_ball.h"

SpikeBallSprite::~SpikeBallSprite() = default;

void SpikeBallSprite::PrepareCopy()
{
    Play(true);
    // Unlike StartSpawning, this leaves the spawn counter where it was.
    state.spawning = 1;
}

void SpikeBallSprite::StartSpawning()
{
    state.spawning = 1;
    state.spawnCounter = 0;
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(SpikeBall)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(SpikeBall)

void SpikeBall::OnStart()
{
    state.speed = 0.0f;
    if (!IsPrototype())
    {
        state.savedVelocity = Math::Vector2D(0.0f, 0.0f);
        StartSpawning();
    }
}

void SpikeBall::Update(float /*dt*/)
{
    if (IsPrototype())
    {
        return;
    }
    // No velocity comes back after a pause: the hunt sets one every frame.
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 0)
    {
        // The velocity is kept in savedVelocity first; the sprite is then stopped by scaling it to
        // zero.
        state.savedVelocity = ObjectRules::GetVelocity(*this, state.savedVelocity);
        state.speed = 0.0f;
        SetVelocity(state.savedVelocity * 0.0f);
        return;
    }
    SpikeBallRules::ActiveUpdate<SpriteMouseClass, ball>(*this, state);
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(SpikeBallT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(SpikeBallT)

void SpikeBallT::OnStart()
{
    state.speed = 0.0f;
    if (!IsPrototype())
    {
        StartSpawning();
    }
}

void SpikeBallT::Update(float /*dt*/)
{
    if (IsPrototype())
    {
        return;
    }
    SpikeBallRules::ActiveUpdate<SpriteMouseClassT, ballT>(*this, state);
}
