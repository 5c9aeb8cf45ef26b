// A play-like level's whole frame: the framework demo's arena (walls and
// bumpers read from its collision file) with sprites over one-animation
// collision actors moving through the collision world, six of them with
// rigid bodies bouncing through the contact bridge. Each frame is the
// game's frame at a fixed step: the level's walk (the sprites' frame
// hand-over and updates), the extra passes, physics, collision, the
// contact bridge, the transformations, the scene graph and the level's
// viewport drawn, then the swap.
//
// Beside it, the same frame as a user would write it on the engine pieces:
// the same level without its balls, and the balls as a plain array of
// records that hold their collision objects, bodies and sprite nodes, made
// and placed as the level makes and places its balls, moved through the
// collision and physics engines directly from the game's per-frame hook,
// with a contact bridge of their own, drawn by the same viewport. The
// ratio of the two is what the framework's objects cost over that.
//
// Both run the same fixed frames from the same start, so they run the same
// simulation: after the runs the physics contacts, the sprites drawn, the
// bounces and where every ball ended are held side by side, and a plain
// frame that parts from the level's beyond a 1% tolerance fails, with no
// ratio (it would time other work).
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
#include "engine/Engine_RenderQueue.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_SpriteBatcher.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Layer.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Matrix4.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"
#include "physics/Physics_RigidBody.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr float FrameStep = 1.0f / 60.0f;
// Both frames run this many frames from the same start in every
// repetition, so that they run the same simulation and their counts can
// be held side by side.
constexpr int MeasuredFrames = 300;
constexpr int Repetitions = 5;
// How far the two frames' counts (contacts, sprites drawn) may part before
// the comparison has no result: 1%.
constexpr double CountTolerance = 0.01;

// A game whose frames run at the fixed step: the whole frame of the game
// (input, the level's walk, physics, collision, contacts, transformations,
// the scene graph and the level's viewport drawn) and the swap. The plain
// balls' own update runs from the game's per-frame hook.
class FixedStepGame : public Velkor::Game
{
public:
    explicit FixedStepGame(FrameworkDemoFactory* factory)
        : Velkor::Game(factory, Engine::DisplayRequest{64, 48, 60, 0, false, false}, 0)
    {
    }

    [[gnu::noinline]] void Frame()
    {
        FrameUpdate(FrameStep);
        PresentFrame();
    }

    void SetUpdate(std::function<void(float)> update) { update_ = std::move(update); }

    void Update(float dt) override
    {
        if (update_)
        {
            update_(dt);
        }
    }

private:
    std::function<void(float)> update_;
};

// What one side met over its measured frames, and where its balls ended.
struct FrameCounts
{
    std::uint64_t contacts = 0;
    std::uint64_t spritesDrawn = 0;
    std::uint32_t bounces = 0;
    std::vector<Math::Vector2D> ends;
};

// Per ball count, every repetition's counts: the framework level's, then
// the plain frame's.
struct SideCounts
{
    std::vector<FrameCounts> level;
    std::vector<FrameCounts> plain;
};

std::map<std::int64_t, SideCounts>& Counts()
{
    static std::map<std::int64_t, SideCounts> counts;
    return counts;
}

// One frame, adding its physics contacts and the sprites its viewport drew.
template <class Frame> void CountedFrame(FixedStepGame& game, Frame&& frame, FrameCounts& counts)
{
    frame();
    counts.contacts += game.GetPhysicsEngine()->GetContacts().size();
    for (const Engine::SpriteBatcher::Batch& batch :
         game.GetSceneGraph()->GetRenderQueue().GetSpriteBatcher().GetBatches())
    {
        counts.spritesDrawn += batch.count;
    }
}

