#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_WhiteBallRules.h"

// What the white ball of the play level and of the tutorial share: an enemy
// ball that wanders or hunts the player; prototype "whiteball", clones
// "wb". The record is the sprite's.
class WhiteBallSprite : public Velkor::Sprite
{
public:
    WhiteBallSprite() = default;
    explicit WhiteBallSprite(const AnimationList& animations) : Velkor::Sprite(animations) {}
    WhiteBallSprite(const WhiteBallSprite& other) = default;
    ~WhiteBallSprite() override;

    WhiteBallState state;

protected:
    // A copy made by Clone plays its sheet.
    void PrepareCopy();
};

// The play level's white ball: it stands still while the game is paused
// and may flee once the stage is complete.
class whiteball : public WhiteBallSprite
{
    BRILLOW_DECLARE_GAME_CLASS(whiteball, WhiteBallSprite)

public:
    using WhiteBallSprite::WhiteBallSprite;

    // Behaviour and speed by stage; nothing for the prototype.
    void OnStart() override;
    void Update(float dt) override;

    // Whether the velocity was set again after OnStart or a pause.
    std::uint8_t velocityApplied = 0;
    // The last velocity read from the body.
    Math::Vector2D heading;
    float velocityScale = 0.0f;
};

// The tutorial's white ball: no pause freeze and no fleeing.
class whiteballT : public WhiteBallSprite
{
    BRILLOW_DECLARE_GAME_CLASS(whiteballT, WhiteBallSprite)

public:
    using WhiteBallSprite::WhiteBallSprite;

    void OnStart() override;
    void Update(float dt) override;
};
