/*
 * Builds the game program's command line, puts the game under the run harness and writes the log
 * line that the harness records for each frame. MakeBrillowCommandLine names the program and adds
 * the harness run options. CreateBrillowProgram makes the game from the options' seed and hands it
 * to a RunHarness as a rendering application, together with DescribeBrillowFrame.
 * DescribeBrillowFrame reads the MyGame instance: the level, the level machine's state, the game
 * counters and the play flags. It then appends what DescribeScreen finds among the current level's
 * objects, as space-separated name=value fields.
 */
#include "Brillow_Program.h"

#include "audio/Sound_Engine.h"
#include "framework/Velkor_Layer.h"
#include "framework/Velkor_Level.h"
#include "framework/Velkor_Sound.h"
#include "framework/Velkor_Text.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_GameButton.h"
#include "game/Brillow_IntroClass.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_PlayerBall.h"
#include "levels/Brillow_Application.h"
#include "levels/Brillow_MyLevelFactory.h"

#include <sstream>

namespace
{

// The play level's pause and quit overlay, by object name.
const char* const OverlayNames[] = {"PauseScreen",   "PauseMouse", "PausedMouse2", "ResumeButton",
                                    "RestartButton", "ExitButton", "QuitScreen",   "QuitYesButton",
                                    "QuitNoButton",  "ResumeText"};

// What the screen shows: the player ball's place and state, the intro's
// picture, opacity and visibility, every button's frame and hover byte,
// every sound's play count, the listener gain, the window mode, the score
// text, the overlay objects shown (in the play level), the resume prompt
// while shown and every coloured and white ball's place.
std::string DescribeScreen(MyGame& game)
{
    // The line opens with a space so it can be appended straight after DescribeBrillowFrame's
    // fields.
    std::ostringstream line;
    line << " ball=";
    if (PlayerBall* ball = FindObject<PlayerBall>(&game, "playerball"))
    {
        line << ball->GetPosition().x << "," << ball->GetPosition().y << ","
             << PlayerBall::GetBallStateName(ball->GetBallState());
    }
    else
    {
        // A missing object prints as "-", so every field name is present on every line and lines
        // stay comparable.
        line << "-";
    }
    line << " intro=";
    if (IntroClass* intro = FindObject<IntroClass>(&game, "sprite0"))
    {
        line << intro->GetCurrentFrameIndex() << "," << intro->GetOpacity() << ","
             << (intro->GetVisible() ? 1 : 0);
    }
    else
    {
        line << "-";
    }
    // Buttons and sounds are gathered in one pass over every layer, as comma-separated entries: a
    // button as name:frame:hover, a sound as name:play count.
    std::string buttons;
    std::string sounds;
    const Velkor::Level* level = game.GetCurrentLevel();
    Velkor::Layer::ObjectList objects;
    for (std::uint32_t i = 0; level != nullptr && i < level->GetLayersCount(); ++i)
    {
        // The same list object is handed to each layer in turn.
        level->GetLayer(i)->GetGameObjects(objects);
        for (const Core::RefPtr<Velkor::GameObject>& object : objects)
        {
            // The sound test sits in the else branch, so an object that passes the button test is
            // reported only as a button.
            if (const auto* button = dynamic_cast<const GameButton*>(object.Get()))
            {
                buttons += (buttons.empty() ? "" : ",") + button->GetName() + ":" +
                           std::to_string(button->GetCurrentFrameIndex()) + ":" +
                           std::to_string(button->hovered);
            }
            else if (const auto* sound = dynamic_cast<const Velkor::Sound*>(object.Get()))
            {
                sounds += (sounds.empty() ? "" : ",") + sound->GetName() + ":" +
                          std::to_string(sound->GetPlayCount());
            }
        }
    }
    line << " buttons=" << (buttons.empty() ? "-" : buttons) << " sounds=" << (sounds.empty() ? "-" : sounds);
    const SoundEngine* sound = game.GetSoundEngine();
    // A gain of -1 marks a game that has no sound engine.
    line << " gain=" << (sound != nullptr ? sound->GetMasterVolume() : -1.0f);
    line << " fullscreen=" << (game.IsFullScreen() ? 1 : 0);
    const Velkor::Text* score = FindObject<Velkor::Text>(&game, "scoreText");
    line << " score=" << (score != nullptr ? "\"" + score->GetText() + "\"" : std::string("-"));
    std::string overlay;
    // Overlay names are gathered only when the current level carries play flags, which is the play
    // level. Elsewhere the field stays "-".
    if (PlayLevelFlags::OfCurrentLevel(&game) != nullptr)
    {
        for (const char* name : OverlayNames)
        {
            const Velkor::GameObject* object = FindObject<Velkor::GameObject>(&game, name);
            if (object != nullptr && object->GetVisible())
            {
                overlay += (overlay.empty() ? "" : ",") + std::string(name);
            }
        }
    }
    line << " overlay=" << (overlay.empty() ? "-" : overlay);
    // The resume prompt's text is printed only while it is visible.
    const Velkor::Text* prompt = FindObject<Velkor::Text>(&game, "ResumeText");
    line << " prompt="
         << (prompt != nullptr && prompt->GetVisible() ? "\"" + prompt->GetText() + "\"" : std::string("-"));
    // Every coloured and white ball on the field, in layer order.
    std::string balls;
    std::vector<Velkor::GameObject*> found;
    // All "bgc" balls are listed before any "wb" ball.
    for (const char* name : {"bgc", "wb"})
    {
        FindAllObjects<Velkor::GameObject>(&game, name, found);
        for (const Velkor::GameObject* ball : found)
        {
            std::ostringstream place;
            // Exact enough to tell any two floats apart.
            place.precision(9);
            place << name << ":" << ball->GetPosition().x << "," << ball->GetPosition().y;
            // Entries are joined with ";" because each entry already uses commas between its
            // coordinates.
            balls += (balls.empty() ? "" : ";") + place.str();
        }
    }
    line << " balls=" << (balls.empty() ? "-" : balls);
    return line.str();
}

} // namespace

