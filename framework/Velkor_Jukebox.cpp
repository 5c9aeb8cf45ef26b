/*
 * Plays a level's music through the sound engine. Each file is loaded once into parallel records
 * and names. Playlists hold tracks that point into those records and are resolved by name. A
 * current stream and a fading stream let one track cross-fade into the next: StartTrack brings a
 * new stream up from silence while FadeOutCurrent moves the old one to the fading slot. Update
 * must run each frame with dt to catch track ends, repeats and cross-fades and to step both fades.
 * Saving writes resource-relative names; loading rebuilds through Init and then resolves each
 * playlist's pending tracks.
 */
#include "framework/Velkor_Jukebox.h"

#include "audio/Sound_Data.h"
#include "audio/Sound_Source.h"
#include "core/Core_File.h"
#include "core/Core_Random.h"
#include "core/Core_String.h"
#include "framework/Velkor_SaveContext.h"
#include "pal/PAL_FileSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velkor
{

CORE_DEFINE_OBJECT_BASICS(Playlist, "Velkor::Playlist", "Playlist", "Velkor_Jukebox", __LINE__)
static const Core::ClassRegistrar g_playlistRegistrar("Velkor::Playlist", &Playlist::Create);
CORE_DEFINE_OBJECT_BASICS(JukeBox, "Velkor::JukeBox", JukeBox::ScriptTypeName, "Velkor_Jukebox", __LINE__)
static const Core::ClassRegistrar g_jukeBoxRegistrar("Velkor::JukeBox", &JukeBox::Create);

// Neither class is copied: Clone makes a plain object, as the root does.
Core::Object* Playlist::Clone() const
{
    return Core::Object::Clone();
}

Core::Object* JukeBox::Clone() const
{
    return Core::Object::Clone();
}

namespace
{

// A saved number of seconds or a gain step that is not finite stands still.
float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Two music paths name the same music when their parts from "\Resources" on
// agree; paths without that part must agree whole.
bool SameMusic(const std::string& a, const std::string& b)
{
    // Example: "C:\Game\Resources\Music\a.ogg" and "D:\Other\Resources\Music\a.ogg" both give
    // "\Resources\Music\a.ogg" and match.
    const std::string keyA = MusicResourceName(a);
    const std::string keyB = MusicResourceName(b);
    return keyA.empty() || keyB.empty() ? a == b : keyA == keyB;
}

// Fewest bytes a stored string (its length) and a stored track take.
constexpr std::uint64_t StringBytes = 4;
constexpr std::uint64_t TrackBytes = StringBytes + 4;

} // namespace

std::string MusicResourceName(const std::string& path)
{
    // The lowercase spelling is searched first and wins even when a "\Resources" follows it, so
    // "\resources\a\Resources\b.ogg" comes back whole.
    std::size_t at = path.rfind("\\resources");
    if (at == std::string::npos)
    {
        at = path.rfind("\\Resources");
    }
    return at == std::string::npos ? std::string() : path.substr(at);
}

// --- Playlist -----------------------------------------------------------------------

void Playlist::AddTrack(const std::string& fileName, SoundEngine::SoundData* data, std::int32_t repeat)
{
    // A new track starts unplayed. A repeat of -3 is stored as 0, which means one play before
    // moving on.
    tracks_.push_back({fileName, data, std::max(repeat, 0), 0});
}

bool Playlist::AllPlayed() const
{
    // all_of over no tracks is true.
    return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& track) { return track.played != 0; });
}

void Playlist::ClearPlayed()
{
    for (Track& track : tracks_)
    {
        track.played = 0;
    }
}

// The order must match Read. The data pointer and played mark are not written, so a loaded track
// starts unplayed and Resolve finds its record again.
void Playlist::Write(Core::File& file) const
{
    file << name_;
    file.WriteObject(owner_);
    file << static_cast<std::uint32_t>(tracks_.size());
    for (const Track& track : tracks_)
    {
        file << track.fileName << track.repeat;
    }
}

