/*
 * Main-menu button whose click sets the game's startRequested byte to 1; with no game found the
 * click does nothing, and repeated clicks only set the same byte again.
 */
#include "game/Brillow_startButtonClass.h"

#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_GAME_CLASS(startButtonClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(startButtonClass)

startButtonClass::startButtonClass() = default;

startButtonClass::startButtonClass(const AnimationList& animations) : MainMenuButton(animations) {}

startButtonClass::startButtonClass(const startButtonClass& other) = default;

startButtonClass::~startButtonClass() = default;

void startButtonClass::Click()
{
    if (MyGame* game = MyGame::Of(*this))
    {
        game->startRequested = 1;
    }
}
