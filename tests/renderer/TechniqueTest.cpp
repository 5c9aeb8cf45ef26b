/*
 * Tests Pass and Technique against the logging renderer that RendererTest::MakeRenderer returns,
 * whose calls the tests read back through ClearLog, GetCalls, CountCalls and DescribeStates. A
 * Pass keeps at most one state of each state type, in the order they were added. A Technique
 * gathers its passes and works in a fixed order: BuildSavedStates makes one saved state per type
 * that any pass sets, SaveStates records the renderer's current values into those states, a pass
 * is applied, and RestoreStates puts the recorded values back. Calls reach the renderer only while
 * it is the current instance; after IRenderer::SetInstance(nullptr) the log stays empty.
 */
#include "RendererTestSupport.h"

#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderStates.h"
#include "renderer/Renderer_Technique.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace technique_test
{

using namespace Renderer;

// Wraps a fresh default-constructed T in a RefPtr. The returned pointer is the first reference, so
// a state added once to a pass shows a count of 2: this one plus the pass's.
template <class T> Core::RefPtr<T> New()
{
    return Core::RefPtr<T>(new T());
}

// AddState returns the state's index. A state whose type is already in the pass takes the old
// one's slot, and the pass drops its reference to the old state. A null state returns NoIndex and
// changes nothing.
TEST(Pass, AddStateReplacesTheSameTypeInPlaceAndAppendsOthers)
{
    const auto pass = New<Pass>();
    const auto depth = New<DepthBufferState>();
    const auto culling = New<CullingState>();
    const auto unit0 = New<TextureUnit0State>();
    const auto unit1 = New<TextureUnit1State>();
    const auto otherDepth = New<DepthBufferState>();

    EXPECT_EQ(pass->AddState(depth), 0u);
    EXPECT_EQ(pass->AddState(culling), 1u);
    EXPECT_EQ(pass->AddState(unit0), 2u);
    EXPECT_EQ(pass->AddState(unit1), 3u);
    // Held by the test and by the pass.
    EXPECT_EQ(depth->GetReferenceCount(), 2u);

    // Same type as depth, so it lands at index 0 and the count stays at four rather than growing
    // to five.
    EXPECT_EQ(pass->AddState(otherDepth), 0u);
    EXPECT_EQ(pass->GetStateCount(), 4u);
    EXPECT_EQ(pass->GetState(0).Get(), otherDepth.Get());
    EXPECT_EQ(pass->GetState(1).Get(), culling.Get());
    // Replacing depth released the pass's reference, leaving only the test's.
    EXPECT_EQ(depth->GetReferenceCount(), 1u);

    EXPECT_EQ(pass->AddState(nullptr), Pass::NoIndex);
    EXPECT_EQ(pass->GetStateCount(), 4u);
    // An index past the end gives a null state rather than failing.
    EXPECT_EQ(pass->GetState(4), nullptr);
}

// What a texture bound in place of another needs: its units' settings, in
// the pass's order, and nothing of the states still in force.
TEST(Pass, ApplyTextureStatesAppliesOnlyTheTextureUnits)
{
    const auto renderer = RendererTest::MakeRenderer();
    const auto pass = New<Pass>();
    const auto unit1 = New<TextureUnit1State>();
    unit1->filter = FilterLinear;
    const auto unit0 = New<TextureUnit0State>();
    unit0->enabled = true;
    pass->AddState(New<DepthBufferState>());
    pass->AddState(unit1);
    pass->AddState(New<CurrentColorState>());
    pass->AddState(unit0);
    pass->AddState(New<CullingState>());
    // Built before ClearLog, so anything AppliedText logs is cleared before the call under test.
    const std::string expected[2] = {RendererTest::AppliedText(*unit1, *renderer),
                                     RendererTest::AppliedText(*unit0, *renderer)};

    renderer->ClearLog();
    pass->ApplyTextureStates();
    // Five states but only two calls: the depth, colour and culling states are skipped.
    ASSERT_EQ(renderer->GetCalls().size(), 2u);
    // Unit 1 comes first because it was added first: the pass's order wins, not the unit number.
    EXPECT_EQ(renderer->GetCalls()[0].ToString(), expected[0]);
    EXPECT_EQ(renderer->GetCalls()[1].ToString(), expected[1]);

    // With the renderer detached, the same call logs nothing.
    IRenderer::SetInstance(nullptr);
    renderer->ClearLog();
    pass->ApplyTextureStates();
    EXPECT_TRUE(renderer->GetCalls().empty());
}

TEST(Technique, SavesOneDefaultStatePerTypeThePassesSet)
{
    const auto first = New<Pass>();
    auto culling = New<CullingState>();
    culling->enabled = false;
    first->AddState(culling);
    const auto second = New<Pass>();
    second->AddState(New<CullingState>());
    auto blending = New<AlphaBlendingState>();
    blending->enabled = true;
    blending->source = BlendOne;
    second->AddState(blending);

    const auto technique = New<Technique>();
    technique->AddPass(first);
    technique->AddPass(second);
    // The second build must replace the first rather than add to it, or the count below would be
    // four.
    technique->BuildSavedStates();
    technique->BuildSavedStates();

    // Culling is set by both passes yet saved once; blending is set only by the second pass.
    ASSERT_EQ(technique->GetSavedStateCount(), 2u);
    const Core::RefPtr<State> a = technique->GetSavedState(0);
    const Core::RefPtr<State> b = technique->GetSavedState(1);
    const State& stateA = *a;
    const State& stateB = *b;
    EXPECT_NE(typeid(stateA), typeid(stateB));
    for (const auto& saved : {a, b})
    {
        const State& state = *saved;
        EXPECT_TRUE(typeid(state) == typeid(CullingState) || typeid(state) == typeid(AlphaBlendingState));
        // The saved states are new objects, not the passes' own states, whose culling and blending
        // values differ from the defaults.
        EXPECT_NE(saved.Get(), culling.Get());
        EXPECT_NE(saved.Get(), blending.Get());
    }
    // At their class defaults: putting them on a fresh renderer changes nothing.
    const auto renderer = RendererTest::MakeRenderer();
    // The renderer is made after the build, so the saved states have never recorded anything and
    // still hold their defaults.
    const std::string fresh = renderer->DescribeStates();
    technique->RestoreStates();
    EXPECT_EQ(renderer->DescribeStates(), fresh);
    // One call per saved state: RestoreStates touches only the two types the passes set.
    EXPECT_EQ(renderer->CountCalls("SetCulling"), 1u);
    EXPECT_EQ(renderer->CountCalls("SetAlphaBlending"), 1u);
}

TEST(Technique, DrawSeesThePassAndLeavesTheRendererAsItFoundIt)
{
    const auto renderer = RendererTest::MakeRenderer();
    DepthBufferState depth;
    depth.function = CompareGreater;
    // Non-default depth function, cull face and green colour give the restore something to put
    // back.
    renderer->SetDepthBuffer(depth);
    CullingState culling;
    culling.face = CullFront;
    renderer->SetCulling(culling);
    renderer->SetCurrentColor(Math::Vector4(0, 1, 0, 1));
    const std::string before = renderer->DescribeStates();

    const auto pass = New<Pass>();
    auto passDepth = New<DepthBufferState>();
    passDepth->writeEnabled = false;
    pass->AddState(passDepth);
    auto passCulling = New<CullingState>();
    passCulling->enabled = false;
    pass->AddState(passCulling);
    // A default CurrentColorState, which the draw record shows as white (1, 1, 1, 1).
    pass->AddState(New<CurrentColorState>());
    const auto technique = New<Technique>();
    technique->AddPass(pass);
    technique->BuildSavedStates();

    float positions[9] = {};
    renderer->SetVertexArray(positions);
    // Clears the vertex array call and the setup calls, so only the cycle below is counted.
    renderer->ClearLog();
    technique->SaveStates();
    pass->Apply();
    renderer->Draw(3);
    technique->RestoreStates();

    ASSERT_EQ(renderer->GetDraws().size(), 1u);
    const std::string& during = renderer->GetDraws()[0].states;
    // The draw record holds the pass's values, not the green colour and front culling set earlier.
    EXPECT_NE(during.find("DepthBuffer(1, true, false)"), std::string::npos);
    EXPECT_NE(during.find("Culling(0, false)"), std::string::npos);
    EXPECT_NE(during.find("CurrentColor((1, 1, 1, 1))"), std::string::npos);
    // After the restore the renderer describes itself exactly as before the pass.
    EXPECT_EQ(renderer->DescribeStates(), before);
    // Only the three kinds the pass sets were saved and restored.
    EXPECT_EQ(renderer->GetCalls().size(), 3u + 3u + 1u + 3u);
}

// A unit's filter and wrap belong to the texture bound when they were
// set: restored after a draw that bound other textures, they go back to
// that texture, not to the last one the draw bound, which stays bound.
TEST(Technique, RestoresTextureUnitSettingsToTheTextureTheyWereSavedWith)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Core::RefPtr<ITexture> first(new RendererTest::FakeTexture("first"));
    const Core::RefPtr<ITexture> last(new RendererTest::FakeTexture("last"));
    // How binding each one is logged.
    renderer->SetTexture(0, last);
    const std::string bindLast = renderer->GetCalls().back().ToString();
    renderer->SetTexture(0, first);
    const std::string bindFirst = renderer->GetCalls().back().ToString();
    TextureUnit0State before;
    before.filter = FilterNearest;
    // The text a restore of unit 0 should log: a default unit state with the nearest filter.
    const std::string restoreBefore = RendererTest::AppliedText(before, *renderer);

    const auto pass = New<Pass>();
    auto unit = New<TextureUnit0State>();
    unit->enabled = true;
    unit->filter = FilterLinear;
    pass->AddState(unit);
    pass->AddState(New<CullingState>());
    const auto technique = New<Technique>();
    technique->AddPass(pass);
    technique->BuildSavedStates();

    // Saves unit 0's settings while first is bound.
    technique->SaveStates();
    pass->Apply();
    // Binds another texture in the middle of the draw and gives it the pass's unit settings.
    renderer->SetTexture(0, last);
    pass->ApplyTextureStates();
    renderer->ClearLog();
    // Expected: bind first again, apply the saved settings to it, then bind last back.
    technique->RestoreStates();

    const std::string expected[] = {
        bindFirst,
        restoreBefore,
        bindLast,
    };
    const std::vector<RecordedCall> calls = renderer->GetCalls();
    std::vector<std::string> texturing;
    for (const RecordedCall& call : calls)
    {
        // Keeps only texturing calls, since restoring culling is logged as well.
        if (call.name == "SetTexture" || call.name == "SetTextureUnit0")
        {
            texturing.push_back(call.ToString());
        }
    }
    ASSERT_EQ(texturing.size(), std::size(expected));
    for (std::size_t i = 0; i < texturing.size(); ++i)
    {
        EXPECT_EQ(texturing[i], expected[i]) << i;
    }
    // The texture the draw bound last is still bound after the restore.
    EXPECT_EQ(renderer->GetTexture(0).Get(), last.Get());
    // Saved with the texture bound now: applied in place, nothing rebound.
    technique->SaveStates();
    renderer->ClearLog();
    technique->RestoreStates();
    EXPECT_EQ(renderer->CountCalls("SetTexture"), 0u);
    EXPECT_EQ(renderer->CountCalls("SetTextureUnit0"), 1u);
}

