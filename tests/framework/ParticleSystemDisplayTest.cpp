/*
 * Checks a particle system placed in a live world. One test asks whether its bounding box meets a
 * camera's view through a viewport. The other checks that a pool set to emit once and destroy
 * itself leaves its layer after enough frames. The fixture adds one layer after the world's own
 * setup and ticks once, so every test starts with that layer live.
 */
#include "ParticleTestSupport.h"
#include "WorldTestSupport.h"

#include "engine/Engine_ParticleSystem.h"
#include "framework/Velkor_Camera.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_ParticleSystem.h"
#include "framework/Velkor_Viewport.h"

#include <gtest/gtest.h>

namespace particle_system_display_test
{

using Vec = Math::Vector2D;

class ParticleSystemDisplayTest : public WorldTest::WorldDisplayTest
{
protected:
    void SetUp() override
    {
        WorldTest::WorldDisplayTest::SetUp();
        // When the base setup skipped the test there is no world to add a layer to, so setup stops
        // here.
        if (IsSkipped())
        {
            return;
        }
        layer = &AddLayer();
        Tick();
    }

    Velkor::Layer* layer = nullptr;
};

TEST_F(ParticleSystemDisplayTest, IsInViewportTestsTheBoundingBoxAgainstTheCamerasView)
{
    // The level content's arrangement: 1024 x 768 of the play plane in view.
    Velkor::Layer& cameraLayer = AddLayer(927.058f);
    Core::RefPtr<Velkor::Camera> camera(new Velkor::Camera(45.0f));
    cameraLayer.AddGameObject(camera.Get());
    // The viewport has the same 1024 x 768 as the view described above, and the camera is attached
    // before any check uses it.
    Core::RefPtr<Velkor::Viewport> viewport(new Velkor::Viewport(0, 0, 1024, 768));
    viewport->SetCamera(camera.Get());
    ParticleTest::FreshRecord record;
    record.count = 4;
    record.boundingSize = 100.0f;
    Core::RefPtr<Velkor::ParticleSystem> system = ParticleTest::LoadFresh(record);
    layer->AddGameObject(system.Get());
    // One tick so the system sits in its layer before its bounding box is tested.
    Tick();
    // A box of 100 about the position: half of it past the right edge at
    // x = 550 still counts.
    const std::pair<Vec, bool> cases[] = {{Vec(0, 0), true},
                                          {Vec(550, 0), true},
                                          {Vec(-550, 400), true},
                                          {Vec(620, 0), false},
                                          {Vec(0, -450), false}};
    for (const auto& [position, inside] : cases)
    {
        // A tick follows each move so the check sees the moved system.
        system->SetPosition(position);
        Tick();
        EXPECT_EQ(system->IsInViewport(viewport.Get()), inside) << position.x << ", " << position.y;
    }
    // A null viewport, and a viewport whose camera was never set, both report the system as not in
    // view.
    EXPECT_FALSE(system->IsInViewport(nullptr));
    Core::RefPtr<Velkor::Viewport> blind(new Velkor::Viewport(0, 0, 1024, 768));
    EXPECT_FALSE(system->IsInViewport(blind.Get()));
}

TEST_F(ParticleSystemDisplayTest, AnEmitOncePoolLeavesTheLayerWhenDone)
{
    Core::RefPtr<Velkor::PointEmitter> emitter(new Velkor::PointEmitter({0, 0}, 0.0f, 360.0f));
    ParticleTest::FreshRecord record;
    record.count = 5;
    record.emitter = emitter.Get();
    Core::RefPtr<Velkor::ParticleSystem> system = ParticleTest::LoadFresh(record);
    // The high rate fills all five slots early, and the short life lets each of them die within
    // the ten ticks below.
    system->SetEmissionRate(600.0f, 600.0f);
    system->SetParticleLifeTime(0.05f, 0.05f);
    system->SetParticleSpeed(100.0f, 100.0f);
    // Recycling is left off, so once every slot has lived and died the destroy flag takes the
    // system out of its layer.
    system->SetDestroyIfNotRecycling(true);
    layer->AddGameObject(system.Get());
    Tick(10);
    // Either destroyed or still being destroyed passes.
    EXPECT_TRUE(system->IsDestroyed() || system->IsBeingDestroyed());
    EXPECT_EQ(system->GetEmittedCount(), 5u);
    EXPECT_EQ(system->GetDeadCount(), 5u);
}

} // namespace particle_system_display_test
