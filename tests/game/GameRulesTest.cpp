// Game rules built on a level of their own, with no game running: they take
// the game from their caller and reach nothing else.
#include "framework/Velkor_GameEngines.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Sprite.h"
#include "game/Brillow_ColouredBallRules.h"
#include "game/Brillow_ExitButtonClass.h"
#include "game/Brillow_MyGame.h"
#include "input/Input_MouseImp.h"

#include <gtest/gtest.h>

#include <memory>

namespace game_rules_test
{

struct HandBuiltLevel
{
    HandBuiltLevel()
    {
        level->AddLayer(layer.Get());
        layer->AddGameObject(ball.Get());
    }
    ~HandBuiltLevel() { level->Clear(); }

    Core::RefPtr<Velkor::Level> level{new Velkor::Level()};
    Core::RefPtr<Velkor::Layer> layer{new Velkor::Layer()};
    Core::RefPtr<Velkor::Sprite> ball{new Velkor::Sprite()};
};

TEST(GameRules, AnObjectReachesTheGameThroughItsLayerAndLevel)
{
    ASSERT_EQ(Velkor::Game::GetInstance(), nullptr);
    HandBuiltLevel field;
    EXPECT_EQ(field.layer->GetLevel(), field.level.Get());
    EXPECT_EQ(field.ball->GetLevel(), field.level.Get());
    // No game runs this level.
    EXPECT_EQ(field.ball->GetGame(), nullptr);
    EXPECT_EQ(MyGame::Of(*field.ball), nullptr);
    EXPECT_EQ(MyGame::Of(*field.level), nullptr);

    // Outside a layer there is no level to go through.
    const Core::RefPtr<Velkor::Sprite> loose(new Velkor::Sprite());
    EXPECT_EQ(loose->GetLevel(), nullptr);
    EXPECT_EQ(loose->GetGame(), nullptr);

    // A cleared level lets its layers go.
    field.level->Clear();
    EXPECT_EQ(field.layer->GetLevel(), nullptr);
    EXPECT_FALSE(field.layer->IsInLevel());
}

TEST(GameRules, AColouredBallLeavesTheFieldWithoutAGame)
{
    ASSERT_EQ(Velkor::Game::GetInstance(), nullptr);
    HandBuiltLevel field;
    field.ball->SetPosition(Math::Vector2D(519.0f, -399.0f));
    ColouredBallRules::EatSweepOrLeave(nullptr, *field.ball, nullptr);
    EXPECT_FALSE(field.ball->IsBeingDestroyed());

    for (const Math::Vector2D& outside : {Math::Vector2D(521.0f, 0.0f), Math::Vector2D(-521.0f, 0.0f),
                                          Math::Vector2D(0.0f, 401.0f), Math::Vector2D(0.0f, -401.0f)})
    {
        HandBuiltLevel other;
        other.ball->SetPosition(outside);
        ColouredBallRules::EatSweepOrLeave(nullptr, *other.ball, nullptr);
        EXPECT_TRUE(other.ball->IsBeingDestroyed()) << outside.x << "," << outside.y;
    }
}

// A button on a hand-built level reads the mouse of the engines record its
// level hands down: a fresh device the test drives, with no game and no
// program-wide mouse anywhere.
TEST(GameRules, AButtonReadsTheMouseItsEnginesHand)
{
    ASSERT_EQ(Velkor::Game::GetInstance(), nullptr);
    ASSERT_EQ(Input::MouseImp::GetInstance(), nullptr);
    const Core::RefPtr<Input::MouseImp> mouse = Input::MouseImp::CreateExternal();
    const Input::KeyRecord clicked{1, 1, 0, 1, 0};
    const Input::KeyRecord held{1, 0, 1, 0, 0};
    const struct
    {
        const char* name;
        bool handed;
        std::vector<std::uint8_t> buttons;
        std::vector<Input::KeyRecord> records;
        bool click;
    } cases[] = {
        {"left button went down", true, {0}, {clicked}, true},
        {"left button held from before", true, {0}, {held}, false},
        {"right button went down", true, {2}, {clicked}, false},
        {"no button", true, {}, {}, false},
        {"no mouse in the record", false, {0}, {clicked}, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mouse->ApplyEvents(Input::MouseMotion{}, c.buttons, c.records)) << c.name;
        auto engines = std::make_shared<Velkor::GameEngines>();
        engines->mouse = c.handed ? mouse.Get() : nullptr;
        HandBuiltLevel field;
        field.level->SetEngines(engines);
        const Core::RefPtr<ExitButtonClass> button(new ExitButtonClass());
        field.layer->AddGameObject(button.Get());
        EXPECT_EQ(button->IsLeftClick(), c.click) << c.name;
        // Outside any layer or record the button has no mouse to read.
        const Core::RefPtr<ExitButtonClass> loose(new ExitButtonClass());
        EXPECT_FALSE(loose->IsLeftClick()) << c.name;
    }
}

} // namespace game_rules_test
