/*
 * Drives the game's menu and overlay buttons with a cursor sprite on a play level, pressing the
 * left key frame by frame and checking requests, sounds, frames and visibility. SetUp adds one
 * collision actor with four equal square frames, which Collide shares among every button and
 * cursor, and adds the two hover sounds to the layer so their play counts can be read. AddButton
 * and AddCursor build sprites from generated sheets, give them a collision object unless told not
 * to, and add them to the layer. Frame sets the key state, then ticks once.
 */
#include "../framework/SpriteTestSupport.h"
#include "GameTestSupport.h"

#include "collision/Collision_DynamicObject.h"
#include "core/Core_MemoryFile.h"
#include "framework/Velkor_SaveContext.h"
#include "game/Brillow_ExitButtonClass.h"
#include "game/Brillow_FullScreenButtonClass.h"
#include "game/Brillow_GoToMainMenuClass.h"
#include "game/Brillow_MainMenuCreditButtonClass.h"
#include "game/Brillow_MainMenuOptionsButtonClass.h"
#include "game/Brillow_MuteButtonClass.h"
#include "game/Brillow_OptionButtonClass.h"
#include "game/Brillow_Sounds.h"
#include "game/Brillow_startButtonClass.h"
#include "game/Brillow_tutorialButtonClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace button_display_test
{

using namespace BrillowTest;
using SpriteTest::FrameShapes;
using Vec = Math::Vector2D;

// A resting place for the cursor away from the origin, where the tests move the cursor to point at
// a button.
const Vec Away(300.0f, 200.0f);
// The key code the tests set as the left mouse button.
constexpr std::uint8_t LeftButton = 1;

// Buttons on a play level, a cursor sprite moved onto them and off, and
// the two hover sounds.
class ButtonTest : public PlayLevelTest
{
protected:
    void SetUp() override
    {
        PlayLevelTest::SetUp();
        // Stop here if the base skipped the test or failed, since the game or layer may then be
        // missing.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        FrameShapes square;
        square.rectangle = {20.0f, -20.0f, 20.0f, -20.0f};
        game->AddCollisionAssets(SpriteTest::MakeActor({square, square, square, square}));
        // The actor just added is the last asset.
        actor = game->GetCollisionAssets().back().get();
        menuSound = AddSound<ButtonSound1>("buttonsound1");
        sound = AddSound<ButtonSound>("buttonsound");
    }

    template <class S> S* AddSound(const std::string& name)
    {
        // Both sound kinds load the same wav file and join the layer; the tests tell them apart
        // only by their play counts.
        auto* made = new S(game->GetEngines(), game->GetDirectory() + "\\Resources\\Sounds\\Switch.wav", 0, 10.0f, 0, 0.0f, 0);
        made->SetName(name);
        layer->AddGameObject(made);
        return made;
    }

    // A rectangle-tested collision object, as the level content gives
    // buttons and cursors.
    void Collide(Velkor::Sprite& sprite)
    {
        auto* dynamic = new Collision2D::DynamicObject();
        dynamic->AddCollisionData(actor, 0, 0);
        // Every collision object made here has type 0 and may collide with type 0, so buttons and
        // cursors test against each other.
        dynamic->SetCollisionType(0);
        dynamic->SetCanCollid(0, true);
        dynamic->SetUpdateOnIdle(true);
        // The engines handle is set before AddCollision, as AddDynamic in the world test support
        // also does.
        sprite.SetEngines(layer->GetEnginesHandle());
        ASSERT_TRUE(sprite.AddCollision(dynamic, layer->GetCollisionLayerIndex()));
    }

    Velkor::Sprite::AnimationList Sheet(const std::string& name, std::size_t frames)
    {
        return {SpriteTest::MakeAnimation(folder.Sheet(name + ".png", 16, 16), 2, 2, frames)};
    }

    template <class Button> Button& AddButton(bool collide = true)
    {
        // The counter gives each button its own sheet file name: button0, button1, and so on.
        auto* button = new Button(Sheet("button" + std::to_string(sheets++), 4));
        if (collide)
        {
            // Passing collide as false builds a button with no collision object, as on a network
            // client.
            Collide(*button);
        }
        layer->AddGameObject(button);
        return *button;
    }

    Velkor::Sprite& AddCursor(const std::string& name)
    {
        auto* cursor = new Velkor::Sprite(Sheet(name, 1));
        cursor->SetName(name);
        // Cursors start at Away, so they point at nothing until they are moved.
        cursor->SetPosition(Away);
        Collide(*cursor);
        layer->AddGameObject(cursor);
        return *cursor;
    }

    // One frame with the left button down or up.
    void Frame(bool leftDown)
    {
        input.SetKeyDown(LeftButton, leftDown);
        Tick();
    }

    SpriteTest::SheetFolder folder;
    int sheets = 0;
    Collision2D::CollisionActor* actor = nullptr;
    ButtonSound1* menuSound = nullptr;
    ButtonSound* sound = nullptr;
};

TEST_F(ButtonTest, TheHoverSoundPlaysOncePerEntryAndOnlyAPressOnTheButtonClicks)
{
    startButtonClass& button = AddButton<startButtonClass>();
    Velkor::Sprite& cursor = AddCursor("playerball");
    Tick(3);
    EXPECT_EQ(button.hovered, 0);
    EXPECT_EQ(button.GetCurrentFrameIndex(), 0u);

    // Onto the button with the left button already held: no click.
    input.SetKeyDown(LeftButton, true);
    // The key goes down one tick before the cursor moves onto the button, so the press is already
    // held when the cursor arrives and makes no click.
    Tick();
    cursor.SetPosition(Vec());
    Frame(true);
    Frame(true);
    Frame(true);
    EXPECT_EQ(button.hovered, 1);
    EXPECT_EQ(button.GetCurrentFrameIndex(), 1u);
    // Three frames on the button play the menu hover sound only once, and the other sound stays
    // silent.
    EXPECT_EQ(menuSound->GetPlayCount(), 1u);
    EXPECT_EQ(sound->GetPlayCount(), 0u);
    EXPECT_EQ(game->startRequested, 0);

    // Released and pressed again on it: one click.
    Frame(false);
    // A press after a release, while the cursor points at the button, counts as one click.
    Frame(true);
    EXPECT_EQ(game->startRequested, 1);
    game->startRequested = 0;
    EXPECT_EQ(menuSound->GetPlayCount(), 1u);

    // Off and back on: the sound again. A cursor's move is swept: the
    // contacts of the step it moved in still cover its way.
    cursor.SetPosition(Away);
    Tick(3);
    EXPECT_EQ(button.hovered, 0);
    EXPECT_EQ(button.GetCurrentFrameIndex(), 0u);
    cursor.SetPosition(Vec());
    Tick(3);
    // Leaving and coming back is a new entry, so the play count reaches 2.
    EXPECT_EQ(menuSound->GetPlayCount(), 2u);
}

TEST_F(ButtonTest, EachMenuButtonWritesItsRequestWithItsHoverSound)
{
    struct Case
    {
        const char* name;
        std::function<GameButton&()> add;
        // A member pointer to the game's request flag that this button must set.
        std::uint8_t MyGame::*request;
        // True when the button plays the menu sound (buttonsound1), false when it plays the plain
        // one.
        bool mainMenuSound;
    };
    const Case cases[] = {
        {"start", [&]() -> GameButton& { return AddButton<startButtonClass>(); }, &MyGame::startRequested,
         true},
        {"tutorial", [&]() -> GameButton& { return AddButton<tutorialButtonClass>(); },
         &MyGame::tutorialRequested, true},
        {"credits", [&]() -> GameButton& { return AddButton<MainMenuCreditButtonClass>(); },
         &MyGame::creditsRequested, true},
        {"options", [&]() -> GameButton& { return AddButton<MainMenuOptionsButtonClass>(); },
         &MyGame::optionsRequested, true},
        {"back", [&]() -> GameButton& { return AddButton<GoToMainMenuClass>(); },
         &MyGame::backToMenuRequested, false},
    };
    Velkor::Sprite& cursor = AddCursor("playerball");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameButton& button = c.add();
        const std::uint32_t menuPlays = menuSound->GetPlayCount();
        const std::uint32_t plays = sound->GetPlayCount();
        (*game).*c.request = 0;
        cursor.SetPosition(Vec());
        Frame(false);
        Frame(false);
        // Two frames with the key up on the button, then a press, make one click.
        Frame(true);
        EXPECT_EQ((*game).*c.request, 1);
        // Taken back before the level machine sees it, so the test level stays.
        (*game).*c.request = 0;
        // Only the case's own sound may have played, and only once.
        EXPECT_EQ(menuSound->GetPlayCount() - menuPlays, c.mainMenuSound ? 1u : 0u);
        EXPECT_EQ(sound->GetPlayCount() - plays, c.mainMenuSound ? 0u : 1u);
        // The button is destroyed and the cursor moved off before the next case, so only one
        // button is ever pointed at.
        button.Destroy();
        cursor.SetPosition(Away);
        Frame(false);
        // The level must not change, which confirms that each request was cleared before the level
        // machine acted on it.
        ASSERT_EQ(game->GetCurrentLevel(), level);
    }
}

