#include "engine/Engine_SpriteBatcher.h"

#include "engine/Engine_Lanes.h"
#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_ClipSpace.h"
#include "renderer/Renderer_IRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace Engine
{

namespace
{

// Window pixels a footprint is widened by on each side. The rasteriser
// snaps corners to 1/256 of a pixel and places them with float arithmetic
// of its own, both far inside this.
constexpr float FootprintMargin = 0.125f;
// Side of a cell of the grid that lists earlier footprints, in pixels, and
// the most cells along one side.
constexpr std::int32_t CellSide = 16;
constexpr std::int32_t MaximumCellsPerSide = 128;
// Ranges narrower and lower than this many pixels are read and written
// as one rectangle.
constexpr std::int32_t SmallRange = 64;
// The most batches the pixel map tells apart: its values, a batch plus
// one, are 16-bit and compared as signed numbers.
constexpr std::size_t MaximumMappedBatches = 0x7FFF;

// Mixes the texture's address with the texture matrix's scale and
// translation bits (frames of one sheet differ there), as SameKey compares
// them.
std::uint64_t KeyHash(const RenderQueueItem& item)
{
    std::uint64_t hash = reinterpret_cast<std::uintptr_t>(item.texture.Get()) >> 4;
    for (const int entry : {0, 5, 12, 13})
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &item.textureMatrix.m[entry], sizeof bits);
        hash = (hash ^ bits) * 0x9E3779B97F4A7C15ull;
    }
    return hash;
}

bool SameKey(const RenderQueueItem& a, const RenderQueueItem& b)
{
    return a.texture.Get() == b.texture.Get() &&
           std::memcmp(a.textureMatrix.m, b.textureMatrix.m, sizeof a.textureMatrix.m) == 0;
}

// Pixels the map holds past its last row, so that a short run near the end
// may be read and written eight at a time.
constexpr std::size_t MapPadding = 8;

// The largest of `start` and the values of the rectangle of pixels from
// column `left` to `right` and row `top` to `bottom` (inclusive), all below
// 2^15. Eight at a time where the lanes exist, one lane-wise maximum for
// the whole rectangle: a small range spans a few dozen pixels a row and is
// read for every sprite.
std::uint32_t LargestIn(const std::uint16_t* pixels, std::size_t stride, std::int32_t left,
                        std::int32_t right, std::int32_t top, std::int32_t bottom, std::uint32_t start)
{
    const std::int32_t width = right - left + 1;
    const std::uint16_t* line = pixels + static_cast<std::size_t>(top) * stride + left;
#if ENGINE_LANES
    using namespace Lanes;
    Short8 largest = Splat(static_cast<std::uint16_t>(start));
    if (width > 8 && width <= 16)
    {
        // The common sprite: two reads a row, the first and last eight.
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = Max(largest, Max(Load(line), Load(line + width - 8)));
        }
    }
    else if (width > 16 && width <= 24)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = Max(largest, Max(Max(Load(line), Load(line + 8)), Load(line + width - 8)));
        }
    }
    else if (width >= 8)
    {
        // The last eight of a row are read even where they overlap the ones
        // before.
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            const std::uint16_t* from = line;
            const std::uint16_t* end = line + width;
            for (; end - from > 8; from += 8)
            {
                largest = Max(largest, Load(from));
            }
            largest = Max(largest, Load(end - 8));
        }
    }
    else
    {
        // Eight read, the ones past the run cleared: every value is at least 0.
        const Short8 lanes = FirstLanes(width);
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = Max(largest, And(lanes, Load(line)));
        }
    }
    return LargestLane(largest);
#else
    for (std::int32_t y = top; y <= bottom; ++y, line += stride)
    {
        for (std::int32_t x = 0; x < width; ++x)
        {
            start = std::max<std::uint32_t>(start, line[x]);
        }
    }
    return start;
#endif
}

