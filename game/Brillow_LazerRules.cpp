/*
 * Drives a laser clone through three phases by frame steps and sounds. The start phase advances a
 * frame every StepTime until FullFrame, and the stay phase keeps stepping on the stay sound. The
 * end phase, once life passes LifeTime, steps back a frame every endStep until frame 0. At frame
 * 0, or as soon as the stage is complete, the beam is destroyed and its spawn switch is written
 * back to 0.
 */
#include "game/Brillow_LazerRules.h"

namespace LazerRules
{

namespace
{

// The game is read before Destroy; clearing the switch lets the level spawn this kind of laser
// again.
void Remove(Velkor::Sprite& laser, const LazerKind& kind)
{
    const Velkor::Game* game = laser.GetGame();
    laser.Destroy();
    PlayLevelFlags::Write(game, kind.spawnFlag, 0);
}

} // namespace

void Start(LazerState& state)
{
    state.starting = 1;
    state.life = 0.0f;
    state.phaseTimer = 0.0f;
}

void RunPhases(Velkor::Sprite& laser, LazerState& state, const LazerKind& kind, Velkor::Sound* stay,
               Velkor::Sound* start, Velkor::Sound* end, float dt)
{
    const Velkor::Game* game = laser.GetGame();
    // A prototype, or a beam whose switch is already 0, is left untouched.
    if (laser.GetName() != kind.cloneName || PlayLevelFlags::Read(game, kind.spawnFlag) == 0)
    {
        return;
    }
    if (state.phaseTimer > StepTime && state.starting != 0)
    {
        laser.SetCurrentFrameIndex(laser.GetCurrentFrameIndex() + 1, false);
        ObjectRules::Play(start);
        state.phaseTimer = 0.0f;
    }
    if (laser.GetCurrentFrameIndex() == FullFrame)
    {
        state.starting = 0;
        state.staying = 1;
    }
    if (state.phaseTimer > StepTime && state.staying != 0)
    {
        ObjectRules::Stop(start);
        laser.SetCurrentFrameIndex(laser.GetCurrentFrameIndex() + 1, false);
        if (laser.GetCurrentFrameIndex() == FullFrame)
        {
            laser.SetCurrentFrameIndex(StayFrame, false);
        }
        ObjectRules::Play(stay);
        state.phaseTimer = 0.0f;
    }
    state.phaseTimer += dt;
    // life counts only after the start phase, so the 5 s begin once the beam is at full length.
    if (state.starting == 0)
    {
        state.life += dt;
    }
    if (state.life > LifeTime)
    {
        state.staying = 0;
        if (state.phaseTimer > kind.endStep && state.starting == 0)
        {
            ObjectRules::Stop(stay);
            const std::uint32_t frame = laser.GetCurrentFrameIndex();
            if (frame > 0)
            {
                laser.SetCurrentFrameIndex(frame - 1, false);
            }
            ObjectRules::Play(end);
            state.phaseTimer = 0.0f;
        }
        if (laser.GetCurrentFrameIndex() == 0)
        {
            ObjectRules::Stop(end);
            Remove(laser, kind);
        }
    }
    if (PlayLevelFlags::Read(game, PlayFlag::StageComplete) == 1)
    {
        ObjectRules::StopIfPlaying(end);
        ObjectRules::StopIfPlaying(stay);
        ObjectRules::StopIfPlaying(start);
        Remove(laser, kind);
    }
}

} // namespace LazerRules
