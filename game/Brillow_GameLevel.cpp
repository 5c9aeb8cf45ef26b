/*
 * Runs the play level. OnStart hides the HUD cursor, clears the level's switches, resets the
 * game's scores to stage 1 and places the first coloured balls. Each Update then goes through an
 * opening phase that ends after 300 frames or once no coloured ball is left. After that it steps a
 * frame counter, and multiples of that counter trigger the spawn rules that RunStageRules takes
 * from the Stages row of the game's stage. While paused nothing advances, and once stageComplete
 * is set the white laser is spawned a single time.
 */
#include "game/Brillow_GameLevel.h"

#include "framework/Velkor_Random.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_ScoreTexts.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_whiteball.h"
#include "gui/GUI_HUD.h"
#include "input/Input_KeyCodes.h"

#include <vector>

// A level is no copy of another: Clone makes a plain object, as the
// framework's level does. Saving and loading are the framework level's.
CORE_DEFINE_OBJECT_BASICS(GameLevel, "GameLevel", Velkor::Level::ScriptTypeName, "Brillow_GameLevel",
                          __LINE__)
static const Core::ClassRegistrar g_gameLevelRegistrar("GameLevel", &GameLevel::Create);

// The qualified call runs Core::Object's Clone directly, so no override between it and this class
// is used.
Core::Object* GameLevel::Clone() const
{
    return Core::Object::Clone();
}

namespace
{

constexpr std::int32_t OpeningFrames = 300;
// The counter runs from 0 to 601 and then wraps to 0. As 0 is a multiple of every period, each
// rule also fires on the wrap frame.
constexpr std::int32_t CounterLast = 601;
constexpr std::int32_t ColouredWaveCap = 15;
constexpr std::int32_t EnemiesForPickups = 11;

// What a counter rule spawns; the wave of coloured balls also needs fewer
// than 15 of them on the field, the pick-ups at least 11 enemies.
enum class Rule : std::uint8_t
{
    BallWave,
    WhiteBallWave,
    SpikeBalls,
    Shield,
    PowerUpDraw,
};

// A rule fires on each counter value divisible by every; for example, 110 fires at 0, 110, 220,
// 330, 440 and 550.
struct CounterRule
{
    std::int32_t every;
    Rule rule;
};

struct StageRules
{
    // The capped rules run only while coloured + enemies stay below it.
    std::size_t cap;
    std::vector<CounterRule> capped;
    std::vector<CounterRule> always;
    // Lets RunStageRules spawn the two play lasers; it is set only for stages 4 to 6.
    bool lasers;
};

const std::vector<CounterRule> LateStageRules = {
    {110, Rule::BallWave}, {200, Rule::WhiteBallWave}, {270, Rule::SpikeBalls}};

// Stages 1 to 6, in the order their rules run.
const StageRules Stages[] = {
    {60, {{110, Rule::BallWave}, {400, Rule::WhiteBallWave}, {300, Rule::Shield}}, {}, false},
    {60,
     {{110, Rule::BallWave}, {270, Rule::SpikeBalls}, {300, Rule::PowerUpDraw}, {400, Rule::WhiteBallWave}},
     {},
     false},
    {60, LateStageRules, {{300, Rule::PowerUpDraw}}, false},
    {40, LateStageRules, {{300, Rule::PowerUpDraw}}, true},
    {40, LateStageRules, {{300, Rule::PowerUpDraw}}, true},
    {40, LateStageRules, {{300, Rule::PowerUpDraw}}, true},
};

} // namespace

GameLevel::GameLevel() = default;

GameLevel::~GameLevel() = default;

// The play level's switches by flag (the tutorial's hints are not among them).
constexpr PlayFlagMember<GameLevel> GameLevelFlags[] = {
    {PlayFlag::StageComplete, &GameLevel::stageComplete},
    {PlayFlag::BlackHoleActive, &GameLevel::blackHoleActive},
    {PlayFlag::BlackHoleAvailable, &GameLevel::blackHoleAvailable},
    {PlayFlag::LazerSpawned, &GameLevel::lazerSpawned},
    {PlayFlag::Lazer1Spawned, &GameLevel::lazer1Spawned},
    {PlayFlag::WhiteLazerSpawned, &GameLevel::whiteLazerSpawned},
    {PlayFlag::Paused, &GameLevel::paused},
    {PlayFlag::QuitDialogOpen, &GameLevel::quitDialogOpen},
    {PlayFlag::ResumePrompt, &GameLevel::resumePrompt},
};

// Looks the flag up in GameLevelFlags and returns a pointer into this level, which is how other
// code such as the lasers reads and writes these switches.
std::uint8_t* GameLevel::GetPlayFlag(PlayFlag flag)
{
    return FindPlayFlag(*this, GameLevelFlags, flag);
}

void GameLevel::DropPlayerBalls(float dx, float dy)
{
    ScatterBalls(dx, dy);
}