// range(0) sprites, 6 of them with bodies.
void BM_SpriteLevelFrame(benchmark::State& state)
{
    FrameworkDemoSettings settings;
    settings.balls = static_cast<std::uint32_t>(state.range(0));
    settings.bodies = 6;
    settings.showCollisionData = false;
    auto* factory = new FrameworkDemoFactory(settings);
    Core::RefPtr<FixedStepGame> game(new FixedStepGame(factory));
    // The first tick makes the level; two frames start every object.
    game->RunFrame();
    game->Frame();
    game->Frame();
    FrameCounts counts;
    for (auto _ : state)
    {
        CountedFrame(
            *game, [&] { game->Frame(); }, counts);
    }
    for (const Core::RefPtr<DemoBall>& ball : factory->GetBalls())
    {
        counts.bounces += ball->GetBouncesPlayed();
        counts.ends.push_back(ball->GetPosition());
    }
    state.counters["contacts"] =
        static_cast<double>(counts.contacts) / static_cast<double>(state.iterations());
    state.counters["sprites"] =
        static_cast<double>(counts.spritesDrawn) / static_cast<double>(state.iterations());
    if (counts.ends.size() != static_cast<std::size_t>(state.range(0)) || counts.bounces == 0 ||
        counts.contacts == 0)
    {
        state.SkipWithError(
            "the level's balls are missing or met nothing: its frame does less than its work");
    }
    if (state.iterations() == MeasuredFrames)
    {
        Counts()[state.range(0)].level.push_back(std::move(counts));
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
    Core::RefPtr<Engine::Sprite> sprite;
};

// The ball sheet's six colours as one engine animation, one frame each.
Core::RefPtr<Engine::SpriteAnimation> BallAnimation(const std::string& directory)
{
    const Core::RefPtr<Renderer::ITexture> sheet(
        Renderer::LoadTexture(directory + FrameworkDemoFactory::BallSheet, true));
    std::vector<Engine::SpriteFrame> frames;
    for (std::uint32_t colour = 0; colour < BallColours; ++colour)
    {
        frames.push_back({colour % 3, colour / 3, 0.2f});
    }
    return Core::RefPtr<Engine::SpriteAnimation>(
        new Engine::SpriteAnimation(sheet, static_cast<std::int32_t>(sheet->GetWidth() / 3),
                                    static_cast<std::int32_t>(sheet->GetHeight() / 2), frames));
}

// The balls of the plain frame over the engines of a game whose level has
// none of its own: each a collision object, six of them with bodies, and a
// sprite of the ball sheet under a node of the play layer's scene, which
// the level's viewport draws with the rest of the level.
class PlainBalls
{
public:
    PlainBalls(Velkor::Game& game, const FrameworkDemoFactory& factory, std::uint32_t count,
               std::uint32_t bodies)
        : collision_(*game.GetCollisionEngine()), physics_(*game.GetPhysicsEngine()),
          bounce_(factory.GetBounceSound()), scene_(factory.GetPlayLayer()->GetNode())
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
        const Core::RefPtr<Engine::SpriteAnimation> colours = BallAnimation(game.GetDirectory());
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
            // Its first step starts without motion.
            Collision2D::DynamicObject* const placed = dynamic.get();
            ball.collisionId = collision_.AddCollisionObject(std::move(dynamic), layer, ball.position);
            // A refused object is gone with the call.
            if (ball.collisionId != 0)
            {
                placed->ResetOldPose();
            }
            ball.sprite = new Engine::Sprite({colours});
            ball.sprite->SetCurrentFrameIndex(i % BallColours, false);
            ball.node->AddChild(ball.sprite);
            Place(ball);
            scene_->AddChild(ball.node);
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
            scene_->RemoveChild(ball.node);
            collision_.RemoveCollisionObject(ball.collisionId);
            if (ball.physicsId != 0)
            {
                physics_.RemoveRigidBody(ball.physicsId);
            }
        }
        Instance() = nullptr;
    }

    // Every ball's own update, from the game's per-frame hook: a new
    // contact plays the bounce; a ball without a body moves at its velocity
    // and turns back at the arena's edges.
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
            Place(ball);
        }
    }

    std::uint32_t GetBouncesPlayed() const { return bouncesPlayed_; }

    std::vector<Math::Vector2D> GetPositions() const
    {
        std::vector<Math::Vector2D> positions;
        for (const PlainBall& ball : balls_)
        {
            positions.push_back(ball.position);
        }
        return positions;
    }

