/*
 * Drives the tutorial level frame by frame. Each Update counts the clones by their short names and
 * lets an intro countdown run. After that, a wrapping frame counter times the spawns: stage 1
 * follows a script driven by the hints, stages 2 to 6 spawn waves from a table, and a completed
 * stage gets one white laser. Other objects reach the level's switches through the PlayFlag table
 * and the two overrides for the wider black-hole word. The script's place is saved after the
 * level's record.
 */
#include "game/Brillow_TutorialClass.h"

#include "framework/Velkor_Random.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_MyGame.h"
#include "game/Brillow_ScoreTexts.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_VisibilityClasses.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_bubblesheildpowerup.h"
#include "game/Brillow_whiteball.h"
#include "gui/GUI_HUD.h"

#include <string>
#include <vector>

BRILLOW_DEFINE_LEVEL_CLASS_OWN_PERSISTENCE(TutorialClass)

namespace
{

// The intro countdown lasts 300 updates, or ends sooner once no coloured ball is out.
constexpr std::int32_t CountdownFrames = 300;
// frameCounter wraps from 601 to 0. After the countdown it first reads 1, so a 300-frame rule
// fires first at 300, then at 600, and again two frames later at 0.
constexpr std::int32_t CounterLast = 601;
// The script stops while this many coloured, white and spike balls are out.
constexpr std::size_t ScriptCap = 40;
// Stage waves add coloured balls only while fewer than 15 are out.
constexpr std::size_t ColouredWaveCap = 15;
// Enemies (white and spike balls) a power-up needs on the field, plus one.
constexpr std::size_t EnemiesForPowerUp = 10;
// LazerCap and Lazer1Cap bound how many laser clones of each kind may already be out before
// another is spawned.
constexpr std::size_t LazerCap = 8;
constexpr std::size_t Lazer1Cap = 6;

// True at every multiple of frames, including a counter of 0.
bool Every(std::int32_t counter, std::int32_t frames)
{
    return counter % frames == 0;
}

// A hint has been shown and reported it; false without the hint.
template <class Hint> bool IsDone(const Velkor::Game* game, const char* name)
{
    const Hint* hint = FindObject<Hint>(game, name);
    return hint != nullptr && hint->done == 1;
}

template <class Hint> void ClearDone(const Velkor::Game* game, const char* name)
{
    // A missing hint leaves nothing to clear.
    if (Hint* hint = FindObject<Hint>(game, name))
    {
        hint->done = 0;
    }
}

// The wave rules of stages 2 to 6: the cap on coloured + white + spike
// balls, and whether it holds back every rule (stage 2) or only the
// coloured, white and spike balls.
struct WaveRules
{
    std::size_t cap;
    bool capsPowerUps;
    // whiteEvery200 and whiteEvery400 choose the interval of the white-ball rule; lazers lets
    // RunLazers run.
    bool whiteEvery200;
    bool whiteEvery400;
    bool lazers;
};

// Indexed by stage minus 2. Only stage 2 uses the 400-frame white rule and lets the cap hold back
// power-ups; stages 4 to 6 add lasers, and stage 4 has the lower cap of 40.
constexpr WaveRules StageWaves[] = {
    {60, true, false, true, false},  // stage 2
    {60, false, true, false, false}, // stage 3
    {40, false, true, false, true},  // stage 4
    {60, false, true, false, true},  // stage 5
    {60, false, true, false, true},  // stage 6
};

} // namespace

// Taken once at the start of each Update, so balls spawned during a frame are counted only from
// the next frame.
struct TutorialClass::Counts
{
    std::size_t coloured = 0;
    std::size_t white = 0;
    std::size_t spike = 0;
    std::size_t lazers = 0;
    std::size_t lazers1 = 0;
};

TutorialClass::TutorialClass() = default;

TutorialClass::~TutorialClass() = default;