void GameLevel::OnStart()
{
    MyGame* game = MyGame::Of(*this);
    if (game != nullptr && game->GetHUD() != nullptr)
    {
        game->GetHUD()->ShowCursor(false);
    }
    spawnCounter = 0;
    introActive = 1;
    blackHoleAvailable = 1;
    blackHoleActive = 0;
    stageComplete = 0;
    lazerSpawned = 0;
    lazer1Spawned = 0;
    lasersEnabled = 0;
    whiteLazerSpawned = 0;
    paused = 0;
    quitDialogOpen = 0;
    resumePrompt = 0;
    if (game != nullptr)
    {
        game->totalScore = 0;
        game->levelScore = 0;
        game->pointsNeeded = 10;
        game->stage = 1;
    }
    SpawnInitialBalls();
}

void GameLevel::OnEnd() {}

void GameLevel::Update(float)
{
    MyGame* game = MyGame::Of(*this);
    if (game == nullptr)
    {
        return;
    }
    // Counted once per call and used both to end the opening phase and by the stage rules.
    const std::size_t coloured = CountObjects<ball>(GetGame(), "bgc");
    // Escape only sets paused; nothing here clears it, and while it is 1 the method returns before
    // any spawning or text update.
    if (paused == 0 && game->GetKeyboard() && game->GetKeyboard()->IsTriggered(Input::Key::Escape))
    {
        paused = 1;
    }
    if (paused == 1)
    {
        return;
    }
    ScoreTexts::Set(GetGame(), "debugtext", "false");
    if (stageComplete == 0)
    {
        if (introActive == 1)
        {
            ++spawnCounter;
            // For example, clearing all five starting balls at frame 120 starts play there instead
            // of at frame 300.
            if (spawnCounter >= OpeningFrames || coloured == 0)
            {
                introActive = 0;
                spawnCounter = 0;
                // playStarted lets IsGameLost report a loss; the first wave and one white ball
                // come on the same frame.
                game->playStarted = 1;
                SpawnBallWave();
                SpawnWhiteBall();
            }
        }
        else
        {
            spawnCounter = spawnCounter < CounterLast ? spawnCounter + 1 : 0;
            RunStageRules(spawnCounter, coloured);
        }
    }
    else if (whiteLazerSpawned == 0)
    {
        // whiteLazerSpawned keeps this to one white laser until OnStart clears it.
        SpawnWhiteLaser();
        whiteLazerSpawned = 1;
    }
    WriteTexts();
}

void GameLevel::RunStageRules(std::int32_t c, std::size_t coloured)
{
    MyGame* game = MyGame::Of(*this);
    if (game->stage < 1 || game->stage > 6)
    {
        return;
    }
    const StageRules& stage = Stages[game->stage - 1];
    const std::size_t enemies =
        CountObjects<SpikeBall>(GetGame(), "ss") + CountObjects<whiteball>(GetGame(), "wb");
    const auto run = [&](const std::vector<CounterRule>& rules)
    {
        for (const CounterRule& rule : rules)
        {
            // Example: at c = 330 the 110 rule fires, but the 300 and 400 rules do not.
            if (c % rule.every != 0)
            {
                continue;
            }
            switch (rule.rule)
            {
            case Rule::BallWave:
                if (coloured < ColouredWaveCap)
                {
                    SpawnBallWave();
                }
                break;
            case Rule::WhiteBallWave:
                SpawnWhiteBallWave();
                break;
            case Rule::SpikeBalls:
                SpawnSpikeBalls();
                break;
            case Rule::Shield:
            case Rule::PowerUpDraw:
                if (enemies < EnemiesForPickups)
                {
                    break;
                }
                // Shield always gives a shield. For PowerUpDraw, a RandomInt(1, 2) result of 1
                // gives a shield and otherwise a black hole, which appears only if one is still
                // available.
                if (rule.rule == Rule::Shield || Velkor::RandomInt(1, 2) == 1)
                {
                    SpawnShieldPickup();
                }
                else
                {
                    SpawnBlackHole();
                }
                break;
            }
        }
    };
    // Example with cap 40: 30 coloured balls and 12 enemies make 42, so the capped rules are
    // skipped while the always rules still run.
    if (coloured + enemies < stage.cap)
    {
        run(stage.capped);
    }
    run(stage.always);
    if (!stage.lasers)
    {
        return;
    }
    // Each laser kind stays single: its spawned switch is set here and is written back to 0 by
    // LazerRules when the beam ends.
    if (lasersEnabled != 0)
    {
        if (c % 300 == 0 && CountObjects<LazerClass>(GetGame(), "lz") < 8 && lazerSpawned == 0)
        {
            SpawnLaser();
            lazerSpawned = 1;
        }
        if (c % 500 == 0 && CountObjects<Lazer1Class>(GetGame(), "lz1") < 6 && lazer1Spawned == 0)
        {
            SpawnLaser1();
            lazer1Spawned = 1;
        }
    }
    // Checked after the laser block, so the first laser can come on a later call at the earliest;
    // lasersEnabled then stays 1 until OnStart.
    if (game->levelScore >= 10)
    {
        lasersEnabled = 1;
    }
}

void GameLevel::WriteTexts()
{
    ScoreTexts::WriteScores(MyGame::Of(*this));
}
