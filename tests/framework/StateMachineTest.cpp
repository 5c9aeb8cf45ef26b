/*
 * Tests a state machine template over an owner type whose enter, update and exit actions and
 * transition conditions are the owner's member functions. Robot logs every action with its name,
 * so tests compare the exact order of calls, and its flags and pattern steer the conditions.
 * StateA, StateB and To build states and transitions, TwoStates builds the common A-to-B machine,
 * and UpdatesUntilB counts the updates after the entering one until the machine reaches state 1.
 * The cases cover entering, minimum and hold times, the order of transitions, nested machines,
 * pending indices, missing states, saving and loading with damaged records, and copies that move
 * to a new owner.
 */
#include "core/Core_MemoryFile.h"
#include "framework/Velkor_StateMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace state_machine_test
{

// An owner whose actions record "<action> <name>" and whose conditions read
// its flags.
struct Robot
{
    // Part of every log line, so two owners of copied machines can be told apart.
    std::string name = "r";
    std::vector<std::string> log;
    bool go = false;
    bool fast = false;
    std::vector<bool> pattern; // go, frame by frame
    // Index into pattern, moved on by each Patterned call while it lies within the pattern.
    std::size_t frame = 0;

    void EnterA(float) { log.push_back("enter A " + name); }
    void UpdateA(float) { log.push_back("update A " + name); }
    void ExitA(float) { log.push_back("exit A " + name); }
    void EnterB(float) { log.push_back("enter B " + name); }
    void UpdateB(float) { log.push_back("update B " + name); }
    void ExitNested(float) { log.push_back("exit nested " + name); }
    bool Go(float) { return go; }
    bool Fast(float) { return fast; }
    bool Always(float) { return true; }
    // False once the pattern is used up.
    bool Patterned(float) { return frame < pattern.size() && pattern[frame++]; }
};

using RobotState = Velkor::State<Robot>;
using RobotMachine = Velkor::StateMachine<Robot>;
using RobotTransition = Velkor::StateTransition<Robot>;

// Only A has an exit action, so a log without "exit" shows that none ran.
Core::RefPtr<RobotState> StateA(float minimumTime = 0.0f)
{
    Core::RefPtr<RobotState> state(new RobotState(minimumTime));
    state->SetEnterAction(&Robot::EnterA);
    state->SetUpdateAction(&Robot::UpdateA);
    state->SetExitAction(&Robot::ExitA);
    state->name = "A";
    return state;
}

Core::RefPtr<RobotState> StateB()
{
    Core::RefPtr<RobotState> state(new RobotState());
    state->SetEnterAction(&Robot::EnterB);
    state->SetUpdateAction(&Robot::UpdateB);
    state->name = "B";
    return state;
}

// The transition's elapsed time is left to its default.
RobotTransition To(std::uint32_t target, RobotTransition::Condition condition, float hold = 0.0f)
{
    RobotTransition transition;
    transition.targetIndex = target;
    transition.condition = condition;
    transition.holdTime = hold;
    return transition;
}

// A(min time) -> B when Go holds for `hold`.
Core::RefPtr<RobotMachine> TwoStates(Robot& robot, float minimumTime = 0.0f, float hold = 0.0f)
{
    Core::RefPtr<RobotState> a = StateA(minimumTime);
    a->transitions.push_back(To(1, &Robot::Go, hold));
    // State 0 is the initial state and the robot the owner.
    return Core::RefPtr<RobotMachine>(new RobotMachine({a, StateB()}, 0, 0.0f, &robot));
}

// The update (counted from 1 after the entering one) on which the machine
// leaves A, 0 when it stays within `limit` updates.
int UpdatesUntilB(RobotMachine& machine, float dt, int limit = 20)
{
    // The entering update is not counted.
    machine.Update(dt);
    for (int update = 1; update <= limit; ++update)
    {
        machine.Update(dt);
        if (machine.GetCurrentStateIndex() == 1)
        {
            return update;
        }
    }
    // 0 means the machine stayed in A for all `limit` counted updates.
    return 0;
}

TEST(StateMachine, TheFirstUpdateEntersAndUpdatesTheInitialStateOnly)
{
    Robot robot;
    robot.go = true;
    Core::RefPtr<RobotMachine> machine = TwoStates(robot, 5.0f);
    // A's minimum of 5.0 keeps the true Go from firing, so only the entering and updating of A are
    // logged.
    machine->Update(0.25f);
    EXPECT_EQ(robot.log, (std::vector<std::string>{"enter A r", "update A r"}));
    EXPECT_EQ(machine->GetCurrentStateIndex(), 0u);
    EXPECT_FALSE(machine->IsFirstUpdate());
}

TEST(StateMachine, MinimumAndHoldTimesDecideTheUpdateOfTheTransition)
{
    const struct
    {
        const char* name;
        float minimumTime;
        float hold;
        float dt;
        int expected;
    } cases[] = {
        {"no minimum, no hold", 0.0f, 0.0f, 0.25f, 1},
        {"minimum 1.0 at dt 0.25", 1.0f, 0.0f, 0.25f, 4},
        {"hold 0.5 at dt 0.25", 0.0f, 0.5f, 0.25f, 2},
        {"hold and minimum", 0.5f, 0.5f, 0.25f, 3},
    };
    // Among the expected counts, hold 0.5 at dt 0.25 fires on the second counted update, when two
    // true updates of 0.25 reach the hold exactly; a minimum of 0.5 on top delays it to the third.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Robot robot;
        robot.go = true;
        Core::RefPtr<RobotMachine> machine = TwoStates(robot, c.minimumTime, c.hold);
        EXPECT_EQ(UpdatesUntilB(*machine, c.dt), c.expected);
    }
}

