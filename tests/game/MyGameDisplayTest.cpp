/*
 * Exercises MyGame on the FlagFactory levels through the fixture's MakeGame and Tick, or through
 * direct Update calls with a 1/60 s step. The tests cover several areas: the constructor's run
 * settings, the reset done by the game-start hook, and the stage thresholds computed on each
 * update. They also cover the PlayLevelFlags helpers, which reach a switch only when the current
 * level is a FlagLevel that carries it. Game-state records and whole saves are checked byte for
 * byte by writing them again and comparing buffers. Every truncated input must fail and leave a
 * fresh write equal to one taken before the attempt.
 */
#include "GameTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "framework/Velkor_Level.h"
#include "physics/Physics_PhysicsEngine.h"

#include <gtest/gtest.h>

namespace my_game_display_test
{

using namespace BrillowTest;

// Returns null when the current level is a plain Velkor::Level, which is factory index 1, rather
// than a FlagLevel.
FlagLevel* CurrentFlagLevel(MyGame& game)
{
    return dynamic_cast<FlagLevel*>(game.GetCurrentLevel());
}

TEST_F(MyGameDisplayTest, TheConstructorSetsTheRunSettingsAndTheFirstLevelResetsTheData)
{
    MyGame& game = MakeGame();
    EXPECT_EQ(MyGame::GetInstance(), &game);
    EXPECT_EQ(game.GetDesiredFrameRate(), 60.0);
    EXPECT_TRUE(game.IsFrameRateLocked());
    EXPECT_EQ(game.GetMasterVolume(), 1.0f);
    EXPECT_EQ(game.GetTitle(), "Brillow");
    EXPECT_EQ(game.GetIcon(), game.GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico");
    // This must be an ASSERT so the test stops before the next line reads the name through a null
    // machine.
    ASSERT_TRUE(game.levelSM);
    EXPECT_EQ(game.levelSM->name, "LevelSM");

    // Anything left over is reset by the game-start hook, but the options
    // request is kept (the main menu clears it on entry).
    game.totalScore = 5;
    // Every field gets a value unlike its reset value, so that each reset shows up below.
    game.levelScore = 7;
    game.pointsNeeded = 1;
    game.playStarted = 1;
    game.stage = 4;
    game.startRequested = game.tutorialRequested = game.playerLost = 1;
    game.backToMenuRequested = game.creditsRequested = game.optionsRequested = game.muted = 1;
    game.introRunning = 0;
    // One frame is enough for the hook to run; the reset values are pointsNeeded 10, stage 1 and
    // introRunning 1.
    Tick();
    EXPECT_EQ(game.totalScore, 0);
    EXPECT_EQ(game.levelScore, 0);
    EXPECT_EQ(game.pointsNeeded, 10);
    EXPECT_EQ(game.playStarted, 0);
    EXPECT_EQ(game.stage, 1);
    // Summing the six flags checks that all of them are zero in one expectation; optionsRequested
    // is left out because it survives the reset.
    EXPECT_EQ(game.startRequested + game.tutorialRequested + game.playerLost + game.backToMenuRequested +
                  game.creditsRequested + game.muted,
              0);
    EXPECT_EQ(game.optionsRequested, 1);
    EXPECT_EQ(game.introRunning, 1);
}

// The machine is entered first ("S0" resets stage and score), then each
// case sets the data and runs one update.
TEST_F(MyGameDisplayTest, TheStageThresholdsSetPointsNeededAndCompleteTheStage)
{
    // Each case holds the inputs set before one Update (stage, levelScore and a stale
    // pointsNeeded), then the expected pointsNeeded, levelScore and StageComplete switch.
    struct Case
    {
        std::int32_t stage;
        std::int32_t levelScore;
        std::int32_t pointsNeededBefore;
        std::int32_t pointsNeeded;
        std::int32_t levelScoreAfter;
        std::uint8_t complete;
    };
    // The rows encode pointsNeeded as the stage's threshold minus levelScore. Stage 2 scoring 19
    // leaves 1, so its threshold is 20. A result of zero or less sets StageComplete and zeroes the
    // score: stage 1 scoring 12 gives -2. Stages 6 and 0 keep the stale 17.
    const Case cases[] = {
        {1, 0, 0, 10, 0, 0},  // a menu: the threshold itself
        {2, 19, 0, 1, 19, 0}, //
        {3, 0, 0, 30, 0, 0},  //
        {4, 30, 0, 0, 0, 1},  // stage 4 needs 30 again; completed in the same frame
        {5, 39, 0, 1, 39, 0}, //
        {5, 40, 0, 0, 0, 1},  //
        {1, 12, 0, -2, 0, 1}, // the surplus is dropped
        {6, 3, 17, 17, 3, 0}, // won: nothing changes
        {0, 3, 17, 17, 3, 0}, //
    };
    MyGame& game = MakeGame(0);
    Tick();
    game.Update(1.0f / 60.0f);
    FlagLevel* level = CurrentFlagLevel(game);
    ASSERT_NE(level, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " score " + std::to_string(c.levelScore));
        // The switches are cleared for each case, so StageComplete set by an earlier completing
        // row cannot pass a later row that should not complete.
        level->flags.fill(0);
        game.stage = c.stage;
        game.levelScore = c.levelScore;
        game.pointsNeeded = c.pointsNeededBefore;
        game.Update(1.0f / 60.0f);
        EXPECT_EQ(game.pointsNeeded, c.pointsNeeded);
        EXPECT_EQ(game.levelScore, c.levelScoreAfter);
        EXPECT_EQ(level->flags[static_cast<std::size_t>(PlayFlag::StageComplete)], c.complete);
        // The update never moves the stage, not even when it completes it.
        EXPECT_EQ(game.stage, c.stage);
    }
}

TEST_F(MyGameDisplayTest, AStageCompletedOnAPlainLevelChangesNoLevel)
{
    // Level 1 is plain. After the reset, stage 1's threshold is 10, so a score of 10 completes the
    // stage with no switch to set.
    MyGame& game = MakeGame(1);
    Tick();
    game.Update(1.0f / 60.0f);
    ASSERT_EQ(CurrentFlagLevel(game), nullptr);
    game.levelScore = 10;
    game.Update(1.0f / 60.0f);
    EXPECT_EQ(game.levelScore, 0);
    // Read yields 0 because the plain level carries no switches.
    EXPECT_EQ(PlayLevelFlags::Read(&game, PlayFlag::StageComplete), 0);
}

TEST_F(MyGameDisplayTest, PlaySwitchesAreReadAndWrittenOnlyWhereTheLevelCarriesThem)
{
    // Level 2 is the tutorial-like FlagLevel, whose GetPlayFlag gives null for Paused only.
    MyGame& game = MakeGame(2);
    Tick();
    FlagLevel* tutorial = CurrentFlagLevel(game);
    ASSERT_NE(tutorial, nullptr);
    PlayLevelFlags::Write(&game, PlayFlag::BlackHoleAvailable, 1);
    // The Paused write finds no slot and is dropped, while the BlackHoleAvailable write above
    // lands in the level's array.
    PlayLevelFlags::Write(&game, PlayFlag::Paused, 1);
    EXPECT_EQ(tutorial->flags[static_cast<std::size_t>(PlayFlag::BlackHoleAvailable)], 1);
    EXPECT_EQ(tutorial->flags[static_cast<std::size_t>(PlayFlag::Paused)], 0);
    EXPECT_EQ(PlayLevelFlags::Read(&game, PlayFlag::BlackHoleAvailable), 1);
    EXPECT_EQ(PlayLevelFlags::Read(&game, PlayFlag::Paused), 0);
    PlayLevelFlags::DropBalls(&game, 3.0f, -4.0f);
    EXPECT_EQ(tutorial->drops, 1);
    EXPECT_EQ(tutorial->lastDrop, std::make_pair(3.0f, -4.0f));

    // The level change takes effect on the next frame, so the index is checked only after Tick.
    game.ChangeLevel(1);
    Tick();
    ASSERT_EQ(game.GetCurrentLevelIndex(), 1u);
    // On the plain level the helpers have no switches to reach; the test only checks that the read
    // still yields 0.
    PlayLevelFlags::Write(&game, PlayFlag::QuitDialogOpen, 1);
    PlayLevelFlags::DropBalls(&game, 1.0f, 1.0f);
    EXPECT_EQ(PlayLevelFlags::Read(&game, PlayFlag::QuitDialogOpen), 0);
}

TEST_F(MyGameDisplayTest, TheGameStateRoundTripsAndADamagedRecordChangesNothing)
{
    MyGame& game = MakeGame(0);
    Tick();
    game.Update(1.0f / 60.0f);
    game.totalScore = 1230;
    game.levelScore = 7;
    game.pointsNeeded = 23;
    game.playStarted = 1;
    game.stage = 3;
    game.creditsRequested = 1;
    game.introRunning = 0;
    // The pending state of the level machine is part of the record, and the later checks expect 6
    // back.
    game.levelSM->SetPendingStateIndex(6);

    Core::MemoryFile saved;
    game.WriteGameState(saved);

    // Everything changes, then the saved state comes back.
    game.Update(1.0f / 60.0f);
    game.totalScore = 1;
    game.stage = 1;
    game.introRunning = 1;
    game.creditsRequested = 0;
    // The reader wraps a copy of the saved record's bytes, so the writes that follow leave saved
    // unchanged.
    Core::MemoryFile reader(saved.GetData(), saved.GetSize());
    ASSERT_TRUE(game.ReadGameState(reader));
    Core::MemoryFile again;
    game.WriteGameState(again);
    // Writing the state again and comparing whole buffers proves that every field came back, not
    // only the three checked by name.
    EXPECT_EQ(again.GetBuffer(), saved.GetBuffer());
    EXPECT_EQ(game.stage, 3);
    EXPECT_EQ(game.totalScore, 1230);
    EXPECT_EQ(game.levelSM->GetPendingStateIndex(), 6u);

    // A record cut anywhere is refused whole.
    game.stage = 2;
    // The stage is changed first, so a read that applied only part of a record would show in this
    // snapshot.
    Core::MemoryFile before;
    game.WriteGameState(before);
    // Every prefix from empty to one byte short of the record is tried.
    for (std::uint32_t size = 0; size < saved.GetSize(); ++size)
    {
        Core::MemoryFile cut(saved.GetData(), size);
        EXPECT_FALSE(game.ReadGameState(cut)) << size;
        Core::MemoryFile now;
        game.WriteGameState(now);
        // The ASSERT stops at the first length that alters the game, because every later
        // comparison would start from a changed state.
        ASSERT_EQ(now.GetBuffer(), before.GetBuffer()) << size;
    }
}

} // namespace my_game_display_test

