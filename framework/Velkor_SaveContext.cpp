/*
 * Looks up the game's save context on an archive and, after a failed read, makes each object it
 * read drop the links that could reach objects freed first.
 */
#include "framework/Velkor_SaveContext.h"

#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_ParticleEmitter.h"

namespace Velkor
{

const SaveContext& SaveContextOf(const Core::File& file)
{
    // Built once, so the empty context returned outlives every call.
    static const SaveContext none;
    const auto* context = dynamic_cast<const SaveContext*>(file.GetContext());
    return context != nullptr ? *context : none;
}

void ForgetReadLinks(const Core::File& file)
{
    file.ForEachReadObject(
        [](Core::Object& object)
        {
            if (auto* gameObject = dynamic_cast<GameObject*>(&object))
            {
                gameObject->ForgetLoadedLinks();
            }
            else if (auto* level = dynamic_cast<Level*>(&object))
            {
                level->ForgetManagedLinks();
                // Besides its managed links, a level drops its objects.
                level->Clear();
            }
            else if (auto* emitter = dynamic_cast<ParticleEmitter*>(&object))
            {
                emitter->ForgetManagedLinks();
            }
        });
}

} // namespace Velkor