Engine::CommandLine MakeBrillowCommandLine(Harness::RunOptions& options)
{
    Engine::CommandLine commandLine("brillow");
    // The same program name goes into the options, so the harness knows which program it runs.
    options.program = "brillow";
    Harness::AddRunOptions(commandLine, options);
    return commandLine;
}

std::string DescribeBrillowFrame()
{
    MyGame* game = MyGame::GetInstance();
    if (game == nullptr)
    {
        // Before the game exists, the whole line is just "no game".
        return "no game";
    }
    std::string line;
    const auto add = [&line](const std::string& name, const std::string& value)
    { line += (line.empty() ? "" : " ") + name + "=" + value; };
    // Every value is cast to long long so that bools and unsigned counters print as plain
    // integers, for example true as "1".
    const auto number = [](auto value) { return std::to_string(static_cast<long long>(value)); };

    const Velkor::Level* level = game->GetCurrentLevel();
    // The level prints as index:name, or "-" when no level is current.
    add("level", level != nullptr ? number(game->GetCurrentLevelIndex()) + ":" + level->GetName() : "-");
    if (const auto* factory = dynamic_cast<const MyLevelFactory*>(game->GetLevelFactory().Get()))
    {
        add("built", number(factory->GetLevelsBuilt()));
    }
    std::string state = "-";
    // The state stays "-" until the level machine has passed its first update.
    if (game->levelSM && !game->levelSM->IsFirstUpdate())
    {
        if (const auto* current = game->levelSM->GetCurrentState())
        {
            state = current->name;
        }
    }
    add("LevelSM", state);
    add("stage", number(game->stage));
    add("totalScore", number(game->totalScore));
    add("levelScore", number(game->levelScore));
    add("pointsNeeded", number(game->pointsNeeded));
    add("playStarted", number(game->playStarted));
    add("startRequested", number(game->startRequested));
    add("tutorialRequested", number(game->tutorialRequested));
    add("playerLost", number(game->playerLost));
    add("backToMenuRequested", number(game->backToMenuRequested));
    add("creditsRequested", number(game->creditsRequested));
    add("optionsRequested", number(game->optionsRequested));
    add("muted", number(game->muted));
    add("introRunning", number(game->introRunning));
    PlayLevelFlags* flags = PlayLevelFlags::OfCurrentLevel(game);
    std::string carried;
    // Every flag up to PlayFlagCount is asked for. Only those that ReadPlayFlag reports are
    // listed, as name:value, and the field is "-" off the play level.
    for (std::uint32_t i = 0; flags != nullptr && i < PlayFlagCount; ++i)
    {
        const auto flag = static_cast<PlayFlag>(i);
        std::uint32_t value = 0;
        if (flags->ReadPlayFlag(flag, value))
        {
            carried +=
                (carried.empty() ? "" : ",") + std::string(GetPlayFlagName(flag)) + ":" + number(value);
        }
    }
    add("flags", carried.empty() ? "-" : carried);
    // DescribeScreen's text begins with a space, so the two parts join as one line.
    return line + DescribeScreen(*game);
}

Core::RefPtr<Engine::Application> CreateBrillowProgram(const Harness::RunOptions& options)
{
    // The seed, if any, reaches the level factory through here.
    Core::RefPtr<Engine::Application> game = CreateBrillowApplication(options.seed);
    // The harness is given the same game, seen as a rendering application.
    Core::RefPtr<Engine::RenderingApplication> rendering(
        dynamic_cast<Engine::RenderingApplication*>(game.Get()));
    return Core::RefPtr<Engine::Application>(
        new ("Brillow_Program", __LINE__) Harness::RunHarness(options, rendering, &DescribeBrillowFrame));
}