namespace my_game_display_test
{

using namespace BrillowTest;

// The bytes are copied into a vector, so two saves can be compared by value and passed straight to
// LoadGame.
std::vector<std::uint8_t> SaveGameBytes(MyGame& game)
{
    Core::MemoryFile file;
    game.SaveGame(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Each field gets a value that differs from the reset values, and the machine gets a pending state
// of 6.
void SetPlayedState(MyGame& game)
{
    game.totalScore = 4321;
    game.levelScore = 12;
    game.pointsNeeded = 30;
    game.playStarted = 1;
    game.stage = 3;
    game.startRequested = 1;
    game.playerLost = 1;
    game.muted = 1;
    game.introRunning = 0;
    game.levelSM->SetPendingStateIndex(6);
}

TEST_F(MyGameDisplayTest, ASavedGameCarriesTheGameDataAndTheMachine)
{
    // Level 1 is a plain level, which a save can carry.
    MyGame& game = MakeGame(1);
    Tick();
    SetPlayedState(game);
    // Only the pending index is set by hand, so the current index is captured to check that
    // loading restores it as saved.
    const std::uint32_t machineState = game.levelSM->GetCurrentStateIndex();
    const std::vector<std::uint8_t> saved = SaveGameBytes(game);

    game.totalScore = 0;
    game.levelScore = 0;
    game.pointsNeeded = 10;
    game.playStarted = 0;
    game.stage = 5;
    game.startRequested = 0;
    game.playerLost = 0;
    game.muted = 0;
    game.introRunning = 1;
    game.levelSM->SetPendingStateIndex(2);
    std::string error;
    // On failure, LoadGame fills error with a reason, and the ASSERT prints it.
    ASSERT_TRUE(game.LoadGame(saved, error)) << error;

    EXPECT_EQ(game.totalScore, 4321);
    EXPECT_EQ(game.levelScore, 12);
    EXPECT_EQ(game.pointsNeeded, 30);
    EXPECT_EQ(game.playStarted, 1);
    EXPECT_EQ(game.stage, 3);
    EXPECT_EQ(game.startRequested, 1);
    EXPECT_EQ(game.playerLost, 1);
    EXPECT_EQ(game.muted, 1);
    EXPECT_EQ(game.introRunning, 0);
    ASSERT_TRUE(game.levelSM);
    EXPECT_EQ(game.levelSM->GetCurrentStateIndex(), machineState);
    EXPECT_EQ(game.levelSM->GetPendingStateIndex(), 6u);
    // Saving again after the load must reproduce the earlier bytes exactly.
    EXPECT_EQ(SaveGameBytes(game), saved);
}

TEST_F(MyGameDisplayTest, ASaveCutInsideTheGamesRecordChangesNothing)
{
    MyGame& game = MakeGame(1);
    Tick();
    SetPlayedState(game);
    Core::MemoryFile record;
    game.WriteGameState(record);
    const std::vector<std::uint8_t> saved = SaveGameBytes(game);
    // The save must be longer than the game's record, so the cut loop has bytes before its start.
    ASSERT_GT(saved.size(), record.GetSize());

    game.stage = 2;
    game.totalScore = 77;
    game.levelSM->SetPendingStateIndex(4);
    const std::vector<std::uint8_t> running = SaveGameBytes(game);
    // The first length is where the last record-sized span of the save begins; the loop stops one
    // byte short of the whole save, so every cut ends inside that span.
    for (std::size_t length = saved.size() - record.GetSize(); length < saved.size(); ++length)
    {
        std::string error;
        const std::vector<std::uint8_t> cut(saved.begin(),
                                            saved.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(game.LoadGame(cut, error)) << length;
        // A refused load must also explain itself through error.
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(game.stage, 2);
        EXPECT_EQ(game.totalScore, 77);
        // The snapshot running was taken after the changes, so an unchanged game yields the same
        // bytes after each failed load.
        ASSERT_EQ(SaveGameBytes(game), running) << length;
    }
}

// The game carries the real session layer and updates it every frame, but
// never starts it: no layer is active in the process, through a level
// switch too.
TEST_F(MyGameDisplayTest, TheGameUpdatesItsSessionLayerEveryFrameWithoutEverStartingIt)
{
    MyGame& game = MakeGame();
    ASSERT_NE(game.GetNetworkEngine(), nullptr);
    // The first frame has no time step and updates nothing.
    Tick();
    // The counter is static because the observer is a lambda without captures, passed where a
    // plain callback is expected.
    static int updates = 0;
    updates = 0;
    Velkor::ZibNet::SetCallObserver(
        [](const char* operation, void*) { updates += std::string(operation) == "Update" ? 1 : 0; }, nullptr);
    Tick(5);
    game.ChangeLevel(1);
    Tick(5);
    Velkor::ZibNet::SetCallObserver(nullptr, nullptr);
    // Ten is one Update per frame over the 5 + 5 frames, with no frame skipped across the level
    // change.
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(Velkor::ZibNet::GetActive(), nullptr);
    EXPECT_FALSE(game.GetNetworkEngine()->IsActive());
    EXPECT_FALSE(game.IsNetworkGame());
}

} // namespace my_game_display_test