// Writes `value` over the same kind of rectangle.
void FillIn(std::uint16_t* pixels, std::size_t stride, std::int32_t left, std::int32_t right,
            std::int32_t top, std::int32_t bottom, std::uint32_t value)
{
    const std::int32_t width = right - left + 1;
    std::uint16_t* line = pixels + static_cast<std::size_t>(top) * stride + left;
#if ENGINE_LANES
    using namespace Lanes;
    const Short8 values = Splat(static_cast<std::uint16_t>(value));
    if (width > 8 && width <= 16)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            Store(line, values);
            Store(line + width - 8, values);
        }
        return;
    }
    if (width > 16 && width <= 24)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            Store(line, values);
            Store(line + 8, values);
            Store(line + width - 8, values);
        }
        return;
    }
    if (width >= 8)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            std::uint16_t* from = line;
            std::uint16_t* end = line + width;
            for (; end - from > 8; from += 8)
            {
                Store(from, values);
            }
            Store(end - 8, values);
        }
        return;
    }
    // Eight read and written back, the ones past the run as they were.
    const Short8 lanes = FirstLanes(width);
    for (std::int32_t y = top; y <= bottom; ++y, line += stride)
    {
        Store(line, Select(lanes, values, Load(line)));
    }
#else
    for (std::int32_t y = top; y <= bottom; ++y, line += stride)
    {
        std::fill(line, line + width, static_cast<std::uint16_t>(value));
    }
#endif
}

// The footprint's box widened by the margin; the whole plane when an edge
// is not finite.
template <class Box> void Widen(Box& box)
{
    box.minX -= FootprintMargin;
    box.minY -= FootprintMargin;
    box.maxX += FootprintMargin;
    box.maxY += FootprintMargin;
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
        !std::isfinite(box.maxY))
    {
        box.everywhere = true;
    }
}

#if ENGINE_LANES
// The product of the matrix with columns `a` and the column `b`: a's
// columns weighted by b's entries and summed in the order 0 to 3, as
// Math::Matrix4's product and Renderer::ClipMatrix form each entry.
Lanes::Float4 Times(const Lanes::Float4 (&a)[4], Lanes::Float4 b)
{
    using namespace Lanes;
    Float4 sum = a[0] * Broadcast<0>(b);
    sum = sum + a[1] * Broadcast<1>(b);
    sum = sum + a[2] * Broadcast<2>(b);
    return sum + a[3] * Broadcast<3>(b);
}
#endif

} // namespace

void SpriteBatcher::Plan(Renderer::IRenderer& renderer, const RenderQueueItem* items, std::size_t count,
                         const Mesh& quad)
{
    batches_.clear();
    order_.clear();
    if (count == 0)
    {
        return;
    }
    PlaceQuads(renderer, items, count, quad);
    NumberKeys(items, count);
    AssignBatches(items, count, renderer.GetViewport(), renderer.GetTriangleCoverage());
    Gather(items);
}

void SpriteBatcher::PlaceQuads(Renderer::IRenderer& renderer, const RenderQueueItem* items, std::size_t count,
                               const Mesh& quad)
{
    ReadQuad(quad);
    const Math::Matrix4 projection = renderer.GetProjectionMatrix();
    const Math::Matrix4 view = renderer.GetViewMatrix();
    const Renderer::ViewportRecord viewport = renderer.GetViewport();
    placed_.resize(count * quadIndices_.size() * 4);
    footprints_.resize(count);
    for (std::size_t i = PlaceFourCornerQuads(projection, view, viewport, items, 0, count, quad); i < count;
         ++i)
    {
        PlaceQuad(projection, view, viewport, items[i], i, quad);
    }
}