// The tutorial's switches by flag: it has no pause and its overlay, and its
// `blackHoleActive` is wider than a byte.
constexpr PlayFlagMember<TutorialClass> TutorialClassFlags[] = {
    {PlayFlag::StageComplete, &TutorialClass::stageComplete},
    {PlayFlag::BlackHoleAvailable, &TutorialClass::blackHoleAllowed},
    {PlayFlag::LazerSpawned, &TutorialClass::lazerSpawned},
    {PlayFlag::Lazer1Spawned, &TutorialClass::lazer1Spawned},
    {PlayFlag::WhiteLazerSpawned, &TutorialClass::whiteLazerSpawned},
    {PlayFlag::HintIntro, &TutorialClass::hintIntro},
    {PlayFlag::HintNextBlue, &TutorialClass::hintNextBlue},
    {PlayFlag::HintNextEnemy, &TutorialClass::hintNextEnemy},
    {PlayFlag::HintAnotherEnemy, &TutorialClass::hintAnotherEnemy},
    {PlayFlag::HintMore, &TutorialClass::hintMore},
    {PlayFlag::HintDestroy, &TutorialClass::hintDestroy},
    {PlayFlag::HintObstacles, &TutorialClass::hintObstacles},
    {PlayFlag::HintPowerUp1, &TutorialClass::hintPowerUp1},
    {PlayFlag::HintInvincible, &TutorialClass::hintInvincible},
    {PlayFlag::HintNextLevel, &TutorialClass::hintNextLevel},
};

// Looks the flag up in TutorialClassFlags. BlackHoleActive is not in that table; it goes only
// through the two overrides below.
std::uint8_t* TutorialClass::GetPlayFlag(PlayFlag flag)
{
    return FindPlayFlag(*this, TutorialClassFlags, flag);
}

bool TutorialClass::ReadPlayFlag(PlayFlag flag, std::uint32_t& value)
{
    if (flag == PlayFlag::BlackHoleActive)
    {
        value = blackHoleActive;
        return true;
    }
    // Every other flag falls back to the PlayLevelFlags handling.
    return PlayLevelFlags::ReadPlayFlag(flag, value);
}

bool TutorialClass::WritePlayFlag(PlayFlag flag, std::uint32_t value)
{
    if (flag == PlayFlag::BlackHoleActive)
    {
        blackHoleActive = value;
        return true;
    }
    return PlayLevelFlags::WritePlayFlag(flag, value);
}

void TutorialClass::DropPlayerBalls(float dx, float dy)
{
    DropBalls(dx, dy);
}

void TutorialClass::OnStart()
{
    // Without a game or a HUD, the cursor is left as it is.
    if (GUI::HUD* hud = GetGame() != nullptr ? GetGame()->GetHUD() : nullptr)
    {
        hud->ShowCursor(false);
    }
    frameCounter = 0;
    // The countdown starts and the intro hint is raised. Every other script byte starts at 0
    // except blackHoleAllowed, so one black hole may appear.
    introCountdown = 1;
    blackHoleAllowed = 1;
    blackHoleActive = 0;
    stageComplete = 0;
    lazerSpawned = 0;
    lazer1Spawned = 0;
    lazersEnabled = 0;
    whiteLazerSpawned = 0;
    hintIntro = 1;
    hintNextBlue = 0;
    firstBallsSpawned = 0;
    hintNextEnemy = 0;
    hintAnotherEnemy = 0;
    hintMore = 0;
    hintDestroy = 0;
    hintPowerUp1 = 0;
    hintInvincible = 0;
    hintNextLevel = 0;
    hintObstacles = 0;
}

void TutorialClass::OnEnd() {}

// The script's place is in these members (the hint flags, what has been
// spawned, the counter), saved after the level's record in table order, so
// that a loaded tutorial goes on from where it was saved.
template <class Tutorial, class Visit> void TutorialClass::VisitSaved(Tutorial& tutorial, Visit visit)
{
    // Write and Read both walk this order, so adding, removing or moving a member here changes the
    // saved layout, and older saves no longer line up.
    visit(tutorial.frameCounter);
    visit(tutorial.introCountdown);
    visit(tutorial.blackHoleAllowed);
    visit(tutorial.blackHoleActive);
    visit(tutorial.stageComplete);
    visit(tutorial.lazerSpawned);
    visit(tutorial.lazer1Spawned);
    visit(tutorial.lazersEnabled);
    visit(tutorial.whiteLazerSpawned);
    visit(tutorial.hintIntro);
    visit(tutorial.hintNextBlue);
    visit(tutorial.firstBallsSpawned);
    visit(tutorial.hintNextEnemy);
    visit(tutorial.hintAnotherEnemy);
    visit(tutorial.hintMore);
    visit(tutorial.hintDestroy);
    visit(tutorial.hintPowerUp1);
    visit(tutorial.hintInvincible);
    visit(tutorial.hintNextLevel);
    visit(tutorial.hintObstacles);
}

