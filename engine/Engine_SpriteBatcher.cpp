#include "engine/Engine_SpriteBatcher.h"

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
    AssignBatches(items, count, renderer.GetViewport());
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
    // them (a corner gives the same bits every time it is placed).
    distinctCorners_.clear();
    cornerOfVertex_.clear();
    for (const std::uint32_t index : quadIndices_)
    {
        const auto found = std::find(distinctCorners_.begin(), distinctCorners_.end(), index);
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
    for (std::size_t i = 0; i < count; ++i)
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

// Items are taken in the given order and each put in a batch of its key,
// the batches kept in drawing order. An item must go after the latest
// batch holding an earlier item that may touch a pixel of its own, or into
// that batch when it has the item's key (it is then drawn after everything
// already there). It takes the first batch of its key that qualifies, or
// opens a new one at the end.
//
// Footprints become the ranges of pixels they reach into, clamped to one
// pixel beyond each side of the viewport (which stands for everything out
// there). Samples and fragments of a quad lie in those pixels only, so two
// items whose ranges do not meet cannot see each other. The earlier ranges
// are listed in coarse cells, each range in every cell it meets; a cell
// that a range covers whole forgets the ranges before it, whose batches
// are no later than its own.
void SpriteBatcher::AssignBatches(const RenderQueueItem* items, std::size_t count,
                                  const Renderer::ViewportRecord& viewport)
{
    const std::int32_t width = std::max(viewport.width, 1);
    const std::int32_t height = std::max(viewport.height, 1);
    // Pixels -1 to the size, inclusive, shifted by one into the cells.
    const std::int32_t side =
        std::max(CellSide, (std::max(width, height) + 2 + MaximumCellsPerSide - 1) / MaximumCellsPerSide);
    const std::int32_t columns = (width + 2 + side - 1) / side;
    const std::int32_t rows = (height + 2 + side - 1) / side;
    cellHeads_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), NoBatch);
    ranges_.clear();
    const auto pixelOf = [](float coordinate, std::int32_t origin, std::int32_t size)
    {
        const float pixel = std::floor(coordinate - static_cast<float>(origin));
        if (!(pixel > -1.0f))
        {
            return -1;
        }
        return pixel >= static_cast<float>(size) ? size : static_cast<std::int32_t>(pixel);
    };
    batchKeys_.clear();
    itemBatches_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const Footprint& box = footprints_[i];
        PixelRange range{-1, -1, width, height, 0, NoBatch};
        if (!box.everywhere)
        {
            range.minX = pixelOf(box.minX, viewport.x, width);
            range.minY = pixelOf(box.minY, viewport.y, height);
            range.maxX = pixelOf(box.maxX, viewport.x, width);
            range.maxY = pixelOf(box.maxY, viewport.y, height);
        }
        const std::int32_t firstColumn = (range.minX + 1) / side;
        const std::int32_t lastColumn = (range.maxX + 1) / side;
        const std::int32_t firstRow = (range.minY + 1) / side;
        const std::int32_t lastRow = (range.maxY + 1) / side;

        // The latest batch among the earlier ranges that meet this one,
        // plus one (0: none).
        std::uint32_t after = 0;
        for (std::int32_t row = firstRow; row <= lastRow; ++row)
        {
            const std::uint32_t* heads = cellHeads_.data() + static_cast<std::size_t>(row) * columns;
            for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
            {
                for (std::uint32_t at = heads[column]; at != NoBatch;)
                {
                    const PixelRange& earlier = ranges_[at];
                    if (earlier.batch >= after && earlier.minX <= range.maxX && range.minX <= earlier.maxX &&
                        earlier.minY <= range.maxY && range.minY <= earlier.maxY)
                    {
                        after = earlier.batch + 1;
                    }
                    at = earlier.next;
                }
            }
        }
        const std::uint32_t key = keys_[i];
        std::uint32_t chosen = NoBatch;
        if (after != 0 && batchKeys_[after - 1] == key)
        {
            chosen = after - 1;
        }
        else
        {
            // The first batch of the key after the latest one.
            const std::vector<std::uint32_t>& own = keyBatches_[key];
            const auto later = std::lower_bound(own.begin(), own.end(), after);
            if (later != own.end())
            {
                chosen = *later;
            }
            else
            {
                chosen = static_cast<std::uint32_t>(batchKeys_.size());
                batchKeys_.push_back(key);
                keyBatches_[key].push_back(chosen);
            }
        }
        itemBatches_[i] = chosen;

        // Listed in each of its cells. The chosen batch is no earlier than
        // that of any range it meets, so in a cell it covers whole it
        // stands for all of them.
        range.batch = chosen;
        for (std::int32_t row = firstRow; row <= lastRow; ++row)
        {
            std::uint32_t* heads = cellHeads_.data() + static_cast<std::size_t>(row) * columns;
            const bool rowCovered = range.minY <= row * side - 1 && range.maxY >= (row + 1) * side - 2;
            for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
            {
                const bool covered =
                    rowCovered && range.minX <= column * side - 1 && range.maxX >= (column + 1) * side - 2;
                range.next = covered ? NoBatch : heads[column];
                heads[column] = static_cast<std::uint32_t>(ranges_.size());
                ranges_.push_back(range);
            }
        }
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
