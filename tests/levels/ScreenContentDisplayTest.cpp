// The content of the menu and end screens as the real factory builds it:
// objects per layer, their classes, actors, collision objects, bodies and
// the values the screens' code relies on.
#include "LevelsTestSupport.h"

#include "collision/Collision_DynamicObject.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Sound.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_Text.h"
#include "game/Brillow_Level_Class0.h"
#include "game/Brillow_Lose.h"
#include "game/Brillow_Win.h"
#include "game/Brillow_copy1Lose.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace screen_content_display_test
{

using namespace BrillowTest;
using Vec = Math::Vector2D;

// Each test starts the game and runs one frame before building any screen, so a current level
// exists when the first Build switches away from it.
class ScreenContentDisplayTest : public LevelsDisplayTest
{
protected:
    void SetUp() override
    {
        LevelsDisplayTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        Start();
        Frame();
    }

    // Asks the game for level `index`, runs one frame, and only then checks that the index is
    // current. The level returned is whatever is current after that frame, so a failed switch is
    // reported by the EXPECT but still returns a level.
    Velkor::Level* Build(std::uint32_t index)
    {
        game->ChangeLevel(index);
        Frame();
        EXPECT_EQ(game->GetCurrentLevelIndex(), index);
        return game->GetCurrentLevel();
    }

    // The objects the builders made for the level, in creation order.
    const std::vector<Velkor::GameObject*>& Made(std::uint32_t index) const
    {
        // The factory's own list for that level, returned by reference: its order is the order the
        // builders made the objects in, which the tests below compare entry by entry.
        return factory->GetBuiltObjects(index);
    }

    // Linear search in creation order: with duplicate names the first object made wins, and a
    // missing name gives nullptr.
    Velkor::GameObject* Named(std::uint32_t index, const std::string& name) const
    {
        for (Velkor::GameObject* object : Made(index))
        {
            if (object->GetName() == name)
            {
                return object;
            }
        }
        return nullptr;
    }

    // Null both when no object has the name and when the object with it is not a Velkor::Sprite.
    Velkor::Sprite* Sprite(std::uint32_t index, const std::string& name) const
    {
        return dynamic_cast<Velkor::Sprite*>(Named(index, name));
    }
};

TEST_F(ScreenContentDisplayTest, EachScreenHoldsItsObjectsInOrderWithTheirClasses)
{
    // One expected screen: the level index, the level's exact class, the object count for each of
    // layers 0, 1 and 2, and the builders' objects as name and class-name pairs.
    struct Screen
    {
        std::uint32_t index;
        const std::type_info& levelClass;
        std::uint32_t counts[3];
        // In creation order: object name and class name.
        std::vector<std::pair<const char*, const char*>> objects;
    };
    // Screens 5, 6 and 7 expect a plain Velkor::Level, and the typeid comparison below is exact,
    // so a subclass there fails the test.
    const Screen screens[] = {
        {0,
         typeid(Level_Class0),
         {2, 8, 1},
         {{"sprite1", "introBG"},
          {"sprite0", "IntroClass"},
          {"buttonsound1", "ButtonSound1"},
          {"background", "Velkor::Sprite"},
          {"startButton", "startButtonClass"},
          {"tutorialButton", "tutorialButtonClass"},
          {"OptionsButton", "MainMenuOptionsButtonClass"},
          {"ExitButton", "MainMenuExit"},
          {"CreditButton", "MainMenuCreditButtonClass"},
          {"playerball", "SpriteMouseClass"}}},
        {2,
         typeid(Lose),
         {0, 4, 1},
         {{"scoreText", "Velkor::Text"},
          {"breakball", "BreakBall"},
          {"lose_background", "Velkor::Sprite"},
          {"sprite0", "Velkor::Sprite"}}},
        {3,
         typeid(Win),
         {1, 4, 1},
         {{"scoreText", "Velkor::Text"},
          {"buttonsound", "ButtonSound"},
          {"win", "Velkor::Sprite"},
          {"MainMenu", "GoToMainMenuClass"},
          {"playerball", "SpriteMouseClass"}}},
        {8,
         typeid(copy1Lose),
         {0, 5, 1},
         {{"scoreText", "Velkor::Text"},
          {"buttonsound", "ButtonSound"},
          {"lose_background", "Velkor::Sprite"},
          {"MainMenu", "GoToMainMenuClass"},
          {"playerball", "SpriteMouseClass"}}},
        {5,
         typeid(Velkor::Level),
         {0, 4, 1},
         {{"buttonsound", "ButtonSound"},
          {"CreditPage", "Velkor::Sprite"},
          {"MainMenu", "GoToMainMenuClass"},
          {"playerball", "SpriteMouseClass"}}},
        {6, typeid(Velkor::Level), {0, 1, 1}, {{"sprite0", "Velkor::Sprite"}}},
        {7,
         typeid(Velkor::Level),
         {0, 6, 1},
         {{"buttonsound", "ButtonSound"},
          {"sprite0", "Velkor::Sprite"},
          {"FullScreenButton", "FullScreenButtonClass"},
          {"MainMenu", "GoToMainMenuClass"},
          {"MuteButton", "MuteButtonClass"},
          {"playerball", "SpriteMouseClass"}}},
    };
    // SCOPED_TRACE tags every failure inside with the screen's index, since the same checks run
    // for all seven screens.
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.index);
        Velkor::Level* level = Build(screen.index);
        ASSERT_NE(level, nullptr);
        // Comparing type_info with == checks the dynamic type exactly; the level's mangled type
        // name is printed on failure.
        EXPECT_TRUE(typeid(*level) == screen.levelClass) << typeid(*level).name();
        Velkor::Layer::ObjectList objects;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            level->GetLayer(i)->GetGameObjects(objects);
            EXPECT_EQ(objects.size(), screen.counts[i]) << "layer " << i;
        }
        const std::vector<Velkor::GameObject*>& made = Made(screen.index);
        // ASSERT rather than EXPECT, so that the index loop below never reads past either list; a
        // mismatch ends the test here.
        ASSERT_EQ(made.size(), screen.objects.size());
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            EXPECT_EQ(made[i]->GetName(), screen.objects[i].first);
            // STREQ compares the class-name text, not the pointers.
            EXPECT_STREQ(made[i]->GetClassName(), screen.objects[i].second) << made[i]->GetName();
        }
    }
}

