/*
 * Tests sprite playback, frame selection, drawing and archiving. A sprite animation describes
 * frames as cells of a sheet texture, each with a delay, plus a loop range clamped to the frame
 * list. A sprite holds a list of animations and steps the current frame as Update or AdvanceFrame
 * add scaled time. Depending on its settings, a sprite wraps within the loop range or stops at the
 * last frame, and its draw queues a blended item sized by the cell and mirrored by the flips.
 * Archive tests write a sprite or animation to a memory file and read it back. They also patch
 * single values in the bytes to check which records are refused and what a refused read leaves
 * unchanged.
 */
#include "DrawableTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sprite_test
{

using Core::RefPtr;
using Engine::Sprite;
using Engine::SpriteAnimation;
using Engine::SpriteFrame;

// A 128 x 64 sheet of 32 x 32 cells, four to a row.
RefPtr<Renderer::ITexture> Sheet()
{
    // The path holds a directory. The archive test reads the name back with that directory
    // removed.
    return RefPtr<Renderer::ITexture>(new SceneTest::FakeTexture("C:\\Sheets\\walk.png", 128, 64));
}

// `count` frames numbered row by row, each shown for `delay`.
RefPtr<SpriteAnimation> Animation(std::uint32_t count, float delay, const std::string& name = "")
{
    std::vector<SpriteFrame> frames;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Frames fill the sheet row by row, four cells per row. For example, frame 5 is column 1,
        // row 1.
        frames.push_back({i % 4, i / 4, delay});
    }
    // With a 32 x 32 cell on the 128 x 64 sheet, each cell spans 0.25 of u and 0.5 of v.
    RefPtr<SpriteAnimation> animation(new SpriteAnimation(Sheet(), 32, 32, frames));
    animation->SetName(name);
    return animation;
}

RefPtr<Sprite> Playing(const RefPtr<SpriteAnimation>& animation)
{
    RefPtr<Sprite> sprite(new Sprite({animation}));
    sprite->SetPlaying(true);
    return sprite;
}

TEST(Sprite, AFrameAdvancesOnlyOnceTheTimerExceedsItsDelay)
{
    const RefPtr<Sprite> sprite = Playing(Animation(3, 0.5f));
    // Two steps of 0.25 bring the timer to exactly the 0.5 delay. That does not exceed the delay,
    // so the frame stays 0 until the next small step.
    sprite->AdvanceFrame(0.25f);
    sprite->AdvanceFrame(0.25f);
    EXPECT_EQ(sprite->GetFrameTimer(), 0.5f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    sprite->AdvanceFrame(0.001f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1u);
    // Advancing resets the timer to zero rather than carrying the excess over.
    EXPECT_EQ(sprite->GetFrameTimer(), 0.0f);
    // A step over several delays still moves one frame.
    sprite->AdvanceFrame(10.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2u);
    // The speed scales the step; a stopped sprite does not move.
    sprite->SetAnimationSpeed(0.0f);
    sprite->AdvanceFrame(10.0f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2u);
    // This sprite was never set playing, so Update leaves it on frame 0.
    const RefPtr<Sprite> stopped(new Sprite({Animation(3, 0.5f)}));
    stopped->Update(10.0f);
    EXPECT_EQ(stopped->GetCurrentFrameIndex(), 0u);
}

TEST(Sprite, LoopRangeRepeatsAndMarksEachWrap)
{
    const RefPtr<SpriteAnimation> animation = Animation(6, 0.1f);
    animation->SetLoopStartingFrame(2);
    animation->SetLoopEndingFrame(4);
    const RefPtr<Sprite> sprite = Playing(animation);
    std::vector<std::uint32_t> shown{sprite->GetCurrentFrameIndex()};
    std::vector<bool> ends{sprite->IsEndOfAnimation()};
    // With a 0.1 delay, each 0.2 update moves exactly one frame. The frames run 0 to 4, then wrap
    // back to the loop start 2.
    for (int i = 0; i < 8; ++i)
    {
        sprite->Update(0.2f);
        shown.push_back(sprite->GetCurrentFrameIndex());
        ends.push_back(sprite->IsEndOfAnimation());
    }
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 2, 3, 4, 2}));
    // The end flag is true only on the updates that wrapped from 4 to 2, and playing continues
    // through the wraps.
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, false, false, true, false, false, true}));
    EXPECT_TRUE(sprite->IsPlaying());
}

