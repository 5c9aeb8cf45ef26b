/*
 * Tests the render queue that each scene graph owns, driven through a recording renderer. Submit
 * should sort items into opaque, blended and overlay lists or drop them, and Flush should order,
 * group and batch the draws and then leave the renderer as it found it. The helpers build a
 * three-point mesh with one draw range, texture effects, sprite items and mesh-less line items.
 * The fixture makes viewport 0 of 1 current, so the queue treats it as the last viewport. Most
 * tests submit, then either read the lists or flush and read the recorded draws.
 */
#include "SceneTestSupport.h"

#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "renderer/Renderer_RenderStates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace render_queue_test
{

using Core::RefPtr;
using Engine::RenderQueue;
using Engine::RenderQueueItem;
using SceneTest::MakeTexture;

// Three points along x and one draw range over indices 0 to 2; the routing test expects an enabled
// range alone to send an item to the blended list, even with a plain effect.
RefPtr<Engine::Mesh> MakeMesh(bool rangeEnabled)
{
    RefPtr<Engine::Mesh> mesh(new Engine::Mesh());
    for (int i = 0; i < 3; ++i)
    {
        mesh->AddPosition(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f));
    }
    mesh->AddDrawRange(Engine::DrawRange{0, 2, -1, rangeEnabled});
    return mesh;
}

// A texture effect with only its blended flag changed; a blended effect also sends a mesh item to
// the blended list.
RefPtr<Renderer::Effect> MakeEffect(bool blended)
{
    RefPtr<Renderer::Effect> effect = Renderer::CreateTextureEffect();
    effect->blended = blended;
    return effect;
}

// Uses range 0, the only range MakeMesh adds.
RenderQueueItem MeshItem(const RefPtr<Renderer::Effect>& effect, const RefPtr<Engine::Mesh>& mesh)
{
    RenderQueueItem item;
    item.effect = effect;
    item.mesh = mesh;
    item.drawRangeIndex = 0;
    return item;
}

// No mesh or effect of its own: the queue gives a sprite its sprite effect and unit quad. The z of
// the translation is what the back-to-front test sorts on.
RenderQueueItem SpriteItem(float z)
{
    RenderQueueItem item;
    item.sprite = true;
    item.texture = MakeTexture("sprite");
    item.worldMatrix = Math::Matrix4::Translation(0.0f, 0.0f, z);
    item.drawRangeIndex = 0;
    return item;
}

// Kept at namespace scope so the pointer stored in a line item stays valid through Flush and can
// be compared with the recorded draw's vertex array.
const Math::Vector3 g_line[2] = {{0, 0, 0}, {1, 1, 0}};

// Draws from a raw vertex array with no mesh; routing expects lines and points to go to the
// blended list and triangles to be dropped.
RenderQueueItem LineItem(std::uint32_t primitiveType)
{
    RenderQueueItem item;
    item.primitiveType = primitiveType;
    item.vertexArray = g_line;
    item.vertexCount = 2;
    return item;
}

class RenderQueueTest : public ::testing::Test
{
protected:
    // One viewport at index 0 makes the current viewport the last one, which overlay items need to
    // be kept.
    void SetUp() override
    {
        renderer = SceneTest::MakeRenderer();
        scene = RefPtr<Engine::SceneGraph>(new Engine::SceneGraph(renderer.Get()));
        scene->SetViewportCount(1);
        scene->SetCurrentViewportIndex(0);
    }

    RenderQueue& Queue() { return scene->GetRenderQueue(); }

    RefPtr<Renderer::RecordingRenderer> renderer;
    RefPtr<Engine::SceneGraph> scene;
};

