/*
 * Tests the player ball's display and state in a play level: the colour it takes from the stage,
 * the white look of a completed stage, damage blinking with collision levels switched off, the
 * shield's timing and its priority over a hit, pause and intro, the black hole, the twin's state
 * layout and saving, and cloning. The fixture builds a ball with seven one-frame animations over a
 * 20-radius circle at collision z 0, and touchers with a 10-radius circle at z 1 that wait at Far
 * and are moved to the origin to touch it. Each test drives frames with Tick and the level's
 * switches with Flag.
 */
#include "../framework/SpriteTestSupport.h"
#include "GameTestSupport.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_MemoryFile.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_TestPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace player_ball_display_test
{

using namespace BrillowTest;
using BallState = PlayerBall::BallState;
using SpriteTest::FrameShapes;
using Vec = Math::Vector2D;

constexpr std::uint32_t Animations = 7;
// The ball sits at the origin, so a toucher here is sqrt(400² + 300²) = 500 away, far beyond the
// 20 + 10 the two circles need to meet.
const Vec Far(400.0f, 300.0f);

// A play level with the player ball under the mouse at the field's centre,
// and objects that touch it when moved onto it.
class PlayerBallTest : public PlayLevelTest
{
protected:
    void SetUp() override
    {
        PlayLevelTest::SetUp();
        // Everything below uses game and layer, so a skipped or failed base set-up stops here.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // With the intro off the ball follows the mouse and the stage from the first frame; the
        // intro test shows it idle otherwise.
        game->introRunning = 0;
        // Pixel (512, 384) maps to the origin, one unit per pixel: (600, 400) gives (88, 16) and
        // (532, 394) gives (20, 10) in the tests below.
        MouseAt(512, 384);
        FrameShapes ballShape;
        ballShape.circles = {{Vec(), 20.0f}};
        // Seven copies of one centred circle, one entry per ball animation.
        ballActor = AddActor(std::vector<FrameShapes>(Animations, ballShape));
        FrameShapes small;
        small.circles = {{Vec(), 10.0f}};
        // The bounding rectangle spans 10 each way, matching the circle's radius.
        small.rectangle = {10.0f, -10.0f, 10.0f, -10.0f};
        touchActor = AddActor({small});
    }

    Collision2D::CollisionActor* AddActor(const std::vector<FrameShapes>& frames)
    {
        game->AddCollisionAssets(SpriteTest::MakeActor(frames));
        // Relies on AddCollisionAssets appending at the end; the game keeps the actor and the
        // fixture holds only a raw pointer.
        return game->GetCollisionAssets().back().get();
    }

    // A shape-testing collision object over `actor` at collision z `z`.
    void Collide(Velkor::Sprite& sprite, Collision2D::CollisionActor* actor, std::uint8_t z)
    {
        auto* dynamic = new Collision2D::DynamicObject();
        dynamic->AddCollisionData(actor, 0, 0);
        dynamic->SetCollisionType(1);
        dynamic->SetZCollision(z);
        // Levels 0 to 3 are all switched on, so the ball's own rules decide which of them it
        // drops.
        for (std::uint8_t level = 0; level < 4; ++level)
        {
            dynamic->SetCanCollid(level, true);
        }
        dynamic->SetUpdateOnIdle(true);
        // Engines are set before AddCollision; the ASSERT only leaves this helper, so a failed add
        // lets the calling test run on.
        sprite.SetEngines(layer->GetEnginesHandle());
        ASSERT_TRUE(sprite.AddCollision(dynamic, layer->GetCollisionLayerIndex()));
    }

    // The full ball: seven animations, one per look (one frame each here).
    template <class Ball> Ball& AddBall()
    {
        // The order fixes the animation indices the tests check: Blue 0, Green 1, Yellow 2, Orange
        // 3, Red 4, Shield 5, White 6.
        const char* sheets[Animations] = {"BLUEANIMATION0",  "GREENANIMATION0", "YELLOWANIMATE",
                                          "ORANGEANIMATION", "REDANIMATE",      "SheildBubble",
                                          "WHITEANIMATE"};
        Velkor::Sprite::AnimationList animations;
        for (const char* sheet : sheets)
        {
            animations.push_back(SpriteTest::MakeAnimation(
                game->GetDirectory() + "\\Resources\\Animations\\" + sheet + ".png", 1, 1, 1));
        }
        auto* ball = new Ball(animations);
        ball->SetName("playerball");
        Collide(*ball, ballActor, 0);
        layer->AddGameObject(ball);
        // One frame lets the ball start, so it is Blue before the test looks.
        Tick();
        return *ball;
    }

    // An object named `name` away from the ball, at collision z 1.
    Velkor::Sprite& AddToucher(const std::string& name)
    {
        // The name is what the tests vary: a toucher named "wb" brings Damaged and one named "bup"
        // brings Shield.
        auto* sprite =
            new Velkor::Sprite({SpriteTest::MakeAnimation(folder.Sheet(name + ".png", 8, 8), 1, 1, 1)});
        sprite->SetName(name);
        sprite->SetPosition(Far);
        // Touchers sit at z 1, the level a hit or a black hole toggles on the ball.
        Collide(*sprite, touchActor, 1);
        layer->AddGameObject(sprite);
        return *sprite;
    }

    // The mouse at window pixel (x, y), y counted up from the bottom.
    void MouseAt(std::int32_t x, std::int32_t y) { BrillowTest::MovePointerToPixel(input, {x, y}); }

    // Raises the stage one by one up to `stage` (the colours only move
    // forward), a frame each.
    void RaiseStageTo(std::int32_t stage)
    {
        // Starts just above the current stage, so nothing runs when it is already at or past
        // `stage`; from 1 to 3 it sets 2, ticks, sets 3, ticks.
        for (std::int32_t s = game->stage + 1; s <= stage; ++s)
        {
            game->stage = s;
            Tick();
        }
    }

    static bool CanCollide(PlayerBall& ball, std::uint8_t z)
    {
        // Reads the live switch on the ball's collision object for level `z`.
        return ball.GetDynamicCollisionObject()->GetCanCollid(z);
    }

    SpriteTest::SheetFolder folder;
    Collision2D::CollisionActor* ballActor = nullptr;
    Collision2D::CollisionActor* touchActor = nullptr;
};

TEST_F(PlayerBallTest, TheColourFollowsTheStageAndACompletedStageTurnsTheBallWhite)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    ASSERT_EQ(ball.GetBallState(), BallState::Blue);
    EXPECT_EQ(ball.stateSM->name, "stateSM");
    struct Step
    {
        std::int32_t stage;
        std::uint8_t complete;
        BallState state;
        std::uint32_t animation;
        std::uint8_t powered;
    };
    // Each row gives the stage, the StageComplete switch, then the expected state, animation index
    // and powered flag.
    const Step steps[] = {
        {2, 0, BallState::Green, 1, 0},
        {2, 1, BallState::White, 6, 1},
        {3, 1, BallState::White, 6, 1},
        {3, 0, BallState::Yellow, 2, 0},
        {4, 0, BallState::Orange, 3, 0},
        {4, 1, BallState::White, 6, 1},
        {5, 0, BallState::Red, 4, 0},
        {5, 1, BallState::White, 6, 1},
        // The game is won: white for good.
        {6, 0, BallState::White, 6, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.stage) + "/" + std::to_string(step.complete));
        game->stage = step.stage;
        Flag(PlayFlag::StageComplete) = step.complete;
        // Three frames give the ball room to switch before it is checked.
        Tick(3);
        EXPECT_EQ(ball.GetBallState(), step.state);
        EXPECT_EQ(ball.GetCurrentAnimationIndex(), step.animation);
        EXPECT_EQ(ball.powered, step.powered);
        EXPECT_TRUE(ball.GetVisible());
    }
}

