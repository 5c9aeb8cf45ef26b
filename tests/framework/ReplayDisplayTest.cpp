// Recording the input of every frame, the replay-data file, playing a
// recording back from its start and coming back to the game that ran before.
#include "ParticleTestSupport.h"
#include "SpriteTestSupport.h"
#include "WorldTestSupport.h"
#include "tests/script/ScriptTestState.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Random.h"
#include "core/Core_ResourceReport.h"
#include "framework/Velkor_Random.h"
#include "framework/Velkor_Sprite.h"
#include "framework/Velkor_ZibNetTestAccess.h"
#include "input/Input_KeyCodes.h"
#include "input/Input_Keyboard.h"
#include "input/Input_Mouse.h"
#include "physics/Physics_RigidBody.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

namespace replay_display_test
{

// Copies only the written size of the memory file, starting at its data.
std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file)
{
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(stream)),
                                     std::istreambuf_iterator<char>());
}

// Truncates first so that a shorter write leaves no old bytes behind.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every object's id and pose, bit for bit, ordered by id, then the sparks'
// particles.
using Pose = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// Fixture for replay tests in a running game. Each test gets a prefix of its own process id for
// its files, an exclusive lock shared by every run in the game directory, and a 1024 x 768 client
// area for the mouse.
class ReplayDisplayTest : public WorldTest::WorldDisplayTest
{
protected:
    void SetUp() override
    {
        WorldTest::WorldDisplayTest::SetUp();
        if (IsSkipped())
        {
            return;
        }
        // The saves directory is shared by every test program run from this
        // directory at the same time: this run's files carry its own prefix.
        prefix = "replaytest" + std::to_string(getpid()) + "_";
        // Saves directory kept for TearDown and for the path helpers.
        directory = game->GetSavesDirectory();
        // The pre-replay save has one name for every game run from here:
        // the tests that make it take turns.
        lock = open((game->GetDirectory() + "/replay-tests.lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        // A 1024 x 768 client area matches the -512, -384 offset the bouncing level applies to the
        // pointer.
        input.SetClientArea({0, 0, 1024, 768});
    }

    // Deletes only this run's prefixed files and the shared pre-replay save, then releases the
    // lock by closing its descriptor.
    void TearDown() override
    {
        // The directory is empty when SetUp was skipped, so nothing is removed.
        if (!directory.empty())
        {
            // Errors are ignored: a file may already be gone or the directory may be missing.
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
            {
                if (entry.path().filename().string().rfind(prefix, 0) == 0)
                {
                    std::filesystem::remove(entry.path(), ignored);
                }
            }
            // The pre-replay save has no prefix; removing it while still holding the lock keeps it
            // out of the next test.
            std::filesystem::remove(directory + "/gameSaved_OnReplayStart", ignored);
        }
        if (lock >= 0)
        {
            close(lock);
        }
        WorldTest::WorldDisplayTest::TearDown();
    }

    // The path as the game writes it: saves directory, this run's prefix, then the name.
    std::string Path(const std::string& name) const { return directory + "/" + prefix + name; }
    std::string PreReplayPath() const { return directory + "/gameSaved_OnReplayStart"; }

    // Records `frames` frames of level 0 under `name` and writes them: the
    // file holds frames - 1 records.
    void Record(const std::string& name, int frames)
    {
        game->ReplayRecordingStart(prefix + name);
        Tick(frames);
        game->ReplayRecordingStop();
        // The data file appears only in the frame after the stop, so one more tick comes before
        // the check.
        Tick();
        ASSERT_TRUE(std::filesystem::exists(Path(name + "_replayData")));
    }

    // What the game's Update sees in the next frame, as a save.
    std::vector<std::uint8_t> SaveSeenByNextUpdate()
    {
        std::vector<std::uint8_t> seen;
        // The callback takes the save during the next Update and is cleared so that later ticks
        // leave the result alone.
        game->onUpdate = [&](float) { seen = SaveNow(); };
        Tick();
        game->onUpdate = nullptr;
        return seen;
    }

    // Saves the current game into memory, with no file written.
    std::vector<std::uint8_t> SaveNow()
    {
        Core::MemoryFile file;
        game->SaveGame(file);
        return Bytes(file);
    }

    // A sprite of one circle (actor 0) with a body, moving at `velocity`.
    void AddBall(Velkor::Layer& layer, const std::string& name, Math::Vector2D position,
                 Math::Vector2D velocity)
    {
        Velkor::Sprite::AnimationList animations{SpriteTest::MakeAnimation(
            game->GetDirectory() + "\\Resources\\Animations\\PLAYERBALL.png", 1, 1, 1)};
        Core::RefPtr<Velkor::Sprite> ball(new Velkor::Sprite(animations));
        ball->SetName(name);
        ball->SetPosition(position);
        auto* dynamic = new Collision2D::DynamicObject();
        dynamic->AddCollisionData(game->GetCollisionAssets()[0].get(), 0, 0);
        dynamic->SetCollisionType(1);
        dynamic->SetCanCollid(0, true);
        ball->SetEngines(layer.GetEnginesHandle());
        // The engines handle is set first; the collision must be added for the ball to take part
        // in contacts.
        ASSERT_TRUE(ball->AddCollision(dynamic, layer.GetCollisionLayerIndex()));
        ball->SetCollisionActorIndex(0);
        AddBody(*ball);
        ball->SetVelocity(velocity);
        layer.AddGameObject(ball.Get());
    }

    // Level 1: one play layer, a ring of balls heading for each other and
    // the player's ball in the middle. The game steers the player with the
    // arrow keys and the left button (towards the pointer), and spawns a
    // ball at a random place every 20 frames.
    void StartBouncingLevel()
    {
        // Runs when a level starts; only level 1 gets the play layer, the balls and the sparks.
        factory->onStart = [this](GameTest::TestLevel& level)
        {
            if (level.GetIndex() != 1)
            {
                return;
            }
            SpriteTest::FrameShapes shapes;
            shapes.rectangle = Collision2D::ZibRect{16.0f, -16.0f, 16.0f, -16.0f};
            shapes.circles.push_back({Math::Vector2D(0.0f, 0.0f), 16.0f});
            game->AddCollisionAssets(SpriteTest::MakeActor({shapes}));
            Core::RefPtr<Velkor::Layer> layer(new Velkor::Layer(0.0f, game->GetEngines()));
            layer->SetName("play");
            // A 2048 x 2048 collision area from (-1024, -1024) covers the ring and the spawn range
            // of -300 to 300.
            layer->SetCollisionProperties(Math::Vector2D(-1024.0f, -1024.0f), 2048, 2048, 100);
            level.AddLayer(layer.Get());
            for (int i = 0; i < 8; ++i)
            {
                // Eight balls an eighth of a turn apart on a ring of radius 160, each with a
                // velocity of half its offset pointing at the centre.
                const float angle = static_cast<float>(i) * 0.785398f;
                const Math::Vector2D at(std::cos(angle) * 160.0f, std::sin(angle) * 160.0f);
                AddBall(*layer, "ball", at, Math::Vector2D(-at.x * 0.5f, -at.y * 0.5f));
            }
            AddBall(*layer, "player", Math::Vector2D(0.0f, 0.0f), Math::Vector2D(0.0f, 0.0f));
            // Sparks draw from the generator between the spawns.
            ParticleTest::FreshRecord record;
            record.count = 30;
            Core::RefPtr<Velkor::DiskEmitter> emitter(
                new Velkor::DiskEmitter(Math::Vector2D(0.0f, 0.0f), 30.0f));
            record.emitter = emitter.Get();
            Core::RefPtr<Velkor::ParticleSystem> sparks = ParticleTest::LoadFresh(record);
            sparks->SetName("sparks");
            sparks->SetEmissionRate(100.0f, 200.0f);
            sparks->SetParticleLifeTime(0.2f, 0.6f);
            sparks->SetParticleSpeed(20.0f, 80.0f);
            layer->AddGameObject(sparks.Get());
        };
        // Steers the player from the keyboard and mouse the game sees in each frame; during a
        // replay these hold the recorded input.
        game->onUpdate = [this](float)
        {
            Velkor::Level* level = game->GetCurrentLevel();
            if (level == nullptr || level->GetLayerByName("play") == nullptr)
            {
                return;
            }
            Velkor::Layer& play = *level->GetLayerByName("play");
            Velkor::Layer::ObjectList found;
            play.GetGameObjectsByName("player", found);
            if (!found.empty())
            {
                Velkor::GameObject& player = *found.front();
                Math::Vector2D velocity;
                player.GetVelocity(velocity);
                const Input::Keyboard& keys = *game->GetKeyboard();
                // Right wins over Left and Up over Down when both are held, adding 8 or -8 per
                // frame.
                velocity.x += keys.IsPressed(Input::Key::Right)  ? 8.0f
                              : keys.IsPressed(Input::Key::Left) ? -8.0f
                                                                 : 0.0f;
                velocity.y += keys.IsPressed(Input::Key::Up)     ? 8.0f
                              : keys.IsPressed(Input::Key::Down) ? -8.0f
                                                                 : 0.0f;
                const Input::Mouse& mouse = *game->GetMouse();
                if (mouse.IsPressed(0))
                {
                    // Pointer pixels made relative to the centre of the 1024 x 768 client area.
                    const Math::Vector2D target(static_cast<float>(mouse.GetPositionX() - 512),
                                                static_cast<float>(mouse.GetPositionY() - 384));
                    // Pulls the player a twentieth of the way towards the pointer.
                    velocity = velocity + (target - player.GetPosition()) * 0.05f;
                }
                player.SetVelocity(velocity);
            }
            // Every 20th update spawns a ball using two RandomInt draws and one RandomVector2D
            // draw, so a replay must also repeat the generator's state.
            if (++updates % 20 == 0)
            {
                const Math::Vector2D at(static_cast<float>(Velkor::RandomInt(-300, 300)),
                                        static_cast<float>(Velkor::RandomInt(-300, 300)));
                AddBall(play, "spawn", at, Velkor::RandomVector2D({-40.0f, -40.0f}, {40.0f, 40.0f}));
            }
        };
        // Counts contacts and hands each one to the game's own handling, so restitution and
        // friction are as without the hook.
        game->onContact =
            [this](Velkor::GameObject* a, Velkor::GameObject* b, float& restitution, float& friction)
        {
            ++contacts;
            return game->Velkor::Game::OnContact(a, b, restitution, friction);
        };
        game->ChangeLevel(1);
        // Two ticks after the change before the test goes on.
        Tick(2);
    }

    // Bit patterns make the float comparison exact, so any drift in a replay shows. Objects are
    // sorted by id so that layer order does not matter.
    std::vector<Pose> Poses()
    {
        std::vector<Pose> poses;
        for (const Core::RefPtr<Velkor::Layer>& layer : Level().GetLayers())
        {
            layer->ForEachHeldObject(
                [&](Velkor::GameObject& object)
                {
                    poses.emplace_back(object.GetID(), std::bit_cast<std::uint32_t>(object.GetPositionX()),
                                       std::bit_cast<std::uint32_t>(object.GetPositionY()),
                                       std::bit_cast<std::uint32_t>(object.GetRotationAngle()));
                });
        }
        std::sort(poses.begin(), poses.end());
        // Spark particles are added after the sort, in pool order, with id 0xFFFFFFFF and their
        // alive flag in place of the angle.
        if (auto* sparks = Velkor::FindObject<Velkor::ParticleSystem>(game->GetCurrentLevel(), "sparks"))
        {
            for (const Velkor::Particle& particle : sparks->GetParticles())
            {
                poses.emplace_back(0xFFFFFFFFu, std::bit_cast<std::uint32_t>(particle.position.x),
                                   std::bit_cast<std::uint32_t>(particle.position.y),
                                   particle.alive ? 1u : 0u);
            }
        }
        return poses;
    }

    // The scripted input of frame `f`: the pointer sweeps, the left button
    // is held in some stretches, the arrows in others.
    void ScriptFrame(int f)
    {
        // The cursor sweeps inside the client area in steps of 7 and 13 pixels, wrapping at 400
        // and 300.
        input.SetCursor(300 + (f * 7) % 400, 200 + (f * 13) % 300);
        // Left button held in alternate 25-frame stretches; Right held in the first 15 of each 60
        // frames, Up in the last 14 of each 45, and Left only from frame 201 to 229.
        input.SetKeyDown(Input::VirtualKey::LButton, (f / 25) % 2 == 1);
        input.SetKeyDown(Input::VirtualKey::Right, f % 60 < 15);
        input.SetKeyDown(Input::VirtualKey::Up, f % 45 > 30);
        input.SetKeyDown(Input::VirtualKey::Left, f > 200 && f < 230);
    }

    std::string prefix;
    std::string directory;
    // Lock descriptor, -1 until opened.
    int lock = -1;
    // Counts the bouncing level's updates to time the spawns.
    int updates = 0;
    // Contacts seen, to show that the balls met.
    int contacts = 0;
};

TEST_F(ReplayDisplayTest, AReplayRepeatsEveryRecordedFrameBitForBitAndTheRunningGameComesBack)
{
    StartBouncingLevel();
    // Recording starts between frames, so the first Tick below is the first recorded frame.
    game->ReplayRecordingStart(prefix + "run");
    std::vector<std::vector<Pose>> recorded;
    for (int f = 0; f < 300; ++f)
    {
        ScriptFrame(f);
        Tick();
        // Poses after each frame, to compare with the replay frame by frame.
        recorded.push_back(Poses());
    }
    game->ReplayRecordingStop();
    EXPECT_FALSE(game->IsRecording());
    // One record per ticked frame is held in memory.
    ASSERT_EQ(game->GetReplayRecords().size(), 300u);
    EXPECT_GT(contacts, 0) << "the balls never met";
    EXPECT_GT(recorded.back().size(), recorded.front().size()) << "nothing spawned";

    // The game goes on elsewhere with other input; that is what must come
    // back after the replay.
    for (int f = 0; f < 40; ++f)
    {
        // Counting down from 1000 gives input unlike any recorded frame.
        ScriptFrame(1000 - f);
        Tick();
    }
    ASSERT_TRUE(std::filesystem::exists(Path("run_replayData")));
    // The state that must return after the replay.
    const std::vector<std::uint8_t> beforeReplay = SaveNow();

    game->ReplayStart(prefix + "run");
    // Live input that would steer otherwise: the replay feeds the recorded.
    input.SetCursor(900, 700);
    input.SetKeyDown(Input::VirtualKey::LButton, true);
    input.SetKeyDown(Input::VirtualKey::Down, true);
    // The file holds every record but the last: frames 0 to 298.
    for (int f = 0; f < 299; ++f)
    {
        Tick();
        // The replay stays on through each frame except the last, which feeds record 298 and ends
        // it.
        ASSERT_TRUE(f == 298 || game->IsReplaying()) << f;
        // Each replayed frame must give the recorded poses.
        ASSERT_EQ(Poses(), recorded[static_cast<std::size_t>(f)]) << "frame " << f;
    }
    EXPECT_FALSE(game->IsReplaying());

    // The next frame loads the game saved when the replay started; it is
    // what the game's Update of that frame sees.
    EXPECT_EQ(SaveSeenByNextUpdate(), beforeReplay);
    // The pre-replay save on disk holds the same bytes.
    EXPECT_EQ(ReadFile(PreReplayPath()), beforeReplay);
}

TEST_F(ReplayDisplayTest, ARecordingOfFFramesStoppedInFrameFWritesFMinusOneRecords)
{
    for (const int frames : {1, 2, 7})
    {
        const std::string name = "f" + std::to_string(frames);
        int frame = 0;
        // Started between frames: the next frame saves the start and is the
        // first one recorded.
        game->ReplayRecordingStart(prefix + name);
        // Stops the recording inside the Update of the last of `frames` frames.
        game->onUpdate = [&](float)
        {
            if (++frame == frames)
            {
                game->ReplayRecordingStop();
            }
        };
        Tick(frames);
        EXPECT_FALSE(game->IsRecording());
        // Every frame, the stopping one included, is held in memory.
        EXPECT_EQ(game->GetReplayRecords().size(), static_cast<std::size_t>(frames));
        // Nothing is written in the stopping frame; the next Tick writes the file.
        EXPECT_FALSE(std::filesystem::exists(Path(name + "_replayData")));
        Tick();
        const std::vector<std::uint8_t> bytes = ReadFile(Path(name + "_replayData"));
        ASSERT_GE(bytes.size(), 4u) << frames;
        std::uint32_t count = 0;
        // The file begins with a 4-byte record count, read in host byte order.
        std::memcpy(&count, bytes.data(), 4);
        // frames - 1 records: for frames = 1 the file holds none.
        EXPECT_EQ(count, static_cast<std::uint32_t>(frames - 1));
        // The recording's start save is written alongside the data.
        EXPECT_TRUE(std::filesystem::exists(Path(name + "_gameSaved")));
        game->onUpdate = nullptr;
    }
}

TEST_F(ReplayDisplayTest, TheStopKeyEndsAReplayAtOnceAndTheNextFrameBringsTheGameBack)
{
    // Ten frames recorded: the file holds nine records.
    Record("keyed", 10);
    // Moving to level 2 lets the restore be told apart from the recording's level 0.
    game->ChangeLevel(2);
    Tick(2);
    const std::vector<std::uint8_t> before = SaveNow();

    game->ReplayStart(prefix + "keyed");
    Tick(3);
    ASSERT_TRUE(game->IsReplaying());
    // Three ticks fed three records on level 0.
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
    EXPECT_EQ(game->GetReplayPosition(), 3u);
    input.SetKeyDown(Input::VirtualKey::Escape, true);
    Tick();
    input.SetKeyDown(Input::VirtualKey::Escape, false);
    EXPECT_FALSE(game->IsReplaying());
    // No record was fed in the frame of the key.
    EXPECT_EQ(game->GetReplayPosition(), 3u);
    // The stop key does not reach the game's keyboard.
    EXPECT_FALSE(game->GetKeyboard()->IsPressed(Input::Key::Escape));
    // The running game comes back only in the following frame.
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
    EXPECT_EQ(SaveSeenByNextUpdate(), before);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2u);
}

TEST_F(ReplayDisplayTest, AReplayEndsAfterItsLastRecordAndTheNextFrameBringsTheGameBack)
{
    // Four frames recorded: three records.
    Record("short", 4);
    game->ChangeLevel(1);
    Tick();
    const std::vector<std::uint8_t> before = SaveNow();
    game->ReplayStart(prefix + "short");
    Tick(2);
    EXPECT_TRUE(game->IsReplaying());
    // The third and last record is fed and ends the replay.
    Tick();
    EXPECT_FALSE(game->IsReplaying());
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
    EXPECT_EQ(SaveSeenByNextUpdate(), before);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 1u);
}