// Where each kind of item lands, with what effect and mesh.
TEST_F(RenderQueueTest, SubmitRoutesEachItemToItsList)
{
    // Values 0 to 2 index the lists array below; Dropped means the item is in none of them.
    enum List
    {
        Opaque,
        Blended,
        Overlay,
        Dropped
    };
    // Which effect the stored copy should carry: the item's own, the queue's sprite effect or the
    // queue's particle effect.
    enum Effect
    {
        Own,
        Sprite,
        Particle
    };
    const RefPtr<Renderer::Effect> plain = MakeEffect(false);
    const RefPtr<Renderer::Effect> blending = MakeEffect(true);
    const RefPtr<Engine::Mesh> disabled = MakeMesh(false);
    const RefPtr<Engine::Mesh> enabled = MakeMesh(true);
    struct Case
    {
        const char* name;
        RenderQueueItem item;
        bool lastViewport;
        List list;
        Effect effect;
    };
    std::vector<Case> cases;
    // Takes the item by value, applies one change and returns the changed copy, so each case stays
    // one expression.
    const auto with = [](RenderQueueItem item, auto change)
    {
        change(item);
        return item;
    };
    // A mesh item with the sprite flag is treated as a sprite: it gets the sprite effect and the
    // unit quad replaces its own mesh.
    cases.push_back(
        {"sprite", with(MeshItem(plain, disabled), [](auto& i) { i.sprite = true; }), true, Blended, Sprite});
    cases.push_back({"overlay sprite in the last viewport",
                     with(SpriteItem(0), [](auto& i) { i.overlay = true; }), true, Overlay, Sprite});
    cases.push_back({"overlay sprite in another viewport",
                     with(SpriteItem(0), [](auto& i) { i.overlay = true; }), false, Dropped, Sprite});
    cases.push_back({"overlay mesh item", with(MeshItem(plain, disabled), [](auto& i) { i.overlay = true; }),
                     true, Overlay, Own});
    cases.push_back({"overlay particle item",
                     with(MeshItem(nullptr, enabled),
                          [](auto& i)
                          {
                              i.overlay = true;
                              i.particle = true;
                          }),
                     true, Overlay, Particle});
    cases.push_back({"overlay item in another viewport",
                     with(MeshItem(plain, disabled), [](auto& i) { i.overlay = true; }), false, Dropped,
                     Own});
    cases.push_back({"disabled range, plain effect", MeshItem(plain, disabled), true, Opaque, Own});
    cases.push_back({"enabled range", MeshItem(plain, enabled), true, Blended, Own});
    cases.push_back({"blended effect", MeshItem(blending, disabled), true, Blended, Own});
    cases.push_back({"particle item", with(MeshItem(nullptr, enabled), [](auto& i) { i.particle = true; }),
                     true, Blended, Particle});
    // The effect it came with decides, not the particle effect it gets.
    cases.push_back({"particle item with a plain effect",
                     with(MeshItem(plain, disabled), [](auto& i) { i.particle = true; }), true, Opaque,
                     Particle});
    cases.push_back({"lines without a mesh", LineItem(Renderer::PrimitiveLines), true, Blended, Own});
    cases.push_back({"points without a mesh", LineItem(Renderer::PrimitivePoints), true, Blended, Own});
    cases.push_back({"triangles without a mesh", LineItem(Renderer::PrimitiveTriangles), true, Dropped, Own});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene->SetCurrentViewportIndex(0);
        // Two viewports with index 0 make the current one not the last, so overlay cases with
        // lastViewport false are dropped.
        scene->SetViewportCount(c.lastViewport ? 1 : 2);
        // Read before Submit so that the expectations compare against what the item came with, not
        // against the replaced effect or mesh a stored copy may hold.
        const RefPtr<Renderer::Effect> ownEffect = c.item.effect;
        const RefPtr<Engine::Mesh> ownMesh = c.item.mesh;
        Queue().Submit(c.item);

        const std::vector<RenderQueueItem>* lists[3] = {&Queue().GetOpaqueItems(), &Queue().GetBlendedItems(),
                                                        &Queue().GetOverlayItems()};
        for (int list = 0; list < 3; ++list)
        {
            // Each item lands in at most one list; for Dropped all three sizes must be zero.
            EXPECT_EQ(lists[list]->size(), list == c.list ? 1u : 0u) << "list " << list;
        }
        if (c.list != Dropped)
        {
            const RenderQueueItem& stored = lists[c.list]->front();
            const Renderer::Effect* expected = c.effect == Sprite     ? Queue().GetSpriteEffect().Get()
                                               : c.effect == Particle ? Queue().GetParticleEffect().Get()
                                                                      : ownEffect.Get();
            EXPECT_EQ(stored.effect.Get(), expected);
            EXPECT_EQ(stored.mesh.Get(), c.effect == Sprite ? Queue().GetUnitQuad().Get() : ownMesh.Get());
        }
        // Back to a single viewport and empty lists, so the next case starts from the fixture's
        // state.
        scene->SetViewportCount(1);
        scene->SetCurrentViewportIndex(0);
        Queue().Clear();
    }
}