TEST_F(PlayerBallTest, AHitBlinksForThreeSecondsAndGivesBackTheCollisionsInTwoSteps)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    Velkor::Sprite& enemy = AddToucher("wb");
    RaiseStageTo(3);
    ASSERT_EQ(ball.GetBallState(), BallState::Yellow);

    // The enemy now overlaps the ball's circle at the origin.
    enemy.SetPosition(Vec());
    int frames = 0;
    // frames++ < 5 allows at most five ticks for the hit to land.
    while (ball.GetBallState() != BallState::Damaged && frames++ < 5)
    {
        Tick();
    }
    ASSERT_EQ(ball.GetBallState(), BallState::Damaged);
    // Moved away so the hit does not repeat once damage ends.
    enemy.SetPosition(Far);
    // The frame of the hit is the first of 180: visibility toggles on every
    // third, z 0 comes back on the 60th, z 1 stays off throughout.
    int toggles = 0;
    bool visible = ball.GetVisible();
    EXPECT_FALSE(visible);
    for (int k = 1; k < PlayerBall::DamageFrames; ++k)
    {
        Tick();
        ASSERT_EQ(ball.GetBallState(), BallState::Damaged) << k;
        EXPECT_EQ(ball.damaged, 1);
        // Hidden for k = 1 and 2, shown for 3 to 5, hidden again for 6 to 8, and so on.
        EXPECT_EQ(ball.GetVisible(), (k / 3) % 2 == 1) << k;
        toggles += ball.GetVisible() != visible ? 1 : 0;
        visible = ball.GetVisible();
        // True from k = 59, the 60th frame when the hit's own frame is counted first.
        EXPECT_EQ(CanCollide(ball, 0), k >= 59) << k;
        EXPECT_FALSE(CanCollide(ball, 1)) << k;
    }
    // With k running 1 to 179, visibility changes at k = 3, 6, …, 177: 59 changes.
    EXPECT_EQ(toggles, 59);
    EXPECT_EQ(ball.damageTimer, 0);
    // One more frame ends the damage and restores the stage colour and both levels.
    Tick();
    EXPECT_EQ(ball.GetBallState(), BallState::Yellow);
    EXPECT_EQ(ball.damaged, 0);
    EXPECT_TRUE(ball.GetVisible());
    EXPECT_TRUE(CanCollide(ball, 0));
    EXPECT_TRUE(CanCollide(ball, 1));
}

