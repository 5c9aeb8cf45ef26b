// The render queue's two passes of screen-space drawables: the GUI's screen
// objects, once per frame, and the viewports' backgrounds, first in each
// view's flush.

#include "engine/Engine_RenderQueue.h"

#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderStates.h"
#include "renderer/Renderer_Technique.h"

#include <algorithm>

namespace Engine
{

namespace
{

// Which of the state changes around one screen object's draw to make. The
// GUI pass makes all of them; the background pass skips those that the
// previous or next background in the list would undo at once.
struct StateEdges
{
    bool bindTexture = true;
    bool saveStates = true;
    bool applyPass = true;
    bool restoreStates = true;
    bool unbindTexture = true;
};

// The object as an indexed primitive in its effect's technique 0, pass 0,
// with its transform as world matrix and its texture on unit 0.
void DrawScreenObject(Renderer::IRenderer& renderer, ScreenObject& object, const Renderer::ITexture* texture,
                      Renderer::Technique* technique, Renderer::Pass* pass, std::int32_t primitiveType,
                      const StateEdges& edges)
{
    // Binds the object's own texture. The texture argument only decides whether anything is bound,
    // so a null argument draws the object untextured even if it has a texture.
    if (texture != nullptr && edges.bindTexture)
    {
        renderer.SetTexture(0, object.GetTexture());
    }
    // Saving comes before Apply, so RestoreStates after the draw can put back what the pass
    // changed. In the background pass this pair brackets a whole run that shares one technique,
    // not each object.
    if (technique != nullptr && edges.saveStates)
    {
        technique->SaveStates();
    }
    if (pass != nullptr && edges.applyPass)
    {
        pass->Apply();
    }
    renderer.SetWorldMatrix(object.GetTransform());
    renderer.SetTextureMatrix(0, object.GetTextureMatrix());
    // Arrays the object does not supply are cleared first, so arrays left behind by an earlier
    // draw are never read with this object's indices.
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(object.GetVertices());
    renderer.SetIndexArray16(object.GetIndices());
    renderer.SetTexCoordArray(0, object.GetTexCoords());
    renderer.SetCurrentColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    // A TextRenderContext has 6 indices, so its range is 0 to 5. Zero indices draw nothing, which
    // stops the unsigned count minus 1 from wrapping to its maximum.
    const std::uint32_t indexCount = object.GetIndexCount();
    if (indexCount != 0)
    {
        renderer.DrawRange(0, indexCount - 1);
    }
    // Every array is detached after the draw, so the next draw starts from no arrays, whatever it
    // sets itself.
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTexCoordArray(0, nullptr);
    if (technique != nullptr && edges.restoreStates)
    {
        technique->RestoreStates();
    }
    if (texture != nullptr && edges.unbindTexture)
    {
        renderer.SetTexture(0, nullptr);
    }
}

// Only technique 0 of an effect is used. A null effect gives an empty pointer, and
// DrawScreenObject then skips both the save and the restore.
Core::RefPtr<Renderer::Technique> TechniqueOf(const Core::RefPtr<Renderer::Effect>& effect)
{
    return effect ? effect->GetTechnique(0) : Core::RefPtr<Renderer::Technique>();
}

// Likewise only pass 0 is used. With no technique there is no pass, and Apply is skipped.
Core::RefPtr<Renderer::Pass> PassOf(const Core::RefPtr<Renderer::Technique>& technique)
{
    return technique ? technique->GetPass(0) : Core::RefPtr<Renderer::Pass>();
}

} // namespace

// Makes the whole display the drawing area: a viewport over every pixel with depth 0 to 1, and a
// scissor that covers the display but is disabled. The earlier viewport and scissor travel in the
// returned record, which must be handed to RestoreViewportAndScissor once drawing ends.
RenderQueue::WholeDisplay RenderQueue::UseWholeDisplay(Renderer::IRenderer& renderer)
{
    const Renderer::DisplayDescription description = renderer.GetDisplayDescription();
    WholeDisplay display;
    display.width = static_cast<std::int32_t>(description.width);
    display.height = static_cast<std::int32_t>(description.height);
    renderer.GetScissor(display.savedScissor);
    Renderer::ScissorState scissor;
    scissor.x = 0;
    scissor.y = 0;
    scissor.width = display.width;
    scissor.height = display.height;
    scissor.enabled = false;
    renderer.SetScissor(scissor);
    display.savedViewport = renderer.GetViewport();
    renderer.SetViewport(Renderer::ViewportRecord{0, 0, display.width, display.height, 0.0f, 1.0f});
    return display;
}

void RenderQueue::RestoreViewportAndScissor(Renderer::IRenderer& renderer, const WholeDisplay& display)
{
    renderer.SetViewport(display.savedViewport);
    renderer.SetScissor(display.savedScissor);
}

void RenderQueue::ClearScreenObjects()
{
    // Drops the queued objects without drawing them. DrawScreenObjects also empties the list after
    // it draws, so the GUI must queue its objects again every frame.
    screenObjects_.clear();
}

void RenderQueue::DrawScreenObjects()
{
    if (renderer_ == nullptr)
    {
        return;
    }
    Renderer::IRenderer& renderer = *renderer_;
    // Sorted by ascending depth: an object at 0.2 draws before one at 0.5 and may be covered by
    // it. std::sort is not stable, so objects of equal depth may draw in any order.
    std::sort(screenObjects_.begin(), screenObjects_.end(),
              [](const Core::RefPtr<ScreenObject>& a, const Core::RefPtr<ScreenObject>& b)
              { return a->GetDepth() < b->GetDepth(); });
    const WholeDisplay display = UseWholeDisplay(renderer);
    const std::int32_t width = display.width;
    const std::int32_t height = display.height;
    // The view is identity, and the projection maps 0 to width and 0 to height onto the full
    // viewport, so each object's transform places it directly in display pixels.
    const Math::Matrix4 savedView = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4());
    const Math::Matrix4 savedProjection = renderer.GetProjectionMatrix();
    renderer.SetProjectionMatrix(
        Math::Matrix4::Orthographic2D(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height)));

    for (const Core::RefPtr<ScreenObject>& object : screenObjects_)
    {
        // PrepareDraw runs before the texture and effect are read, so an object may still change
        // them there.
        object->PrepareDraw();
        const Core::RefPtr<Renderer::ITexture> texture = object->GetTexture();
        const Core::RefPtr<Renderer::Technique> technique = TechniqueOf(object->GetEffect());
        const Core::RefPtr<Renderer::Pass> pass = PassOf(technique);
        // Default StateEdges makes every state change around every object, because neighbouring
        // GUI objects may differ in texture, technique and pass.
        DrawScreenObject(renderer, *object, texture.Get(), technique.Get(), pass.Get(),
                         static_cast<std::int32_t>(object->GetPrimitiveType()), StateEdges{});
    }

    // The texture matrix is left as identity, not restored: only the view and projection matrices
    // were saved.
    renderer.SetTextureMatrix(0, Math::Matrix4());
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
    RestoreViewportAndScissor(renderer, display);
    screenObjects_.clear();
}

