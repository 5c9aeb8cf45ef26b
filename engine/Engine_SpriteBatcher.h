#pragma once

#include "engine/Engine_RenderQueueItem.h"
#include "math/Math_Matrix4.h"
#include "renderer/Renderer_DisplayDescription.h"
#include "renderer/Renderer_IRenderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Renderer
{
class IRenderer;
class ITexture;
} // namespace Renderer

namespace Engine
{

class Mesh;

// Groups a stretch of sprite items that the render queue would draw one by
// one, all through the sprite effect's pass, into few draws of many quads
// each, with the picture unchanged.
//
// Each quad is placed in clip space on the CPU with the pipeline's own
// arithmetic (Renderer_ClipSpace.h), so its pixels are the ones its own
// draw would give. Quads of one texture and texture matrix go into one
// batch; the draws may leave the given order only where that cannot show:
// a quad is drawn after every earlier quad that may touch a pixel of its
// own, judged by their window footprints (the box around the projected
// corners, widened by an eighth of a pixel for the rasteriser's rounding).
// Quads that touch no pixel in common do not see each other through
// blending, depth or alpha tests.
//
// Footprints are compared as ranges of pixels, through a map of the latest
// batch that reaches each pixel (see AssignBatches).
// Main thread only; the scratch keeps its capacity from frame to frame.
class SpriteBatcher
{
public:
    struct Batch
    {
        const RenderQueueItem* first = nullptr; // its texture and texture matrix
        std::uint32_t begin = 0;                // in the vertex arrays, in vertices
        std::uint32_t count = 0;
    };

    // Plans the batches of `items[0, count)`, each a sprite item of `quad`
    // (draw range 0), under the renderer's current view, projection and
    // viewport, and fills the vertex arrays in drawing order.
    void Plan(Renderer::IRenderer& renderer, const RenderQueueItem* items, std::size_t count,
              const Mesh& quad);

    const std::vector<Batch>& GetBatches() const { return batches_; }
    // Clip-space positions (4 floats), unit-0 texture coordinates (2) and
    // colours (4), per vertex, batch after batch.
    const float* GetPositions() const { return positions_.data(); }
    const float* GetTexCoords() const { return texCoords_.data(); }
    const float* GetColors() const { return colors_.data(); }

private:
    // A window-pixel box, or the whole plane for a quad with a corner at or
    // behind the eye (or not finite).
    struct Footprint
    {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
        bool everywhere = false;
    };

    // The pixel map's layout for one viewport, and an item's range of
    // pixels in it (see AssignBatches).
    struct Grid;
    struct PixelRange;

    void PlaceQuads(Renderer::IRenderer& renderer, const RenderQueueItem* items, std::size_t count,
                    const Mesh& quad);
    // The vertices the quad's range 0 draws, their texture coordinates and
    // its distinct corners.
    void ReadQuad(const Mesh& quad);
    // Places items from `first` on while the quad has four distinct
    // corners; returns the first item left unplaced.
    std::size_t PlaceFourCornerQuads(const Math::Matrix4& projection, const Math::Matrix4& view,
                                     const Renderer::ViewportRecord& viewport, const RenderQueueItem* items,
                                     std::size_t first, std::size_t count, const Mesh& quad);
    void PlaceQuad(const Math::Matrix4& projection, const Math::Matrix4& view,
                   const Renderer::ViewportRecord& viewport, const RenderQueueItem& item, std::size_t index,
                   const Mesh& quad);
    void NumberKeys(const RenderQueueItem* items, std::size_t count);
    void AssignBatches(const RenderQueueItem* items, std::size_t count, const Renderer::ViewportRecord& viewport,
                       Renderer::TriangleCoverage coverage);
    Grid PrepareGrid(const Renderer::ViewportRecord& viewport, Renderer::TriangleCoverage coverage);
    static PixelRange RangeOf(const Grid& grid, const Footprint& box);
    // Calls `visit` for each cell the range meets and `run` for each row's
    // runs of cells it accepted (see the source).
    template <class More, class Visit, class Run>
    static void WalkCells(const Grid& grid, const PixelRange& range, More&& more, Visit&& visit, Run&& run);
    // The batch of an item whose range is small, read and written as one
    // rectangle of pixels.
    std::uint32_t AssignSmallRange(const Grid& grid, const PixelRange& range, std::uint32_t key,
                                   std::uint32_t latest);
    // The batch of any other item, its range read and written cell by cell.
    std::uint32_t AssignCellByCell(const Grid& grid, const PixelRange& range, std::uint32_t key,
                                   std::uint32_t latest);
    std::uint32_t ChooseBatch(std::uint32_t key, std::uint32_t after);
    // The batches' ranges in the vertex arrays and the items in drawing order.
    void OrderByBatch(const RenderQueueItem* items, std::size_t count);
    void Gather(const RenderQueueItem* items);

    std::vector<std::uint32_t> quadIndices_; // the quad's vertices, as its range draws them
    std::vector<float> quadTexCoords_;       // and their texture coordinates
    static constexpr std::size_t MaximumCorners = 8;
    std::vector<std::uint32_t> distinctCorners_; // the quad's distinct corners among them
    std::vector<std::uint32_t> cornerOfVertex_;  // per vertex: its place in distinctCorners_
    std::vector<float> placed_;                  // per item: its vertices' clip positions
    std::vector<Footprint> footprints_;
    static constexpr std::uint32_t NoBatch = 0xFFFFFFFFu;
    std::vector<std::uint32_t> keys_;                    // per item: its texture and texture matrix, numbered
    std::vector<std::uint32_t> keySlots_;                // hash table of keys: key number, or NoBatch
    std::vector<std::uint32_t> keyFirstItems_;           // per key: the first item that has it
    std::vector<std::vector<std::uint32_t>> keyBatches_; // per key: its batches, in drawing order
    std::vector<std::uint32_t> batchKeys_;               // per batch: its key
    std::vector<std::uint32_t> itemBatches_;             // per item: its batch
    std::vector<std::uint32_t> batchStart_;
    // Per pixel of the grid (rows of whole cells, pixel -1 first): the
    // latest batch plus one that reaches it, valid in per-pixel cells only.
    std::vector<std::uint16_t> pixelLatest_;
    std::vector<std::uint32_t> cellLatest_;   // per cell: the largest value in it
    std::vector<std::uint32_t> cellWhole_;    // per cell: the value of all its pixels, unless per pixel
    std::vector<std::uint8_t> cellPerPixel_; // per cell: whether its pixels hold values of their own
    std::vector<std::uint32_t> order_; // items in drawing order
    std::vector<Batch> batches_;
    std::vector<float> positions_;
    std::vector<float> texCoords_;
    std::vector<float> colors_;
};

} // namespace Engine
