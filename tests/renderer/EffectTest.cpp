/*
 * Tests the preset effects against a recording renderer. Applying pass 0 of technique 0 is logged
 * as call strings, which are compared in order with each preset's expected list. The tests also
 * check that a technique saves exactly one state per pass state, and that SaveStates, Apply and
 * RestoreStates run in that order bring the renderer back to what it held. Particle blend factors
 * must reach the pass through UpdateStates. Texture slots must hold counted references, and clones
 * must share textures while copying their techniques and states.
 */
#include "RendererTestSupport.h"

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_RenderStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace effect_test
{

using namespace Renderer;

// The log is cleared first so the result holds only the calls made by this Apply. It assumes
// technique 0 has a pass 0, which the preset test asserts before using it.
std::vector<std::string> PassCalls(const Effect& effect, RecordingRenderer& renderer)
{
    renderer.ClearLog();
    effect.GetTechnique(0)->GetPass(0)->Apply();
    return renderer.GetCallStrings();
}

// These are exact log lines of the recording renderer, shared by several presets so each expected
// list stays comparable.
const char* const Depth = "SetDepthBuffer(1, true, false)";
const char* const Blending = "SetAlphaBlending(6, 7, true)";
const char* const AlphaTest = "SetAlphaTesting(6, 0, true)";
const char* const LightingOff = "SetLighting((0.2, 0.2, 0.2, 1), true, false)";
const char* const CullingOff = "SetCulling(0, false)";
const char* const White = "SetCurrentColor((1, 1, 1, 1))";

// `make` builds the preset, `className` is its expected runtime class, `blended` its expected
// flag, and `pass` its exact calls in order.
struct PresetCase
{
    const char* name;
    Core::RefPtr<Effect> (*make)();
    const char* className;
    bool blended;
    std::vector<std::string> pass;
};

// Returns the particle effect as a RefPtr<Effect>, so it fits the `make` function-pointer type
// used by the other presets.
Core::RefPtr<Effect> MakeParticle()
{
    return CreateParticleEffect();
}

TEST(PresetEffect, EachIsOneTechniqueWithOnePassOfItsStates)
{
    // Order counts, because the vectors are compared element by element. Line and point issue
    // White and LightingOff before Depth, while the sprite puts White first. Background issues
    // only a texture unit and depth.
    const std::vector<PresetCase> cases = {
        {"default", CreateDefaultEffect, "Renderer::Effect", true, {Depth, Blending, CullingOff}},
        {"texture",
         CreateTextureEffect,
         "Renderer::Effect",
         false,
         {"SetTextureUnit0(2, 1, 0, 0, 0, true, false, false)", Depth, Blending, AlphaTest, LightingOff,
          CullingOff}},
        {"nearest texture",
         CreateNearestTextureEffect,
         "Renderer::Effect",
         false,
         {"SetTextureUnit0(2, 0, 2, 2, 0, true, false, false)", Depth, Blending, AlphaTest, LightingOff}},
        {"background",
         CreateBackgroundEffect,
         "Renderer::Effect",
         false,
         {"SetTextureUnit0(0, 1, 0, 0, 0, true, false, false)", Depth}},
        {"sprite",
         CreateSpriteEffect,
         "Renderer::Effect",
         true,
         {White, "SetTextureUnit0(2, 1, 2, 2, 0, true, false, false)", Depth, Blending, AlphaTest,
          LightingOff, CullingOff}},
        {"particle",
         MakeParticle,
         "Renderer::ParticleEffect",
         true,
         {White, "SetTextureUnit0(2, 1, 0, 0, 0, true, false, false)", Depth, Blending, AlphaTest,
          LightingOff, CullingOff}},
        {"line",
         CreateLineEffect,
         "Renderer::Effect",
         false,
         {White, LightingOff, Depth, Blending, AlphaTest}},
        {"point",
         CreatePointEffect,
         "Renderer::Effect",
         false,
         {White, LightingOff, Depth, Blending, AlphaTest}},
    };
    // One renderer serves every case; PassCalls clears its log before each apply.
    const auto renderer = RendererTest::MakeRenderer();
    for (const PresetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Core::RefPtr<Effect> effect = c.make();
        EXPECT_STREQ(effect->GetClassName(), c.className);
        EXPECT_EQ(effect->blended, c.blended);
        ASSERT_EQ(effect->GetTechniqueCount(), 1u);
        const Core::RefPtr<Technique> technique = effect->GetTechnique(0);
        ASSERT_EQ(technique->GetPassCount(), 1u);
        EXPECT_EQ(PassCalls(*effect, *renderer), c.pass);

        // One saved state per state of the pass, of the same types.
        const Core::RefPtr<Pass> pass = technique->GetPass(0);
        std::vector<std::string> passTypes;
        std::vector<std::string> savedTypes;
        // Both lists are sorted before comparing because the saved states need not follow the pass
        // order. Counts still count, so a missing or extra saved state of a repeated type fails.
        for (std::uint32_t i = 0; i < pass->GetStateCount(); ++i)
        {
            passTypes.push_back(pass->GetState(i)->GetClassName());
        }
        for (std::uint32_t i = 0; i < technique->GetSavedStateCount(); ++i)
        {
            savedTypes.push_back(technique->GetSavedState(i)->GetClassName());
        }
        std::sort(passTypes.begin(), passTypes.end());
        std::sort(savedTypes.begin(), savedTypes.end());
        EXPECT_EQ(savedTypes, passTypes);
    }
    // Line and point log identical calls, but they must still be separate objects.
    EXPECT_NE(CreateLineEffect().Get(), CreatePointEffect().Get());
}

TEST(PresetEffect, SpriteDrawRestoresWhatWasCapturedBefore)
{
    const auto renderer = RendererTest::MakeRenderer();
    // The depth function, texture apply mode and colour are set to non-default values, so the
    // restore must bring these exact values back rather than defaults.
    DepthBufferState depth;
    depth.function = CompareAlways;
    renderer->SetDepthBuffer(depth);
    TextureUnit0State unit;
    unit.applyMode = TextureBlend;
    renderer->SetTextureUnit0(unit);
    renderer->SetCurrentColor(Math::Vector4(0.5f, 0.5f, 0.5f, 1));
    const std::string before = renderer->DescribeStates();

    const Core::RefPtr<Effect> sprite = CreateSpriteEffect();
    const Core::RefPtr<Technique> technique = sprite->GetTechnique(0);
    // Saving must precede Apply; saved after it, the sprite's own states would be "restored" and
    // `before` would not return.
    technique->SaveStates();
    technique->GetPass(0)->Apply();
    EXPECT_NE(renderer->DescribeStates(), before);
    technique->RestoreStates();
    EXPECT_EQ(renderer->DescribeStates(), before);
}

TEST(PresetEffect, BackgroundSavesOnlyUnitZeroAndDepth)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Core::RefPtr<Technique> technique = CreateBackgroundEffect()->GetTechnique(0);
    technique->SaveStates();
    technique->RestoreStates();
    // The renderer is fresh, so the log holds only the calls from the save and the restore. They
    // are sorted because their order is not checked.
    std::vector<std::string> names = renderer->GetCallNames();
    std::sort(names.begin(), names.end());
    // Besides the two states, the texture on unit 0 is read when saving
    // and when restoring.
    EXPECT_EQ(names, (std::vector<std::string>{"GetDepthBuffer", "GetTexture", "GetTexture", "GetTextureUnit0",
                                               "SetDepthBuffer", "SetTextureUnit0"}));
}

