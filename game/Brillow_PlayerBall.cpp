/*
 * Drives the player ball's colour through an eight-state machine built from a table. StateRows
 * gives each state's name, hold time, enter, update and exit actions, and transitions.
 * BuildStateMachine turns the rows into Velkor states stored in a twin's own order. The conditions
 * read the game's stage, the StageComplete flag and sprite contact. The actions switch the
 * animation, the visibility and collision layers 0 and 1, and keep the powered and damaged flags
 * that FollowTheMouse reads every frame.
 */
#include "game/Brillow_PlayerBall.h"

#include "collision/Collision_DynamicObject.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_ObjectRules.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "input/Input_Mouse.h"

#include <vector>

namespace
{

using BallState = PlayerBall::BallState;
using Condition = PlayerBall::Machine::Transition::Condition;
using Action = PlayerBall::Machine::Action;

// One outgoing edge: the machine moves to `target` when `condition` holds. `target` is a
// BallState, which BuildStateMachine translates into the twin's index.
struct TransitionRow
{
    BallState target;
    Condition condition;
};

// One state's row, indexed by BallState; minimumTime goes to the Velkor state's constructor.
struct StateRow
{
    const char* name;
    float minimumTime;
    Action enter;
    Action update;
    Action exit;
    std::vector<TransitionRow> transitions;
};

// In BallState order; transitions in evaluation order, every hold time 0.
// The colours only move forward (blue, green, yellow, orange, red). In
// yellow, red and green a shield touch wins over a hit of the same frame,
// in orange and blue the hit wins.
const std::vector<StateRow>& StateRows()
{
    using B = BallState;
    using P = PlayerBall;
    // A function-local static builds the table once, on first use; its names become the states'
    // names. In Damaged, the shield request comes after the four timer tests for stages 1 to 4 but
    // before the one for stage 5. At timer 0 on stage 5, a pending request therefore wins over
    // red. In the shield state, IsAlways catches every stage other than 1 to 4, stage 0 included,
    // and sends it to red.
    static const std::vector<StateRow> rows = {
        {"YELLOW",
         0.0f,
         &P::EnterYellow,
         nullptr,
         nullptr,
         {{B::Shield, &P::IsShieldTouched},
          {B::Damaged, &P::IsHit},
          {B::Orange, &P::IsStage4},
          {B::White, &P::IsStageComplete}}},
        {"RED",
         0.0f,
         &P::EnterRed,
         nullptr,
         nullptr,
         {{B::Shield, &P::IsShieldTouched}, {B::Damaged, &P::IsHit}, {B::White, &P::IsStageComplete}}},
        {"GREEN",
         0.0f,
         &P::EnterGreen,
         nullptr,
         nullptr,
         {{B::Shield, &P::IsShieldTouched},
          {B::Damaged, &P::IsHit},
          {B::Yellow, &P::IsStage3},
          {B::White, &P::IsStageComplete}}},
        {"ORANGE",
         0.0f,
         &P::EnterOrange,
         nullptr,
         nullptr,
         {{B::Damaged, &P::IsHit},
          {B::Shield, &P::IsShieldTouched},
          {B::White, &P::IsStageComplete},
          {B::Red, &P::IsStage5}}},
        {"BLUE",
         0.0f,
         &P::EnterBlue,
         nullptr,
         nullptr,
         {{B::Damaged, &P::IsHit},
          {B::Shield, &P::IsShieldTouched},
          {B::White, &P::IsStageComplete},
          {B::Green, &P::IsStage2}}},
        {"Damaged",
         0.0f,
         &P::EnterDamaged,
         &P::UpdateDamaged,
         &P::ExitDamaged,
         {{B::Blue, &P::IsTimerOutAtStage1},
          {B::Green, &P::IsTimerOutAtStage2},
          {B::Yellow, &P::IsTimerOutAtStage3},
          {B::Orange, &P::IsTimerOutAtStage4},
          {B::Shield, &P::IsShieldRequested},
          {B::Red, &P::IsTimerOutAtStage5}}},
        {"WHITE",
         0.0f,
         &P::EnterWhite,
         nullptr,
         &P::ExitWhite,
         {{B::Green, &P::IsStage2NotComplete},
          {B::Yellow, &P::IsStage3NotComplete},
          {B::Orange, &P::IsStage4NotComplete},
          {B::Red, &P::IsStage5NotComplete}}},
        {"bubblesheild",
         PlayerBall::ShieldSeconds,
         &P::EnterShield,
         nullptr,
         &P::ExitShield,
         {{B::Blue, &P::IsStage1},
          {B::Green, &P::IsStage2},
          {B::Yellow, &P::IsStage3},
          {B::Orange, &P::IsStage4},
          {B::Red, &P::IsAlways}}},
    };
    return rows;
}

// Animations of the full ball's sheet list.
enum Animation : std::uint32_t
{
    // Indices into the sprite's sheet list. They follow the sheet order, not BallState: Blue is 0
    // here but Yellow is 0 in BallState.
    BlueAnimation = 0,
    GreenAnimation = 1,
    YellowAnimation = 2,
    OrangeAnimation = 3,
    RedAnimation = 4,
    ShieldAnimation = 5,
    WhiteAnimation = 6,
};

std::int32_t Stage(const Velkor::GameObject& ball)
{
    // Stage 0 without a MyGame, so no IsStage or timer-out condition holds then.
    const MyGame* game = MyGame::Of(ball);
    return game != nullptr ? game->stage : 0;
}

bool StageComplete(const Velkor::GameObject& ball)
{
    // Read gives 0 on a level without the flag interface, so the stage never counts as complete
    // there.
    return PlayLevelFlags::Read(ball.GetGame(), PlayFlag::StageComplete) != 0;
}

} // namespace