TEST(Sprite, WithoutLoopItStopsOnTheLastFrameAndPlayingRestartsIt)
{
    const RefPtr<Sprite> sprite = Playing(Animation(3, 0.1f));
    sprite->SetLoop(false);
    for (int i = 0; i < 5; ++i)
    {
        sprite->Update(0.2f);
    }
    // With looping off, the sprite holds the last frame, stops playing and reports the end.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2u);
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_TRUE(sprite->IsEndOfAnimation());

    sprite->SetPlaying(true);
    // Starting playback again after the end rewinds to frame 0.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    EXPECT_TRUE(sprite->IsPlaying());
    sprite->Update(0.2f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1u);

    // A paused sprite resumes where it was; stopping rewinds.
    sprite->Pause();
    sprite->Update(0.2f);
    sprite->SetPlaying(true);
    // Update while paused did not move the frame, and playing resumes at frame 1.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1u);
    sprite->SetPlaying(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    EXPECT_FALSE(sprite->IsPaused());
}

TEST(Sprite, SelectsAnimationsAndFramesOnlyWithinRange)
{
    const RefPtr<Sprite> sprite(
        new Sprite({Animation(3, 0.1f, "idle"), Animation(5, 0.1f, "walk"), Animation(2, 0.1f, "walk")}));
    sprite->SetCurrentAnimationName("walk", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 1u);
    EXPECT_EQ(sprite->GetCurrentAnimationName(), "walk");
    sprite->SetCurrentFrameIndex(4, false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 4u);
    // Index 5 is past the five frames. The call keeps frame 4 and returns it.
    EXPECT_EQ(sprite->SetCurrentFrameIndex(5, true), 4u);
    // Frame 4 is column 0 of row 1, since the rows are four cells wide.
    EXPECT_EQ(sprite->GetCurrentFrame().column, 0u);
    EXPECT_EQ(sprite->GetCurrentFrame().row, 1u);

    // A name no animation has selects the first one, at frame 0.
    sprite->SetCurrentAnimationName("run", false);
    EXPECT_EQ(sprite->GetCurrentAnimationIndex(), 0u);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
    // Index 3 is past the three animations. The current index stays 0 and is returned, and
    // GetAnimation(3) yields nothing.
    EXPECT_EQ(sprite->SetCurrentAnimationIndex(3, true), 0u);
    EXPECT_FALSE(sprite->GetAnimation(3));

    sprite->GoToLastFrame(false);
    // The last frame of the three-frame first animation is 2.
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2u);
    sprite->GoToFirstFrame(false);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0u);
}