TEST(Technique, EmptyTechniqueSavesAndRestoresNothing)
{
    const auto renderer = RendererTest::MakeRenderer();
    const auto technique = New<Technique>();
    technique->BuildSavedStates();
    technique->SaveStates();
    technique->RestoreStates();
    EXPECT_EQ(technique->GetSavedStateCount(), 0u);
    // With no passes there is nothing to save, so the cycle logs no calls.
    EXPECT_TRUE(renderer->GetCalls().empty());
}

TEST(Technique, CloneSharesNoPassStateOrSavedState)
{
    const auto pass = New<Pass>();
    pass->AddState(New<DepthBufferState>());
    pass->word = 5;
    const auto technique = New<Technique>();
    technique->AddPass(pass);
    technique->BuildSavedStates();

    // Clone copies deeply: passes, their states and the saved states are all new objects.
    const Core::RefPtr<Technique> clone(technique->Clone());
    ASSERT_EQ(clone->GetPassCount(), 1u);
    ASSERT_EQ(clone->GetSavedStateCount(), 1u);
    const Core::RefPtr<Pass> clonePass = clone->GetPass(0);
    EXPECT_NE(clonePass.Get(), pass.Get());
    // word is set to 5 on the original, yet the cloned pass holds 0: Clone does not carry it over.
    EXPECT_EQ(clonePass->word, 0u);
    EXPECT_NE(clonePass->GetState(0).Get(), pass->GetState(0).Get());
    const Core::RefPtr<State> savedClone = clone->GetSavedState(0);
    EXPECT_NE(savedClone.Get(), technique->GetSavedState(0).Get());
    const State& savedCloneState = *savedClone;
    // The cloned saved state keeps its type.
    EXPECT_EQ(typeid(savedCloneState), typeid(DepthBufferState));

    // Changing the cloned pass's state leaves the original at CompareLess, its default depth
    // function.
    static_cast<DepthBufferState&>(*clonePass->GetState(0)).function = CompareNever;
    EXPECT_EQ(static_cast<DepthBufferState&>(*pass->GetState(0)).function, CompareLess);
}

TEST(Technique, WithoutARendererNothingIsApplied)
{
    const auto renderer = RendererTest::MakeRenderer();
    // Detached before any technique call, so the whole cycle must log nothing.
    IRenderer::SetInstance(nullptr);
    const auto pass = New<Pass>();
    pass->AddState(New<DepthBufferState>());
    const auto technique = New<Technique>();
    technique->AddPass(pass);
    technique->BuildSavedStates();
    technique->SaveStates();
    pass->Apply();
    technique->RestoreStates();
    EXPECT_TRUE(renderer->GetCalls().empty());
}

} // namespace technique_test
