/*
 * Keeps a technique's passes and one saved renderer state per run-time state type that those
 * passes use. BuildSavedStates fills that list once the passes are added. Around a draw,
 * SaveStates copies the current renderer settings into the list, and RestoreStates writes them
 * back. For each texture-unit state, the technique also holds the texture bound when saving, so
 * that unit's settings return to that texture. The held textures are released after the restore.
 */
#include "renderer/Renderer_Technique.h"

#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_RenderStates.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

namespace Renderer
{

namespace
{
// A strict order on run-time types that stays fixed for the process.
std::type_index TypeOf(const Core::RefPtr<State>& state)
{
    // Binding to a reference makes typeid give the object's dynamic type, not State.
    const State& object = *state;
    return std::type_index(typeid(object));
}
} // namespace

Technique* Technique::Clone() const
{
    Technique* copy = new ("Renderer_Technique", __LINE__) Technique();
    copy->passes_.reserve(passes_.size());
    for (const Core::RefPtr<Pass>& pass : passes_)
    {
        copy->passes_.emplace_back(pass->Clone());
    }
    copy->savedStates_.reserve(savedStates_.size());
    for (const Core::RefPtr<State>& state : savedStates_)
    {
        copy->savedStates_.emplace_back(state->Clone());
    }
    return copy;
}

const char* Technique::GetClassName() const
{
    return "Renderer::Technique";
}

std::uint32_t Technique::GetSize() const
{
    return sizeof(Technique);
}

void Technique::AddPass(const Core::RefPtr<Pass>& pass)
{
    if (pass)
    {
        passes_.push_back(pass);
    }
}

Core::RefPtr<Pass> Technique::GetPass(std::uint32_t index) const
{
    // An out-of-range index returns an empty pointer rather than failing.
    return index < passes_.size() ? passes_[index] : Core::RefPtr<Pass>();
}

void Technique::BuildSavedStates()
{
    for (const Core::RefPtr<Pass>& pass : passes_)
    {
        for (std::uint32_t i = 0; i < pass->GetStateCount(); ++i)
        {
            // The saved state starts from its class defaults, not from the
            // pass's values.
            Core::RefPtr<State> saved(pass->GetState(i)->Clone());
            saved->Reset();
            savedStates_.push_back(saved);
        }
    }
    // Entries of one type end up side by side, the earliest first; keeping
    // the first of each run keeps states saved by an earlier call.
    std::stable_sort(savedStates_.begin(), savedStates_.end(),
                     [](const Core::RefPtr<State>& a, const Core::RefPtr<State>& b)
                     { return TypeOf(a) < TypeOf(b); });
    // Example: passes setting Blend, Depth and Blend sort to Blend, Blend, Depth. Unique then
    // keeps the first Blend, which leaves two entries.
    const auto last = std::unique(savedStates_.begin(), savedStates_.end(),
                                  [](const Core::RefPtr<State>& a, const Core::RefPtr<State>& b)
                                  { return TypeOf(a) == TypeOf(b); });
    savedStates_.erase(last, savedStates_.end());
}

void Technique::SaveStates()
{
    const Core::RefPtr<IRenderer> renderer = IRenderer::GetInstance();
    if (!renderer)
    {
        return;
    }
    // Sized to match savedStates_ so index i pairs each state with its texture; states that are
    // not texture units hold an empty pointer.
    savedTextures_.resize(savedStates_.size());
    for (std::size_t i = 0; i < savedStates_.size(); ++i)
    {
        savedStates_[i]->Capture(*renderer);
        const auto* unit = dynamic_cast<const TexturingState*>(savedStates_[i].Get());
        savedTextures_[i] = unit != nullptr ? renderer->GetTexture(unit->GetUnit()) : Core::RefPtr<ITexture>();
    }
}

void Technique::RestoreStates() const
{
    const Core::RefPtr<IRenderer> renderer = IRenderer::GetInstance();
    if (!renderer)
    {
        return;
    }
    for (std::size_t i = 0; i < savedStates_.size(); ++i)
    {
        const State& state = *savedStates_[i];
        const auto* unit = dynamic_cast<const TexturingState*>(&state);
        // With no texture held for this index, the state goes to whatever texture is bound now.
        // This happens when RestoreStates runs without a prior SaveStates, or runs twice.
        if (unit == nullptr || i >= savedTextures_.size())
        {
            state.Apply(*renderer);
            continue;
        }
        const Core::RefPtr<ITexture> bound = renderer->GetTexture(unit->GetUnit());
        // The saved texture is still bound, so no rebinding is needed.
        if (bound.Get() == savedTextures_[i].Get())
        {
            state.Apply(*renderer);
            continue;
        }
        const auto index = static_cast<std::int32_t>(unit->GetUnit());
        // Binding the saved texture first makes Apply write the filter and wrap settings to it;
        // the texture that was bound is put back afterwards.
        renderer->SetTexture(index, savedTextures_[i]);
        state.Apply(*renderer);
        renderer->SetTexture(index, bound);
    }
    // Releases the held textures so they are not kept alive until the next draw.
    savedTextures_.clear();
}

Core::RefPtr<State> Technique::GetSavedState(std::uint32_t index) const
{
    return index < savedStates_.size() ? savedStates_[index] : Core::RefPtr<State>();
}

} // namespace Renderer
