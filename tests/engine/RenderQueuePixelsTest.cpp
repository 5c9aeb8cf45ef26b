// The pictures the render queue draws, compared pixel for pixel with the
// ones it drew before its draw loop learnt to skip settings that were
// already in place. The recorded checksums are of Mesa's software
// rasteriser (llvmpipe) under Xvfb, which draws the same pixels every run.

#include "RenderQueuePixels.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "../renderer/ImageFiles.h"

#include "core/Core_Random.h"
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "pal/PAL_Window.h"
#include "renderer/Renderer_OGLRenderer.h"
#include "renderer/Renderer_TextureCache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace render_queue_pixels_test
{

constexpr int Size = 320;
constexpr int SpriteCount = 2000;
constexpr int TextureCount = 8;

// These tests draw through OpenGL: whether there is a display, with error
// reports sent to standard error.
bool OnDisplay()
{
    setenv("ENGINE_HEADLESS", "1", 1);
    return std::getenv("DISPLAY") != nullptr;
}

// 2,000 sprites over eight textures at random places, sizes, depths and
// colours, a third of them see-through, then one frame through the queue.
TEST(RenderQueuePixels, TwoThousandSpritesDrawTheRecordedPicture)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    Renderer::DisplayDescription description;
    description.width = Size;
    description.height = Size;
    description.refreshRate = 85;
    Renderer::OGLRenderer::ChoosePixelFormat(description);
    const auto window = std::make_unique<PAL::Window>(Size, Size);
    window->SetVisible(true);
    description.window = window.get();
    Core::RefPtr<Renderer::OGLRenderer> renderer = Renderer::OGLRenderer::Create(description);
    ASSERT_TRUE(renderer);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Size) * Size * 3);
    {
        const Core::RefPtr<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        renderer->SetProjectionMatrix(Math::Matrix4::Perspective(45.0f, 1.0f, 1.0f, 1000.0f));
        renderer->SetViewMatrix(Math::Matrix4::Translation(0.0f, 0.0f, -100.0f));
        renderer->ClearBuffers(Math::Vector4(0.1f, 0.1f, 0.2f, 1.0f), 1.0f, 0);
        // Files that do not exist load as the renderer's test pattern.
        std::vector<Core::RefPtr<Renderer::ITexture>> textures;
        for (int t = 0; t < TextureCount; ++t)
        {
            textures.emplace_back(Renderer::LoadTexture("pixels_sprite_" + std::to_string(t) + ".png", false));
        }
        Core::SeedRandom(11);
        const auto uniform = [](float low, float high)
        { return low + (high - low) * static_cast<float>(Core::Random()) / Core::RandomMaximum; };
        Engine::RenderQueue& queue = scene->GetRenderQueue();
        for (int i = 0; i < SpriteCount; ++i)
        {
            Engine::RenderQueueItem item;
            item.sprite = true;
            item.texture = textures[static_cast<std::size_t>(i % TextureCount)];
            // Drawn one at a time, in the order the recorded picture was
            // made with: a call's arguments may be evaluated in any order,
            // and compilers differ in it.
            const float scaleY = uniform(1, 8);
            const float scaleX = uniform(1, 8);
            const float z = uniform(-10, 10);
            const float y = uniform(-40, 40);
            const float x = uniform(-40, 40);
            const float blue = uniform(0, 1);
            const float green = uniform(0, 1);
            const float red = uniform(0, 1);
            item.worldMatrix = Math::Matrix4::Translation(x, y, z) * Math::Matrix4::Scale(scaleX, scaleY, 1.0f);
            item.color = Math::Vector4(red, green, blue, i % 3 == 0 ? 0.5f : 1.0f);
            item.drawRangeIndex = 0;
            queue.Submit(item);
        }
        queue.Flush();
        queue.Clear();
        renderer->ReadPixels(pixels.data());
    }
    renderer.Reset();
    EXPECT_EQ(RenderQueuePixels::Checksum(pixels.data(), pixels.size()), 0x2DE897C5A89CFB1Eull);
}

