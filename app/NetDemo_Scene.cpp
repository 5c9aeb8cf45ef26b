/*
 * Builds the network demo's ball sprite, which bounces inside a Width by Height area, and the
 * factory that makes levels named from LevelNames. Each level made while a game exists replaces
 * the network engine's base objects with a fresh ball template. A ball's sync message is the
 * sprite's own data followed by a frame number, which SetSendFrame stores in one value shared by
 * every ball.
 */
#include "NetDemo_Scene.h"

#include "core/Core_File.h"
#include "framework/Velkor_Game.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "physics/Physics_MassProperties.h"

namespace NetDemoScene
{

namespace
{

const char* const LevelNames[] = {"Lobby", "Arena", "Court"};

// Shared by all balls, so each ball sent after one SetSendFrame call carries that same frame.
std::uint32_t g_sendFrame = 0;

} // namespace

CORE_DEFINE_OBJECT(Ball, "NetDemo::Ball", Ball::ScriptTypeName, "NetDemo_Scene", __LINE__)

Ball::Ball() = default;

Ball::Ball(const Ball& other) : Velkor::Sprite(other) {}

void Ball::SetSendFrame(std::uint32_t frame)
{
    g_sendFrame = frame;
}

void Ball::Update(float dt)
{
    Velkor::Sprite::Update(dt);
    // Off a wall and still heading out: the velocity turns back in.
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
    {
        return;
    }
    const Math::Vector2D& at = GetPosition();
    bool turned = false;
    // Flipping only while heading out keeps a ball still inside the margin but already moving back
    // from being turned again next frame.
    if ((at.x < Radius && velocity.x < 0.0f) || (at.x > Width - Radius && velocity.x > 0.0f))
    {
        velocity.x = -velocity.x;
        turned = true;
    }
    if ((at.y < Radius && velocity.y < 0.0f) || (at.y > Height - Radius && velocity.y > 0.0f))
    {
        velocity.y = -velocity.y;
        turned = true;
    }
    if (turned)
    {
        SetVelocity(velocity);
    }
}

void Ball::NetworkSyncSend(Core::File& file)
{
    Velkor::Sprite::NetworkSyncSend(file);
    // The frame comes after the sprite's data; NetworkSyncReceive reads the two in this same
    // order.
    file << g_sendFrame;
}

void Ball::NetworkSyncReceive(Core::File& file)
{
    Velkor::Sprite::NetworkSyncReceive(file);
    std::uint32_t frame = 0;
    file >> frame;
    // A short or failed read keeps the previous syncFrame_.
    if (!file.Failed())
    {
        syncFrame_ = frame;
    }
}

Ball* MakeTemplate(const Velkor::GameEnginesHandle& engines)
{
    auto* ball = new ("NetDemo_Scene", __LINE__) Ball();
    ball->SetEngines(engines);
    ball->SetName("ball");
    ball->SetScale(Radius, Radius);
    ball->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0);
    return ball;
}

Velkor::Level* Factory::CreateLevel(std::uint32_t index)
{
    // An out-of-range index returns nullptr before anything is allocated.
    if (index >= GetLevelCount())
    {
        return nullptr;
    }
    auto* level = new ("NetDemo_Scene", __LINE__) Velkor::Level();
    level->SetName(LevelNames[index]);
    Velkor::Game* game = Velkor::Game::GetInstance();
    level->SetGame(game);
    level->AddLayer(new ("NetDemo_Scene", __LINE__) Velkor::Layer(0.0f, level->GetEnginesHandle()));
    if (game != nullptr)
    {
        // A level made outside a network game keeps the templates of the
        // one before it: the new template takes their place.
        Velkor::ZibNet* net = game->GetNetworkEngine();
        net->ClearBaseNetObjects();
        net->AddBaseNetObject(BallName, MakeTemplate(game->GetEngines()));
    }
    return level;
}

bool Factory::GetLevelIndex(const std::string& name, std::uint32_t& index)
{
    for (std::uint32_t i = 0; i < GetLevelCount(); ++i)
    {
        if (name == LevelNames[i])
        {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace NetDemoScene
