#include "engine/Engine_SpriteBatcher.h"

#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_ClipSpace.h"
#include "renderer/Renderer_IRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Lanes [0, n) set, the rest clear, for n in [0, 8].
__m128i FirstLanes(std::int32_t n)
{
    alignas(16) static const std::uint16_t ones[16] = {
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ones + 8 - n));
}
#endif

// The largest of `start` and the values of the rectangle of pixels from
// column `left` to `right` and row `top` to `bottom` (inclusive), all below
// 2^15. Eight at a time where SSE2 is there, one lane-wise maximum for the
// whole rectangle: a small range spans a few dozen pixels a row and is read
// for every sprite.
std::uint32_t LargestIn(const std::uint16_t* pixels, std::size_t stride, std::int32_t left,
                        std::int32_t right, std::int32_t top, std::int32_t bottom, std::uint32_t start)
{
    const std::int32_t width = right - left + 1;
    const std::uint16_t* line = pixels + static_cast<std::size_t>(top) * stride + left;
#if defined(__SSE2__)
    __m128i largest = _mm_set1_epi16(static_cast<short>(start));
    const auto at = [](const std::uint16_t* pixel)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)); };
    if (width > 8 && width <= 16)
    {
        // The common sprite: two reads a row, the first and last eight.
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = _mm_max_epi16(largest, _mm_max_epi16(at(line), at(line + width - 8)));
        }
    }
    else if (width > 16 && width <= 24)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = _mm_max_epi16(
                largest, _mm_max_epi16(_mm_max_epi16(at(line), at(line + 8)), at(line + width - 8)));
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
                largest = _mm_max_epi16(largest, at(from));
            }
            largest = _mm_max_epi16(largest, at(end - 8));
        }
    }
    else
    {
        // Eight read, the ones past the run cleared: every value is at least 0.
        const __m128i lanes = FirstLanes(width);
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            largest = _mm_max_epi16(
                largest, _mm_and_si128(lanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(line))));
        }
    }
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 8));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 4));
    largest = _mm_max_epi16(largest, _mm_srli_si128(largest, 2));
    return static_cast<std::uint32_t>(_mm_extract_epi16(largest, 0));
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
#if defined(__SSE2__)
    const __m128i values = _mm_set1_epi16(static_cast<short>(value));
    const auto put = [&values](std::uint16_t* pixel)
    { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), values); };
    if (width > 8 && width <= 16)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            put(line);
            put(line + width - 8);
        }
        return;
    }
    if (width > 16 && width <= 24)
    {
        for (std::int32_t y = top; y <= bottom; ++y, line += stride)
        {
            put(line);
            put(line + 8);
            put(line + width - 8);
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
                put(from);
            }
            put(end - 8);
        }
        return;
    }
    // Eight read and written back, the ones past the run as they were.
    const __m128i lanes = FirstLanes(width);
    const __m128i masked = _mm_and_si128(lanes, values);
    for (std::int32_t y = top; y <= bottom; ++y, line += stride)
    {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line),
                         _mm_or_si128(masked, _mm_andnot_si128(lanes, old)));
    }
#else
    for (std::int32_t y = top; y <= bottom; ++y, line += stride)
    {
        std::fill(line, line + width, static_cast<std::uint16_t>(value));
    }
#endif
}

#if defined(__SSE2__)
// Lane k of `v` in all four lanes.
template <int k> __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(k, k, k, k));
}