// The menu's sprites must get collision actor indexes 0, 1, 2 and so on in creation order; objects
// that are not sprites are skipped and take no index.
TEST_F(ScreenContentDisplayTest, TheMainMenusSpritesCollideByRectangleWithActorsInOrder)
{
    Build(0);
    // Only these sprites should update their collision object while idle; every other menu sprite
    // must report false.
    const char* idle[] = {"startButton", "tutorialButton", "OptionsButton", "ExitButton", "playerball"};
    std::int32_t actor = 0;
    for (Velkor::GameObject* object : Made(0))
    {
        auto* sprite = dynamic_cast<Velkor::Sprite*>(object);
        if (sprite == nullptr)
        {
            continue;
        }
        SCOPED_TRACE(sprite->GetName());
        EXPECT_EQ(sprite->GetCollisionActorIndex(), actor++);
        const Collision2D::DynamicObject* dynamic = sprite->GetDynamicCollisionObject();
        ASSERT_NE(dynamic, nullptr);
        EXPECT_EQ(dynamic->GetCollisionType(), 0);
        EXPECT_EQ(dynamic->GetCollisionThickness(), 4.0f);
        EXPECT_TRUE(dynamic->GetCanCollid(0));
        EXPECT_EQ(sprite->GetPhysicsId(), 0u);
        EXPECT_EQ(dynamic->GetUpdateOnIdle(),
                  std::find(std::begin(idle), std::end(idle), sprite->GetName()) != std::end(idle));
        // A sprite should be playing only if it is the background, the pointer ball, or its name
        // starts with "sprite" (rfind at 0 is a prefix test), as with sprite0 and sprite1.
        EXPECT_EQ(sprite->IsPlaying(), sprite->GetName() == "background" ||
                                           sprite->GetName() == "playerball" ||
                                           sprite->GetName().rfind("sprite", 0) == 0);
    }
    // The counter ends at the number of sprites met, so 9 means exactly nine of the menu's ten
    // objects are sprites.
    EXPECT_EQ(actor, 9);
    EXPECT_EQ(Sprite(0, "CreditButton")->GetZOrder(), 0.0f);
    EXPECT_EQ(Sprite(0, "startButton")->GetZOrder(), -0.1f);
    EXPECT_EQ(Sprite(0, "startButton")->GetPosition(), Vec(-242.0f, -48.0f));
    EXPECT_TRUE(Sprite(0, "sprite1")->IsHUDObject());
    EXPECT_TRUE(Sprite(0, "sprite0")->IsHUDObject());
    EXPECT_EQ(Sprite(0, "sprite0")->GetFramesCount(0), 2u);
    EXPECT_EQ(Sprite(0, "playerball")->GetAnimationsCount(), 1u);
    EXPECT_EQ(Sprite(0, "playerball")->GetFramesCount(0), 6u);
}

