/*
 * Tests the scene graph, camera and viewport against a recording renderer. It covers the order of
 * calls in RenderView, how camera and viewport Begin and End put back what they change, background
 * submission, overlay drawing only in the last viewport, camera debug meshes, ClearScreen and
 * Update. The fixture mounts the camera 50 units along z and calls MakeCurrentAndUpdate, so world
 * matrices are set before any view is rendered. ItemNode records how many renderer calls had
 * happened when the walk reached it, which lets the order test place the walk among the recorded
 * calls.
 */
#include "SceneTestSupport.h"

#include "engine/Engine_Camera.h"
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Engine_Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace scene_graph_test
{

using Core::RefPtr;
using Engine::Camera;
using Engine::SceneGraph;
using Engine::Viewport;
using Renderer::ToText;

// A drawable that submits one mesh item per view and notes when the walk
// reached it.
class ItemNode : public Engine::Node
{
public:
    // One enabled range over three points with the default effect; the overlay flag is the node's
    // own.
    explicit ItemNode(bool overlay) : mesh(new Engine::Mesh()), effect(Renderer::CreateDefaultEffect())
    {
        for (int i = 0; i < 3; ++i)
        {
            mesh->AddPosition(Math::Vector3(static_cast<float>(i), 1.0f, 0.0f));
        }
        mesh->AddDrawRange(Engine::DrawRange{0, 2, -1, true});
        SetOverlay(overlay);
    }
    void Render(const Math::Frustum&) override { Draw(); }
    void DrawRecursive() override { Draw(); }
    void Draw() override
    {
        // With no renderer attached walkedAt stays 0, which the order test would read as a walk
        // before the first call.
        walkedAt = renderer != nullptr ? renderer->GetCalls().size() : 0;
        Engine::RenderQueueItem item;
        item.effect = effect;
        item.mesh = mesh;
        item.drawRangeIndex = 0;
        // The item's overlay flag follows the node's, so the queue routes it as an overlay.
        item.overlay = IsOverlay();
        Engine::RenderQueue::GetInstance()->Submit(item);
    }

    RefPtr<Engine::Mesh> mesh;
    RefPtr<Renderer::Effect> effect;
    Renderer::RecordingRenderer* renderer = nullptr;
    std::size_t walkedAt = 0;
};

// Equal up to the sign of zero.
bool SameMatrix(const Math::Matrix4& a, const Math::Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
    {
        if (a.m[i] != b.m[i])
        {
            return false;
        }
    }
    return true;
}

class SceneGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = SceneTest::MakeRenderer();
        scene = RefPtr<SceneGraph>(new SceneGraph(renderer.Get()));
        cameraMount = RefPtr<Engine::TransformationGroup>(new Engine::TransformationGroup());
        cameraMount->SetTransformation(Math::Matrix4::Translation(0, 0, 50));
        camera = RefPtr<Camera>(new Camera(45.0f, 0.1f, 10000.0f));
        cameraMount->AddChild(camera);
        scene->AddChild(cameraMount);
        // Places the camera under its mount, giving it a world position of z 50.
        scene->MakeCurrentAndUpdate(0.0f);
    }

    RefPtr<Renderer::RecordingRenderer> renderer;
    RefPtr<SceneGraph> scene;
    RefPtr<Engine::TransformationGroup> cameraMount;
    RefPtr<Camera> camera;
};