void Playlist::Read(Core::File& file)
{
    const Core::File::ReadingScope scope(file, *this);
    std::string name;
    file >> name;
    Core::RefPtr<JukeBox> owner;
    Core::ReadRefPtr(file, owner);
    std::uint32_t count = 0;
    // count is widened to 64 bits before the check, so 3 tracks need at least 24 bytes. A huge
    // count fails here before anything is allocated.
    if (!file.ReadExact(&count, sizeof count) || !file.Require(count * TrackBytes))
    {
        return;
    }
    std::vector<StoredTrack> stored(count);
    for (StoredTrack& track : stored)
    {
        file >> track.fileName >> track.repeat;
    }
    // Everything so far went into locals: members change only after a full, successful read.
    if (file.Failed())
    {
        return;
    }
    name_ = name;
    owner_ = owner.Get();
    tracks_.clear();
    pending_.clear();
    // An owner whose own record is being read has not loaded its music yet:
    // it resolves these tracks once it has.
    if (owner_ != nullptr && file.IsBeingRead(owner_))
    {
        // This is the case when the playlist is read from inside its jukebox's Read. That Read
        // resolves pending_ after Init has loaded the music.
        pending_ = std::move(stored);
    }
    else if (owner_ != nullptr)
    {
        Resolve(stored);
    }
}

void Playlist::Resolve(const std::vector<StoredTrack>& stored)
{
    if (owner_ == nullptr)
    {
        return;
    }
    const std::vector<std::string>& names = owner_->GetMusicNames();
    const std::vector<SoundEngine::SoundData*>& music = owner_->GetMusicData();
    for (const StoredTrack& track : stored)
    {
        // The first loaded music with the same resource name wins, and stored tracks without a
        // match are dropped. The track takes the owner's full name, which LiveTrackData later
        // compares with the record's file name.
        for (std::size_t i = 0; i < music.size() && i < names.size(); ++i)
        {
            if (SameMusic(names[i], track.fileName))
            {
                AddTrack(names[i], music[i], track.repeat);
                break;
            }
        }
    }
}

// --- JukeBox ------------------------------------------------------------------------

JukeBox::JukeBox(GameEnginesHandle engines, const std::vector<std::string>& fileNames)
    : engines_(std::move(engines))
{
    Init(fileNames);
}

// The engine's records are not touched here: they go with the level's
// StopMusic and the engine's StopAll.
JukeBox::~JukeBox()
{
    // Playlists are reference-counted and may outlive the jukebox. With owner_ cleared, a later
    // Resolve on them does nothing.
    for (const Core::RefPtr<Playlist>& playlist : playlists_)
    {
        if (playlist->owner_ == this)
        {
            playlist->owner_ = nullptr;
        }
    }
}

void JukeBox::Init(const std::vector<std::string>& fileNames)
{
    musicData_.clear();
    musicNames_.clear();
    // Without a sound engine nothing loads, and the Default playlist made below stays empty.
    if (SoundEngine* engine = GetEngines().sound)
    {
        for (const std::string& name : fileNames)
        {
            if (SoundEngine::SoundData* data = engine->LoadSound(name, StreamThreshold))
            {
                musicData_.push_back(data);
                musicNames_.push_back(name);
            }
        }
    }
    // AddPlaylist makes a playlist current only when none is, so this is cleared first. Earlier
    // playlists stay in playlists_ and Default is appended.
    currentPlaylist_ = nullptr;
    currentTrack_ = -1;
    repeatCounter_ = 0;
    Playlist* playlist = AddPlaylist("Default");
    currentPlaylist_ = playlist;
    // Tracks follow the order of fileNames. find returns the first equal name, so a name listed
    // twice gives two tracks on the first record.
    for (const std::string& name : fileNames)
    {
        auto found = std::find(musicNames_.begin(), musicNames_.end(), name);
        if (found != musicNames_.end())
        {
            playlist->AddTrack(name, musicData_[static_cast<std::size_t>(found - musicNames_.begin())], 0);
        }
    }
    musicVolume_ = 1.0f;
    fadingStream_.Forget();
    currentStream_.Forget();
    fadeTime_ = 0.0f;
    musicPlaying_ = false;
    fadeInStep_ = 0.0f;
    fadeOutStep_ = 0.0f;
    repeat_ = false;
    shuffle_ = false;
    elapsed_ = 0.0f;
}

