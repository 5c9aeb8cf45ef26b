/*
 * Runs the pause overlay's buttons. Resume and Restart write a play-level flag or ask MyGame for a
 * restart. Yes and No belong to the quit dialog, and QuitDialogButton::Update shows them only
 * while QuitDialogOpen is set. Each Click only writes a flag or a game member; other objects act
 * on it later.
 */
#include "game/Brillow_PauseButtons.h"

#include "game/Brillow_MyGame.h"
#include "game/Brillow_PlayLevelFlags.h"

#define BRILLOW_PAUSE_BUTTON_SKELETON(Class, Base)                                                           \
    BRILLOW_DEFINE_GAME_CLASS(Class)                                                                         \
    BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(Class)                                                             \
    Class::Class() = default;                                                                                \
    Class::Class(const AnimationList& animations) : Base(animations) {}                                      \
    Class::Class(const Class& other) = default;                                                              \
    Class::~Class() = default;

BRILLOW_PAUSE_BUTTON_SKELETON(ResumeButtonClass, OverlayButton)
BRILLOW_PAUSE_BUTTON_SKELETON(RestartButtonClass, OverlayButton)
BRILLOW_PAUSE_BUTTON_SKELETON(QuitYes, QuitDialogButton)
BRILLOW_PAUSE_BUTTON_SKELETON(QuitNo, QuitDialogButton)

#undef BRILLOW_PAUSE_BUTTON_SKELETON

QuitDialogButton::~QuitDialogButton() = default;

void QuitDialogButton::OnStart()
{
    SetVisible(false);
    hovered = 0;
}

void QuitDialogButton::Update(float)
{
    Velkor::Sound* sound = FindButtonSound();
    SetVisible(PlayLevelFlags::Read(GetGame(), PlayFlag::QuitDialogOpen) != 0);
    // The visibility test short-circuits, so a hidden dialog button never calls Point and cannot
    // be clicked while the dialog is closed.
    if (GetVisible() && Point("PauseMouse", sound))
    {
        Click();
    }
}

void ResumeButtonClass::Click()
{
    // The prompt only shows "ResumeText"; the pause itself ends when the paused cursor clicks the
    // ball.
    PlayLevelFlags::Write(GetGame(), PlayFlag::ResumePrompt, 1);
}

void RestartButtonClass::Click()
{
    if (MyGame* game = MyGame::Of(*this))
    {
        game->RestartLevel();
    }
}

void QuitYes::Click()
{
    if (MyGame* game = MyGame::Of(*this))
    {
        game->backToMenuRequested = 1;
    }
}

void QuitNo::Click()
{
    // Clearing the flag hides both dialog buttons and the quit screen on their next updates.
    PlayLevelFlags::Write(GetGame(), PlayFlag::QuitDialogOpen, 0);
}