TEST_F(ReplayDisplayTest, StartingAReplayAbandonsARecording)
{
    Record("kept", 3);
    // A second recording is under way when the replay starts.
    game->ReplayRecordingStart(prefix + "abandoned");
    Tick(4);
    ASSERT_EQ(game->GetReplayRecords().size(), 4u);
    game->ReplayStart(prefix + "kept");
    // ReplayStart drops the recording's records at once.
    EXPECT_TRUE(game->GetReplayRecords().empty());
    Tick();
    EXPECT_TRUE(game->IsReplaying());
    // The recording's start was saved while it recorded: loading it does
    // not start recording again.
    EXPECT_FALSE(game->IsRecording());
    // The records now held are the replay's two.
    EXPECT_EQ(game->GetReplayRecords().size(), 2u);
    Tick(2);
    EXPECT_FALSE(game->IsReplaying());
    EXPECT_FALSE(game->IsRecording());
    // Nor does the game that ran before the replay come back recording.
    game->ReplayRecordingStop();
    Tick();
    // The abandoned recording's data is never written, even after the stop.
    EXPECT_FALSE(std::filesystem::exists(Path("abandoned_replayData")));
}

TEST_F(ReplayDisplayTest, ASaveAndALoadInOneFramePerformOnlyTheLoad)
{
    game->Save(prefix + "first");
    Tick();
    const std::vector<std::uint8_t> first = ReadFile(Path("first"));
    ASSERT_FALSE(first.empty());
    game->ChangeLevel(2);
    Tick(2);
    game->Save(prefix + "second");
    // Both requests come in one frame: only the load happens, and the second save is never
    // written.
    game->Load(prefix + "first");
    // The Update of the next frame sees the state of the first save.
    EXPECT_EQ(SaveSeenByNextUpdate(), first);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
    EXPECT_FALSE(std::filesystem::exists(Path("second")));
}