TEST_F(ButtonTest, TheFullScreenButtonTogglesTheWindowMode)
{
    AddButton<FullScreenButtonClass>();
    Velkor::Sprite& cursor = AddCursor("playerball");
    // The cast relies on the game's renderer in these tests being the recording one, which counts
    // calls by name.
    auto& renderer = static_cast<Renderer::RecordingRenderer&>(*game->GetRenderer());
    const std::size_t before = renderer.CountCalls("ToggleFullScreen");
    cursor.SetPosition(Vec());
    Frame(false);
    Frame(false);
    Frame(true);
    // Holding the key for a second frame must not toggle again, so exactly one call is expected.
    Frame(true);
    EXPECT_EQ(renderer.CountCalls("ToggleFullScreen") - before, 1u);
    // Pointing at the button plays the plain hover sound once.
    EXPECT_EQ(sound->GetPlayCount(), 1u);
}

TEST_F(ButtonTest, TheMuteButtonTogglesTheMasterVolumeAndShowsItsFourFrames)
{
    MuteButtonClass& button = AddButton<MuteButtonClass>();
    Velkor::Sprite& cursor = AddCursor("playerball");
    Tick(3);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::SoundOnIdle);
    cursor.SetPosition(Vec());
    Frame(false);
    Frame(false);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::SoundOnPointed);
    Frame(true);
    EXPECT_EQ(game->muted, 1);
    // Muting sets the master volume to 0, and unmuting below restores it to 1.
    EXPECT_EQ(game->GetMasterVolume(), 0.0f);
    // The frame after the press shows the muted, pointed frame.
    Frame(true);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::MutedPointed);
    cursor.SetPosition(Away);
    Tick(3);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::MutedIdle);
    // Leaving plays nothing; the one play so far comes from the first entry.
    EXPECT_EQ(sound->GetPlayCount(), 1u);
    cursor.SetPosition(Vec());
    Frame(false);
    Frame(false);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::MutedPointed);
    // Coming back is a new entry and plays the sound again.
    EXPECT_EQ(sound->GetPlayCount(), 2u);
    Frame(true);
    EXPECT_EQ(game->muted, 0);
    EXPECT_EQ(game->GetMasterVolume(), 1.0f);
    Frame(false);
    EXPECT_EQ(button.GetCurrentFrameIndex(), MuteButtonClass::SoundOnPointed);
}

