// The enemy balls, lasers and power-ups on a played level, with a seeded
// generator, and their tutorial twins on a level without `paused`.
#include "PlayTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_BonusLazerClass.h"
#include "game/Brillow_BonusTextThing.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_TestPointer.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_bubblesheildpowerup.h"
#include "game/Brillow_whiteball.h"

#include "core/Core_Random.h"

#include <cmath>
#include <functional>
#include <type_traits>

namespace play_objects_display_test
{

using PlayTest::BuildObject;
using PlayTest::Spawn;

// A missing velocity fails the expectation, but the function still returns the length of whatever
// the vector holds.
float Speed(const Velkor::GameObject& object)
{
    Math::Vector2D velocity;
    EXPECT_TRUE(object.GetVelocity(velocity));
    return velocity.Length();
}

Math::Vector2D Velocity(const Velkor::GameObject& object)
{
    Math::Vector2D velocity;
    EXPECT_TRUE(object.GetVelocity(velocity));
    return velocity;
}

class PlayObjectsDisplayTest : public BrillowTest::MyGameDisplayTest
{
protected:
    // The played level (or the tutorial-like one), its sounds, and the
    // generator seeded.
    void Start(bool tutorial = false)
    {
        // The factory's level 2 is the tutorial-like one without Paused, and level 0 carries every
        // switch.
        game = new MyGame(new PlayTest::PlayFactory(), MyGame::GetDisplayRequest(), tutorial ? 2 : 0);
        // The level stays: no level machine asks for the menus.
        game->levelSM = nullptr;
        // One frame makes the level, so the current level and its layers exist below.
        Tick();
        level = dynamic_cast<BrillowTest::FlagLevel*>(game->GetCurrentLevel());
        ASSERT_NE(level, nullptr);
        layer = level->GetLayer(1);
        // The sounds are built on the play layer before any test object; later tests look them up
        // by name.
        PlayTest::BuildSounds(*layer);
        // A fixed seed makes the random draws, such as the white balls' behaviour and speed, the
        // same on every run.
        Core::SeedRandom(40);
        // No level machine runs here, so the stage and score that its entry would reset are set by
        // hand.
        Data().stage = 1;
        Data().levelScore = 0;
    }

    MyGame& Data() { return *game; }
    std::uint8_t& Flag(PlayFlag flag) { return level->flags[static_cast<std::size_t>(flag)]; }

    // The player ball under the pointer at (x, y) of the field.
    template <class Player> Player* AddPlayer(float x, float y)
    {
        auto* player = BuildObject<Player>(*layer, "playerball", "playerball", {x, y});
        // The pointer and the sprite are both placed, so they agree from the first update.
        MovePlayer(*player, x, y);
        return player;
    }
    void MovePlayer(Velkor::GameObject& player, float x, float y)
    {
        BrillowTest::MovePointer(input, {x, y});
        player.SetPosition(x, y);
    }

    // An active clone of a prototype (spawn phase over), placed at (x, y).
    template <class T> T* AddActive(const char* prototype, const char* name, float x, float y)
    {
        // The prototype sits at x = -600, away from every test object placed around the centre.
        T* proto = BuildObject<T>(*layer, prototype, prototype, {-600.0f, 0.0f});
        T* clone = Spawn(*layer, *proto, name, {x, y});
        return clone;
    }