TEST_F(RenderQueueTest, BlendedItemsAreDrawnBackToFront)
{
    // Submitted out of order; Flush must draw them in z order 0, 1, 2.
    for (float z : {0.0f, 2.0f, 1.0f})
    {
        RenderQueueItem item = SpriteItem(z);
        Queue().Submit(item);
    }
    Queue().Flush();
    const std::vector<Renderer::RecordedDraw>& draws = renderer->GetDraws();
    ASSERT_EQ(draws.size(), 3u);
    // m[14] is the z of the world matrix's translation, which is how each draw is told apart.
    EXPECT_EQ(draws[0].world.m[14], 0.0f);
    EXPECT_EQ(draws[1].world.m[14], 1.0f);
    EXPECT_EQ(draws[2].world.m[14], 2.0f);
    // A sprite is the textured unit quad: six vertices, its texture on unit 0.
    EXPECT_EQ(draws[0].count, 6u);
    EXPECT_EQ(draws[0].vertexArray, Queue().GetUnitQuad()->GetPositions().data());
    ASSERT_TRUE(draws[0].texture0);
    EXPECT_EQ(draws[0].texture0->GetName(), "sprite");
    // After Flush the blended list itself is kept in the sorted order, with depth taken from the
    // sprite's z.
    EXPECT_EQ(Queue().GetBlendedItems()[2].depth, 2.0f);
}

// Each sprite goes into the earliest batch of its texture that is drawn
// after every earlier sprite it may touch, or into a new one at the end.
// Clip space is the window here (identity matrices), 50 pixels a unit.
TEST_F(RenderQueueTest, SpriteBatchesTakeTheEarliestBatchAfterWhatASpriteTouches)
{
    // A 100 x 100 window makes clip space 2 units over 100 pixels, hence 50 pixels a unit.
    renderer->SetViewport(Renderer::ViewportRecord{0, 0, 100, 100, 0.0f, 1.0f});
    const RefPtr<Renderer::ITexture> textures[2] = {MakeTexture("a"), MakeTexture("b")};
    std::vector<RenderQueueItem> items;
    // Left, bottom, right and top in window pixels.
    const auto add = [&](int texture, float left, float bottom, float right, float top)
    {
        RenderQueueItem item;
        item.sprite = true;
        item.texture = textures[texture];
        item.drawRangeIndex = 0;
        // For pixels 10 to 22 the centre is (10 + 22) / 100 - 1 = -0.68 in clip space, i.e. pixel
        // 16, and the scale 12 / 50 = 0.24 stretches the unit quad's ±0.5 to 12 pixels.
        item.worldMatrix =
            Math::Matrix4::Translation((left + right) / 100.0f - 1.0f, (bottom + top) / 100.0f - 1.0f, 0.0f) *
            Math::Matrix4::Scale((right - left) / 50.0f, (top - bottom) / 50.0f, 1.0f);
        items.push_back(item);
    };
    // A chain of eight, a and b in turn, each overlapping its neighbours by
    // 2 pixels only: batches 0 to 7.
    for (int i = 0; i < 8; ++i)
    {
        // Sprite i covers x from 10 + 10i to 22 + 10i and y from 40 to 52, so sprites 0 and 1 meet
        // only on x 20 to 22.
        add(i % 2, 10.0f + 10.0f * static_cast<float>(i), 40.0f, 22.0f + 10.0f * static_cast<float>(i),
            52.0f);
    }
    // A 4-pixel-wide sprite at x 14 + 10k to 18 + 10k falls inside sprite k only, clear of both
    // its neighbours. Above (y 50 to 60) and below (y 32 to 42) both overlap the chain's y 40 to
    // 52.
    const auto onTopOf = [&](int texture, int link, bool above)
    {
        const float centre = 16.0f + 10.0f * static_cast<float>(link);
        add(texture, centre - 2.0f, above ? 50.0f : 32.0f, centre + 2.0f, above ? 60.0f : 42.0f);
    };
    onTopOf(0, 5, true);                // after batch 5: the next a is batch 6
    onTopOf(1, 2, true);                // after batch 2: batch 3
    add(0, 80.0f, 80.0f, 90.0f, 90.0f); // touches nothing: batch 0
    onTopOf(0, 7, false);               // after batch 7, the last: a new batch 8
    onTopOf(1, 7, true);                // into batch 7 itself
    onTopOf(1, 0, false);               // after batch 0: batch 1

    // Plans the items in submission order against the unit quad, without the queue.
    Engine::SpriteBatcher batcher;
    batcher.Plan(*renderer, items.data(), items.size(), *Queue().GetUnitQuad());
    // Pairs of texture and sprite count per batch: a batch that takes a later sprite holds two,
    // e.g. batch 0 holds sprite 0 and the lone sprite at 80, 80.
    const std::pair<const char*, std::uint32_t> expected[] = {
        {"a", 2}, {"b", 2}, {"a", 1}, {"b", 2}, {"a", 1}, {"b", 1}, {"a", 2}, {"b", 2}, {"a", 1}};
    const std::vector<Engine::SpriteBatcher::Batch>& batches = batcher.GetBatches();
    ASSERT_EQ(batches.size(), std::size(expected));
    for (std::size_t b = 0; b < batches.size(); ++b)
    {
        EXPECT_EQ(batches[b].first->texture->GetName(), expected[b].first) << "batch " << b;
        // Each sprite adds the quad's six vertices to its batch's count.
        EXPECT_EQ(batches[b].count, 6 * expected[b].second) << "batch " << b;
    }
}