// The pictures of sprites drawn in one flush, where the queue may gather
// them into few draws, and of the same sprites flushed one at a time, on a
// window of 160 pixels with the camera 60 units in front of z = 0. Three
// textures differ in every texel, so a sprite drawn with another's texture
// or out of its turn shows.
struct TogetherAndOneByOne
{
    std::size_t differing = 0; // bytes that differ between the two pictures
    std::size_t drawn = 0;     // bytes the sprites changed
    std::size_t bytes = 0;
};

// `makeItems` gets the three textures and returns the sprites back to front.
template <class MakeItems>
void DrawTogetherAndOneByOne(MakeItems makeItems, TogetherAndOneByOne& result)
{
    constexpr int Side = 160;
    Renderer::DisplayDescription description;
    description.width = Side;
    description.height = Side;
    description.refreshRate = 85;
    Renderer::OGLRenderer::ChoosePixelFormat(description);
    const auto window = std::make_unique<PAL::Window>(Side, Side);
    window->SetVisible(true);
    description.window = window.get();
    Core::RefPtr<Renderer::OGLRenderer> renderer = Renderer::OGLRenderer::Create(description);
    ASSERT_TRUE(renderer);
    std::vector<std::uint8_t> together(static_cast<std::size_t>(Side) * Side * 3);
    std::vector<std::uint8_t> oneByOne(together.size());
    std::vector<std::uint8_t> empty(together.size());
    {
        const Core::RefPtr<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        renderer->SetProjectionMatrix(Math::Matrix4::Perspective(45.0f, 1.0f, 1.0f, 500.0f));
        renderer->SetViewMatrix(Math::Matrix4::Translation(0.0f, 0.0f, -60.0f));
        const RendererTest::TempDirectory folder;
        std::vector<Core::RefPtr<Renderer::ITexture>> textures;
        for (int t = 0; t < 3; ++t)
        {
            std::vector<RendererTest::Rgba> texels;
            for (int i = 0; i < 16; ++i)
            {
                texels.push_back({static_cast<std::uint8_t>(t == 0 ? 230 : 16 * i),
                                  static_cast<std::uint8_t>(t == 1 ? 220 : 40 + 8 * i),
                                  static_cast<std::uint8_t>(t == 2 ? 210 : 255 - 12 * i), 255});
            }
            const std::string path = folder.File("together_sprite_" + std::to_string(t) + ".png");
            ASSERT_TRUE(RendererTest::WritePng(path, 4, 4, texels));
            textures.emplace_back(Renderer::LoadTexture(path, false));
        }
        // Without fog, lighting, coordinate generation or clip planes the
        // queue takes its batched path, which is what is compared.
        ASSERT_TRUE(renderer->DrawsClipSpaceExactly());
        const std::vector<Engine::RenderQueueItem> items = makeItems(textures);
        Engine::RenderQueue& queue = scene->GetRenderQueue();
        const Math::Vector4 background(0.1f, 0.1f, 0.2f, 1.0f);

        renderer->ClearBuffers(background, 1.0f, 0);
        renderer->ReadPixels(empty.data());
        for (Engine::RenderQueueItem item : items)
        {
            queue.Submit(item);
        }
        queue.Flush();
        queue.Clear();
        renderer->ReadPixels(together.data());

        renderer->ClearBuffers(background, 1.0f, 0);
        for (Engine::RenderQueueItem item : items)
        {
            queue.Submit(item);
            queue.Flush();
            queue.Clear();
        }
        renderer->ReadPixels(oneByOne.data());
    }
    renderer.Reset();
    result.bytes = together.size();
    for (std::size_t i = 0; i < together.size(); ++i)
    {
        result.differing += together[i] != oneByOne[i] ? 1 : 0;
        result.drawn += together[i] != empty[i] ? 1 : 0;
    }
}

