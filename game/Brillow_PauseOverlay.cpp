/*
 * Shows and hides the pause overlay's sprites and text from play-level flags: the pause screen
 * follows Paused, the quit screen QuitDialogOpen and the resume text ResumePrompt. Each object
 * starts hidden and sets its visibility through ShowWhile on every update. The paused cursor
 * follows the mouse while Paused is 1. With the resume prompt up, a click on the player ball
 * clears all three flags, so the whole overlay hides on the following updates.
 */
#include "game/Brillow_PauseOverlay.h"

#include "game/Brillow_MyGame.h"
#include "input/Input_Mouse.h"

// Every overlay class starts hidden and stays so until its first Update reads its flag.
#define BRILLOW_OVERLAY_SKELETON(Class, Base)                                                                \
    BRILLOW_DEFINE_GAME_CLASS(Class)                                                                         \
    BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(Class)                                                             \
    Class::Class(const Class& other) = default;                                                              \
    Class::~Class() = default;                                                                               \
    void Class::OnStart()                                                                                    \
    {                                                                                                        \
        SetVisible(false);                                                                                   \
    }

BRILLOW_OVERLAY_SKELETON(PauseScreenClass, Velkor::Sprite)
BRILLOW_OVERLAY_SKELETON(QuitScreenClass, Velkor::Sprite)
BRILLOW_OVERLAY_SKELETON(ResumeTextClass, Velkor::Text)
BRILLOW_OVERLAY_SKELETON(PausedMouse, Velkor::Sprite)

#undef BRILLOW_OVERLAY_SKELETON

void PauseOverlay::ShowWhile(Velkor::GameObject& object, PlayFlag flag)
{
    // Any nonzero value shows the object. A level without the flag interface reads 0, so the
    // overlay stays hidden there.
    object.SetVisible(PlayLevelFlags::Read(object.GetGame(), flag) != 0);
}

PauseScreenClass::PauseScreenClass() = default;

PauseScreenClass::PauseScreenClass(const AnimationList& animations) : Velkor::Sprite(animations) {}

void PauseScreenClass::Update(float)
{
    PauseOverlay::ShowWhile(*this, PlayFlag::Paused);
}

QuitScreenClass::QuitScreenClass() = default;

QuitScreenClass::QuitScreenClass(const AnimationList& animations) : Velkor::Sprite(animations) {}

void QuitScreenClass::Update(float)
{
    PauseOverlay::ShowWhile(*this, PlayFlag::QuitDialogOpen);
}

ResumeTextClass::ResumeTextClass() : Velkor::Text(std::string(), std::string()) {}

ResumeTextClass::ResumeTextClass(const std::string& text, const std::string& fontPath)
    : Velkor::Text(text, fontPath)
{
}

void ResumeTextClass::Update(float)
{
    PauseOverlay::ShowWhile(*this, PlayFlag::ResumePrompt);
}

PausedMouse::PausedMouse() = default;

PausedMouse::PausedMouse(const AnimationList& animations) : Velkor::Sprite(animations) {}

void PausedMouse::Update(float)
{
    // Only exactly 1 counts as paused here, unlike the overlays' nonzero test. The hidden cursor's
    // z order drops back to 0.
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 1)
    {
        SetVisible(false);
        SetZOrder(0.0f);
        return;
    }
    SetVisible(true);
    // Without a mouse the cursor is shown but stays at its last position.
    const Input::Mouse* mouse = GetEngines().mouse;
    if (mouse == nullptr)
    {
        return;
    }
    // Window pixels to field units: the field's origin is the window's centre.
    std::int32_t x = 0;
    std::int32_t y = 0;
    mouse->GetPosition(x, y);
    const Engine::DisplayRequest display = MyGame::GetDisplayRequest();
    // With an 800 by 600 display, a mouse at (500, 100) puts the cursor at (100, -200), and a
    // mouse at (400, 300) puts it at (0, 0).
    SetPosition(Math::Vector2D(static_cast<float>(x - static_cast<std::int32_t>(display.width / 2)),
                               static_cast<float>(y - static_cast<std::int32_t>(display.height / 2))));
    SetZOrder(10.0f);
    // All three must hold in the same frame: the resume prompt is up, the cursor's shape touches
    // "playerball", and IsTriggered(0) reports the button.
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::ResumePrompt) != 0 &&
        IsCollidedWithSprite("playerball", true) && mouse->IsTriggered(0))
    {
        // Clearing all three together also closes a quit dialog left open, so no overlay piece
        // stays up after the pause ends.
        PlayLevelFlags::Write(GetGame(), PlayFlag::Paused, 0);
        PlayLevelFlags::Write(GetGame(), PlayFlag::ResumePrompt, 0);
        PlayLevelFlags::Write(GetGame(), PlayFlag::QuitDialogOpen, 0);
    }
}
