/*
 * Main-menu button whose click sets the game's tutorialRequested byte to 1, in the same way as the
 * START button; with no game found the click does nothing, and repeated clicks only set it again.
 */
#include "game/Brillow_tutorialButtonClass.h"

#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_GAME_CLASS(tutorialButtonClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(tutorialButtonClass)

tutorialButtonClass::tutorialButtonClass() = default;

tutorialButtonClass::tutorialButtonClass(const AnimationList& animations) : MainMenuButton(animations) {}

tutorialButtonClass::tutorialButtonClass(const tutorialButtonClass& other) = default;

tutorialButtonClass::~tutorialButtonClass() = default;

void tutorialButtonClass::Click()
{
    if (MyGame* game = MyGame::Of(*this))
    {
        game->tutorialRequested = 1;
    }
}