void TutorialClass::Write(Core::File& file) const
{
    Velkor::Level::Write(file);
    VisitSaved(*this, [&file](const auto& member) { file << member; });
}

void TutorialClass::Read(Core::File& file)
{
    Velkor::Level::Read(file);
    std::uint64_t bytes = 0;
    // The member sizes are summed first: two 4-byte members (frameCounter and blackHoleActive)
    // plus eighteen single bytes make 26 bytes.
    VisitSaved(*this, [&bytes](const auto& member) { bytes += sizeof member; });
    // All or nothing: a short record leaves the members as they were.
    if (file.Failed() || !file.Require(bytes))
    {
        return;
    }
    VisitSaved(*this, [&file](auto& member) { file >> member; });
}

void TutorialClass::Update(float)
{
    MyGame* game = MyGame::Of(*this);
    // With no game, nothing runs, not even the texts.
    if (game == nullptr)
    {
        return;
    }
    Counts counts;
    counts.coloured = CountObjects<ballT>(GetGame(), "bgc");
    counts.white = CountObjects<whiteballT>(GetGame(), "wb");
    counts.spike = CountObjects<SpikeBallT>(GetGame(), "ss");
    counts.lazers = CountObjects<LazerClassT>(GetGame(), "lz");
    counts.lazers1 = CountObjects<Lazer1ClassT>(GetGame(), "lz1");
    // Any negative score is clamped to 0 before the rules below read it.
    if (game->levelScore <= 0)
    {
        game->levelScore = 0;
    }
    // Once the stage is complete, nothing more is spawned here; only the white laser and the texts
    // remain.
    if (stageComplete == 0)
    {
        if (introCountdown == 1)
        {
            ++frameCounter;
            // On the frame the countdown ends, the counter is reset and no spawn rule runs.
            if (frameCounter >= CountdownFrames || counts.coloured == 0)
            {
                introCountdown = 0;
                frameCounter = 0;
            }
        }
        else
        {
            frameCounter = frameCounter < CounterLast ? frameCounter + 1 : 0;
            // Stages outside 1 to 6 only advance the counter.
            if (game->stage == 1)
            {
                RunScript(counts);
            }
            else if (game->stage >= 2 && game->stage <= 6)
            {
                RunWaves(game->stage, counts);
            }
            // In this file, lazersEnabled goes back to 0 only through OnStart or a loaded record.
            if (game->stage >= 4 && game->stage <= 6 && game->levelScore >= 10)
            {
                lazersEnabled = 1;
            }
        }
    }
    // whiteLazerSpawned keeps this to one white laser until the byte is cleared again, either by
    // OnStart or through its play flag.
    if (stageComplete == 1 && whiteLazerSpawned == 0)
    {
        SpawnWhiteLazer();
        whiteLazerSpawned = 1;
    }
    // The score texts and the stage in "debugtext" are written every frame, whether the stage is
    // complete or not.
    WriteTexts();
}

