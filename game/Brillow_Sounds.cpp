/*
 * Defines, through one macro, every member declared for the game's sound-effect classes:
 * game-class registration, persistence, and constructors and a destructor that defer to
 * Velkor::Sound. No class adds behaviour, so two sounds differ only in their type and in the
 * arguments they are built with.
 */
#include "game/Brillow_Sounds.h"

#include <utility>

// The seven-argument constructor passes each argument unchanged to Velkor::Sound; the engines
// handle arrives by value and is moved on rather than copied.
#define BRILLOW_DEFINE_SOUND_CLASS(Class)                                                                    \
    BRILLOW_DEFINE_GAME_CLASS(Class)                                                                         \
    BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(Class)                                                             \
    Class::Class() = default;                                                                                \
    Class::Class(Velkor::GameEnginesHandle engines, const std::string& fileName, std::uint32_t mode,         \
                 float intensity, std::uint8_t looping, float split, std::uint8_t forceStatic)               \
        : Velkor::Sound(std::move(engines), fileName, mode, intensity, looping, split, forceStatic)          \
    {                                                                                                        \
    }                                                                                                        \
    Class::Class(const Class& other) = default;                                                              \
    Class::~Class() = default;

// One line per class, and each must pair with a BRILLOW_SOUND_CLASS line in the header, or that
// class's declared members are left undefined at link time.
BRILLOW_DEFINE_SOUND_CLASS(BlackHoleSound)
BRILLOW_DEFINE_SOUND_CLASS(BonusSound)
BRILLOW_DEFINE_SOUND_CLASS(BreakBall)
BRILLOW_DEFINE_SOUND_CLASS(BubbleSound)
BRILLOW_DEFINE_SOUND_CLASS(ButtonSound)
BRILLOW_DEFINE_SOUND_CLASS(ButtonSound1)
BRILLOW_DEFINE_SOUND_CLASS(Damaged)
BRILLOW_DEFINE_SOUND_CLASS(Eatball)
BRILLOW_DEFINE_SOUND_CLASS(LazerEnd)
BRILLOW_DEFINE_SOUND_CLASS(LazerEnd1)
BRILLOW_DEFINE_SOUND_CLASS(LazerSound)
BRILLOW_DEFINE_SOUND_CLASS(LazerSound1)
BRILLOW_DEFINE_SOUND_CLASS(LazerStart)
BRILLOW_DEFINE_SOUND_CLASS(LazerStart1)
BRILLOW_DEFINE_SOUND_CLASS(LazerZap)
