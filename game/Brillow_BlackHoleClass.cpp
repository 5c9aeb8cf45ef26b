/*
 * Runs the black hole's life through free functions that both hole classes call with their own
 * state. A clone is readied by PrepareClone, Read restores the inert flag from the name, OnStart
 * zeroes both counters, and each Update ages the hole, opens it on the player's touch and ends it.
 * Every ending goes through Close, which destroys the sprite and sets the level flags so another
 * hole can be offered. The two classes differ only in whether the pause flag holds the hole still.
 */
#include "game/Brillow_BlackHoleClass.h"

#include "game/Brillow_FindObjects.h"
#include "game/Brillow_ObjectRules.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_Sounds.h"

namespace BlackHoleRules
{

namespace
{

// The way out of every ending: the level may offer the next hole.
void Close(Velkor::Sprite& hole)
{
    const Velkor::Game* game = hole.GetGame();
    hole.Destroy();
    // Written on every ending, opened or not: available goes to 1 and active back to 0.
    PlayLevelFlags::Write(game, PlayFlag::BlackHoleAvailable, 1);
    PlayLevelFlags::Write(game, PlayFlag::BlackHoleActive, 0);
}

} // namespace

void PrepareClone(Velkor::Sprite& hole, BlackHoleState& state)
{
    state.inert = 0;
    ObjectRules::SetCanCollide(hole, 0, true);
}

void RestoreInert(const Velkor::Sprite& hole, BlackHoleState& state)
{
    // Only an object under the prototype's name reads back inert; a clone's name gives 0, so it
    // ages like any clone.
    state.inert = hole.GetName() == PrototypeName ? 1 : 0;
}

void Update(Velkor::Sprite& hole, BlackHoleState& state, bool pausable)
{
    const Velkor::Game* game = hole.GetGame();
    BlackHoleSound* sound = FindObject<BlackHoleSound>(game, "blackholesound");
    if (pausable && PlayLevelFlags::Read(game, PlayFlag::Paused) != 0)
    {
        ObjectRules::Pause(sound);
        return;
    }
    // The inert prototype skips aging and opening, but still reaches the white-laser check below.
    if (state.inert == 0)
    {
        ++state.lifeCounter;
        // Once a hole has counted one open frame, a further touch sets nothing again; the active
        // flag is level-wide and read back just below.
        if (ObjectRules::Touches(hole, "playerball") && state.activeCounter < 1)
        {
            PlayLevelFlags::Write(game, PlayFlag::BlackHoleActive, 1);
        }
        if (PlayLevelFlags::Read(game, PlayFlag::BlackHoleActive) != 0)
        {
            ObjectRules::Play(sound);
            ObjectRules::SetCanCollide(hole, 1, true);
            // The open hole cycles frames 1 to 4, one step per game frame.
            hole.SetCurrentFrameIndex(hole.GetCurrentFrameIndex() + 1, false);
            if (hole.GetCurrentFrameIndex() == 5)
            {
                hole.SetCurrentFrameIndex(1, false);
            }
            ++state.activeCounter;
            // The counter reaches 241 on the 241st open update, which closes the hole after 240
            // open frames.
            if (state.activeCounter > OpenFrames)
            {
                ObjectRules::Stop(sound);
                Close(hole);
            }
        }
        // Equality fires once, on the 300th unpaused update after OnStart, and only if no hole is
        // open then.
        if (state.lifeCounter == WaitFrames && PlayLevelFlags::Read(game, PlayFlag::BlackHoleActive) == 0)
        {
            Close(hole);
        }
    }
    // Checked for every hole, the inert prototype included.
    if (ObjectRules::Touches(hole, "blz"))
    {
        ObjectRules::StopIfPlaying(sound);
        Close(hole);
    }
}

} // namespace BlackHoleRules

BlackHoleSprite::BlackHoleSprite(const AnimationList& animations) : Velkor::Sprite(animations)
{
    // A copy takes this flag along; PrepareClone clears it for a clone.
    state.inert = 1;
}

BlackHoleSprite::~BlackHoleSprite() = default;

void BlackHoleSprite::Read(Core::File& file)
{
    Velkor::Sprite::Read(file);
    // Runs after the base Read so the name check sees what was read.
    BlackHoleRules::RestoreInert(*this, state);
}

void BlackHoleSprite::OnStart()
{
    state.activeCounter = 0;
    state.lifeCounter = 0;
}

void BlackHoleSprite::PrepareCopy()
{
    BlackHoleRules::PrepareClone(*this, state);
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(BlackHoleClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BlackHoleClass)

void BlackHoleClass::Update(float /*dt*/)
{
    BlackHoleRules::Update(*this, state, true);
}

BRILLOW_DEFINE_GAME_CLASS_PREPARED_CLONE(BlackHoleClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(BlackHoleClassT)

void BlackHoleClassT::Update(float /*dt*/)
{
    BlackHoleRules::Update(*this, state, false);
}
