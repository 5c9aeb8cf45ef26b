/*
 * Tests power-of-two size arithmetic, and TextureOGL loading through LoadTexture and the
 * TextureCache, both with and without a live OpenGL context. LoadTexture looks a texture up by
 * path in the cache, so every caller holding it shares one object, and the cache entry goes once
 * the last reference is released. Without a current OGLRenderer a texture still reads its image
 * size but gets no OpenGL name. TextureDisplayTest runs with a display and renderer from
 * GLDisplayTest and reads the stored levels back with glGetTexLevelParameteriv and glGetTexImage.
 * SetPowerOfTwoOnly is a global switch, so the fixture turns it off after each test.
 */
#include "renderer/Renderer_OGLRenderer.h"
#include "renderer/Renderer_PowerOfTwo.h"
#include "renderer/Renderer_TextureCache.h"

#include "GLTestSupport.h"
#include "ImageFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace texture_test
{

using Renderer::LoadTexture;
using Renderer::TextureCache;
using Renderer::TextureOGL;
using RendererTest::Rgba;
using RendererTest::TempDirectory;

TEST(PowerOfTwoTest, NextPreviousAndNearest)
{
    // One row per input: the expected next, previous and nearest power of two.
    struct Case
    {
        std::uint32_t value;
        std::uint32_t next;
        std::uint32_t previous;
        std::uint32_t nearest;
    };
    // Next is strictly above and previous strictly below (64 gives 128 and 32), except that 0 and
    // 1 give 1. Nearest picks the closer one and a tie goes up: 48 lies 16 from both 32 and 64, so
    // it gives 64. Next cannot go past 0x80000000 in 32 bits, so that value and 0xFFFFFFFF both
    // give 0x80000000.
    const Case cases[] = {
        {0, 1, 1, 1},
        {1, 2, 1, 1},
        {2, 4, 1, 2},
        {3, 4, 2, 4}, // a tie goes up
        {40, 64, 32, 32},
        {48, 64, 32, 64}, // 16 above, 16 below
        {60, 64, 32, 64},
        {64, 128, 32, 64},
        {100, 128, 64, 128},
        {200, 256, 128, 256},
        {300, 512, 256, 256},
        {0x80000000u, 0x80000000u, 0x40000000u, 0x80000000u},
        {0xFFFFFFFFu, 0x80000000u, 0x80000000u, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Renderer::NextPowerOfTwo(c.value), c.next) << c.value;
        EXPECT_EQ(Renderer::PreviousPowerOfTwo(c.value), c.previous) << c.value;
        EXPECT_EQ(Renderer::NearestPowerOfTwo(c.value), c.nearest) << c.value;
    }
    EXPECT_TRUE(Renderer::IsPowerOfTwo(1));
    // Zero has no bits set, so it is not a power of two.
    EXPECT_FALSE(Renderer::IsPowerOfTwo(0));
    EXPECT_FALSE(Renderer::IsPowerOfTwo(96));

    // A single image: unchanged when the driver takes it, else rounded and
    // limited; a power-of-two side above the maximum is clamped.
    const struct
    {
        std::uint32_t width, height;
        bool nonPowerOfTwo;
        std::uint32_t maximum;
        std::uint32_t uploadWidth, uploadHeight;
    } uploads[] = {
        {100, 60, true, 1024, 100, 60},    {100, 60, false, 1024, 128, 64},  {64, 32, false, 1024, 64, 32},
        {2048, 16, false, 1024, 1024, 16}, {2000, 60, true, 1024, 1024, 64}, {48, 40, false, 1024, 64, 32},
    };
    for (const auto& u : uploads)
    {
        std::uint32_t width = u.width;
        std::uint32_t height = u.height;
        // Rewrites width and height in place.
        Renderer::UploadSize(width, height, u.nonPowerOfTwo, u.maximum);
        EXPECT_EQ(width, u.uploadWidth) << u.width << " x " << u.height;
        EXPECT_EQ(height, u.uploadHeight) << u.width << " x " << u.height;
    }
}

TEST(TextureTest, WithoutARendererATextureKnowsItsImageButHasNoOpenGLTexture)
{
    // Requires that no earlier test left a renderer current.
    ASSERT_EQ(Renderer::OGLRenderer::GetCurrent(), nullptr);
    TempDirectory directory;
    const std::string path = directory.File("alone.png");
    ASSERT_TRUE(RendererTest::WritePng(path, 3, 5, RendererTest::Solid(3, 5, {1, 2, 3, 255})));
    const Core::RefPtr<TextureOGL> texture = LoadTexture(path, true);
    EXPECT_EQ(texture->GetWidth(), 3u);
    EXPECT_EQ(texture->GetHeight(), 5u);
    // No renderer, so no OpenGL name, though the size is read from the file.
    EXPECT_EQ(texture->GetGLName(), 0u);
    EXPECT_EQ(texture->GetName(), path);
    EXPECT_EQ(texture->GetType(), 1u);
    EXPECT_EQ(texture->GetFormat(), 0u);
    EXPECT_TRUE(texture->HasMipmaps());
    // A second load of the same path returns the cached object, even with a different mipmap flag.
    EXPECT_EQ(LoadTexture(path, false).Get(), texture.Get());

    const Core::RefPtr<TextureOGL> missing = LoadTexture(directory.File("missing.bmp"), false);
    // A missing file still yields a texture: a 256 x 256 pattern.
    EXPECT_EQ(missing->GetWidth(), 256u);
    EXPECT_EQ(missing->GetHeight(), 256u);
}

class TextureDisplayTest : public RendererTest::GLDisplayTest
{
protected:
    void TearDown() override
    {
        // Turned off before the base teardown so the next test starts with any size allowed.
        TextureOGL::SetPowerOfTwoOnly(false);
        GLDisplayTest::TearDown();
    }

    // The size OpenGL holds for one level of a texture.
    static std::pair<GLint, GLint> LevelSize(const TextureOGL& texture, GLint level)
    {
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, texture.GetGLName());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        return {width, height};
    }

    // count must be at least level 0's pixel count, because glGetTexImage writes the whole level
    // into the buffer.
    static std::vector<std::uint8_t> LevelPixels(const TextureOGL& texture, std::size_t count)
    {
        std::vector<std::uint8_t> pixels(count * 4, 0);
        glBindTexture(GL_TEXTURE_2D, texture.GetGLName());
        // Byte alignment packs rows of odd widths without padding. It is set back to 4, the OpenGL
        // default, afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }
};

TEST_F(TextureDisplayTest, OneTexturePerNameWhileItIsHeld)
{
    TempDirectory directory;
    const std::string path = directory.File("shared.png");
    ASSERT_TRUE(RendererTest::WritePng(path, 2, 1, {{255, 0, 0, 255}, {0, 0, 0, 0}}));
    TextureCache& cache = TextureCache::GetInstance();
    // Relies on earlier tests releasing every texture they loaded.
    ASSERT_EQ(cache.GetTextureCount(), 0u);
    {
        const Core::RefPtr<TextureOGL> first = LoadTexture(path, false);
        const Core::RefPtr<TextureOGL> second = LoadTexture(path, false);
        // The mipmap choice is no part of the lookup.
        const Core::RefPtr<TextureOGL> third = LoadTexture(path, true);
        EXPECT_EQ(first.Get(), second.Get());
        EXPECT_EQ(first.Get(), third.Get());
        EXPECT_FALSE(first->HasMipmaps());
        EXPECT_EQ(cache.GetTextureCount(), 1u);
        EXPECT_EQ(cache.Find(path), first.Get());
        EXPECT_NE(first->GetGLName(), 0u);
        // The decoded image reaches OpenGL as it is, transparent pixel included.
        EXPECT_EQ(LevelPixels(*first, 2), (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 0}));

        // Another texture of the same name made directly does not take the
        // cached one's name with it when it goes.
        {
            // A texture made directly also registers in the cache, which raises the count to two.
            // Destroying it must not remove the entry that LoadTexture made.
            const Core::RefPtr<TextureOGL> stray(new TextureOGL(path, false));
            EXPECT_EQ(cache.GetTextureCount(), 2u);
        }
        EXPECT_EQ(cache.Find(path), first.Get());
    }
    // Once the last reference goes, the entry goes with it, and the next load creates and
    // registers a new texture.
    EXPECT_EQ(cache.GetTextureCount(), 0u);
    EXPECT_EQ(cache.Find(path), nullptr);
    const Core::RefPtr<TextureOGL> again = LoadTexture(path, false);
    EXPECT_EQ(cache.GetTextureCount(), 1u);
    EXPECT_EQ(cache.Find(path), again.Get());
}