Engine::RenderQueueItem SpriteItem(const Core::RefPtr<Renderer::ITexture>& texture, const Math::Matrix4& world,
                                   const Math::Vector4& color)
{
    Engine::RenderQueueItem item;
    item.sprite = true;
    item.texture = texture;
    item.worldMatrix = world;
    item.color = color;
    item.drawRangeIndex = 0;
    return item;
}

// Turned, stretched and see-through sprites over three textures and two
// texture matrices, crowded so that most overlap, with one quad reaching
// behind the eye and one through the near plane.
TEST(RenderQueuePixels, SpritesDrawnTogetherGiveThePictureOfOneAtATime)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    TogetherAndOneByOne result;
    DrawTogetherAndOneByOne(
        [](const std::vector<Core::RefPtr<Renderer::ITexture>>& textures)
        {
            const Math::Matrix4 sheetCells[2] = {Math::Matrix4(),
                                                 Math::Matrix4::Translation(0.25f, 0.5f, 0.0f) *
                                                     Math::Matrix4::Scale(0.25f, 0.5f, 1.0f)};
            Core::SeedRandom(5);
            const auto uniform = [](float low, float high)
            { return low + (high - low) * static_cast<float>(Core::Random()) / Core::RandomMaximum; };
            std::vector<Engine::RenderQueueItem> items;
            for (int i = 0; i < 400; ++i)
            {
                const auto& texture = textures[static_cast<std::size_t>(i % 3)];
                const Math::Matrix4 world =
                    Math::Matrix4::Translation(uniform(-25, 25), uniform(-25, 25), uniform(-8, 8)) *
                    Math::Matrix4::RotationZ(uniform(0, 360)) *
                    Math::Matrix4::Scale(uniform(1, 10), uniform(1, 10), 1.0f);
                items.push_back(SpriteItem(
                    texture, world,
                    Math::Vector4(uniform(0, 1), uniform(0, 1), uniform(0, 1), i % 3 == 0 ? 0.5f : 1.0f)));
                items.back().textureMatrix = sheetCells[i % 5 == 0 ? 1 : 0];
            }
            // Behind the eye, and through the near plane (the eye is at z = 60).
            items[7].worldMatrix =
                Math::Matrix4::Translation(0.0f, 0.0f, 70.0f) * Math::Matrix4::Scale(40, 40, 1);
            items[8].worldMatrix = Math::Matrix4::Translation(2.0f, 1.0f, 59.5f) *
                                   Math::Matrix4::RotationZ(30.0f) * Math::Matrix4::Scale(6, 3, 1);
            // The queue draws back to front; flushed one by one they must come
            // in that order too.
            std::stable_sort(items.begin(), items.end(),
                             [](const Engine::RenderQueueItem& a, const Engine::RenderQueueItem& b)
                             { return a.worldMatrix.m[14] < b.worldMatrix.m[14]; });
            return items;
        },
        result);
    EXPECT_EQ(result.differing, 0u);
    // Most of the window is covered.
    EXPECT_GT(result.drawn, result.bytes / 2);
}

