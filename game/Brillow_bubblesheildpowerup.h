#pragma once

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_ObjectRules.h"

#include <cstdint>

namespace ShieldRules
{

constexpr float Speed = 5.0f;
// The update in which the life counter reaches this removes the bubble.
constexpr std::int32_t LifeFrames = 360;

// A drift in a random direction (x drawn first).
void StartDrift(Velkor::Sprite& bubble, float& speed, std::int32_t& lifeCounter);

// One update of a clone: it ages out, is taken by the player ball of class
// Player (which is asked for a shield) or swept by the white laser.
template <class Player> void Update(Velkor::Sprite& bubble, std::int32_t& lifeCounter)
{
    if (++lifeCounter > LifeFrames - 1)
    {
        bubble.Destroy();
    }
    if (ObjectRules::Touches(bubble, "playerball"))
    {
        bubble.Destroy();
        if (Player* player = FindObject<Player>(bubble.GetGame(), "playerball"))
        {
            player->shieldRequested = 1;
        }
    }
    if (ObjectRules::Touches(bubble, "blz"))
    {
        bubble.Destroy();
    }
}

} // namespace ShieldRules

// What the shield power-up of the play level and of the tutorial share:
// prototype "sheildpowerup", clones "bup"; a clone drifts from OnStart. The
// record is the sprite's.
class ShieldBubble : public Velkor::Sprite
{
public:
    ShieldBubble() = default;
    explicit ShieldBubble(const AnimationList& animations) : Velkor::Sprite(animations) {}
    ShieldBubble(const ShieldBubble& other) = default;
    ~ShieldBubble() override;

    void OnStart() override;

    float speed = 0.0f;
    std::int32_t lifeCounter = 0;

protected:
    bool IsPrototype() const { return GetName() == "sheildpowerup"; }
};

// The play level's shield power-up: it asks the play level's player ball.
class bubblesheildpowerup : public ShieldBubble
{
    BRILLOW_DECLARE_GAME_CLASS(bubblesheildpowerup, ShieldBubble)

public:
    using ShieldBubble::ShieldBubble;

    void Update(float dt) override;
};

// The tutorial's shield power-up: it asks the tutorial's player ball.
class bubblesheildpowerupT : public ShieldBubble
{
    BRILLOW_DECLARE_GAME_CLASS(bubblesheildpowerupT, ShieldBubble)

public:
    using ShieldBubble::ShieldBubble;

    void Update(float dt) override;
};
