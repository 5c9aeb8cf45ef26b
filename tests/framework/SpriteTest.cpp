/*
 * Tests how a sprite animation cuts a generated sheet into a grid of frames, and how a sprite over
 * such animations plays, guards its setters, answers out-of-range queries and copies itself. The
 * SpriteAnimationTest cases build a Velkor::SpriteAnimation straight from a sheet written by
 * SheetFolder and read back its engine animation. The SpriteTest fixture builds walk (two 32 x 32
 * frames of 0.5 s) and jump (three 32 x 32 frames of 0.25 s) and one sprite over both, in that
 * order, and moves time only through the engine sprite's AdvanceFrame. Each test gets a fresh
 * fixture, so no sprite state carries over.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "SpriteTestSupport.h"

#include "core/Core_ResourceReport.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_Sprite.h"

#include <gtest/gtest.h>

#include <utility>

namespace sprite_test
{

using SpriteTest::MakeAnimation;
using SpriteTest::SheetFolder;

// One grid case: a sheet's size and grid, one delay per frame, the cell size the cut must give and
// the expected column and row of each frame.
struct GridCase
{
    int width, height, columns, rows;
    // The number of delays is the number of frames, which may be fewer than the grid's cells.
    std::vector<float> delays;
    int frameWidth, frameHeight;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
};

TEST(SpriteAnimationTest, CutsTheSheetRowByRowFromTheTopLeftCell)
{
    SheetFolder folder;
    // Worked cells: 256 / 4 and 64 / 1 give 64 x 64, and three delays use three of the four cells
    // in row 0; 96 / 3 and 64 / 2 give 32 x 32, and five delays fill row 0 before taking columns 0
    // and 1 of row 1.
    const GridCase cases[] = {
        {256, 64, 4, 1, {0.1f, 0.1f, 0.2f}, 64, 64, {{0, 0}, {1, 0}, {2, 0}}},
        {96, 64, 3, 2, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 32, 32, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        // A sheet that does not divide evenly: the cell size is truncated.
        {100, 50, 3, 2, {0.5f}, 33, 25, {{0, 0}}},
    };
    // Gives each case its own sheet file and labels its trace.
    int index = 0;
    for (const GridCase& grid : cases)
    {
        SCOPED_TRACE(index);
        const std::string sheet =
            folder.Sheet("grid" + std::to_string(index++) + ".png", grid.width, grid.height);
        Velkor::SpriteAnimation animation(sheet, grid.columns, grid.rows, grid.delays);
        const Engine::SpriteAnimation& engine = *animation.GetEngineAnimation();
        EXPECT_EQ(engine.GetFrameWidth(), grid.frameWidth);
        EXPECT_EQ(engine.GetFrameHeight(), grid.frameHeight);
        // Asserted, not expected, so the loop below never asks for a frame the animation does not
        // have.
        ASSERT_EQ(engine.GetFramesCount(), grid.cells.size());
        for (std::uint32_t i = 0; i < grid.cells.size(); ++i)
        {
            EXPECT_EQ(engine.GetFrame(i).column, grid.cells[i].first) << "frame " << i;
            EXPECT_EQ(engine.GetFrame(i).row, grid.cells[i].second) << "frame " << i;
            EXPECT_EQ(engine.GetFrame(i).delay, grid.delays[i]);
        }
        // The loop runs over every frame while the own fields stay 0.
        EXPECT_EQ(engine.GetLoopStartingFrame(), 0);
        // The loop ends on the last frame, e.g. three delays give 2.
        EXPECT_EQ(engine.GetLoopEndingFrame(), static_cast<std::int32_t>(grid.delays.size()) - 1);
        EXPECT_EQ(animation.GetOwnLoopEndingFrame(), 0u);
        // The engine texture carries the sheet's path as its name.
        EXPECT_EQ(engine.GetTexture()->GetName(), sheet);
    }
}

// The setters on the framework animation reach its engine animation at once, while the framework
// keeps its own copy of the loop start.
TEST(SpriteAnimationTest, NameAndLoopRangeReachTheEngineAnimation)
{
    SheetFolder folder;
    Velkor::SpriteAnimation animation(folder.Sheet("walk.png", 64, 16), 4, 1, {0.1f, 0.1f, 0.1f, 0.1f});
    animation.SetName("walk");
    animation.SetLoopStartingFrame(1);
    animation.SetLoopEndingFrame(2);
    EXPECT_EQ(animation.GetEngineAnimation()->GetName(), "walk");
    EXPECT_EQ(animation.GetEngineAnimation()->GetLoopStartingFrame(), 1);
    EXPECT_EQ(animation.GetEngineAnimation()->GetLoopEndingFrame(), 2);
    EXPECT_EQ(animation.GetOwnLoopStartingFrame(), 1u);
}

// Zero or negative columns or rows must give an empty animation and a report that names the sheet.
TEST(SpriteAnimationTest, AGridWithoutColumnsOrRowsHasNoFramesAndNamesTheSheet)
{
    SheetFolder folder;
    const std::string sheet = folder.Sheet("broken.png", 64, 64);
    for (const auto& grid : {std::pair{0, 1}, std::pair{2, 0}, std::pair{-3, 2}})
    {
        // The same sheet is used in every round, and each captured report must still name it, so
        // the record of reported resources is cleared first.
        Core::ForgetReportedResources();
        testing::internal::CaptureStderr();
        Core::RefPtr<Velkor::SpriteAnimation> animation(
            new Velkor::SpriteAnimation(sheet, grid.first, grid.second, {0.1f, 0.1f}));
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(animation->GetEngineAnimation()->GetFramesCount(), 0u);
        EXPECT_EQ(animation->GetEngineAnimation()->GetFrameWidth(), 0);
        EXPECT_NE(report.find("broken.png"), std::string::npos) << report;
        // A sprite of it shows and plays nothing.
        Velkor::Sprite sprite({animation});
        sprite.Play(true);
        // A full second with playing on still leaves the frame at 0, and the delay getter answers
        // 0 for a frame that does not exist.
        sprite.GetEngineSprite()->AdvanceFrame(1.0f);
        EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
        EXPECT_EQ(sprite.GetFrameDelay(0, 0), 0.0f);
    }
}

// A sheet that cannot be read is replaced by a texture of nonzero width, and the grid is still cut
// into one frame per delay.
TEST(SpriteAnimationTest, AMissingSheetGivesThePatternAndStillCutsTheGrid)
{
    Core::ForgetReportedResources();
    testing::internal::CaptureStderr();
    Velkor::SpriteAnimation animation("/nonexistent/Sheet.png", 2, 2, {0.1f, 0.1f, 0.1f});
    // Captured only to keep the missing-file report out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(animation.GetEngineAnimation()->GetFramesCount(), 3u);
    EXPECT_GT(animation.GetEngineAnimation()->GetTexture()->GetWidth(), 0u);
}

// Two animations of frames 0.5 s long.
class SpriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        walk = MakeAnimation(folder.Sheet("walk.png", 64, 32), 2, 1, 2, 0.5f);
        walk->SetName("walk");
        jump = MakeAnimation(folder.Sheet("jump.png", 96, 32), 3, 1, 3, 0.25f);
        jump->SetName("jump");
        sprite = new Velkor::Sprite({walk, jump});
    }

    // Drives the engine sprite directly, so only the sprite's own playback and speed decide what
    // advances.
    void Advance(float dt) { sprite->GetEngineSprite()->AdvanceFrame(dt); }

    SheetFolder folder;
    Core::RefPtr<Velkor::SpriteAnimation> walk;
    Core::RefPtr<Velkor::SpriteAnimation> jump;
    Core::RefPtr<Velkor::Sprite> sprite;
};

TEST_F(SpriteTest, PlaysOnlyAfterPlayAndAdvancesOnlyPastTheDelay)
{
    // The engine sprite hangs under the sprite's node.
    EXPECT_EQ(sprite->GetEngineSprite()->GetParent(), sprite->GetNode().Get());
    // Before Play, no amount of time moves the frame.
    Advance(2.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    sprite->Play(true);
    // A timer that reaches the delay exactly does not advance the frame.
    Advance(0.25f);
    Advance(0.25f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    // Walk's delay is 0.5: 0.25 + 0.25 reaches it exactly and stays on frame 0, and the third 0.25
    // brings the timer to 0.75, past it.
    Advance(0.25f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1u);
    // Stopping also rewinds to frame 0.
    sprite->Play(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    EXPECT_FALSE(sprite->IsPlaying());
}

TEST_F(SpriteTest, SettersKeepTheirGuards)
{
    // A negative speed is clamped to 0.
    sprite->SetAnimationSpeed(-2.0f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 0.0f);
    sprite->SetAnimationSpeed(1.5f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 1.5f);

    // The current index returns at once, force or not: the engine sprite
    // would otherwise rewind to frame 0.
    sprite->SetCurrentFrameIndex(1, false);
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(0, true), 0u);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1u);
    sprite->Play(true);
    Advance(0.3f);
    EXPECT_EQ(sprite->SetCurrentFrameIndex(1, true), 1u);
    // At speed 1.5, 0.3 s puts 0.45 on the timer, below the 0.5 delay, and setting the current
    // frame again keeps it.
    EXPECT_FLOAT_EQ(sprite->GetEngineSprite()->GetFrameTimer(), 0.3f * 1.5f);

    // Out of range: ignored.
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(2, true), 0u);
    EXPECT_EQ(sprite->SetCurrentFrameIndex(2, true), 1u);

    EXPECT_EQ(sprite->SetCurrentAnimationIndex(1, false), 1u);
    // Changing the animation starts it at frame 0.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    // An unknown name leaves the current animation.
    sprite->SetCurrentAnimationName("run", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0u);
    sprite->SetCurrentAnimationName("jump", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1u);

    sprite->SetFlipHorizontal(true);
    sprite->SetFlipVertical(true);
    // Each flip flag is kept on its own.
    sprite->SetFlipVertical(false);
    EXPECT_TRUE(sprite->GetFlipHorizontal());
    EXPECT_FALSE(sprite->GetFlipVertical());
    sprite->SetHUDObject(true);
    // The HUD flag is the engine sprite's overlay flag.
    EXPECT_TRUE(sprite->GetEngineSprite()->IsOverlay());
    EXPECT_TRUE(sprite->IsHUDObject());
}

TEST_F(SpriteTest, FrameGettersAnswerZeroOutOfRange)
{
    EXPECT_EQ(sprite->GetFrameDelay(1, 2), 0.25f);
    EXPECT_EQ(sprite->GetFramesCount(1), 3u);
    EXPECT_EQ(sprite->GetFrameWidth(1), 32);
    EXPECT_EQ(sprite->GetFrameHeight(0), 32);
    EXPECT_EQ(sprite->GetAnimationFrameCounts(), (std::vector<std::uint32_t>{2, 3}));
    // Each pair misses by one side: a frame past walk's two, an animation past the two, and the
    // largest unsigned value as animation or frame.
    const std::pair<std::uint32_t, std::uint32_t> outside[] = {
        {0, 2}, {2, 0}, {0xFFFFFFFF, 0}, {1, 0xFFFFFFFF}};
    for (const auto& [animation, frame] : outside)
    {
        EXPECT_EQ(sprite->GetFrameDelay(animation, frame), 0.0f) << animation << ", " << frame;
    }
    EXPECT_EQ(sprite->GetFramesCount(2), 0u);
    EXPECT_EQ(sprite->GetFrameWidth(7), 0);
    EXPECT_EQ(sprite->GetFrameHeight(7), 0);

    // A default sprite (what a read completes) has no engine sprite at all.
    Velkor::Sprite empty;
    empty.Play(true);
    EXPECT_EQ(empty.SetCurrentAnimationIndex(1, true), 0u);
    EXPECT_EQ(empty.GetFrameDelay(0, 0), 0.0f);
    EXPECT_FALSE(empty.IsHUDObject());
    // Without an actor the collision actor index is -1.
    EXPECT_EQ(empty.GetCollisionActorIndex(), -1);
}

TEST_F(SpriteTest, ACopySharesTheAnimationsAndKeepsItsOwnState)
{
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(2, false);
    sprite->SetFlipHorizontal(true);
    sprite->SetCollisionActorIndex(4);
    sprite->SetVisibleCollisionData(true);
    sprite->SetCollisionDataColor(1.0f, 0.0f, 0.0f, 1.0f);
    Core::RefPtr<Velkor::Sprite> copy(static_cast<Velkor::Sprite*>(sprite->Clone()));
    ASSERT_TRUE(copy->GetEngineSprite());
    // The copy gets its own engine sprite under its own node, but shares the engine animations.
    EXPECT_NE(copy->GetEngineSprite(), sprite->GetEngineSprite());
    EXPECT_EQ(copy->GetEngineSprite()->GetParent(), copy->GetNode().Get());
    EXPECT_EQ(copy->GetEngineSprite()->GetAnimation(1), jump->GetEngineAnimation());
    EXPECT_EQ(copy->GetCurrentAnimationIndex(), 1u);
    EXPECT_EQ(copy->GetCurrentFrameIndex(), 2u);
    EXPECT_TRUE(copy->GetFlipHorizontal());
    EXPECT_EQ(copy->GetCollisionActorIndex(), 4);
    EXPECT_TRUE(copy->GetVisibleCollisionData());
    EXPECT_EQ(copy->GetCollisionDataColor().x, 1.0f);
    EXPECT_EQ(copy->GetAnimationFrameCounts(), sprite->GetAnimationFrameCounts());

    // Changing the copy's frame leaves the original's.
    copy->SetCurrentFrameIndex(0, false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2u);
}

} // namespace sprite_test