void SpriteBatcher::ReadQuad(const Mesh& quad)
{
    // The vertices the quad's range 0 draws, through its index list.
    quadIndices_.clear();
    const std::vector<Math::Vector3>& corners = quad.GetPositions();
    const std::vector<std::uint32_t>& indices = quad.GetIndices();
    const DrawRange& range = quad.GetDrawRange(0);
    for (std::uint64_t e = range.first; e <= range.last && e < indices.size(); ++e)
    {
        if (indices[e] < corners.size() && indices[e] < quad.GetTexCoords().size())
        {
            quadIndices_.push_back(indices[e]);
        }
    }
    quadIndices_.resize(quadIndices_.size() - quadIndices_.size() % 3);
    quadTexCoords_.clear();
    for (const std::uint32_t index : quadIndices_)
    {
        quadTexCoords_.push_back(quad.GetTexCoords()[index].x);
        quadTexCoords_.push_back(quad.GetTexCoords()[index].y);
    }

    // The quad's distinct corners, placed once per item; its vertices copy
    // them (a corner gives the same bits every time it is placed). Corners
    // are told apart by their coordinates' bits: the unit quad lists two of
    // its four corners twice.
    distinctCorners_.clear();
    cornerOfVertex_.clear();
    for (const std::uint32_t index : quadIndices_)
    {
        const auto found =
            std::find_if(distinctCorners_.begin(), distinctCorners_.end(),
                         [&](std::uint32_t other) {
                             return std::memcmp(&corners[other], &corners[index], sizeof(Math::Vector3)) == 0;
                         });
        cornerOfVertex_.push_back(static_cast<std::uint32_t>(found - distinctCorners_.begin()));
        if (found == distinctCorners_.end())
        {
            distinctCorners_.push_back(index);
        }
    }
}

// A quad of four corners (the unit quad): each item's matrices and corners
// four lanes at a time, with the same products and sums in the same order
// as PlaceQuad, so the same bits.
std::size_t SpriteBatcher::PlaceFourCornerQuads(const Math::Matrix4& projection, const Math::Matrix4& view,
                                                const Renderer::ViewportRecord& viewport,
                                                const RenderQueueItem* items, std::size_t first,
                                                std::size_t count, const Mesh& quad)
{
#if ENGINE_LANES
    static_assert(sizeof(Math::Vector4) == 4 * sizeof(float) && sizeof(Math::Matrix4) == 16 * sizeof(float));
    if (distinctCorners_.size() != 4)
    {
        return first;
    }
    using namespace Lanes;
    const std::size_t vertices = quadIndices_.size();
    Float4 viewColumns[4];
    Float4 projectionColumns[4];
    for (int c = 0; c < 4; ++c)
    {
        viewColumns[c] = Load(view.m + 4 * c);
        projectionColumns[c] = Load(projection.m + 4 * c);
    }
    const Math::Vector3* at[4];
    for (int c = 0; c < 4; ++c)
    {
        at[c] = &quad.GetPositions()[distinctCorners_[static_cast<std::size_t>(c)]];
    }
    const Float4 zero = Zero();
    const Float4 one = Splat(1.0f);
    const Float4 originX = Splat(static_cast<float>(viewport.x));
    const Float4 originY = Splat(static_cast<float>(viewport.y));
    const Float4 scaleX = Splat(0.5f * static_cast<float>(viewport.width));
    const Float4 scaleY = Splat(0.5f * static_cast<float>(viewport.height));
    for (std::size_t i = first; i < count; ++i)
    {
        const float* world = items[i].worldMatrix.m;
        Float4 clip[4];
        for (int c = 0; c < 4; ++c)
        {
            clip[c] = Times(projectionColumns, Times(viewColumns, Load(world + 4 * c)));
        }
        // Renderer::ToClipSpace: x, y and z weighted and summed in that
        // order, then the translation added.
        Float4 placed[4];
        for (int c = 0; c < 4; ++c)
        {
            Float4 sum = clip[0] * Splat(at[c]->x);
            sum = sum + clip[1] * Splat(at[c]->y);
            sum = sum + clip[2] * Splat(at[c]->z);
            placed[c] = sum + clip[3];
        }
        float* out = placed_.data() + i * vertices * 4;
        for (std::size_t v = 0; v < vertices; ++v)
        {
            Store(out + 4 * v, placed[cornerOfVertex_[v]]);
        }
        // The window position of each corner, lane by lane as PlaceQuad.
        Float4 xs = placed[0];
        Float4 ys = placed[1];
        Float4 zs = placed[2];
        Float4 ws = placed[3];
        Transpose(xs, ys, zs, ws);
        Footprint box;
        box.everywhere = !AllSet(Greater(ws, zero));
        if (!box.everywhere)
        {
            alignas(16) float x[4];
            alignas(16) float y[4];
            Store(x, originX + (xs / ws + one) * scaleX);
            Store(y, originY + (ys / ws + one) * scaleY);
            box.minX = box.minY = INFINITY;
            box.maxX = box.maxY = -INFINITY;
            for (int c = 0; c < 4; ++c)
            {
                box.minX = std::min(box.minX, x[c]);
                box.maxX = std::max(box.maxX, x[c]);
                box.minY = std::min(box.minY, y[c]);
                box.maxY = std::max(box.maxY, y[c]);
            }
            Widen(box);
        }
        footprints_[i] = box;
    }
    return count;
#else
    (void)projection;
    (void)view;
    (void)viewport;
    (void)items;
    (void)count;
    (void)quad;
    return first;
#endif
}

