/*
 * The main menu level: when it starts, it hides the HUD cursor if a game and its HUD exist.
 */
#include "game/Brillow_Level_Class0.h"

#include "framework/Velkor_Game.h"
#include "gui/GUI_HUD.h"

BRILLOW_DEFINE_LEVEL_CLASS(Level_Class0)

Level_Class0::Level_Class0() = default;

Level_Class0::~Level_Class0() = default;

void Level_Class0::OnStart()
{
    if (GUI::HUD* hud = GetGame() != nullptr ? GetGame()->GetHUD() : nullptr)
    {
        hud->ShowCursor(false);
    }
}