Playlist* JukeBox::AddPlaylist(const std::string& name)
{
    auto* playlist = new ("Velkor_Jukebox", __LINE__) Playlist(name, this);
    playlists_.emplace_back(playlist);
    if (currentPlaylist_ == nullptr)
    {
        currentPlaylist_ = playlist;
    }
    return playlist;
}

Playlist* JukeBox::FindPlaylist(const std::string& name) const
{
    for (const Core::RefPtr<Playlist>& playlist : playlists_)
    {
        if (playlist->GetName() == name)
        {
            return playlist.Get();
        }
    }
    return nullptr;
}

bool JukeBox::SetCurrentPlaylist(const std::string& name)
{
    Playlist* found = FindPlaylist(name);
    if (found == nullptr)
    {
        return false;
    }
    StopMusic();
    currentTrack_ = -1;
    repeatCounter_ = 0;
    if (currentPlaylist_ != nullptr)
    {
        currentPlaylist_->ClearPlayed();
    }
    currentPlaylist_ = found;
    return true;
}

SoundEngine::SoundData* JukeBox::LiveTrackData(const Playlist::Track& track) const
{
    // A record freed by the engine may be followed by another at its address.
    SoundEngine::SoundData* data = LiveSoundData(GetEngines().sound, track.data);
    return data != nullptr && data->GetFileName() == track.fileName ? data : nullptr;
}

std::int32_t JukeBox::DrawUnplayed() const
{
    const std::vector<Playlist::Track>& tracks = currentPlaylist_->GetTracks();
    const auto count = static_cast<std::int32_t>(tracks.size());
    std::int32_t drawn = 0;
    // Callers ensure there is at least one track and one unplayed track. Example: with 4 tracks
    // and 0, 1 and 3 played, the draws repeat until one gives 2.
    do
    {
        drawn = Core::Random() % count;
    } while (tracks[static_cast<std::size_t>(drawn)].played != 0);
    return drawn;
}

void JukeBox::FadeOutCurrent(float seconds)
{
    // Only one stream fades at a time, so a fade still running is dropped before the current
    // stream takes its slot.
    fadingStream_.Release();
    SoundEngine::Source* outgoing = currentStream_.Get();
    fadingStream_ = currentStream_;
    currentStream_.Forget();
    if (outgoing == nullptr)
    {
        return;
    }
    // -gain / seconds; no time left to fade in (or a step that is not a
    // number) ends the outgoing track at once.
    fadeOutStep_ = seconds > 0.0f ? -outgoing->GetGain() / seconds : 0.0f;
    if (!(seconds > 0.0f) || !std::isfinite(fadeOutStep_))
    {
        fadeOutStep_ = 0.0f;
        fadingStream_.Release();
    }
}

bool JukeBox::StartTrack(std::int32_t track)
{
    SoundEngine* engine = GetEngines().sound;
    SoundEngine::SoundData* data =
        LiveTrackData(currentPlaylist_->GetTracks()[static_cast<std::size_t>(track)]);
    SoundEngine::Source* source =
        engine != nullptr && data != nullptr ? engine->CreateSource(data, 1, 0) : nullptr;
    currentStream_.Set(source, engines_);
    // A null source short-circuits here, so engine is only dereferenced when a source exists.
    if (source == nullptr || !engine->Play(source))
    {
        currentStream_.Release();
        return false;
    }
    // The stream starts silent. SetMusicVolume then sets fadeInStep_ to musicVolume_ / fadeTime_:
    // for example, 1.0 over 2 seconds rises 0.5 per second. With a fade time of 0, the full volume
    // comes on the next FadeIn.
    source->SetGain(0.0f);
    SetMusicVolume(musicVolume_, fadeTime_);
    return true;
}

