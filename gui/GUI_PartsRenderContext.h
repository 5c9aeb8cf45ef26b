#pragma once

#include "engine/Engine_ScreenObject.h"
#include "gui/GUI_ImageEffect.h"

#include <cstdint>

namespace GUI
{

// The visible parts of one skin image as a single screen object: up to nine
// quads that share a texture, colour, depth and effect, drawn as one
// indexed triangle list in part order. The queue gives every screen object
// the same states around its draw, and the parts of an image share every
// input of those states, so one draw of the parts in part order makes the
// same picture as one draw per part in that order, at a ninth of the queue
// entries.
//
// The image fills it from its per-part contexts whenever it refills them;
// the context only holds the copy.
class PartsRenderContext final : public Engine::ScreenObject
{
public:
    static constexpr std::uint32_t MaxParts = 9;

    PartsRenderContext() = default;
    PartsRenderContext(const PartsRenderContext&) = default;
    PartsRenderContext& operator=(const PartsRenderContext&) = default;

    PartsRenderContext* Clone() const override;
    const char* GetClassName() const override;
    std::uint32_t GetSize() const override;

    std::uint32_t GetType() const override { return 2; }
    Core::RefPtr<Renderer::Effect> GetEffect() const override { return effect; }
    Core::RefPtr<Renderer::ITexture> GetTexture() const override { return texture; }
    Math::Matrix4& GetTransform() override { return transform; }
    Math::Matrix4& GetTextureMatrix() override { return textureMatrix; }
    const Math::Vector3* GetVertices() const override { return vertices; }
    const Math::Vector2D* GetTexCoords() const override { return texCoords; }
    Math::Vector4 GetColor() const override { return color; }
    const std::uint16_t* GetIndices() const override { return indices; }
    std::uint32_t GetIndexCount() const override { return 6 * partCount; }
    float GetDepth() const override { return depth; }
    // No parts, no effect or texture, every other field at its default.
    void Reset() override;
    bool IsVisible() const override { return partCount != 0; }
    // With an effect and at least one part.
    bool IsDrawable() const override { return partCount != 0 && static_cast<bool>(effect); }
    // As a part's own context: the effect's mode := this context's, then
    // the effect's update.
    void PrepareDraw() override;
    std::uint32_t GetPrimitiveType() const override { return 4; }

    // Empties the list, then takes effect, texture, colour, depth, transforms
    // and mode from `first`, the context of the first part to be added.
    void Begin(const ImageRenderContext& first);
    // Appends the quad of part `part` from its context (which must share
    // what Begin took).
    void Add(std::uint32_t part, const ImageRenderContext& context);
    std::uint32_t GetPartCount() const { return partCount; }
    // The image part (0 to 8) that quad `index` came from.
    std::uint32_t GetPart(std::uint32_t index) const { return parts[index]; }
    // Whether the list holds the quad of image part `part`.
    bool HoldsPart(std::uint32_t part) const;

    // What queuing reads first, beside the object's header.
    Core::RefPtr<Renderer::Effect> effect;
    std::uint32_t partCount = 0;
    float depth = 0.0f;
    Core::RefPtr<Renderer::ITexture> texture;
    Math::Vector4 color{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t mode = 0;
    std::uint32_t parts[MaxParts] = {};
    Math::Matrix4 transform;
    Math::Matrix4 textureMatrix;
    Math::Vector3 vertices[4 * MaxParts];
    Math::Vector2D texCoords[4 * MaxParts];
    std::uint16_t indices[6 * MaxParts] = {};
};

} // namespace GUI