TEST(StateMachine, OnTheFrameOfATransitionTheNewStateIsEnteredAndUpdatedAndTheOldNot)
{
    Robot robot;
    Core::RefPtr<RobotMachine> machine = TwoStates(robot);
    machine->Update(0.25f);
    robot.log.clear();
    robot.go = true;
    machine->Update(0.25f);
    // The old state's update action does not run on the switching update, and the new state starts
    // with no time in it.
    EXPECT_EQ(robot.log, (std::vector<std::string>{"exit A r", "enter B r", "update B r"}));
    EXPECT_EQ(machine->GetTimeInState(), 0.0f);
}

TEST(StateMachine, ALaterTransitionWithoutHoldFiresBeforeAnEarlierWithHold)
{
    Robot robot;
    robot.go = true;
    Core::RefPtr<RobotState> a = StateA();
    a->transitions.push_back(To(1, &Robot::Go, 0.5f));
    a->transitions.push_back(To(2, &Robot::Fast, 0.0f));
    Core::RefPtr<RobotMachine> machine(new RobotMachine({a, StateB(), StateB()}, 0, 0.0f, &robot));
    // The entering update evaluates no transition, so after the second the held one has counted
    // 0.125 only.
    machine->Update(0.125f);
    machine->Update(0.125f);
    EXPECT_EQ(a->transitions[0].elapsedTime, 0.125f) << "the held transition counts";
    robot.fast = true;
    machine->Update(0.125f);
    // Transition 1 has no hold and fires on its first true update although transition 0 comes
    // first and has been counting.
    EXPECT_EQ(machine->GetCurrentStateIndex(), 2u);
    EXPECT_EQ(a->transitions[0].elapsedTime, 0.0f) << "zeroed when the other fires";
}