bool JukeBox::PlayMusic(std::int32_t index)
{
    if (currentPlaylist_ == nullptr || currentPlaylist_->GetTracks().empty())
    {
        return false;
    }
    std::vector<Playlist::Track>& tracks = currentPlaylist_->GetTracks();
    // The marks start over once all are played, so DrawUnplayed always has something to draw.
    if (currentPlaylist_->AllPlayed())
    {
        currentPlaylist_->ClearPlayed();
    }
    std::int32_t chosen = 0;
    if (index >= 0 && index < static_cast<std::int32_t>(tracks.size()))
    {
        chosen = index;
    }
    else if (shuffle_)
    {
        chosen = DrawUnplayed();
    }
    tracks[static_cast<std::size_t>(chosen)].played = 0;

    SoundEngine::Source* outgoing = currentStream_.Get();
    if (outgoing != nullptr &&
        outgoing->GetSoundData() == LiveTrackData(tracks[static_cast<std::size_t>(chosen)]))
    {
        // The same music again: restarted, not faded into itself.
        fadingStream_.Release();
        currentStream_.Release();
    }
    else
    {
        // The outgoing track fades over the same fadeTime_ the new one uses to fade in.
        FadeOutCurrent(fadeTime_);
    }
    if (!StartTrack(chosen))
    {
        // currentTrack_ and musicPlaying_ keep their old values, but the old stream is already
        // fading or released.
        return false;
    }
    // The track chosen, not the index asked for: -1 picks track 0 or a
    // shuffled one, and Update reads the current track's record.
    currentTrack_ = chosen;
    elapsed_ = 0.0f;
    repeatCounter_ = 0;
    musicPlaying_ = true;
    return true;
}

void JukeBox::StopMusic()
{
    FadeOutCurrent(fadeTime_);
    if (currentPlaylist_ != nullptr)
    {
        currentPlaylist_->ClearPlayed();
    }
    repeatCounter_ = 0;
    musicPlaying_ = false;
    elapsed_ = 0.0f;
    // With -1, Update finds no track and NextInPlaylist returns at once.
    currentTrack_ = -1;
}

void JukeBox::Update(float dt)
{
    SoundEngine* engine = GetEngines().sound;
    if (engine == nullptr)
    {
        return;
    }
    SoundEngine::Source* current = currentStream_.Get();
    const Playlist::Track* track = nullptr;
    if (currentPlaylist_ != nullptr && currentTrack_ >= 0 &&
        currentTrack_ < static_cast<std::int32_t>(currentPlaylist_->GetTracks().size()))
    {
        track = &currentPlaylist_->GetTracks()[static_cast<std::size_t>(currentTrack_)];
    }
    // Example: with repeat 2, the counter goes 0 then 1 and the track plays 3 times before moving
    // on.
    const bool willRepeat = track != nullptr && track->repeat > repeatCounter_;
    bool moveOn = false;
    if (current != nullptr && !engine->IsMarkedPlaying(current))
    {
        // The track has ended or was stopped.
        if (!musicPlaying_)
        {
            currentStream_.Release();
            return;
        }
        if (willRepeat)
        {
            ++repeatCounter_;
            // The same source replays at the target volume with no fade-in.
            engine->Play(current);
            current->SetGain(musicVolume_);
            elapsed_ = 0.0f;
            return;
        }
        repeatCounter_ = 0;
        currentStream_.Release();
        elapsed_ = 0.0f;
        moveOn = true;
    }
    else if (current != nullptr)
    {
        // A paused stream does not advance.
        if (engine->IsPlaying(current) && musicPlaying_)
        {
            elapsed_ += dt;
            const auto* data = current->GetSoundData();
            // Without a record, remaining is 0 and the cross-fade starts at once.
            const float remaining =
                data != nullptr ? static_cast<float>(data->GetDuration()) - elapsed_ : 0.0f;
            // Example: a 60-second track with a 3-second fade reaches remaining 2.9 at elapsed
            // 57.1. It fades over 2.9 seconds while the next track starts. Repeating tracks skip
            // this and end normally.
            if (!willRepeat && remaining <= fadeTime_)
            {
                // Cross-fade: the old track falls to 0 over the time it had left.
                FadeOutCurrent(remaining);
                elapsed_ = 0.0f;
                repeatCounter_ = 0;
                moveOn = true;
            }
        }
    }
    else
    {
        elapsed_ = 0.0f;
    }
    if (moveOn)
    {
        NextInPlaylist();
    }
    // The fades run after any track change, so a track started in this Update already gets its
    // first step.
    FadeIn(dt);
    FadeOut(dt);
}

