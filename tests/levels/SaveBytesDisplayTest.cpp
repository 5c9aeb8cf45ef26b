// Saved games of the play level and the tutorial, each holding prototypes
// and clones of every object kind written as a play/tutorial pair of
// classes, keep the bytes recorded when the records were first written: the
// classes may be reshaped, their records may not.
#include "TutorialTestSupport.h"

#include "core/Core_MemoryFile.h"
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_BonusLazerClass.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_bubblesheildpowerup.h"

#include <cstdio>
#include <cstring>

namespace save_bytes_display_test
{

using namespace BrillowTest;

// FNV-1a over the bytes.
std::uint64_t Hash(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes)
    {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

class SaveBytesDisplayTest : public TutorialDisplayTest
{
protected:
    // The saved game with the build's directory (in the jukebox's file
    // names) written as "<dir>", its string's length mended to match, so
    // that every tree records the same bytes.
    std::vector<std::uint8_t> Save() const
    {
        Core::MemoryFile file;
        game->SaveGame(file);
        std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
        const std::string directory = game->GetDirectory();
        const std::string token = "<dir>";
        for (auto at = bytes.begin() + 4;;)
        {
            at = std::search(at, bytes.end(), directory.begin(), directory.end());
            if (at == bytes.end())
            {
                return bytes;
            }
            std::uint32_t length = 0;
            std::memcpy(&length, &*(at - 4), sizeof(length));
            EXPECT_GE(length, directory.size());
            length = length - static_cast<std::uint32_t>(directory.size() - token.size());
            std::memcpy(&*(at - 4), &length, sizeof(length));
            at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(directory.size()));
            at = bytes.insert(at, token.begin(), token.end()) + static_cast<std::ptrdiff_t>(token.size());
        }
    }

    // One clone of every play object prototype of the level, then a second
    // of play so that their OnStart and first updates have run.
    template <class Ball, class White, class Spike, class Beam, class Beam1, class Sweep, class Hole,
              class Shield>
    void AddEveryKind()
    {
        AddClones<Ball>("ball", "bgc", 2, -200.0f, 150.0f);
        AddClones<White>("whiteball", "wb", 1, 250.0f, -120.0f);
        AddClones<Spike>("spikeball", "ss", 1, -250.0f, -150.0f);
        AddClones<Beam>("Lazer", "lz", 1, 100.0f, 0.0f);
        AddClones<Beam1>("Lazer1", "lz1", 1, 0.0f, 100.0f);
        AddClones<Hole>("blackHolePU", "bhpu", 1, 150.0f, 150.0f);
        AddClones<Shield>("sheildpowerup", "bup", 1, -150.0f, -50.0f);
        PointerAt(30.0f, -40.0f);
        Frame(60);
        // The white laser sweeps the field: two frames of it.
        AddClones<Sweep>("WhiteLazer", "blz", 1, -400.0f, 0.0f);
        Frame(2);
        for (const char* name :
             {"bgc", "wb", "ss", "lz", "lz1", "bhpu", "bup", "blz", "playerball", "BorderColour"})
        {
            EXPECT_GE(Count<Velkor::Sprite>(name), 1u) << name;
        }
    }

    void ExpectSaveHash(std::uint64_t recorded)
    {
        const std::vector<std::uint8_t> saved = Save();
        char text[24];
        std::snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(Hash(saved)));
        EXPECT_EQ(Hash(saved), recorded) << "the save's hash is now " << text;
    }
};

TEST_F(SaveBytesDisplayTest, APlayLevelSaveKeepsItsRecordedBytes)
{
    EnterPlay();
    AddEveryKind<ball, whiteball, SpikeBall, LazerClass, Lazer1Class, BonusLazerClass, BlackHoleClass,
                 bubblesheildpowerup>();
    ExpectSaveHash(0xe9507cb9a20f47e9ull);
}

TEST_F(SaveBytesDisplayTest, ATutorialSaveKeepsItsRecordedBytes)
{
    EnterTutorial();
    AddEveryKind<ballT, whiteballT, SpikeBallT, LazerClassT, Lazer1ClassT, BonusLazerClassT, BlackHoleClassT,
                 bubblesheildpowerupT>();
    ExpectSaveHash(0xd0e9d657ea36e88eull);
}

} // namespace save_bytes_display_test