TEST(ParticleEffect, FactorsOneAndOneGiveAdditiveBlending)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Core::RefPtr<ParticleEffect> effect = CreateParticleEffect();
    effect->sourceFactor = BlendOne;
    effect->destinationFactor = BlendOne;
    // The new factors are pushed into the pass by UpdateStates before the pass is applied.
    effect->UpdateStates();
    const std::vector<std::string> calls = PassCalls(*effect, *renderer);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetAlphaBlending(1, 1, true)"), calls.end());
}

TEST(ParticleEffect, CloneBlendsWithItsOwnPass)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Core::RefPtr<ParticleEffect> effect = CreateParticleEffect();
    // The clone must get its own blending state object, or changing its factors would also change
    // the source's pass.
    const Core::RefPtr<ParticleEffect> clone(effect->Clone());
    ASSERT_TRUE(clone->blendingState);
    EXPECT_NE(clone->blendingState.Get(), effect->blendingState.Get());

    clone->sourceFactor = BlendZero;
    clone->destinationFactor = BlendSourceColor;
    clone->UpdateStates();
    const std::vector<std::string> cloneCalls = PassCalls(*clone, *renderer);
    EXPECT_NE(std::find(cloneCalls.begin(), cloneCalls.end(), "SetAlphaBlending(0, 2, true)"),
              cloneCalls.end());
    const std::vector<std::string> sourceCalls = PassCalls(*effect, *renderer);
    // The source still logs the preset Blending call after the clone was changed.
    EXPECT_NE(std::find(sourceCalls.begin(), sourceCalls.end(), Blending), sourceCalls.end());
}

