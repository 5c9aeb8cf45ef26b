// The play level on the real game: the opening phase, the stage rules of
// the spawning table, the waves' fresh draws, the lasers, the scattering of
// the player's balls, the pause on Escape and the score texts. Most cases
// call the level's Update directly, between frames, on a seeded generator.
#include "PlayLevelTestSupport.h"

#include "framework/Velkor_Random.h"
#include "framework/Velkor_Text.h"
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_bubblesheildpowerup.h"
#include "game/Brillow_whiteball.h"
#include "input/Input_KeyCodes.h"

#include <cmath>
#include <set>
#include <vector>

namespace play_level_display_test
{

using namespace BrillowTest;

class GameLevelDisplayTest : public PlayLevelDisplayTest
{
protected:
    // Counts the clones of both pickup classes together, so the stage table can check one total
    // whichever kind a rule spawned.
    std::size_t Pickups() const { return Count<bubblesheildpowerup>("bup") + Count<BlackHoleClass>("bhpu"); }
};

TEST_F(GameLevelDisplayTest, TheOpeningPhaseEndsAfter300UpdatesOrOnceTheFirstBallsAreEaten)
{
    GameLevel& level = EnterPlay();
    // A fixed seed makes the wave size drawn when the phase ends repeatable.
    Core::SeedRandom(5);
    level.spawnCounter = 0;
    ASSERT_EQ(Count<ball>("bgc"), 5u);
    // The opening phase holds through 299 updates; the 300th, below, ends it, resets the counter
    // to 0 and adds a wave of three to five to the five starting balls (8 to 10) plus one white
    // ball.
    for (int i = 0; i < 299; ++i)
    {
        level.Update(Step);
    }
    EXPECT_EQ(level.introActive, 1);
    EXPECT_EQ(game->playStarted, 0);
    EXPECT_EQ(Count<ball>("bgc"), 5u);
    level.Update(Step);
    EXPECT_EQ(level.introActive, 0);
    EXPECT_EQ(level.spawnCounter, 0);
    EXPECT_EQ(game->playStarted, 1);
    EXPECT_GE(Count<ball>("bgc"), 8u);
    EXPECT_LE(Count<ball>("bgc"), 10u);
    EXPECT_EQ(Count<whiteball>("wb"), 1u);

    game->RestartLevel();
    // The frame lets the restart put the new level in place before Level() is read.
    Frame();
    GameLevel& again = *Level();
    // Clearing playStarted and leaving the counter at 10, far from 300, means only the eaten balls
    // can end this opening phase: 0 left plus a wave gives 3 to 5.
    game->playStarted = 0;
    again.spawnCounter = 10;
    DestroyAll<ball>("bgc");
    again.Update(Step);
    EXPECT_EQ(again.introActive, 0);
    EXPECT_EQ(again.spawnCounter, 0);
    EXPECT_EQ(game->playStarted, 1);
    EXPECT_GE(Count<ball>("bgc"), 3u);
    EXPECT_LE(Count<ball>("bgc"), 5u);
    EXPECT_EQ(Count<whiteball>("wb"), 1u);
}

// c = the counter after the update; at c = 0 every counter rule holds.
TEST_F(GameLevelDisplayTest, EachStageSpawnsByItsCounterRulesAndCaps)
{
    // One row per case: the stage, how many coloured and white clones are added, the counter
    // before the update, and which waves, spikes and pickup count should follow.
    const struct
    {
        std::int32_t stage;
        std::size_t coloured;
        std::size_t white;
        std::int32_t counterBefore;
        bool ballWave;
        bool whiteWave;
        bool spikes;
        std::size_t pickups;
    } rows[] = {
        {1, 14, 0, 109, true, false, false, 0},   {1, 15, 0, 109, false, false, false, 0},
        {1, 0, 0, 110, false, false, false, 0},   {1, 49, 11, 601, false, false, false, 0},
        {1, 48, 11, 601, false, true, false, 1},  {1, 48, 10, 601, false, true, false, 0},
        {2, 49, 11, 601, false, false, false, 0}, {2, 10, 0, 269, false, false, true, 0},
        {3, 49, 11, 601, false, false, false, 1}, {3, 10, 0, 199, false, true, false, 0},
        {4, 29, 11, 601, false, false, false, 1}, {4, 28, 11, 601, false, true, true, 1},
        {6, 29, 11, 599, false, false, false, 1}, {7, 0, 0, 601, false, false, false, 0},
    };
    // Play is entered once; FreshPlay gives each row its own level at the row's stage, so no row
    // sees another's clones.
    EnterPlay();
    // The seed keeps any draw-driven rule the same from run to run.
    Core::SeedRandom(11);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "stage " << row.stage << ", " << row.coloured << " bgc, "
                                          << row.white << " wb, c = " << row.counterBefore + 1);
        GameLevel& level = FreshPlay(row.stage);
        AddClones<ball>("ball", "bgc", row.coloured);
        AddClones<whiteball>("whiteball", "wb", row.white);
        level.spawnCounter = row.counterBefore;
        level.Update(Step);
        // The counter wraps from 601 to 0 rather than reaching 602; the 601 rows thus test c = 0,
        // where every counter rule applies and only the caps decide, e.g. stage 1 with 49 coloured
        // spawns nothing but with 48 spawns a white wave.
        EXPECT_EQ(level.spawnCounter, row.counterBefore < 601 ? row.counterBefore + 1 : 0);
        EXPECT_EQ(Count<ball>("bgc") > row.coloured, row.ballWave);
        EXPECT_EQ(Count<whiteball>("wb") > row.white, row.whiteWave);
        EXPECT_EQ(Count<SpikeBall>("ss") > 0, row.spikes);
        EXPECT_EQ(Pickups(), row.pickups);
    }
}