TEST(SpriteAnimation, LoopRangeIsClampedToTheFrames)
{
    struct Case
    {
        std::uint32_t frames;
        std::int32_t set;
        std::int32_t expected;
    };
    // Each case gives the frame count, the value set and the expected result. Values below zero
    // clamp to 0, values past the end clamp to the last frame, and with no frames every value
    // becomes 0.
    const Case cases[] = {{6, 3, 3}, {6, -3, 0}, {6, 6, 5}, {6, 1000, 5}, {0, 2, 0}, {0, -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, set " + std::to_string(c.set));
        const RefPtr<SpriteAnimation> animation = Animation(c.frames, 0.1f);
        // A new animation's loop ends on its last frame, or on 0 when it has no frames.
        EXPECT_EQ(animation->GetLoopEndingFrame(),
                  c.frames > 0 ? static_cast<std::int32_t>(c.frames) - 1 : 0);
        animation->SetLoopStartingFrame(c.set);
        animation->SetLoopEndingFrame(c.set);
        EXPECT_EQ(animation->GetLoopStartingFrame(), c.expected);
        EXPECT_EQ(animation->GetLoopEndingFrame(), c.expected);
    }
    // Frames past the end read as zeros instead of past the list.
    EXPECT_EQ(Animation(2, 0.5f)->GetFrame(7).delay, 0.0f);
}

TEST(Sprite, TextureMatrixPicksTheCellCountedFromTheTopOfTheSheet)
{
    const RefPtr<Sprite> sprite(new Sprite({Animation(8, 0.1f)}));
    struct Case
    {
        std::uint32_t frame;
        float u0, v0;
    };
    // Rows from the top: row 0 is the upper half of v (surfaces are bottom-up).
    const Case cases[] = {{0, 0.0f, 0.5f}, {3, 0.75f, 0.5f}, {5, 0.25f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        sprite->SetCurrentFrameIndex(c.frame, true);
        Math::Matrix4 matrix;
        sprite->GetFrameTextureMatrix(matrix);
        // The matrix maps the unit square onto the chosen cell. Its corners therefore give the
        // cell's low and high texture coordinates.
        const Math::Vector3 low = matrix * Math::Vector3(0.0f, 0.0f, 0.0f);
        const Math::Vector3 high = matrix * Math::Vector3(1.0f, 1.0f, 0.0f);
        EXPECT_FLOAT_EQ(low.x, c.u0);
        EXPECT_FLOAT_EQ(low.y, c.v0);
        EXPECT_FLOAT_EQ(high.x, c.u0 + 0.25f);
        EXPECT_FLOAT_EQ(high.y, c.v0 + 0.5f);
    }
}

class SpriteDrawTest : public DrawableTest::DrawableFixture
{
};

TEST_F(SpriteDrawTest, SubmitsTheFrameQuadMirroredByTheFlips)
{
    const RefPtr<Sprite> sprite(new Sprite({Animation(8, 0.1f)}));
    sprite->SetModulationColor(0.5f, 0.25f, 1.0f, 0.1f);
    sprite->SetOpacity(0.75f);
    sprite->SetFlipHorizontal(true);
    Place(sprite, 10.0f, 20.0f);
    scene->MakeCurrentAndUpdate(0.0f);
    sprite->Draw();
    sprite->SetFlipHorizontal(false);
    sprite->SetFlipVertical(true);
    sprite->Draw();

    const std::vector<Engine::RenderQueueItem>& items = scene->GetRenderQueue().GetBlendedItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].sprite);
    EXPECT_EQ(items[0].texture.Get(), sprite->GetCurrentAnimation()->GetTexture().Get());
    // The world scale is the 32-pixel cell size, negated on x for the horizontal flip. The
    // translation is the (10, 20) placement.
    EXPECT_EQ(items[0].worldMatrix.m[0], -32.0f);
    EXPECT_EQ(items[0].worldMatrix.m[5], 32.0f);
    EXPECT_EQ(items[0].worldMatrix.m[12], 10.0f);
    EXPECT_EQ(items[0].worldMatrix.m[13], 20.0f);
    // The second draw drops the horizontal flip and mirrors y instead.
    EXPECT_EQ(items[1].worldMatrix.m[0], 32.0f);
    EXPECT_EQ(items[1].worldMatrix.m[5], -32.0f);
    EXPECT_EQ(items[0].color.x, 0.5f);
    EXPECT_EQ(items[0].color.y, 0.25f);
    // Alpha is the 0.75 opacity, not the 0.1 given to SetModulationColor.
    EXPECT_EQ(items[0].color.w, 0.75f);
    // The texture matrix's v offset is 0.5, the one for frame 0 in the sheet test above.
    EXPECT_EQ(items[0].textureMatrix.m[13], 0.5f);

    // The world box is the frame rectangle under the parent.
    Math::BoundingBox box;
    sprite->GetWorldBoundingVolume(box);
    // The values are the (10, 20) placement plus or minus half the 32-pixel cell: 26 = 10 + 16, 4
    // = 20 - 16, 36 = 20 + 16.
    EXPECT_EQ(box.corners[0].x, 26.0f);
    EXPECT_EQ(box.corners[0].y, 4.0f);
    EXPECT_EQ(box.corners[5].y, 36.0f);
}

TEST_F(SpriteDrawTest, SpriteWithoutAnimationsDoesNothing)
{
    // With no animations, every call below must do nothing. The getters give an empty name and a
    // zero frame, and nothing is queued.
    const RefPtr<Sprite> sprite(new Sprite());
    sprite->SetPlaying(true);
    sprite->Update(1.0f);
    sprite->SetCurrentFrameIndex(0, true);
    sprite->GoToLastFrame(true);
    sprite->Draw();
    EXPECT_EQ(sprite->GetCurrentAnimationName(), "");
    EXPECT_EQ(sprite->GetCurrentFrame().delay, 0.0f);
    EXPECT_TRUE(scene->GetRenderQueue().GetBlendedItems().empty());
}