TEST_F(ButtonTest, OverlayButtonsShowWhilePausedAndHideForTheDialogAndThePrompt)
{
    struct Case
    {
        const char* name;
        std::function<GameButton&()> add;
    };
    const Case cases[] = {
        {"exit", [&]() -> GameButton& { return AddButton<ExitButtonClass>(); }},
        {"option", [&]() -> GameButton& { return AddButton<OptionButtonClass>(); }},
    };
    Velkor::Sprite& cursor = AddCursor("PauseMouse");
    cursor.SetPosition(Vec());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flags are reset for each case, so every button starts unpaused with no dialog open.
        Flag(PlayFlag::Paused) = 0;
        Flag(PlayFlag::QuitDialogOpen) = 0;
        GameButton& button = c.add();
        button.SetVisible(true);
        Tick();
        // While not paused the button hides, and a press on it opens no dialog.
        EXPECT_FALSE(button.GetVisible());
        Frame(true);
        EXPECT_EQ(Flag(PlayFlag::QuitDialogOpen), 0);

        Flag(PlayFlag::Paused) = 1;
        Frame(false);
        EXPECT_TRUE(button.GetVisible());
        // The resume prompt hides the button even while paused, and a press then opens no dialog.
        Flag(PlayFlag::ResumePrompt) = 1;
        Frame(true);
        EXPECT_FALSE(button.GetVisible());
        EXPECT_EQ(Flag(PlayFlag::QuitDialogOpen), 0);
        Flag(PlayFlag::ResumePrompt) = 0;
        Frame(false);
        Frame(false);
        EXPECT_TRUE(button.GetVisible());
        // Shown and pointed at, the button displays frame 1.
        EXPECT_EQ(button.GetCurrentFrameIndex(), 1u);
        Frame(true);
        // A press on the shown button opens the quit dialog, which hides the button on the next
        // tick.
        EXPECT_EQ(Flag(PlayFlag::QuitDialogOpen), 1);
        Tick();
        EXPECT_FALSE(button.GetVisible());
        button.Destroy();
    }
}