void JukeBox::NextInPlaylist()
{
    if (currentPlaylist_ == nullptr || currentTrack_ < 0 ||
        currentTrack_ >= static_cast<std::int32_t>(currentPlaylist_->GetTracks().size()))
    {
        return;
    }
    std::vector<Playlist::Track>& tracks = currentPlaylist_->GetTracks();
    tracks[static_cast<std::size_t>(currentTrack_)].played = 1;
    if (currentPlaylist_->AllPlayed())
    {
        // The last track ends the music, but currentTrack_ still names it and musicPlaying_ stays
        // true.
        if (!repeat_)
        {
            // Every track has played: the music ends.
            return;
        }
        currentPlaylist_->ClearPlayed();
    }
    // Example with 3 tracks, no shuffle: after track 2, repeat gives 0 and no repeat returns
    // below. A shuffled draw after ClearPlayed may pick the track that just ended.
    std::int32_t next = shuffle_ ? DrawUnplayed() : currentTrack_ + 1;
    const auto count = static_cast<std::int32_t>(tracks.size());
    if (repeat_ && next >= count)
    {
        next = 0;
    }
    if (next >= count)
    {
        return;
    }
    SoundEngine::Source* fading = fadingStream_.Get();
    // The next music may still be fading out. That fade is dropped so the same music is not heard
    // twice.
    if (fading != nullptr && fading->GetSoundData() == LiveTrackData(tracks[static_cast<std::size_t>(next)]))
    {
        fadingStream_.Release();
    }
    // If the start fails, currentTrack_ stays as it was and the next Update sees no current
    // stream.
    if (StartTrack(next))
    {
        elapsed_ = 0.0f;
        currentTrack_ = next;
    }
}

void JukeBox::FadeIn(float dt)
{
    SoundEngine::Source* current = currentStream_.Get();
    if (current == nullptr)
    {
        return;
    }
    // A step of 0 means no fade: the gain snaps to the target each frame.
    if (fadeInStep_ == 0.0f)
    {
        current->SetGain(musicVolume_);
        return;
    }
    float gain = current->GetGain() + fadeInStep_ * dt;
    // Overshooting in either direction clamps to the target. Example: gain 0.6, target 0.5, step
    // -0.4, dt 0.5 gives 0.4, which is clamped to 0.5.
    if ((fadeInStep_ > 0.0f && gain >= musicVolume_) || (fadeInStep_ < 0.0f && gain <= musicVolume_) ||
        !std::isfinite(gain))
    {
        gain = musicVolume_;
    }
    current->SetGain(gain);
}

