/*
 * A main menu button whose click only raises the game's creditsRequested byte. The level machine's
 * credits condition reads that byte to leave the menu.
 */
#include "game/Brillow_MainMenuCreditButtonClass.h"

#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_GAME_CLASS(MainMenuCreditButtonClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(MainMenuCreditButtonClass)

MainMenuCreditButtonClass::MainMenuCreditButtonClass() = default;

MainMenuCreditButtonClass::MainMenuCreditButtonClass(const AnimationList& animations)
    : MainMenuButton(animations)
{
}

MainMenuCreditButtonClass::MainMenuCreditButtonClass(const MainMenuCreditButtonClass& other) = default;

MainMenuCreditButtonClass::~MainMenuCreditButtonClass() = default;

void MainMenuCreditButtonClass::Click()
{
    if (MyGame* game = MyGame::Of(*this))
    {
        // When no MyGame runs the button's level, the click does nothing.
        game->creditsRequested = 1;
    }
}
