/*
 * Keeps a pass's states in insertion order, with at most one state per run-time type, and records
 * where the texture-unit states sit so they can be replayed on their own. `Apply` and
 * `ApplyTextureStates` send states, in list order, to the process-wide renderer. `Clone` copies
 * deeply.
 */
#include "renderer/Renderer_Pass.h"

#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_RenderStates.h"

#include <typeinfo>

namespace Renderer
{

Pass* Pass::Clone() const
{
    Pass* copy = new ("Renderer_Pass", __LINE__) Pass();
    copy->states_.reserve(states_.size());
    for (const Core::RefPtr<State>& state : states_)
    {
        // Each state is cloned, so the copy and the original share no state objects, and editing
        // one pass leaves the other untouched.
        copy->states_.emplace_back(state->Clone());
    }
    // The indices can be copied as they are because each clone keeps its type and its position.
    copy->textureStates_ = textureStates_;
    return copy;
}

const char* Pass::GetClassName() const
{
    return "Renderer::Pass";
}

std::uint32_t Pass::GetSize() const
{
    return sizeof(Pass);
}

std::uint32_t Pass::AddState(const Core::RefPtr<State>& state)
{
    if (!state)
    {
        return NoIndex;
    }
    const State& added = *state;
    // `typeid` on the object gives its dynamic type. So `TextureUnit0State` and
    // `TextureUnit1State` are different types and can both be held, while a second
    // `TextureUnit0State` replaces the first.
    const std::type_info& type = typeid(added);
    for (std::size_t i = 0; i < states_.size(); ++i)
    {
        const State& held = *states_[i];
        if (typeid(held) == type)
        {
            // Replacing keeps the original position, so the apply order stays the one set by the
            // first insertion.
            states_[i] = state;
            return static_cast<std::uint32_t>(i);
        }
    }
    // Example: the pass holds [Culling, TextureUnit0], and TextureUnit1 is added. Index 2 is
    // recorded, then the state is appended at 2.
    if (dynamic_cast<const TexturingState*>(state.Get()) != nullptr)
    {
        textureStates_.push_back(static_cast<std::uint32_t>(states_.size()));
    }
    states_.push_back(state);
    return static_cast<std::uint32_t>(states_.size() - 1);
}

Core::RefPtr<State> Pass::GetState(std::uint32_t index) const
{
    return index < states_.size() ? states_[index] : Core::RefPtr<State>();
}

void Pass::Apply() const
{
    const Core::RefPtr<IRenderer> renderer = IRenderer::GetInstance();
    if (!renderer)
    {
        return;
    }
    for (const Core::RefPtr<State>& state : states_)
    {
        state->Apply(*renderer);
    }
}

void Pass::ApplyTextureStates() const
{
    const Core::RefPtr<IRenderer> renderer = IRenderer::GetInstance();
    if (!renderer)
    {
        return;
    }
    for (const std::uint32_t index : textureStates_)
    {
        // Each recorded index was the list size at an append, so it always falls inside `states_`.
        states_[index]->Apply(*renderer);
    }
}

} // namespace Renderer