// Write `sprite` through an archive; answers the bytes.
std::vector<std::uint8_t> Archive(Sprite& sprite)
{
    // WriteObject writes the sprite's full object record, and the returned bytes are what the
    // archive tests decode or patch.
    Core::MemoryFile file;
    file.WriteObject(&sprite);
    return file.GetBuffer();
}

TEST(SpriteArchive, KeepsTheStateAndSharesAnAnimationListedTwice)
{
    const RefPtr<SpriteAnimation> walk = Animation(6, 0.25f, "walk");
    walk->SetLoopStartingFrame(1);
    walk->SetLoopEndingFrame(3);
    // The same walk animation fills slots 1 and 2, so reading back must restore one shared object,
    // not two copies.
    const RefPtr<Sprite> sprite(new Sprite({Animation(2, 0.1f, "idle"), walk, walk}));
    sprite->SetCurrentAnimationIndex(1, false);
    sprite->SetCurrentFrameIndex(4, false);
    sprite->SetPlaying(true);
    // The 0.125 step is below walk's 0.25 delay, so frame 4 stays and the timer keeps 0.125.
    sprite->Update(0.125f);
    sprite->Pause();
    sprite->SetLoop(false);
    sprite->SetFlipVertical(true);
    sprite->SetAnimationSpeed(2.0f);
    sprite->SetOpacity(0.5f);
    const std::vector<std::uint8_t> bytes = Archive(*sprite);

    Core::MemoryFile file;
    file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const RefPtr<Core::Object> object(file.ReadObject());
    ASSERT_FALSE(file.Failed());
    const auto* read = dynamic_cast<Sprite*>(object.Get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetAnimationsCount(), 3u);
    EXPECT_EQ(read->GetAnimation(1).Get(), read->GetAnimation(2).Get());
    EXPECT_EQ(read->GetCurrentAnimationName(), "walk");
    EXPECT_EQ(read->GetCurrentFrameIndex(), 4u);
    EXPECT_EQ(read->GetFrameTimer(), 0.125f);
    EXPECT_EQ(read->GetAnimationSpeed(), 2.0f);
    EXPECT_EQ(read->GetOpacity(), 0.5f);
    EXPECT_TRUE(read->IsPaused());
    // The pause survives the round trip, so the read sprite reports paused and not playing.
    EXPECT_FALSE(read->IsPlaying());
    EXPECT_FALSE(read->GetLoop());
    EXPECT_TRUE(read->GetFlipVertical());
    const RefPtr<SpriteAnimation> readWalk = read->GetAnimation(1);
    EXPECT_EQ(readWalk->GetFramesCount(), 6u);
    // Frame 5 is read back on row 1 (5 / 4), with its delay kept.
    EXPECT_EQ(readWalk->GetFrame(5).row, 1u);
    EXPECT_EQ(readWalk->GetFrame(5).delay, 0.25f);
    EXPECT_EQ(readWalk->GetLoopStartingFrame(), 1);
    EXPECT_EQ(readWalk->GetLoopEndingFrame(), 3);
    EXPECT_EQ(readWalk->GetFrameHeight(), 32);
    // Without an application the sheet's directory is empty.
    ASSERT_TRUE(readWalk->GetTexture());
    EXPECT_EQ(readWalk->GetTexture()->GetName(), "\\walk.png");
}

// Offsets into a sprite's archive record, from its end: the two indices
// sit before the six flags.
constexpr std::size_t CurrentAnimationFromEnd = 6 + 4;
constexpr std::size_t CurrentFrameFromEnd = 6 + 8;