void JukeBox::FadeOut(float dt)
{
    SoundEngine::Source* fading = fadingStream_.Get();
    if (fading == nullptr)
    {
        return;
    }
    SoundEngine::Source* current = currentStream_.Get();
    // The fade is dropped at once after a restart of the same record, or when no falling step is
    // set.
    if ((current != nullptr && current->GetSoundData() == fading->GetSoundData()) || !(fadeOutStep_ < 0.0f))
    {
        fadingStream_.Release();
        return;
    }
    const float gain = fading->GetGain() + fadeOutStep_ * dt;
    // A gain at 0 or below, or NaN, ends the fade.
    if (!(gain > 0.0f))
    {
        fadeOutStep_ = 0.0f;
        fadingStream_.Release();
        return;
    }
    fading->SetGain(gain);
}

void JukeBox::NextTrack()
{
    // From -1, NextTrack plays track 0. PreviousTrack at track 0 does nothing.
    if (currentPlaylist_ != nullptr &&
        currentTrack_ + 1 < static_cast<std::int32_t>(currentPlaylist_->GetTracks().size()))
    {
        PlayMusic(currentTrack_ + 1);
    }
}

void JukeBox::PreviousTrack()
{
    if (currentPlaylist_ != nullptr && currentTrack_ - 1 >= 0)
    {
        PlayMusic(currentTrack_ - 1);
    }
}

void JukeBox::PauseMusic()
{
    if (SoundEngine::Source* current = currentStream_.Get())
    {
        // This uses the engine the stream was held with, not GetEngines.
        currentStream_.GetEngine()->Pause(current);
    }
}

void JukeBox::RewindMusic()
{
    if (SoundEngine::Source* current = currentStream_.Get())
    {
        currentStream_.GetEngine()->Rewind(current);
        // Cross-fade timing counts again from the rewound start.
        elapsed_ = 0.0f;
    }
}

bool JukeBox::IsPlaying()
{
    SoundEngine::Source* current = currentStream_.Get();
    return current != nullptr && currentStream_.GetEngine()->IsPlaying(current);
}

void JukeBox::SetMusicVolume(float volume, float time)
{
    SoundEngine::Source* current = currentStream_.Get();
    if (current == nullptr || std::isnan(volume))
    {
        return;
    }
    musicVolume_ = volume;
    // A time of 0 makes this step infinite or NaN, and the next line then stores 0.
    const float step = (volume - current->GetGain()) / time;
    fadeInStep_ = time != 0.0f && std::isfinite(time) && std::isfinite(step) ? step : 0.0f;
}

float JukeBox::GetMusicVolume()
{
    SoundEngine::Source* current = currentStream_.Get();
    // During a fade this differs from GetTargetVolume.
    return current != nullptr ? current->GetGain() : 0.0f;
}

void JukeBox::SetFadeTime(float seconds)
{
    // NaN fails the comparison and gives 0.
    fadeTime_ = seconds > 0.0f ? seconds : 0.0f;
}

// --- Saved form ---------------------------------------------------------------------

void JukeBox::Write(Core::File& file) const
{
    // The order must match Read field for field.
    file << static_cast<std::uint32_t>(musicNames_.size());
    for (const std::string& name : musicNames_)
    {
        // A name without "\Resources" is written as an empty string.
        file << MusicResourceName(name);
    }
    file << static_cast<std::uint32_t>(playlists_.size());
    for (const Core::RefPtr<Playlist>& playlist : playlists_)
    {
        file.WriteObject(playlist.Get());
    }
    file.WriteObject(currentPlaylist_);
    // A track of -1 is written as the largest uint32, and Read's cast back to int32 gives -1
    // again.
    file << static_cast<std::uint32_t>(currentTrack_) << repeatCounter_;
    file << static_cast<std::uint8_t>(musicPlaying_) << static_cast<std::uint8_t>(repeat_)
         << static_cast<std::uint8_t>(shuffle_);
    file << musicVolume_ << fadeTime_ << fadeInStep_ << fadeOutStep_ << elapsed_;
    // IsPlaying is not const.
    auto* self = const_cast<JukeBox*>(this);
    file << static_cast<std::uint8_t>(self->IsPlaying() ? 1 : 0);
}

