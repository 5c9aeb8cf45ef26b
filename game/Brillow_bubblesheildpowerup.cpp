/*
 * Starts the drift that both shield power-ups share and connects each power-up class to the update
 * rule for its own player ball. The prototype, recognised by its name "sheildpowerup", neither
 * drifts nor ages; only its clones do. StartDrift zeroes the life counter, so each clone's
 * 360-update lifetime counts from its start.
 */
#include "game/Brillow_bubblesheildpowerup.h"

#include "framework/Velkor_Random.h"
#include "game/Brillow_SpriteMouseClass.h"

namespace ShieldRules
{

void StartDrift(Velkor::Sprite& bubble, float& speed, std::int32_t& lifeCounter)
{
    speed = Speed;
    lifeCounter = 0;
    const float x = Velkor::RandomFloat(-10.0f, 10.0f);
    const float y = Velkor::RandomFloat(-10.0f, 10.0f);
    bubble.SetVelocity(Math::Vector2D(x, y) * speed);
}

} // namespace ShieldRules

ShieldBubble::~ShieldBubble() = default;

void ShieldBubble::OnStart()
{
    if (!IsPrototype())
    {
        ShieldRules::StartDrift(*this, speed, lifeCounter);
    }
}

BRILLOW_DEFINE_GAME_CLASS(bubblesheildpowerup)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(bubblesheildpowerup)

void bubblesheildpowerup::Update(float /*dt*/)
{
    if (!IsPrototype())
    {
        ShieldRules::Update<SpriteMouseClass>(*this, lifeCounter);
    }
}

BRILLOW_DEFINE_GAME_CLASS(bubblesheildpowerupT)
BRILLOW_DEFINE_GAME_CLASS_PERSISTENCE(bubblesheildpowerupT)

void bubblesheildpowerupT::Update(float /*dt*/)
{
    if (!IsPrototype())
    {
        ShieldRules::Update<SpriteMouseClassT>(*this, lifeCounter);
    }
}
