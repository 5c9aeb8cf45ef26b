// The contact rules as one table: (level index, first name, second name or
// the static geometry) -> (contact, restitution, friction, one-way).
#include "GameTestSupport.h"

#include "framework/Velkor_Sprite.h"
#include "game/Brillow_BonusLazerClass.h"

#include <gtest/gtest.h>

#include <optional>

namespace contact_rules_display_test
{

using namespace BrillowTest;

// Ten plain levels, so that an index past the game's nine can be current.
class TenLevels : public Velkor::LevelFactory
{
public:
    // Reports ten levels, indices 0 to 9, so ChangeLevel(9) reaches an index one past the game's
    // nine. The table's level-9 rows expect every pair to collide with the passed-in coefficients
    // left as they were.
    std::uint32_t GetLevelCount() override { return 10; }
    // The index is ignored, and each call returns a fresh, empty Velkor::Level.
    Velkor::Level* CreateLevel(std::uint32_t) override { return new Velkor::Level(); }
};

// One row: the level to make current, the two names handed to OnContact, and the expected answer.
// Restitution, friction and one-way are only checked when contact is true, so rows expecting no
// contact carry R and F as filler.
struct ContactCase
{
    // The loop changes level only when this differs from the current index. Keeping rows of one
    // level together therefore saves a change and a tick for each row.
    std::uint32_t level;
    const char* first;
    // Null: the layer's static geometry.
    const char* second;
    bool contact;
    float restitution;
    float friction;
    bool oneWay;
};

// R and F equal the 0.3 and 0.5 the test passes in before each call, so a row expecting R or F
// says that rule left that coefficient untouched.
constexpr float R = 0.3f;
constexpr float F = 0.5f;

// Rows run in order against one game. For example, the row {1, "playerball", "ui", true, R, 0.0f,
// true} expects restitution kept at 0.3, friction set to 0, and the one-way flag raised.
const ContactCase Cases[] = {
    // General rules, asked in level 0; each pair also the other way round.
    {0, "bgc", "bgc", true, 1.0f, 0.0f, false},
    {0, "wb", "wb", true, 1.0f, 0.0f, false},
    {0, "lz", "wb", true, 1.0f, 0.0f, false},
    {0, "wb", "lz1", true, 1.0f, 0.0f, false},
    {0, "bgc", "lz", true, 1.0f, 0.0f, false},
    {0, "lz1", "bgc", true, 1.0f, 0.0f, false},
    {0, "ui", "bgc", true, 1.0f, 0.0f, false},
    {0, "wb", "ui", true, 0.0f, 0.0f, false},
    {0, "ss", "lz", true, 0.0f, 0.0f, false},
    {0, "lz1", "ss", true, 0.0f, 0.0f, false},
    {0, "wb", "bgc", false, R, F, false},
    {0, "bgc", "wb", false, R, F, false},
    {0, "ss", "wb", false, R, F, false},
    {0, "wb", "bup", false, R, F, false},
    {0, "bhpu", "wb", false, R, F, false},
    {0, "wb", "blz", false, R, F, false},
    {0, "playerball", "wb", false, R, F, false},
    {0, "wb", "PausedMouse2", false, R, F, false},
    {0, "bup", "bgc", false, R, F, false},
    {0, "bgc", "bhpu", false, R, F, false},
    {0, "blz", "bgc", false, R, F, false},
    {0, "bgc", "PausedMouse2", false, R, F, false},
    {0, "ss", "bup", false, R, F, false},
    {0, "bhpu", "ss", false, R, F, false},
    {0, "ss", "blz", false, R, F, false},
    {0, "lz", "playerball", false, R, F, false},
    {0, "PausedMouse2", "lz", false, R, F, false},
    {0, "playerball", "lz1", false, R, F, false},
    {0, "lz1", "PausedMouse2", false, R, F, false},
    {0, "blz", "bup", false, R, F, false},
    {0, "bhpu", "blz", false, R, F, false},
    {0, "playerball", "blz", false, R, F, false},
    {0, "blz", "PausedMouse2", false, R, F, false},
    {0, "bup", "PausedMouse2", false, R, F, false},
    {0, "PausedMouse2", "bhpu", false, R, F, false},
    {0, "playerball", "PausedMouse2", false, R, F, false},
    {0, "ss", "ss", true, R, F, false},
    {0, "playerball", "bgc", true, R, F, false},
    {0, "wb", nullptr, true, 1.0f, 0.0f, false},
    {0, "bgc", nullptr, true, 1.0f, 0.0f, false},
    {0, "playerball", nullptr, true, R, F, false},
    {0, "whiteball", nullptr, true, R, F, false},
    // Only the play rules know the prototypes and the picture "ui".
    {0, "ball", "ui", true, R, F, false},
    {0, "playerball", "ui", true, R, F, false},
    {0, "ball", "playerball", true, R, F, false},
    // Play rules, in level 1 and in the tutorial (4).
    {1, "playerball", "ui", true, R, 0.0f, true},
    {1, "ui", "playerball", false, R, F, false},
    {1, "ball", "ui", true, 1.0f, F, true},
    {1, "ui", "ball", false, R, F, false},
    {4, "whiteball", "ui", true, R, F, true},
    {4, "ui", "whiteball", false, R, F, false},
    {1, "ball", "playerball", false, R, F, false},
    {1, "playerball", "ball", false, R, F, false},
    {4, "ball", "whiteball", false, R, F, false},
    {1, "whiteball", "ball", false, R, F, false},
    {1, "whiteball", "playerball", false, R, F, false},
    {4, "playerball", "whiteball", false, R, F, false},
    // ... which hand everything else over to the general rules.
    {1, "playerball", "lz", false, R, F, false},
    {1, "bgc", "bgc", true, 1.0f, 0.0f, false},
    {4, "bgc", "wb", false, R, F, false},
    {1, "wb", "ui", true, 0.0f, 0.0f, false},
    {1, "whiteball", nullptr, true, R, 0.0f, false},
    {4, "ui", nullptr, true, R, 0.0f, false},
    {1, "bgc", nullptr, true, 1.0f, 0.0f, false},
    {1, "playerball", nullptr, true, R, F, false},
    // The other screens use the general rules; an index past them collides
    // everything with the coefficients untouched.
    {2, "wb", "bgc", false, R, F, false},
    {3, "bgc", "bgc", true, 1.0f, 0.0f, false},
    {5, "lz", "playerball", false, R, F, false},
    {6, "ss", "bup", false, R, F, false},
    {7, "wb", nullptr, true, 1.0f, 0.0f, false},
    {8, "bgc", "bgc", true, 1.0f, 0.0f, false},
    {9, "bgc", "wb", true, R, F, false},
    {9, "bgc", "bgc", true, R, F, false},
    {9, "ui", "playerball", true, R, F, false},
};

class ContactRulesDisplayTest : public MyGameDisplayTest
{
protected:
    MyGame& MakeTenLevelGame()
    {
        // Builds the game over the ten-level factory at start index 0 and stores it in the
        // fixture's game member before handing it back.
        game = new MyGame(new TenLevels(), MyGame::GetDisplayRequest(), 0);
        // No level machine: the test chooses the level.
        game->levelSM.Reset();
        return *game;
    }