void JukeBox::Read(Core::File& file)
{
    const Core::File::ReadingScope scope(file, *this);
    std::uint32_t musicCount = 0;
    // At least 4 bytes per name must be present before allocating: 10 names need 40.
    if (!file.ReadExact(&musicCount, sizeof musicCount) || !file.Require(musicCount * StringBytes))
    {
        return;
    }
    std::vector<std::string> names(musicCount);
    for (std::string& name : names)
    {
        file >> name;
    }
    // A jukebox read from a save plays on the engines of the game it is
    // read for.
    const SaveContext& context = SaveContextOf(file);
    if (!engines_)
    {
        engines_ = context.engines;
    }
    std::uint32_t playlistCount = 0;
    // At least one byte per playlist must be present.
    if (!file.ReadExact(&playlistCount, sizeof playlistCount) || !file.Require(playlistCount))
    {
        return;
    }
    std::vector<Core::RefPtr<Playlist>> playlists(playlistCount);
    for (Core::RefPtr<Playlist>& playlist : playlists)
    {
        Core::ReadRefPtr(file, playlist);
        // Each playlist is this jukebox's own.
        if (!file.Failed() && (!playlist || playlist->owner_ != this))
        {
            file.SetError(Core::FileError::BadData);
        }
        if (file.Failed())
        {
            return;
        }
    }
    Core::RefPtr<Playlist> current;
    Core::ReadRefPtr(file, current);
    // A null current playlist is allowed, but a set one must be among those just read.
    if (!file.Failed() && current &&
        std::find(playlists.begin(), playlists.end(), current) == playlists.end())
    {
        file.SetError(Core::FileError::BadData);
    }
    std::uint32_t track = 0;
    std::int32_t counter = 0;
    std::uint8_t flags[3] = {};
    float values[5] = {};
    std::uint8_t wasPlaying = 0;
    file >> track >> counter >> flags[0] >> flags[1] >> flags[2];
    for (float& value : values)
    {
        file >> value;
    }
    file >> wasPlaying;
    if (file.Failed())
    {
        return;
    }

    // The whole record is read: the music below this installation.
    currentStream_.Release();
    fadingStream_.Release();
    const std::string directory = PAL::GetExecutableDirectory();
    for (std::string& name : names)
    {
        // Stored names start at "\Resources" and are placed under the executable's directory.
        name = directory + name;
    }
    Init(names);
    // The saved playlists replace the new "Default", so the jukebox holds
    // the playlists it saved, however often it is saved and loaded.
    if (!playlists.empty())
    {
        playlists_ = std::move(playlists);
        for (const Core::RefPtr<Playlist>& playlist : playlists_)
        {
            playlist->Resolve(playlist->pending_);
            playlist->pending_.clear();
        }
        // This may be null if the save had no current playlist.
        currentPlaylist_ = current.Get();
    }
    repeatCounter_ = counter;
    musicPlaying_ = flags[0] != 0;
    repeat_ = flags[1] != 0;
    shuffle_ = flags[2] != 0;
    // An invalid volume keeps Init's 1.0.
    if (std::isfinite(values[0]) && values[0] >= 0.0f)
    {
        musicVolume_ = values[0];
    }
    SetFadeTime(values[1]);
    // These restored steps last while checking. Otherwise PlayMusic's StartTrack computes
    // fadeInStep_ again.
    fadeInStep_ = Finite(values[2]);
    fadeOutStep_ = Finite(values[3]);
    elapsed_ = Finite(values[4]);
    // Music always resumes after a load; a stored track out of range picks
    // one as PlayMusic does. A save being checked plays nothing: the running
    // game's music goes on.
    if (!context.checking)
    {
        PlayMusic(static_cast<std::int32_t>(track));
    }
}

} // namespace Velkor