TEST_F(RenderQueueTest, OpaqueItemsAreGroupedByEffectAndMesh)
{
    const RefPtr<Renderer::Effect> first = MakeEffect(false);
    const RefPtr<Renderer::Effect> second = MakeEffect(false);
    const RefPtr<Engine::Mesh> a = MakeMesh(false);
    const RefPtr<Engine::Mesh> b = MakeMesh(false);
    // Submitted alternately, so grouping shows only if Flush reorders them.
    for (int i = 0; i < 3; ++i)
    {
        RenderQueueItem one = MeshItem(first, a);
        RenderQueueItem other = MeshItem(second, b);
        Queue().Submit(one);
        Queue().Submit(other);
    }
    Queue().Flush();
    const std::vector<Renderer::RecordedDraw>& draws = renderer->GetDraws();
    ASSERT_EQ(draws.size(), 6u);
    int changes = 0;
    for (std::size_t i = 1; i < draws.size(); ++i)
    {
        // Each mesh has its own position array, so a change of vertex array marks a switch of
        // mesh; grouped draws switch once, where alternating draws would switch five times.
        changes += draws[i].vertexArray != draws[i - 1].vertexArray ? 1 : 0;
    }
    EXPECT_EQ(changes, 1);
}

TEST_F(RenderQueueTest, LineItemIsDrawnWithTheLineEffect)
{
    RenderQueueItem item = LineItem(Renderer::PrimitiveLines);
    item.effect = MakeEffect(false);
    // The texture on the item's own effect must not reach the draw, which has no texture on unit
    // 0.
    item.effect->SetTexture(1, MakeTexture("own"));
    item.color = Math::Vector4(0.25f, 0.5f, 0.75f, 1.0f);
    Queue().Submit(item);
    Queue().Flush();
    const std::vector<Renderer::RecordedDraw>& draws = renderer->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].operation, "Draw");
    EXPECT_EQ(draws[0].primitiveType, Renderer::PrimitiveLines);
    EXPECT_EQ(draws[0].count, 2u);
    EXPECT_EQ(draws[0].vertexArray, g_line);
    EXPECT_FALSE(draws[0].texture0);
    // The item's colour reaches the draw.
    EXPECT_EQ(draws[0].color.y, 0.5f);
}