// An exit button's record is its button bases' and the sprite's: read into
// one made by its class name it gives the same button, which writes the
// same bytes. The button has no collision object (as on a network client),
// so that its record reads on its own.
TEST_F(ButtonTest, AnExitButtonsRecordReadsBackIntoOneMadeByItsName)
{
    ExitButtonClass& button = AddButton<ExitButtonClass>(false);
    button.SetName("ExitButton");
    button.SetPosition(Vec(12.0f, -7.0f));
    button.SetCurrentFrameIndex(1, false);
    button.SetVisible(true);
    Core::MemoryFile written;
    written.WriteObject(&button);

    // Read as the game reads its saves: with its context, which points the
    // engine animations at the game's sheets.
    Core::MemoryFile reader(written.GetData(), written.GetSize());
    const Velkor::SaveContext context = game->MakeSaveContext();
    // The scope attaches the context to the reader for the read below.
    const Core::File::ContextScope scope(reader, &context);
    Core::RefPtr<Core::Object> read(reader.ReadObject());
    ASSERT_FALSE(reader.Failed()) << Core::GetFileErrorText(reader.GetError());
    auto* copy = dynamic_cast<ExitButtonClass*>(read.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "ExitButton");
    EXPECT_EQ(copy->GetPositionX(), 12.0f);
    EXPECT_EQ(copy->GetPositionY(), -7.0f);
    EXPECT_EQ(copy->GetCurrentFrameIndex(), 1u);
    EXPECT_TRUE(copy->GetVisible());
    // The read consumed the record exactly, with no bytes left over.
    EXPECT_EQ(reader.GetReadPosition(), written.GetSize());
    Core::MemoryFile again;
    again.WriteObject(copy);
    ASSERT_EQ(again.GetSize(), written.GetSize());
    EXPECT_EQ(std::memcmp(again.GetData(), written.GetData(), written.GetSize()), 0);
}

// A network client's buttons have no collision object: never pointed at.
TEST_F(ButtonTest, AButtonWithoutACollisionObjectIsNeverPointedAt)
{
    // The button sits at the origin with the cursor, yet without a collision object it sees no
    // contact.
    startButtonClass& button = AddButton<startButtonClass>(false);
    button.SetPosition(Vec());
    Velkor::Sprite& cursor = AddCursor("playerball");
    cursor.SetPosition(Vec());
    Frame(false);
    Frame(true);
    EXPECT_EQ(button.hovered, 0);
    // There is no click, and no hover sound plays either.
    EXPECT_EQ(game->startRequested, 0);
    EXPECT_EQ(menuSound->GetPlayCount(), 0u);
}

} // namespace button_display_test