const char* PlayerBall::GetBallStateName(BallState state)
{
    // A state cast from 8 or more gives "?".
    const auto index = static_cast<std::size_t>(state);
    return index < BallStateCount ? StateRows()[index].name : "?";
}

PlayerBall::BallState PlayerBall::GetBallState() const
{
    // order_ maps the machine's index back to a BallState. Without a machine the index is
    // BallStateCount, which falls through to Blue.
    const std::uint32_t index = stateSM ? stateSM->GetCurrentStateIndex() : BallStateCount;
    return index < BallStateCount ? order_[index] : BallState::Blue;
}

PlayerBall::PlayerBall(const PlayerBall& other)
    : Velkor::Sprite(other), blinkFrames(other.blinkFrames), powered(other.powered), damaged(other.damaged),
      hitTaken(other.hitTaken), shieldRequested(other.shieldRequested), damageTimer(other.damageTimer),
      pauseVelocityScale(other.pauseVelocityScale), pauseVelocity(other.pauseVelocity),
      stateSM(GameClass::CloneMachine(other.stateSM, this)), order_(other.order_)
{
}

PlayerBall::~PlayerBall() = default;

void PlayerBall::BuildStateMachine(const BallState (&order)[BallStateCount])
{
    // `stored` inverts `order`: stored[state] is the machine index of that state. If order[0] is
    // Blue, stored[Blue] is 0. `order` must list each state once, or a missing state keeps index
    // 0.
    std::array<std::uint32_t, BallStateCount> stored{};
    for (std::uint32_t i = 0; i < BallStateCount; ++i)
    {
        order_[i] = order[i];
        stored[static_cast<std::size_t>(order[i])] = i;
    }
    Machine::StateList states;
    states.reserve(BallStateCount);
    for (const BallState id : order)
    {
        const StateRow& row = StateRows()[static_cast<std::size_t>(id)];
        Core::RefPtr<Velkor::State<PlayerBall>> state(new ("Brillow_PlayerBall", __LINE__)
                                                          Velkor::State<PlayerBall>(row.minimumTime));
        state->name = row.name;
        state->SetEnterAction(row.enter);
        state->SetUpdateAction(row.update);
        state->SetExitAction(row.exit);
        for (const TransitionRow& transition : row.transitions)
        {
            Machine::Transition record;
            // Targets are translated through `stored`, so the transitions point at the twin's
            // indices, not at table rows.
            record.targetIndex = stored[static_cast<std::size_t>(transition.target)];
            record.condition = transition.condition;
            state->transitions.push_back(record);
        }
        states.emplace_back(state.Get());
    }
    // The machine starts at whichever index the twin stored Blue at.
    stateSM = new ("Brillow_PlayerBall", __LINE__)
        Machine(states, stored[static_cast<std::size_t>(BallState::Blue)], 0.0f, this);
    stateSM->name = "stateSM";
}

