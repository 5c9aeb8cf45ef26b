/*
 * Each update checks whether a coloured ball ends: eaten by the player, swept by the white laser,
 * or gone off the field.
 */
#include "game/Brillow_ColouredBallRules.h"

#include "game/Brillow_MyGame.h"
#include "game/Brillow_ObjectRules.h"
#include "game/Brillow_PlayLevelFlags.h"

namespace
{

constexpr float FieldHalfWidth = 520.0f;
constexpr float FieldHalfHeight = 400.0f;

} // namespace

void ColouredBallRules::EatSweepOrLeave(MyGame* game, Velkor::Sprite& ball, Eatball* eatSound)
{
    // A player resting on the ball eats it too.
    if (ObjectRules::TouchesOrOverlaps(ball, "playerball"))
    {
        if (eatSound != nullptr)
        {
            eatSound->Play(false);
        }
        if (game != nullptr)
        {
            game->totalScore += 10;
            // Once the stage is complete, eating a ball still adds to the total but no longer to
            // the stage score.
            if (PlayLevelFlags::Read(game, PlayFlag::StageComplete) == 0)
            {
                game->levelScore += 1;
            }
        }
        ball.Destroy();
    }
    if (ball.IsCollidedWithSprite("blz", true))
    {
        ball.Destroy();
    }
    const float x = ball.GetPositionX();
    const float y = ball.GetPositionY();
    // The bounds are exclusive: a ball at exactly x = 520 or y = -400 stays.
    if (x > FieldHalfWidth || x < -FieldHalfWidth || y > FieldHalfHeight || y < -FieldHalfHeight)
    {
        ball.Destroy();
    }
}
