// The whole game played from the main menu by the autopilot: five stages
// to the win screen, and a run that seeks the white balls to the lose
// screens; each back to the menu by its button, each run twice.
#include "PlayThroughSupport.h"

#include "framework/Velkor_Text.h"
#include "game/Brillow_BonusLazerClass.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace play_through_display_test
{

using namespace BrillowTest;

// The whole win (about 21,000 frames) runs in the optimised tree; the
// sanitizer tree plays the same game until stage 3 begins.
#ifndef BRILLOW_FULL_PLAY
#define BRILLOW_FULL_PLAY 1
#endif

constexpr std::uint32_t FrameLimit = 36000;

class GamePlayThroughDisplayTest : public PlayThroughDisplayTest
{
protected:
    std::string MenuShot() const override { return "menu.png"; }

    struct Outcome
    {
        std::vector<std::string> log;
        // The frame each stage began, from 1.
        std::vector<std::uint32_t> stageStarts;
        std::uint32_t winFrame = 0;
        std::uint32_t loseFrame = 0;
        std::uint32_t secondLoseFrame = 0;
        std::string finalScore;
        std::int32_t totalScore = 0;
        bool backInMenu = false;
        std::int32_t objectsBack = 0;
        std::int32_t objectsFirst = 0;
        // Frames the OpenGL renderer drew (only those photographed).
        std::uint32_t framesDrawn = 0;
    };

    static bool BeamAcross()
    {
        std::vector<LazerClass*> vertical;
        std::vector<Lazer1Class*> horizontal;
        FindAllObjects<LazerClass>(MyGame::GetInstance(), "lz", vertical);
        FindAllObjects<Lazer1Class>(MyGame::GetInstance(), "lz1", horizontal);
        for (const LazerClass* beam : vertical)
        {
            if (beam->GetCurrentFrameIndex() >= 8)
            {
                return true;
            }
        }
        for (const Lazer1Class* beam : horizontal)
        {
            if (beam->GetCurrentFrameIndex() >= 8)
            {
                return true;
            }
        }
        return false;
    }

    static std::string FinalScoreText()
    {
        const Velkor::Text* text = FindObject<Velkor::Text>(MyGame::GetInstance(), "scoreText");
        return text != nullptr ? text->GetText() : std::string();
    }

    // Plays until an end screen has shown for 40 frames (then its button
    // leads back to the menu) or, given a `lastStage`, until it is reached.
    Outcome PlayToTheEnd(BrillowAutopilot::Aim aim, std::int32_t lastStage = 0, std::uint32_t seed = 4242)
    {
        Outcome outcome;
        StartFromMenu(seed);
        outcome.objectsFirst = menuObjects;
        BrillowAutopilot pilot(aim);
        std::set<std::string> taken;
        std::int32_t stage = 0;
        std::uint32_t stageFrames = 0;
        std::uint32_t holeOpenFor = 0;
        const auto photograph = [&]() -> std::string
        {
            const auto once = [&](const std::string& name) -> std::string
            { return taken.insert(name).second ? name : std::string(); };
            if (LevelIndex() == WinLevel && FrameNumber() == outcome.winFrame + 40)
            {
                return once("win.png");
            }
            if (LevelIndex() == LoseLevel && FrameNumber() == outcome.loseFrame + 10)
            {
                return once("lose.png");
            }
            if (LevelIndex() == SecondLoseLevel && FrameNumber() == outcome.secondLoseFrame + 40)
            {
                return once("lose_screen.png");
            }
            GameLevel* level = Play();
            if (level == nullptr || aim != BrillowAutopilot::Aim::Win)
            {
                return "";
            }
            // Each stage once its play is under way, with coloured balls out
            // and before it completes (the player ball then wears the stage's
            // colour, not the white of a completed stage).
            const std::string stageShot = "stage" + std::to_string(game->stage) + ".png";
            if (game->stage <= 5 && stageFrames >= 60 && level->stageComplete == 0 &&
                taken.count(stageShot) == 0 && CountObjects<ball>(game, "bgc") > 0)
            {
                return once(stageShot);
            }
            holeOpenFor = level->blackHoleActive != 0 ? holeOpenFor + 1 : 0;
            if (holeOpenFor == 30 && level->stageComplete == 0)
            {
                return once("hole_open.png");
            }
            if (BeamAcross() && level->stageComplete == 0)
            {
                return once("laser_beam.png");
            }
            const BonusLazerClass* sweep = FindObject<BonusLazerClass>(game, "blz");
            if (sweep != nullptr && sweep->GetPositionX() < 100.0f)
            {
                return once("white_laser_sweep.png");
            }
            return "";
        };
        for (std::uint32_t i = 0; i < FrameLimit && (lastStage == 0 || game->stage < lastStage); ++i)
        {
            const std::uint32_t level = LevelIndex();
            if (level == PlayLevel)
            {
                if (game->stage != stage && game->stage <= 5)
                {
                    stage = game->stage;
                    stageFrames = 0;
                    outcome.stageStarts.push_back(FrameNumber() + 1);
                }
                ++stageFrames;
            }
            Step(&pilot, photograph);
            const std::uint32_t now = LevelIndex();
            if (now != level)
            {
                for (auto [index, frame] :
                     {std::pair{WinLevel, &outcome.winFrame}, std::pair{LoseLevel, &outcome.loseFrame},
                      std::pair{SecondLoseLevel, &outcome.secondLoseFrame}})
                {
                    *frame = now == index ? FrameNumber() : *frame;
                }
            }
            if ((now == WinLevel && FrameNumber() > outcome.winFrame + 40) ||
                (now == SecondLoseLevel && FrameNumber() > outcome.secondLoseFrame + 40))
            {
                break;
            }
        }
        outcome.finalScore = FinalScoreText();
        outcome.totalScore = game->totalScore;
        // Win screen: the button at (6, -292); the second lose screen's at (6, -264).
        if (LevelIndex() == WinLevel || LevelIndex() == SecondLoseLevel)
        {
            const float y = LevelIndex() == WinLevel ? -292.0f : -264.0f;
            outcome.backInMenu = ClickAndWaitFor({6.0f, y}, MenuLevel, 120);
            for (int i = 0; i < 20; ++i)
            {
                Step();
            }
            outcome.objectsBack = UncachedObjects();
        }
        outcome.log = log;
        outcome.framesDrawn = FramesDrawn();
        return outcome;
    }

    static void Print(const Outcome& outcome)
    {
        for (std::size_t i = 0; i < outcome.stageStarts.size(); ++i)
        {
            std::printf("stage %zu from frame %u\n", i + 1, outcome.stageStarts[i]);
        }
        std::printf("win %u, lose %u, second lose %u, %s, total %d, frames %zu (%u drawn), objects %d / %d\n",
                    outcome.winFrame, outcome.loseFrame, outcome.secondLoseFrame, outcome.finalScore.c_str(),
                    outcome.totalScore, outcome.log.size(), outcome.framesDrawn, outcome.objectsFirst,
                    outcome.objectsBack);
    }
};

// The first run is photographed (the menu, each stage, a white-laser sweep, an
// open hole, a beam across the field and the win screen), the OpenGL renderer
// drawing those frames alone; the second draws nothing and must log the same
// frames.
TEST_F(GamePlayThroughDisplayTest, TheAutopilotWinsFromTheMenuThroughFiveStages)
{
    const Outcome first = PlayToTheEnd(BrillowAutopilot::Aim::Win);
    Print(first);
    ASSERT_NE(first.winFrame, 0u) << (first.log.empty() ? "" : first.log.back());
    EXPECT_EQ(first.loseFrame, 0u);
    EXPECT_LE(first.winFrame, FrameLimit);
    ASSERT_EQ(first.stageStarts.size(), 5u);
    // The last play frame logs the total the win screen shows.
    const std::string& lastPlay = first.log[first.winFrame - 2];
    EXPECT_EQ(Field(lastPlay, "level"), "1:level1");
    EXPECT_EQ(first.finalScore, "FINAL SCORE: " + Field(lastPlay, "totalScore"));
    EXPECT_EQ(first.finalScore, "FINAL SCORE: " + std::to_string(first.totalScore));
    EXPECT_GT(first.totalScore, 0);
    EXPECT_EQ(Field(first.log[first.winFrame - 1], "level"), "3:WIN");
    EXPECT_TRUE(first.backInMenu);
    EXPECT_EQ(first.objectsBack, first.objectsFirst);
    if (photographing)
    {
        for (const char* shot :
             {"menu.png", "stage1.png", "stage2.png", "stage3.png", "stage4.png", "stage5.png",
              "white_laser_sweep.png", "hole_open.png", "laser_beam.png", "win.png"})
        {
            EXPECT_NE(std::find(shots.begin(), shots.end(), shot), shots.end()) << shot;
        }
        EXPECT_EQ(first.framesDrawn, shots.size());
    }
    if (!BRILLOW_FULL_PLAY)
    {
        // The sanitizer tree plays the win once, for time; the stage-three
        // run below shows there that two runs log the same frames.
        return;
    }

    TearDown();
    SetUp();
    WithoutPictures();
    const Outcome second = PlayToTheEnd(BrillowAutopilot::Aim::Win);
    EXPECT_EQ(second.framesDrawn, 0u);
    EXPECT_EQ(first.log.size(), second.log.size());
    EXPECT_TRUE(first.log == second.log);
}

TEST_F(GamePlayThroughDisplayTest, TheAutopilotReachesStageThreeTheSameWayTwice)
{
    if (BRILLOW_FULL_PLAY)
    {
        GTEST_SKIP() << "the whole win covers this in the optimised tree";
    }
    WithoutPictures();
    const Outcome first = PlayToTheEnd(BrillowAutopilot::Aim::Win, 3);
    ASSERT_EQ(first.stageStarts.size(), 2u) << (first.log.empty() ? "" : first.log.back());
    EXPECT_EQ(Field(first.log.back(), "stage"), "3");
    EXPECT_EQ(Field(first.log.back(), "playerLost"), "0");

    TearDown();
    SetUp();
    WithoutPictures();
    const Outcome second = PlayToTheEnd(BrillowAutopilot::Aim::Win, 3);
    EXPECT_TRUE(first.log == second.log);
}

TEST_F(GamePlayThroughDisplayTest, SeekingWhiteBallsLosesThenTheButtonLeadsBackToTheMenu)
{
    const Outcome first = PlayToTheEnd(BrillowAutopilot::Aim::Lose);
    Print(first);
    ASSERT_NE(first.loseFrame, 0u) << (first.log.empty() ? "" : first.log.back());
    EXPECT_EQ(first.winFrame, 0u);
    ASSERT_NE(first.secondLoseFrame, 0u);
    EXPECT_GT(first.secondLoseFrame, first.loseFrame);
    EXPECT_EQ(Field(first.log[first.loseFrame - 1], "level"), "2:Lose");
    EXPECT_EQ(Field(first.log[first.secondLoseFrame - 1], "level"), "8:copy0Lose");
    // The death picture plays with its breaking sound.
    EXPECT_NE(Field(first.log[first.loseFrame - 1], "sounds").find("breakball:1"), std::string::npos);
    EXPECT_EQ(first.finalScore, "FINAL SCORE: " + std::to_string(first.totalScore));
    EXPECT_TRUE(first.backInMenu);
    EXPECT_EQ(first.objectsBack, first.objectsFirst);
    if (photographing)
    {
        for (const char* shot : {"lose.png", "lose_screen.png"})
        {
            EXPECT_NE(std::find(shots.begin(), shots.end(), shot), shots.end()) << shot;
        }
        EXPECT_EQ(first.framesDrawn, shots.size());
    }

    TearDown();
    SetUp();
    WithoutPictures();
    const Outcome second = PlayToTheEnd(BrillowAutopilot::Aim::Lose);
    Print(second);
    EXPECT_EQ(second.framesDrawn, 0u);
    EXPECT_TRUE(first.log == second.log);
}

// A fair player on ten pinned seeds (among them ones that once stalled an
// earlier autopilot): every game reaches an end screen, at least eight are
// won, and a game lost is lost by the rules (hit with no points left). The
// optimised tree only; the sanitizer tree plays the one game above.
TEST_F(GamePlayThroughDisplayTest, TheAutopilotWinsMostSeedsAndNeverStalls)
{
    if (!BRILLOW_FULL_PLAY)
    {
        GTEST_SKIP() << "ten whole games are for the optimised tree";
    }
    constexpr std::uint32_t Seeds[] = {1, 2, 7, 9, 21, 33, 60, 77, 123, 999};
    std::uint32_t wins = 0;
    for (const std::uint32_t seed : Seeds)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TearDown();
        SetUp();
        WithoutPictures();
        const Outcome outcome = PlayToTheEnd(BrillowAutopilot::Aim::Win, 0, seed);
        std::printf("seed %u: ", seed);
        Print(outcome);
        ASSERT_FALSE(outcome.log.empty());
        EXPECT_TRUE(outcome.winFrame != 0 || outcome.loseFrame != 0) << "stalled: " << outcome.log.back();
        if (outcome.loseFrame != 0)
        {
            // The loss is raised in a play frame; the next one leaves the
            // play level (clearing it) and the one after shows the lose
            // screen.
            ASSERT_GE(outcome.loseFrame, 3u);
            const std::string& lost = outcome.log.at(outcome.loseFrame - 3);
            EXPECT_EQ(Field(lost, "level"), "1:level1");
            EXPECT_EQ(Field(lost, "playerLost"), "1");
            EXPECT_EQ(Field(lost, "levelScore"), "0");
        }
        wins += outcome.winFrame != 0 ? 1 : 0;
    }
    EXPECT_GE(wins, 8u);
}

} // namespace play_through_display_test
