/*
 * Each update of the Win level writes the game's final score.
 */
#include "game/Brillow_Win.h"

#include "game/Brillow_FinalScore.h"
#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_LEVEL_CLASS(Win)

Win::Win() = default;

Win::~Win() = default;

void Win::Update(float)
{
    WriteFinalScore(MyGame::Of(*this));
}