// After each clone a fresh RandomInt(3, 5) says whether the wave goes on;
// before it, the copy (whatever its construction draws) and its x (two
// draws) and y (one).
TEST_F(GameLevelDisplayTest, AWaveHasThreeToFiveBallsAsTheFreshDrawsDecide)
{
    GameLevel& level = EnterPlay();
    // Counts the Random() calls that take the generator from state `from` to state `to`; the cap
    // of 100 ends the search if `to` is never reached.
    const auto drawsBetween = [](std::uint32_t from, std::uint32_t to)
    {
        int draws = 0;
        for (Core::SetRandomState(from); Core::GetRandomState() != to && draws < 100; ++draws)
        {
            Core::Random();
        }
        return draws;
    };
    const std::uint32_t beforeCopy = Core::GetRandomState();
    // Cloning may itself draw from the generator, so the draws it takes are measured rather than
    // assumed.
    Core::RefPtr<Core::Object> copy(FindObject<ball>(game, "ball")->Clone());
    const int copyDraws = drawsBetween(beforeCopy, Core::GetRandomState());
    std::set<std::size_t> sizes;
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        Core::SeedRandom(seed);
        std::size_t expected = 0;
        // Replays the wave's draws by hand: each clone takes its copy draws plus three for its
        // position, then a fresh RandomInt(3, 5); the starting limit of 1 forces the first clone.
        // Example: limits 3, 4, 3 give 1 < 3, 2 < 4, 3 < 3 false, so three balls.
        for (std::int32_t limit = 1; static_cast<std::int32_t>(expected) < limit; ++expected)
        {
            for (int draw = 0; draw < copyDraws + 3; ++draw)
            {
                Core::Random();
            }
            limit = Velkor::RandomInt(3, 5);
        }
        // Reseeding gives SpawnBallWave the same sequence the replay just used.
        Core::SeedRandom(seed);
        const std::size_t before = Count<ball>("bgc");
        level.SpawnBallWave();
        EXPECT_EQ(Count<ball>("bgc") - before, expected) << "seed " << seed;
        sizes.insert(expected);
    }
    // Forty seeds are enough to see every wave size from three to five.
    EXPECT_EQ(sizes, (std::set<std::size_t>{3, 4, 5}));
}