// Sprites whose edges come within fractions of a pixel of each other: the
// batches may only move a sprite ahead of another when no pixel can hold
// both. In each row a sprite of texture 0 far to the left lets the row's
// third sprite (texture 0 again) join its draw unless that sprite may touch
// the second's pixels; the gaps between the second and third run from a
// small overlap to just over a pixel, at edges on and between pixel
// centres.
TEST(RenderQueuePixels, SpritesThatNearlyTouchKeepTheirOrder)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    TogetherAndOneByOne result;
    DrawTogetherAndOneByOne(
        [](const std::vector<Core::RefPtr<Renderer::ITexture>>& textures)
        {
            // Window pixels per unit at z = 0: 80 over 60 tan(22.5 degrees).
            const float unit = 160.0f / (2.0f * 60.0f * std::tan(22.5f * 3.14159265f / 180.0f));
            const float gaps[] = {-0.3f, -0.1f, 0.0f, 0.1f, 0.45f, 1.0f};
            const float phases[] = {0.0f, 0.3f, 0.55f, 0.7f, 0.9f};
            std::vector<Engine::RenderQueueItem> items;
            float row = -75.0f;
            float depth = 0.0f;
            const auto add = [&](std::size_t texture, float left, float right, const Math::Vector4& color)
            {
                // Edges given in pixels from the window's centre, rows 3
                // pixels high with 2 between them.
                const float centre = 0.5f * (left + right) / unit;
                items.push_back(SpriteItem(textures[texture],
                                           Math::Matrix4::Translation(centre, (row + 1.5f) / unit, depth) *
                                               Math::Matrix4::Scale((right - left) / unit, 3.0f / unit, 1.0f),
                                           color));
                // Equal depths may be drawn in either order: each sprite
                // lies a little nearer than the one before (moving its
                // edges by less than a hundredth of a pixel).
                depth += 0.0001f;
            };
            for (const float phase : phases)
            {
                for (const float gap : gaps)
                {
                    const float edge = -20.0f + phase;
                    add(0, -78.0f, -72.0f, Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
                    add(1, edge - 12.0f, edge, Math::Vector4(0.9f, 0.8f, 0.7f, 0.5f));
                    add(0, edge + gap, edge + gap + 12.0f, Math::Vector4(0.6f, 0.9f, 0.8f, 0.5f));
                    row += 5.0f;
                }
            }
            return items;
        },
        result);
    EXPECT_EQ(result.differing, 0u);
    EXPECT_GT(result.drawn, 0u);
}

// Large sprites (tens of pixels to most of the window) taking turns with
// small ones, each a little nearer than the one before: a small sprite
// reads and writes pixels of cells that a large one covered whole, and a
// large one covers pixels that small ones wrote one by one.
TEST(RenderQueuePixels, SmallSpritesOverLargeOnesKeepTheirOrder)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    TogetherAndOneByOne result;
    DrawTogetherAndOneByOne(
        [](const std::vector<Core::RefPtr<Renderer::ITexture>>& textures)
        {
            Core::SeedRandom(11);
            const auto uniform = [](float low, float high)
            { return low + (high - low) * static_cast<float>(Core::Random()) / Core::RandomMaximum; };
            std::vector<Engine::RenderQueueItem> items;
            for (int i = 0; i < 600; ++i)
            {
                // About 3.2 window pixels a unit: every seventh sprite is
                // 60 to 130 pixels wide and high, the others 3 to 20.
                const bool large = i % 7 == 3;
                const float low = large ? 19.0f : 1.0f;
                const float high = large ? 40.0f : 6.0f;
                const Math::Matrix4 world =
                    Math::Matrix4::Translation(uniform(-22, 22), uniform(-22, 22), 0.001f * static_cast<float>(i)) *
                    Math::Matrix4::Scale(uniform(low, high), uniform(low, high), 1.0f);
                items.push_back(SpriteItem(textures[static_cast<std::size_t>(i % 3)], world,
                                           Math::Vector4(uniform(0, 1), uniform(0, 1), uniform(0, 1),
                                                         large || i % 2 == 0 ? 0.5f : 1.0f)));
            }
            return items;
        },
        result);
    EXPECT_EQ(result.differing, 0u);
    EXPECT_GT(result.drawn, result.bytes / 2);
}

