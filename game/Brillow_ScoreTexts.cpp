/*
 * Fills in the current level's score texts: each Velkor::Text is looked up by name and set, and
 * WriteScores formats three MyGame counters with Decimal.
 */
#include "game/Brillow_ScoreTexts.h"

#include "framework/Velkor_Text.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"

#include <cstdio>

namespace ScoreTexts
{

void Set(const Velkor::Game* game, const char* name, const std::string& text)
{
    if (Velkor::Text* object = FindObject<Velkor::Text>(game, name))
    {
        object->SetText(text);
    }
}

std::string Decimal(std::int32_t value)
{
    // 16 bytes fit any 32-bit value: -2147483648 takes 11 characters plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", value);
    return digits;
}

void WriteScores(const MyGame* game)
{
    if (game == nullptr)
    {
        return;
    }
    Set(game, "scoreText", "SCORE: " + Decimal(game->totalScore));
    Set(game, "levelscoreText", Decimal(game->levelScore));
    Set(game, "nextlevelText", Decimal(game->pointsNeeded) + "To Next Level");
}

} // namespace ScoreTexts