TEST_F(SceneGraphTest, RenderViewRunsItsStepsInOrder)
{
    const RefPtr<ItemNode> drawable(new ItemNode(false));
    drawable->renderer = renderer.Get();
    scene->AddChild(drawable);
    const RefPtr<Viewport> viewport(new Viewport(10, 20, 300, 200, 0));
    viewport->SetClearColor(Math::Vector4(0.5f, 0.25f, 0.125f, 1.0f));
    viewport->SetBackground(SceneTest::MakeTexture("background"));
    // Leaves only RenderView's calls in the log.
    renderer->ClearLog();

    scene->RenderView(camera, viewport);

    const std::vector<std::string> names = {"SetViewport",   "SetScissor",   "SetProjectionMatrix",
                                            "SetViewMatrix", "ClearBuffers", "DrawRange"};
    std::vector<std::string> steps;
    const std::vector<Renderer::RecordedCall>& calls = renderer->GetCalls();
    // "walk" goes before the call at index walkedAt, i.e. after the walkedAt calls made before the
    // node drew; a walk after the last call would not appear.
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        if (i == drawable->walkedAt)
        {
            steps.push_back("walk");
        }
        for (const std::string& name : names)
        {
            if (calls[i].name == name)
            {
                steps.push_back(name);
            }
        }
    }
    const std::vector<std::string> expected = {
        // viewport Begin, camera Begin, the scene walk, the viewport's clear
        "SetViewport", "SetScissor", "SetProjectionMatrix", "SetViewMatrix", "walk", "ClearBuffers",
        // the background in the viewport's pixels
        "SetViewMatrix", "SetProjectionMatrix", "DrawRange", "SetProjectionMatrix", "SetViewMatrix",
        // the item, then camera End and viewport End
        "DrawRange", "SetProjectionMatrix", "SetViewMatrix", "SetViewport", "SetScissor"};
    EXPECT_EQ(steps, expected);

    EXPECT_EQ(SceneTest::CallsNamed(*renderer, {"SetViewport"}).front(),
              "SetViewport(10, 20, 300, 200, 0, 1)");
    EXPECT_EQ(SceneTest::CallsNamed(*renderer, {"SetScissor"}).front(), "SetScissor(10, 20, 300, 200, true)");
    EXPECT_EQ(SceneTest::CallsNamed(*renderer, {"ClearBuffers"}).front(),
              "ClearBuffers((0.5, 0.25, 0.125, 1), 1, 0)");
    // The item was drawn through the camera; afterwards all is as before.
    ASSERT_EQ(renderer->GetDraws().size(), 2u);
    // The camera sits at z 50, so the view is its inverse, a translation of -50.
    EXPECT_EQ(renderer->GetDraws()[1].view.m[14], -50.0f);
    // The fixture's renderer started with identity view and projection, so these show that both
    // were put back.
    EXPECT_EQ(ToText(renderer->GetViewMatrix()), ToText(Math::Matrix4()));
    EXPECT_EQ(ToText(renderer->GetProjectionMatrix()), ToText(Math::Matrix4()));
    Renderer::ScissorState scissor;
    EXPECT_FALSE(renderer->GetScissor(scissor).enabled);
    // The queue's lists are empty after the view, while it still holds the camera last used.
    EXPECT_TRUE(scene->GetRenderQueue().GetBlendedItems().empty());
    EXPECT_TRUE(scene->GetRenderQueue().GetBackgrounds().empty());
    EXPECT_EQ(scene->GetRenderQueue().GetCamera().Get(), camera.Get());
}

TEST_F(SceneGraphTest, CameraSetsProjectionAndInverseWorldAndPutsThemBack)
{
    const Math::Matrix4 oldProjection = Math::Matrix4::Orthographic2D(0, 10, 0, 10);
    const Math::Matrix4 oldView = Math::Matrix4::Translation(1, 2, 3);
    renderer->SetProjectionMatrix(oldProjection);
    renderer->SetViewMatrix(oldView);

    EXPECT_EQ(camera->GetPosition().z, 50.0f);
    // 300 by 200 gives the aspect ratio 1.5 seen in the projection.
    camera->Begin(*renderer, 300, 200);
    EXPECT_EQ(ToText(renderer->GetProjectionMatrix()),
              ToText(Math::Matrix4::Perspective(45.0f, 1.5f, 0.1f, 10000.0f)));
    // Compared with SameMatrix because the inverted world matrix may hold -0 where the translation
    // holds 0.
    EXPECT_TRUE(SameMatrix(renderer->GetViewMatrix(), Math::Matrix4::Translation(0, 0, -50)));
    // The frustum follows the camera: the near corners sit just in front of it.
    EXPECT_NEAR(camera->GetFrustum().corners[0].z, 49.9f, 1e-3f);
    camera->End(*renderer);
    // End restores exactly the matrices set before Begin.
    EXPECT_EQ(ToText(renderer->GetProjectionMatrix()), ToText(oldProjection));
    EXPECT_EQ(ToText(renderer->GetViewMatrix()), ToText(oldView));

    // A new field of view takes effect at the next Begin; BuildFrustum
    // touches neither the renderer nor the camera's frustum.
    camera->SetFOV(90.0f);
    const Math::Frustum before = camera->GetFrustum();
    renderer->ClearLog();
    Math::Frustum built;
    camera->BuildFrustum(built, 300, 200);
    EXPECT_TRUE(renderer->GetCalls().empty());
    EXPECT_EQ(camera->GetFrustum().corners[4].x, before.corners[4].x);
    EXPECT_NE(built.corners[4].x, before.corners[4].x);
    camera->Begin(*renderer, 300, 200);
    EXPECT_EQ(ToText(renderer->GetProjectionMatrix()),
              ToText(Math::Matrix4::Perspective(90.0f, 1.5f, 0.1f, 10000.0f)));
    camera->End(*renderer);
}

