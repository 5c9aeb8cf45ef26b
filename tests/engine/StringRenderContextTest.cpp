/*
 * Checks which StringRenderContext states the scene's render queue takes as screen objects. A
 * fresh context, or one with only an effect, is refused. A textured context with geometry is kept
 * even while invisible. Reset returns every field to its starting value, so the queue refuses the
 * context again.
 */
#include "SceneTestSupport.h"

#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_StringRenderContext.h"

#include <gtest/gtest.h>

namespace string_render_context_test
{

using Core::RefPtr;
using Engine::StringRenderContext;

TEST(StringRenderContext, OnlyAContextWithTextureAndEffectIsQueued)
{
    const RefPtr<Renderer::RecordingRenderer> renderer = SceneTest::MakeRenderer();
    const RefPtr<Engine::SceneGraph> scene(new Engine::SceneGraph(renderer.Get()));
    Engine::RenderQueue& queue = scene->GetRenderQueue();

    const RefPtr<StringRenderContext> context(new StringRenderContext());
    // The type and primitive-type values are pinned as constants, and a fresh context holds no
    // geometry, so its getters return null and a zero index count.
    EXPECT_EQ(context->GetType(), 1u);
    EXPECT_EQ(context->GetPrimitiveType(), 4u);
    EXPECT_EQ(context->GetVertices(), nullptr);
    EXPECT_EQ(context->GetTexCoords(), nullptr);
    EXPECT_EQ(context->GetIndices(), nullptr);
    EXPECT_EQ(context->GetIndexCount(), 0u);
    queue.AddScreenObject(context);
    EXPECT_TRUE(queue.GetScreenObjects().empty());

    context->effect = Renderer::CreateTextureEffect();
    queue.AddScreenObject(context);
    EXPECT_TRUE(queue.GetScreenObjects().empty());
    context->texture = SceneTest::MakeTexture("glyphs");
    context->vertices.assign(4, Math::Vector3(1, 2, 0));
    context->texCoords.assign(4, Math::Vector2D(0.5f, 0.5f));
    context->indices = {0, 1, 2, 0, 2, 3};
    context->depth = 3.0f;
    // Hidden and at depth 3, the context is still queued, so visibility does not keep it out of
    // the queue.
    context->visible = false;
    context->transform = Math::Matrix4::Translation(1, 2, 3);
    queue.AddScreenObject(context);
    ASSERT_EQ(queue.GetScreenObjects().size(), 1u);
    EXPECT_EQ(context->GetIndexCount(), 6u);
    EXPECT_EQ(context->GetVertices(), context->vertices.data());

    // A reset context is back to its start: nothing to draw with.
    queue.ClearScreenObjects();
    // Clearing the queue before Reset lets the final emptiness check show only whether the reset
    // context is added again.
    context->Reset();
    EXPECT_FALSE(context->IsDrawable());
    EXPECT_EQ(context->GetVertices(), nullptr);
    EXPECT_EQ(context->GetIndexCount(), 0u);
    EXPECT_EQ(context->GetDepth(), 0.0f);
    EXPECT_TRUE(context->IsVisible());
    EXPECT_EQ(context->GetColor().w, 1.0f);
    EXPECT_EQ(context->GetColor().x, 0.0f);
    EXPECT_EQ(context->GetTransform().m[12], 0.0f);
    queue.AddScreenObject(context);
    EXPECT_TRUE(queue.GetScreenObjects().empty());
}

} // namespace string_render_context_test
