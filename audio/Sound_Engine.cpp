/*
 * Opens an OpenAL device and context, keeps a list of sources guarded by a list mutex, and runs a
 * streaming thread that calls Stream on every listed source once per pass. Construction lists the
 * devices and loads the Vorbis operations. Initialize then creates the mutexes and condition,
 * opens the chosen or default device, makes its context current, creates the initial source, reads
 * the speed of sound, applies the distance model and starts the thread last. Any failure in
 * Initialize runs TearDown, which stops the thread, removes a failed start's initial source and
 * frees the context and device. Creating, releasing, playing, stopping and rewinding a source all
 * take the list mutex, so they never overlap a stream pass.
 */
#include "audio/Sound_Engine.h"

#include "audio/Sound_Data.h"
#include "audio/Sound_Source.h"
#include "core/Core_Assert.h"

#include "audio/Sound_AL.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{

// Distance model index -> OpenAL model.
constexpr ALenum DistanceModels[SoundEngine::DistanceModelCount] = {
    AL_NONE,
    AL_INVERSE_DISTANCE,
    AL_INVERSE_DISTANCE_CLAMPED,
    AL_LINEAR_DISTANCE,
    AL_LINEAR_DISTANCE_CLAMPED,
    AL_EXPONENT_DISTANCE,
    AL_EXPONENT_DISTANCE_CLAMPED,
};

// The mutex kind used for both the list mutex and the shutdown mutex.
constexpr std::int32_t DefaultMutexType = PAL::ThreadManager::NormalMutex;

// A null result from alGetString becomes an empty string, so the stored strings are never built
// from a null pointer.
std::string ALString(ALenum what)
{
    const ALchar* text = alGetString(what);
    return text != nullptr ? std::string(text) : std::string();
}

// Tells the person running the program, in one plain line, that there is
// no sound: the sound engine stays off and the caller goes on silent.
// OpenAL's own reasons ("Out of Memory" for a missing device) mislead more
// than they help; they are shown when its log is asked for.
void ReportNoDevice()
{
    std::fprintf(stderr,
                 "%s: no sound device could be opened, so it runs silent (ALSOFT_LOGLEVEL=3 shows the sound "
                 "library's reasons)\n",
                 program_invocation_short_name);
    std::fflush(stderr);
}

// Matches the variadic handler type ALSA takes and discards every message it is given.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft logs its errors on standard error unless told otherwise, and
// the ALSA library it opens prints its own: on a machine without sound that
// is a page of noise at every start. Both stay quiet unless the user asks
// for OpenAL's log (ALSOFT_LOGLEVEL). ALSA's handler is process-wide; the
// library is kept loaded so that OpenAL's own loading finds it set.
void QuietenOpenAL()
{
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr)
    {
        return;
    }
    // The last argument 0 keeps any value already set, though none exists here because the check
    // above has returned.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Because it is static, dlopen runs once per process and the handle is never closed, so later
    // constructions neither load the library again nor lose the handler.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa != nullptr)
    {
        // The setter is looked up by name, so the program needs no link to ALSA; if the library or
        // the symbol is missing, ALSA's messages simply stay.
        if (auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        {
            setHandler(&IgnoreAlsaError);
        }
    }
}

} // namespace

SoundEngine::SoundEngine()
{
    QuietenOpenAL();
    // The names are separated by NUL and end with an empty name.
    const ALCchar* name = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // Walks a list of NUL-separated names that ends in an empty name; each step skips a name and
    // its terminator. For example, "A\0B\0\0" yields A and B.
    while (name != nullptr && *name != '\0')
    {
        deviceNames_.emplace_back(name);
        name += std::strlen(name) + 1;
    }
    const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    if (defaultName != nullptr)
    {
        // If the default name is not in the list, defaultDevice_ keeps its previous value; if it
        // is listed twice, the last match wins.
        for (std::size_t i = 0; i < deviceNames_.size(); ++i)
        {
            if (deviceNames_[i] == defaultName)
            {
                defaultDevice_ = static_cast<std::int32_t>(i);
            }
        }
    }
    LoadVorbisFunctions();
}

SoundEngine::~SoundEngine()
{
    // Sources and buffers go while their context and device still exist.
    StopAll();
    Shutdown();
    // StopAll returns without erasing anything when it cannot lock, so the list is cleared here
    // and the data released below regardless.
    sources_.clear();
    initialSource_ = nullptr;
    ReleaseAllSoundData();
    // The Vorbis operations go last, after every record that could decode with them is gone.
    ClearVorbisFunctions();
}

