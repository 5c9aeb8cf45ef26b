// A play-like level's frame update without drawing: the framework demo's
// arena (walls and bumpers read from its collision file) with sprites over
// one-animation collision actors moving through the collision world, a few
// of them with rigid bodies bouncing through the contact bridge. Each frame
// runs what the game's frame update runs before it draws: the level's walk
// (the sprites' frame hand-over and updates), the extra passes, physics,
// collision, the contact bridge and the transformations.
//
// Beside it, the same frame as a user would write it on the engine pieces
// alone: the same level without its balls, and the balls as a plain array
// of records that hold their collision objects and bodies and move them
// through the collision and physics engines directly, with a contact
// bridge of their own. The ratio of the two is what the framework's
// objects cost over that.
//
// The Game opens a window, so these runs need a display (xvfb-run).

#include "bench_framework_sprites.h"

#include "Demo_FrameworkLevel.h"

#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_CollisionEngine.h"
#include "collision/Collision_CollisionLayer.h"
#include "collision/Collision_CollisionResults.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_GeometricCollision.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix4.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr float FrameStep = 1.0f / 60.0f;

void FrameUpdateWithoutDrawing(Velkor::Game& game)
{
    Velkor::Level& level = *game.GetCurrentLevel();
    level.FrameUpdate(FrameStep);
    level.RunExtraUpdate1(FrameStep);
    level.RunExtraUpdate2(FrameStep);
    game.GetPhysicsEngine()->Update(FrameStep);
    game.GetCollisionEngine()->Update(FrameStep);
    game.GetPhysicsEngine()->PostCollisionUpdate(FrameStep);
    level.UpdateObjectTransformations();
}

// The physics contacts of a few more frames, on average: the two frames
// should meet as much as each other.
template <class Frame> double ContactsPerFrame(Velkor::Game& game, Frame&& frame)
{
    constexpr int Frames = 30;
    std::size_t contacts = 0;
    for (int f = 0; f < Frames; ++f)
    {
        frame();
        contacts += game.GetPhysicsEngine()->GetContacts().size();
    }
    return static_cast<double>(contacts) / Frames;
}