// The product of the matrix with columns `a` and the column `b`: a's
// columns weighted by b's entries and summed in the order 0 to 3, as
// Math::Matrix4's product and Renderer::ClipMatrix form each entry.
__m128 Times(const __m128 (&a)[4], __m128 b)
{
    __m128 sum = _mm_mul_ps(a[0], Splat<0>(b));
    sum = _mm_add_ps(sum, _mm_mul_ps(a[1], Splat<1>(b)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a[2], Splat<2>(b)));
    return _mm_add_ps(sum, _mm_mul_ps(a[3], Splat<3>(b)));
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
    const std::size_t vertices = quadIndices_.size();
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
    const Math::Matrix4 projection = renderer.GetProjectionMatrix();
    const Math::Matrix4 view = renderer.GetViewMatrix();
    const Renderer::ViewportRecord viewport = renderer.GetViewport();
    const float halfWidth = 0.5f * static_cast<float>(viewport.width);
    const float halfHeight = 0.5f * static_cast<float>(viewport.height);
    placed_.resize(count * vertices * 4);
    footprints_.resize(count);
    std::size_t i = 0;
#if defined(__SSE2__)
    // A quad of four corners (the unit quad): each item's matrices and
    // corners four lanes at a time, with the same products and sums in the
    // same order as the loop below, so the same bits.
    static_assert(sizeof(Math::Vector4) == 4 * sizeof(float) && sizeof(Math::Matrix4) == 16 * sizeof(float));
    if (distinctCorners_.size() == 4)
    {
        __m128 viewColumns[4];
        __m128 projectionColumns[4];
        for (int c = 0; c < 4; ++c)
        {
            viewColumns[c] = _mm_loadu_ps(view.m + 4 * c);
            projectionColumns[c] = _mm_loadu_ps(projection.m + 4 * c);
        }
        const Math::Vector3* at[4];
        for (int c = 0; c < 4; ++c)
        {
            at[c] = &corners[distinctCorners_[static_cast<std::size_t>(c)]];
        }
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 originX = _mm_set1_ps(static_cast<float>(viewport.x));
        const __m128 originY = _mm_set1_ps(static_cast<float>(viewport.y));
        const __m128 scaleX = _mm_set1_ps(halfWidth);
        const __m128 scaleY = _mm_set1_ps(halfHeight);
        for (; i < count; ++i)
        {
            const float* world = items[i].worldMatrix.m;
            __m128 clip[4];
            for (int c = 0; c < 4; ++c)
            {
                clip[c] = Times(projectionColumns, Times(viewColumns, _mm_loadu_ps(world + 4 * c)));
            }
            // Renderer::ToClipSpace: x, y and z weighted and summed in
            // that order, then the translation added.
            __m128 placed[4];
            for (int c = 0; c < 4; ++c)
            {
                __m128 sum = _mm_mul_ps(clip[0], _mm_set1_ps(at[c]->x));
                sum = _mm_add_ps(sum, _mm_mul_ps(clip[1], _mm_set1_ps(at[c]->y)));
                sum = _mm_add_ps(sum, _mm_mul_ps(clip[2], _mm_set1_ps(at[c]->z)));
                placed[c] = _mm_add_ps(sum, clip[3]);
            }
            float* out = placed_.data() + i * vertices * 4;
            for (std::size_t v = 0; v < vertices; ++v)
            {
                _mm_storeu_ps(out + 4 * v, placed[cornerOfVertex_[v]]);
            }
            // The window position of each corner, lane by lane as below.
            __m128 xs = placed[0];
            __m128 ys = placed[1];
            __m128 zs = placed[2];
            __m128 ws = placed[3];
            _MM_TRANSPOSE4_PS(xs, ys, zs, ws);
            Footprint box;
            box.everywhere = _mm_movemask_ps(_mm_cmpgt_ps(ws, zero)) != 0xF;
            if (!box.everywhere)
            {
                alignas(16) float x[4];
                alignas(16) float y[4];
                _mm_store_ps(x, _mm_add_ps(originX, _mm_mul_ps(_mm_add_ps(_mm_div_ps(xs, ws), one), scaleX)));
                _mm_store_ps(y, _mm_add_ps(originY, _mm_mul_ps(_mm_add_ps(_mm_div_ps(ys, ws), one), scaleY)));
                box.minX = box.minY = INFINITY;
                box.maxX = box.maxY = -INFINITY;
                for (int c = 0; c < 4; ++c)
                {
                    box.minX = std::min(box.minX, x[c]);
                    box.maxX = std::max(box.maxX, x[c]);
                    box.minY = std::min(box.minY, y[c]);
                    box.maxY = std::max(box.maxY, y[c]);
                }
                box.minX -= FootprintMargin;
                box.minY -= FootprintMargin;
                box.maxX += FootprintMargin;
                box.maxY += FootprintMargin;
                box.everywhere = !std::isfinite(box.minX) || !std::isfinite(box.maxX) ||
                                 !std::isfinite(box.minY) || !std::isfinite(box.maxY);
            }
            footprints_[i] = box;
        }
    }
#endif
    for (; i < count; ++i)
    {
        const Math::Matrix4 clip = Renderer::ClipMatrix(projection, view * items[i].worldMatrix);
        Footprint box;
        box.minX = box.minY = INFINITY;
        box.maxX = box.maxY = -INFINITY;
        Math::Vector4 cornerClip[MaximumCorners];
        const std::size_t cornerCount = std::min(distinctCorners_.size(), MaximumCorners);
        for (std::size_t c = 0; c < cornerCount; ++c)
        {
            cornerClip[c] = Renderer::ToClipSpace(clip, corners[distinctCorners_[c]]);
        }
        float* out = placed_.data() + i * vertices * 4;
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
        box.minX -= FootprintMargin;
        box.minY -= FootprintMargin;
        box.maxX += FootprintMargin;
        box.maxY += FootprintMargin;
        if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
            !std::isfinite(box.maxY))
        {
            box.everywhere = true;
        }
        footprints_[i] = box;
    }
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