// More batches than the batcher's map of pixels tells apart: 32,800
// see-through sprites over one spot, two textures taking turns, each a
// little nearer than the one before, so every sprite is a batch of its own.
TEST(RenderQueuePixels, MoreBatchesThanThePixelMapHoldsKeepTheirOrder)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    TogetherAndOneByOne result;
    DrawTogetherAndOneByOne(
        [](const std::vector<Core::RefPtr<Renderer::ITexture>>& textures)
        {
            std::vector<Engine::RenderQueueItem> items;
            for (int i = 0; i < 32800; ++i)
            {
                const float shade = static_cast<float>(i % 7) / 7.0f;
                items.push_back(SpriteItem(textures[static_cast<std::size_t>(i % 2)],
                                           Math::Matrix4::Translation(0.0f, 0.0f, 0.0001f * static_cast<float>(i)) *
                                               Math::Matrix4::Scale(4.0f, 4.0f, 1.0f),
                                           Math::Vector4(shade, 1.0f - shade, 0.5f, 0.5f)));
            }
            // Away from the others: it may join the first batch of its
            // texture only while the map still tells batches apart.
            items.push_back(SpriteItem(textures[0], Math::Matrix4::Translation(15.0f, 15.0f, 3.5f),
                                       Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f)));
            return items;
        },
        result);
    EXPECT_EQ(result.differing, 0u);
    EXPECT_GT(result.drawn, 0u);
}

// Three sprites at z = 0, the first and last of one texture: the last may
// join the first's draw only when no pixel centre lies under both it and
// the second. Their edges meet on a pixel boundary, overlap short of the
// next centre, and reach over it; edges drawn as lines keep every sprite
// in its turn.
TEST(RenderQueuePixels, SpritesMeetingBetweenPixelCentresShareADraw)
{
    if (!OnDisplay())
    {
        GTEST_SKIP() << "no display";
    }
    constexpr int Side = 160;
    Renderer::DisplayDescription description;
    description.width = Side;
    description.height = Side;
    description.refreshRate = 85;
    Renderer::OGLRenderer::ChoosePixelFormat(description);
    const auto window = std::make_unique<PAL::Window>(Side, Side);
    window->SetVisible(true);
    description.window = window.get();
    Core::RefPtr<Renderer::OGLRenderer> renderer = Renderer::OGLRenderer::Create(description);
    ASSERT_TRUE(renderer);
    {
        const Core::RefPtr<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
        renderer->SetProjectionMatrix(Math::Matrix4::Perspective(45.0f, 1.0f, 1.0f, 500.0f));
        renderer->SetViewMatrix(Math::Matrix4::Translation(0.0f, 0.0f, -60.0f));
        const Core::RefPtr<Renderer::ITexture> textures[2] = {Renderer::LoadTexture("meeting_sprite_0.png", false),
                                                              Renderer::LoadTexture("meeting_sprite_1.png", false)};
        // Window pixels per unit at z = 0.
        const float unit = 160.0f / (2.0f * 60.0f * std::tan(22.5f * 3.14159265f / 180.0f));
        Engine::RenderQueue& queue = scene->GetRenderQueue();
        const auto draw = [&](float overlap)
        {
            // Edges in pixels from the window's centre, which is a pixel
            // boundary; the second sprite ends at -8.
            const auto sprite = [&](int texture, float left, float right)
            {
                Engine::RenderQueueItem item = SpriteItem(
                    textures[texture],
                    Math::Matrix4::Translation(0.5f * (left + right) / unit, 2.5f / unit, 0.0f) *
                        Math::Matrix4::Scale((right - left) / unit, 6.0f / unit, 1.0f),
                    Math::Vector4(1.0f, 1.0f, 1.0f, 0.5f));
                queue.Submit(item);
            };
            sprite(0, -60.0f, -50.0f);
            sprite(1, -20.0f, -8.0f);
            sprite(0, -8.0f - overlap, 4.0f);
            queue.Flush();
            queue.Clear();
            return queue.GetSpriteBatcher().GetBatches().size();
        };
        const std::pair<float, std::size_t> cases[] = {{0.0f, 2}, {0.3f, 2}, {0.7f, 3}};
        for (const auto& [overlap, batches] : cases)
        {
            EXPECT_EQ(draw(overlap), batches) << "overlap " << overlap;
        }
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        EXPECT_EQ(draw(0.0f), 3u) << "drawn as lines";
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    renderer.Reset();
}

} // namespace render_queue_pixels_test