bool SoundEngine::Initialize(std::int32_t device, std::uint32_t waitMs)
{
    // A second call while running fails and leaves the existing device untouched.
    if (initialized_)
    {
        return false;
    }
    waitMs_ = waitMs;

    // Every failure path goes through TearDown, which frees whatever has been created so far and
    // leaves initialized_ false.
    auto fail = [this]
    {
        TearDown();
        return false;
    };

    listMutex_ = threads_.CreateMutex(DefaultMutexType);
    shutdownMutex_ = threads_.CreateMutex(DefaultMutexType);
    shutdownCondition_ = threads_.CreateCondition();
    if (listMutex_ == nullptr || shutdownMutex_ == nullptr || shutdownCondition_ == nullptr)
    {
        return fail();
    }

    if (deviceNames_.empty())
    {
        ReportNoDevice();
        return fail();
    }
    const bool inRange = device >= 0 && device < static_cast<std::int32_t>(deviceNames_.size());
    // With three names, device 2 opens the third; -1 or 3 falls back to defaultDevice_.
    const std::string& deviceName = deviceNames_[static_cast<std::size_t>(inRange ? device : defaultDevice_)];
    ALCdevice* alDevice = alcOpenDevice(deviceName.c_str());
    if (alDevice == nullptr)
    {
        ReportNoDevice();
        return fail();
    }
    // Stored before the context is created, so TearDown closes the device if a later step fails.
    device_ = alDevice;
    ALCcontext* alContext = alcCreateContext(alDevice, nullptr);
    if (alContext == nullptr)
    {
        ReportNoDevice();
        return fail();
    }
    context_ = alContext;
    if (alcMakeContextCurrent(alContext) != ALC_TRUE)
    {
        ReportNoDevice();
        return fail();
    }

    if (!threads_.LockMutex(listMutex_))
    {
        return fail();
    }
    Source& initial = sources_.emplace_back();
    // The arguments follow CreateSource's (relative, looping) order, so the initial source is
    // relative and does not loop.
    if (!initial.Create(1, 0))
    {
        // Popped here because initialSource_ is not yet set, so TearDown would not find it to
        // remove.
        sources_.pop_back();
        threads_.UnlockMutex(listMutex_);
        return fail();
    }
    initialSource_ = &initial;
    threads_.UnlockMutex(listMutex_);

    ALfloat speed = 0.0f;
    // SetDistanceModel reapplies the stored model, so a model chosen before Initialize takes
    // effect here.
    if (!SoundAL::Framed([&] { alGetFloatv(AL_SPEED_OF_SOUND, &speed); }) ||
        !SetDistanceModel(distanceModel_))
    {
        return fail();
    }
    speedOfSound_ = speed;

    // The thread starts last: nothing it touches exists before this point.
    if (!StartStreamThread())
    {
        return fail();
    }

    // Read only after the context is current and every step has succeeded; TearDown clears them
    // again.
    vendor_ = ALString(AL_VENDOR);
    version_ = ALString(AL_VERSION);
    renderer_ = ALString(AL_RENDERER);
    initialized_ = true;
    return true;
}

void SoundEngine::Shutdown()
{
    if (!initialized_)
    {
        return;
    }
    TearDown();
}

void SoundEngine::TearDown()
{
    StopStreamThread();
    // initialized_ is still false here only when Initialize failed, since Shutdown calls TearDown
    // only while initialized; on a normal shutdown the initial source stays in the list.
    if (!initialized_ && initialSource_ != nullptr)
    {
        // A failed start takes its initial source with it.
        initialSource_->Destroy();
        sources_.remove_if([this](const Source& source) { return &source == initialSource_; });
        initialSource_ = nullptr;
    }
    // The mutexes and condition are destroyed only after the thread has signalled its end, because
    // it locks both.
    threads_.DestroyMutex(listMutex_);
    threads_.DestroyMutex(shutdownMutex_);
    threads_.DestroyCondition(shutdownCondition_);
    listMutex_ = nullptr;
    shutdownMutex_ = nullptr;
    shutdownCondition_ = nullptr;

    vendor_.clear();
    version_.clear();
    renderer_.clear();
    speedOfSound_ = 0.0f;
    if (context_ != nullptr)
    {
        // The context is detached before it is destroyed, and destroyed before its device is
        // closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
        context_ = nullptr;
    }
    if (device_ != nullptr)
    {
        alcCloseDevice(static_cast<ALCdevice*>(device_));
        device_ = nullptr;
    }
    initialized_ = false;
}

