/*
 * A level that plays the "breakball" sound while it runs and writes the final score each frame.
 * After FramesShown frames it asks the game to change to NextLevel.
 */
#include "game/Brillow_Lose.h"

#include "game/Brillow_FinalScore.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_Sounds.h"

BRILLOW_DEFINE_LEVEL_CLASS(Lose)

Lose::Lose() = default;

Lose::~Lose() = default;

void Lose::OnStart()
{
    if (BreakBall* sound = FindObject<BreakBall>(GetGame(), "breakball"))
    {
        sound->Play(false);
    }
    // Resetting the count makes every entry last FramesShown frames.
    frameCount = 0;
}

void Lose::OnEnd()
{
    if (BreakBall* sound = FindObject<BreakBall>(GetGame(), "breakball"))
    {
        sound->Stop();
    }
}

void Lose::Update(float)
{
    WriteFinalScore(MyGame::Of(*this));
    ++frameCount;
    // The check is >= rather than ==, so the change is asked for again on every later frame until
    // the switch happens.
    if (frameCount >= FramesShown)
    {
        if (MyGame* game = MyGame::Of(*this))
        {
            game->ChangeLevel(NextLevel);
        }
    }
}
