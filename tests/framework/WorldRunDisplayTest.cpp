/*
 * Runs a built level for 600 frames while the game's update hook clones and destroys balls, and
 * checks after every frame that the world stays consistent. BuildLevel runs from the factory's
 * start hook only for level 1, so ChangeLevel(1) plus one Tick must come first. Each frame the
 * hook picks a ball by seeded random number, clones it on every third frame and destroys it on
 * every fourth, logging each destroyed ball for the test loop. After each Tick the loop checks
 * that newly destroyed objects left collision and physics, that live nodes match Pose, and that
 * ids are unique.
 */
#include "WorldTestSupport.h"

#include "core/Core_Random.h"

#include <set>

namespace world_run_display_test
{

using WorldTest::Probe;

// A level built the way the level content builds every level: three layers
// with collision bounds, the camera first in the deepest layer, one viewport,
// and objects that take their collision object and body before they are
// added.
class WorldRunDisplayTest : public WorldTest::WorldDisplayTest
{
protected:
    void BuildLevel(Velkor::Level& level)
    {
        level.SetName("run");
        level.SetClearBackBuffer(true);
        const struct
        {
            const char* name;
            float z;
        } layers[] = {{"L_HUD", 0.0f}, {"layer1", 0.0f}, {"layer2", 927.058f}};
        for (const auto& l : layers)
        {
            Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(l.z, game->GetEngines()));
            layer->SetName(l.name);
            layer->SetCollisionProperties(Math::Vector2D(-512.0f, -384.0f), 1024, 768, 100);
            level.AddLayer(layer.Get());
        }
        Velkor::Layer& deep = *level.GetLayerByName("layer2");
        Core::RefPtr<Velkor::Camera> camera(new Velkor::Camera(45.0f));
        camera->SetName("camera0");
        camera->SetPosition(0.0f, 0.0f);
        deep.AddGameObject(camera.Get());
        Core::RefPtr<Velkor::Viewport> viewport(new Velkor::Viewport(0, 0, 1024, 768));
        viewport->SetCamera(camera.Get());
        level.AddViewport(viewport.Get());

        Velkor::Layer& play = *level.GetLayerByName("layer1");
        for (int i = 0; i < 20; ++i)
        {
            Core::RefPtr<Probe> object(new Probe("ball"));
            // Balls spread along x from -400 to 360 in steps of 40, and along y over five rows
            // from -150 to 90; i = 7 gives (-120, -30).
            object->SetPosition(static_cast<float>(i * 40 - 400), static_cast<float>((i % 5) * 60 - 150));
            object->SetRotationAngle(static_cast<float>(i * 18));
            // The collision object comes first, then the body, then the ball joins the layer, in
            // the order the class comment gives.
            AddDynamic(*object, play);
            AddBody(*object);
            object->SetVelocity(Math::Vector2D(static_cast<float>(i % 3) - 1.0f, 1.0f));
            play.AddGameObject(object.Get());
        }
    }

    // The expected node transform, applied right to left: scale, move the centre to the origin,
    // rotate, move it back, then translate by position minus centre with the z order as depth. The
    // centre terms cancel in the translation, so the object turns about its centre and lands at
    // its position.
    static Math::Matrix4 Pose(const Velkor::GameObject& object)
    {
        const Math::Vector2D& p = object.GetPosition();
        const Math::Vector2D& c = object.GetCenter();
        return Math::Matrix4::Translation(p.x - c.x, p.y - c.y, object.GetZOrder()) *
               Math::Matrix4::Translation(c.x, c.y, 0.0f) *
               Math::Matrix4::RotationZ(object.GetRotationAngle()) *
               Math::Matrix4::Translation(-c.x, -c.y, 0.0f) *
               Math::Matrix4::Scale(object.GetScaleX(), object.GetScaleY(), 1.0f);
    }
};

// A destroyed ball with the ids it had before Destroy. Holding the RefPtr keeps the object alive
// so it can be inspected afterwards.
struct Gone
{
    Core::RefPtr<Velkor::GameObject> object;
    Collision2D::CollisionId collisionId;
    std::uint32_t physicsId;
};

