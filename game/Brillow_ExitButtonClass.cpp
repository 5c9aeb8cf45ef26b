/*
 * The pause overlay's exit button. A click sets QuitDialogOpen, and OverlayButton::Update then
 * hides the overlay buttons, this one included.
 */
#include "game/Brillow_ExitButtonClass.h"

#include "game/Brillow_PlayLevelFlags.h"

BRILLOW_DEFINE_GAME_CLASS(ExitButtonClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(ExitButtonClass)

ExitButtonClass::ExitButtonClass() = default;

ExitButtonClass::ExitButtonClass(const AnimationList& animations) : OverlayButton(animations) {}

ExitButtonClass::ExitButtonClass(const ExitButtonClass& other) = default;

ExitButtonClass::~ExitButtonClass() = default;

void ExitButtonClass::Click()
{
    PlayLevelFlags::Write(GetGame(), PlayFlag::QuitDialogOpen, 1);
}