void SpriteBatcher::PlaceQuad(const Math::Matrix4& projection, const Math::Matrix4& view,
                              const Renderer::ViewportRecord& viewport, const RenderQueueItem& item,
                              std::size_t index, const Mesh& quad)
{
    const std::vector<Math::Vector3>& corners = quad.GetPositions();
    const std::size_t vertices = quadIndices_.size();
    const float halfWidth = 0.5f * static_cast<float>(viewport.width);
    const float halfHeight = 0.5f * static_cast<float>(viewport.height);
    const Math::Matrix4 clip = Renderer::ClipMatrix(projection, view * item.worldMatrix);
    Footprint box;
    box.minX = box.minY = INFINITY;
    box.maxX = box.maxY = -INFINITY;
    Math::Vector4 cornerClip[MaximumCorners];
    const std::size_t cornerCount = std::min(distinctCorners_.size(), MaximumCorners);
    for (std::size_t c = 0; c < cornerCount; ++c)
    {
        cornerClip[c] = Renderer::ToClipSpace(clip, corners[distinctCorners_[c]]);
    }
    float* out = placed_.data() + index * vertices * 4;
    for (std::size_t v = 0; v < vertices; ++v)
    {
        const Math::Vector4 p = cornerOfVertex_[v] < cornerCount
                                    ? cornerClip[cornerOfVertex_[v]]
                                    : Renderer::ToClipSpace(clip, corners[quadIndices_[v]]);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = p.w;
        out += 4;
        if (!(p.w > 0.0f))
        {
            box.everywhere = true;
            continue;
        }
        const float x = static_cast<float>(viewport.x) + (p.x / p.w + 1.0f) * halfWidth;
        const float y = static_cast<float>(viewport.y) + (p.y / p.w + 1.0f) * halfHeight;
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    }
    Widen(box);
    footprints_[index] = box;
}