TEST(SpriteArchive, IndicesOutsideTheAnimationsAreRefused)
{
    const RefPtr<Sprite> sprite(new Sprite({Animation(2, 0.1f, "idle"), Animation(5, 0.1f, "walk")}));
    const std::vector<std::uint8_t> bytes = Archive(*sprite);
    struct Case
    {
        const char* what;
        std::size_t fromEnd;
        std::int32_t value;
        bool accepted;
    };
    // The sprite starts on animation 0, which has two frames. Frame 1 is accepted; 2 and -1 are
    // refused. Animation index 1 is accepted with frame 0, while 2 and -5 fall outside the two
    // animations.
    const Case cases[] = {
        {"last frame of animation 0", CurrentFrameFromEnd, 1, true},
        {"frame past animation 0", CurrentFrameFromEnd, 2, false},
        {"negative frame", CurrentFrameFromEnd, -1, false},
        {"animation 1", CurrentAnimationFromEnd, 1, true},
        {"animation past the list", CurrentAnimationFromEnd, 2, false},
        {"negative animation", CurrentAnimationFromEnd, -5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> patched = bytes;
        // Copies the four bytes of the int32, in host byte order, over the stored value.
        std::memcpy(patched.data() + patched.size() - c.fromEnd, &c.value, 4);
        Core::MemoryFile file;
        file.Write(patched.data(), static_cast<std::uint32_t>(patched.size()));
        const RefPtr<Core::Object> object(file.ReadObject());
        EXPECT_EQ(!file.Failed(), c.accepted);
    }
}

TEST(SpriteArchive, LoopRangeOutsideTheFramesIsRefused)
{
    const RefPtr<SpriteAnimation> animation = Animation(3, 0.1f);
    Core::MemoryFile whole;
    animation->Write(whole);
    const std::vector<std::uint8_t> bytes = whole.GetBuffer();
    // Loop start, loop end, frame width, frame height close the record.
    struct Case
    {
        std::size_t fromEnd;
        std::int32_t value;
        bool accepted;
    };
    // The record's last four ints are loop start at 16 bytes from the end and loop end at 12. With
    // three frames, start 2 and end 0 are accepted, while 3, -1 and 7 are refused.
    const Case cases[] = {{16, 2, true}, {16, 3, false}, {16, -1, false}, {12, 0, true}, {12, 7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fromEnd) + ": " + std::to_string(c.value));
        std::vector<std::uint8_t> patched = bytes;
        std::memcpy(patched.data() + patched.size() - c.fromEnd, &c.value, 4);
        Core::MemoryFile file;
        file.Write(patched.data(), static_cast<std::uint32_t>(patched.size()));
        const RefPtr<SpriteAnimation> target = Animation(1, 0.5f, "kept");
        // The target already has one frame and the name "kept". It must keep both when the read is
        // refused, and take the three frames and the empty name when it is accepted.
        target->Read(file);
        EXPECT_EQ(!file.Failed(), c.accepted);
        EXPECT_EQ(target->GetFramesCount(), c.accepted ? 3u : 1u);
        EXPECT_EQ(target->GetName(), c.accepted ? "" : "kept");
    }

    // A frame count beyond what the record holds is refused before anything
    // is allocated.
    Core::MemoryFile huge;
    // The record holds only a frame count, with no frame data after it.
    huge << std::uint32_t{0x10000000};
    const RefPtr<SpriteAnimation> target = Animation(1, 0.5f);
    target->Read(huge);
    EXPECT_TRUE(huge.Failed());
    EXPECT_EQ(target->GetFramesCount(), 1u);
}

TEST(SpriteArchive, AnAnimationSlotHoldingAnotherObjectIsRefused)
{
    // A sprite record whose one animation reference names the sprite itself.
    Core::MemoryFile file;
    // The second reference repeats the class name and id of the outer record.
    file << std::uint8_t{1} << std::string("Engine::Sprite") << std::uint32_t{1};
    Engine::Node().Write(file);
    file << std::uint32_t{1};
    file << std::uint8_t{1} << std::string("Engine::Sprite") << std::uint32_t{1};
    const RefPtr<Core::Object> object(file.ReadObject());
    // The read fails, yet it still returns a sprite, and that sprite keeps no animation from the
    // rejected slot.
    EXPECT_TRUE(file.Failed());
    ASSERT_NE(dynamic_cast<Sprite*>(object.Get()), nullptr);
    EXPECT_EQ(static_cast<Sprite&>(*object).GetAnimationsCount(), 0u);
}

} // namespace sprite_test