// range(0) sprites, 6 of them with bodies.
void BM_SpriteLevelFrame(benchmark::State& state)
{
    FrameworkDemoSettings settings;
    settings.balls = static_cast<std::uint32_t>(state.range(0));
    settings.bodies = 6;
    settings.showCollisionData = false;
    auto* factory = new FrameworkDemoFactory(settings);
    Core::RefPtr<Velkor::Game> game(
        new Velkor::Game(factory, Engine::DisplayRequest{64, 48, 60, 0, false, false}, 0));
    // The first tick makes the level; two frames start every object.
    game->RunFrame();
    FrameUpdateWithoutDrawing(*game);
    FrameUpdateWithoutDrawing(*game);
    for (auto _ : state)
    {
        FrameUpdateWithoutDrawing(*game);
    }
    state.counters["contacts"] = ContactsPerFrame(*game, [&] { FrameUpdateWithoutDrawing(*game); });
    std::uint32_t bounces = 0;
    for (const Core::RefPtr<DemoBall>& ball : factory->GetBalls())
    {
        bounces += ball->GetBouncesPlayed();
    }
    if (factory->GetBalls().size() != static_cast<std::size_t>(state.range(0)) || bounces == 0)
    {
        state.SkipWithError(
            "the level's balls are missing or met nothing: its frame does less than its work");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    game->Shutdown();
}

constexpr int BallColours = 6;
constexpr float DegreesPerRadian = 57.29578f;

// A ball of the plain frame: what the demo's ball keeps, in a record.
struct PlainBall
{
    Math::Vector2D position;
    Math::Vector2D velocity;
    float rotation = 0.0f;
    Collision2D::CollisionId collisionId = 0;
    std::uint32_t physicsId = 0;
    bool touching = false;
    Core::RefPtr<Engine::TransformationGroup> node{new Engine::TransformationGroup()};
};

// The balls of the plain frame over the engines of a game whose level has
// none of its own.
class PlainBalls
{
public:
    PlainBalls(Velkor::Game& game, const FrameworkDemoFactory& factory, std::uint32_t count,
               std::uint32_t bodies)
        : collision_(*game.GetCollisionEngine()), physics_(*game.GetPhysicsEngine()),
          bounce_(factory.GetBounceSound())
    {
        // The body callbacks reach the collision engine through the one set
        // of balls alive.
        Instance() = this;
        const std::uint8_t layer = factory.GetPlayLayer()->GetCollisionLayerIndex();
        const Collision2D::CollisionLayer& shapes = *collision_.GetLayer(layer);
        FindArena(shapes);
        const std::vector<Math::Vector2D> places = Places(shapes);
        // The level made the balls' actor last.
        Collision2D::CollisionActor* actor = game.GetCollisionAssets().back().get();
        balls_.resize(count);
        const std::size_t stride = places.size() % 7 == 0 ? 5 : 7;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            PlainBall& ball = balls_[i];
            const float angle = static_cast<float>(i) * 137.5f / DegreesPerRadian;
            const float speed = 220.0f + 60.0f * static_cast<float>(i % 3);
            ball.velocity = Math::Vector2D(std::cos(angle) * speed, std::sin(angle) * speed);
            ball.position = places[(static_cast<std::size_t>(i) * stride) % places.size()];
            auto dynamic = std::make_unique<Collision2D::DynamicObject>();
            dynamic->AddCollisionData(actor, 0, 0);
            dynamic->SetCollisionType(1);
            dynamic->SetCollisionThickness(2.0f);
            dynamic->SetBoundingRectangleCheckingTileMap(true);
            dynamic->SetZCollision(0);
            dynamic->SetCanCollid(0, true);
            dynamic->SetUpdateOnIdle(true);
            dynamic->SetId(reinterpret_cast<Collision2D::OwnerWord>(&ball));
            // The ball's colour is its frame, set once: it never changes.
            dynamic->SetSpriteFrameCounts({BallColours});
            dynamic->SetCurrentCollisionFrame(0, static_cast<std::int32_t>(i % BallColours), false, false);
            // Made at the origin and then placed, as the demo's balls are:
            // their first step sweeps from there.
            ball.collisionId = collision_.AddCollisionObject(std::move(dynamic), layer, Math::Vector2D());
            collision_.SetObjectPosition(ball.collisionId, ball.position);
            if (i < bodies)
            {
                Core::RefPtr<Physics2D::RigidBody> body(
                    new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 0.0f, Math::Vector2D()), 0,
                                             &OnBodyMoved, &OnBodyCorrected, &ball));
                body->SetPosition(ball.position);
                ball.physicsId = physics_.AddRigidBody(body.Get());
                physics_.SetRigidBodyVelocity(ball.physicsId, ball.velocity);
                physics_.SetRigidBodyAngularVelocity(ball.physicsId, 0.0f);
            }
        }
        physics_.SetContactListUpdate(&Bridge);
        physics_.SetContactListUpdateData(this);
    }

    PlainBalls(const PlainBalls&) = delete;
    PlainBalls& operator=(const PlainBalls&) = delete;

    ~PlainBalls()
    {
        physics_.SetContactListUpdate(nullptr);
        physics_.SetContactListUpdateData(nullptr);
        for (const PlainBall& ball : balls_)
        {
            collision_.RemoveCollisionObject(ball.collisionId);
            if (ball.physicsId != 0)
            {
                physics_.RemoveRigidBody(ball.physicsId);
            }
        }
        Instance() = nullptr;
    }

    // Every ball's own update: a new contact plays the bounce; a ball
    // without a body moves at its velocity and turns back at the arena's
    // edges.
    void Update(float dt)
    {
        for (PlainBall& ball : balls_)
        {
            const Collision2D::CollisionResults* results = collision_.GetCollisionResults(ball.collisionId);
            const bool touching = results != nullptr && results->HasAnyContact();
            if (touching && !ball.touching && bounce_ != nullptr && bounce_->Play(true))
            {
                ++bouncesPlayed_;
            }
            ball.touching = touching;
            if (ball.physicsId != 0)
            {
                continue;
            }
            Math::Vector2D next = ball.position + ball.velocity * dt;
            if (next.x < low_.x || next.x > high_.x)
            {
                ball.velocity.x = -ball.velocity.x;
                next.x = std::clamp(next.x, low_.x, high_.x);
            }
            if (next.y < low_.y || next.y > high_.y)
            {
                ball.velocity.y = -ball.velocity.y;
                next.y = std::clamp(next.y, low_.y, high_.y);
            }
            ball.position = next;
            collision_.SetObjectPosition(ball.collisionId, next);
        }
    }

    void UpdateTransformations()
    {
        for (PlainBall& ball : balls_)
        {
            ball.node->SetTransformation(Math::Matrix4::Translation(ball.position.x, ball.position.y, 2.0f) *
                                         Math::Matrix4::RotationZ(ball.rotation));
        }
    }

    std::size_t GetContactsAdded() const { return contactsAdded_; }
    std::uint32_t GetBouncesPlayed() const { return bouncesPlayed_; }

