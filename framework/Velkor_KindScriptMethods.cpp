// The script method tables of the text, camera and sound objects: the game
// object's entries without "ChangeNetworkOwner" and the contact record
// tables, the network data pair, the kind's own entries and "Clone".
// Conventions: Velkor_ScriptSupport.h.
#include "framework/Velkor_Camera.h"
#include "framework/Velkor_GameObjectScriptMethods.h"
#include "framework/Velkor_ScriptSupport.h"
#include "framework/Velkor_Sound.h"
#include "framework/Velkor_Text.h"
#include "input/Input_KeyboardImp.h"

namespace
{

using namespace Velkor;
using namespace Velkor::ScriptSupport;
using GameObjectScript::kCloneMethod;
using GameObjectScript::kKindMethodsWithoutRecords;
using GameObjectScript::kNetworkDataMethods;

// --- Text ---------------------------------------------------------------------------

constexpr auto kTextMethods = Script::MakeMethods<113>(
    kKindMethodsWithoutRecords, kNetworkDataMethods, Method<&TextSetter<Text, &Text::SetText>>("SetText"),
    Method<&TextGetter<Text, &Text::GetText>>("GetText"),
    Method<&FlagSetter<Text, &Text::SetHUDObject>>("SetHUDObject"),
    Method<&FlagGetter<Text, &Text::IsHUDObject>>("IsHUDObject"), kCloneMethod);
// The text table is bound to Text's script type name. Camera and sound are bound the same way
// below.
const Script::MethodTableRegistrar g_textTable(Text::ScriptTypeName, kTextMethods);

// --- Camera -------------------------------------------------------------------------

// Scripts fly with the program's keyboard.
int CameraUpdateFromKeyboard(Camera& camera, lua_State*)
{
    // Works on the program's single keyboard instance, whatever the script passes.
    camera.UpdateFromKeyboard(Input::KeyboardImp::GetInstance());
    // Each handler returns the number of values it left for the script: 0 here, and one from the
    // Push calls.
    return 0;
}

int CameraMakeActiveListener(Camera& camera, lua_State*)
{
    camera.MakeActiveListener();
    return 0;
}

// Same layout as text: the shared kind entries, the network data pair, the camera's own entries,
// then Clone last.
constexpr auto kCameraMethods = Script::MakeMethods<114>(
    kKindMethodsWithoutRecords, kNetworkDataMethods, Method<&NumberSetter<Camera, &Camera::SetFOV>>("SetFOV"),
    Method<&NumberGetter<Camera, &Camera::GetFOV>>("GetFOV"),
    Method<&CameraUpdateFromKeyboard>("UpdateFromKeyboard"),
    Method<&CameraMakeActiveListener>("MakeActiveListener"),
    Method<&FlagGetter<Camera, &Camera::IsActiveListener>>("IsActiveListener"), kCloneMethod);
const Script::MethodTableRegistrar g_cameraTable(Camera::ScriptTypeName, kCameraMethods);

// --- Sound --------------------------------------------------------------------------

int SoundPlay(Sound& sound, lua_State* state)
{
    // Play gets false unless Needs accepts argument 1. ToFlag then reads only an argument that is
    // present.
    sound.Play(Needs(state, 1) && ToFlag(state, 1));
    return 0;
}

// One template serves Stop, Pause and Rewind, which take no script arguments and return nothing.
template <void (Sound::*Act)()> int SoundAction(Sound& sound, lua_State*)
{
    (sound.*Act)();
    return 0;
}

int SoundIsPlaying(Sound& sound, lua_State* state)
{
    return PushBoolean(state, sound.IsPlaying());
}

int SoundGetVolume(Sound& sound, lua_State* state)
{
    return PushNumber(state, sound.GetVolume());
}

int SoundGetPitch(Sound& sound, lua_State* state)
{
    return PushNumber(state, sound.GetPitch());
}

int SoundSetLooping(Sound& sound, lua_State* state)
{
    if (Needs(state, 1))
    {
        // Without an accepted argument looping stays as it was. The flag goes to Sound as 1 or 0.
        sound.SetLooping(ToFlag(state, 1) ? 1 : 0);
    }
    return 0;
}

int SoundGetLooping(Sound& sound, lua_State* state)
{
    // Any nonzero looping value reaches the script as true.
    return PushBoolean(state, sound.GetLooping() != 0);
}

// The getters for volume and pitch use their own handlers, while intensity uses the shared
// NumberGetter.
constexpr auto kSoundMethods = Script::MakeMethods<123>(
    kKindMethodsWithoutRecords, kNetworkDataMethods,
    Method<&TextGetter<Sound, &Sound::GetFileName>>("GetFileName"), Method<&SoundPlay>("Play"),
    Method<&SoundAction<&Sound::Stop>>("Stop"), Method<&SoundAction<&Sound::Pause>>("Pause"),
    Method<&SoundAction<&Sound::Rewind>>("Rewind"), Method<&SoundIsPlaying>("IsPlaying"),
    Method<&NumberSetter<Sound, &Sound::SetVolume>>("SetVolume"), Method<&SoundGetVolume>("GetVolume"),
    Method<&NumberSetter<Sound, &Sound::SetPitch>>("SetPitch"), Method<&SoundGetPitch>("GetPitch"),
    Method<&NumberSetter<Sound, &Sound::SetIntensity>>("SetIntensity"),
    Method<&NumberGetter<Sound, &Sound::GetIntensity>>("GetIntensity"),
    Method<&SoundSetLooping>("SetLooping"), Method<&SoundGetLooping>("GetLooping"), kCloneMethod);
const Script::MethodTableRegistrar g_soundTable(Sound::ScriptTypeName, kSoundMethods);

} // namespace