TEST_F(ReplayDisplayTest, DamagedReplayDataEndsTheReplayAndKeepsTheRunningGame)
{
    Record("good", 6);
    const std::vector<std::uint8_t> good = ReadFile(Path("good_replayData"));
    std::vector<std::uint8_t> lying = good;
    // A first byte of 0xFF raises the record count beyond the bytes that follow.
    lying[0] = 0xFF;
    std::vector<std::uint8_t> button = good;
    // Record 0: no keys, mouse flag, a button count of 1, button 3.
    const std::uint8_t recordZero[] = {0, 1, 1, 0, 0, 0, 3, 1, 0, 0, 0, 1, 1, 0, 0, 0};
    // Inserted after the 4-byte count as an extra first record, without raising the count.
    button.insert(button.begin() + 4, std::begin(recordZero), std::end(recordZero));
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool write;
    } cases[] = {
        {"no file", {}, false},
        {"a cut file", std::vector<std::uint8_t>(good.begin(), good.end() - 3), true},
        {"a count beyond the bytes", lying, true},
        {"a mouse button of 3", button, true},
    };
    // The running game is on level 2, so a wrong restore would show.
    game->ChangeLevel(2);
    Tick(2);
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy of the good start save; only the replay data varies.
        std::filesystem::remove(Path("damaged_replayData"));
        std::filesystem::copy_file(Path("good_gameSaved"), Path("damaged_gameSaved"),
                                   std::filesystem::copy_options::overwrite_existing);
        if (c.write)
        {
            WriteFile(Path("damaged_replayData"), c.bytes);
        }
        const std::vector<std::uint8_t> before = SaveNow();
        Core::ForgetReportedResources();
        testing::internal::CaptureStderr();
        game->ReplayStart(prefix + "damaged");
        const std::vector<std::uint8_t> seen = SaveSeenByNextUpdate();
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(game->IsReplaying()) << c.what;
        EXPECT_TRUE(game->GetReplayRecords().empty()) << c.what;
        EXPECT_EQ(seen, before) << c.what;
        EXPECT_EQ(game->GetCurrentLevelIndex(), 2u) << c.what;
        // The failure is written to standard error and kept as the last save error, both naming
        // the data file.
        EXPECT_NE(report.find(prefix + "damaged_replayData"), std::string::npos) << c.what << report;
        EXPECT_NE(game->GetLastSaveError().find("damaged_replayData"), std::string::npos) << c.what;
        // No pre-replay save is left behind.
        EXPECT_FALSE(std::filesystem::exists(PreReplayPath())) << c.what;
    }
    // A start that cannot be loaded ends the replay the same way, after
    // the running game was kept.
    std::filesystem::copy_file(Path("good_replayData"), Path("damaged_replayData"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::uint8_t> start = ReadFile(Path("good_gameSaved"));
    // Half a save cannot be loaded.
    start.resize(start.size() / 2);
    WriteFile(Path("damaged_gameSaved"), start);
    const std::vector<std::uint8_t> before = SaveNow();
    testing::internal::CaptureStderr();
    game->ReplayStart(prefix + "damaged");
    const std::vector<std::uint8_t> seen = SaveSeenByNextUpdate();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(game->IsReplaying());
    EXPECT_EQ(seen, before);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2u);
}

