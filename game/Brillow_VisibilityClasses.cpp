/*
 * Defines the ten tutorial hint classes through the hint macros and adds what their recipes cannot
 * express: the intro hint clears its flag as it shows, the "Invincible" hint raises the next-level
 * flag, and the last hint keeps a menu byte that it saves and loads.
 */
#include "game/Brillow_VisibilityClasses.h"

#include "game/Brillow_MyGame.h"

// False when the object belongs to no game.
bool IsGameAtStage(const Velkor::GameObject& object, std::int32_t stage)
{
    const MyGame* game = MyGame::Of(object);
    return game != nullptr && game->stage == stage;
}

BRILLOW_DEFINE_HINT_CLASS(VisibilityClass, TutorialHint<VisibilityClass>)
BRILLOW_DEFINE_HINT_CLASS(Visibility1Class, FinishingHint<Visibility1Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility2Class, FinishingHint<Visibility2Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility3Class, FinishingHint<Visibility3Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility4Class, FinishingHint<Visibility4Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility5Class, FinishingHint<Visibility5Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility6Class, FinishingHint<Visibility6Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility7Class, FinishingHint<Visibility7Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility8Class, FinishingHint<Visibility8Class>)
BRILLOW_DEFINE_HINT_CLASS(Visibility9Class, FinishingHint<Visibility9Class>)

void VisibilityClass::EnterS1(float dt)
{
    ToggleVisibility(dt);
    PlayLevelFlags::Write(GetGame(), Recipe.flag, 0);
}

// Ten points reach the stage target of stage 1 at the game's next update.
void Visibility8Class::OnFinished()
{
    PlayLevelFlags::Write(GetGame(), PlayFlag::HintNextLevel, 1);
    if (MyGame* game = MyGame::Of(*this))
    {
        game->levelScore = 10;
    }
}

void Visibility9Class::OnStart()
{
    // Both bytes restart at 0, so the menu byte rises again only after this hint finishes once
    // more.
    done = 0;
    doneForMenu = 0;
}

void Visibility9Class::OnFinished()
{
    doneForMenu = 1;
}

void Visibility9Class::WriteReports(Core::File& file) const
{
    // Written in the order ReadReports reads them.
    file << done << doneForMenu;
}

void Visibility9Class::ReadReports(Core::File& file)
{
    std::uint8_t readDone = 0;
    std::uint8_t readForMenu = 0;
    file >> readDone >> readForMenu;
    // The fields change only on a complete read; a failed read keeps their current values.
    if (!file.Failed())
    {
        done = readDone;
        doneForMenu = readForMenu;
    }
}
