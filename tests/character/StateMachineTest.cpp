/*
 * Checks a state machine that finds its states by their type, mostly by comparing a log of calls
 * with the expected order. The states write to a log in one shared owner, so entries from
 * different states appear in the order the machine made the calls. The fixture registers four
 * states but sets none, and each test picks its own start. Tests clear the log after the setup
 * steps they don't want to compare.
 */
#include "character/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A named namespace, so the type names the machine reports are the same on every compiler.
namespace state_machine_test {

struct Owner {
    std::vector<std::string> log;
};

using Machine = StateMachine<Owner>;
using State = IState<Owner>;

// Writes the state's name and the call to the owner's log, such as "idle.Enter". It keeps a
// reference to the owner, which must outlive the state.
class LoggingState : public State {
public:
    LoggingState(Owner& owner, std::string name) : Initializer(owner), _name(std::move(name)) {}
    void OnEnter() override { Initializer.log.push_back(_name + ".Enter"); }
    void OnRun() override { Initializer.log.push_back(_name + ".Run"); }
    void OnFixedRun() override { Initializer.log.push_back(_name + ".FixedRun"); }
    void OnExit() override { Initializer.log.push_back(_name + ".Exit"); }
    Owner& Initializer;

private:
    std::string _name;
};

// A type of its own, like the two below, because the machine holds one state per type; two plain
// LoggingState objects would clash.
struct IdleState : LoggingState {
    explicit IdleState(Owner& o) : LoggingState(o, "idle") {}
};
struct RunState : LoggingState {
    explicit RunState(Owner& o) : LoggingState(o, "run") {}
};
struct JumpState : LoggingState {
    explicit JumpState(Owner& o) : LoggingState(o, "jump") {}
};
// Overrides only the physics step.
struct FlyState : State {
    explicit FlyState(Owner& o) : Initializer(o) {}
    void OnFixedRun() override { Initializer.log.push_back("fly.FixedRun"); }
    Owner& Initializer;
};
// Exists only as a type to ask for; no object of it is ever made or registered.
struct NeverAdded : State {};

class StateMachineTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so owner must stay above the states that refer to
    // it. The machine is given addresses of these members, which is why registration waits for the
    // constructor body.
    StateMachineTest() : idle(owner), run(owner), jump(owner), fly(owner) {
        machine.AddStates({&idle, &run, &jump, &fly});
    }
    std::vector<std::string>& Log() { return owner.log; }

    Owner owner;
    IdleState idle;
    RunState run;
    JumpState jump;
    FlyState fly;
    Machine machine;
};

TEST(StateMachineEmptyTest, StartsEmptyAndRunDoesNothingWithoutAState) {
    Machine m;
    EXPECT_TRUE(m.TransitionsEnabled());
    EXPECT_FALSE(m.HasCurrentState());
    EXPECT_FALSE(m.HasStatesBeenAdded());
    EXPECT_EQ(m.CurrentState(), nullptr);
    // Neither call may touch the missing state; reaching the next check is part of the test.
    m.Run();
    m.FixedRun();
    EXPECT_EQ(m.CurrentTransition(), nullptr);
    // An empty list still counts as having added states.
    m.AddStates({});
    EXPECT_TRUE(m.HasStatesBeenAdded());
}

TEST_F(StateMachineTest, SetStateExitsTheOldAndEntersTheNew) {
    EXPECT_TRUE(machine.HasStatesBeenAdded());
    machine.SetState<IdleState>();
    EXPECT_TRUE(machine.HasCurrentState());
    EXPECT_EQ(machine.CurrentState(), &idle);
    // The three ways to set a state are by template type, by type index and by object; the log
    // must read the same for each.
    machine.SetState(std::type_index(typeid(RunState)));
    machine.SetState(jump);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"idle.Enter", "idle.Exit", "run.Enter", "run.Exit", "jump.Enter"}));
    EXPECT_EQ(&machine.GetState<RunState>(), &run);
    EXPECT_EQ(&machine.GetState(std::type_index(typeid(JumpState))), &jump);
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainExitsAndEntersIt) {
    machine.SetState<IdleState>();
    machine.SetState<IdleState>();
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle.Enter", "idle.Exit", "idle.Enter"}));
}

// The first Run polls a false condition and stays in idle, so no transition is reported. With go
// true, the next Run leaves idle, enters run and calls its OnRun, all in one call.
TEST_F(StateMachineTest, TransitionSwitchesAndRunsTheNewStateInTheSameRun) {
    bool go = false;
    machine.AddTransition<IdleState, RunState>([&] { return go; });
    machine.SetState<IdleState>();
    machine.Run();
    EXPECT_EQ(machine.CurrentTransition(), nullptr);
    Log().clear();
    go = true;
    machine.Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle.Exit", "run.Enter", "run.Run"}));
    ASSERT_NE(machine.CurrentTransition(), nullptr);
    EXPECT_EQ(machine.CurrentTransition()->From, &idle);
    EXPECT_EQ(machine.CurrentTransition()->To, &run);
    Log().clear();
    machine.Run();  // no transition leaves run
    EXPECT_EQ(Log(), (std::vector<std::string>{"run.Run"}));
    // The reported transition belongs to the latest Run only and doesn't linger from the one
    // before.
    EXPECT_EQ(machine.CurrentTransition(), nullptr);
}