private:
    static void OnBodyMoved(Physics2D::RigidBody* body, void* owner)
    {
        auto* ball = static_cast<PlainBall*>(owner);
        ball->position = body->GetPosition();
        ball->rotation = body->GetOrientation();
        Instance()->collision_.SetObjectPosition(ball->collisionId, ball->position);
        Instance()->physics_.SetRigidBodyPosition(ball->physicsId, ball->position);
        Instance()->collision_.SetObjectOrientation(ball->collisionId, ball->rotation);
        Instance()->physics_.SetRigidBodyOrientation(ball->physicsId, ball->rotation);
    }

    static void OnBodyCorrected(Physics2D::RigidBody* body, void* owner)
    {
        auto* ball = static_cast<PlainBall*>(owner);
        ball->position = body->GetPosition();
        ball->rotation = body->GetOrientation();
        Instance()->collision_.SetObjectOldPosition(ball->collisionId, ball->position);
        Instance()->collision_.SetObjectOldOrientation(ball->collisionId, ball->rotation);
    }

    static PlainBalls*& Instance()
    {
        static PlainBalls* instance = nullptr;
        return instance;
    }

    // This frame's contacts of each body: every point of its records
    // against other balls (their side where their own last record about it
    // puts them), then against the static segments and circles.
    static void Bridge(Physics2D::PhysicsEngine*, void* self)
    {
        auto& balls = *static_cast<PlainBalls*>(self);
        for (PlainBall& ball : balls.balls_)
        {
            if (ball.physicsId != 0)
            {
                balls.BridgeBall(ball);
            }
        }
    }

    void BridgeBall(PlainBall& a)
    {
        const Collision2D::CollisionResults* results = collision_.GetCollisionResults(a.collisionId);
        if (results == nullptr)
        {
            return;
        }
        for (std::int32_t k = 0; k < results->GetDynamicContactCount(); ++k)
        {
            const Collision2D::DGEO_C& record = results->GetDynamicContact(k);
            const Collision2D::DynamicObject* other = collision_.GetDynamicObject(record.id);
            auto* b = other != nullptr ? reinterpret_cast<PlainBall*>(other->GetOwner()) : nullptr;
            if (b == nullptr)
            {
                continue;
            }
            const Math::Vector2D otherSide = OtherSide(a, *b);
            for (std::int32_t s = 0; s < std::max(record.currentLineSegmentsNumber, 0); ++s)
            {
                AddPoints(a.physicsId, b->physicsId, record.contactPosition, otherSide,
                          record.lineSegments[static_cast<std::size_t>(s)], 1);
            }
            for (std::int32_t c = 0; c < std::max(record.currentCirclesNumber, 0); ++c)
            {
                AddPoints(a.physicsId, b->physicsId, record.contactPosition, otherSide,
                          record.circles[static_cast<std::size_t>(c)], 1);
            }
        }
        for (std::int32_t k = 0; k < results->GetStaticLineSegmentContactCount(); ++k)
        {
            const Collision2D::ShapeContact& contact = results->GetStaticLineSegmentContact(k);
            AddPoints(a.physicsId, 0, contact.contactPosition, Math::Vector2D(), contact, 0);
        }
        for (std::int32_t k = 0; k < results->GetStaticCircleContactCount(); ++k)
        {
            const Collision2D::ShapeContact& contact = results->GetStaticCircleContact(k);
            AddPoints(a.physicsId, 0, contact.contactPosition, Math::Vector2D(), contact, 0);
        }
    }

    Math::Vector2D OtherSide(const PlainBall& a, const PlainBall& b) const
    {
        Math::Vector2D position = b.position;
        if (const Collision2D::CollisionResults* results = collision_.GetCollisionResults(b.collisionId))
        {
            for (std::int32_t k = 0; k < results->GetDynamicContactCount(); ++k)
            {
                const Collision2D::DGEO_C& record = results->GetDynamicContact(k);
                const Collision2D::DynamicObject* other = collision_.GetDynamicObject(record.id);
                if (other != nullptr && reinterpret_cast<const PlainBall*>(other->GetOwner()) == &a)
                {
                    position = record.contactPosition;
                }
            }
        }
        return position;
    }

    void AddPoints(std::uint32_t a, std::uint32_t b, const Math::Vector2D& position,
                   const Math::Vector2D& otherSide, const Collision2D::ShapeContact& contact, int kind)
    {
        const std::int32_t points =
            std::clamp(contact.numberOfIntersectedPoints, 0, Collision2D::ShapeContact::MaximumPoints);
        for (std::int32_t m = 0; m < points; ++m)
        {
            physics_.AddContact(a, b,
                                new Physics2D::Contact(contact.contactPoint[m], contact.normal[m], position,
                                                       otherSide, contact.penetrationDistance,
                                                       Physics2D::Contact::DefaultRestitution,
                                                       Physics2D::Contact::DefaultFriction, kind));
            ++contactsAdded_;
        }
    }

    void FindArena(const Collision2D::CollisionLayer& shapes)
    {
        Math::Vector2D low;
        Math::Vector2D high;
        const std::int32_t count = shapes.GetCount(Collision2D::CollisionLayer::StaticLineSegments);
        for (std::int32_t slot = 1; slot < count; ++slot)
        {
            const Collision2D::StaticCollisionLineSegment* shape =
                shapes.GetStaticLineSegment(static_cast<std::uint32_t>(slot));
            if (shape == nullptr || shape->GetLineSegment() == nullptr)
            {
                continue;
            }
            for (const Math::Vector2D& end :
                 {shape->GetLineSegment()->pointA, shape->GetLineSegment()->pointB})
            {
                low = Math::Vector2D(std::min(low.x, end.x), std::min(low.y, end.y));
                high = Math::Vector2D(std::max(high.x, end.x), std::max(high.y, end.y));
            }
        }
        const Math::Vector2D margin(FrameworkDemoFactory::BallRadius + 4.0f,
                                    FrameworkDemoFactory::BallRadius + 4.0f);
        low_ = low + margin;
        high_ = high - margin;
    }

    // The demo's places: a lattice over the arena away from the bumpers.
    std::vector<Math::Vector2D> Places(const Collision2D::CollisionLayer& shapes) const
    {
        std::vector<Math::Vector2D> places;
        const float step = 2.0f * FrameworkDemoFactory::BallRadius + 12.0f;
        const std::int32_t circles = shapes.GetCount(Collision2D::CollisionLayer::StaticCircles);
        for (float x = low_.x; x <= high_.x; x += step)
        {
            for (float y = low_.y; y <= high_.y; y += step)
            {
                const Math::Vector2D place(x, y);
                bool free = true;
                for (std::int32_t slot = 1; slot < circles; ++slot)
                {
                    const Collision2D::StaticCollisionCircle* bumper =
                        shapes.GetStaticCircle(static_cast<std::uint32_t>(slot));
                    if (bumper != nullptr && bumper->GetCircle() != nullptr &&
                        (bumper->GetCircle()->center - place).Length() < bumper->GetCircle()->radius + step)
                    {
                        free = false;
                    }
                }
                if (free)
                {
                    places.push_back(place);
                }
            }
        }
        if (places.empty())
        {
            places.push_back(Math::Vector2D());
        }
        return places;
    }

    Collision2D::CollisionEngine& collision_;
    Physics2D::PhysicsEngine& physics_;
    Velkor::Sound* bounce_ = nullptr;
    std::vector<PlainBall> balls_;
    Math::Vector2D low_;
    Math::Vector2D high_;
    std::size_t contactsAdded_ = 0;
    std::uint32_t bouncesPlayed_ = 0;
};