void PlayerBall::Write(Core::File& file) const
{
    Velkor::Sprite::Write(file);
    // Read below takes the sprite record first and then the machine's, matching this order. A
    // saved state index is only meaningful for a twin with the same order_.
    GameClass::SaveMachine(stateSM, file);
}

void PlayerBall::Read(Core::File& file)
{
    Velkor::Sprite::Read(file);
    GameClass::LoadMachine(stateSM, file);
}

void PlayerBall::OnStart()
{
    blinkFrames = 0;
    powered = 0;
    damaged = 0;
    hitTaken = 0;
    shieldRequested = 0;
    pauseVelocityScale = 0.0f;
    pauseVelocity = Math::Vector2D(0.0f, 0.0f);
}

void PlayerBall::FollowTheMouse(float dt)
{
    SetZOrder(0.0f);
    if (const Input::Mouse* mouse = GetEngines().mouse)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        mouse->GetPosition(x, y);
        const Engine::DisplayRequest display = MyGame::GetDisplayRequest();
        const auto halfWidth = static_cast<std::int32_t>(display.width / 2);
        const auto halfHeight = static_cast<std::int32_t>(display.height / 2);
        // With a 1024 by 768 display, a mouse at (512, 384) puts the ball at (0, 0).
        SetPosition(Math::Vector2D(static_cast<float>(x - halfWidth), static_cast<float>(y - halfHeight)));
    }
    if (stateSM)
    {
        stateSM->Update(dt);
    }
    hitTaken = 0;
    // Layer 1 is first switched off during a black hole, then switched on when powered, or when
    // neither a black hole nor damage is present. With a black hole, a powered ball ends on and an
    // unpowered one off. A damaged, unpowered ball without a black hole is left as EnterDamaged
    // set it, off.
    const bool blackHole = PlayLevelFlags::Read(GetGame(), PlayFlag::BlackHoleActive) != 0;
    if (blackHole)
    {
        SetCanCollide(1, false);
    }
    if (powered != 0 || (!blackHole && damaged == 0))
    {
        SetCanCollide(1, true);
    }
}

void PlayerBall::Blink()
{
    // At 0 or below the ball is forced visible, so the blinking always ends with the ball shown.
    if (blinkFrames < 1)
    {
        SetVisible(true);
        return;
    }
    // From 180, the toggles fall on 180, 177, and so on down to 3: 60 toggles in all, an even
    // number.
    if (blinkFrames % 3 == 0)
    {
        SetVisible(!GetVisible());
    }
    --blinkFrames;
}

// A network client has no collision object: nothing to switch.
void PlayerBall::SetCanCollide(std::uint8_t z, bool on)
{
    if (Collision2D::DynamicObject* dynamic = GetDynamicCollisionObject())
    {
        dynamic->SetCanCollid(z, on);
    }
}

void PlayerBall::ShowAnimation(std::uint32_t animation)
{
    SetCurrentAnimationIndex(animation, false);
}

// --- Actions ----------------------------------------------------------------------------

void PlayerBall::EnterYellow(float)
{
    SetCanCollide(0, true);
    ShowAnimation(YellowAnimation);
    SetVisible(true);
}

void PlayerBall::EnterRed(float)
{
    ShowAnimation(RedAnimation);
    SetVisible(true);
}

void PlayerBall::EnterGreen(float)
{
    SetCanCollide(0, true);
    ShowAnimation(GreenAnimation);
    SetVisible(true);
}

void PlayerBall::EnterOrange(float)
{
    ShowAnimation(OrangeAnimation);
    SetCanCollide(0, true);
    SetVisible(true);
}

void PlayerBall::EnterBlue(float)
{
    SetCanCollide(0, true);
    ShowAnimation(BlueAnimation);
    SetVisible(true);
}

void PlayerBall::EnterDamaged(float)
{
    // The blink count and the timer both start at DamageFrames, 180, and both collision layers go
    // off. The timer then drops once per update of this state.
    blinkFrames = DamageFrames;
    SetCanCollide(1, false);
    SetCanCollide(0, false);
    damaged = 1;
    damageTimer = DamageFrames;
}

