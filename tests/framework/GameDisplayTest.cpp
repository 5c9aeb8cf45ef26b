/*
 * Drives a Velkor::Game made by the GameDisplayTest fixture tick by tick and checks each frame
 * through the shared Log of recorded call names and the recording renderer's call list. Observers
 * and hooks that a test installs push names into that log with Record, so most expectations
 * compare one ordered list of strings. The tests cover the first tick, the starting index, a tick
 * that measures no time, the order of a frame's steps, clearing, volume, a factory that makes no
 * level, window data and shutdown. EngineUser and GameWithMembers show what is released while the
 * engines still exist and what is released only after they are gone.
 */
#include "GameTestSupport.h"
#include "framework/Velkor_ZibNetTestAccess.h"

#include "audio/Sound_Engine.h"
#include "collision/Collision_CollisionActor.h"
#include "collision/Collision_CollisionEngine.h"
#include "engine/Engine_SceneGraph.h"
#include "physics/Physics_PhysicsEngine.h"

#include <cmath>
#include <limits>

namespace game_display_test
{

using GameTest::GameDisplayTest;
using GameTest::Log;
using GameTest::Record;

using Strings = std::vector<std::string>;

TEST_F(GameDisplayTest, TheFirstTickStartsTheLevelOnceAndUpdatesNothing)
{
    // MakeGame registers the game as the single instance right away, but no level exists until a
    // tick runs.
    Velkor::Game& game = MakeGame();
    EXPECT_EQ(Velkor::Game::GetInstance(), &game);
    EXPECT_EQ(game.GetCurrentLevel(), nullptr);

    // The first tick creates and starts level 0 and runs no update, so update entries only appear
    // from the second tick on.
    Tick();
    EXPECT_EQ(Log(), (Strings{"Create 0", "OnGameStart", "L0.OnStart"}));
    ASSERT_NE(game.GetCurrentLevel(), nullptr);

    Log().clear();
    // Each later tick logs the game update, the level update and then the post-collision hook, so
    // two ticks give that triple twice.
    Tick(2);
    EXPECT_EQ(Log(), (Strings{"Game.Update", "L0.Update", "Game.OnPostCollision", "Game.Update", "L0.Update",
                              "Game.OnPostCollision"}));
}

TEST_F(GameDisplayTest, AStartingIndexAtOrAboveTheCountStartsAtLevelZero)
{
    const struct
    {
        std::uint32_t starting;
        int started;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.starting);
        MakeGame(c.starting);
        Tick();
        EXPECT_EQ(CurrentIndex(), c.started);
        EXPECT_EQ(game->GetStartingLevelIndex(), static_cast<std::uint32_t>(c.started));
        // Releasing the game between cases lets the next MakeGame build a fresh instance.
        game.Reset();
    }
}

TEST_F(GameDisplayTest, ATickThatMeasuresNoTimeDrawsAndUpdatesNothing)
{
    MakeGame();
    // The fixture's renderer is a RecordingRenderer, so this cast gives the test its call log.
    auto& renderer = static_cast<Renderer::RecordingRenderer&>(*game->GetRenderer());
    Tick();
    // This tick runs on the step measured by the first and measures 0.
    GameTest::SteppingClock::SetStep(0.0);
    Tick();
    Log().clear();
    renderer.ClearLog();

    // A tick that runs on a step of 0 neither updates nor draws, so both logs stay empty.
    Tick();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(renderer.GetCalls().empty());

    // The next tick measures again; it still runs on the 0 it measured.
    GameTest::SteppingClock::SetStep(Step);
    Tick();
    EXPECT_TRUE(Log().empty());
    // Only the tick after that runs on Step and logs one full update.
    Tick();
    EXPECT_EQ(Log(), (Strings{"Game.Update", "L0.Update", "Game.OnPostCollision"}));
}

// The frame's observable steps: a level switch (with a pretend client) and
// then the update, from the stand-ins, the hooks, a body's move callback,
// the contact callback and the scene graph's update hook.
void RecordCall(const char* operation, void* prefix)
{
    // The prefix comes through the observer's untyped pointer and is read as a C string, so "HUD."
    // plus "Clear" logs "HUD.Clear"; the pointer must stay valid for as long as the observer is
    // set.
    Record(std::string(static_cast<const char*>(prefix)) + operation);
}

void RecordBodyMove(Physics2D::RigidBody*, void*)
{
    Record("Body.Move");
}

// The physics engine's own contact handler, saved so that RecordContacts can log and then pass the
// call on; it must be saved before RecordContacts is installed, because RecordContacts calls it
// unconditionally.
Physics2D::PhysicsEngine::ContactListUpdate g_gameContacts = nullptr;

void RecordContacts(Physics2D::PhysicsEngine* engine, void* data)
{
    Record("Contacts");
    // Forwarding keeps the game's contact handling intact, so the wrapper changes only the log.
    g_gameContacts(engine, data);
}

