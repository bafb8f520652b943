/*
 * Tests coroutines that a component starts and the engine resumes frame by frame. Small routines
 * write to the fixture's log at each stage, and the tests tick the engine and compare what has
 * been written so far. A routine runs at once up to its first wait; after that, the kind of wait
 * decides when it goes on. Stopping, deactivation, destruction and exceptions each end routines in
 * their own way, and the running count shows whether anything is left behind.
 */
#include "platform/core/Routine.h"

#include "CoreTestHelpers.h"

namespace {

using core_test::EngineTest;
using core_test::HookLog;
using core_test::Probe;
using platform::Routine;
using platform::RoutineHandle;
using platform::SceneObject;

// Routines are free functions over pointers: a coroutine must not capture a lambda's frame.
Routine Steps(HookLog* log, std::string name, int steps) {
    // A run with n steps has n + 1 parts: with 2 it logs s0, s1 and s-end, with a wait between
    // each.
    for (int i = 0; i < steps; ++i) {
        log->push_back(name + std::to_string(i));
        co_await platform::NextFrame{};
    }
    log->push_back(name + "-end");
}

Routine AfterSeconds(HookLog* log, float seconds) {
    log->push_back("start");
    co_await platform::WaitForSeconds{seconds};
    log->push_back("resumed@" + std::to_string(platform::Time::FrameCount()));
}

Routine Until(HookLog* log, const bool* flag) {
    co_await platform::WaitUntil{[flag] { return *flag; }};
    log->push_back("until@" + std::to_string(platform::Time::FrameCount()));
}

Routine WhileFlag(HookLog* log, const bool* flag) {
    co_await platform::WaitWhile{[flag] { return *flag; }};
    log->push_back("while-done");
}

Routine AtEndOfFrame(HookLog* log) {
    co_await platform::EndOfFrame{};
    log->push_back("eof");
}

Routine Inner(HookLog* log) {
    log->push_back("i1");
    co_await platform::NextFrame{};
    log->push_back("i2");
    co_await platform::NextFrame{};
    log->push_back("i3");
}

Routine Outer(HookLog* log) {
    log->push_back("o1");
    co_await Inner(log);
    log->push_back("o2");
    co_await Inner(log);
    log->push_back("o3");
}

Routine StopsItself(HookLog* log, platform::Component* owner, RoutineHandle* self) {
    // The wait must come first: the handle behind self is assigned only after StartRoutine
    // returns, and that is after this first part has run.
    co_await platform::NextFrame{};
    log->push_back("before-stop");
    owner->StopRoutine(*self);
    co_await platform::NextFrame{};
    log->push_back("after-stop");
}

Routine Throws(HookLog* log) {
    log->push_back("t1");
    co_await platform::NextFrame{};
    throw std::runtime_error("routine boom");
}

Routine ThrowsInChild(HookLog* log) {
    co_await Throws(log);
    // Not reached, because the child's exception comes out of the co_await above and ends this
    // routine too.
    log->push_back("parent-continued");
}

class RoutineTest : public EngineTest {
protected:
    RoutineTest() {
        LoadScene("main", [this](platform::Scene& s) {
            object = &s.CreateObject("R");
            probe = &object->AddComponent<Probe>(log, "p");
        });
        // Gets FirstFrame over with, so the tests begin with a probe that is already running and
        // an empty log.
        engine.Tick(kFrame);
        log.clear();
    }
    HookLog WithoutFixedSteps() const {
        // Fixed steps fall in some frames and not in others, so tests that compare exact hook
        // order leave them out.
        HookLog out;
        for (auto& l : log)
            if (l != "p.FixedStep") out.push_back(l);
        return out;
    }
    // The routines' own lines, without the probe's hooks.
    HookLog Filter() const {
        // Only the prefixes p. and q. are dropped; the hooks of a probe with another name would
        // show up among the routine lines.
        HookLog out;
        for (auto& l : log)
            if (!l.starts_with("p.") && !l.starts_with("q.")) out.push_back(l);
        return out;
    }