TEST_F(GameLevelDisplayTest, LasersComeInStageFourOnceTheStageScoreHasReachedTen)
{
    EnterPlay();
    GameLevel& level = FreshPlay(4);
    AddClones<ball>("ball", "bgc", 20);
    // A stage score of 9 at c = 600 leaves lasers off.
    game->levelScore = 9;
    level.spawnCounter = 599;
    level.Update(Step);
    EXPECT_EQ(level.lasersEnabled, 0);
    EXPECT_EQ(Count<LazerClass>("lz"), 0u);

    game->levelScore = 10;
    // With a score of 10, c = 300 turns lasers on, but this update's spawn rules have already run,
    // so no laser yet.
    level.spawnCounter = 299;
    level.Update(Step);
    EXPECT_EQ(level.lasersEnabled, 1);
    EXPECT_EQ(Count<LazerClass>("lz"), 0u) << "enabled after this frame's rules";

    level.spawnCounter = 599;
    level.Update(Step);
    EXPECT_EQ(Count<LazerClass>("lz"), 1u);
    EXPECT_EQ(level.lazerSpawned, 1);
    // 601 wraps to c = 0: the lz1 laser comes, but lazerSpawned blocks a second lz.
    level.spawnCounter = 601;
    level.Update(Step);
    EXPECT_EQ(Count<LazerClass>("lz"), 1u) << "no second while the first is out";
    EXPECT_EQ(Count<Lazer1Class>("lz1"), 1u);
    EXPECT_EQ(level.lazer1Spawned, 1);

    // Clearing the flag lets the c = 300 rule add a second lz beside the first.
    level.lazerSpawned = 0;
    level.spawnCounter = 299;
    level.Update(Step);
    EXPECT_EQ(Count<LazerClass>("lz"), 2u);
}

TEST_F(GameLevelDisplayTest, ScatteringDropsUpToFivePointsAsBallsOrLoses)
{
    const struct
    {
        std::int32_t levelScore;
        std::size_t dropped;
        std::int32_t left;
        std::uint8_t lost;
    } rows[] = {{7, 5, 2, 0}, {3, 3, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}, {-2, 0, 0, 1}};
    EnterPlay();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.levelScore);
        GameLevel& level = FreshPlay(1);
        // The row before may have left the player lost.
        game->playerLost = 0;
        game->levelScore = row.levelScore;
        const Velkor::GameObject* player = FindObject<Velkor::Sprite>(game, "playerball");
        ASSERT_NE(player, nullptr);
        level.ScatterBalls(30.0f, -20.0f);
        EXPECT_EQ(game->levelScore, row.left);
        EXPECT_EQ(game->playerLost, row.lost);
        // Every bgc clone counts as dropped, so the row holds only if the fresh level starts with
        // none.
        const std::vector<ball*> balls = All<ball>("bgc");
        ASSERT_EQ(balls.size(), row.dropped);
        for (const ball* dropped : balls)
        {
            // Each dropped ball sits at the player plus the offset given, (30, -20).
            EXPECT_FLOAT_EQ(dropped->GetPositionX(), player->GetPositionX() + 30.0f);
            EXPECT_FLOAT_EQ(dropped->GetPositionY(), player->GetPositionY() - 20.0f);
        }
    }
}

TEST_F(GameLevelDisplayTest, EscapePausesAndThenNothingSpawnsOrChanges)
{
    using Event = Harness::InputEvent;
    Event down;
    down.frame = 150;
    down.kind = Event::Kind::KeyDown;
    down.virtualKey = Input::ToVirtualKey(Input::Key::Escape);
    Event up = down;
    up.frame = 151;
    up.kind = Event::Kind::KeyUp;
    GameLevel& level = EnterPlay({down, up});
    // Play must be reached before frame 140 so the starting texts are read before the pause.
    ASSERT_LT(FrameNumber(), 140u);
    const auto text = [this](const char* name) { return FindObject<Velkor::Text>(game, name)->GetText(); };
    EXPECT_EQ(text("scoreText"), "SCORE: 0");
    EXPECT_EQ(text("levelscoreText"), "0");
    EXPECT_EQ(text("nextlevelText"), "10To Next Level");

    while (FrameNumber() < 150)
    {
        Frame();
    }
    ASSERT_EQ(level.paused, 1);
    const std::int32_t counter = level.spawnCounter;
    const std::string score = text("scoreText");
    // Unpaused, these changes would end the opening phase (no balls left) and rewrite the score
    // text; over 400 paused frames, more than the 300 updates of the opening phase, neither
    // happens and the counter stays put.
    game->totalScore = 500;
    DestroyAll<ball>("bgc");
    Frame(400);
    EXPECT_EQ(level.spawnCounter, counter);
    EXPECT_EQ(level.introActive, 1);
    EXPECT_EQ(Count<ball>("bgc"), 0u);
    EXPECT_EQ(Count<whiteball>("wb"), 0u);
    EXPECT_EQ(text("scoreText"), score);
}