// The WIN screen (3) and the second lose screen (8) carry the same full pointer ball; they differ
// only in the ball's depth, the back button's height and whether the score is a HUD object.
TEST_F(ScreenContentDisplayTest, TheEndScreensCarryTheFullBallAndTheirBackButtons)
{
    struct Case
    {
        std::uint32_t index;
        float ballDepth;
        float buttonY;
        bool hudScore;
    };
    // For example, case 8 expects the ball at depth 0.2, the button at (6, -264) and the score on
    // layer 1, not HUD.
    for (const Case& c : {Case{3, 0.0f, -292.0f, true}, Case{8, 0.2f, -264.0f, false}})
    {
        SCOPED_TRACE(c.index);
        Build(c.index);
        Velkor::Sprite* ball = Sprite(c.index, "playerball");
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetAnimationsCount(), 7u);
        EXPECT_EQ(ball->GetFramesCount(5), 1u);
        EXPECT_EQ(ball->GetFrameDelay(6, 0), 0.05f);
        EXPECT_NE(ball->GetPhysicsId(), 0u);
        EXPECT_EQ(ball->GetZOrder(), c.ballDepth);
        EXPECT_EQ(ball->GetCollisionActorIndex(), 26);
        const Collision2D::DynamicObject* dynamic = ball->GetDynamicCollisionObject();
        ASSERT_NE(dynamic, nullptr);
        EXPECT_EQ(dynamic->GetCollisionType(), 1);
        EXPECT_EQ(dynamic->GetCollisionThickness(), 10.0f);
        // Layers 0 to 3 must collide with the ball and layer 4 must not; z is printed as an int
        // because a uint8_t would print as a character.
        for (std::uint8_t z = 0; z < 5; ++z)
        {
            EXPECT_EQ(dynamic->GetCanCollid(z), z < 4) << int(z);
        }
        EXPECT_EQ(Sprite(c.index, "MainMenu")->GetPosition(), Vec(6.0f, c.buttonY));
        auto* score = dynamic_cast<Velkor::Text*>(Named(c.index, "scoreText"));
        ASSERT_NE(score, nullptr);
        // A HUD score sits on layer 0, the other on layer 1.
        EXPECT_EQ(score->GetLayer()->GetIndex(), c.hudScore ? 0u : 1u);
        EXPECT_EQ(score->IsHUDObject(), c.hudScore);
        auto* sound = dynamic_cast<Velkor::Sound*>(Named(c.index, "buttonsound"));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->GetPosition(), Vec(30.0f, 0.0f));
    }
    // The first lose screen is checked apart from the other two: its death animation has 8 frames
    // and plays once without looping.
    Build(2);
    Velkor::Sprite* death = Sprite(2, "sprite0");
    EXPECT_EQ(death->GetFramesCount(0), 8u);
    EXPECT_FALSE(death->GetLoop());
}

// The credits (5) and options (7) screens carry the menu's ball but set it up differently: playing
// at depth 1 on credits, stopped at depth 0.5 with actor 8 and no idle updates on options.
TEST_F(ScreenContentDisplayTest, CreditsAndOptionsCarryTheMenuBall)
{
    Build(5);
    Velkor::Sprite* credits = Sprite(5, "playerball");
    EXPECT_TRUE(credits->IsPlaying());
    EXPECT_EQ(credits->GetZOrder(), 1.0f);
    EXPECT_EQ(Sprite(5, "MainMenu")->GetCollisionActorIndex(), 33);
    EXPECT_EQ(dynamic_cast<Velkor::Sound*>(Named(5, "buttonsound"))->GetPosition(), Vec(30.0f, 0.0f));
    Build(7);
    Velkor::Sprite* options = Sprite(7, "playerball");
    EXPECT_FALSE(options->IsPlaying());
    EXPECT_EQ(options->GetZOrder(), 0.5f);
    EXPECT_EQ(options->GetCollisionActorIndex(), 8);
    EXPECT_FALSE(options->GetDynamicCollisionObject()->GetUpdateOnIdle());
    EXPECT_EQ(Sprite(7, "MuteButton")->GetFramesCount(0), 4u);
    // The options screen's back button sits at (424, 322), unlike the end screens' buttons at x 6
    // near the bottom.
    EXPECT_EQ(Sprite(7, "MainMenu")->GetPosition(), Vec(424.0f, 322.0f));
    EXPECT_EQ(Sprite(7, "MainMenu")->GetCollisionActorIndex(), 39);
    EXPECT_FALSE(Sprite(7, "sprite0")->GetLoop());
}

} // namespace screen_content_display_test
