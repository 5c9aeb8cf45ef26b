#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_SpikeBallRules.h"

// What the spike ball of the play level and of the tutorial share: an enemy
// ball that hunts and crushes the coloured balls; prototype "spikeball",
// clones "ss". The record is the sprite's.
class SpikeBallSprite : public Velkor::Sprite
{
public:
    SpikeBallSprite() = default;
    explicit SpikeBallSprite(const AnimationList& animations) : Velkor::Sprite(animations) {}
    SpikeBallSprite(const SpikeBallSprite& other) = default;
    ~SpikeBallSprite() override;

    SpikeBallState state;

protected:
    bool IsPrototype() const { return GetName() == "spikeball"; }
    // A copy made by Clone plays its sheet and grows in.
    void PrepareCopy();
    // A clone's OnStart: it grows in afresh.
    void StartSpawning();
};

// The play level's spike ball: it stands still while the game is paused.
class SpikeBall : public SpikeBallSprite
{
    BRILLOW_DECLARE_GAME_CLASS(SpikeBall, SpikeBallSprite)

public:
    using SpikeBallSprite::SpikeBallSprite;

    void OnStart() override;
    void Update(float dt) override;
};

// The tutorial's spike ball: no pause freeze.
class SpikeBallT : public SpikeBallSprite
{
    BRILLOW_DECLARE_GAME_CLASS(SpikeBallT, SpikeBallSprite)

public:
    using SpikeBallSprite::SpikeBallSprite;

    void OnStart() override;
    void Update(float dt) override;
};