TEST(StateMachine, AFalseFrameRestartsTheHold)
{
    Robot robot;
    // Hold 0.75 at dt 0.25: three true updates in a row.
    robot.pattern = {true, true, false, true, true, true};
    Core::RefPtr<RobotState> a = StateA();
    a->transitions.push_back(To(1, &Robot::Patterned, 0.75f));
    Core::RefPtr<RobotMachine> machine(new RobotMachine({a, StateB()}, 0, 0.0f, &robot));
    // The trues of updates 1 and 2 are lost to the false of update 3; updates 4, 5 and 6 give 0.75
    // and fire on the sixth.
    EXPECT_EQ(UpdatesUntilB(*machine, 0.25f), 6);
}

TEST(StateMachine, LeavingANestedMachineResetsItWithoutItsExitAction)
{
    Robot robot;
    Core::RefPtr<RobotState> x = StateA();
    x->transitions.push_back(To(1, &Robot::Go, 0.0f));
    Core::RefPtr<RobotState> y = StateB();
    // A hold of 100 never fires here, but shows whether the nested states are reset.
    y->transitions.push_back(To(0, &Robot::Always, 100.0f));
    Core::RefPtr<RobotMachine> nested(new RobotMachine({x, y}, 0, 0.0f, &robot));
    nested->SetExitAction(&Robot::ExitNested);
    // The outer machine leaves the nested one when Fast holds; a slow
    // transition keeps counting meanwhile.
    nested->transitions.push_back(To(1, &Robot::Always, 100.0f));
    nested->transitions.push_back(To(1, &Robot::Fast, 0.0f));
    Core::RefPtr<RobotMachine> outer(new RobotMachine({nested, StateB()}, 0, 0.0f, &robot));

    outer->Update(0.25f); // enters the nested machine, which enters X
    robot.go = true;
    outer->Update(0.25f); // the nested machine moves to Y
    robot.go = false;
    outer->Update(0.25f); // Y's transition counts
    ASSERT_EQ(nested->GetCurrentStateIndex(), 1u);
    // One update in Y has counted 0.25.
    ASSERT_EQ(y->transitions[0].elapsedTime, 0.25f);
    robot.fast = true;
    robot.log.clear();
    outer->Update(0.25f);

    EXPECT_EQ(outer->GetCurrentStateIndex(), 1u);
    // Neither the nested machine's exit action nor any exit of its own states runs when the outer
    // machine leaves it.
    EXPECT_EQ(robot.log, (std::vector<std::string>{"enter B r", "update B r"})) << "no exit action";
    EXPECT_EQ(nested->GetCurrentStateIndex(), 0u);
    EXPECT_TRUE(nested->IsFirstUpdate());
    EXPECT_EQ(y->transitions[0].elapsedTime, 0.0f) << "its states are reset";
    // Always has counted on the three updates after the outer machine's entering one, 3 x 0.25.
    EXPECT_EQ(nested->transitions[0].elapsedTime, 0.75f) << "its own other transitions keep counting";
    EXPECT_EQ(nested->transitions[1].elapsedTime, 0.0f);

    // Entered again, it starts over at its initial state.
    robot.log.clear();
    // A pending index brings the outer machine back to the nested one, which enters X again.
    outer->SetPendingStateIndex(0);
    outer->Update(0.25f);
    EXPECT_EQ(robot.log, (std::vector<std::string>{"enter A r", "update A r"}));
}

TEST(StateMachine, APendingIndexSwitchesAtTheNextUpdate)
{
    Robot robot;
    Core::RefPtr<RobotMachine> machine = TwoStates(robot);
    machine->Update(0.25f);
    // An index past the states is refused and leaves nothing pending.
    machine->SetPendingStateIndex(7); // no such state
    EXPECT_EQ(machine->GetPendingStateIndex(), RobotMachine::NoState);
    machine->SetPendingStateIndex(1);
    robot.log.clear();
    machine->Update(0.25f);
    EXPECT_EQ(robot.log, (std::vector<std::string>{"exit A r", "enter B r", "update B r"}));
    // The pending index is used once and cleared.
    EXPECT_EQ(machine->GetPendingStateIndex(), RobotMachine::NoState);
}

