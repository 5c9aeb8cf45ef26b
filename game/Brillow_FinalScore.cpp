#include "game/Brillow_FinalScore.h"

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Text.h"
#include "framework/Velkor_Text.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_MyGame.h"

#include <cstdio>

void WriteFinalScore(const MyGame* game)
{
    Velkor::Text* text = FindObject<Velkor::Text>(game, "scoreText");
    if (text == nullptr || game == nullptr)
    {
        return;
    }
    char line[48];
    std::snprintf(line, sizeof line, "FINAL SCORE: %i", static_cast<int>(game->totalScore));
    text->SetText(line);
    // Centred under the screen's title whatever the score's length: these
    // screens' cameras look at the origin, so the middle column is x = 0.
    if (const Core::RefPtr<Engine::BitmapFont>& font = text->GetEngineText()->GetFont())
    {
        float width = 0.0f;
        float height = 0.0f;
        font->GetTextSize(line, width, height);
        text->SetPositionX(-0.5f * width);
    }
}