// The collision steps report contacts along the motion, so shapes that
// already overlap deeper than the collision thickness report none. A player
// ball resting on a ball (the pointer trembling as a hand does) still eats a
// coloured ball, is hurt by an enemy, or eats the enemy when powered, each
// within a second.
TEST_F(GameLevelDisplayTest, APlayerBallRestingOnABallEatsItOrIsHurtWithinASecond)
{
    enum class Kind
    {
        Coloured,
        White,
        Spike,
    };
    const struct
    {
        Kind kind;
        bool powered;
    } cases[] = {
        {Kind::Coloured, false}, {Kind::White, false}, {Kind::White, true},
        {Kind::Spike, false},    {Kind::Spike, true},
    };
    const Math::Vector2D rest(100.0f, 50.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << (c.powered ? " powered" : ""));
        // Each case enters play afresh, since the fixture is torn down and set up again at the end
        // of the loop.
        EnterPlay();
        // The menu's intro never ran here: the player ball follows the mouse.
        game->introRunning = 0;
        GameLevel& level = FreshPlay(1);
        DestroyAll<SpikeBall>("ss");
        PointerAt(rest.x, rest.y);
        // Three frames let the player ball reach the pointer before the target is placed under it.
        Frame(3);
        const SpriteMouseClass* player = FindObject<SpriteMouseClass>(game, "playerball");
        ASSERT_NE(player, nullptr);
        ASSERT_FLOAT_EQ(player->GetPositionX(), rest.x);
        if (c.powered)
        {
            // White without a sweep to come.
            level.whiteLazerSpawned = 1;
            level.stageComplete = 1;
            Frame(2);
            ASSERT_EQ(player->powered, 1);
        }
        // The ball under the player, out of its spawn phase and still.
        Core::RefPtr<Velkor::Sprite> target;
        switch (c.kind)
        {
        case Kind::Coloured:
            target = Core::RefPtr<Velkor::Sprite>(AddClones<ball>("ball", "bgc", 1, rest.x, rest.y).at(0));
            break;
        case Kind::White:
            target = Core::RefPtr<Velkor::Sprite>(
                AddClones<whiteball>("whiteball", "wb", 1, rest.x, rest.y).at(0));
            break;
        case Kind::Spike:
            target = Core::RefPtr<Velkor::Sprite>(
                AddClones<SpikeBall>("spikeball", "ss", 1, rest.x, rest.y).at(0));
            break;
        }
        // Zeroing the target's speed and velocity and putting it back at the rest point after each
        // frame keeps it overlapping the player instead of drifting away.
        const auto holdStill = [&]
        {
            if (auto* coloured = dynamic_cast<ball*>(target.Get()))
            {
                coloured->heading = Math::Vector2D(0.0f, 0.0f);
                coloured->speedFactor = 0.0f;
            }
            // Active enemies show animation 1, whose frames have the shapes.
            if (auto* white = dynamic_cast<whiteball*>(target.Get()))
            {
                white->SetCurrentAnimationIndex(1, false);
                white->state.spawning = 0;
                white->state.behaviour = WhiteBallRules::Wander;
                white->state.baseSpeed = 0.0f;
                white->state.fastSpeed = 0.0f;
            }
            if (auto* spike = dynamic_cast<SpikeBall*>(target.Get()))
            {
                spike->SetCurrentAnimationIndex(1, false);
                spike->state.spawning = 0;
                spike->state.speed = 0.0f;
            }
            target->SetVelocity(Math::Vector2D(0.0f, 0.0f));
            target->SetPosition(rest);
        };
        holdStill();
        const std::int32_t total = game->totalScore;
        bool hurt = false;
        // At most 60 frames, one second at the fixed 1/60 s step, ending early once the target is
        // eaten or the player is hurt.
        for (int frame = 0; frame < 60 && !target->IsDestroyed() && !hurt; ++frame)
        {
            // The pointer alternates 2 px either side of the rest point, so the player moves every
            // frame and its motion can report the contact.
            const float tremble = frame % 2 == 0 ? 2.0f : -2.0f;
            PointerAt(rest.x + tremble, rest.y);
            Frame();
            if (!target->IsDestroyed())
            {
                holdStill();
            }
            hurt = player->damaged != 0;
        }
        // A coloured ball is worth 10 and a powered player's enemy 100 on the total score; an
        // unpowered player is only checked for damage.
        if (c.kind == Kind::Coloured)
        {
            EXPECT_TRUE(target->IsDestroyed());
            EXPECT_EQ(game->totalScore, total + 10);
        }
        else if (c.powered)
        {
            EXPECT_TRUE(target->IsDestroyed());
            EXPECT_EQ(game->totalScore, total + 100);
        }
        else
        {
            EXPECT_TRUE(hurt);
        }
        // Rebuilding the fixture by hand gives the next case a fresh game.
        TearDown();
        SetUp();
    }
}