private:
    // The ball's node follows it wherever it moves, in front of the arena.
    static void Place(PlainBall& ball)
    {
        ball.node->SetTransformation(Math::Matrix4::Translation(ball.position.x, ball.position.y, 2.0f) *
                                     Math::Matrix4::RotationZ(ball.rotation));
    }

    // The body's pose goes to the collision object and the node. The
    // orientation, read in degrees, is handed back to the body as the
    // framework's objects hand it: the round trip through degrees moves it
    // by a rounding, and without it the two simulations would part.
    static void OnBodyMoved(Physics2D::RigidBody* body, void* owner)
    {
        auto* ball = static_cast<PlainBall*>(owner);
        ball->position = body->GetPosition();
        ball->rotation = body->GetOrientation();
        Instance()->collision_.SetObjectPosition(ball->collisionId, ball->position);
        Instance()->physics_.SetRigidBodyPosition(ball->physicsId, ball->position);
        Instance()->collision_.SetObjectOrientation(ball->collisionId, ball->rotation);
        Instance()->physics_.SetRigidBodyOrientation(ball->physicsId, ball->rotation);
        Place(*ball);
    }

    static void OnBodyCorrected(Physics2D::RigidBody* body, void* owner)
    {
        auto* ball = static_cast<PlainBall*>(owner);
        ball->position = body->GetPosition();
        ball->rotation = body->GetOrientation();
        Instance()->collision_.SetObjectOldPosition(ball->collisionId, ball->position);
        Instance()->physics_.SetRigidBodyPosition(ball->physicsId, ball->position);
        Instance()->collision_.SetObjectOldOrientation(ball->collisionId, ball->rotation);
        Instance()->physics_.SetRigidBodyOrientation(ball->physicsId, ball->rotation);
        Place(*ball);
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
    Core::RefPtr<Engine::TransformationGroup> scene_;
    std::vector<PlainBall> balls_;
    Math::Vector2D low_;
    Math::Vector2D high_;
    std::uint32_t bouncesPlayed_ = 0;
};

// range(0) balls, 6 of them with bodies, on the engine pieces.
void BM_PlainSpriteFrame(benchmark::State& state)
{
    FrameworkDemoSettings settings;
    settings.balls = 0;
    settings.bodies = 0;
    settings.showCollisionData = false;
    auto* factory = new FrameworkDemoFactory(settings);
    Core::RefPtr<FixedStepGame> game(new FixedStepGame(factory));
    game->RunFrame();
    FrameCounts counts;
    {
        PlainBalls balls(*game, *factory, static_cast<std::uint32_t>(state.range(0)), 6);
        game->SetUpdate([&balls](float dt) { balls.Update(dt); });
        game->Frame();
        game->Frame();
        for (auto _ : state)
        {
            CountedFrame(
                *game, [&] { game->Frame(); }, counts);
        }
        game->SetUpdate(nullptr);
        counts.bounces = balls.GetBouncesPlayed();
        counts.ends = balls.GetPositions();
    }
    state.counters["contacts"] =
        static_cast<double>(counts.contacts) / static_cast<double>(state.iterations());
    state.counters["sprites"] =
        static_cast<double>(counts.spritesDrawn) / static_cast<double>(state.iterations());
    if (counts.bounces == 0 || counts.contacts == 0)
    {
        state.SkipWithError("the plain balls met nothing: their frame does less than the level's");
    }
    Counts()[state.range(0)].plain.push_back(std::move(counts));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    game->Shutdown();
}

// Both frames run the same fixed frames in every repetition, timed by the
// process's CPU time (the drawing's threads included).
BENCHMARK(BM_SpriteLevelFrame)
    ->Arg(80)
    ->Arg(500)
    ->Iterations(MeasuredFrames)
    ->Repetitions(Repetitions)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PlainSpriteFrame)
    ->Arg(80)
    ->Arg(500)
    ->Iterations(MeasuredFrames)
    ->Repetitions(Repetitions)
    ->MeasureProcessCPUTime();
