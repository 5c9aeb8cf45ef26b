#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_GameClass.h"

namespace BonusLazerRules
{

// Speeds of the sweep: right while the arena holds balls, then left.
constexpr float InSpeed = 20.0f;
constexpr float OutSpeed = 40.0f;
// At or left of this x the sweep is over and the stage goes up.
constexpr float EndX = -479.0f;

// The end of the sweep: the laser goes, the level's stage-complete and
// white-laser switches are cleared, the stage goes up by one.
void FinishSweep(Velkor::Sprite& laser);
// Both white lasers' OnEnd: the "bonuslevels" sound of `game`'s current
// level stops.
void StopSound(const Velkor::Game* game);
// Both white lasers' OnStart, for a clone: the sound plays and the laser
// moves right at InSpeed.
void StartSweep(Velkor::Sprite& laser);

} // namespace BonusLazerRules

// What the white laser of the play level and of the tutorial share:
// prototype "WhiteLazer", clones "blz". A clone sweeps right, destroying
// what it touches; its end stops the "bonuslevels" sound. The record is the
// sprite's.
class BonusLazerSprite : public Velkor::Sprite
{
public:
    BonusLazerSprite() = default;
    explicit BonusLazerSprite(const AnimationList& animations) : Velkor::Sprite(animations) {}
    BonusLazerSprite(const BonusLazerSprite& other) = default;
    ~BonusLazerSprite() override;

    void OnEnd() override;

    float speed = 0.0f;

protected:
    // The prototype stays where the level keeps it.
    bool IsPrototype() const { return GetName() == "WhiteLazer"; }
    // A clone's OnStart: the sweep starts at InSpeed.
    void StartSweep();
};

// The play level's white laser: once no coloured, white or spike ball is
// left it sweeps out to the left and raises the stage; it stands still
// while the game is paused.
class BonusLazerClass : public BonusLazerSprite
{
    BRILLOW_DECLARE_GAME_CLASS(BonusLazerClass, BonusLazerSprite)

public:
    using BonusLazerSprite::BonusLazerSprite;

    void OnStart() override;
    void Update(float dt) override;

    // The last velocity read from the body.
    Math::Vector2D savedVelocity;
    Math::Vector2D zeroVector;
    std::uint8_t velocityApplied = 0;
};

// The tutorial's white laser: it sweeps right only and ends after 630
// frames whatever the arena holds, stepping its picture every tenth frame.
class BonusLazerClassT : public BonusLazerSprite
{
    BRILLOW_DECLARE_GAME_CLASS(BonusLazerClassT, BonusLazerSprite)

public:
    // Frames the sweep lasts.
    static constexpr std::int32_t SweepFrames = 630;

    using BonusLazerSprite::BonusLazerSprite;

    void OnStart() override;
    void Update(float dt) override;

    std::int32_t frameCounter = 0;
};
