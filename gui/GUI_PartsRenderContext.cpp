/*
 * Merges the quads of a skin image's parts into one screen object. Begin empties the list and
 * copies the shared state from the first part's context. Each Add then appends that part's four
 * vertices, four texture coordinates and six indices, with the indices moved to the new quad's
 * vertices. PrepareDraw gives the effect this context's mode, as a single image context would. The
 * order is Begin, then one Add per part.
 */
#include "gui/GUI_PartsRenderContext.h"

#include <algorithm>

namespace GUI
{

PartsRenderContext* PartsRenderContext::Clone() const
{
    return new ("GUI_PartsRenderContext", __LINE__) PartsRenderContext(*this);
}

const char* PartsRenderContext::GetClassName() const
{
    return "GUI::PartsRenderContext";
}

std::uint32_t PartsRenderContext::GetSize() const
{
    return sizeof(PartsRenderContext);
}

// Assigning a default-built object drops the effect and texture it held and zeroes the part count,
// so IsVisible and IsDrawable turn false.
void PartsRenderContext::Reset()
{
    *this = PartsRenderContext();
}

void PartsRenderContext::PrepareDraw()
{
    PrepareImageEffect(effect.Get(), mode);
}

void PartsRenderContext::Begin(const ImageRenderContext& first)
{
    partCount = 0;
    effect = first.effect;
    texture = first.texture;
    transform = first.transform;
    textureMatrix = first.textureMatrix;
    color = first.color;
    depth = first.depth;
    mode = first.mode;
}

void PartsRenderContext::Add(std::uint32_t part, const ImageRenderContext& context)
{
    // A tenth part is dropped without notice, which keeps every write within the nine-quad arrays.
    if (partCount == MaxParts)
    {
        return;
    }
    const std::uint32_t index = partCount++;
    parts[index] = part;
    std::copy(context.vertices, context.vertices + 4, vertices + 4 * index);
    std::copy(context.texCoords, context.texCoords + 4, texCoords + 4 * index);
    // Each part's indices count from 0 within its own quad. The third part (index 2) owns vertices
    // 8 to 11, so its index 3 becomes 11. The largest possible index is 35, which fits in 16 bits.
    const auto first = static_cast<std::uint16_t>(4 * index);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        indices[6 * index + i] = static_cast<std::uint16_t>(first + context.indices[i]);
    }
}

bool PartsRenderContext::HoldsPart(std::uint32_t part) const
{
    // This is a linear search over at most nine entries.
    return std::find(parts, parts + partCount, part) != parts + partCount;
}

} // namespace GUI