TEST(Effect, TextureSlotsHoldThirtyTwoCountedReferences)
{
    const Core::RefPtr<RendererTest::FakeTexture> texture(new RendererTest::FakeTexture("a.png"));
    const auto effect = CreateTextureEffect();
    // Slot 31 is the last of 32 (0 to 31). The count of 2 is the local RefPtr plus the effect's
    // slot, and setting the same texture again must not add a reference.
    effect->SetTexture(31, texture);
    for (std::uint32_t slot = 0; slot < 31; ++slot)
    {
        EXPECT_EQ(effect->GetTexture(slot), nullptr) << slot;
    }
    EXPECT_EQ(effect->GetTexture(31).Get(), texture.Get());
    EXPECT_EQ(texture->GetReferenceCount(), 2u);
    effect->SetTexture(31, texture);
    EXPECT_EQ(texture->GetReferenceCount(), 2u);

    // Slot 32 is out of range: the set is ignored, GetTexture gives null, and no reference is
    // taken.
    effect->SetTexture(32, texture);
    EXPECT_EQ(effect->GetTexture(32), nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 2u);

    // Clearing the slot drops the effect's reference, leaving only the local one.
    effect->SetTexture(31, nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 1u);
}

TEST(Effect, CloneSharesTexturesButNotStates)
{
    const Core::RefPtr<RendererTest::FakeTexture> texture(new RendererTest::FakeTexture("a.png"));
    const auto effect = CreateSpriteEffect();
    effect->SetTexture(1, texture);
    effect->value = 2.5f;
    const Core::RefPtr<Effect> clone(effect->Clone());

    // Cloning a sprite preset yields a plain Effect that keeps the blended flag, `value` and the
    // texture pointer.
    EXPECT_STREQ(clone->GetClassName(), "Renderer::Effect");
    EXPECT_EQ(clone->GetTexture(1).Get(), texture.Get());
    EXPECT_TRUE(clone->blended);
    EXPECT_EQ(clone->value, 2.5f);
    ASSERT_EQ(clone->GetTechniqueCount(), 1u);
    EXPECT_NE(clone->GetTechnique(0).Get(), effect->GetTechnique(0).Get());

    const Core::RefPtr<Pass> clonePass = clone->GetTechnique(0)->GetPass(0);
    const Core::RefPtr<Pass> sourcePass = effect->GetTechnique(0)->GetPass(0);
    ASSERT_EQ(clonePass->GetStateCount(), sourcePass->GetStateCount());
    // Index 2 is the depth state, matching the third call in the sprite's list. The reference
    // dynamic_cast throws std::bad_cast if the type differs. Changing the clone's state must leave
    // the source's unchanged, so states are copied while textures are shared.
    auto& cloneDepth = dynamic_cast<DepthBufferState&>(*clonePass->GetState(2));
    cloneDepth.writeEnabled = true;
    EXPECT_FALSE(dynamic_cast<DepthBufferState&>(*sourcePass->GetState(2)).writeEnabled);
}

} // namespace effect_test