TEST_F(TextureDisplayTest, PowerOfTwoOnlyScalesTheUploadButNotTheReportedSize)
{
    TempDirectory directory;
    const std::string png = directory.File("odd.png");
    const std::string raw = directory.File("odd.raw");
    ASSERT_TRUE(RendererTest::WritePng(png, 100, 60, RendererTest::Solid(100, 60, {9, 99, 199, 255})));
    ASSERT_TRUE(RendererTest::WriteRaw(
        raw, 0, 100, 60, 400, RendererTest::Flatten(RendererTest::Solid(100, 60, {9, 99, 199, 255}))));

    // Mesa takes any size: stored as it is.
    const Core::RefPtr<TextureOGL> native = LoadTexture(png, false);
    // With the switch off, the upload keeps the odd size.
    EXPECT_EQ(LevelSize(*native, 0), (std::pair<GLint, GLint>{100, 60}));

    TextureOGL::SetPowerOfTwoOnly(true);
    // The decoded path (level chain) and the single-image path (GLU scaling).
    for (const std::string& path : {png, raw})
    {
        const Core::RefPtr<TextureOGL> texture(new TextureOGL(path, false));
        EXPECT_EQ(texture->GetWidth(), 100u) << path;
        EXPECT_EQ(texture->GetHeight(), 60u) << path;
        EXPECT_FALSE(texture->HasMipmaps()) << path;
        // The stored level is rounded to 128 x 64 (100 is nearer 128 than 64), while GetWidth and
        // GetHeight still report the file's 100 x 60.
        EXPECT_EQ(LevelSize(*texture, 0), (std::pair<GLint, GLint>{128, 64})) << path;
        const std::vector<std::uint8_t> pixels = LevelPixels(*texture, 128 * 64);
        // The image is one solid colour, so scaling must leave the first texel unchanged.
        EXPECT_EQ((Rgba{pixels[0], pixels[1], pixels[2], pixels[3]}), (Rgba{9, 99, 199, 255})) << path;
    }

    // With mipmaps, both paths build the chain down to 1 x 1.
    const std::string big = directory.File("big.png");
    ASSERT_TRUE(RendererTest::WritePng(big, 300, 200, RendererTest::Solid(300, 200, {1, 2, 3, 255})));
    for (const std::string& path : {big, raw})
    {
        const Core::RefPtr<TextureOGL> texture(new TextureOGL(path, true));
        EXPECT_TRUE(texture->HasMipmaps()) << path;
        const std::pair<GLint, GLint> base = LevelSize(*texture, 0);
        EXPECT_TRUE(Renderer::IsPowerOfTwo(static_cast<std::uint32_t>(base.first))) << path;
        int levels = 0;
        // Counts levels until OpenGL reports a zero width.
        while (LevelSize(*texture, levels).first != 0)
        {
            ++levels;
        }
        EXPECT_EQ(LevelSize(*texture, levels - 1), (std::pair<GLint, GLint>{1, 1})) << path;
    }
    const Core::RefPtr<TextureOGL> chain(new TextureOGL(big, true));
    // 300 is nearer 256 than 512, and 200 is nearer 256 than 128. A chain from 256 halves down to
    // 1 in 9 levels, 0 to 8.
    EXPECT_EQ(LevelSize(*chain, 0), (std::pair<GLint, GLint>{256, 256}));
    EXPECT_EQ(LevelSize(*chain, 8), (std::pair<GLint, GLint>{1, 1}));
    EXPECT_EQ(LevelSize(*chain, 9).first, 0);
}