TEST_F(RenderQueueTest, ParticleItemsBlendWithTheirOwnFactors)
{
    RenderQueueItem item = MeshItem(nullptr, MakeMesh(true));
    item.particle = true;
    item.texture = MakeTexture("particle");
    // Submitted with its own blend factors, which the recorded states must show in place of the
    // effect's.
    item.sourceBlendFactor = Renderer::BlendOne;
    item.destinationBlendFactor = Renderer::BlendOne;
    Queue().Submit(item);
    Queue().Flush();
    const std::vector<Renderer::RecordedDraw>& draws = renderer->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].states.find("AlphaBlending(1, 1, true)"), std::string::npos) << draws[0].states;
    ASSERT_TRUE(draws[0].texture0);
    EXPECT_EQ(draws[0].texture0->GetName(), "particle");
}

// The 25 render states of `renderer`; the current colour, which each draw
// sets for itself, is left out.
std::string RenderStates(const Renderer::RecordingRenderer& renderer)
{
    std::string states = renderer.DescribeStates();
    // Cuts the description at the current colour; if there is none, the whole description is kept.
    const std::size_t colour = states.find("CurrentColor(");
    return colour == std::string::npos ? states : states.substr(0, colour);
}

// Every draw saves, applies and restores its effect's states, and each
// pass puts back the matrices, viewport and scissor it changed.
TEST_F(RenderQueueTest, FlushLeavesTheRendererAsItFoundIt)
{
    // Non-default view, projection, viewport, scissor and texture matrix, so that a pass which
    // changes any of them and forgets to put it back shows up.
    renderer->SetViewMatrix(Math::Matrix4::Translation(0, 0, -5));
    renderer->SetProjectionMatrix(Math::Matrix4::Perspective(60.0f, 1.5f, 0.5f, 100.0f));
    renderer->SetViewport(Renderer::ViewportRecord{10, 20, 300, 200, 0.0f, 1.0f});
    Renderer::ScissorState scissor;
    scissor.x = 10;
    scissor.y = 20;
    scissor.width = 300;
    scissor.height = 200;
    scissor.enabled = true;
    renderer->SetScissor(scissor);
    renderer->SetTextureMatrix(0, Math::Matrix4::Scale(2, 2, 1));

    RenderQueueItem sprite = SpriteItem(1.0f);
    RenderQueueItem opaque = MeshItem(MakeEffect(false), MakeMesh(false));
    RenderQueueItem blended = MeshItem(Renderer::CreateDefaultEffect(), MakeMesh(true));
    RenderQueueItem line = LineItem(Renderer::PrimitiveLines);
    RenderQueueItem particle = MeshItem(nullptr, MakeMesh(true));
    particle.particle = true;
    particle.sourceBlendFactor = Renderer::BlendOne;
    RenderQueueItem overlay = SpriteItem(0.0f);
    overlay.overlay = true;
    RenderQueueItem screen = MeshItem(MakeEffect(false), MakeMesh(false));
    screen.screenSpace = true;
    // One item of each kind, to reach every pass of Flush.
    for (RenderQueueItem* item : {&sprite, &opaque, &blended, &line, &particle, &overlay, &screen})
    {
        Queue().Submit(*item);
    }
    Engine::TextRenderContext background;
    background.texture = MakeTexture("background");
    Queue().SubmitBackground(background);

    // Taken before Flush, to compare with the states after it.
    const std::string states = RenderStates(*renderer);
    ASSERT_NE(states.find("Scissor(10, 20, 300, 200, true)"), std::string::npos);
    // Clears the log, so the draw count covers Flush alone.
    renderer->ClearLog();
    Queue().Flush();
    // Seven items plus the background make eight draws.
    EXPECT_EQ(renderer->GetDraws().size(), 8u);
    EXPECT_EQ(RenderStates(*renderer), states);
    EXPECT_EQ(Renderer::ToText(renderer->GetViewMatrix()),
              Renderer::ToText(Math::Matrix4::Translation(0, 0, -5)));
    EXPECT_EQ(Renderer::ToText(renderer->GetProjectionMatrix()),
              Renderer::ToText(Math::Matrix4::Perspective(60.0f, 1.5f, 0.5f, 100.0f)));
    EXPECT_EQ(Renderer::ToText(renderer->GetViewport()),
              Renderer::ToText(Renderer::ViewportRecord{10, 20, 300, 200, 0.0f, 1.0f}));
    EXPECT_FALSE(renderer->GetTexture(0));
    EXPECT_EQ(Renderer::ToText(renderer->GetTextureMatrix(0)), Renderer::ToText(Math::Matrix4()));
    EXPECT_EQ(renderer->GetArrays().vertices, nullptr);

    // Clear empties all four lists, backgrounds included.
    Queue().Clear();
    EXPECT_TRUE(Queue().GetOpaqueItems().empty());
    EXPECT_TRUE(Queue().GetBlendedItems().empty());
    EXPECT_TRUE(Queue().GetOverlayItems().empty());
    EXPECT_TRUE(Queue().GetBackgrounds().empty());
}