TEST_F(ReplayDisplayTest, ANetworkGameRefusesSavesLoadsAndReplayData)
{
    Record("kept", 3);
    game->ChangeLevel(2);
    Tick(2);
    // Test access makes the network engine act as a client session.
    Velkor::ZibNetTestAccess::Pretend(*game->GetNetworkEngine(), Velkor::ZibNetTestAccess::Session::Client);
    ASSERT_TRUE(game->IsNetworkGame());
    const auto files = [this]
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
        {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    // Directory listing taken first, to show that nothing gets written.
    const std::set<std::string> before = files();
    // A refusal names the file and the network game.
    const auto refused = [this](const std::string& name)
    {
        return game->GetLastSaveError().find(prefix + name) != std::string::npos &&
               game->GetLastSaveError().find("network game") != std::string::npos;
    };

    game->Save(prefix + "net");
    EXPECT_TRUE(refused("net")) << game->GetLastSaveError();
    Tick();
    // The load is refused too, and the level stays at 2.
    game->Load(prefix + "kept_gameSaved");
    EXPECT_TRUE(refused("kept_gameSaved")) << game->GetLastSaveError();
    Tick();
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2u);

    // A recording runs, but neither its start nor its data is written.
    game->ReplayRecordingStart(prefix + "netrec");
    Tick(3);
    game->ReplayRecordingStop();
    // Stopping the recording refuses to write its data.
    EXPECT_TRUE(refused("netrec_replayData")) << game->GetLastSaveError();
    Tick();
    EXPECT_FALSE(game->IsRecording());

    // A replay reads no file and keeps the running game: with no record to
    // feed it ends in its first frame.
    game->ReplayStart(prefix + "kept");
    EXPECT_TRUE(refused("kept_replayData")) << game->GetLastSaveError();
    Tick();
    EXPECT_FALSE(game->IsReplaying());
    EXPECT_TRUE(game->GetReplayRecords().empty());
    Tick();
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2u);
    EXPECT_EQ(files(), before);

    // Once the network game ends the same requests are carried out.
    Velkor::ZibNetTestAccess::Pretend(*game->GetNetworkEngine(), Velkor::ZibNetTestAccess::Session::None);
    // With the session ended the same load goes through and brings back the recording's level 0.
    game->Load(prefix + "kept_gameSaved");
    Tick();
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0u);
}