// A fixed number of frames from the same start, for instruction counts that
// compare between builds (valgrind --tool=callgrind
// --toggle-collect='*FixedStepGame::Frame*'; the count covers 32 frames,
// the two start frames included).
BENCHMARK(BM_SpriteLevelFrame)->Name("BM_SpriteLevelFrameCounted")->Arg(500)->Iterations(30);

} // namespace

namespace bench
{

namespace
{

std::string RunName(const char* function, std::int64_t balls)
{
    return std::string(function) + "/" + std::to_string(balls) +
           "/iterations:" + std::to_string(MeasuredFrames) + "/repeats:" + std::to_string(Repetitions) +
           "/process_time";
}

bool Near(double level, double plain)
{
    return std::fabs(plain - level) <= CountTolerance * std::max(std::fabs(level), 1.0);
}

// What a repetition of the plain frame did that its framework counterpart
// did not, or empty.
std::string Difference(const FrameCounts& level, const FrameCounts& plain)
{
    char text[200];
    const auto describe = [&text](const char* what, double levelCount, double plainCount)
    {
        std::snprintf(text, sizeof(text), "%s %.0f against the level's %.0f, beyond %.0f%%", what, plainCount,
                      levelCount, CountTolerance * 100.0);
        return std::string(text);
    };
    if (!Near(static_cast<double>(level.contacts), static_cast<double>(plain.contacts)))
    {
        return describe("physics contacts", static_cast<double>(level.contacts),
                        static_cast<double>(plain.contacts));
    }
    if (!Near(static_cast<double>(level.spritesDrawn), static_cast<double>(plain.spritesDrawn)))
    {
        return describe("sprites drawn", static_cast<double>(level.spritesDrawn),
                        static_cast<double>(plain.spritesDrawn));
    }
    if (!Near(level.bounces, plain.bounces))
    {
        return describe("bounces", level.bounces, plain.bounces);
    }
    // The same simulation leaves every ball where its counterpart is.
    std::size_t together = 0;
    if (plain.ends.size() == level.ends.size())
    {
        for (std::size_t i = 0; i < plain.ends.size(); ++i)
        {
            together += (plain.ends[i] - level.ends[i]).Length() <= 1.0f ? 1 : 0;
        }
    }
    if (!Near(static_cast<double>(level.ends.size()), static_cast<double>(together)))
    {
        return describe("balls ending where the level's do", static_cast<double>(level.ends.size()),
                        static_cast<double>(together));
    }
    return {};
}

} // namespace

void CompareSpriteFrames(RatioReporter& reporter)
{
    for (const std::int64_t balls : {80, 500})
    {
        reporter.Compare("play-like level frame, " + std::to_string(balls) +
                             " sprites, vs the same balls on the engine pieces",
                         RunName("BM_SpriteLevelFrame", balls), RunName("BM_PlainSpriteFrame", balls));
    }
}

void CheckSpriteFrames(RatioReporter& reporter)
{
    for (const auto& [balls, sides] : Counts())
    {
        // One side missing (left out by a filter) prints no ratio anyway.
        if (sides.level.empty() || sides.plain.empty())
        {
            continue;
        }
        if (sides.level.size() != sides.plain.size())
        {
            reporter.Fail(
                RunName("BM_PlainSpriteFrame", balls),
                "the two frames ran a different number of repetitions: their work cannot be compared");
            continue;
        }
        for (std::size_t i = 0; i < sides.level.size(); ++i)
        {
            const std::string difference = Difference(sides.level[i], sides.plain[i]);
            if (!difference.empty())
            {
                reporter.Fail(RunName("BM_PlainSpriteFrame", balls),
                              "over the same frames the plain balls met " + difference +
                                  ": the two frames do not do the same work");
                break;
            }
        }
    }
}

} // namespace bench