    // A bare sprite carrying only a name, since OnContact is driven here by names alone.
    Core::RefPtr<Velkor::Sprite> Named(const char* name)
    {
        Core::RefPtr<Velkor::Sprite> sprite(new Velkor::Sprite());
        sprite->SetName(name);
        return sprite;
    }
};

TEST_F(ContactRulesDisplayTest, EveryRuleAnswersByLevelAndNames)
{
    MyGame& made = MakeTenLevelGame();
    // Lets the game settle on level 0 before the loop first asks for the current index.
    Tick();
    for (const ContactCase& c : Cases)
    {
        if (made.GetCurrentLevelIndex() != c.level)
        {
            made.ChangeLevel(c.level);
            // The change is only seen after a tick; the assert below stops the run if the level
            // did not arrive.
            Tick();
        }
        ASSERT_EQ(made.GetCurrentLevelIndex(), c.level);
        const Core::RefPtr<Velkor::Sprite> first = Named(c.first);
        // A null second pointer is the static geometry of the layer.
        const Core::RefPtr<Velkor::Sprite> second = c.second != nullptr ? Named(c.second) : nullptr;
        // Reset before every row: both coefficients go back to R and F. The one-way flag is static
        // on Velkor::Game and would otherwise carry over from the row before.
        float restitution = 0.3f;
        float friction = 0.5f;
        Velkor::Game::SetOneWayCollision(false);
        const bool contact = made.OnContact(first.Get(), second.Get(), restitution, friction);
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ": " << c.first << " with "
                                          << (c.second != nullptr ? c.second : "static geometry"));
        EXPECT_EQ(contact, c.contact);
        // A rejected contact leaves nothing to check, so the coefficients and flag are compared
        // only when the pair collides.
        if (contact)
        {
            EXPECT_FLOAT_EQ(restitution, c.restitution);
            EXPECT_FLOAT_EQ(friction, c.friction);
            EXPECT_EQ(Velkor::Game::GetOneWayCollision(), c.oneWay);
        }
    }
    // Leaves the static flag cleared for whatever test runs next.
    Velkor::Game::SetOneWayCollision(false);
}

// In levels 1 and 4, the laser named "blz" touches the static geometry and a sprite named
// "WhiteLazer" either way round only at InSpeed. At OutSpeed all three calls return false.
TEST_F(ContactRulesDisplayTest, TheWhiteLaserWaitsAtTheWallButNothingStopsItsSweep)
{
    MyGame& made = MakeTenLevelGame();
    Tick();
    // One laser reused across both levels; only its speed changes between passes.
    const Core::RefPtr<BonusLazerClass> laser(new BonusLazerClass());
    laser->SetName("blz");
    const Core::RefPtr<Velkor::Sprite> prototype = Named("WhiteLazer");
    for (const std::uint32_t level : {1u, 4u})
    {
        made.ChangeLevel(level);
        Tick();
        ASSERT_EQ(made.GetCurrentLevelIndex(), level);
        for (const bool sweeping : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "level " << level << (sweeping ? ", sweeping" : ", waiting"));
            // The expected contact is the inverse of the sweeping flag, because the speed constant
            // alone selects the case.
            laser->speed = sweeping ? BonusLazerRules::OutSpeed : BonusLazerRules::InSpeed;
            float restitution = 0.3f;
            float friction = 0.5f;
            // The three calls share one pair of coefficients, and only the returned bool is
            // checked.
            EXPECT_EQ(made.OnContact(laser.Get(), nullptr, restitution, friction), !sweeping);
            EXPECT_EQ(made.OnContact(laser.Get(), prototype.Get(), restitution, friction), !sweeping);
            EXPECT_EQ(made.OnContact(prototype.Get(), laser.Get(), restitution, friction), !sweeping);
        }
    }
    // A white laser of another name is no sweeping laser.
    laser->SetName("WhiteLazer");
    float restitution = 0.3f;
    float friction = 0.5f;
    // The same object keeps level 4 and OutSpeed from the last pass; only the name differs, and
    // now the static geometry stops it.
    EXPECT_TRUE(made.OnContact(laser.Get(), nullptr, restitution, friction));
}

} // namespace contact_rules_display_test