TEST_F(SceneGraphTest, ViewportPutsViewportAndScissorBack)
{
    renderer->SetViewport(Renderer::ViewportRecord{1, 2, 3, 4, 0.25f, 0.75f});
    Viewport viewport(100, 50, 200, 100, 0);
    viewport.Begin(*renderer);
    const Renderer::ViewportRecord inside = renderer->GetViewport();
    // The inner depth range is 0 to 1 whatever the renderer had before.
    EXPECT_EQ(ToText(inside), ToText(Renderer::ViewportRecord{100, 50, 200, 100, 0.0f, 1.0f}));
    Renderer::ScissorState scissor;
    EXPECT_EQ(ToText(renderer->GetScissor(scissor)), "100, 50, 200, 100, true");
    viewport.End(*renderer);
    // End brings back the earlier record, depth range 0.25 to 0.75 included, and turns scissoring
    // off.
    EXPECT_EQ(ToText(renderer->GetViewport()), ToText(Renderer::ViewportRecord{1, 2, 3, 4, 0.25f, 0.75f}));
    EXPECT_FALSE(renderer->GetScissor(scissor).enabled);
}

TEST_F(SceneGraphTest, ViewportWithoutBackgroundSubmitsNothing)
{
    Viewport viewport(0, 0, 100, 100, 0);
    // With no background texture nothing is queued.
    viewport.DrawBackground();
    EXPECT_TRUE(scene->GetRenderQueue().GetBackgrounds().empty());

    viewport.SetBackground(SceneTest::MakeTexture("sky"));
    viewport.DrawBackground();
    ASSERT_EQ(scene->GetRenderQueue().GetBackgrounds().size(), 1u);
    const Engine::TextRenderContext& background = scene->GetRenderQueue().GetBackgrounds()[0];
    EXPECT_EQ(background.effect.Get(), scene->GetRenderQueue().GetBackgroundEffect().Get());
    EXPECT_EQ(background.texture->GetName(), "sky");
    // A background quad is untinted white; its third vertex lies at the viewport's right edge, x
    // 100, with texture v 1.
    EXPECT_EQ(ToText(background.color), ToText(Math::Vector4(1, 1, 1, 1)));
    EXPECT_EQ(background.vertices[2].x, 100.0f);
    EXPECT_EQ(background.texCoords[2].y, 1.0f);
}