bool SoundEngine::StartStreamThread()
{
    // Cleared before the thread is created, so StopStreamThread waits for this thread's end and
    // not an earlier one's flag.
    streamFinished_ = false;
    streamThread_ = threads_.CreateThread(
        nullptr, &SoundEngine::StreamThread, this,
        PAL::ThreadManager::GetPriority(PAL::ThreadManager::PriorityLevel::Normal), false);
    return streamThread_ != nullptr;
}

// The thread raises `streamFinished_` under the shutdown mutex as its last
// act; waiting on the flag, not on the bare signal, survives a signal that
// comes before the wait and a wake-up that comes without one.
void SoundEngine::StopStreamThread()
{
    if (streamThread_ == nullptr)
    {
        return;
    }
    if (threads_.LockMutex(shutdownMutex_))
    {
        // The stop is requested while the shutdown mutex is held, so the thread's SignalStreamEnd
        // cannot raise the flag until this side is waiting on the condition, which releases the
        // mutex.
        threads_.StopThread(streamThread_, false);
        while (!streamFinished_)
        {
            // A failed wait ends the loop instead of spinning; the thread handle is dropped either
            // way.
            if (!threads_.WaitCondition(shutdownCondition_, shutdownMutex_))
            {
                break;
            }
        }
        threads_.UnlockMutex(shutdownMutex_);
    }
    streamThread_ = nullptr;
}

void SoundEngine::StreamThread(PAL::Thread* thread)
{
    SoundEngine* engine = static_cast<SoundEngine*>(thread->GetArgument());
    while (PAL::Thread::IsRunning(thread))
    {
        // The list mutex is held only during a pass; the sleep happens outside it, so main-thread
        // calls can get in between passes.
        if (engine->threads_.LockMutex(engine->listMutex_))
        {
            engine->StreamPass();
            engine->threads_.UnlockMutex(engine->listMutex_);
        }
        PAL::Thread::Sleep(engine->waitMs_, thread);
    }
    // Runs after the loop ends, as the thread's last step.
    engine->SignalStreamEnd();
}

void SoundEngine::StreamPass()
{
    for (Source& source : sources_)
    {
        source.Stream();
    }
}

void SoundEngine::SignalStreamEnd()
{
    threads_.LockMutex(shutdownMutex_);
    streamFinished_ = true;
    threads_.SignalCondition(shutdownCondition_, false);
    threads_.UnlockMutex(shutdownMutex_);
}

bool SoundEngine::SetListenerPosition(const Vector3& position)
{
    // The stored position changes only when OpenAL accepted the call, so the getter matches what
    // is applied.
    if (!SoundAL::Framed([&] { alListener3f(AL_POSITION, position.x, position.y, position.z); }))
    {
        return false;
    }
    listenerPosition_ = position;
    return true;
}

bool SoundEngine::SetMasterVolume(float gain)
{
    if (!SoundAL::Framed([&] { alListenerf(AL_GAIN, gain); }))
    {
        return false;
    }
    masterGain_ = gain;
    return true;
}

bool SoundEngine::SetDistanceModel(std::uint32_t index)
{
    // Only an in-range index reaches OpenAL; for example, index 2 selects
    // AL_INVERSE_DISTANCE_CLAMPED.
    if (index < DistanceModelCount && !SoundAL::Framed([&] { alDistanceModel(DistanceModels[index]); }))
    {
        return false;
    }
    distanceModel_ = index;
    return true;
}

SoundEngine::Source* SoundEngine::CreateSource(SoundData* data, std::uint8_t relative, std::uint8_t looping)
{
    if (data == nullptr || !threads_.LockMutex(listMutex_))
    {
        return nullptr;
    }
    // The size before adding, kept only for the assertion below.
    [[maybe_unused]] const std::size_t listed = sources_.size();
    Source* source = &sources_.emplace_back();
    // Destroy runs whether Create or Attach failed; the new element is the last one, so pop_back
    // removes exactly it.
    if (!source->Create(relative, looping) || !source->Attach(data))
    {
        source->Destroy();
        sources_.pop_back();
        source = nullptr;
    }
    // A failed creation leaves nothing listed.
    ENGINE_ASSERT(sources_.size() == listed + (source != nullptr ? 1 : 0));
    threads_.UnlockMutex(listMutex_);
    return source;
}