    BrillowTest::FlagLevel* level = nullptr;
    Velkor::Layer* layer = nullptr;
};

// --- White balls -------------------------------------------------------------------------

struct StageRange
{
    // huntersToo says whether behaviour 2 may be drawn at this stage; the four bounds are the
    // allowed speeds for each behaviour.
    std::int32_t stage;
    bool huntersToo;
    std::int32_t wanderLow, wanderHigh, huntLow, huntHigh;
};

// Each clone starts in the prototype's layer, through which it reaches the
// game's stage, and leaves it again.
template <class Ball> void CheckStageDraws(const StageRange& row, Ball& prototype)
{
    SCOPED_TRACE(row.stage);
    MyGame::GetInstance()->stage = row.stage;
    int hunters = 0;
    for (int i = 0; i < 200; ++i)
    {
        Core::RefPtr<Ball> ball(static_cast<Ball*>(prototype.Clone()));
        ball->SetName("wb");
        // The clone is added to the layer before OnStart, because OnStart reads the stage through
        // that layer.
        prototype.GetLayer()->AddGameObject(ball.Get());
        ball->OnStart();
        const WhiteBallState& state = ball->state;
        // Only 1 and 2 are valid draws; behaviour 2 is the one checked against the hunt bounds.
        ASSERT_TRUE(state.behaviour == 1 || state.behaviour == 2);
        const bool hunts = state.behaviour == 2;
        hunters += hunts ? 1 : 0;
        EXPECT_GE(state.speed, static_cast<float>(hunts ? row.huntLow : row.wanderLow));
        EXPECT_LE(state.speed, static_cast<float>(hunts ? row.huntHigh : row.wanderHigh));
        // The derived speeds follow the drawn one: a speed of 3 gives a fastSpeed of 6 and a
        // blackHoleSpeed of 15.
        EXPECT_EQ(state.baseSpeed, state.speed);
        EXPECT_EQ(state.fastSpeed, 2.0f * state.speed);
        EXPECT_EQ(state.blackHoleSpeed, 5.0f * state.speed);
        EXPECT_EQ(state.nearDistance, 40.0f);
        EXPECT_EQ(state.spawning, 1);
        EXPECT_EQ(ball->GetCurrentAnimationIndex(), 0u);
        // Each clone is destroyed, so 200 draws do not pile up on the layer.
        ball->Destroy();
    }
    if (row.huntersToo)
    {
        // The bounds of 60 and 140 out of 200 allow from 30% to 70% hunters.
        EXPECT_GT(hunters, 60);
        EXPECT_LT(hunters, 140);
    }
    else
    {
        EXPECT_EQ(hunters, 0);
    }
}

TEST_F(PlayObjectsDisplayTest, WhiteBallsDrawBehaviourAndSpeedFromTheirStagesRow)
{
    Start();
    auto* proto = BuildObject<whiteball>(*layer, "whiteball", "whiteball", {-570.0f, -237.0f});
    auto* protoT = BuildObject<whiteballT>(*layer, "whiteball", "whiteball", {-570.0f, -200.0f});
    // In play, stage 1 never hunts, and the hunt speed rises from 2..4 at stage 2 to 5..6 at stage
    // 5.
    const StageRange play[] = {
        {1, false, 2, 4, 0, 0}, {2, true, 2, 4, 2, 4}, {3, true, 2, 4, 4, 5},
        {4, true, 2, 4, 4, 6},  {5, true, 2, 5, 5, 6},
    };
    for (const StageRange& row : play)
    {
        CheckStageDraws(row, *proto);
    }
    // The tutorial twin has its own table with wider wander speeds up to 6 and hunt speeds up to
    // 10, and it stops at stage 4.
    const StageRange tutorial[] = {
        {1, false, 2, 6, 0, 0},
        {2, true, 3, 6, 3, 6},
        {3, true, 2, 6, 5, 10},
        {4, true, 2, 6, 6, 10},
    };
    for (const StageRange& row : tutorial)
    {
        CheckStageDraws(row, *protoT);
    }
    // The prototype itself draws nothing.
    Tick();
    // After a full frame the prototype still holds zero behaviour and is not spawning, so only
    // clones draw.
    EXPECT_EQ(proto->state.behaviour, 0);
    EXPECT_EQ(proto->state.spawning, 0);
}

// The spawn phase: 61 updates on animation 0, touching nothing, then
// animation 1; the next update meets the player.
TEST_F(PlayObjectsDisplayTest, AWhiteBallSpawnsFor61UpdatesWithoutContactsThenHurtsThePlayer)
{
    Start();
    // The player starts 200 units to the left, clear of the ball when the ball is created.
    auto* player = AddPlayer<SpriteMouseClass>(-200.0f, 0.0f);
    auto* ball = AddActive<whiteball>("whiteball", "wb", 10.0f, 0.0f);
    Tick();
    // The player sits on it while it grows in.
    MovePlayer(*player, 0.0f, 0.0f);
    ASSERT_EQ(ball->state.spawnCounter, 1);
    // Updates 2 to 60 keep animation 0 and spawning, even with the player sitting on the ball.
    for (int update = 2; update <= 60; ++update)
    {
        Tick();
        ASSERT_EQ(ball->GetCurrentAnimationIndex(), 0u) << update;
        ASSERT_TRUE(ball->state.spawning);
    }
    Tick();
    EXPECT_EQ(ball->state.spawnCounter, 61);
    EXPECT_FALSE(ball->state.spawning);
    EXPECT_EQ(ball->GetCurrentAnimationIndex(), 1u);
    // No drop happened during the whole spawn phase, although the two overlapped throughout.
    EXPECT_EQ(level->drops, 0);
    // Its circle is there from now on: the player comes at it again.
    MovePlayer(*player, -100.0f, 0.0f);
    Tick();
    MovePlayer(*player, 0.0f, 0.0f);
    // Up to three frames are allowed for the contact to be read, and the loop stops at the first
    // drop.
    for (int i = 0; i < 3 && level->drops == 0; ++i)
    {
        Tick();
    }
    EXPECT_EQ(level->drops, 1);
    // Hurting the player does not remove the ball.
    EXPECT_FALSE(ball->IsBeingDestroyed());
}

TEST_F(PlayObjectsDisplayTest, HuntersRunFastWhenLevelOnOneAxisAndFleeOnlyInPlay)
{
    struct Row
    {
        const char* what;
        float playerX, playerY;
        std::uint8_t stageComplete;
        bool tutorial;
        // Expected velocity as a multiple of the base speed along the
        // direction to the player.
        float factor;
    };
    // The player at y 39 or x -39 stands one unit inside the nearDistance of 40 that every drawn
    // ball gets, and those rows expect the doubled speed of 8.
    const Row rows[] = {
        {"far on both axes", 300.0f, 200.0f, 0, false, 1.0f},
        {"level on y, far on x", 400.0f, 39.0f, 0, false, 2.0f},
        {"level on x, far on y", -39.0f, -300.0f, 0, false, 2.0f},
        {"stage complete: flees at base speed", 400.0f, 10.0f, 1, false, -1.0f},
        {"twin, far", 300.0f, 200.0f, 0, true, 1.0f},
        {"twin, level on y", 400.0f, 39.0f, 0, true, 2.0f},
        {"twin never flees", 400.0f, 10.0f, 1, true, 2.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The game is rebuilt for each row, so objects and switches from one row cannot affect the
        // next.
        game.Reset();
        Start(row.tutorial);
        Data().stage = 3;
        Velkor::Sprite* player =
            row.tutorial
                ? static_cast<Velkor::Sprite*>(AddPlayer<SpriteMouseClassT>(row.playerX, row.playerY))
                : AddPlayer<SpriteMouseClass>(row.playerX, row.playerY);
        WhiteBallState* state = nullptr;
        Velkor::Sprite* ball = nullptr;
        if (row.tutorial)
        {
            auto* twin = AddActive<whiteballT>("whiteball", "wb", 0.0f, 0.0f);
            state = &twin->state;
            ball = twin;
        }
        else
        {
            auto* white = AddActive<whiteball>("whiteball", "wb", 0.0f, 0.0f);
            state = &white->state;
            ball = white;
        }
        Tick();
        // An active hunter of base speed 4.
        state->behaviour = 2;
        state->spawning = 0;
        state->baseSpeed = 4.0f;
        state->fastSpeed = 8.0f;
        Flag(PlayFlag::StageComplete) = row.stageComplete;
        ball->SetPosition(0.0f, 0.0f);
        MovePlayer(*player, row.playerX, row.playerY);
        Tick();
        // The direction is taken after the update, from the positions both objects have then.
        Math::Vector2D toPlayer(player->GetPositionX() - ball->GetPositionX(),
                                player->GetPositionY() - ball->GetPositionY());
        toPlayer.Normalize();
        const Math::Vector2D velocity = Velocity(*ball);
        // factor -1 means moving straight away from the player at base speed; the tolerance of
        // 0.05 absorbs the movement within one update.
        EXPECT_NEAR(velocity.x, toPlayer.x * 4.0f * row.factor, 0.05f);
        EXPECT_NEAR(velocity.y, toPlayer.y * 4.0f * row.factor, 0.05f);
    }
}

TEST_F(PlayObjectsDisplayTest, APausedWhiteBallStopsAndResumesItsVelocity)
{
    Start();
    auto* ball = AddActive<whiteball>("whiteball", "wb", 0.0f, 0.0f);
    // 63 updates carry the ball past its 61-update spawn phase.
    for (int i = 0; i < 63; ++i)
    {
        Tick();
    }
    ASSERT_FALSE(ball->state.spawning);
    // With seed 40 at stage 1 the ball wanders, since stage 1 never draws a hunter.
    ASSERT_EQ(ball->state.behaviour, 1);
    const Math::Vector2D before = Velocity(*ball);
    ASSERT_GT(before.Length(), 0.0f);
    Flag(PlayFlag::Paused) = 1;
    Tick();
    // The position is read one frame after pausing, once the pause has taken effect.
    const Math::Vector2D where = ball->GetPosition();
    for (int i = 0; i < 10; ++i)
    {
        Tick();
    }
    EXPECT_EQ(Speed(*ball), 0.0f);
    EXPECT_EQ(ball->GetPosition(), where);
    Flag(PlayFlag::Paused) = 0;
    Tick();
    const Math::Vector2D after = Velocity(*ball);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    // On resume the velocity is restored to its value before the pause within 1e-3, not redrawn.
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

// --- Spike balls -------------------------------------------------------------------------

TEST_F(PlayObjectsDisplayTest, SpikeBallsHuntTheFirstColouredBallAtTheStagesSpeed)
{
    // The spike ball's speed is 10 at stages 1 and 2 and 15 at stages 3 and 5.
    const std::pair<std::int32_t, float> rows[] = {{1, 10.0f}, {2, 10.0f}, {3, 15.0f}, {5, 15.0f}};
    for (const auto& [stage, speed] : rows)
    {
        SCOPED_TRACE(stage);
        game.Reset();
        Start();
        Data().stage = stage;
        auto* spike = AddActive<SpikeBall>("spikeball", "ss", 0.0f, 0.0f);
        auto* target = AddActive<ball>("ball", "bgc", 300.0f, 200.0f);
        Tick();
        // After one frame the spawn phase is ended by hand, so the next update steers toward the
        // target.
        spike->state.spawning = 0;
        Tick();
        EXPECT_NEAR(Speed(*spike), speed, 1e-3f);
        Math::Vector2D direction = Velocity(*spike);
        direction.Normalize();
        // The expected direction is the line from the spike ball to the target after the update.
        Math::Vector2D expected = target->GetPosition() - spike->GetPosition();
        expected.Normalize();
        EXPECT_NEAR(direction.x, expected.x, 0.01f);
        EXPECT_NEAR(direction.y, expected.y, 0.01f);
    }
}

TEST_F(PlayObjectsDisplayTest, ASpikeBallCrushesEveryCrossingColouredBallAndItselfInOneFrame)
{
    struct Row
    {
        const char* what;
        // Where the two coloured balls stand relative to the spike ball.
        float left;
        float right;
        bool spikeHasCircle;
        // The three rows show that the crush needs both the spike ball's circle and the coloured
        // balls' collision objects; without either, nothing is destroyed.
        bool ballsHaveCollision;
        bool crushed;
    };
    const Row rows[] = {
        {"two crossing balls", -15.0f, 15.0f, true, true, true},
        {"spike ball frame without circle", -15.0f, 15.0f, false, true, false},
        {"balls without collision objects", -15.0f, 15.0f, true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        game.Reset();
        Start();
        auto* spike = AddActive<SpikeBall>("spikeball", "ss", 0.0f, 0.0f);
        // The last argument decides whether the prototype, and so its clones, gets collision
        // objects.
        auto* ballProto = BuildObject<ball>(*layer, "ball", "ball", {-555.0f, 80.0f}, row.ballsHaveCollision);
        auto* left = Spawn(*layer, *ballProto, "bgc", {row.left, 0.0f});
        auto* right = Spawn(*layer, *ballProto, "bgc", {row.right, 0.0f});
        Tick();
        // Active, on the picture with (or without) its circle.
        spike->state.spawning = 0;
        // Animation 1 carries the circle; row 2 keeps animation 0, which has none.
        spike->SetCurrentAnimationIndex(row.spikeHasCircle ? 1 : 0, false);
        Tick();
        // Two frames are run, because the contacts of one step are read in the next update.
        Tick();
        // The spike ball and both coloured balls go together in the same frame, or none of them
        // does.
        EXPECT_EQ(spike->IsBeingDestroyed(), row.crushed);
        EXPECT_EQ(left->IsBeingDestroyed(), row.crushed);
        EXPECT_EQ(right->IsBeingDestroyed(), row.crushed);
    }
}

TEST_F(PlayObjectsDisplayTest, AColouredBallWhollyInsideTheSpikeBallsCircleIsNotCrushed)
{
    Start();
    auto* spike = AddActive<SpikeBall>("spikeball", "ss", 0.0f, 0.0f);
    auto* inside = AddActive<ball>("ball", "bgc", 0.0f, 0.0f);
    Tick();
    // The coloured ball held still on the spike ball's centre, the spike
    // ball grown in but still in its spawn phase while the step measures.
    inside->SetPosition(0.0f, 0.0f);
    inside->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    spike->SetPosition(0.0f, 0.0f);
    spike->SetCurrentAnimationIndex(1, false);
    Tick();
    Math::Circle2D own;
    Math::Circle2D other;
    ASSERT_TRUE(ObjectRules::GetFirstCircle(*spike, own));
    ASSERT_TRUE(ObjectRules::GetFirstCircle(*inside, other));
    // The coloured ball's circle lies wholly inside the spike ball's circle, so the circles do not
    // cross.
    ASSERT_EQ(own.ClassifyCircle(other), Math::ClassifyResult::Contains);
    // The spike ball becomes active only after the containment is confirmed, and the next update
    // then sees a contained circle rather than a crossing one.
    spike->state.spawning = 0;
    Tick();
    EXPECT_FALSE(spike->IsBeingDestroyed());
    EXPECT_FALSE(inside->IsBeingDestroyed());
}

// --- Contact with the player -------------------------------------------------------------

TEST_F(PlayObjectsDisplayTest, APoweredPlayerOrAnOpenHoleEatsTheEnemyElseTheEnemyDropsTheBalls)
{
    struct Row
    {
        const char* what;
        const char* prototype;
        std::uint8_t powered;
        std::uint8_t holeOpen;
        bool eaten;
    };
    const Row rows[] = {
        {"white ball, unpowered", "whiteball", 0, 0, false},
        {"white ball, powered", "whiteball", 1, 0, true},
        {"white ball, hole open", "whiteball", 0, 1, true},
        {"spike ball, unpowered", "spikeball", 0, 0, false},
        {"spike ball, powered", "spikeball", 1, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        game.Reset();
        Start();
        // An eaten enemy adds 100 points, which turns this 50 into 150.
        Data().totalScore = 50;
        // The player starts 120 units to the right of the enemy, out of reach.
        auto* player = AddPlayer<SpriteMouseClass>(120.0f, 12.0f);
        Velkor::Sprite* enemy = nullptr;
        if (std::string(row.prototype) == "whiteball")
        {
            enemy = AddActive<whiteball>("whiteball", "wb", 0.0f, 0.0f);
        }
        else
        {
            enemy = AddActive<SpikeBall>("spikeball", "ss", 0.0f, 0.0f);
        }
        Tick();
        // Grown in.
        if (auto* white = dynamic_cast<whiteball*>(enemy))
        {
            // Standing still where it wanders, so the player can reach it.
            white->state.spawning = 0;
            // A base speed of 0 keeps the white ball still while it wanders, so the player's move
            // reaches it.
            white->state.baseSpeed = 0.0f;
        }
        else
        {
            static_cast<SpikeBall*>(enemy)->state.spawning = 0;
        }
        enemy->SetCurrentAnimationIndex(1, false);
        player->powered = row.powered;
        Flag(PlayFlag::BlackHoleActive) = row.holeOpen;
        // This frame applies the power and hole settings before the contact.
        Tick();
        // The player runs into it.
        MovePlayer(*player, 20.0f, 12.0f);
        for (int i = 0; i < 3 && level->drops == 0 && !enemy->IsBeingDestroyed(); ++i)
        {
            Tick();
        }
        EXPECT_EQ(enemy->IsBeingDestroyed(), row.eaten);
        EXPECT_EQ(Data().totalScore, row.eaten ? 150 : 50);
        // Exactly one of the two outcomes happens: eaten with no drop, or a drop of the player's
        // balls with the enemy kept.
        EXPECT_EQ(level->drops, row.eaten ? 0 : 1);
        if (!row.eaten)
        {
            // The offset from the enemy to the player (they were pushed
            // apart a little since).
            EXPECT_NEAR(level->lastDrop.first, 20.0f, 3.0f);
            EXPECT_NEAR(level->lastDrop.second, 12.0f, 3.0f);
        }
    }
}

// Five white balls come to rest on the player in one frame: the first that
// hurts it marks it hit, so the frame costs it one hit's points, not five.
TEST_F(PlayObjectsDisplayTest, FiveEnemiesOnThePlayerInOneFrameCostItOneHit)
{
    for (const bool tutorial : {false, true})
    {
        SCOPED_TRACE(tutorial ? "tutorial" : "play");
        game.Reset();
        Start(tutorial);
        Data().stage = 4;
        // The player's machine runs (no menu intro holds it).
        Data().introRunning = 0;
        Velkor::Sprite* player = tutorial
                                     ? static_cast<Velkor::Sprite*>(AddPlayer<SpriteMouseClassT>(0.0f, 0.0f))
                                     : AddPlayer<SpriteMouseClass>(0.0f, 0.0f);
        std::vector<Velkor::Sprite*> enemies;
        for (int i = 0; i < 5; ++i)
        {
            // A ring around the player, each over its circle but clear of
            // the others.
            const float angle = static_cast<float>(i) * 1.2566f;
            const float x = 20.0f * std::cos(angle);
            const float y = 20.0f * std::sin(angle);
            enemies.push_back(
                tutorial ? static_cast<Velkor::Sprite*>(AddActive<whiteballT>("whiteball", "wb", x, y))
                         : AddActive<whiteball>("whiteball", "wb", x, y));
        }
        // The balls are held again after every frame, so the updates cannot move them off the
        // player.
        const auto holdStill = [&]
        {
            for (Velkor::Sprite* enemy : enemies)
            {
                WhiteBallState& state =
                    tutorial ? static_cast<whiteballT*>(enemy)->state : static_cast<whiteball*>(enemy)->state;
                state.spawning = 0;
                state.behaviour = 1;
                state.headingChosen = 1;
                state.baseSpeed = 0.0f;
                state.fastSpeed = 0.0f;
                enemy->SetCurrentAnimationIndex(1, false);
                enemy->SetVelocity(Math::Vector2D(0.0f, 0.0f));
            }
        };
        holdStill();
        for (int frame = 0; frame < 5 && level->drops == 0; ++frame)
        {
            Tick();
            holdStill();
        }
        // Five overlapping enemies in one frame produce only one drop.
        EXPECT_EQ(level->drops, 1);
        // Hurt and blinking: the rest of the frame and the next ones take nothing.
        Tick();
        EXPECT_EQ(level->drops, 1);
        auto* hurt = dynamic_cast<PlayerBall*>(player);
        ASSERT_NE(hurt, nullptr);
        // The player is marked damaged, and hitTaken is back to 0 by the next frame.
        EXPECT_EQ(hurt->damaged, 1);
        EXPECT_EQ(hurt->hitTaken, 0);
    }
}

// --- Lasers --------------------------------------------------------------------------------

struct ZapRow
{
    const char* what;
    bool tutorial;
    const char* name;
    std::uint8_t powered;
    std::int32_t points;
    // afterEachFrame lists the expected levelScore after each successive frame of contact.
    std::vector<std::int32_t> afterEachFrame;
    bool lost;
};

TEST_F(PlayObjectsDisplayTest, ABeamTakesTenPointsAFrameOfContact)
{
    // In play the score goes 25, 15, 5, then 0 instead of -5, and the player is lost on the
    // following frame. The tutorial goes from 5 to -5 and never loses.
    const ZapRow rows[] = {
        {"play: clamped at 0, then lost", false, "lz", 0, 25, {15, 5, 0}, true},
        {"tutorial: runs negative", true, "lz", 0, 5, {-5}, false},
        {"powered player", false, "lz", 1, 25, {25, 25}, false},
        {"the prototype never zaps", false, "Lazer", 0, 25, {25, 25}, false},
    };
    for (const ZapRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        game.Reset();
        Start(row.tutorial);
        // At stage 0 the threshold logic changes nothing, so every score change comes from the
        // beam.
        Data().stage = 0;
        Velkor::Sprite* player = row.tutorial
                                     ? static_cast<Velkor::Sprite*>(AddPlayer<SpriteMouseClassT>(0.0f, 0.0f))
                                     : AddPlayer<SpriteMouseClass>(0.0f, 0.0f);
        Velkor::Sprite* beam = nullptr;
        if (row.tutorial)
        {
            beam = AddActive<LazerClassT>("Lazer", row.name, 0.0f, 0.0f);
        }
        else
        {
            beam = AddActive<LazerClass>("Lazer", row.name, 0.0f, 0.0f);
        }
        Flag(PlayFlag::LazerSpawned) = 1;
        // The beam at full length.
        beam->SetCurrentFrameIndex(10, false);
        Tick();
        // Only the play player has powered; the tutorial row leaves it at 0 anyway.
        if (auto* ball = dynamic_cast<SpriteMouseClass*>(player))
        {
            ball->powered = row.powered;
        }
        Data().levelScore = row.points;
        Data().playerLost = 0;
        for (const std::int32_t points : row.afterEachFrame)
        {
            Tick();
            EXPECT_EQ(Data().levelScore, points);
            EXPECT_EQ(Data().playerLost, 0);
        }
        // The loss shows one frame after the score has reached 0, and only in the clamped play
        // row.
        Tick();
        EXPECT_EQ(Data().playerLost, row.lost ? 1 : 0);
    }
}

// Frames shown over time: growing every 0.2 s to 10 (about 2 s), the stay
// loop below 10, shrinking every end step after 5 s, gone at 0.
TEST_F(PlayObjectsDisplayTest, ABeamGrowsStaysShrinksAndGoes)
{
    struct Row
    {
        const char* prototype;
        const char* name;
        PlayFlag flag;
        float endStep;
    };
    const Row rows[] = {
        {"Lazer", "lz", PlayFlag::LazerSpawned, 0.3f},
        {"Lazer1", "lz1", PlayFlag::Lazer1Spawned, 0.2f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        game.Reset();
        Start();
        Velkor::Sprite* beam =
            std::string(row.name) == "lz"
                ? static_cast<Velkor::Sprite*>(AddActive<LazerClass>(row.prototype, row.name, 0.0f, 0.0f))
                : AddActive<Lazer1Class>(row.prototype, row.name, 0.0f, 0.0f);
        Flag(row.flag) = 1;
        std::vector<std::uint32_t> frames;
        int firstFull = -1;
        int lastAtOrAbove8 = -1;
        int removedAt = -1;
        // The loop runs up to 12 s (720 updates) or until the beam is being destroyed.
        for (int update = 1; update <= 60 * 12 && removedAt < 0; ++update)
        {
            Tick();
            const std::uint32_t frame = beam->GetCurrentFrameIndex();
            frames.push_back(frame);
            if (frame == 10 && firstFull < 0)
            {
                firstFull = update;
            }
            if (frame >= 8)
            {
                lastAtOrAbove8 = update;
            }
            if (beam->IsBeingDestroyed())
            {
                removedAt = update;
            }
        }
        // Ten steps of a little over 0.2 s each.
        EXPECT_GE(firstFull, 10 * 12);
        EXPECT_LE(firstFull, 10 * 14);
        // Steps of one frame at a time, never past 10.
        for (std::size_t i = 1; i < frames.size(); ++i)
        {
            const int step = static_cast<int>(frames[i]) - static_cast<int>(frames[i - 1]);
            // Besides steps of -1, 0 or +1, the stay loop may jump from 9 or 10 back to 8.
            ASSERT_TRUE(step == 0 || step == 1 || step == -1 || (frames[i - 1] >= 9 && frames[i] == 8))
                << i << ": " << frames[i - 1] << " -> " << frames[i];
            ASSERT_LE(frames[i], 10u);
        }
        // The stay loop holds 8 to 10 for 5 s after the start phase.
        EXPECT_NEAR((lastAtOrAbove8 - firstFull) / 60.0f, 5.0f, 0.5f);
        // Then ten frames down at one per end step.
        ASSERT_GT(removedAt, 0);
        // For Lazer, eight end steps of 0.3 s take 2.4 s (144 updates), allowed within 0.3 s.
        EXPECT_NEAR((removedAt - lastAtOrAbove8) / 60.0f, 8.0f * row.endStep, 0.3f);
        EXPECT_EQ(frames.back(), 0u);
        // The spawn switch is cleared when the beam is removed.
        EXPECT_EQ(Flag(row.flag), 0);
    }
}

TEST_F(PlayObjectsDisplayTest, APausedBeamHoldsItsPhaseAndPausesItsSounds)
{
    Start();
    auto* beam = AddActive<LazerClass>("Lazer", "lz", 0.0f, 0.0f);
    Flag(PlayFlag::LazerSpawned) = 1;
    while (beam->GetCurrentFrameIndex() < 10)
    {
        Tick();
    }
    // Another 30 frames put the beam in its stay phase, where the stay sound plays.
    for (int i = 0; i < 30; ++i)
    {
        Tick();
    }
    auto* stay = FindObject<LazerSound>(game.Get(), "lazerstay");
    ASSERT_NE(stay, nullptr);
    ASSERT_TRUE(stay->IsPlaying());
    Flag(PlayFlag::Paused) = 1;
    Tick();
    const LazerState held = beam->state;
    const std::uint32_t frame = beam->GetCurrentFrameIndex();
    EXPECT_FALSE(stay->IsPlaying());
    // 600 frames is 10 s, longer than the 5 s stay, so a timer that kept running while paused
    // would have ended the beam.
    for (int i = 0; i < 600; ++i)
    {
        Tick();
    }
    EXPECT_EQ(beam->GetCurrentFrameIndex(), frame);
    EXPECT_EQ(beam->state.life, held.life);
    EXPECT_EQ(beam->state.phaseTimer, held.phaseTimer);
    EXPECT_FALSE(beam->IsBeingDestroyed());
    Flag(PlayFlag::Paused) = 0;
    for (int i = 0; i < 30; ++i)
    {
        Tick();
    }
    // life advances again once the pause is lifted.
    EXPECT_GT(beam->state.life, held.life);
    EXPECT_TRUE(stay->IsPlaying());
}

TEST_F(PlayObjectsDisplayTest, ACompletedStageRemovesABeamInAnyPhaseAndStopsItsSounds)
{
    // The update counts spread over the grow, stay and shrink phases timed by the previous test.
    for (const int updates : {1, 60, 300, 500})
    {
        SCOPED_TRACE(updates);
        game.Reset();
        Start();
        // At stage 0 the update's threshold logic leaves StageComplete alone, so only the test
        // sets it.
        Data().stage = 0;
        auto* beam = AddActive<Lazer1Class>("Lazer1", "lz1", 0.0f, 0.0f);
        Flag(PlayFlag::Lazer1Spawned) = 1;
        for (int i = 0; i < updates; ++i)
        {
            Tick();
        }
        ASSERT_FALSE(beam->IsBeingDestroyed());
        Flag(PlayFlag::StageComplete) = 1;
        Tick();
        EXPECT_TRUE(beam->IsBeingDestroyed());
        EXPECT_EQ(Flag(PlayFlag::Lazer1Spawned), 0);
        // All three of the beam's sounds stop, whichever phase was playing.
        EXPECT_FALSE(FindObject<LazerSound1>(game.Get(), "lazerstay1")->IsPlaying());
        EXPECT_FALSE(FindObject<LazerStart1>(game.Get(), "lazerstart1")->IsPlaying());
        EXPECT_FALSE(FindObject<LazerEnd1>(game.Get(), "lazerend1")->IsPlaying());
    }
}

// --- Power-ups -----------------------------------------------------------------------------

TEST_F(PlayObjectsDisplayTest, AHoleFirstTouchedInItsLastWaitingFrameOpensFor240Frames)
{
    Start();
    auto* player = AddPlayer<SpriteMouseClass>(-300.0f, 200.0f);
    auto* hole = AddActive<BlackHoleClass>("blackHolePU", "bhpu", 0.0f, 0.0f);
    // The hole is made unavailable, as if taken, so the test can see it come back when the hole
    // closes.
    Flag(PlayFlag::BlackHoleAvailable) = 0;
    // The contact of the step after update 299 is read in update 300.
    for (int update = 1; update < 300; ++update)
    {
        if (update == 299)
        {
            MovePlayer(*player, 0.0f, 0.0f);
        }
        Tick();
    }
    // After 299 updates the contact is still unread, and the hole has not opened.
    ASSERT_EQ(hole->state.lifeCounter, 299);
    ASSERT_EQ(Flag(PlayFlag::BlackHoleActive), 0);
    Tick();
    // Update 300 reads the contact and opens the hole within the same frame that would otherwise
    // remove it.
    EXPECT_EQ(Flag(PlayFlag::BlackHoleActive), 1);
    EXPECT_FALSE(hole->IsBeingDestroyed());
    EXPECT_EQ(hole->state.activeCounter, 1);
    // The player stays on it: no restart. It closes after 240 open frames.
    int open = 1;
    // The cap of 400 ends the loop if the hole never closes.
    while (!hole->IsBeingDestroyed() && open < 400)
    {
        Tick();
        ++open;
        const std::uint32_t frame = hole->GetCurrentFrameIndex();
        ASSERT_TRUE(frame >= 1 && frame <= 4) << frame;
    }
    // 241 is the opening frame plus 240 open frames.
    EXPECT_EQ(open, 241);
    EXPECT_EQ(Flag(PlayFlag::BlackHoleActive), 0);
    EXPECT_EQ(Flag(PlayFlag::BlackHoleAvailable), 1);
}

TEST_F(PlayObjectsDisplayTest, AnUnopenedHoleGoesAtFrame300AndTheWhiteLaserRemovesAnyHole)
{
    for (const bool tutorial : {false, true})
    {
        SCOPED_TRACE(tutorial);
        game.Reset();
        Start(tutorial);
        Velkor::Sprite* hole =
            tutorial
                ? static_cast<Velkor::Sprite*>(AddActive<BlackHoleClassT>("blackHolePU", "bhpu", 0.0f, 0.0f))
                : AddActive<BlackHoleClass>("blackHolePU", "bhpu", 0.0f, 0.0f);
        // The prototype is looked up by its own name, so it can be checked alongside the clone.
        auto* prototype = FindObject<Velkor::Sprite>(game.Get(), "blackHolePU");
        for (int update = 1; update < 300; ++update)
        {
            Tick();
        }
        ASSERT_FALSE(hole->IsBeingDestroyed());
        // The 300th update removes an unopened clone and makes holes available again.
        Tick();
        EXPECT_TRUE(hole->IsBeingDestroyed());
        EXPECT_EQ(Flag(PlayFlag::BlackHoleAvailable), 1);
        // The prototype is inert: it never ages out.
        EXPECT_FALSE(prototype->IsBeingDestroyed());
    }

    game.Reset();
    Start();
    auto* hole = AddActive<BlackHoleClass>("blackHolePU", "bhpu", 100.0f, 0.0f);
    // The sweep starts 20 units left of the hole and moves right at 20 per update while a coloured
    // ball remains.
    auto* sweep = AddActive<BonusLazerClass>("WhiteLazer", "blz", 80.0f, 0.0f);
    Flag(PlayFlag::StageComplete) = 1;
    // This coloured ball keeps the arena occupied, so the sweep keeps moving right over the hole.
    AddActive<ball>("ball", "bgc", -300.0f, 200.0f);
    for (int i = 0; i < 120 && !hole->IsBeingDestroyed(); ++i)
    {
        Tick();
    }
    EXPECT_TRUE(hole->IsBeingDestroyed());
    // The hole goes and the sweep stays.
    EXPECT_FALSE(sweep->IsBeingDestroyed());
    EXPECT_EQ(Flag(PlayFlag::BlackHoleAvailable), 1);
}

// A loaded save makes its objects by name; the record has no inert flag, so
// the prototype must come back inert (it would otherwise age out at frame
// 300 and take the level's source of holes with it) and a clone must not.
TEST_F(PlayObjectsDisplayTest, AHoleReadFromARecordIsInertOnlyUnderThePrototypeName)
{
    for (const bool tutorial : {false, true})
    {
        SCOPED_TRACE(tutorial);
        game.Reset();
        Start(tutorial);
        if (tutorial)
        {
            AddActive<BlackHoleClassT>("blackHolePU", "bhpu", 0.0f, 0.0f);
        }
        else
        {
            AddActive<BlackHoleClass>("blackHolePU", "bhpu", 0.0f, 0.0f);
        }
        Core::MemoryFile file;
        game->SaveGame(file);
        std::string error;
        // The whole save is loaded back, which remakes the prototype and the clone from their
        // records by name.
        ASSERT_TRUE(game->LoadGame(file.GetBuffer(), error)) << error;
        for (const char* name : {"blackHolePU", "bhpu"})
        {
            Core::Object* hole = FindObject<Velkor::Sprite>(game.Get(), name);
            ASSERT_NE(hole, nullptr) << name;
            const BlackHoleState& state = tutorial ? dynamic_cast<BlackHoleClassT&>(*hole).state
                                                   : dynamic_cast<BlackHoleClass&>(*hole).state;
            // The name alone decides inert: 1 for blackHolePU and 0 for the clone bhpu.
            EXPECT_EQ(state.inert, std::string(name) == "blackHolePU" ? 1 : 0) << name;
        }
    }
}

TEST_F(PlayObjectsDisplayTest, AnOpenHolePullsWhiteBallsAtFiveTimesTheirSpeedAndSwallowsThem)
{
    Start();
    auto* hole = AddActive<BlackHoleClass>("blackHolePU", "bhpu", 200.0f, 0.0f);
    auto* ball = AddActive<whiteball>("whiteball", "wb", 0.0f, 0.0f);
    Tick();
    ball->state.spawning = 0;
    ball->state.baseSpeed = 3.0f;
    // 15 is five times the base speed of 3.
    ball->state.blackHoleSpeed = 15.0f;
    ball->SetCurrentAnimationIndex(1, false);
    Flag(PlayFlag::BlackHoleActive) = 1;
    Tick();
    const Math::Vector2D velocity = Velocity(*ball);
    // The hole lies straight to the right at x 200, so the pull is (15, 0).
    EXPECT_NEAR(velocity.x, 15.0f, 1e-3f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
    // At x 195 the ball is 5 units from the hole's centre, inside it.
    ball->SetPosition(195.0f, 0.0f);
    for (int i = 0; i < 3 && !ball->IsBeingDestroyed(); ++i)
    {
        Tick();
    }
    EXPECT_TRUE(ball->IsBeingDestroyed());
    // Swallowing the ball does not close the hole.
    EXPECT_FALSE(hole->IsBeingDestroyed());
}

TEST_F(PlayObjectsDisplayTest, TheWhiteLaserTurnsWhenTheArenaIsEmptyAndRaisesTheStageAtItsEnd)
{
    Start();
    Data().stage = 2;
    Flag(PlayFlag::StageComplete) = 1;
    Flag(PlayFlag::WhiteLazerSpawned) = 1;
    auto* last = AddActive<ball>("ball", "bgc", -300.0f, 300.0f);
    auto* sweep = AddActive<BonusLazerClass>("WhiteLazer", "blz", 200.0f, -37.0f);
    Tick();
    Tick();
    // While a coloured ball remains, the sweep moves right at 20 per update.
    EXPECT_NEAR(Velocity(*sweep).x, 20.0f, 1e-3f);
    EXPECT_TRUE(FindObject<BonusSound>(game.Get(), "bonuslevels")->IsPlaying());
    last->Destroy();
    Tick();
    // The first update without a coloured ball.
    Tick();
    // Once the arena is empty the sweep turns and moves left at 40 per update.
    EXPECT_NEAR(Velocity(*sweep).x, -40.0f, 1e-3f);
    EXPECT_EQ(Data().stage, 2);

    // Just right of the end it goes on; exactly at it the sweep is over.
    sweep->SetPosition(-478.9f, -37.0f);
    Tick();
    EXPECT_FALSE(sweep->IsBeingDestroyed());
    EXPECT_EQ(Data().stage, 2);
    sweep->SetPosition(-479.0f, -37.0f);
    Tick();
    EXPECT_TRUE(sweep->IsBeingDestroyed());
    // Ending the sweep raises the stage from 2 to 3 and clears both switches in the same update.
    EXPECT_EQ(Data().stage, 3);
    EXPECT_EQ(Flag(PlayFlag::StageComplete), 0);
    EXPECT_EQ(Flag(PlayFlag::WhiteLazerSpawned), 0);
    Tick();
    // The bonus sound stops one frame after the sweep ends.
    EXPECT_FALSE(FindObject<BonusSound>(game.Get(), "bonuslevels")->IsPlaying());
}

TEST_F(PlayObjectsDisplayTest, TheTutorialsWhiteLaserEndsAfter630FramesWhateverTheArenaHolds)
{
    Start(true);
    Data().stage = 1;
    Flag(PlayFlag::StageComplete) = 1;
    Flag(PlayFlag::WhiteLazerSpawned) = 1;
    // The arena stays occupied, yet the tutorial's sweep ends on time anyway.
    AddActive<ballT>("ball", "bgc", -300.0f, 300.0f);
    auto* sweep = AddActive<BonusLazerClassT>("WhiteLazer", "blz", -450.0f, -37.0f);
    for (int update = 1; update < 630; ++update)
    {
        Tick();
        ASSERT_FALSE(sweep->IsBeingDestroyed()) << update;
    }
    // After 629 updates the sweep is still moving right, because it never turned.
    EXPECT_GT(Velocity(*sweep).x, 0.0f);
    Tick();
    EXPECT_TRUE(sweep->IsBeingDestroyed());
    // The tutorial's sweep also raises the stage, from 1 to 2.
    EXPECT_EQ(Data().stage, 2);
    EXPECT_EQ(Flag(PlayFlag::StageComplete), 0);
    EXPECT_EQ(Flag(PlayFlag::WhiteLazerSpawned), 0);
}

TEST_F(PlayObjectsDisplayTest, AShieldBubbleLives360UpdatesOrIsTaken)
{
    Start();
    auto* player = AddPlayer<SpriteMouseClass>(-300.0f, 200.0f);
    auto* bubble = AddActive<bubblesheildpowerup>("sheildpowerup", "bup", 100.0f, 0.0f);
    for (int update = 1; update < 360; ++update)
    {
        Tick();
    }
    ASSERT_FALSE(bubble->IsBeingDestroyed());
    // The 360th update removes an untaken bubble and asks for no shield.
    Tick();
    EXPECT_TRUE(bubble->IsBeingDestroyed());
    EXPECT_EQ(player->shieldRequested, 0);

    // The second bubble sits 60 units right of the player; the move below brings them 15 apart.
    auto* taken = AddActive<bubblesheildpowerup>("sheildpowerup", "bup", -240.0f, 200.0f);
    Tick();
    MovePlayer(*player, -255.0f, 200.0f);
    for (int i = 0; i < 4 && !taken->IsBeingDestroyed(); ++i)
    {
        Tick();
    }
    EXPECT_TRUE(taken->IsBeingDestroyed());
    // Taking the bubble removes it and sets the player's shieldRequested.
    EXPECT_EQ(player->shieldRequested, 1);
}

TEST_F(PlayObjectsDisplayTest, TheBonusSignShowsExactlyWhileTheStageIsComplete)
{
    Start();
    Flag(PlayFlag::StageComplete) = 1;
    auto* sign = BuildObject<BonusTextThing>(*layer, "Bonus", "Bonus", {0.0f, -15.0f});
    sign->SetVisible(true);
    // Its first frame hides it whatever the switch says; updates follow it.
    Flag(PlayFlag::StageComplete) = 0;
    Tick();
    EXPECT_FALSE(sign->GetVisible());
    Flag(PlayFlag::StageComplete) = 1;
    // After the first frame the sign's visibility follows the switch on every update, both ways.
    Tick();
    EXPECT_TRUE(sign->GetVisible());
    Flag(PlayFlag::StageComplete) = 0;
    Tick();
    EXPECT_FALSE(sign->GetVisible());
}

// --- A network client -------------------------------------------------------------------

// A client builds no collision objects and no bodies: every class runs its
// rules on such objects (contacts, circles, velocities all absent) without
// a fault.
TEST_F(PlayObjectsDisplayTest, WithoutCollisionObjectsOrBodiesEveryClassRunsQuietly)
{
    Start();
    Data().stage = 3;
    // The lambda takes T from the prototype's pointer type, so each clone comes back with its own
    // class.
    const auto clone = [this](auto* prototype, const char* name)
    {
        using T = std::remove_pointer_t<decltype(prototype)>;
        return Spawn<T>(*layer, *prototype, name, {0.0f, 0.0f});
    };
    const Math::Vector2D away(-600.0f, 0.0f);
    // false builds an object without collision objects, which is also how every clone below is
    // built.
    BuildObject<SpriteMouseClass>(*layer, "playerball", "playerball", {0.0f, 0.0f}, false);
    clone(BuildObject<ball>(*layer, "ball", "ball", away, false), "bgc");
    auto* white = clone(BuildObject<whiteball>(*layer, "whiteball", "whiteball", away, false), "wb");
    auto* spike = clone(BuildObject<SpikeBall>(*layer, "spikeball", "spikeball", away, false), "ss");
    clone(BuildObject<BlackHoleClass>(*layer, "blackHolePU", "blackHolePU", away, false), "bhpu");
    clone(BuildObject<LazerClass>(*layer, "Lazer", "Lazer", away, false), "lz");
    clone(BuildObject<Lazer1Class>(*layer, "Lazer1", "Lazer1", away, false), "lz1");
    clone(BuildObject<bubblesheildpowerup>(*layer, "sheildpowerup", "sheildpowerup", away, false), "bup");
    clone(BuildObject<BonusLazerClass>(*layer, "WhiteLazer", "WhiteLazer", away, false), "blz");
    BuildObject<BonusTextThing>(*layer, "Bonus", "Bonus", away, false);
    // The beam switches are set, so both beams run through their phases.
    Flag(PlayFlag::LazerSpawned) = 1;
    Flag(PlayFlag::Lazer1Spawned) = 1;
    // 120 frames carry every clone past the white ball's 61-update spawn phase.
    for (int i = 0; i < 120; ++i)
    {
        Tick();
    }
    // The white ball is made a hunter, the hole is opened for 30 frames, then the stage is
    // completed for 30 more; each branch runs with no contacts, circles or velocities.
    white->state.behaviour = 2;
    Flag(PlayFlag::BlackHoleActive) = 1;
    Tick(30);
    Flag(PlayFlag::BlackHoleActive) = 0;
    Flag(PlayFlag::StageComplete) = 1;
    Tick(30);
    // With no contacts to read, neither enemy is destroyed.
    EXPECT_FALSE(white->IsBeingDestroyed());
    EXPECT_FALSE(spike->IsBeingDestroyed());
}

} // namespace play_objects_display_test
