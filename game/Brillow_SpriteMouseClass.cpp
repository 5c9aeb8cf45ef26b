/*
 * Implements the play-level and tutorial player balls, which differ only in the order their
 * machine stores its states and in what Update checks before the shared mouse-following step. The
 * play-level ball does nothing while the main menu's intro runs, and while the play level is
 * paused it stays visible and in front, moving at pauseVelocity scaled by pauseVelocityScale
 * instead of following the mouse.
 */
#include "game/Brillow_SpriteMouseClass.h"

#include "game/Brillow_MyGame.h"
#include "game/Brillow_PlayLevelFlags.h"

BRILLOW_DEFINE_GAME_CLASS(SpriteMouseClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(SpriteMouseClass)

SpriteMouseClass::SpriteMouseClass()
{
    // Every constructor except the copy builds the machine from StateOrder, so a state's stored
    // index is its position in that array.
    BuildStateMachine(StateOrder);
}

SpriteMouseClass::SpriteMouseClass(const AnimationList& animations) : PlayerBall(animations)
{
    BuildStateMachine(StateOrder);
}

SpriteMouseClass::SpriteMouseClass(const SpriteMouseClass& other) = default;

SpriteMouseClass::~SpriteMouseClass() = default;

void SpriteMouseClass::Update(float dt)
{
    const MyGame* game = MyGame::Of(*this);
    if (game != nullptr && game->introRunning != 0)
    {
        return;
    }
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) == 1)
    {
        SetVelocity(pauseVelocity * pauseVelocityScale);
        SetZOrder(PausedZOrder);
        SetVisible(true);
        return;
    }
    FollowTheMouse(dt);
}

BRILLOW_DEFINE_GAME_CLASS(SpriteMouseClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(SpriteMouseClassT)

SpriteMouseClassT::SpriteMouseClassT()
{
    BuildStateMachine(StateOrder);
}

SpriteMouseClassT::SpriteMouseClassT(const AnimationList& animations) : PlayerBall(animations)
{
    BuildStateMachine(StateOrder);
}

SpriteMouseClassT::SpriteMouseClassT(const SpriteMouseClassT& other) = default;

SpriteMouseClassT::~SpriteMouseClassT() = default;

void SpriteMouseClassT::Update(float dt)
{
    FollowTheMouse(dt);
}
