// The "SpriteAnimation" script method table over Engine::SpriteAnimation.
//
// The methods keep the rules of Script_Accessors.h: a method that needs an
// argument and gets none, or a setter given no number, does nothing and
// pushes nothing. Frame numbers are script numbers truncated towards zero
// (a frame query given no number reads frame 0); a frame that does not
// exist reads as a delay of 0, and loop frames are clamped to the frames by
// the animation itself.
#include "engine/Engine_SpriteAnimation.h"
#include "script/Script_Accessors.h"
#include "script/Script_MethodTable.h"

namespace
{

using Engine::SpriteAnimation;
using Script::HasNumber;
using Script::Method;
using Script::PushNumber;
using Script::ToInt32;
using namespace Script::Accessors;

int GetFrameDelay(SpriteAnimation& animation, lua_State* state)
{
    if (!Needs(state, 1))
    {
        return 0;
    }
    const std::int32_t frame = ToInt32(state, 1);
    return PushNumber(state, frame >= 0 ? animation.GetFrame(static_cast<std::uint32_t>(frame)).delay : 0.0f);
}

// The table lists "SetName" twice, for a name given as a string and as a
// number; the glue keeps the later record of a name, so both records are
// this one setter, which takes either (a number as the script writes it)
// and ignores any other value.
constexpr auto kSpriteAnimationMethods = Script::MakeMethods<11>(
    Method<&TextSetter<SpriteAnimation, &SpriteAnimation::SetName>>("SetName"),
    Method<&TextSetter<SpriteAnimation, &SpriteAnimation::SetName>>("SetName"),
    Method<&TextGetter<SpriteAnimation, &SpriteAnimation::GetName>>("GetName"),
    Method<&IntegerGetter<SpriteAnimation, &SpriteAnimation::GetFrameWidth>>("GetFrameWidth"),
    Method<&IntegerGetter<SpriteAnimation, &SpriteAnimation::GetFrameHeight>>("GetFrameHeight"),
    Method<&UnsignedGetter<SpriteAnimation, &SpriteAnimation::GetFramesCount>>("GetFramesCount"),
    Method<&GetFrameDelay>("GetFrameDelay"),
    Method<&ArgumentSetter<SpriteAnimation, &SpriteAnimation::SetLoopStartingFrame, ToInt32, HasNumber>>(
        "SetLoopStartingFrame"),
    Method<&IntegerGetter<SpriteAnimation, &SpriteAnimation::GetLoopStartingFrame>>("GetLoopStartingFrame"),
    Method<&ArgumentSetter<SpriteAnimation, &SpriteAnimation::SetLoopEndingFrame, ToInt32, HasNumber>>(
        "SetLoopEndingFrame"),
    Method<&IntegerGetter<SpriteAnimation, &SpriteAnimation::GetLoopEndingFrame>>("GetLoopEndingFrame"));
const Script::MethodTableRegistrar g_spriteAnimationTable(SpriteAnimation::ScriptTypeName,
                                                          kSpriteAnimationMethods);

} // namespace