// Keys are numbered in order of first appearance, through an open-address
// table at most half full. Neighbours mostly
// share a key, so the previous item is asked first.
void SpriteBatcher::NumberKeys(const RenderQueueItem* items, std::size_t count)
{
    std::size_t slots = 16;
    while (slots < 2 * count)
    {
        slots *= 2;
    }
    keySlots_.assign(slots, NoBatch);
    keyFirstItems_.clear();
    keys_.resize(count);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0 && SameKey(items[i - 1], items[i]))
        {
            keys_[i] = keys_[i - 1];
            continue;
        }
        std::size_t slot = static_cast<std::size_t>(KeyHash(items[i]) >> 32) & mask;
        while (keySlots_[slot] != NoBatch && !SameKey(items[keyFirstItems_[keySlots_[slot]]], items[i]))
        {
            slot = (slot + 1) & mask;
        }
        if (keySlots_[slot] == NoBatch)
        {
            keySlots_[slot] = static_cast<std::uint32_t>(keyFirstItems_.size());
            keyFirstItems_.push_back(static_cast<std::uint32_t>(i));
        }
        keys_[i] = keySlots_[slot];
    }
    keyBatches_.resize(keyFirstItems_.size());
    for (std::vector<std::uint32_t>& list : keyBatches_)
    {
        list.clear();
    }
}

// The batch of `key` for an item that must go after batch `after` - 1 (none
// when `after` is 0), or into it: that batch itself when it has the key,
// else the first later batch of the key, else a new one at the end.
std::uint32_t SpriteBatcher::ChooseBatch(std::uint32_t key, std::uint32_t after)
{
    if (after != 0 && batchKeys_[after - 1] == key)
    {
        return after - 1;
    }
    std::vector<std::uint32_t>& own = keyBatches_[key];
    if (!own.empty())
    {
        // The first of the key's batches at or after `after`, halving
        // without a branch on the values (which of the halves is random).
        const std::uint32_t* base = own.data();
        for (std::size_t length = own.size(); length > 1; length -= length / 2)
        {
            base += base[length / 2] < after ? length / 2 : 0;
        }
        if (*base >= after)
        {
            return *base;
        }
        if (base + 1 != own.data() + own.size())
        {
            return base[1];
        }
    }
    const auto opened = static_cast<std::uint32_t>(batchKeys_.size());
    batchKeys_.push_back(key);
    own.push_back(opened);
    return opened;
}

struct SpriteBatcher::Grid
{
    // The viewport's origin and size (at least 1 x 1).
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    // A cell is `side` = 2^shift pixels square; `columns` cells a row.
    std::int32_t shift = 0;
    std::int32_t side = 1;
    std::int32_t columns = 1;
    std::size_t stride = 0; // pixels a row of the map
    std::uint16_t* pixels = nullptr;
    bool centres = false;   // the rasteriser samples pixel centres only
    bool unbounded = false; // it may put a fragment anywhere
};

// Pixels and cells of an item's range, pixels shifted by one (pixel -1 is
// 0); the whole map where nothing bounds it.
struct SpriteBatcher::PixelRange
{
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    bool drawsNothing = false; // it holds no pixel centre (nor sample)
};

// Items are taken in the given order and each put in a batch of its key,
// the batches kept in drawing order. An item must go after the latest
// batch holding an earlier item that may touch a pixel of its own, or into
// that batch when it has the item's key (it is then drawn after everything
// already there). It takes the first batch of its key that qualifies, or
// opens a new one at the end.
//
// Footprints become the ranges of pixels they may put a fragment in (see
// RangeOf), clamped to one pixel beyond each side of the viewport (which
// stands for everything out there). Two items whose ranges do not meet
// cannot see each other. Each pixel holds the latest batch (plus one) of
// the earlier ranges that reach it, so an item's lower bound is the
// largest value over its own range, and it then writes its own batch over
// that range: no value there is larger. The pixels are kept per cell of a
// coarse grid: a cell that a range covers whole holds one value for all of
// its pixels, and each cell knows the largest value in it, so a big range
// costs a step per cell and a small one a step per pixel, however many
// ranges came before.
void SpriteBatcher::AssignBatches(const RenderQueueItem* items, std::size_t count,
                                  const Renderer::ViewportRecord& viewport,
                                  Renderer::TriangleCoverage coverage)
{
    const Grid grid = PrepareGrid(viewport, coverage);
    batchKeys_.clear();
    itemBatches_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const PixelRange range = RangeOf(grid, footprints_[i]);
        const auto latest = static_cast<std::uint32_t>(batchKeys_.size());
        const bool small = range.maxX - range.minX < SmallRange && range.maxY - range.minY < SmallRange;
        itemBatches_[i] = !range.drawsNothing && latest < MaximumMappedBatches && small
                              ? AssignSmallRange(grid, range, keys_[i], latest)
                              : AssignCellByCell(grid, range, keys_[i], latest);
    }
    OrderByBatch(items, count);
}

