#include "game/Brillow_MyGame.h"

#include "core/Core_File.h"
#include "core/Core_ResourceReport.h"
#include "framework/Velkor_GameObject.h"
#include "framework/Velkor_Level.h"
#include "game/Brillow_Level_Class0.h"
#include "game/Brillow_PlayLevelFlags.h"
#include "game/Brillow_TutorialClass.h"
#include "pal/PAL_FileSystem.h"
#include "physics/Physics_PhysicsEngine.h"

namespace
{

constexpr std::int32_t StageThresholds[] = {10, 20, 30, 30, 40};

// Without its resources every picture, sound and font would be reported on a
// line of its own; one line says what is missing instead. Called before the
// engine is built, which loads the first of them.
const Core::RefPtr<Velkor::LevelFactory>&
CheckResourceFolder(const Core::RefPtr<Velkor::LevelFactory>& factory)
{
    const std::string resources = PAL::GetExecutableDirectory() + "\\Resources";
    if (!PAL::IsDirectory(resources))
    {
        Core::ReportMissingResourceFolder(
            resources, "the game's pictures, sounds and fonts, looked for beside the program",
            "scripts/play builds the game with it; the game runs on without them");
    }
    return factory;
}

} // namespace

Engine::DisplayRequest MyGame::GetDisplayRequest()
{
    return {1024, 768, 85, 0, false, true};
}

std::int32_t MyGame::GetStageThreshold(std::int32_t stage)
{
    return stage >= 1 && stage <= 5 ? StageThresholds[stage - 1] : 0;
}

MyGame::MyGame(const Core::RefPtr<Velkor::LevelFactory>& levelFactory, const Engine::DisplayRequest& request,
               std::uint32_t startingLevel)
    : Velkor::Game(CheckResourceFolder(levelFactory), request, startingLevel)
{
    SetDesiredFrameRate(60.0);
    LockFrameRate(true);
    SetMasterVolume(1.0f);
    if (Physics2D::PhysicsEngine* physics = GetPhysicsEngine())
    {
        physics->SetScale(15.0f);
        physics->SetAccuracy(150);
    }
    SetTitle("Brillow");
    SetIcon(GetDirectory() + "\\Resources\\GameIcon\\GameIcon.ico");
    levelSM = BuildLevelSM();
}

MyGame::~MyGame()
{
    levelSM.Reset();
}

MyGame* MyGame::GetInstance()
{
    return dynamic_cast<MyGame*>(Velkor::Game::GetInstance());
}

MyGame* MyGame::Of(const Velkor::GameObject& object)
{
    return dynamic_cast<MyGame*>(object.GetGame());
}

MyGame* MyGame::Of(const Velkor::Level& level)
{
    return dynamic_cast<MyGame*>(level.GetGame());
}

const char* MyGame::GetClassName() const
{
    return "MyGame";
}

std::uint32_t MyGame::GetSize() const
{
    return sizeof(MyGame);
}

void MyGame::OnGameStart()
{
    ResetGameData();
}

void MyGame::ResetGameData()
{
    totalScore = 0;
    levelScore = 0;
    pointsNeeded = 10;
    playStarted = 0;
    stage = 1;
    startRequested = 0;
    tutorialRequested = 0;
    playerLost = 0;
    backToMenuRequested = 0;
    creditsRequested = 0;
    muted = 0;
    introRunning = 1;
}

void MyGame::Update(float dt)
{
    // The menu's enter action clears the run's points and stage while the
    // level left behind still runs one more frame (its switch comes at the
    // start of the next one): a ball eaten or a white laser ending in that
    // frame would carry over. No run is under way while the menu shows.
    if (dynamic_cast<const Level_Class0*>(GetCurrentLevel()) != nullptr)
    {
        levelScore = 0;
        stage = 1;
    }
    if (levelSM)
    {
        levelSM->Update(dt);
    }
    // Stage 4 needs 30 again. Only the play level and the tutorial gather
    // points; elsewhere levelScore is 0 and pointsNeeded shows the threshold.
    // Past stage 5 (won) pointsNeeded keeps its last value.
    const std::int32_t threshold = GetStageThreshold(stage);
    if (threshold == 0)
    {
        return;
    }
    if (IsStageHeldByTutorial() && levelScore > threshold)
    {
        levelScore = threshold;
    }
    pointsNeeded = threshold - levelScore;
    if (levelScore >= threshold && !IsStageHeldByTutorial())
    {
        levelScore = 0;
        PlayLevelFlags::Write(this, PlayFlag::StageComplete, 1);
    }
}

// The tutorial's first stage ends through its script: its last scripted
// hint ("Invincible") raises "Nextlevel" and sets the points to the target.
// A quick player who reaches the target earlier is held there, so that the
// hints still to come show and the tutorial ends through "Nextlevel".
bool MyGame::IsStageHeldByTutorial() const
{
    return dynamic_cast<const TutorialClass*>(GetCurrentLevel()) != nullptr && stage == 1 &&
           PlayLevelFlags::Read(this, PlayFlag::HintNextLevel) == 0;
}

void MyGame::WriteGameState(Core::File& file) const
{
    if (levelSM)
    {
        levelSM->Write(file);
    }
    const GameData data = GetGameData();
    file << data.totalScore << data.levelScore << data.pointsNeeded << data.playStarted << data.stage;
    for (const std::uint8_t request : data.requests)
    {
        file << request;
    }
}

void MyGame::SaveGameState(Core::File& file) const
{
    WriteGameState(file);
}

bool MyGame::LoadGameState(Core::File& file)
{
    return ReadGameState(file);
}

bool MyGame::ReadGameStateRecord(Core::File& file, const LevelMachine* machine,
                                 Core::RefPtr<LevelMachine>& machineRead, GameData& data)
{
    if (file.Failed())
    {
        return false;
    }
    // The machine is read into a copy, so a record that turns out short
    // after the machine's part leaves the running machine as it was.
    Core::RefPtr<LevelMachine> copy;
    if (machine != nullptr)
    {
        copy = machine->Copy();
        copy->Read(file);
    }
    GameData read;
    file >> read.totalScore >> read.levelScore >> read.pointsNeeded >> read.playStarted >> read.stage;
    for (std::uint8_t& request : read.requests)
    {
        file >> request;
    }
    if (file.Failed())
    {
        return false;
    }
    machineRead = copy;
    data = read;
    return true;
}

bool MyGame::ReadGameState(Core::File& file)
{
    Core::RefPtr<LevelMachine> machine;
    GameData data;
    if (!ReadGameStateRecord(file, levelSM.Get(), machine, data))
    {
        return false;
    }
    if (machine)
    {
        machine->SetOwner(this);
    }
    levelSM = machine;
    SetGameData(data);
    return true;
}

MyGame::GameData MyGame::GetGameData() const
{
    return {totalScore,
            levelScore,
            pointsNeeded,
            playStarted,
            stage,
            {startRequested, tutorialRequested, playerLost, backToMenuRequested, creditsRequested,
             optionsRequested, muted, introRunning}};
}

void MyGame::SetGameData(const GameData& data)
{
    totalScore = data.totalScore;
    levelScore = data.levelScore;
    pointsNeeded = data.pointsNeeded;
    playStarted = data.playStarted;
    stage = data.stage;
    startRequested = data.requests[0];
    tutorialRequested = data.requests[1];
    playerLost = data.requests[2];
    backToMenuRequested = data.requests[3];
    creditsRequested = data.requests[4];
    optionsRequested = data.requests[5];
    muted = data.requests[6];
    introRunning = data.requests[7];
}