TEST_F(ReplayDisplayTest, TheListingsFollowTheSuffixRules)
{
    // Names with both cases of each suffix, plain names, and names ending in .saving.
    for (const char* name : {"one_replayData", "two_REPLAYDATA", "one_gameSaved", "three_GAMESAVED", "plain",
                             "plain.saving", "x_replayData.saving"})
    {
        WriteFile(Path(name), {1});
    }
    std::filesystem::create_directory(Path("folder_replayData"));
    std::filesystem::create_directory(Path("folder"));
    WriteFile(PreReplayPath(), {1});

    // Keeps only this run's names, prefix removed, plus the shared pre-replay save, sorted.
    auto ours = [this](std::vector<std::string> names)
    {
        std::vector<std::string> kept;
        for (const std::string& name : names)
        {
            if (name.rfind(prefix, 0) == 0)
            {
                kept.push_back(name.substr(prefix.size()));
            }
            else if (name == "gameSaved_OnReplayStart")
            {
                kept.push_back(name);
            }
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    std::vector<std::string> names{"stale"};
    game->GetReplayFiles(names);
    // Replay files: the _replayData suffix in either case, with the suffix removed; directories
    // and .saving files are left out.
    EXPECT_EQ(ours(names), (std::vector<std::string>{"one", "two"}));
    names = {"stale"};
    game->GetSavedGames(names);
    // Saved games: the plain file and the pre-replay save; the _gameSaved files, .saving files and
    // directories are left out.
    EXPECT_EQ(ours(names), (std::vector<std::string>{"gameSaved_OnReplayStart", "plain"}));
    std::filesystem::remove(Path("folder_replayData"));
    std::filesystem::remove(Path("folder"));
}

TEST_F(ReplayDisplayTest, ScriptsRecordListAndPlayReplays)
{
    ScriptTestState script;
    // The game object is pushed to Lua and made the global `game`.
    game->PushToScript(script.Get());
    lua_setglobal(script.Get(), "game");
    const std::string name = prefix + "scripted";
    // An empty string means the script ran without error.
    ASSERT_EQ(script.Run("game:ReplayRecordingStart('" + name + "')"), "");
    Tick(3);
    EXPECT_TRUE(game->IsRecording());
    ASSERT_EQ(script.Run("game:ReplayRecordingStop()"), "");
    Tick();
    EXPECT_FALSE(game->IsRecording());
    // The listing returns names as they were given to ReplayRecordingStart, prefix included.
    ASSERT_EQ(script.Run(R"(
        local found = false
        for _, name in ipairs(game:GetReplayFiles()) do
            found = found or name == ")" +
                         name + R"("
        end
        assert(found, "the recording is listed")
    )"),
              "");
    ASSERT_EQ(script.Run("game:ReplayStart('" + name + "')"), "");
    Tick();
    EXPECT_TRUE(game->IsReplaying());
    ASSERT_EQ(script.Run("game:ReplayStop()"), "");
    // After ReplayStop the replay is off within two ticks.
    Tick(2);
    EXPECT_FALSE(game->IsReplaying());
}

} // namespace replay_display_test
