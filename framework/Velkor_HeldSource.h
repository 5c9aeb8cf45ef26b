#pragma once

#include "audio/Sound_Engine.h"
#include "audio/Sound_Source.h"
#include "framework/Velkor_GameEngines.h"

#include <cstdint>
#include <utility>

namespace Velkor
{

// A source a game's sound engine handed out, kept with its id and the
// engines record of the game. The engine drops every source at a level
// switch or a load (StopAll), and a later source may sit at the same
// address, so the record is touched only while the engine still lists that
// id there; otherwise (the engine gone too) it is forgotten.
class HeldSource
{
public:
    // The source, or null (and forgotten) when the engine no longer has it.
    SoundEngine::Source* Get()
    {
        SoundEngine* engine = GetEngine();
        if (source_ != nullptr && (engine == nullptr || !engine->HasSource(source_, id_)))
        {
            Forget();
        }
        return source_;
    }
    // The engine that handed the source out, while it exists.
    SoundEngine* GetEngine() const { return EnginesOf(engines_).sound; }
    // The pointer as it was last set, for comparisons only.
    const SoundEngine::Source* Peek() const { return source_; }
    explicit operator bool() const { return source_ != nullptr; }

    // `engines` names the engine that handed `source` out.
    void Set(SoundEngine::Source* source, GameEnginesHandle engines)
    {
        source_ = source;
        id_ = source != nullptr ? source->GetId() : 0;
        engines_ = source != nullptr ? std::move(engines) : nullptr;
    }
    // Gives the source back to the engine when it still has it.
    void Release()
    {
        if (SoundEngine::Source* source = Get())
        {
            GetEngine()->ReleaseSource(source);
        }
        Forget();
    }
    void Forget()
    {
        source_ = nullptr;
        id_ = 0;
        engines_.reset();
    }

private:
    SoundEngine::Source* source_ = nullptr;
    std::uint32_t id_ = 0;
    GameEnginesHandle engines_;
};

// The sound data, when `engine` (null: none) still owns it.
inline SoundEngine::SoundData* LiveSoundData(SoundEngine* engine, SoundEngine::SoundData* data)
{
    return engine != nullptr && engine->HasSoundData(data) ? data : nullptr;
}

} // namespace Velkor
