/*
 * Each update of the copy1Lose level writes the game's final score, as Win does.
 */
#include "game/Brillow_copy1Lose.h"

#include "game/Brillow_FinalScore.h"
#include "game/Brillow_MyGame.h"

BRILLOW_DEFINE_LEVEL_CLASS(copy1Lose)

copy1Lose::copy1Lose() = default;

copy1Lose::~copy1Lose() = default;

void copy1Lose::Update(float)
{
    WriteFinalScore(MyGame::Of(*this));
}