TEST(StateMachine, MissingStatesAreNeverEntered)
{
    Robot robot;
    robot.go = true;
    // No states at all, and an initial index past the states.
    RobotMachine empty({}, 0, 0.0f, &robot);
    // Initial index 3 with only one state.
    RobotMachine pastTheEnd({StateA()}, 3, 0.0f, &robot);
    for (int i = 0; i < 3; ++i)
    {
        empty.Update(0.25f);
        pastTheEnd.Update(0.25f);
    }
    EXPECT_TRUE(robot.log.empty());

    // A transition to a state the machine does not have does not fire.
    Core::RefPtr<RobotState> a = StateA();
    a->transitions.push_back(To(5, &Robot::Go));
    RobotMachine machine({a}, 0, 0.0f, &robot);
    machine.Update(0.25f);
    machine.Update(0.25f);
    EXPECT_EQ(machine.GetCurrentStateIndex(), 0u);
    // The machine stays in A and keeps updating it.
    EXPECT_EQ(robot.log.back(), "update A r");

    // Without an owner the owner-less operations do nothing.
    RobotMachine ownerless({StateA()}, 0, 0.0f, nullptr);
    ownerless.Update(0.25f);
    // With no owner Update does nothing at all, so the machine never leaves its first update.
    EXPECT_TRUE(ownerless.IsFirstUpdate());
}

// The bytes of an object's Write, so two objects can be compared byte for byte.
std::vector<std::uint8_t> Saved(const Core::Object& object)
{
    Core::MemoryFile file;
    object.Write(file);
    return file.GetBuffer();
}

TEST(StateMachine, SaveAndLoadRestoreValuesButNotStructure)
{
    Robot robot;
    Core::RefPtr<RobotState> a = StateA(0.0f);
    a->transitions.push_back(To(1, &Robot::Go, 10.0f));
    Core::RefPtr<RobotMachine> machine(new RobotMachine({a, StateB()}, 0, 0.0f, &robot));
    robot.go = true;
    machine->Update(0.25f);
    machine->Update(0.25f);
    // The hold of 10 keeps the transition from firing; after these updates A has counted 0.75 on
    // both its time in state and its transition.
    machine->Update(0.5f);
    // The pending index is saved without being applied.
    machine->SetPendingStateIndex(1);

    Core::MemoryFile file;
    machine->Write(file);
    // A: one transition (12), name "A" (5), minimum time (4); B: name "B" (5),
    // minimum time (4); the machine: time, three indices, the flag.
    EXPECT_EQ(file.GetBuffer().size(), 12u + 5 + 4 + 5 + 4 + 4 + 12 + 1);

    Robot other;
    // The structure comes from TwoStates; Read only fills in the values.
    Core::RefPtr<RobotMachine> loaded = TwoStates(other);
    loaded->Read(file);
    ASSERT_FALSE(file.Failed());
    EXPECT_EQ(loaded->GetCurrentStateIndex(), 0u);
    EXPECT_EQ(loaded->GetPendingStateIndex(), 1u);
    EXPECT_EQ(loaded->GetTimeInState(), 0.75f);
    EXPECT_FALSE(loaded->IsFirstUpdate());
    auto* loadedA = static_cast<RobotState*>(loaded->GetState(0));
    EXPECT_EQ(loadedA->transitions[0].elapsedTime, 0.75f);
    EXPECT_EQ(loadedA->transitions[0].holdTime, 10.0f);
    EXPECT_EQ(loadedA->transitions[0].condition, &Robot::Go) << "conditions are code, not data";
    EXPECT_EQ(loaded->GetOwner(), &other);
    // Writing the loaded machine gives back the same bytes.
    EXPECT_EQ(Saved(*loaded), Saved(*machine));
}

