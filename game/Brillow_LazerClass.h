#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_LazerRules.h"

// What the four laser beams share: the phases' fields, set afresh by
// OnStart. The record is the sprite's.
class LazerBeam : public Velkor::Sprite
{
public:
    LazerBeam() = default;
    explicit LazerBeam(const AnimationList& animations) : Velkor::Sprite(animations) {}
    LazerBeam(const LazerBeam& other) = default;
    ~LazerBeam() override;

    void OnStart() override;

    LazerState state;
};

// A vertical laser beam; prototype "Lazer", clones "lz".
class LazerClass : public LazerBeam
{
    BRILLOW_DECLARE_GAME_CLASS(LazerClass, LazerBeam)

public:
    static const LazerKind Kind;

    using LazerBeam::LazerBeam;

    void Update(float dt) override;
};

// A horizontal laser beam; prototype "Lazer1", clones "lz1".
class Lazer1Class : public LazerBeam
{
    BRILLOW_DECLARE_GAME_CLASS(Lazer1Class, LazerBeam)

public:
    static const LazerKind Kind;

    using LazerBeam::LazerBeam;

    void Update(float dt) override;
};

// The tutorial's vertical laser beam: no pause step, points may run negative.
class LazerClassT : public LazerBeam
{
    BRILLOW_DECLARE_GAME_CLASS(LazerClassT, LazerBeam)

public:
    static const LazerKind Kind;

    using LazerBeam::LazerBeam;

    void Update(float dt) override;
};

// The tutorial's horizontal laser beam: no pause step, points may run negative.
class Lazer1ClassT : public LazerBeam
{
    BRILLOW_DECLARE_GAME_CLASS(Lazer1ClassT, LazerBeam)

public:
    static const LazerKind Kind;

    using LazerBeam::LazerBeam;

    void Update(float dt) override;
};