TEST_F(TextureDisplayTest, MissingFileShowsThePatternAndReloadReplacesTheTexture)
{
    TempDirectory directory;
    const Core::RefPtr<TextureOGL> texture = LoadTexture(directory.File("missing.png"), false);
    ASSERT_EQ(texture->GetWidth(), 256u);
    ASSERT_EQ(texture->GetHeight(), 256u);
    const std::vector<std::uint8_t> pixels = LevelPixels(*texture, 256 * 256);
    // Texel at row 3, column 5 of the pattern: four bytes per texel, 256 texels per row.
    const std::uint8_t* texel = pixels.data() + (3 * 256 + 5) * 4;
    EXPECT_EQ((Rgba{texel[0], texel[1], texel[2], texel[3]}), (Rgba{6, 6, 6, 255}));

    const GLuint old = texture->GetGLName();
    texture->Reload();
    EXPECT_NE(texture->GetGLName(), 0u);
    // After Reload the old name is either reused or no longer a texture.
    EXPECT_FALSE(glIsTexture(old) && old != texture->GetGLName());
    texture->DeleteGLTexture();
    EXPECT_EQ(texture->GetGLName(), 0u);
    // Deleting the OpenGL texture keeps the reported size.
    EXPECT_EQ(texture->GetWidth(), 256u);
}

TEST_F(TextureDisplayTest, TexturesOutlivingTheRendererLoseTheirOpenGLNames)
{
    TempDirectory directory;
    const std::string path = directory.File("kept.png");
    ASSERT_TRUE(RendererTest::WritePng(path, 4, 4, RendererTest::Solid(4, 4, {5, 5, 5, 255})));
    const Core::RefPtr<TextureOGL> kept = LoadTexture(path, false);
    // The test keeps its own reference to this texture.
    renderer->SetTexture(0, kept);
    // Bound only by the renderer: goes with it.
    renderer->SetTexture(1, LoadTexture(directory.File("other.tga"), false));
    EXPECT_EQ(TextureCache::GetInstance().GetTextureCount(), 2u);
    EXPECT_NE(kept->GetGLName(), 0u);

    renderer.Reset();
    EXPECT_EQ(Renderer::OGLRenderer::GetCurrent(), nullptr);
    // Releasing the renderer released the texture only it held; the test's texture stays in the
    // cache.
    EXPECT_EQ(TextureCache::GetInstance().GetTextureCount(), 1u);
    // The texture outlives the renderer but loses its OpenGL name, and keeps its size.
    EXPECT_EQ(kept->GetGLName(), 0u);
    EXPECT_EQ(kept->GetWidth(), 4u);
    kept->DeleteGLTexture();
}

} // namespace texture_test