TEST_F(PlayerBallTest, AShieldDuringDamageEndsItAndLastsThreeSeconds)
{
    struct Case
    {
        std::int32_t stage;
        BallState after;
    };
    // Above stage 4 the shield always gives way to red.
    for (const Case& c : {Case{1, BallState::Blue}, Case{5, BallState::Red}, Case{6, BallState::Red}})
    {
        SCOPED_TRACE(c.stage);
        SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
        // Index 5 of this ball's machine is "Damaged", as the state names checked later show.
        ball.stateSM->SetPendingStateIndex(5);
        Tick();
        ASSERT_EQ(ball.GetBallState(), BallState::Damaged);
        // The stage is set only after damage, so it is read when the shield ends.
        game->stage = c.stage;
        ball.shieldRequested = 1;
        Tick();
        ASSERT_EQ(ball.GetBallState(), BallState::Shield);
        EXPECT_EQ(ball.GetCurrentAnimationIndex(), 5u);
        EXPECT_EQ(ball.damaged, 0);
        EXPECT_EQ(ball.powered, 1);
        // Starts at 1 to count the frame that entered the shield; the 200 cap keeps a stuck shield
        // from looping forever.
        int frames = 1;
        while (ball.GetBallState() == BallState::Shield && frames < 200)
        {
            Tick();
            ++frames;
        }
        // 3.0 s at 1/60 s a frame, give or take the rounding of the sum.
        EXPECT_GE(frames, 180);
        EXPECT_LE(frames, 182);
        EXPECT_EQ(ball.GetBallState(), c.after);
        EXPECT_EQ(ball.powered, 0);
        EXPECT_EQ(ball.shieldRequested, 0);
        ball.Destroy();
        // Back to stage 1 and one frame, so the next case starts with a new Blue ball.
        game->stage = 1;
        Tick();
    }
}

TEST_F(PlayerBallTest, AShieldTakenWhileWhiteWaitsForTheNextHit)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    Velkor::Sprite& enemy = AddToucher("wb");
    Flag(PlayFlag::StageComplete) = 1;
    Tick();
    ASSERT_EQ(ball.GetBallState(), BallState::White);
    ball.shieldRequested = 1;
    // Five frames pass and the request stays unused while white.
    Tick(5);
    EXPECT_EQ(ball.GetBallState(), BallState::White);
    Flag(PlayFlag::StageComplete) = 0;
    RaiseStageTo(3);
    ASSERT_EQ(ball.GetBallState(), BallState::Yellow);
    EXPECT_EQ(ball.shieldRequested, 1);

    enemy.SetPosition(Vec());
    std::vector<BallState> seen;
    // Only changes of state are recorded, so the order of states shows despite how many frames
    // each one lasts.
    for (int i = 0; i < 4; ++i)
    {
        Tick();
        if (seen.empty() || seen.back() != ball.GetBallState())
        {
            seen.push_back(ball.GetBallState());
        }
    }
    EXPECT_EQ(seen, (std::vector<BallState>{BallState::Yellow, BallState::Damaged, BallState::Shield}));
}

