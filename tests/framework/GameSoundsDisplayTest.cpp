// The game's generated sounds played the way its levels play them: a
// looping effect through a sound object and a music track through a
// jukebox, under OpenAL Soft's null output, which plays in real time.

#include "WorldTestSupport.h"

#include "audio/Sound_Data.h"
#include "audio/Sound_Engine.h"
#include "audio/Sound_PlayWatch.h"
#include "framework/Velkor_Jukebox.h"
#include "framework/Velkor_Sound.h"

#include <chrono>
#include <thread>
#include <utility>

namespace game_sounds_display_test
{

class GameSoundsDisplayTest : public WorldTest::WorldDisplayTest
{
};

TEST_F(GameSoundsDisplayTest, ALoopingSoundAndTheGameMusicPlayTenSecondsWithoutRunningDry)
{
    const std::string directory = game->GetDirectory();
    Velkor::Layer& layer = AddLayer();
    // As the play level builds its black hole and its music.
    Core::RefPtr<Velkor::Sound> hum(new Velkor::Sound(
        game->GetEngines(), directory + "\\Resources\\Sounds\\Mystical_EnergyLoop38.wav", 0, 10.0f, 1, 0.0f, 0));
    layer.AddGameObject(hum.Get());
    Core::RefPtr<Velkor::JukeBox> box(
        new Velkor::JukeBox(game->GetEngines(), {directory + "\\Resources\\JukeBoxes\\InGame\\17 - Nose for Trouble.wav"}));
    ASSERT_EQ(box->GetMusicData().size(), 1u) << "the track did not load";
    ASSERT_TRUE(box->GetMusicData()[0]->IsOpen()) << "the track is not streamed";
    Level().SetJukeBox(box.Get());
    box->SetRepeat(1);
    ASSERT_TRUE(box->PlayMusic(-1));
    box->SetMusicVolume(0.4f, 0.0f);
    Tick();
    ASSERT_NE(hum->GetSoundData(), nullptr) << "the loop did not load";
    EXPECT_FALSE(hum->GetSoundData()->IsOpen()) << "the loop is not loaded whole";
    ASSERT_TRUE(hum->Play(false));

    // Ten seconds, and on until neither is silent: a moment of silence on a
    // loaded machine passes, a sound that stops stays silent past the grace.
    SoundTest::PlayWatch loop;
    SoundTest::PlayWatch music;
    const auto start = std::chrono::steady_clock::now();
    for (auto now = start; now - start < std::chrono::seconds(10) || loop.Silent() || music.Silent();
         now = std::chrono::steady_clock::now())
    {
        Tick();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
        ASSERT_TRUE(loop.Heard(hum->IsPlaying(), now))
            << "the loop stopped: silent past the grace at " << ms << " ms";
        ASSERT_TRUE(music.Heard(box->IsPlaying(), now))
            << "the music ran dry and stayed dry at " << ms << " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    loop.Report("loop");
    music.Report("music");
    EXPECT_EQ(box->GetCurrentTrack(), 0);
}

} // namespace game_sounds_display_test