// The map covers pixels -1 to the size, inclusive, shifted by one into
// cells whose side is a power of two, so that a pixel's cell is a shift
// away; every cell starts at 0 for all its pixels.
SpriteBatcher::Grid SpriteBatcher::PrepareGrid(const Renderer::ViewportRecord& viewport,
                                               Renderer::TriangleCoverage coverage)
{
    Grid grid;
    grid.originX = viewport.x;
    grid.originY = viewport.y;
    grid.width = std::max(viewport.width, 1);
    grid.height = std::max(viewport.height, 1);
    const std::int32_t fewest = std::max(
        CellSide, (std::max(grid.width, grid.height) + 2 + MaximumCellsPerSide - 1) / MaximumCellsPerSide);
    while ((1 << grid.shift) < fewest)
    {
        ++grid.shift;
    }
    grid.side = 1 << grid.shift;
    grid.columns = (grid.width + 2 + grid.side - 1) / grid.side;
    const std::int32_t rows = (grid.height + 2 + grid.side - 1) / grid.side;
    grid.stride = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.side);
    const std::size_t cells = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(rows);
    cellLatest_.assign(cells, 0);
    cellWhole_.assign(cells, 0);
    cellPerPixel_.assign(cells, 0);
    const std::size_t mapped =
        grid.stride * static_cast<std::size_t>(rows) * static_cast<std::size_t>(grid.side) + MapPadding;
    if (pixelLatest_.size() < mapped)
    {
        pixelLatest_.resize(mapped);
    }
    grid.pixels = pixelLatest_.data();
    grid.centres = coverage == Renderer::TriangleCoverage::PixelCentres;
    grid.unbounded = coverage == Renderer::TriangleCoverage::Unbounded;
    return grid;
}

SpriteBatcher::PixelRange SpriteBatcher::RangeOf(const Grid& grid, const Footprint& box)
{
    // The first and last pixel of a footprint along one axis, shifted by
    // one; false when it holds no pixel centre (nor sample) at all.
    const auto span = [&grid](float low, float high, std::int32_t origin, std::int32_t size,
                              std::int32_t& first, std::int32_t& last)
    {
        float lowPixel = low - static_cast<float>(origin);
        float highPixel = high - static_cast<float>(origin);
        if (grid.centres)
        {
            // Pixel p is sampled at p + 0.5 only.
            lowPixel = std::ceil(lowPixel - 0.5f);
            highPixel = std::floor(highPixel - 0.5f);
            if (lowPixel > highPixel)
            {
                return false;
            }
        }
        else
        {
            lowPixel = std::floor(lowPixel);
            highPixel = std::floor(highPixel);
        }
        const auto clamp = [size](float pixel)
        {
            if (!(pixel > -1.0f))
            {
                return 0;
            }
            return pixel >= static_cast<float>(size) ? size + 1 : static_cast<std::int32_t>(pixel) + 1;
        };
        first = clamp(lowPixel);
        last = clamp(highPixel);
        return true;
    };

    PixelRange range;
    range.maxX = grid.width + 1;
    range.maxY = grid.height + 1;
    if (!box.everywhere && !grid.unbounded)
    {
        range.drawsNothing = !span(box.minX, box.maxX, grid.originX, grid.width, range.minX, range.maxX) ||
                             !span(box.minY, box.maxY, grid.originY, grid.height, range.minY, range.maxY);
    }
    range.firstColumn = range.minX >> grid.shift;
    range.lastColumn = range.maxX >> grid.shift;
    range.firstRow = range.minY >> grid.shift;
    range.lastRow = range.maxY >> grid.shift;
    return range;
}

