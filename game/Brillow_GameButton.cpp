/*
 * Shared hover and click handling for the game's buttons. Point tests contact with a cursor
 * sprite, plays the hover sound once per contact, switches frames and reports a left click.
 * MenuButton runs it every update with "playerball" and the sound its subclass picks.
 * OverlayButton runs it with "PauseMouse" only while the pause flags leave it shown. Subclasses
 * supply Click.
 */
#include "game/Brillow_GameButton.h"

#include "game/Brillow_FindObjects.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_Sounds.h"
#include "input/Input_Mouse.h"

GameButton::~GameButton() = default;

bool GameButton::Point(const std::string& cursor, Velkor::Sound* hoverSound, std::uint32_t pointedFrame,
                       std::uint32_t idleFrame)
{
    const bool contact = GetDynamicCollisionObject() != nullptr && IsCollidedWithSprite(cursor, false);
    if (!contact)
    {
        hovered = 0;
        SetCurrentFrameIndex(idleFrame, false);
        return false;
    }
    // `hovered` carries the contact across frames, so the sound plays only on the frame the
    // contact starts and again after any frame without contact.
    if (hovered == 0)
    {
        if (hoverSound != nullptr)
        {
            hoverSound->Play(false);
        }
        hovered = 1;
    }
    SetCurrentFrameIndex(pointedFrame, false);
    return IsLeftClick();
}

bool GameButton::IsLeftClick() const
{
    const Input::Mouse* mouse = GetEngines().mouse;
    return mouse != nullptr && mouse->IsTriggered(0);
}

Velkor::Sound* GameButton::FindMainMenuSound() const
{
    return FindObject<ButtonSound1>(GetGame(), "buttonsound1");
}

Velkor::Sound* GameButton::FindButtonSound() const
{
    return FindObject<ButtonSound>(GetGame(), "buttonsound");
}

MenuButton::~MenuButton() = default;

void MenuButton::OnStart()
{
    hovered = 0;
}

void MenuButton::Update(float)
{
    Velkor::Sound* sound = FindHoverSound();
    if (Point("playerball", sound))
    {
        Click();
    }
}

Velkor::Sound* MenuButton::FindHoverSound()
{
    return FindButtonSound();
}

MainMenuButton::~MainMenuButton() = default;

Velkor::Sound* MainMenuButton::FindHoverSound()
{
    return FindMainMenuSound();
}

OverlayButton::~OverlayButton() = default;

void OverlayButton::OnStart()
{
    SetVisible(false);
    hovered = 0;
}

void OverlayButton::Update(float)
{
    Velkor::Sound* sound = FindButtonSound();
    // These flags are checked before Paused, so the quit dialog or resume prompt hides the buttons
    // even while the level stays paused.
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::QuitDialogOpen) != 0 ||
        PlayLevelFlags::Read(GetGame(), PlayFlag::ResumePrompt) != 0)
    {
        SetVisible(false);
        return;
    }
    SetVisible(PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 0);
    if (!GetVisible())
    {
        return;
    }
    if (Point("PauseMouse", sound))
    {
        Click();
    }
}
