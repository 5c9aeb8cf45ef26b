/*
 * An intro sprite with two pictures as frames 0 and 1, each faded in to Peak and back out to 0 by
 * Step per update. Once the second picture has faded out, or a skip input is held, it clears the
 * game's introRunning. After that, every update only hides it.
 */
#include "game/Brillow_IntroClass.h"

#include "game/Brillow_MyGame.h"
#include "input/Input_KeyCodes.h"
#include "input/Input_Keyboard.h"
#include "input/Input_Mouse.h"

BRILLOW_DEFINE_GAME_CLASS(IntroClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(IntroClass)

namespace
{

// Any click, Enter or Space held now on the devices of `engines`.
bool IsSkipPressed(const Velkor::GameEngines& engines)
{
    const Input::Mouse* mouse = engines.mouse;
    const Input::Keyboard* keyboard = engines.keyboard;
    return (mouse != nullptr && (mouse->IsPressed(0) || mouse->IsPressed(2))) ||
           (keyboard != nullptr &&
            (keyboard->IsPressed(Input::Key::Return) || keyboard->IsPressed(Input::Key::Space)));
}

} // namespace

IntroClass::IntroClass() = default;

IntroClass::IntroClass(const AnimationList& animations) : Velkor::Sprite(animations) {}

IntroClass::IntroClass(const IntroClass& other) = default;

IntroClass::~IntroClass() = default;

// Begins one Step above transparent, fading in on the first picture.
void IntroClass::OnStart()
{
    fadeDirection = 1;
    SetOpacity(Step);
    SetCurrentFrameIndex(0, false);
}

bool IntroClass::Fade()
{
    // Peak and 0 are tested by exact equality, so the sums of Step have to land on them exactly
    // for the direction to turn.
    const float opacity = GetOpacity() + static_cast<float>(fadeDirection) * Step;
    SetOpacity(opacity);
    if (opacity == Peak)
    {
        fadeDirection = -1;
    }
    if (opacity == 0.0f)
    {
        fadeDirection = 1;
        return true;
    }
    return false;
}

void IntroClass::Update(float)
{
    MyGame* game = MyGame::Of(*this);
    if (game == nullptr)
    {
        return;
    }
    if (game->introRunning == 0)
    {
        SetVisible(false);
        return;
    }
    // The first picture hands over to the second in the same frame.
    if (GetCurrentFrameIndex() == 0 && Fade())
    {
        SetCurrentFrameIndex(1, false);
    }
    if (GetCurrentFrameIndex() == 1 && Fade())
    {
        game->introRunning = 0;
    }
    if (IsSkipPressed(GetEngines()))
    {
        game->introRunning = 0;
    }
}