// A player left still at stage 4 among hunting white balls: they come to
// rest on it together, but each hit costs one hit's points and the next can
// only come once the blinking of the last is over.
TEST_F(GameLevelDisplayTest, APlayerLeftStillAmongHuntersLosesItsPointsHitByHit)
{
    EnterPlay();
    game->introRunning = 0;
    GameLevel& level = FreshPlay(4);
    // Removing the spike balls leaves only the white hunters to hit the player.
    DestroyAll<SpikeBall>("ss");
    const Math::Vector2D rest(-300.0f, -200.0f);
    PointerAt(rest.x, rest.y);
    Frame(3);
    game->levelScore = 9;
    game->playerLost = 0;
    // Five hunters around the player, out of their spawn phase.
    for (int i = 0; i < 5; ++i)
    {
        // 1.2566 is near 2π/5, so the five hunters start evenly around a circle of radius 60 about
        // the player.
        const float angle = static_cast<float>(i) * 1.2566f;
        whiteball* hunter = AddClones<whiteball>("whiteball", "wb", 1, rest.x + 60.0f * std::cos(angle),
                                                 rest.y + 60.0f * std::sin(angle))
                                .at(0);
        hunter->SetCurrentAnimationIndex(1, false);
        hunter->state.spawning = 0;
        hunter->state.behaviour = WhiteBallRules::Hunt;
        hunter->state.baseSpeed = hunter->state.fastSpeed = hunter->state.speed = 4.0f;
        hunter->state.nearDistance = 40.0f;
    }
    struct Hit
    {
        std::uint32_t frame;
        std::int32_t lost;
    };
    std::vector<Hit> hits;
    std::int32_t score = game->levelScore;
    for (std::uint32_t frame = 0; frame < 700 && game->playerLost == 0; ++frame)
    {
        // The points the player drops stay out of its way.
        DestroyAll<ball>("bgc");
        // Resetting the counter to 1 before each frame keeps it from advancing through the spawn
        // schedule while the hits are timed.
        level.spawnCounter = 1;
        Frame();
        // A hit shows as a fall in the stage score or as the loss; its size is the points taken
        // that frame.
        if (game->levelScore < score || game->playerLost != 0)
        {
            hits.push_back({frame, score - game->levelScore});
        }
        score = game->levelScore;
    }
    // 9 points: 5, then 4, then the hit that loses.
    ASSERT_EQ(hits.size(), 3u);
    // Each hit drops up to five points: 9 becomes 4 and then 0, and the third hit finds nothing to
    // drop and loses.
    EXPECT_EQ(hits[0].lost, 5);
    EXPECT_EQ(hits[1].lost, 4);
    EXPECT_EQ(game->playerLost, 1);
    for (std::size_t i = 1; i < hits.size(); ++i)
    {
        // Hits come at least 180 frames, three seconds, apart.
        EXPECT_GE(hits[i].frame - hits[i - 1].frame, 180u) << i;
    }
}

} // namespace play_level_display_test
