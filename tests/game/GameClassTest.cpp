/*
 * Checks that each game class and level can be made from its registered name as exactly that type,
 * and that its clone keeps the type. MachineBall shows how a class with a nested state machine
 * copies and stores it. Its copy constructor clones the machine with the new object as owner, and
 * Write and Read pass it through GameClass::SaveMachine and LoadMachine after the base class. The
 * lookup tests build objects across the layers of level 1 and expect FindObject and FindAllObjects
 * to match both name and type, in layer order then insertion order. With a null game they find
 * nothing and leave the output empty.
 */
#include "GameTestSupport.h"

#include "core/Core_ClassRegistry.h"
#include "game/Brillow_AddScoreClass.h"
#include "game/Brillow_AddScoreClass0.h"
#include "game/Brillow_BallDestroyClass.h"
#include "game/Brillow_BlackHoleClass.h"
#include "game/Brillow_BonusLazerClass.h"
#include "game/Brillow_BonusTextThing.h"
#include "game/Brillow_BorderClass.h"
#include "game/Brillow_ExitButtonClass.h"
#include "game/Brillow_FindObjects.h"
#include "game/Brillow_FullScreenButtonClass.h"
#include "game/Brillow_GameClass.h"
#include "game/Brillow_GameLevel.h"
#include "game/Brillow_GoToMainMenuClass.h"
#include "game/Brillow_IntroClass.h"
#include "game/Brillow_LazerClass.h"
#include "game/Brillow_Level_Class0.h"
#include "game/Brillow_Lose.h"
#include "game/Brillow_MainMenuCreditButtonClass.h"
#include "game/Brillow_MainMenuExit.h"
#include "game/Brillow_MainMenuOptionsButtonClass.h"
#include "game/Brillow_MuteButtonClass.h"
#include "game/Brillow_OptionButtonClass.h"
#include "game/Brillow_PauseButtons.h"
#include "game/Brillow_PauseOverlay.h"
#include "game/Brillow_Sounds.h"
#include "game/Brillow_SpikeBall.h"
#include "game/Brillow_SpriteMouseClass.h"
#include "game/Brillow_TutorialClass.h"
#include "game/Brillow_VisibilityClasses.h"
#include "game/Brillow_Win.h"
#include "game/Brillow_ball.h"
#include "game/Brillow_bubblesheildpowerup.h"
#include "game/Brillow_copy1Lose.h"
#include "game/Brillow_introBG.h"
#include "game/Brillow_startButtonClass.h"
#include "game/Brillow_tutorialButtonClass.h"
#include "game/Brillow_whiteball.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace game_class_test
{

using namespace BrillowTest;

// A game class with a state machine nesting another, built the way the
// classes with behaviour build theirs.
class MachineBall : public Velkor::Sprite
{
    // Write and Read, defined below, must be declared through this macro, since the class body
    // declares neither.
    BRILLOW_DECLARE_GAME_CLASS(MachineBall, Velkor::Sprite)

public:
    using Machine = Velkor::StateMachine<MachineBall>;

    // Builds an outer machine whose state 0 is itself a machine over one inner state, with state 1
    // a plain state. Both machines get this object as owner, and the clone test reaches the nested
    // one through GetState(0).
    MachineBall()
    {
        Machine::StateList inner{new Velkor::State<MachineBall>()};
        Machine::StateList outer{new Machine(inner, 0, 0.0f, this), new Velkor::State<MachineBall>()};
        machine = new Machine(outer, 0, 0.0f, this);
    }
    // Copies the base, then clones the machine with the new object as owner. Copying the RefPtr
    // instead would share one machine between original and clone, which the clone test rejects.
    MachineBall(const MachineBall& other)
        : Velkor::Sprite(other), machine(GameClass::CloneMachine(other.machine, this))
    {
    }

    Core::RefPtr<Machine> machine;
};

BRILLOW_DEFINE_GAME_CLASS(MachineBall)

void MachineBall::Write(Core::File& file) const
{
    // Base fields first, then the machine; Read keeps the same order so the fields come back as
    // they were written.
    BaseClass::Write(file);
    GameClass::SaveMachine(machine, file);
}

void MachineBall::Read(Core::File& file)
{
    BaseClass::Read(file);
    GameClass::LoadMachine(machine, file);
}

// typeid on a polymorphic object gives its dynamic type, so a subclass such as ballT fails
// IsExactly<ball>. The null check comes first because dereferencing a null pointer inside typeid
// would throw std::bad_typeid.
template <class T> bool IsExactly(Core::Object* object)
{
    return object != nullptr && typeid(*object) == typeid(T);
}

TEST_F(MyGameDisplayTest, EveryGameClassIsMadeByItsName)
{
    MakeGame();
    // Each name is paired with an exact-type check, so a registry entry that maps a name to a base
    // or sibling class fails.
    const std::pair<const char*, std::function<bool(Core::Object*)>> classes[] = {
        {"ball", IsExactly<ball>},
        {"ballT", IsExactly<ballT>},
        {"whiteball", IsExactly<whiteball>},
        {"whiteballT", IsExactly<whiteballT>},
        {"SpikeBall", IsExactly<SpikeBall>},
        {"SpikeBallT", IsExactly<SpikeBallT>},
        {"LazerClass", IsExactly<LazerClass>},
        {"LazerClassT", IsExactly<LazerClassT>},
        {"Lazer1Class", IsExactly<Lazer1Class>},
        {"Lazer1ClassT", IsExactly<Lazer1ClassT>},
        {"BlackHoleClass", IsExactly<BlackHoleClass>},
        {"BlackHoleClassT", IsExactly<BlackHoleClassT>},
        {"BonusLazerClass", IsExactly<BonusLazerClass>},
        {"BonusLazerClassT", IsExactly<BonusLazerClassT>},
        {"bubblesheildpowerup", IsExactly<bubblesheildpowerup>},
        {"bubblesheildpowerupT", IsExactly<bubblesheildpowerupT>},
        {"BonusTextThing", IsExactly<BonusTextThing>},
        {"BorderClass", IsExactly<BorderClass>},
        {"BorderClassT", IsExactly<BorderClassT>},
        {"VisibilityClass", IsExactly<VisibilityClass>},
        {"Visibility1Class", IsExactly<Visibility1Class>},
        {"Visibility2Class", IsExactly<Visibility2Class>},
        {"Visibility3Class", IsExactly<Visibility3Class>},
        {"Visibility4Class", IsExactly<Visibility4Class>},
        {"Visibility5Class", IsExactly<Visibility5Class>},
        {"Visibility6Class", IsExactly<Visibility6Class>},
        {"Visibility7Class", IsExactly<Visibility7Class>},
        {"Visibility8Class", IsExactly<Visibility8Class>},
        {"Visibility9Class", IsExactly<Visibility9Class>},
        {"IntroClass", IsExactly<IntroClass>},
        {"introBG", IsExactly<introBG>},
        {"ExitButtonClass", IsExactly<ExitButtonClass>},
        {"FullScreenButtonClass", IsExactly<FullScreenButtonClass>},
        {"GoToMainMenuClass", IsExactly<GoToMainMenuClass>},
        {"MainMenuCreditButtonClass", IsExactly<MainMenuCreditButtonClass>},
        {"MainMenuExit", IsExactly<MainMenuExit>},
        {"MainMenuOptionsButtonClass", IsExactly<MainMenuOptionsButtonClass>},
        {"MuteButtonClass", IsExactly<MuteButtonClass>},
        {"OptionButtonClass", IsExactly<OptionButtonClass>},
        {"SpriteMouseClass", IsExactly<SpriteMouseClass>},
        {"SpriteMouseClassT", IsExactly<SpriteMouseClassT>},
        {"startButtonClass", IsExactly<startButtonClass>},
        {"tutorialButtonClass", IsExactly<tutorialButtonClass>},
        {"PauseScreenClass", IsExactly<PauseScreenClass>},
        {"QuitScreenClass", IsExactly<QuitScreenClass>},
        {"ResumeTextClass", IsExactly<ResumeTextClass>},
        {"PausedMouse", IsExactly<PausedMouse>},
        {"ResumeButtonClass", IsExactly<ResumeButtonClass>},
        {"RestartButtonClass", IsExactly<RestartButtonClass>},
        {"QuitYes", IsExactly<QuitYes>},
        {"QuitNo", IsExactly<QuitNo>},
        {"AddScoreClass", IsExactly<AddScoreClass>},
        {"AddScoreClass0", IsExactly<AddScoreClass0>},
        {"BallDestroyClass", IsExactly<BallDestroyClass>},
        {"BlackHoleSound", IsExactly<BlackHoleSound>},
        {"BonusSound", IsExactly<BonusSound>},
        {"BreakBall", IsExactly<BreakBall>},
        {"BubbleSound", IsExactly<BubbleSound>},
        {"ButtonSound", IsExactly<ButtonSound>},
        {"ButtonSound1", IsExactly<ButtonSound1>},
        {"Damaged", IsExactly<Damaged>},
        {"Eatball", IsExactly<Eatball>},
        {"LazerEnd", IsExactly<LazerEnd>},
        {"LazerEnd1", IsExactly<LazerEnd1>},
        {"LazerSound", IsExactly<LazerSound>},
        {"LazerSound1", IsExactly<LazerSound1>},
        {"LazerStart", IsExactly<LazerStart>},
        {"LazerStart1", IsExactly<LazerStart1>},
        {"LazerZap", IsExactly<LazerZap>},
    };
    for (const auto& [name, check] : classes)
    {
        SCOPED_TRACE(name);
        Core::RefPtr<Core::Object> object(Core::CreateObject(name));
        // ASSERT ends this pass on a null or wrong object before the dereferences below.
        ASSERT_TRUE(check(object.Get()));
        // The object must also report its registered name, not just have the right type.
        EXPECT_STREQ(object->GetClassName(), name);
        // A clone is of the same class.
        Core::RefPtr<Core::Object> copy(object->Clone());
        // Cloning goes through the virtual Clone, so this catches a class that copies itself as
        // its base.
        EXPECT_TRUE(check(copy.Get()));
    }
    // Levels are made by name too (a level is never copied).
    const std::pair<const char*, std::function<bool(Core::Object*)>> levels[] = {
        {"Level_Class0", IsExactly<Level_Class0>},
        {"Lose", IsExactly<Lose>},
        {"Win", IsExactly<Win>},
        {"copy1Lose", IsExactly<copy1Lose>},
        {"GameLevel", IsExactly<GameLevel>},
        {"TutorialClass", IsExactly<TutorialClass>},
    };
    for (const auto& [name, check] : levels)
    {
        SCOPED_TRACE(name);
        Core::RefPtr<Core::Object> object(Core::CreateObject(name));
        EXPECT_TRUE(check(object.Get()));
    }
    // The sound made by name has no file; a text class shows two empty strings.
    Core::RefPtr<Core::Object> sound(Core::CreateObject("LazerEnd1"));
    // The cast is checked, and the ASSERT below stops the test before a null dereference.
    auto* lazerEnd = dynamic_cast<Velkor::Sound*>(sound.Get());
    ASSERT_NE(lazerEnd, nullptr);
    EXPECT_EQ(lazerEnd->GetFileName(), "");
    Core::RefPtr<Core::Object> text(Core::CreateObject("AddScoreClass"));
    // The static_cast relies on AddScoreClass deriving from Velkor::Text; the check only expects
    // its text to start empty.
    EXPECT_EQ(static_cast<Velkor::Text*>(text.Get())->GetText(), "");
}

// Checks that a clone owns a separate outer machine and nested machine, each owned by the copy,
// while the original keeps its own owner.
TEST_F(MyGameDisplayTest, ACloneOwnsACopyOfTheMachineAndItsNestedMachine)
{
    MakeGame();
    Core::RefPtr<MachineBall> original(new MachineBall());
    Core::RefPtr<MachineBall> copy(static_cast<MachineBall*>(original->Clone()));
    ASSERT_TRUE(copy->machine);
    EXPECT_NE(copy->machine.Get(), original->machine.Get());
    EXPECT_EQ(copy->machine->GetOwner(), copy.Get());
    // States are held through a base pointer, so a dynamic_cast is needed to find the nested
    // machine at index 0, where the constructor placed it.
    auto* nested = dynamic_cast<MachineBall::Machine*>(copy->machine->GetState(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetOwner(), copy.Get());
    // A distinct pointer here shows the nested machine was cloned too, not only the outer one.
    EXPECT_NE(nested, original->machine->GetState(0));
    EXPECT_EQ(original->machine->GetOwner(), original.Get());
}

TEST(GameClassLookups, WithoutAGameNothingIsFound)
{
    // Starts with one null entry, so the empty result shows the lookup clears the vector even when
    // the game is null.
    std::vector<ball*> found{nullptr};
    FindAllObjects<ball>(nullptr, "bgc", found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(FindObject<ball>(nullptr, "bgc"), nullptr);
}

TEST_F(MyGameDisplayTest, LookupsWalkTheLayersInOrderAndTestTheType)
{
    // Starts at level 1, and the tick lets the level and its layers come up before objects are
    // added.
    MyGame& game = MakeGame(1);
    Tick();
    Velkor::Level* level = game.GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    const auto add = [](Velkor::Layer* layer, Velkor::GameObject* object, const std::string& name)
    {
        object->SetName(name);
        layer->AddGameObject(object);
        return object;
    };
    // A plain sprite named "x" in layer 0, ahead of every ball, which FindObject<ball> must skip
    // on type.
    add(level->GetLayer(0), new Velkor::Sprite(), "x");
    Velkor::GameObject* first = add(level->GetLayer(1), new ball(), "x");
    Velkor::GameObject* second = add(level->GetLayer(1), new ball(), "x");
    // A whiteball named "y": wrong name for the "x" lookups and wrong type for the ball lookups.
    add(level->GetLayer(1), new whiteball(), "y");
    Velkor::GameObject* third = add(level->GetLayer(2), new ball(), "x");
    add(level->GetLayer(2), new LazerStart(), "lazerstart");
    // Objects added to a running layer join at its next walk.
    Tick();

    // Returns the first ball named "x" in layer 1, passing over the sprite in layer 0 and the
    // later balls.
    EXPECT_EQ(FindObject<ball>(&game, "x"), first);
    EXPECT_EQ(FindObject<whiteball>(&game, "x"), nullptr);
    EXPECT_EQ(FindObject<ball>(&game, "y"), nullptr);
    // The LazerStart matches by name but not as LazerSound, so the type test rejects it.
    EXPECT_EQ(FindObject<LazerSound>(&game, "lazerstart"), nullptr);
    EXPECT_NE(FindObject<LazerStart>(&game, "lazerstart"), nullptr);
    std::vector<ball*> all;
    FindAllObjects<ball>(&game, "x", all);
    // Order is by layer, then by order of adding within a layer: first and second from layer 1,
    // third from layer 2.
    EXPECT_EQ(all, (std::vector<ball*>{static_cast<ball*>(first), static_cast<ball*>(second),
                                       static_cast<ball*>(third)}));
    // The vector still holds three balls; ending with only third shows the call replaces its
    // contents rather than appending.
    FindAllObjectsInLayer<ball>(level->GetLayer(2), "x", all);
    EXPECT_EQ(all, std::vector<ball*>{static_cast<ball*>(third)});
}

} // namespace game_class_test