// A small range is read and written as one rectangle of pixels, its cells
// made per pixel first: fewer steps than cell by cell.
std::uint32_t SpriteBatcher::AssignSmallRange(const Grid& grid, const PixelRange& range, std::uint32_t key,
                                              std::uint32_t latest)
{
    const std::int32_t side = grid.side;
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row)
    {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
        {
            const std::size_t cell = static_cast<std::size_t>(row) * grid.columns + column;
            if (!cellPerPixel_[cell])
            {
                FillIn(grid.pixels, grid.stride, column * side, column * side + side - 1, row * side,
                       row * side + side - 1, cellWhole_[cell]);
                cellPerPixel_[cell] = 1;
            }
        }
    }
    const std::uint32_t after =
        latest == 0 ? 0
                    : LargestIn(grid.pixels, grid.stride, range.minX, range.maxX, range.minY, range.maxY, 0);
    const std::uint32_t chosen = ChooseBatch(key, after);
    FillIn(grid.pixels, grid.stride, range.minX, range.maxX, range.minY, range.maxY, chosen + 1);
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row)
    {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
        {
            std::uint32_t& largest = cellLatest_[static_cast<std::size_t>(row) * grid.columns + column];
            largest = std::max(largest, chosen + 1);
        }
    }
    return chosen;
}

// The cells of each row of cells the range meets, the pixel rows clipped to
// the range: `visit(cell, row, column, whole)` says whether a cell's pixels
// join the row's run of neighbouring cells, which goes to `run(left, right,
// top, bottom)` as one rectangle once a cell breaks it or the row ends.
// Rows are walked while `more()` holds.
template <class More, class Visit, class Run>
void SpriteBatcher::WalkCells(const Grid& grid, const PixelRange& range, More&& more, Visit&& visit,
                              Run&& run)
{
    const std::int32_t side = grid.side;
    for (std::int32_t row = range.firstRow; row <= range.lastRow && more(); ++row)
    {
        const std::int32_t top = std::max(range.minY, row * side);
        const std::int32_t bottom = std::min(range.maxY, row * side + side - 1);
        const bool rowWhole = top == row * side && bottom == row * side + side - 1;
        std::int32_t runLeft = -1;
        std::int32_t runRight = -1;
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
        {
            const std::size_t cell = static_cast<std::size_t>(row) * grid.columns + column;
            const std::int32_t left = std::max(range.minX, column * side);
            const std::int32_t right = std::min(range.maxX, column * side + side - 1);
            const bool whole = rowWhole && left == column * side && right == column * side + side - 1;
            if (visit(cell, row, column, whole))
            {
                runLeft = runLeft < 0 ? left : runLeft;
                runRight = right;
            }
            else if (runLeft >= 0)
            {
                run(runLeft, runRight, top, bottom);
                runLeft = -1;
            }
        }
        if (runLeft >= 0)
        {
            run(runLeft, runRight, top, bottom);
        }
    }
}