TEST_F(GameDisplayTest, OneFrameRunsItsStepsInOrder)
{
    MakeGame();
    Tick();
    // Static, so the prefix pointers handed to the observers outlive this test body.
    static char hudPrefix[] = "HUD.";
    static char netPrefix[] = "Net.";
    GUI::HUD::SetCallObserver(&RecordCall, hudPrefix);
    Velkor::ZibNet::SetCallObserver(&RecordCall, netPrefix);
    // Puts the network engine in a client session, so the network steps of a client show up in the
    // log.
    Velkor::ZibNetTestAccess::Pretend(*game->GetNetworkEngine(), Velkor::ZibNetTestAccess::Session::Client,
                                      7);
    Physics2D::PhysicsEngine* physics = game->GetPhysicsEngine();
    g_gameContacts = physics->GetContactListUpdate();
    physics->SetContactListUpdate(&RecordContacts);
    game->GetSceneGraph()->SetUpdateHook([](Engine::Node&, float) { Record("SceneGraph.Update"); });
    // The new level's body: the engines are cleared before it starts.
    factory->onStart = [physics](GameTest::TestLevel&)
    {
        // Added from onStart, after the engines were cleared, so the body survives the switch; its
        // move callback then logs once during the switch and once during the update.
        physics->AddRigidBody(new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 1.0f, {}),
                                                       Physics2D::RigidBody::Euler, &RecordBodyMove, nullptr,
                                                       nullptr));
    };
    // The switch itself runs at the start of the next tick, as the expected log shows.
    game->ChangeLevel(1);
    Log().clear();

    Tick();
    // The switch ends level 0 before the engines are reset and level 1 is created. In the update
    // the HUD updates first, the contacts follow the post-collision hook, and the HUD renders
    // last, after the scene graph.
    EXPECT_EQ(Log(), (Strings{// the switch
                              "HUD.Clear", "L0.OnEnd", "Init", "Net.RemoveAllNetworkGameObjects",
                              "Net.ClearBaseNetObjects", "Create 1", "L1.OnStart", "Body.Move", "Net.Send",
                              // the update
                              "HUD.Update", "Game.Update", "L1.Update", "Body.Move", "Game.OnPostCollision",
                              "Contacts", "Net.ResetNetworkKeyboards", "Net.Update", "SceneGraph.Update",
                              "HUD.Render"}));
}

TEST_F(GameDisplayTest, TheClearBackBufferFlagClearsTheWindowWithTheLevelsColour)
{
    MakeGame();
    auto& renderer = static_cast<Renderer::RecordingRenderer&>(*game->GetRenderer());
    Tick(2);
    // By default the level does not clear the back buffer, so two ticks issue no ClearColorBuffer.
    EXPECT_EQ(renderer.CountCalls("ClearColorBuffer"), 0u);

    game->GetCurrentLevel()->SetClearBackBuffer(true);
    game->GetCurrentLevel()->SetClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    renderer.ClearLog();
    Tick();
    // With the flag set, the next tick issues exactly one clear.
    EXPECT_EQ(renderer.CountCalls("ClearColorBuffer"), 1u);
}

TEST_F(GameDisplayTest, MasterVolumeIsClampedAndNaNIgnored)
{
    MakeGame();
    ASSERT_TRUE(game->GetSoundEngine()->IsInitialized());
    const struct
    {
        float set;
        float kept;
    } cases[] = {{5.0f, 5.0f},
                 {12.0f, 10.0f},
                 {-1.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {10.0f, 10.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set);
        game->SetMasterVolume(c.set);
        EXPECT_EQ(game->GetMasterVolume(), c.kept);
        EXPECT_EQ(game->GetSoundEngine()->GetMasterVolume(), c.kept);
    }
}

TEST_F(GameDisplayTest, AFactoryThatMakesNoLevelIsReportedAndNothingCallsTheMissingLevel)
{
    // Makes the factory hand back no level for index 1.
    factory->nullIndex = 1;
    MakeGame();
    Tick();
    game->ChangeLevel(1);
    // The ticks after the failed switch must not call into the missing level, and the current
    // level stays null.
    Tick(3);
    EXPECT_EQ(game->GetCurrentLevel(), nullptr);
    // The report ends the program: the quit message is posted.
    EXPECT_FALSE(PAL::ProcessMessages());
}

TEST_F(GameDisplayTest, TheWindowOperationsAndResolutionComeFromTheApplication)
{
    MakeGame();
    game->SetTitle("Brillow");
    EXPECT_EQ(game->GetTitle(), "Brillow");
    EXPECT_EQ(game->GetWindow().GetTitle(), "Brillow");
    // The 64 by 48 resolution is the one the fixture's application gives.
    EXPECT_EQ(game->GetResolutionWidth(), 64u);
    EXPECT_EQ(game->GetResolutionHeight(), 48u);
    EXPECT_FALSE(game->GetDirectory().empty());
    // Equal names mean this executable's name has no final lower-case ".exe" to drop.
    EXPECT_EQ(game->GetExecutableNameNoExtension(), game->GetExecutableName());
}

TEST(GameNames, OnlyAFinalLowerCaseExeIsDropped)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {{"game.exe", "game"}, {"GAME.EXE", "GAME.EXE"},
                 {"game", "game"},     {"game.exe.txt", "game.exe.txt"},
                 {".exe", ""},         {"", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Velkor::Game::WithoutExeExtension(c.name), c.expected) << c.name;
    }
}