void RenderQueue::SubmitBackground(TextRenderContext& context)
{
    // Backgrounds without a texture are dropped. The caller's context is changed: its effect
    // becomes the queue's background effect before a copy is queued.
    if (!context.texture)
    {
        return;
    }
    context.effect = backgroundEffect_;
    backgrounds_.push_back(context);
}

void RenderQueue::DrawBackgrounds()
{
    // With nothing queued, the matrices are never touched.
    if (renderer_ == nullptr || backgrounds_.empty())
    {
        return;
    }
    Renderer::IRenderer& renderer = *renderer_;
    // Unlike the GUI pass, this keeps the view's current viewport. The projection spans its pixel
    // rectangle, so a viewport at x 100 with width 200 maps x from 100 to 300, and backgrounds are
    // placed in window pixels.
    const Renderer::ViewportRecord viewport = renderer.GetViewport();
    const Math::Matrix4 savedView = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4());
    const Math::Matrix4 savedProjection = renderer.GetProjectionMatrix();
    renderer.SetProjectionMatrix(Math::Matrix4::Orthographic2D(
        static_cast<float>(viewport.x), static_cast<float>(viewport.x + viewport.width),
        static_cast<float>(viewport.y), static_cast<float>(viewport.y + viewport.height)));

    // Each context's technique and pass, looked up once.
    struct Run
    {
        // Raw pointer: the texture is held by its context in backgrounds_, which outlives runs.
        Renderer::ITexture* texture;
        Core::RefPtr<Renderer::Technique> technique;
        Core::RefPtr<Renderer::Pass> pass;
    };
    std::vector<Run> runs;
    runs.reserve(backgrounds_.size());
    for (const TextRenderContext& context : backgrounds_)
    {
        Core::RefPtr<Renderer::Technique> technique = TechniqueOf(context.effect);
        Core::RefPtr<Renderer::Pass> pass = PassOf(technique);
        runs.push_back(Run{context.texture.Get(), std::move(technique), std::move(pass)});
    }
    // States change only at the edges of runs of equal texture, technique
    // and pass: a neighbour that shares them keeps them in force.
    for (std::size_t i = 0; i < backgrounds_.size(); ++i)
    {
        const Run& run = runs[i];
        const Run* previous = i > 0 ? &runs[i - 1] : nullptr;
        const Run* next = i + 1 < runs.size() ? &runs[i + 1] : nullptr;
        StateEdges edges;
        // Example with textures A, A, B under one technique and pass: the first binds A, saves
        // states and applies the pass; the second changes no state before drawing, and unbinds A
        // afterwards because B follows; the third binds B, then restores states and unbinds
        // because nothing follows.
        edges.bindTexture = previous == nullptr || previous->texture != run.texture;
        edges.unbindTexture = next == nullptr || next->texture != run.texture;
        edges.saveStates = previous == nullptr || previous->technique != run.technique;
        edges.applyPass = previous == nullptr || previous->pass != run.pass;
        edges.restoreStates = next == nullptr || next->technique != run.technique;
        // Always triangles, whatever the context's own primitive type field holds.
        DrawScreenObject(renderer, backgrounds_[i], run.texture, run.technique.Get(), run.pass.Get(),
                         Renderer::PrimitiveTriangles, edges);
    }

    renderer.SetTextureMatrix(0, Math::Matrix4());
    renderer.SetProjectionMatrix(savedProjection);
    renderer.SetViewMatrix(savedView);
}

} // namespace Engine
