#pragma once

// The real game in the tutorial, reached through the level machine as the
// TUTORIAL button would, driven frame by frame by the harness; the pointer
// moves only through the scripted input.
#include "PlayLevelTestSupport.h"

#include "Harness_InputScript.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_TutorialClass.h"
#include "game/Brillow_VisibilityClasses.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_whiteball.h"

#include <functional>

namespace BrillowTest
{

class TutorialDisplayTest : public PlayLevelDisplayTest
{
protected:
    // From the menu to the first frame of the tutorial, the pointer in the
    // middle of the field.
    TutorialClass& EnterTutorial(const std::vector<Harness::InputEvent>& input = {})
    {
        seed = 1234;
        Start(input);
        Frame(3);
        PointerAt(0.0f, 0.0f);
        game->tutorialRequested = 1;
        for (int i = 0; i < 200 && Tutorial() == nullptr; ++i)
        {
            Frame();
        }
        EXPECT_NE(Tutorial(), nullptr);
        return *Tutorial();
    }

    TutorialClass* Tutorial() const { return dynamic_cast<TutorialClass*>(game->GetCurrentLevel()); }

    struct TutorialEnd
    {
        // "Nextlevel" had finished in the last tutorial frame.
        bool throughNextLevel = false;
        bool backInMenu = false;
        // The most points the first stage held.
        std::int32_t mostFirstStagePoints = 0;
    };

    // Frames until the main menu is back, at most `limit`. Before each frame
    // the field is cleared of coloured, white and spike balls, so that the
    // script never waits for the player to eat and nothing hurts the player;
    // `before` runs then too.
    TutorialEnd RunToTheMenu(std::uint32_t limit, const std::function<void()>& before = nullptr)
    {
        TutorialEnd end;
        for (std::uint32_t i = 0; i < limit && Tutorial() != nullptr; ++i)
        {
            DestroyAll<ballT>("bgc");
            DestroyAll<whiteballT>("wb");
            DestroyAll<SpikeBallT>("ss");
            if (before)
            {
                before();
            }
            Frame();
            if (Tutorial() != nullptr)
            {
                end.throughNextLevel = HintState<Visibility9Class>("Nextlevel") == "S2";
                if (game->stage == 1)
                {
                    end.mostFirstStagePoints = std::max(end.mostFirstStagePoints, game->levelScore);
                }
            }
        }
        end.backInMenu = game->GetCurrentLevelIndex() == 0;
        return end;
    }

    // The name of the hint's current state.
    template <class Hint> std::string HintState(const char* name) const
    {
        const Hint* hint = FindObject<Hint>(game, name);
        const auto* state = hint != nullptr ? hint->stateMachine->GetCurrentState() : nullptr;
        return state != nullptr ? state->name : std::string("?");
    }
};

} // namespace BrillowTest
