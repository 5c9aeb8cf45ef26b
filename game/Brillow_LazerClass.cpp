/*
 * Defines the four laser beam classes. Each is a LazerBeam whose OnStart resets its LazerState,
 * and each differs only by its Kind record and its Update. The play beams call UpdatePlay with
 * SpriteMouseClass as the player, and the tutorial beams call UpdateTutorial with
 * SpriteMouseClassT. The last Kind field is the end phase's seconds per frame step.
 */
#include "game/Brillow_LazerClass.h"

#include "game/Brillow_SpriteMouseClass.h"

LazerBeam::~LazerBeam() = default;

void LazerBeam::OnStart()
{
    LazerRules::Start(state);
}

BRILLOW_DEFINE_GAME_CLASS(LazerClass)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(LazerClass)

const LazerKind LazerClass::Kind = {"Lazer",    "lz", PlayFlag::LazerSpawned, "lazerstay", "lazerstart",
                                    "lazerend", 0.3f};

// In its end phase this beam steps back one frame every 0.3 s, while the play horizontal beam's
// Kind gives 0.2 s.
void LazerClass::Update(float dt)
{
    LazerRules::UpdatePlay<LazerSound, LazerStart, LazerEnd, SpriteMouseClass>(*this, state, Kind, dt);
}

BRILLOW_DEFINE_GAME_CLASS(Lazer1Class)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(Lazer1Class)

const LazerKind Lazer1Class::Kind = {"Lazer1",    "lz1", PlayFlag::Lazer1Spawned, "lazerstay1", "lazerstart1",
                                     "lazerend1", 0.2f};

// The sound classes come from the template arguments, and their objects are found by the Kind's
// sound names.
void Lazer1Class::Update(float dt)
{
    LazerRules::UpdatePlay<LazerSound1, LazerStart1, LazerEnd1, SpriteMouseClass>(*this, state, Kind, dt);
}

BRILLOW_DEFINE_GAME_CLASS(LazerClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(LazerClassT)

const LazerKind LazerClassT::Kind = {"Lazer",    "lz", PlayFlag::LazerSpawned, "lazerstay", "lazerstart",
                                     "lazerend", 0.3f};

void LazerClassT::Update(float dt)
{
    LazerRules::UpdateTutorial<LazerSound, LazerStart, LazerEnd, SpriteMouseClassT>(*this, state, Kind, dt);
}

BRILLOW_DEFINE_GAME_CLASS(Lazer1ClassT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(Lazer1ClassT)

// The tutorial's horizontal beam ends at the vertical one's pace.
const LazerKind Lazer1ClassT::Kind = {
    "Lazer1", "lz1", PlayFlag::Lazer1Spawned, "lazerstay1", "lazerstart1", "lazerend1", 0.3f};

void Lazer1ClassT::Update(float dt)
{
    LazerRules::UpdateTutorial<LazerSound1, LazerStart1, LazerEnd1, SpriteMouseClassT>(*this, state, Kind,
                                                                                       dt);
}