TEST_F(PlayerBallTest, AShieldAndAHitInOneFrameResolveByTheColour)
{
    struct Case
    {
        std::int32_t stage;
        BallState colour;
        BallState winner;
    };
    const Case cases[] = {
        {1, BallState::Blue, BallState::Damaged},  {2, BallState::Green, BallState::Shield},
        {3, BallState::Yellow, BallState::Shield}, {4, BallState::Orange, BallState::Damaged},
        {5, BallState::Red, BallState::Shield},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(PlayerBall::GetBallStateName(c.colour));
        // Reset because the last case left the stage raised and RaiseStageTo counts up from it.
        game->stage = 1;
        SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
        Velkor::Sprite& enemy = AddToucher("wb");
        Velkor::Sprite& shield = AddToucher("bup");
        RaiseStageTo(c.stage);
        ASSERT_EQ(ball.GetBallState(), c.colour);
        enemy.SetPosition(Vec());
        shield.SetPosition(Vec());
        // Stops as soon as the ball leaves its colour, so the first winner is the one checked.
        for (int i = 0; i < 5 && ball.GetBallState() == c.colour; ++i)
        {
            Tick();
        }
        EXPECT_EQ(ball.GetBallState(), c.winner);
        for (Velkor::GameObject* object : std::initializer_list<Velkor::GameObject*>{&ball, &enemy, &shield})
        {
            object->Destroy();
        }
        // One frame after Destroy before the next case builds new objects.
        Tick();
    }
}

TEST_F(PlayerBallTest, PausedTheBallStandsVisibleInFrontAndDuringTheIntroItIsIdle)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    EXPECT_EQ(ball.GetPosition(), Vec());
    EXPECT_EQ(ball.GetZOrder(), 0.0f);

    Flag(PlayFlag::Paused) = 1;
    // Hidden on purpose, to show pausing makes the ball visible again.
    ball.SetVisible(false);
    MouseAt(600, 400);
    Tick(2);
    // The mouse moved, but paused the ball stays put.
    EXPECT_EQ(ball.GetPosition(), Vec());
    EXPECT_TRUE(ball.GetVisible());
    EXPECT_EQ(ball.GetZOrder(), PlayerBall::PausedZOrder);

    Flag(PlayFlag::Paused) = 0;
    Tick();
    // Unpaused, it follows the mouse: 600 − 512 = 88, 400 − 384 = 16.
    EXPECT_EQ(ball.GetPosition(), Vec(88.0f, 16.0f));
    EXPECT_EQ(ball.GetZOrder(), 0.0f);

    game->introRunning = 1;
    game->stage = 2;
    MouseAt(100, 100);
    Tick(2);
    // During the intro neither the mouse nor stage 2 changes it.
    EXPECT_EQ(ball.GetPosition(), Vec(88.0f, 16.0f));
    EXPECT_EQ(ball.GetBallState(), BallState::Blue);
}

TEST_F(PlayerBallTest, ABlackHoleTurnsOffZOneUnlessTheBallIsPowered)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    Flag(PlayFlag::BlackHoleActive) = 1;
    Tick();
    // The black hole alone switches z 1 off.
    EXPECT_FALSE(CanCollide(ball, 1));
    Flag(PlayFlag::StageComplete) = 1;
    Tick();
    ASSERT_EQ(ball.powered, 1);
    // Powered by the completed stage, z 1 is back on while the black hole still runs.
    EXPECT_TRUE(CanCollide(ball, 1));
    Flag(PlayFlag::StageComplete) = 0;
    Flag(PlayFlag::BlackHoleActive) = 0;
    RaiseStageTo(2);
    // Green after the switches are cleared, with z 1 still on.
    EXPECT_TRUE(CanCollide(ball, 1));
}

