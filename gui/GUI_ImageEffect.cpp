/*
 * Builds a one-pass technique for textured screen images: a texture unit whose filter is taken
 * from the mode, modulating and clamped at both edges, a depth test without depth writes,
 * source-alpha blending, an alpha test that discards texels with zero alpha, and lighting turned
 * off. ImageRenderContext carries a mode and, in PrepareDraw, pushes it into its effect through
 * PrepareImageEffect; UpdateStates then copies the mode into the kept texture unit.
 */
#include "gui/GUI_ImageEffect.h"

#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_RenderStates.h"
#include "renderer/Renderer_Technique.h"

namespace GUI
{

ImageEffect::ImageEffect(std::uint32_t modeValue) : mode(modeValue)
{
    // The texture unit is kept as a member so UpdateStates can change its filter later without
    // building the pass again.
    textureUnit = new ("GUI_ImageEffect", __LINE__) Renderer::TextureUnit0State();
    textureUnit->enabled = true;
    textureUnit->applyMode = Renderer::TextureModulate;
    textureUnit->filter = mode;
    textureUnit->wrapS = Renderer::WrapClampToEdge;
    textureUnit->wrapT = Renderer::WrapClampToEdge;
    textureUnit->reserved = 0;
    textureUnit->coordinateGeneration = false;
    textureUnit->oneDimensional = false;

    Core::RefPtr<Renderer::DepthBufferState> depth(new ("GUI_ImageEffect", __LINE__)
                                                       Renderer::DepthBufferState());
    depth->testEnabled = true;
    // Images are tested against the depth already in the buffer but leave it unchanged.
    depth->writeEnabled = false;
    depth->function = Renderer::CompareLess;

    Core::RefPtr<Renderer::AlphaBlendingState> blending(new ("GUI_ImageEffect", __LINE__)
                                                            Renderer::AlphaBlendingState());
    blending->enabled = true;
    blending->source = Renderer::BlendSourceAlpha;
    blending->destination = Renderer::BlendOneMinusSourceAlpha;

    Core::RefPtr<Renderer::AlphaTestingState> alphaTest(new ("GUI_ImageEffect", __LINE__)
                                                            Renderer::AlphaTestingState());
    alphaTest->enabled = true;
    // With the reference at zero, only fully transparent texels are discarded.
    alphaTest->function = Renderer::CompareNotEqual;
    alphaTest->reference = 0.0f;

    Core::RefPtr<Renderer::LightingState> lighting(new ("GUI_ImageEffect", __LINE__)
                                                       Renderer::LightingState());
    lighting->enabled = false;

    Core::RefPtr<Renderer::Pass> pass(new ("GUI_ImageEffect", __LINE__) Renderer::Pass());
    pass->AddState(textureUnit);
    pass->AddState(depth);
    pass->AddState(blending);
    pass->AddState(alphaTest);
    pass->AddState(lighting);
    Core::RefPtr<Renderer::Technique> technique(new ("GUI_ImageEffect", __LINE__) Renderer::Technique());
    technique->AddPass(pass);
    technique->BuildSavedStates();
    AddTechnique(technique);
}

ImageEffect* ImageEffect::Clone() const
{
    // Builds a fresh effect from the mode rather than copying the states of this one.
    return new ("GUI_ImageEffect", __LINE__) ImageEffect(mode);
}

const char* ImageEffect::GetClassName() const
{
    return "GUI::ImageEffect";
}

std::uint32_t ImageEffect::GetSize() const
{
    return sizeof(ImageEffect);
}

void ImageEffect::UpdateStates()
{
    textureUnit->filter = mode;
}

ImageRenderContext* ImageRenderContext::Clone() const
{
    return new ("GUI_ImageEffect", __LINE__) ImageRenderContext(*this);
}

const char* ImageRenderContext::GetClassName() const
{
    return "GUI::ImageRenderContext";
}

std::uint32_t ImageRenderContext::GetSize() const
{
    return sizeof(ImageRenderContext);
}

void ImageRenderContext::Reset()
{
    // Clears the mode before the base reset.
    mode = 0;
    TextRenderContext::Reset();
}

// Null is ignored. The mode is stored only on an ImageEffect, but any effect still gets
// UpdateStates.
void PrepareImageEffect(Renderer::Effect* effect, std::uint32_t mode)
{
    if (effect == nullptr)
    {
        return;
    }
    if (auto* imageEffect = dynamic_cast<ImageEffect*>(effect))
    {
        imageEffect->mode = mode;
    }
    effect->UpdateStates();
}

void ImageRenderContext::PrepareDraw()
{
    PrepareImageEffect(effect.Get(), mode);
}

} // namespace GUI