// Items are taken in the given order and each put in a batch of its key,
// the batches kept in drawing order. An item must go after the latest
// batch holding an earlier item that may touch a pixel of its own, or into
// that batch when it has the item's key (it is then drawn after everything
// already there). It takes the first batch of its key that qualifies, or
// opens a new one at the end.
//
// Footprints become the ranges of pixels they may put a fragment in (see
// PixelRanges), clamped to one pixel beyond each side of the viewport
// (which stands for everything out there). Two items whose ranges do not
// meet cannot see each other. Each pixel holds the latest batch (plus one)
// of the earlier ranges that reach it, so an item's lower bound is the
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
    const std::int32_t width = std::max(viewport.width, 1);
    const std::int32_t height = std::max(viewport.height, 1);
    // Pixels -1 to the size, inclusive, shifted by one into the cells.
    // A power of two, so that a pixel's cell is a shift away.
    const std::int32_t fewest =
        std::max(CellSide, (std::max(width, height) + 2 + MaximumCellsPerSide - 1) / MaximumCellsPerSide);
    std::int32_t shift = 0;
    while ((1 << shift) < fewest)
    {
        ++shift;
    }
    const std::int32_t side = 1 << shift;
    const std::int32_t columns = (width + 2 + side - 1) / side;
    const std::int32_t rows = (height + 2 + side - 1) / side;
    const std::size_t stride = static_cast<std::size_t>(columns) * static_cast<std::size_t>(side);
    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    cellLatest_.assign(cells, 0);
    cellWhole_.assign(cells, 0);
    cellPerPixel_.assign(cells, 0);
    const std::size_t mapped =
        stride * static_cast<std::size_t>(rows) * static_cast<std::size_t>(side) + MapPadding;
    if (pixelLatest_.size() < mapped)
    {
        pixelLatest_.resize(mapped);
    }
    std::uint16_t* const pixels = pixelLatest_.data();

    const bool centres = coverage == Renderer::TriangleCoverage::PixelCentres;
    const bool unbounded = coverage == Renderer::TriangleCoverage::Unbounded;
    // The first and last pixel of a footprint along one axis, shifted by
    // one; false when it holds no pixel centre (nor sample) at all.
    const auto span = [&](float low, float high, std::int32_t origin, std::int32_t size, std::int32_t& first,
                          std::int32_t& last)
    {
        float lowPixel = low - static_cast<float>(origin);
        float highPixel = high - static_cast<float>(origin);
        if (centres)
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

    batchKeys_.clear();
    itemBatches_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Footprint& box = footprints_[i];
        std::int32_t minX = 0;
        std::int32_t minY = 0;
        std::int32_t maxX = width + 1;
        std::int32_t maxY = height + 1;
        bool drawsNothing = false;
        if (!box.everywhere && !unbounded)
        {
            drawsNothing = !span(box.minX, box.maxX, viewport.x, width, minX, maxX) ||
                           !span(box.minY, box.maxY, viewport.y, height, minY, maxY);
        }
        const std::int32_t firstColumn = minX >> shift;
        const std::int32_t lastColumn = maxX >> shift;
        const std::int32_t firstRow = minY >> shift;
        const std::int32_t lastRow = maxY >> shift;
        const auto latest = static_cast<std::uint32_t>(batchKeys_.size());
        const bool mapFull = latest >= MaximumMappedBatches;
        const std::uint32_t key = keys_[i];

        // A small range is read and written as one rectangle of pixels,
        // its cells made per pixel first: fewer steps than cell by cell.
        if (!drawsNothing && !mapFull && maxX - minX < SmallRange && maxY - minY < SmallRange)
        {
            for (std::int32_t row = firstRow; row <= lastRow; ++row)
            {
                for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
                {
                    const std::size_t cell = static_cast<std::size_t>(row) * columns + column;
                    if (!cellPerPixel_[cell])
                    {
                        FillIn(pixels, stride, column * side, column * side + side - 1, row * side,
                               row * side + side - 1, cellWhole_[cell]);
                        cellPerPixel_[cell] = 1;
                    }
                }
            }
            const std::uint32_t after =
                latest == 0 ? 0 : LargestIn(pixels, stride, minX, maxX, minY, maxY, 0);
            const std::uint32_t chosen = ChooseBatch(key, after);
            itemBatches_[i] = chosen;
            FillIn(pixels, stride, minX, maxX, minY, maxY, chosen + 1);
            for (std::int32_t row = firstRow; row <= lastRow; ++row)
            {
                for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
                {
                    std::uint32_t& largest = cellLatest_[static_cast<std::size_t>(row) * columns + column];
                    largest = std::max(largest, chosen + 1);
                }
            }
            continue;
        }

        // The cells of each row of cells the range meets, the pixel rows
        // clipped to the range: `visit(cell, whole)` says whether a cell's
        // pixels join the row's run of neighbouring cells, which goes to
        // `run(left, right, top, bottom)` as one rectangle once a cell
        // breaks it or the row ends. Rows are walked while `more()` holds.
        const auto walkCells = [&](auto&& more, auto&& visit, auto&& run)
        {
            for (std::int32_t row = firstRow; row <= lastRow && more(); ++row)
            {
                const std::int32_t top = std::max(minY, row * side);
                const std::int32_t bottom = std::min(maxY, row * side + side - 1);
                const bool rowWhole = top == row * side && bottom == row * side + side - 1;
                std::int32_t runLeft = -1;
                std::int32_t runRight = -1;
                for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
                {
                    const std::size_t cell = static_cast<std::size_t>(row) * columns + column;
                    const std::int32_t left = std::max(minX, column * side);
                    const std::int32_t right = std::min(maxX, column * side + side - 1);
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
        };

        // The latest batch among the earlier ranges that meet this one,
        // plus one (0: none). A quad that holds no pixel centre draws no
        // fragment and may go anywhere. Once the batches outgrow the map,
        // every item goes after all of them.
        // Reading stops once it meets the latest batch: nothing is later.
        // Neighbouring cells read pixel by pixel are read together, a pixel
        // row at a time.
        std::uint32_t after = mapFull ? latest : 0;
        walkCells([&] { return !drawsNothing && after < latest; },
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
                  { after = LargestIn(pixels, stride, left, right, top, bottom, after); });
        const std::uint32_t chosen = ChooseBatch(key, after);
        itemBatches_[i] = chosen;
        if (drawsNothing || mapFull)
        {
            continue;
        }

        // Written over its range: the chosen batch is no earlier than any
        // it read there.
        const std::uint32_t value = chosen + 1;
        walkCells([] { return true; },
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
                          FillIn(pixels, stride, column * side, column * side + side - 1, row * side,
                                 row * side + side - 1, cellWhole_[cell]);
                          cellPerPixel_[cell] = 1;
                      }
                      return true;
                  },
                  [&](std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
                  { FillIn(pixels, stride, left, right, top, bottom, value); });
    }

    // Drawing order: by batch, and in the given order inside a batch.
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