// An object that uses the engines when it is released, as game objects do
// (they take their collision object and body out of the engines).
class EngineUser : public Core::Object
{
public:
    // Adds a body whose data is this object, plus a new collision layer, to the current game's
    // engines, so a game with engines must exist when one is made.
    explicit EngineUser(std::string name) : name_(std::move(name))
    {
        Velkor::Game* game = Velkor::Game::GetInstance();
        bodyId_ = game->GetPhysicsEngine()->AddRigidBody(new Physics2D::RigidBody(
            Physics2D::MassProperties(1.0f, 1.0f, {}), Physics2D::RigidBody::Euler, nullptr, nullptr, this));
        layer_ = static_cast<std::uint32_t>(game->GetCollisionEngine()->AddLayer());
    }
    ~EngineUser() override
    {
        Velkor::Game* game = Velkor::Game::GetInstance();
        // Checks the instance and both engines before using them, so a release after Shutdown logs
        // "found no engines" instead of calling into engines that are gone.
        if (game == nullptr || game->GetPhysicsEngine() == nullptr || game->GetCollisionEngine() == nullptr)
        {
            Record(name_ + " found no engines");
            return;
        }
        game->GetPhysicsEngine()->RemoveRigidBody(bodyId_);
        game->GetCollisionEngine()->RemoveStaticShapes(layer_);
        Record(name_ + " released its body");
    }

private:
    std::string name_;
    std::uint32_t bodyId_ = 0;
    std::uint32_t layer_ = 0;
};

class GameWithMembers : public GameTest::TestGame
{
public:
    using TestGame::TestGame;
    // Released only when the derived part is destroyed, which is after the base Shutdown has
    // dropped the engines.
    Core::RefPtr<EngineUser> member;
};

TEST_F(GameDisplayTest, ShutdownEndsTheLevelAndReleasesObjectsBeforeTheEnginesGo)
{
    Core::RefPtr<GameWithMembers> owner(new GameWithMembers(factory, 0));
    game = owner;
    Tick(2);
    owner->member = new EngineUser("member");
    owner->AddManagedObject(new EngineUser("managed"), "managed");
    auto* actor = new Collision2D::CollisionActor();
    auto* animation = new Collision2D::CollisionAnimation();
    animation->AddCollisionFrame(new Collision2D::CollisionFrame());
    actor->AddCollisionAnimation(animation);
    owner->AddCollisionAssets(actor);
    // Adding the same actor a second time keeps a single entry.
    owner->AddCollisionAssets(actor);
    EXPECT_EQ(owner->GetCollisionAssets().size(), 1u);
    Log().clear();

    // Shutdown ends the level, runs OnGameEnd, then releases managed objects while the engines
    // still exist, and leaves the HUD, the level, the collision assets and all four engines null.
    owner->Shutdown();
    EXPECT_EQ(Log(), (Strings{"L0.OnEnd", "OnGameEnd", "managed released its body"}));
    EXPECT_EQ(GUI::HUD::GetInstance(), nullptr);
    EXPECT_EQ(owner->GetCurrentLevel(), nullptr);
    EXPECT_TRUE(owner->GetCollisionAssets().empty());
    EXPECT_EQ(owner->GetCollisionEngine(), nullptr);
    EXPECT_EQ(owner->GetPhysicsEngine(), nullptr);
    EXPECT_EQ(owner->GetSoundEngine(), nullptr);
    EXPECT_EQ(owner->GetNetworkEngine(), nullptr);

    Log().clear();
    // A second Shutdown logs nothing.
    owner->Shutdown();
    EXPECT_TRUE(Log().empty()) << "Shutdown runs once";

    // The derived game releases its own members after the engines went.
    game.Reset();
    // With both references gone, the derived destructor releases member, which finds every engine
    // gone.
    owner.Reset();
    EXPECT_EQ(Log(), (Strings{"member found no engines"}));
    EXPECT_EQ(Velkor::Game::GetInstance(), nullptr);
}

TEST_F(GameDisplayTest, AGameDestroyedWithoutShutdownShutsDownOnItsWay)
{
    MakeGame();
    Tick();
    game->AddManagedObject(new EngineUser("managed"), "managed");
    Log().clear();
    // Releasing the last reference without Shutdown runs it during destruction; unlike the
    // explicit Shutdown above, OnGameEnd is missing from the log.
    game.Reset();
    // The derived part is gone by then: the Game's own hooks run.
    EXPECT_EQ(Log(), (Strings{"L0.OnEnd", "managed released its body"}));
    EXPECT_EQ(Velkor::Game::GetInstance(), nullptr);
}

} // namespace game_display_test