// One frame of the first stage: each step waits for the hint before it
// to report done, and most clear that report once they have acted.
void TutorialClass::RunScript(const Counts& counts)
{
    // At the cap the whole step is skipped, hint reports included, so a hint that is done waits
    // here until enough balls are gone.
    if (counts.spike + counts.white + counts.coloured >= ScriptCap)
    {
        return;
    }
    // firstBallsSpawned limits this opening wave to once, on a 300-frame multiple with no coloured
    // ball out.
    if (Every(frameCounter, 300) && counts.coloured == 0 && firstBallsSpawned == 0)
    {
        SpawnColouredBalls();
        hintNextBlue = 1;
        firstBallsSpawned = 1;
    }
    if (IsDone<Visibility1Class>(GetGame(), "nextblue"))
    {
        SpawnWhiteBalls();
        hintNextEnemy = 1;
        ClearDone<Visibility1Class>(GetGame(), "nextblue");
    }
    if (IsDone<Visibility2Class>(GetGame(), "nextenemy"))
    {
        SpawnColouredBalls();
        SpawnSpikeBall();
        hintAnotherEnemy = 1;
        ClearDone<Visibility2Class>(GetGame(), "nextenemy");
    }
    // "anotherenemy" stays done: while fewer than two coloured balls are
    // left, more come every 300 frames.
    if (Every(frameCounter, 300) && IsDone<Visibility3Class>(GetGame(), "anotherenemy") &&
        counts.coloured < 2)
    {
        SpawnColouredBalls();
        SpawnSpikeBall();
        SpawnWhiteBalls();
        hintMore = 1;
    }
    if (IsDone<Visibility4Class>(GetGame(), "more"))
    {
        SpawnBlackHole();
        hintDestroy = 1;
        ClearDone<Visibility4Class>(GetGame(), "more");
    }
    // The two spawned bytes keep this step from spawning the lasers a second time.
    if (IsDone<Visibility5Class>(GetGame(), "destroy") && lazerSpawned == 0 && lazer1Spawned == 0)
    {
        SpawnLazer();
        SpawnLazer1();
        hintObstacles = 1;
        lazerSpawned = 1;
        lazer1Spawned = 1;
        ClearDone<Visibility5Class>(GetGame(), "destroy");
    }
    if (IsDone<Visibility6Class>(GetGame(), "obstacles"))
    {
        SpawnShieldPowerUp();
        hintPowerUp1 = 1;
        ClearDone<Visibility6Class>(GetGame(), "obstacles");
    }
    if (IsDone<Visibility7Class>(GetGame(), "powerup1"))
    {
        hintInvincible = 1;
        ClearDone<Visibility7Class>(GetGame(), "powerup1");
    }
    // The hint itself raises "Nextlevel" and completes the stage.
    if (IsDone<Visibility8Class>(GetGame(), "Invincible"))
    {
        ClearDone<Visibility8Class>(GetGame(), "Invincible");
    }
}

void TutorialClass::RunWaves(std::int32_t stage, const Counts& counts)
{
    // The caller passes only stages 2 to 6, so the index runs from 0 to 4.
    const WaveRules& rules = StageWaves[stage - 2];
    const std::size_t enemies = counts.spike + counts.white;
    // For example, at stage 4 with 25 spike and white balls and 15 coloured balls, the total of 40
    // is not below the cap, so no ball spawns.
    const bool belowCap = enemies + counts.coloured < rules.cap;
    if (belowCap)
    {
        if (Every(frameCounter, 110) && counts.coloured < ColouredWaveCap)
        {
            SpawnColouredBalls();
        }
        if (rules.whiteEvery200 && Every(frameCounter, 200))
        {
            SpawnWhiteBalls();
        }
        if (Every(frameCounter, 270))
        {
            SpawnSpikeBall();
        }
    }
    // A power-up needs at least 11 spike and white balls. At stage 2 it also needs room below the
    // cap; at later stages it does not.
    if ((belowCap || !rules.capsPowerUps) && Every(frameCounter, 300) && enemies > EnemiesForPowerUp)
    {
        RollPowerUp();
    }
    // Only stage 2 turns this rule on, and it fires at counters 0 and 400.
    if (belowCap && rules.whiteEvery400 && Every(frameCounter, 400))
    {
        SpawnWhiteBalls();
    }
    if (rules.lazers)
    {
        RunLazers(counts);
    }
}

void TutorialClass::RunLazers(const Counts& counts)
{
    if (lazersEnabled != 1)
    {
        return;
    }
    // lazerSpawned and lazer1Spawned allow one spawn of each kind until the byte is cleared, by
    // OnStart or through its play flag; the count caps can hold back even that one.
    if (Every(frameCounter, 300) && counts.lazers < LazerCap && lazerSpawned == 0)
    {
        SpawnLazer();
        lazerSpawned = 1;
    }
    if (Every(frameCounter, 500) && counts.lazers1 < Lazer1Cap && lazer1Spawned == 0)
    {
        SpawnLazer1();
        lazer1Spawned = 1;
    }
}

void TutorialClass::RollPowerUp()
{
    if (Velkor::RandomInt(1, 2) == 1)
    {
        SpawnShieldPowerUp();
    }
    else
    {
        SpawnBlackHole();
    }
}

void TutorialClass::WriteTexts() const
{
    ScoreTexts::WriteScores(MyGame::Of(*this));
    // The stage goes to "debugtext" as a decimal only when a game is found.
    if (const MyGame* game = MyGame::Of(*this))
    {
        ScoreTexts::Set(game, "debugtext", ScoreTexts::Decimal(game->stage));
    }
}
