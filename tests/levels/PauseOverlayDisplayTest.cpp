// The pause and quit overlay on the real play level, driven by scripted
// mouse and keyboard input: Escape pauses; Resume asks for the player ball;
// a click on the ball with the pause cursor resumes; Exit opens the quit
// dialog, whose No closes it and Yes returns to the main menu; Restart
// starts the level afresh.
#include "PlayLevelTestSupport.h"

#include "framework/Velkor_Text.h"
#include "input/Input_KeyCodes.h"

#include <map>

namespace pause_overlay_display_test
{

using namespace BrillowTest;
using Event = Harness::InputEvent;

// Where the player ball waits, and the buttons' centres (window pixels, y up).
constexpr WindowPixel Ball = FieldPixel({180.0f, 120.0f});
constexpr WindowPixel Resume = FieldPixel({-90.0f, 10.0f});
constexpr WindowPixel Exit = FieldPixel({90.0f, 10.0f});
constexpr WindowPixel Restart = FieldPixel({1.0f, -105.0f});
constexpr WindowPixel Yes = FieldPixel({-90.0f, -105.0f});
constexpr WindowPixel No = FieldPixel({110.0f, -104.0f});

// A move to a pixel in a frame, and a click there five frames later.
struct Click
{
    std::uint32_t frame;
    WindowPixel at;
};

const char* const OverlayNames[] = {"PauseScreen",   "PauseMouse", "PausedMouse2", "ResumeButton",
                                    "RestartButton", "ExitButton", "QuitScreen",   "QuitYesButton",
                                    "QuitNoButton",  "ResumeText"};

class PauseOverlayDisplayTest : public PlayLevelDisplayTest
{
protected:
    // The script: the mouse on the ball from frame 100, Escape at 150, then
    // each click's move and press.
    static std::vector<Event> Script(const std::vector<Click>& clicks)
    {
        std::vector<Event> events;
        const auto add = [&events](std::uint32_t frame, Event::Kind kind, WindowPixel at, std::uint8_t key)
        {
            Event event;
            event.frame = frame;
            event.kind = kind;
            event.x = at.x;
            event.y = at.y;
            event.virtualKey = key;
            events.push_back(event);
        };
        const std::uint8_t escape = Input::ToVirtualKey(Input::Key::Escape);
        add(100, Event::Kind::Move, Ball, 0);
        add(150, Event::Kind::KeyDown, {}, escape);
        add(151, Event::Kind::KeyUp, {}, escape);
        for (const Click& click : clicks)
        {
            add(click.frame, Event::Kind::Move, click.at, 0);
            add(click.frame + 5, Event::Kind::Press, {}, 1);
            add(click.frame + 6, Event::Kind::Release, {}, 1);
        }
        return events;
    }

    GameLevel& Play(const std::vector<Click>& clicks)
    {
        GameLevel& level = EnterPlay(Script(clicks));
        // The menu's intro never ran here: the player ball follows the mouse.
        game->introRunning = 0;
        RunTo(149);
        ASSERT_PLAYING();
        return level;
    }

    void ASSERT_PLAYING() { EXPECT_EQ(Level()->paused, 0); }

    void RunTo(std::uint32_t frame)
    {
        while (FrameNumber() < frame)
        {
            Frame();
        }
    }

    // The overlay objects shown now.
    std::map<std::string, bool> Shown() const
    {
        std::map<std::string, bool> shown;
        for (const char* name : OverlayNames)
        {
            const Velkor::GameObject* object = FindObject<Velkor::GameObject>(game, name);
            EXPECT_NE(object, nullptr) << name;
            shown[name] = object != nullptr && object->GetVisible();
        }
        return shown;
    }

    static std::map<std::string, bool> Showing(std::initializer_list<const char*> names)
    {
        std::map<std::string, bool> shown;
        for (const char* name : OverlayNames)
        {
            shown[name] = false;
        }
        for (const char* name : names)
        {
            shown[name] = true;
        }
        return shown;
    }

    std::array<std::uint8_t, 3> Flags() const
    {
        return {Level()->paused, Level()->quitDialogOpen, Level()->resumePrompt};
    }
};

const auto PauseShows = {"PauseScreen",  "PauseMouse",    "PausedMouse2",
                         "ResumeButton", "RestartButton", "ExitButton"};

TEST_F(PauseOverlayDisplayTest, ResumeNeedsThePromptAndAClickOnTheBall)
{
    Play({{160, Ball}, {180, Resume}, {200, Ball}});
    EXPECT_EQ(Shown(), Showing({}));
    RunTo(152);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(Shown(), Showing(PauseShows));
    const Velkor::GameObject* cursor = FindObject<Velkor::GameObject>(game, "PauseMouse");
    EXPECT_FLOAT_EQ(cursor->GetZOrder(), 10.0f);
    EXPECT_FLOAT_EQ(cursor->GetPositionX(), 180.0f);
    EXPECT_FLOAT_EQ(cursor->GetPositionY(), 120.0f);

    RunTo(175);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 0, 0})) << "a click on the ball without the prompt";
    RunTo(190);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(Shown(), Showing({"PauseScreen", "PauseMouse", "PausedMouse2", "ResumeText"}));
    EXPECT_EQ(FindObject<Velkor::Text>(game, "ResumeText")->GetText(), "Return to yourself to continue!");

    RunTo(206);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{0, 0, 0}));
    Frame();
    EXPECT_EQ(Shown(), Showing({}));
    EXPECT_FLOAT_EQ(cursor->GetZOrder(), 0.0f);
}

TEST_F(PauseOverlayDisplayTest, ExitOpensTheQuitDialogWhoseNoClosesItAndYesGoesToTheMenu)
{
    Play({{160, Exit}, {175, Resume}, {190, No}, {205, Exit}, {220, Yes}});
    game->stage = 3;
    RunTo(170);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 1, 0}));
    EXPECT_EQ(Shown(), Showing({"PauseScreen", "PauseMouse", "PausedMouse2", "QuitScreen", "QuitYesButton",
                                "QuitNoButton"}));
    RunTo(185);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 1, 0})) << "the hidden Resume cannot be clicked";
    RunTo(200);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(Shown(), Showing(PauseShows));
    RunTo(215);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{1, 1, 0}));
    RunTo(240);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
    EXPECT_EQ(StateName(), "S0");
    EXPECT_EQ(game->stage, 1);
    EXPECT_EQ(game->playerLost, 0);
}

TEST_F(PauseOverlayDisplayTest, RestartStartsTheLevelAfresh)
{
    Play({{160, Restart}});
    const std::uint32_t built = factory->GetLevelsBuilt();
    game->totalScore = 70;
    RunTo(175);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(factory->GetLevelsBuilt(), built + 1) << "a new level object";
    EXPECT_EQ(game->totalScore, 0);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 1u);
    EXPECT_EQ(Flags(), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(Shown(), Showing({}));
}

} // namespace pause_overlay_display_test