TEST(StateMachine, DamagedRecordsAreRefusedAndChangeNothing)
{
    Robot robot;
    Core::RefPtr<RobotMachine> source = TwoStates(robot);
    source->Update(0.25f);
    source->Update(0.25f);
    const std::vector<std::uint8_t> good = Saved(*source);
    // The machine's record ends with time, current, pending, initial and the flag.
    const std::size_t indices = good.size() - 13;

    // A copy of the good record with 4 bytes at `at` overwritten by `value` in the host's byte
    // order.
    auto patched = [&good](std::size_t at, std::uint32_t value)
    {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    struct Case
    {
        std::string name;
        std::vector<std::uint8_t> bytes;
        Core::FileError error;
    };
    std::vector<Case> cases = {
        {"current past the states", patched(indices, 2), Core::FileError::BadData},
        {"pending past the states", patched(indices + 4, 2), Core::FileError::BadData},
        {"initial past the states", patched(indices + 8, 9), Core::FileError::BadData},
    };
    // Every proper prefix of the good record, down to empty, must fail as a short read.
    for (std::size_t length = 0; length < good.size(); ++length)
    {
        cases.push_back({"cut at " + std::to_string(length),
                         std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(length)),
                         Core::FileError::ShortRead});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Robot other;
        Core::RefPtr<RobotMachine> machine = TwoStates(other);
        // Gives the target values of its own, so an accepted part of a failed read would show in
        // the comparison.
        machine->Update(0.5f);
        const std::vector<std::uint8_t> before = Saved(*machine);
        Core::MemoryFile file;
        file.Write(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        machine->Read(file);
        EXPECT_EQ(file.GetError(), c.error);
        // A refused record leaves every value as it was.
        EXPECT_EQ(Saved(*machine), before);
    }

    // "None" is a valid pending index.
    Core::RefPtr<RobotMachine> machine = TwoStates(robot);
    Core::MemoryFile file;
    // NoState is accepted as the pending index, while other out-of-range values are refused.
    const std::vector<std::uint8_t> none = patched(indices + 4, RobotMachine::NoState);
    file.Write(none.data(), static_cast<std::uint32_t>(none.size()));
    machine->Read(file);
    EXPECT_FALSE(file.Failed());
}

TEST(StateMachine, ACopySharesNoStateAndAnswersToItsNewOwner)
{
    Robot first;
    first.name = "first";
    Robot second;
    second.name = "second";
    Core::RefPtr<RobotState> inner = StateA();
    inner->transitions.push_back(To(1, &Robot::Go));
    Core::RefPtr<RobotMachine> nested(new RobotMachine({inner, StateB()}, 0, 0.0f, &first));
    Core::RefPtr<RobotMachine> machine(new RobotMachine({nested, StateB()}, 0, 0.0f, &first));
    machine->name = "outer";
    machine->Update(0.25f);

    // The copy gets its own states, down to those inside the nested machine, and keeps the
    // original's owner.
    Core::RefPtr<RobotMachine> copy(machine->Copy());
    EXPECT_EQ(copy->name, "outer");
    ASSERT_EQ(copy->GetStates().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(copy->GetStates()[i].Get(), machine->GetStates()[i].Get());
    }
    auto* copiedNested = static_cast<RobotMachine*>(copy->GetState(0));
    EXPECT_NE(copiedNested->GetState(0), nested->GetState(0));
    EXPECT_EQ(copy->GetOwner(), &first) << "until re-pointed";

    // Setting the owner reaches the nested machine's copy as well.
    copy->SetOwner(&second);
    EXPECT_EQ(copiedNested->GetOwner(), &second);
    second.go = true;
    copy->Update(0.25f);
    EXPECT_EQ(copiedNested->GetCurrentStateIndex(), 1u);
    EXPECT_EQ(second.log.back(), "update B second");
    EXPECT_EQ(nested->GetCurrentStateIndex(), 0u) << "the original is untouched";
    // The first owner's log holds only what the original did before the copy.
    EXPECT_EQ(first.log, (std::vector<std::string>{"enter A first", "update A first"}));
}

} // namespace state_machine_test