std::uint32_t SpriteBatcher::AssignCellByCell(const Grid& grid, const PixelRange& range, std::uint32_t key,
                                              std::uint32_t latest)
{
    // The latest batch among the earlier ranges that meet this one, plus
    // one (0: none). A quad that holds no pixel centre draws no fragment
    // and may go anywhere. Once the batches outgrow the map, every item
    // goes after all of them.
    // Reading stops once it meets the latest batch: nothing is later.
    // Neighbouring cells read pixel by pixel are read together, a pixel row
    // at a time.
    const bool mapFull = latest >= MaximumMappedBatches;
    std::uint32_t after = mapFull ? latest : 0;
    WalkCells(
        grid, range, [&] { return !range.drawsNothing && after < latest; },
        [&](std::size_t cell, std::int32_t, std::int32_t, bool whole)
        {
            if (cellLatest_[cell] <= after)
            {
                return false;
            }
            if (!cellPerPixel_[cell] || whole)
            {
                after = std::max(after, cellPerPixel_[cell] ? cellLatest_[cell] : cellWhole_[cell]);
                return false;
            }
            return true;
        },
        [&](std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
        { after = LargestIn(grid.pixels, grid.stride, left, right, top, bottom, after); });
    const std::uint32_t chosen = ChooseBatch(key, after);
    if (range.drawsNothing || mapFull)
    {
        return chosen;
    }

    // Written over its range: the chosen batch is no earlier than any it
    // read there.
    const std::uint32_t value = chosen + 1;
    const std::int32_t side = grid.side;
    WalkCells(
        grid, range, [] { return true; },
        [&](std::size_t cell, std::int32_t row, std::int32_t column, bool whole)
        {
            cellLatest_[cell] = std::max(cellLatest_[cell], value);
            if (whole)
            {
                cellWhole_[cell] = value;
                cellPerPixel_[cell] = 0;
                return false;
            }
            if (!cellPerPixel_[cell])
            {
                // The cell's one value goes to each of its pixels first.
                FillIn(grid.pixels, grid.stride, column * side, column * side + side - 1, row * side,
                       row * side + side - 1, cellWhole_[cell]);
                cellPerPixel_[cell] = 1;
            }
            return true;
        },
        [&](std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
        { FillIn(grid.pixels, grid.stride, left, right, top, bottom, value); });
    return chosen;
}

// Drawing order: by batch, and in the given order inside a batch.
void SpriteBatcher::OrderByBatch(const RenderQueueItem* items, std::size_t count)
{
    const auto vertices = static_cast<std::uint32_t>(quadIndices_.size());
    batchStart_.assign(batchKeys_.size() + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
    {
        ++batchStart_[itemBatches_[i] + 1];
    }
    for (std::size_t b = 0; b < batchKeys_.size(); ++b)
    {
        batchStart_[b + 1] += batchStart_[b];
    }
    order_.resize(count);
    batches_.resize(batchKeys_.size());
    for (std::size_t b = 0; b < batchKeys_.size(); ++b)
    {
        batches_[b].begin = batchStart_[b] * vertices;
        batches_[b].count = (batchStart_[b + 1] - batchStart_[b]) * vertices;
        batches_[b].first = nullptr;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        Batch& batch = batches_[itemBatches_[i]];
        if (batch.first == nullptr)
        {
            batch.first = items + i;
        }
        order_[batchStart_[itemBatches_[i]]++] = static_cast<std::uint32_t>(i);
    }
}

void SpriteBatcher::Gather(const RenderQueueItem* items)
{
    const std::size_t vertices = quadIndices_.size();
    const std::size_t total = order_.size() * vertices;
    positions_.resize(total * 4);
    texCoords_.resize(total * 2);
    colors_.resize(total * 4);
    float* position = positions_.data();
    float* texCoord = texCoords_.data();
    float* color = colors_.data();
    for (const std::uint32_t item : order_)
    {
        std::memcpy(position, placed_.data() + item * vertices * 4, vertices * 4 * sizeof(float));
        position += vertices * 4;
        const Math::Vector4& tint = items[item].color;
        for (std::size_t v = 0; v < vertices; ++v)
        {
            *color++ = tint.x;
            *color++ = tint.y;
            *color++ = tint.z;
            *color++ = tint.w;
        }
    }
    // The same coordinates for every quad.
    for (std::size_t q = 0; q < order_.size(); ++q)
    {
        std::memcpy(texCoord, quadTexCoords_.data(), quadTexCoords_.size() * sizeof(float));
        texCoord += quadTexCoords_.size();
    }
}

} // namespace Engine