TEST_F(WorldRunDisplayTest, SixHundredFramesOfSpawningAndDestroyingKeepTheWorldConsistent)
{
    factory->onStart = [this](GameTest::TestLevel& level)
    {
        if (level.GetIndex() == 1)
        {
            BuildLevel(level);
        }
    };
    game->ChangeLevel(1);
    Tick();
    ASSERT_EQ(Level().GetLayersCount(), 3u);
    Velkor::Layer& play = *Level().GetLayerByName("layer1");
    // A fixed seed makes the sequence of picked balls the same on every run.
    Core::SeedRandom(27);

    int frame = 0;
    std::vector<Gone> destroyed;
    game->onUpdate = [&](float)
    {
        ++frame;
        Velkor::Layer::ObjectList balls;
        play.GetGameObjectsByName("ball", balls);
        if (balls.empty())
        {
            return;
        }
        Velkor::GameObject& pick = *balls[static_cast<std::size_t>(Core::Random()) % balls.size()];
        if (frame % 3 == 0)
        {
            Core::RefPtr<Velkor::GameObject> copy(static_cast<Velkor::GameObject*>(pick.Clone()));
            copy->SetPosition(pick.GetPositionX() + 5.0f, pick.GetPositionY());
            play.AddGameObject(copy.Get());
        }
        if (frame % 4 == 0)
        {
            // The ids are copied before Destroy, since after the next walk the object's physics id
            // must read 0.
            destroyed.push_back({&pick, pick.GetCollisionId(), pick.GetPhysicsId()});
            pick.Destroy();
        }
    };

    std::size_t checked = 0;
    for (int i = 0; i < 600; ++i)
    {
        Tick();
        // Destroyed in the game's hook, gone at the walk right after it.
        for (std::size_t d = checked; d < destroyed.size(); ++d)
        {
            const Gone& gone = destroyed[d];
            Collision2D::DynamicObject* slot = Collision().GetDynamicObject(gone.collisionId);
            // The slot may already hold another object, so the check is only that its owner is no
            // longer this ball.
            EXPECT_TRUE(slot == nullptr ||
                        slot->GetOwner() != reinterpret_cast<Collision2D::OwnerWord>(gone.object.Get()));
            Core::RefPtr<Physics2D::RigidBody> body = Physics().GetRigidBody(gone.physicsId);
            // Likewise, a reused body id is allowed as long as its data no longer points at this
            // ball.
            EXPECT_TRUE(!body || body->GetData() != gone.object.Get());
            EXPECT_EQ(gone.object->GetPhysicsId(), 0u);
            EXPECT_TRUE(gone.object->IsDetached());
        }
        // Later frames check only the objects destroyed after this one.
        checked = destroyed.size();

        std::vector<Core::RefPtr<Velkor::GameObject>> live;
        Level().GetGameObjects(live);
        std::set<std::uint32_t> ids;
        for (const Core::RefPtr<Velkor::GameObject>& object : live)
        {
            ids.insert(object->GetID());
            // Objects flagged as destroyed are skipped for the pose check.
            if (object->IsDestroyed())
            {
                continue;
            }
            const Math::Matrix4 expected = Pose(*object);
            const Math::Matrix4& node = object->GetNode()->GetTransformation();
            for (int e = 0; e < 16; ++e)
            {
                // Exact equality per element, so the node must match Pose's product to the last
                // bit.
                ASSERT_EQ(node.m[e], expected.m[e]) << "frame " << i << ", object " << object->GetID();
            }
        }
        ASSERT_EQ(ids.size(), live.size()) << "ids are unique";
    }
    // Every fourth of 600 frames destroys a ball while any remain, so more than 100 losses are
    // expected.
    EXPECT_GT(destroyed.size(), 100u);
    EXPECT_EQ(frame, 600);
}

} // namespace world_run_display_test
