// Framework objects reach their engines through what holds them: a level
// given an engines record by hand, with no game running, hands it to its
// layers and their objects, and a record cleared the way the game's Shutdown
// clears it leaves whatever is released afterwards nothing to call.
#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_DynamicObject.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_GameEngines.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace game_engines_test
{

struct HandMadeEngines
{
    HandMadeEngines()
    {
        record->collision = collision.get();
        record->physics = physics.Get();
        level->SetEngines(record);
    }
    ~HandMadeEngines() { level->Clear(); }

    std::unique_ptr<Collision2D::CollisionEngine> collision = std::make_unique<Collision2D::CollisionEngine>();
    Core::RefPtr<Physics2D::PhysicsEngine> physics{new Physics2D::PhysicsEngine()};
    std::shared_ptr<Velkor::GameEngines> record = std::make_shared<Velkor::GameEngines>();
    Core::RefPtr<Velkor::Level> level{new Velkor::Level()};
};

const Physics2D::MassProperties UnitMass(1.0f, 1.0f, Math::Vector2D());

// A plain object with a collision object and a body, made for `layer` and
// then put in it.
Core::RefPtr<Velkor::GameObject> AddBall(Velkor::Layer& layer)
{
    Core::RefPtr<Velkor::GameObject> ball(new Velkor::GameObject());
    ball->SetEngines(layer.GetEnginesHandle());
    EXPECT_TRUE(ball->AddCollision(new Collision2D::DynamicObject(), layer.GetCollisionLayerIndex()));
    EXPECT_TRUE(ball->AddPhysicalProperties(UnitMass, 0));
    EXPECT_TRUE(layer.AddGameObject(ball.Get()));
    return ball;
}

TEST(GameEngines, ALevelHandsItsEnginesToItsLayersAndTheirObjects)
{
    ASSERT_EQ(Velkor::Game::GetInstance(), nullptr);
    HandMadeEngines engines;
    // A layer made for the level takes its collision layer in the level's
    // collision world.
    Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(1.0f, engines.level->GetEnginesHandle()));
    EXPECT_EQ(engines.collision->GetLayerCount(), 1u);
    ASSERT_TRUE(engines.level->AddLayer(layer.Get()));
    EXPECT_EQ(&layer->GetEngines(), engines.record.get());

    Core::RefPtr<Velkor::GameObject> ball = AddBall(*layer);
    EXPECT_EQ(&ball->GetEngines(), engines.record.get());
    const Collision2D::CollisionId id = ball->GetCollisionId();
    ASSERT_NE(engines.collision->GetCollisionObject(id), nullptr);
    EXPECT_EQ(engines.collision->GetCollisionObject(id)->GetOwner(),
              reinterpret_cast<Collision2D::OwnerWord>(ball.Get()));
    EXPECT_EQ(engines.physics->GetRigidBodies().size(), 1u);
    // The results read through the world that holds them.
    EXPECT_TRUE(ball->GetCollisionResults().IsValid());

    // Leaving the layer, the object gives both back to the level's engines.
    ball->Detach();
    EXPECT_EQ(engines.collision->GetCollisionObject(id), nullptr);
    EXPECT_EQ(engines.physics->GetRigidBody(1), nullptr);
}

TEST(GameEngines, WhatNoGameRunsTakesNothingFromAnyEngine)
{
    ASSERT_EQ(Velkor::Game::GetInstance(), nullptr);
    HandMadeEngines engines;
    // Made without engines and in no level: no collision layer, and an
    // object in it has no engine to register with (the refused collision
    // object goes with the call).
    Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(0.0f, nullptr));
    EXPECT_EQ(engines.collision->GetLayerCount(), 0u);
    Core::RefPtr<Velkor::GameObject> loose(new Velkor::GameObject());
    ASSERT_TRUE(layer->AddGameObject(loose.Get()));
    EXPECT_FALSE(loose->AddCollision(new Collision2D::DynamicObject(), 0));
    EXPECT_FALSE(loose->AddPhysicalProperties(UnitMass, 0));
    EXPECT_FALSE(loose->GetCollisionResults().IsValid());
    layer->Clear();
}

TEST(GameEngines, AClearedLevelOrLayerTakesNothingNew)
{
    // What joins a level or layer after its clearing would never be let go,
    // and would keep a link to it past its end (a sanitizer build sees it).
    Core::RefPtr<Velkor::GameObject> late(new Velkor::GameObject());
    Core::RefPtr<Velkor::Layer> lateLayer(new Velkor::Layer(0.0f, nullptr));
    {
        HandMadeEngines engines;
        Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(0.0f, engines.level->GetEnginesHandle()));
        ASSERT_TRUE(engines.level->AddLayer(layer.Get()));
        engines.level->Clear();
        EXPECT_FALSE(layer->AddGameObject(late.Get()));
        EXPECT_FALSE(engines.level->AddLayer(lateLayer.Get()));
    }
    EXPECT_EQ(lateLayer->GetLevel(), nullptr);
    EXPECT_EQ(late->GetLevel(), nullptr);
}

TEST(GameEngines, EnginesTheRecordNoLongerNamesAreSkippedByObjectsReleasedLater)
{
    HandMadeEngines engines;
    Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(0.0f, engines.level->GetEnginesHandle()));
    ASSERT_TRUE(engines.level->AddLayer(layer.Get()));
    Core::RefPtr<Velkor::GameObject> ball = AddBall(*layer);
    // As the game's Shutdown does: each engine leaves the record, then goes.
    engines.record->collision = nullptr;
    engines.collision.reset();
    engines.record->physics = nullptr;
    engines.physics.Reset();
    // Released afterwards (a sanitizer build sees any call into the freed
    // collision world), the layer and its object skip the engines.
    EXPECT_FALSE(ball->GetCollisionResults().IsValid());
    EXPECT_FALSE(ball->SetVelocity(Math::Vector2D(1.0f, 0.0f)));
    engines.level->Clear();
    EXPECT_TRUE(ball->IsDetached());
}

} // namespace game_engines_test
