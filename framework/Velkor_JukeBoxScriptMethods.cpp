// The "JukeBox" script method table. Conventions: Velkor_ScriptSupport.h.
#include "framework/Velkor_Jukebox.h"
#include "framework/Velkor_ScriptSupport.h"

namespace
{

using namespace Velkor;
using namespace Velkor::ScriptSupport;

int PlayMusic(JukeBox& jukeBox, lua_State* state)
{
    // With no first argument, -1 is passed to PlayMusic instead of a script value.
    jukeBox.PlayMusic(Needs(state, 1) ? ToInt32(state, 1) : -1);
    return 0;
}

int SetCurrentPlaylist(JukeBox& jukeBox, lua_State* state)
{
    std::string name;
    // A missing or non-text name returns 0 and pushes nothing, so the script gets no result rather
    // than false.
    if (!Needs(state, 1) || !ToText(state, 1, name))
    {
        return 0;
    }
    // Pushes whether the jukebox accepted the playlist name and returns PushBoolean's count of
    // results.
    return PushBoolean(state, jukeBox.SetCurrentPlaylist(name));
}

// Wraps one no-argument JukeBox member as a script method that ignores every argument and returns
// nothing; StopMusic, PauseMusic, RewindMusic, NextTrack and PreviousTrack all share it.
template <void (JukeBox::*Act)()> int Action(JukeBox& jukeBox, lua_State*)
{
    (jukeBox.*Act)();
    return 0;
}

int IsPlaying(JukeBox& jukeBox, lua_State* state)
{
    return PushBoolean(state, jukeBox.IsPlaying());
}

int SetMusicVolume(JukeBox& jukeBox, lua_State* state)
{
    // Without a first argument the call does nothing; a missing second argument passes 0.0f as the
    // second value.
    if (Needs(state, 1))
    {
        jukeBox.SetMusicVolume(ToNumber(state, 1), Needs(state, 2) ? ToNumber(state, 2) : 0.0f);
    }
    return 0;
}

int GetMusicVolume(JukeBox& jukeBox, lua_State* state)
{
    return PushNumber(state, jukeBox.GetMusicVolume());
}

// 17 is the number of method entries listed below.
constexpr auto kJukeBoxMethods = Script::MakeMethods<17>(
    Method<&PlayMusic>("PlayMusic"), Method<&SetCurrentPlaylist>("SetCurrentPlaylist"),
    Method<&Action<&JukeBox::StopMusic>>("StopMusic"), Method<&Action<&JukeBox::PauseMusic>>("PauseMusic"),
    Method<&Action<&JukeBox::RewindMusic>>("RewindMusic"), Method<&IsPlaying>("IsPlaying"),
    Method<&SetMusicVolume>("SetMusicVolume"), Method<&GetMusicVolume>("GetMusicVolume"),
    Method<&FlagSetter<JukeBox, &JukeBox::SetRepeat>>("SetRepeat"),
    Method<&FlagGetter<JukeBox, &JukeBox::GetRepeat>>("GetRepeat"),
    Method<&FlagSetter<JukeBox, &JukeBox::SetShuffle>>("SetShuffle"),
    Method<&FlagGetter<JukeBox, &JukeBox::GetShuffle>>("GetShuffle"),
    Method<&NumberSetter<JukeBox, &JukeBox::SetFadeTime>>("SetFadeTime"),
    Method<&NumberGetter<JukeBox, &JukeBox::GetFadeTime>>("GetFadeTime"),
    Method<&IntegerGetter<JukeBox, &JukeBox::GetCurrentTrack>>("GetCurrentTrack"),
    Method<&Action<&JukeBox::NextTrack>>("NextTrack"),
    Method<&Action<&JukeBox::PreviousTrack>>("PreviousTrack"));
// The table is registered under JukeBox::ScriptTypeName when this namespace-scope object is
// constructed.
const Script::MethodTableRegistrar g_jukeBoxTable(JukeBox::ScriptTypeName, kJukeBoxMethods);

} // namespace