    SceneObject* object = nullptr;
    Probe* probe = nullptr;
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWaitThenOnePartPerFrame) {
    probe->StartRoutine(Steps(&log, "s", 2));
    EXPECT_EQ(Filter(), (HookLog{"s0"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0", "s1"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0", "s1", "s-end"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// NextFrame resumes between the two hook passes, so LateFrame sees what the routine did in the
// same frame.
TEST_F(RoutineTest, ResumesAfterFrameHooksAndBeforeLateFrame) {
    probe->StartRoutine(Steps(&log, "s", 1));
    log.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(WithoutFixedSteps(), (HookLog{"p.Frame", "s-end", "p.LateFrame"}));
}

// The resume pass of the current frame is still to come when the routine starts, and it must skip
// this routine.
TEST_F(RoutineTest, StartedInsideAFrameResumesInTheNextFrame) {
    probe->onFrame = [&] {
        probe->StartRoutine(Steps(&log, "s", 1));
        probe->onFrame = nullptr;
    };
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0", "s-end"}));
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    // Frames of 0.125 s are exact in binary, so the boundary frame is unambiguous.
    const std::uint64_t start = platform::Time::FrameCount();
    probe->StartRoutine(AfterSeconds(&log, 0.5f));
    // Three frames make 0.375 s, short of 0.5; the fourth reaches 0.5 exactly and resumes the
    // routine.
    engine.RunFrames(3, 0.125f);
    EXPECT_EQ(Filter(), (HookLog{"start"}));
    engine.Tick(0.125f);
    EXPECT_EQ(Filter(), (HookLog{"start", "resumed@" + std::to_string(start + 4)}));
}

TEST_F(RoutineTest, WaitForZeroSecondsStillWaitsOneFrame) {
    probe->StartRoutine(AfterSeconds(&log, 0));
    EXPECT_EQ(Filter(), (HookLog{"start"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Filter().size(), 2u);
}

// The conditions are read through pointers, so changing the locals between ticks is enough to
// release both routines in the next frame.
TEST_F(RoutineTest, WaitUntilAndWaitWhilePollEachFrame) {
    bool flag = false;
    bool busy = true;
    probe->StartRoutine(Until(&log, &flag));
    probe->StartRoutine(WhileFlag(&log, &busy));
    engine.RunFrames(3, kFrame);
    EXPECT_TRUE(Filter().empty());
    flag = true;
    busy = false;
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"until@" + std::to_string(platform::Time::FrameCount()), "while-done"}));
}

// Unlike NextFrame, this wait can end in the same frame in which the routine started.
TEST_F(RoutineTest, EndOfFrameResumesAfterLateFrameOfTheSameFrame) {
    probe->onFrame = [&] {
        probe->StartRoutine(AtEndOfFrame(&log));
        probe->onFrame = nullptr;
    };
    engine.Tick(kFrame);
    EXPECT_EQ(WithoutFixedSteps(), (HookLog{"p.Frame", "p.LateFrame", "eof"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToCompletionFirst) {
    probe->StartRoutine(Outer(&log));
    EXPECT_EQ(Filter(), (HookLog{"o1", "i1"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"o1", "i1", "i2"}));
    engine.Tick(kFrame);
    // One tick carries on through several routines: the inner one ends, the outer logs o2 and
    // starts a second inner one, which runs to its own first wait.
    EXPECT_EQ(Filter(), (HookLog{"o1", "i1", "i2", "i3", "o2", "i1"}));
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"o1", "i1", "i2", "i3", "o2", "i1", "i2", "i3", "o3"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineByHandle) {
    RoutineHandle a = probe->StartRoutine(Steps(&log, "a", 10));
    probe->StartRoutine(Steps(&log, "b", 2));
    engine.Tick(kFrame);
    probe->StopRoutine(a);
    // Stopping also empties the caller's handle.
    EXPECT_FALSE(a);
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"a0", "b0", "a1", "b1", "b-end"}));
    probe->StopRoutine(a);  // stopping an empty handle is harmless
}

// Both routines belong to components on the same object, so ownership goes by component and not by
// object.
TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThisComponentsRoutines) {
    Probe& other = object->AddComponent<Probe>(log, "q");
    probe->StartRoutine(Steps(&log, "a", 10));
    other.StartRoutine(Steps(&log, "b", 1));
    probe->StopAllRoutines();
    engine.Tick(kFrame);
    EXPECT_EQ(Filter(), (HookLog{"a0", "b0", "b-end"}));
}

// The running part isn't cut short: \"before-stop\" is followed by the stop, and the routine is
// dropped when it reaches the next co_await.
TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    RoutineHandle self;
    self = probe->StartRoutine(StopsItself(&log, probe, &self));
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"before-stop"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// Stopped routines aren't paused: after reactivation the routine doesn't go on from s0.
TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    probe->StartRoutine(Steps(&log, "s", 10));
    object->SetActive(false);
    engine.Tick(kFrame);
    object->SetActive(true);
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, ParentDeactivationStopsRoutinesOfChildren) {
    SceneObject& child = ActiveScene().CreateObject("Child", object);
    Probe& childProbe = child.AddComponent<Probe>(log, "c");
    childProbe.StartRoutine(Steps(&log, "s", 10));
    object->SetActive(false);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// Refusal means that not even the part before the first wait runs, and the handle comes back
// empty.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    platform::LogCapture capture;
    object->SetActive(false);
    RoutineHandle h = probe->StartRoutine(Steps(&log, "s", 1));
    EXPECT_FALSE(h);
    EXPECT_TRUE(Filter().empty());
    EXPECT_TRUE(capture.Contains("Routine couldn't be started because the object 'R' is inactive"));
}

TEST_F(RoutineTest, DestroyStopsRoutinesAtFrameEnd) {
    probe->StartRoutine(Steps(&log, "s", 10));
    ActiveScene().Destroy(*object);
    engine.Tick(kFrame);  // the object lives to the end of this frame
    engine.RunFrames(2, kFrame);
    // s1 comes from the frame that was already under way to destruction; nothing runs after it.
    EXPECT_EQ(Filter(), (HookLog{"s0", "s1"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

// Routines depend on the object being active, not on the component being enabled.
TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsRoutinesRunning) {
    probe->StartRoutine(Steps(&log, "s", 2));
    probe->SetEnabled(false);
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"s0", "s1", "s-end"}));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndKillsOnlyThatRoutine) {
    platform::LogCapture capture;
    probe->StartRoutine(Throws(&log));
    probe->StartRoutine(ThrowsInChild(&log));
    probe->StartRoutine(Steps(&log, "s", 2));
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Filter(), (HookLog{"t1", "t1", "s0", "s1", "s-end"}));
    // One message for each started routine: the exception passed up from a child is reported once,
    // not for both child and parent.
    EXPECT_EQ(capture.Count("Exception in Probe.routine on 'R': routine boom"), 2u);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    EXPECT_EQ(core_test::CountOf(log, "p.Frame"), 3u);
}

// A delay isn't a routine: deactivating the object leaves it running. Two frames of 0.125 s reach
// 0.25, and it fires once only.
TEST_F(RoutineTest, DelayRunsAfterItsTimeEvenWhileInactive) {
    probe->Delay(0.25f, [&] { log.push_back("delayed"); });
    object->SetActive(false);
    engine.Tick(0.125f);
    EXPECT_TRUE(Filter().empty());
    engine.Tick(0.125f);
    EXPECT_EQ(Filter(), (HookLog{"delayed"}));
    engine.RunFrames(2, 0.125f);
    EXPECT_EQ(Filter(), (HookLog{"delayed"}));
}

TEST_F(RoutineTest, DelayIsCancelledWhenTheComponentIsDestroyed) {
    probe->Delay(0.25f, [&] { log.push_back("delayed"); });
    ActiveScene().Destroy(*object);
    // The object goes at the end of the first frame, at 0.125 s, before the delay is due; the
    // other frames show that it never fires.
    engine.RunFrames(4, 0.125f);
    EXPECT_TRUE(Filter().empty());
}

// Names keep calls on one component apart: both are due at the same time, yet cancelling one
// leaves the other, which stops counting as pending once it has run.
TEST_F(RoutineTest, InvokeIsCancelledAndQueriedByName) {
    probe->Invoke("Blink", 0.25f, [&] { log.push_back("blink"); });
    probe->Invoke("Hide", 0.25f, [&] { log.push_back("hide"); });
    EXPECT_TRUE(probe->IsInvoking("Blink"));
    EXPECT_FALSE(probe->IsInvoking("Other"));
    probe->CancelInvoke("Blink");
    EXPECT_FALSE(probe->IsInvoking("Blink"));
    EXPECT_TRUE(probe->IsInvoking("Hide"));
    engine.RunFrames(2, 0.125f);
    EXPECT_EQ(Filter(), (HookLog{"hide"}));
    EXPECT_FALSE(probe->IsInvoking("Hide"));
}

}  // namespace