void PlayerBall::UpdateDamaged(float)
{
    Blink();
    --damageTimer;
    // An equality test, so layer 0 comes back only once: on the update that takes the timer from
    // 121 to 120, 60 updates in.
    if (damageTimer == DamageZ0Back)
    {
        SetCanCollide(0, true);
    }
}

void PlayerBall::ExitDamaged(float)
{
    // Both layers come back and the ball is forced visible, whatever point the blinking reached.
    // This also holds when a shield request ends the damage before the timer runs out.
    damaged = 0;
    SetCanCollide(1, true);
    SetCanCollide(0, true);
    SetVisible(true);
}

void PlayerBall::EnterWhite(float)
{
    // While powered, FollowTheMouse keeps layer 1 on even during a black hole.
    powered = 1;
    ShowAnimation(WhiteAnimation);
}

void PlayerBall::ExitWhite(float)
{
    powered = 0;
}

void PlayerBall::EnterShield(float)
{
    ShowAnimation(ShieldAnimation);
    SetCanCollide(0, true);
    powered = 1;
}

void PlayerBall::ExitShield(float)
{
    // Clearing the request here keeps IsShieldRequested from sending a later damaged state
    // straight back into the shield.
    powered = 0;
    shieldRequested = 0;
}

// --- Conditions -------------------------------------------------------------------------

bool PlayerBall::IsAlways(float)
{
    return true;
}

bool PlayerBall::IsShieldTouched(float)
{
    return IsCollidedWithSprite("bup", true);
}

// An enemy ball the ball rests on hits it as one it runs into does.
bool PlayerBall::IsHit(float)
{
    // Any contact with these four names counts; the overlap test below covers only the two ball
    // kinds.
    for (const char* name : {"wb", "ss", "lz", "lz1"})
    {
        if (IsCollidedWithSprite(name, true))
        {
            return true;
        }
    }
    return ObjectRules::OverlapsAny(*this, "wb") || ObjectRules::OverlapsAny(*this, "ss");
}

bool PlayerBall::IsShieldRequested(float)
{
    // Only exactly 1 counts as a request.
    return shieldRequested == 1;
}

bool PlayerBall::IsStage1(float)
{
    return Stage(*this) == 1;
}

bool PlayerBall::IsStage2(float)
{
    return Stage(*this) == 2;
}

bool PlayerBall::IsStage3(float)
{
    return Stage(*this) == 3;
}

bool PlayerBall::IsStage4(float)
{
    return Stage(*this) == 4;
}

bool PlayerBall::IsStage5(float)
{
    return Stage(*this) == 5;
}

bool PlayerBall::IsStageComplete(float)
{
    return StageComplete(*this);
}

bool PlayerBall::IsTimerOutAtStage1(float)
{
    // The timer-out conditions need damageTimer at exactly 0. At stage 0, or above 5, none of them
    // holds, so Damaged can then be left only through a shield request.
    return damageTimer == 0 && Stage(*this) == 1;
}

bool PlayerBall::IsTimerOutAtStage2(float)
{
    return damageTimer == 0 && Stage(*this) == 2;
}

bool PlayerBall::IsTimerOutAtStage3(float)
{
    return damageTimer == 0 && Stage(*this) == 3;
}

bool PlayerBall::IsTimerOutAtStage4(float)
{
    return damageTimer == 0 && Stage(*this) == 4;
}

bool PlayerBall::IsTimerOutAtStage5(float)
{
    return damageTimer == 0 && Stage(*this) == 5;
}

bool PlayerBall::IsStage2NotComplete(float)
{
    // White is left only once StageComplete reads 0 again and the stage is 2 to 5.
    return !StageComplete(*this) && Stage(*this) == 2;
}

bool PlayerBall::IsStage3NotComplete(float)
{
    return !StageComplete(*this) && Stage(*this) == 3;
}

bool PlayerBall::IsStage4NotComplete(float)
{
    return !StageComplete(*this) && Stage(*this) == 4;
}

bool PlayerBall::IsStage5NotComplete(float)
{
    return !StageComplete(*this) && Stage(*this) == 5;
}