TEST_F(StateMachineTest, TransitionToTheCurrentStateCausesNoExitOrEnter) {
    int polls = 0;
    // From run to run: the condition holds, but run is already current.
    machine.AddTransition<RunState, RunState>([&] { return ++polls > 0; });
    machine.SetState<RunState>();
    Log().clear();
    machine.Run();
    EXPECT_EQ(Log(), (std::vector<std::string>{"run.Run"}));
    EXPECT_EQ(polls, 1);
    ASSERT_NE(machine.CurrentTransition(), nullptr);  // still reported as the poll's result
    EXPECT_EQ(machine.CurrentTransition()->To, &run);
}

TEST_F(StateMachineTest, FirstAddedOfTwoHoldingTransitionsWinsAndOnlyOneSwitchPerRun) {
    machine.AddTransition<IdleState, RunState>([] { return true; });
    machine.AddTransition<IdleState, JumpState>([] { return true; });
    // This one holds too but leaves run, so it must wait: the first Run ends in run, and only the
    // second reaches jump.
    machine.AddTransition<RunState, JumpState>([] { return true; });
    machine.SetState<IdleState>();
    Log().clear();
    machine.Run();
    EXPECT_EQ(machine.CurrentState(), &run);
    EXPECT_EQ(Log(), (std::vector<std::string>{"idle.Exit", "run.Enter", "run.Run"}));
    machine.Run();
    EXPECT_EQ(machine.CurrentState(), &jump);
}

TEST_F(StateMachineTest, OnlyConditionsLeavingTheCurrentStateAreEvaluated) {
    int fromIdle = 0;
    int fromRun = 0;
    // The comma counts the poll and then yields false, so the machine stays in idle for both runs
    // and the counts show which conditions were asked.
    machine.AddTransition<RunState, JumpState>([&] { return ++fromRun, false; });
    machine.AddTransition<IdleState, JumpState>([&] { return ++fromIdle, false; });
    machine.SetState<IdleState>();
    machine.Run();
    machine.Run();
    EXPECT_EQ(fromIdle, 2);
    EXPECT_EQ(fromRun, 0);
}

TEST_F(StateMachineTest, FixedRunCallsOnlyTheCurrentStateAndNeverPollsTransitions) {
    int polls = 0;
    // The condition would hold if asked, so a FixedRun that polled would both raise the count and
    // leave fly.
    machine.AddTransition<FlyState, IdleState>([&] { return ++polls, true; });
    machine.SetState<FlyState>();
    machine.FixedRun();
    machine.FixedRun();
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(machine.CurrentState(), &fly);
    EXPECT_EQ(Log(), (std::vector<std::string>{"fly.FixedRun", "fly.FixedRun"}));
}

TEST_F(StateMachineTest, StateOverridingOnlyFixedRunIgnoresTheOtherCalls) {
    machine.SetState<FlyState>();
    // Neither this call nor the later exit from fly logs anything, as the base class does nothing
    // for calls a state doesn't override.
    machine.Run();
    machine.FixedRun();
    machine.SetState<IdleState>();
    EXPECT_EQ(Log(), (std::vector<std::string>{"fly.FixedRun", "idle.Enter"}));
}

TEST_F(StateMachineTest, UnregisteredTypeFailsWithItsNameBeforeChangingAnything) {
    machine.SetState<IdleState>();
    Log().clear();
    const std::string expected = "You didn't add the <state_machine_test::NeverAdded> state!";
    // Reaching the line after the call means that nothing was thrown, which is recorded as a
    // failure. The comparison is with a std::string, so it checks the text and not the pointer.
    auto expectFailure = [&](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "expected StateMachineError";
        } catch (const StateMachineError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    };
    expectFailure([&] { machine.SetState<NeverAdded>(); });
    expectFailure([&] { machine.SetState(std::type_index(typeid(NeverAdded))); });
    expectFailure([&] { machine.GetState<NeverAdded>(); });
    // The unknown type is tried at each end, since both ends have to be looked up.
    expectFailure([&] { machine.AddTransition<IdleState, NeverAdded>([] { return true; }); });
    expectFailure([&] { machine.AddTransition<NeverAdded, IdleState>([] { return true; }); });
    EXPECT_EQ(machine.CurrentState(), &idle);
    EXPECT_TRUE(Log().empty());
    // The condition from idle to the unknown state is always true, so a transition stored before
    // the failure would fire here.
    machine.Run();  // no half-added transition fires
    EXPECT_EQ(machine.CurrentState(), &idle);
}

TEST_F(StateMachineTest, SecondStateOfARegisteredTypeIsRejectedAndTheFirstStays) {
    // A different object of a type the fixture already registered; the lookup afterwards must
    // still give the fixture's own.
    IdleState other(owner);
    EXPECT_THROW(machine.AddState(other), StateMachineError);
    EXPECT_EQ(&machine.GetState<IdleState>(), &idle);
}

TEST_F(StateMachineTest, StatesAreKeyedByTheirConcreteRuntimeType) {
    // The static type is the base, but the machine must key on the object's real type. Looking up
    // RunState therefore works and looking up the base throws.
    State& asBase = run;
    Machine m;
    m.AddState(asBase);
    EXPECT_EQ(&m.GetState<RunState>(), &run);
    EXPECT_THROW(m.GetState<State>(), StateMachineError);
}

TEST_F(StateMachineTest, StateNameDefaultsToTheFullTypeName) {
    EXPECT_EQ(idle.StateName(), "state_machine_test::IdleState");
}

}  // namespace state_machine_test