TEST_F(RenderQueueTest, ScreenSpaceItemsUseAnIdentityView)
{
    renderer->SetViewMatrix(Math::Matrix4::Translation(0, 0, -5));
    RenderQueueItem item = MeshItem(MakeEffect(false), MakeMesh(false));
    item.screenSpace = true;
    Queue().Submit(item);
    Queue().Flush();
    ASSERT_EQ(renderer->GetDraws().size(), 1u);
    // The draw sees an identity view, while the renderer's own view is back at z -5 afterwards.
    EXPECT_EQ(Renderer::ToText(renderer->GetDraws()[0].view), Renderer::ToText(Math::Matrix4()));
    EXPECT_EQ(renderer->GetViewMatrix().m[14], -5.0f);
}

TEST_F(RenderQueueTest, UnitQuadSpansTheUnitSquare)
{
    const Engine::Mesh& quad = *Queue().GetUnitQuad();
    // Six vertices with indices 0 to 5: two triangles with no shared vertices, all under one
    // enabled range.
    ASSERT_EQ(quad.GetPositions().size(), 6u);
    ASSERT_EQ(quad.GetTexCoords().size(), 6u);
    EXPECT_EQ(quad.GetIndices(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    const Engine::DrawRange& range = quad.GetDrawRange(0);
    EXPECT_EQ(range.first, 0u);
    EXPECT_EQ(range.last, 5u);
    EXPECT_TRUE(range.enabled);
    for (std::size_t i = 0; i < 6; ++i)
    {
        const Math::Vector3& p = quad.GetPositions()[i];
        EXPECT_EQ(std::fabs(p.x), 0.5f);
        EXPECT_EQ(std::fabs(p.y), 0.5f);
        EXPECT_EQ(p.z, 0.0f);
        // (0, 0) at the lower left, (1, 1) at the upper right.
        EXPECT_EQ(quad.GetTexCoords()[i].x, p.x + 0.5f);
        EXPECT_EQ(quad.GetTexCoords()[i].y, p.y + 0.5f);
    }
}

// GetInstance follows the latest scene graph built. When that one goes it becomes null rather than
// falling back to the earlier one, while the current scene is set by MakeCurrentAndUpdate and
// cleared when that scene goes.
TEST(RenderQueue, LatestQueueIsTheInstanceUntilItGoes)
{
    const RefPtr<Renderer::RecordingRenderer> renderer = SceneTest::MakeRenderer();
    {
        const RefPtr<Engine::SceneGraph> first(new Engine::SceneGraph(renderer.Get()));
        EXPECT_EQ(RenderQueue::GetInstance(), &first->GetRenderQueue());
        EXPECT_EQ(Engine::SceneGraph::GetCurrent(), first.Get());
        {
            const RefPtr<Engine::SceneGraph> second(new Engine::SceneGraph(renderer.Get()));
            EXPECT_EQ(RenderQueue::GetInstance(), &second->GetRenderQueue());
            first->MakeCurrentAndUpdate(0.0f);
            EXPECT_EQ(Engine::SceneGraph::GetCurrent(), first.Get());
        }
        EXPECT_EQ(RenderQueue::GetInstance(), nullptr);
        EXPECT_EQ(Engine::SceneGraph::GetCurrent(), first.Get());
    }
    EXPECT_EQ(Engine::SceneGraph::GetCurrent(), nullptr);
    // With no scene graph alive, IsLastViewport reports false.
    EXPECT_FALSE(RenderQueue::IsLastViewport());
}

} // namespace render_queue_test