bool SoundEngine::ReleaseSource(Source* source)
{
    if (source == nullptr || !threads_.LockMutex(listMutex_))
    {
        return false;
    }
    bool found = false;
    // Sources are matched by address, so an unlisted or already released pointer returns false
    // without touching OpenAL.
    for (auto it = sources_.begin(); it != sources_.end(); ++it)
    {
        if (&*it == source)
        {
            EraseSource(it);
            found = true;
            break;
        }
    }
    threads_.UnlockMutex(listMutex_);
    return found;
}

void SoundEngine::EraseSource(std::list<Source>::iterator it)
{
    // The source is stopped and its OpenAL source destroyed before the list element goes, and
    // initialSource_ is cleared before it would dangle.
    StopLocked(&*it);
    it->Destroy();
    if (&*it == initialSource_)
    {
        initialSource_ = nullptr;
    }
    sources_.erase(it);
}

bool SoundEngine::Play(Source* source)
{
    if (source == nullptr || !threads_.LockMutex(listMutex_))
    {
        return false;
    }
    bool started = false;
    ALint state = 0;
    // A source that is already playing is not restarted, and the call reports false; a failed
    // state query counts as not playing.
    const bool playing = SoundAL::GetState(source->name_, state) && state == AL_PLAYING;
    if (!playing && SoundAL::Framed([&] { alSourcePlay(source->name_); }))
    {
        source->playing_ = 1;
        started = true;
    }
    threads_.UnlockMutex(listMutex_);
    return started;
}

bool SoundEngine::StopLocked(Source* source)
{
    // Callers hold the list mutex, so StopAndRestart cannot run during a stream pass.
    return source->StopAndRestart();
}

bool SoundEngine::Stop(Source* source)
{
    if (source == nullptr || !threads_.LockMutex(listMutex_))
    {
        return false;
    }
    const bool stopped = StopLocked(source);
    threads_.UnlockMutex(listMutex_);
    return stopped;
}

bool SoundEngine::Pause(Source* source)
{
    // Pause takes no list mutex and leaves playing_ set.
    return source != nullptr && SoundAL::Framed([&] { alSourcePause(source->name_); });
}

bool SoundEngine::Rewind(Source* source)
{
    if (source == nullptr || !threads_.LockMutex(listMutex_))
    {
        return false;
    }
    const bool rewound = source->Restart();
    threads_.UnlockMutex(listMutex_);
    return rewound;
}

bool SoundEngine::IsPlaying(const Source* source) const
{
    return source != nullptr && SoundAL::IsPlaying(source->name_);
}

bool SoundEngine::HasSource(const Source* source, std::uint32_t id) const
{
    // Only the main thread adds or removes records, and owners ask from it.
    if (source == nullptr || id == 0)
    {
        return false;
    }
    for (const Source& listed : sources_)
    {
        if (&listed == source)
        {
            // An address alone could match a later source created in a released one's memory, so
            // the id must match as well.
            return listed.id_ == id;
        }
    }
    return false;
}

bool SoundEngine::HasSoundData(const SoundData* data) const
{
    return data != nullptr &&
           std::any_of(soundData_.begin(), soundData_.end(),
                       [data](const std::unique_ptr<SoundData>& owned) { return owned.get() == data; });
}

bool SoundEngine::IsMarkedPlaying(const Source* source) const
{
    return source != nullptr && source->playing_ != 0;
}

void SoundEngine::StopAll()
{
    if (!threads_.LockMutex(listMutex_))
    {
        return;
    }
    for (Source& source : sources_)
    {
        // Every source is stopped first, then erased one at a time from the front; EraseSource
        // stops each one again.
        StopLocked(&source);
    }
    while (!sources_.empty())
    {
        EraseSource(sources_.begin());
    }
    initialSource_ = nullptr;
    threads_.UnlockMutex(listMutex_);
    // Called after unlocking, because ReleaseAllSoundData takes the list mutex itself.
    ReleaseAllSoundData();
}
