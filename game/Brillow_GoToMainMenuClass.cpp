/*
 * A menu button whose click sets the game's backToMenuRequested byte, which IsBackToMenuRequested
 * turns into a move to the main menu state.
 */
#include "game/Brillow_GoToMainMenuClass.h"

#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_GAME_CLASS(GoToMainMenuClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(GoToMainMenuClass)

GoToMainMenuClass::GoToMainMenuClass() = default;

GoToMainMenuClass::GoToMainMenuClass(const AnimationList& animations) : MenuButton(animations) {}

GoToMainMenuClass::GoToMainMenuClass(const GoToMainMenuClass& other) = default;

GoToMainMenuClass::~GoToMainMenuClass() = default;

void GoToMainMenuClass::Click()
{
    // Without a game the click does nothing.
    if (MyGame* game = MyGame::Of(*this))
    {
        game->backToMenuRequested = 1;
    }
}
