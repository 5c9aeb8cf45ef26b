/*
 * The options screen's full-screen button. It is pointed at like any menu button, and its click
 * asks the game to toggle full screen.
 */
#include "game/Brillow_FullScreenButtonClass.h"

#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_GAME_CLASS(FullScreenButtonClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(FullScreenButtonClass)

FullScreenButtonClass::FullScreenButtonClass() = default;

FullScreenButtonClass::FullScreenButtonClass(const AnimationList& animations) : MenuButton(animations) {}

FullScreenButtonClass::FullScreenButtonClass(const FullScreenButtonClass& other) = default;

FullScreenButtonClass::~FullScreenButtonClass() = default;

void FullScreenButtonClass::Click()
{
    // When no MyGame is found for this button, the click does nothing.
    if (MyGame* game = MyGame::Of(*this))
    {
        game->ToggleFullScreen();
    }
}
