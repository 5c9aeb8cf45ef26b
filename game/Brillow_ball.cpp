/*
 * Implements the coloured balls of the play level (ball) and the tutorial (ballT). Each class
 * builds a colour machine whose rows follow its Colour enum, because those enum values name the
 * transition targets; a copy clones that machine and draws its own speed. Each update ignores the
 * prototype named "ball", steps the machine, then calls ColouredBallRules::EatSweepOrLeave. Only
 * ball also freezes while the play level is paused.
 */
#include "game/Brillow_ball.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Velkor_Random.h"
#include "game/Brillow_ColouredBallRules.h"
#include "game/Brillow_MachineTable.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_PlayLevelFlags.h"

namespace
{

// The colours in the order each ball's machine stores them.
namespace PlayOrder
{
// Must match the row order in ball::BuildColourSM: GREEN is row 0, BLUE row 1, and so on up to RED
// at 4.
enum Colour : std::uint32_t
{
    Green,
    Blue,
    Yellow,
    Orange,
    Red,
};
} // namespace PlayOrder

namespace TutorialOrder
{
// Matches ballT::BuildColourSM, whose rows run GREEN, ORANGE, YELLOW, BLUE, so Orange is 1 and
// Blue 3 here.
enum Colour : std::uint32_t
{
    Green,
    Orange,
    Yellow,
    Blue,
};
} // namespace TutorialOrder

} // namespace

BRILLOW_DEFINE_GAME_CLASS(ball)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(ball)

ball::ball()
{
    colourSM = BuildColourSM();
}

ball::ball(const AnimationList& animations) : ColourMachineSprite(animations)
{
    colourSM = BuildColourSM();
}

// speedFactor(speed) gets the fresh speed only because speed is declared before speedFactor in
// ball.h.
ball::ball(const ball& other)
    : ColourMachineSprite(other), speed(static_cast<float>(Velkor::RandomInt(1, 3))), speedFactor(speed),
      heading(other.heading), velocityApplied(other.velocityApplied), zero(other.zero)
{
    colourSM = GameClass::CloneMachine(other.colourSM, this);
}

Core::RefPtr<ball::Machine> ball::BuildColourSM()
{
    using namespace PlayOrder;
    // Starts in BLUE, row 1. Each IsStage test holds at one stage only, so a blue ball at stage 4
    // moves to ORANGE (row 3, animation 3). From ORANGE only stage 5 leads on, to RED.
    return GameClass::BuildMachine<ball>(
        "ColourSM",
        {
            {"GREEN", &ball::ShowAnimation<1>, {{Yellow, &ball::IsStage<3>}}},
            {"BLUE",
             &ball::ShowAnimation<0>,
             {{Green, &ball::IsStage<2>},
              {Yellow, &ball::IsStage<3>},
              {Orange, &ball::IsStage<4>},
              {Red, &ball::IsStage<5>}}},
            {"YELLOW", &ball::ShowAnimation<2>, {{Orange, &ball::IsStage<4>}}},
            {"ORANGE", &ball::ShowAnimation<3>, {{Red, &ball::IsStage<5>}}},
            {"RED", &ball::ShowAnimation<4>, {}},
        },
        Blue, this);
}

void ball::OnStart()
{
    const float x = Velkor::RandomFloat(-10.0f, 10.0f);
    const Math::Vector2D direction(x, Velkor::RandomFloat(-10.0f, 10.0f));
    SetVelocity(direction * speed);
    heading = direction;
    SetZOrder(0.0f);
    if (Collision2D::DynamicObject* collision = GetDynamicCollisionObject())
    {
        collision->SetCanCollid(1, true);
    }
    // With speedFactor 1 and velocityApplied false, the first unpaused Update sets the velocity to
    // heading itself, replacing the speed-scaled one above.
    zero = Math::Vector2D(0.0f, 0.0f);
    velocityApplied = false;
    speedFactor = 1.0f;
}

void ball::Update(float dt)
{
    Eatball* eatSound = FindObject<Eatball>(GetGame(), "eatball");
    // The hidden prototype does nothing in its updates.
    if (GetName() == "ball")
    {
        return;
    }
    UpdateMachine(dt);
    if (PlayLevelFlags::Read(GetGame(), PlayFlag::Paused) != 0)
    {
        // zero times speed stops the ball; clearing velocityApplied makes the next unpaused update
        // restore heading.
        SetVelocity(zero * speed);
        velocityApplied = false;
        return;
    }
    if (Collision2D::DynamicObject* collision = GetDynamicCollisionObject())
    {
        collision->SetCanCollid(0, true);
    }
    if (!velocityApplied)
    {
        SetVelocity(heading * speedFactor);
        velocityApplied = true;
    }
    // Keeps heading current after each bounce, so a pause resumes in the latest direction.
    GetVelocity(heading);
    ColouredBallRules::EatSweepOrLeave(MyGame::Of(*this), *this, eatSound);
}

BRILLOW_DEFINE_GAME_CLASS(ballT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(ballT)

ballT::ballT()
{
    colourSM = BuildColourSM();
}

ballT::ballT(const AnimationList& animations) : ColourMachineSprite(animations)
{
    colourSM = BuildColourSM();
}

ballT::ballT(const ballT& other)
    : ColourMachineSprite(other), speed(static_cast<float>(Velkor::RandomInt(3, 4)))
{
    colourSM = GameClass::CloneMachine(other.colourSM, this);
}

Core::RefPtr<ballT::Machine> ballT::BuildColourSM()
{
    using namespace TutorialOrder;
    // There is no RED row: from BLUE, stage 4 leads to ORANGE at row 1, which has no transitions.
    return GameClass::BuildMachine<ballT>(
        "ColourSM",
        {
            {"GREEN", &ballT::ShowAnimation<1>, {{Yellow, &ballT::IsStage<3>}}},
            {"ORANGE", &ballT::ShowAnimation<3>, {}},
            {"YELLOW", &ballT::ShowAnimation<2>, {{Orange, &ballT::IsStage<4>}}},
            {"BLUE",
             &ballT::ShowAnimation<0>,
             {{Green, &ballT::IsStage<2>}, {Yellow, &ballT::IsStage<3>}, {Orange, &ballT::IsStage<4>}}},
        },
        Blue, this);
}

void ballT::OnStart()
{
    const float x = Velkor::RandomFloat(-10.0f, 10.0f);
    const Math::Vector2D direction(x, Velkor::RandomFloat(-10.0f, 10.0f));
    SetVelocity(direction * speed);
    SetZOrder(0.0f);
    if (Collision2D::DynamicObject* collision = GetDynamicCollisionObject())
    {
        collision->SetCanCollid(1, true);
    }
}

void ballT::Update(float dt)
{
    Eatball* eatSound = FindObject<Eatball>(GetGame(), "eatball");
    if (GetName() == "ball")
    {
        return;
    }
    UpdateMachine(dt);
    ColouredBallRules::EatSweepOrLeave(MyGame::Of(*this), *this, eatSound);
}