void PlainFrame(Velkor::Game& game, PlainBalls& balls)
{
    // The level's own objects (arena pictures, texts, fountain) as in the
    // framework's frame.
    Velkor::Level& level = *game.GetCurrentLevel();
    level.FrameUpdate(FrameStep);
    level.RunExtraUpdate1(FrameStep);
    level.RunExtraUpdate2(FrameStep);
    balls.Update(FrameStep);
    game.GetPhysicsEngine()->Update(FrameStep);
    game.GetCollisionEngine()->Update(FrameStep);
    game.GetPhysicsEngine()->PostCollisionUpdate(FrameStep);
    level.UpdateObjectTransformations();
    balls.UpdateTransformations();
}

// range(0) balls, 6 of them with bodies, on the engine pieces.
void BM_PlainSpriteFrame(benchmark::State& state)
{
    FrameworkDemoSettings settings;
    settings.balls = 0;
    settings.bodies = 0;
    settings.showCollisionData = false;
    auto* factory = new FrameworkDemoFactory(settings);
    Core::RefPtr<Velkor::Game> game(
        new Velkor::Game(factory, Engine::DisplayRequest{64, 48, 60, 0, false, false}, 0));
    game->RunFrame();
    {
        PlainBalls balls(*game, *factory, static_cast<std::uint32_t>(state.range(0)), 6);
        PlainFrame(*game, balls);
        PlainFrame(*game, balls);
        for (auto _ : state)
        {
            PlainFrame(*game, balls);
        }
        state.counters["contacts"] = ContactsPerFrame(*game, [&] { PlainFrame(*game, balls); });
        // Bodies that never touch anything, or balls that never meet, are
        // less than the framework's frame does.
        if (balls.GetContactsAdded() == 0 || balls.GetBouncesPlayed() == 0)
        {
            state.SkipWithError("the plain balls met nothing: their frame does less than the level's");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    game->Shutdown();
}

BENCHMARK(BM_SpriteLevelFrame)->Arg(80)->Arg(500);
BENCHMARK(BM_PlainSpriteFrame)->Arg(80)->Arg(500);
// A fixed number of frames from the same start, for instruction counts that
// compare between builds (valgrind --tool=callgrind
// --toggle-collect='*FrameUpdateWithoutDrawing*'; the count covers 32 frames,
// the two start frames included).
BENCHMARK(BM_SpriteLevelFrame)->Name("BM_SpriteLevelFrameCounted")->Arg(500)->Iterations(30);

} // namespace

namespace bench
{

void CompareSpriteFrames(RatioReporter& reporter)
{
    reporter.Compare("play-like level frame update, 80 sprites, vs the same balls on the engine pieces",
                     "BM_SpriteLevelFrame/80", "BM_PlainSpriteFrame/80");
    reporter.Compare("play-like level frame update, 500 sprites, vs the same balls on the engine pieces",
                     "BM_SpriteLevelFrame/500", "BM_PlainSpriteFrame/500");
}

} // namespace bench