TEST_F(PlayerBallTest, TheTwinIgnoresPauseAndIntroAndSavesItsOwnStateIndex)
{
    SpriteMouseClassT& twin = AddBall<SpriteMouseClassT>();
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    // Both start Blue, which is index 6 in the twin's machine and 4 in the ball's.
    EXPECT_EQ(twin.stateSM->GetCurrentStateIndex(), 6u);
    EXPECT_EQ(ball.stateSM->GetCurrentStateIndex(), 4u);
    const char* twinNames[] = {"YELLOW", "RED",          "GREEN", "ORANGE",
                               "WHITE",  "bubblesheild", "BLUE",  "Damaged"};
    const char* ballNames[] = {"YELLOW", "RED",     "GREEN", "ORANGE",
                               "BLUE",   "Damaged", "WHITE", "bubblesheild"};
    for (std::uint32_t i = 0; i < PlayerBall::BallStateCount; ++i)
    {
        EXPECT_EQ(twin.stateSM->GetState(i)->name, twinNames[i]);
        EXPECT_EQ(ball.stateSM->GetState(i)->name, ballNames[i]);
    }
    // The twin's shield state, index 5, lasts ShieldSeconds.
    EXPECT_EQ(twin.stateSM->GetState(5)->minimumTime, PlayerBall::ShieldSeconds);

    Flag(PlayFlag::Paused) = 1;
    game->introRunning = 1;
    MouseAt(532, 394);
    // Pause, intro and a completed stage all at once: the twin moves and turns white, while the
    // ball stays Blue.
    Flag(PlayFlag::StageComplete) = 1;
    Tick();
    EXPECT_EQ(twin.GetPosition(), Vec(20.0f, 10.0f));
    EXPECT_EQ(twin.GetBallState(), BallState::White);
    EXPECT_EQ(twin.stateSM->GetCurrentStateIndex(), 4u);
    EXPECT_EQ(ball.GetBallState(), BallState::Blue);

    // The saved record is the sprite's, then the machine's, which carries
    // the twin's own index; a fresh twin's machine reads it back.
    Core::MemoryFile saved;
    twin.Write(saved);
    Core::MemoryFile machine;
    twin.stateSM->Write(machine);
    ASSERT_GT(saved.GetSize(), machine.GetSize());
    EXPECT_TRUE(std::equal(machine.GetBuffer().begin(), machine.GetBuffer().end(),
                           saved.GetBuffer().end() - machine.GetSize()));
    // Reads only the machine's bytes, not the whole record.
    Core::MemoryFile reader(machine.GetData(), machine.GetSize());
    Core::RefPtr<SpriteMouseClassT> copy(new SpriteMouseClassT());
    GameClass::LoadMachine(copy->stateSM, reader);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(copy->stateSM->GetCurrentStateIndex(), 4u);
    EXPECT_EQ(copy->GetBallState(), BallState::White);
    // Loading also ties the fresh machine to its new owner.
    EXPECT_EQ(copy->stateSM->GetOwner(), copy.Get());
}

TEST_F(PlayerBallTest, ACloneKeepsTheStateWithAMachineOfItsOwn)
{
    SpriteMouseClass& ball = AddBall<SpriteMouseClass>();
    RaiseStageTo(2);
    ASSERT_EQ(ball.GetBallState(), BallState::Green);
    Core::RefPtr<SpriteMouseClass> copy(static_cast<SpriteMouseClass*>(ball.Clone()));
    EXPECT_EQ(copy->GetBallState(), BallState::Green);
    // The clone gets a machine of its own, owned by the clone and not shared with the original.
    EXPECT_NE(copy->stateSM.Get(), ball.stateSM.Get());
    EXPECT_EQ(copy->stateSM->GetOwner(), copy.Get());
    copy->shieldRequested = 1;
    // OnStart drops the pending shield request but keeps the cloned colour.
    copy->OnStart();
    EXPECT_EQ(copy->shieldRequested, 0);
    EXPECT_EQ(copy->GetBallState(), BallState::Green);
}

// A network client builds the ball without a collision object: nothing
// touches it and nothing it does needs one.
TEST_F(PlayerBallTest, WithoutACollisionObjectTheBallStillRuns)
{
    // No animations and no collision object, as a network client builds it.
    auto* ball = new SpriteMouseClass();
    ball->SetName("playerball");
    layer->AddGameObject(ball);
    // The black hole would switch off z 1, but there is no collision object to change.
    Flag(PlayFlag::BlackHoleActive) = 1;
    Tick(3);
    ball->stateSM->SetPendingStateIndex(5);
    // 200 frames, more than the 180 a hit lasts in the earlier test.
    Tick(200);
    EXPECT_EQ(ball->GetBallState(), BallState::Blue);
    // The mouse is still at the centre pixel, which maps to the origin.
    EXPECT_EQ(ball->GetPosition(), Vec());
}

} // namespace player_ball_display_test