// With three viewports, overlay items live only in the last one: dropped in
// viewports 0 and 1, drawn once in 2 over the whole window, one unit a pixel.
TEST_F(SceneGraphTest, OverlayIsDrawnOnlyInTheLastViewport)
{
    const RefPtr<ItemNode> overlay(new ItemNode(true));
    scene->AddChild(overlay);
    const RefPtr<Viewport> viewports[3] = {RefPtr<Viewport>(new Viewport(0, 0, 512, 384, 0)),
                                           RefPtr<Viewport>(new Viewport(512, 0, 512, 384, 0)),
                                           RefPtr<Viewport>(new Viewport(0, 384, 1024, 384, 0))};
    // Three viewports make index 2 the last.
    scene->SetViewportCount(3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        scene->SetCurrentViewportIndex(i);
        renderer->ClearLog();
        scene->RenderView(camera, viewports[i]);
        EXPECT_EQ(renderer->GetDraws().size(), i == 2 ? 1u : 0u);
        // After every view the overlay list is empty, whether the item was dropped or drawn.
        EXPECT_TRUE(scene->GetRenderQueue().GetOverlayItems().empty());
    }
    const Renderer::RecordedDraw& draw = renderer->GetDraws().front();
    // The projection covers the whole 1024 x 768 window with near plane 1, not the viewport's own.
    EXPECT_EQ(ToText(draw.projection),
              ToText(Math::Matrix4::Perspective(45.0f, 1024.0f / 768.0f, 1.0f, 10000.0f)));
    // 768 / (2 tan 22.5°) ≈ 927: at that distance a height of 768 units exactly fills the 45°
    // field of view, so one unit is one pixel.
    const float distance =
        static_cast<float>(768.0 / (2.0 * std::tan(22.5 * 3.14159265358979323846 / 180.0)));
    EXPECT_EQ(ToText(draw.view), ToText(Math::Matrix4::Translation(0, 0, -distance)));
    EXPECT_EQ(draw.vertexArray, overlay->mesh->GetPositions().data());
    const std::vector<std::string> viewportCalls = SceneTest::CallsNamed(*renderer, {"SetViewport"});
    // The second SetViewport of the last view switches to the whole window for the overlay, with
    // scissoring off.
    EXPECT_EQ(viewportCalls[1], "SetViewport(0, 0, 1024, 768, 0, 1)");
    const std::vector<std::string> scissorCalls = SceneTest::CallsNamed(*renderer, {"SetScissor"});
    EXPECT_EQ(scissorCalls[1], "SetScissor(0, 0, 1024, 768, false)");
    // Every window pixel of a 1024 x 768 window maps to one unit at z = 0.
    Math::Vector3 window;
    renderer->SetProjectionMatrix(draw.projection);
    renderer->SetViewMatrix(draw.view);
    renderer->SetWorldMatrix(Math::Matrix4());
    renderer->SetViewport(Renderer::ViewportRecord{0, 0, 1024, 768, 0.0f, 1.0f});
    // With (100, -50), the offset from the window centre (512, 384) gives 612, 334: one pixel a
    // unit.
    ASSERT_TRUE(renderer->Project(window, Math::Vector3(100.0f, -50.0f, 0.0f)));
    EXPECT_NEAR(window.x, 512.0f + 100.0f, 1e-2f);
    EXPECT_NEAR(window.y, 384.0f - 50.0f, 1e-2f);
}

TEST_F(SceneGraphTest, CameraIsDrawnOnlyForItsDebugMeshes)
{
    const RefPtr<Viewport> viewport(new Viewport(0, 0, 100, 100, 0));
    renderer->ClearLog();
    scene->RenderView(camera, viewport);
    // A camera with no debug meshes adds no draws.
    EXPECT_TRUE(renderer->GetDraws().empty());

    camera->ShowBoundingVolume(true, false);
    camera->ShowFrustum(true);
    scene->RenderView(camera, viewport);
    ASSERT_EQ(renderer->GetDraws().size(), 2u);
    // Thirty-six vertices are twelve triangles.
    EXPECT_EQ(renderer->GetDraws()[0].count, 36u);
    // The frustum mesh holds the frustum's corners.
    EXPECT_EQ(camera->GetFrustumMesh()->GetPositions()[0].z, camera->GetFrustum().corners[0].z);
}

TEST_F(SceneGraphTest, ClearScreenClearsTheWholeWindow)
{
    renderer->ClearLog();
    scene->ClearScreen(Math::Vector4(0.0f, 0.5f, 1.0f, 1.0f));
    // The clear runs on the whole window with scissoring on; afterwards the viewport and the
    // earlier, disabled scissor record are put back.
    EXPECT_EQ(
        SceneTest::CallsNamed(*renderer, {"SetViewport", "SetScissor", "ClearColorBuffer"}),
        (std::vector<std::string>{"SetViewport(0, 0, 1024, 768, 0, 1)", "SetScissor(0, 0, 1024, 768, true)",
                                  "ClearColorBuffer((0, 0.5, 1, 1))", "SetViewport(0, 0, 1024, 768, 0, 1)",
                                  "SetScissor(0, 0, 640, 480, false)"}));
}

TEST_F(SceneGraphTest, UpdatePlacesTheTreeUnderTheSceneGraph)
{
    cameraMount->SetTransformation(Math::Matrix4::Translation(0, 7, 0));
    scene->Update(0.0f);
    // m[13] is the y translation: the mount's new transform reaches the camera through Update.
    EXPECT_EQ(camera->GetWorldMatrix().m[13], 7.0f);
    // Nodes added to the scene have the scene graph as their parent.
    EXPECT_EQ(cameraMount->GetParent(), scene.Get());
    EXPECT_EQ(scene->GetNodeType(), 5u);
    EXPECT_EQ(camera->GetNodeType(), 1u);
    EXPECT_TRUE(camera->IsLeaf());
    EXPECT_FALSE(scene->IsLeaf());
}

} // namespace scene_graph_test
