// Hook order as components see it: a probe writes every hook into one shared log.

#include "CoreTestHelpers.h"

namespace {

using core_test::CountOf;
using core_test::EngineTest;
using core_test::HookLog;
using core_test::Only;
using core_test::Probe;
using platform::SceneObject;

// Adds nothing of its own: the log, the engine and the scene helpers used by these tests come from
// EngineTest.
class LifecycleTest : public EngineTest {};

// Hooks go over the whole scene in waves, not object by object: both Created calls come before
// either Enabled, and inside a wave the parent's component runs before the child's.
TEST_F(LifecycleTest, SceneLoadRunsAllCreatedThenAllEnabledThenFirstFrameBeforeFrame) {
    LoadScene("main", [this](platform::Scene& s) {
        SceneObject& a = s.CreateObject("A");
        a.AddComponent<Probe>(log, "a");
        SceneObject& b = s.CreateObject("B", &a);
        b.AddComponent<Probe>(log, "b");
    });
    // The load alone delivers these two waves; FirstFrame is held back until the first tick.
    EXPECT_EQ(log, (HookLog{"a.Created", "b.Created", "a.Enabled", "b.Enabled"}));
    log.clear();
    engine.Tick(kFrame);  // shorter than a fixed step: no FixedStep this frame
    EXPECT_EQ(log,
              (HookLog{"a.FirstFrame", "b.FirstFrame", "a.Frame", "b.Frame", "a.LateFrame", "b.LateFrame"}));
    log.clear();
    // Two frames together are long enough for one fixed step, and it runs ahead of Frame.
    engine.Tick(kFrame);
    EXPECT_EQ(CountOf(log, "a.FirstFrame"), 0u);
    EXPECT_EQ(Only(log, {"FixedStep", "Frame", "LateFrame"}),
              (HookLog{"a.FixedStep", "b.FixedStep", "a.Frame", "b.Frame", "a.LateFrame", "b.LateFrame"}));
}

// Steps build up from frame time. With 60 frames, at most one step in a frame and 50 steps in
// total, exactly ten frames must have run without one.
TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAtFiftyPerSecond) {
    LoadScene("main", [this](platform::Scene& s) { s.CreateObject("A").AddComponent<Probe>(log, "a"); });
    int maxPerFrame = 0;
    std::size_t before = 0;
    for (int i = 0; i < 60; ++i) {
        engine.Tick(kFrame);
        // The log isn't cleared in this loop, so CountOf gives a running total and the difference
        // from the previous total is what this frame added.
        const std::size_t now = CountOf(log, "a.FixedStep");
        maxPerFrame = std::max(maxPerFrame, static_cast<int>(now - before));
        before = now;
    }
    EXPECT_EQ(CountOf(log, "a.FixedStep"), 50u);
    EXPECT_EQ(maxPerFrame, 1);
    EXPECT_EQ(CountOf(log, "a.Frame"), 60u);
}

// SetActive calls the hooks before it returns, parent first and then child, which is why the log
// can be compared without a tick in between.
TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutCreatingAgain) {
    SceneObject* parent = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        parent = &s.CreateObject("P");
        parent->AddComponent<Probe>(log, "p");
        s.CreateObject("C", parent).AddComponent<Probe>(log, "c");
    });
    // This tick uses up FirstFrame, so the check after reactivation can show that it isn't
    // repeated.
    engine.Tick(kFrame);
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (HookLog{"p.Disabled", "c.Disabled"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"Frame", "LateFrame", "FixedStep"}), HookLog{});
    log.clear();
    parent->SetActive(true);
    EXPECT_EQ(log, (HookLog{"p.Enabled", "c.Enabled"}));
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"Created", "FirstFrame"}), HookLog{});
    // The child is back in the frame walk on the very next tick, and once only.
    EXPECT_EQ(CountOf(log, "c.Frame"), 1u);
}

// An object's own flag is kept apart from its state in the hierarchy. The child is switched off
// first, so toggling the parent changes nothing for it and adds no hooks.
TEST_F(LifecycleTest, ChildWithItsOwnFlagOffStaysInactiveWhenParentReactivates) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        parent = &s.CreateObject("P");
        child = &s.CreateObject("C", parent);
        child->AddComponent<Probe>(log, "c");
    });
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // The log was never cleared: the first two entries come from the load, the third from the
    // child's own SetActive(false).
    EXPECT_EQ(log, (HookLog{"c.Created", "c.Enabled", "c.Disabled"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
}

// On an inactive object even Created is put off, so a component there may exist for many frames
// without having run any hook.
TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedOnlyWhenActivated) {
    LoadScene("main", [](platform::Scene&) {});
    // Made after the load has finished, so the hooks seen below can't come from the load; they
    // come from SetActive(true) itself.
    SceneObject& o = ActiveScene().CreateObject("Sleeper");
    o.SetActive(false);
    o.AddComponent<Probe>(log, "s");
    engine.Tick(kFrame);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    EXPECT_EQ(log, (HookLog{"s.Created", "s.Enabled"}));
    log.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"FirstFrame", "Frame", "LateFrame"}),
              (HookLog{"s.FirstFrame", "s.Frame", "s.LateFrame"}));
}

// Disabling a component, unlike deactivating its object before adding it, comes too late to hold
// back Created and Enabled, but FirstFrame is still owed and is delivered with the first Frame
// after enabling.
TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooksAndFirstFrameWaitsForEnable) {
    LoadScene("main", [](platform::Scene&) {});
    SceneObject& o = ActiveScene().CreateObject("O");
    Probe& p = o.AddComponent<Probe>(log, "p");
    // Has to come before the first tick; after one, FirstFrame would already have run and the last
    // check would fail.
    p.SetEnabled(false);
    engine.Tick(kFrame);
    EXPECT_EQ(log, (HookLog{"p.Created", "p.Enabled", "p.Disabled"}));
    log.clear();
    p.SetEnabled(true);
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"Enabled", "FirstFrame", "Frame", "LateFrame"}),
              (HookLog{"p.Enabled", "p.FirstFrame", "p.Frame", "p.LateFrame"}));
}

// Destroy only marks the object; the removal waits for the end of the frame. Teardown then goes
// object by object, parent first: v gets both Disabled and Destroyed before vc gets either, unlike
// the waves of a scene load.
TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndTakesChildren) {
    SceneObject* victim = nullptr;
    Probe* killer = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        killer = &s.CreateObject("K").AddComponent<Probe>(log, "k");
        victim = &s.CreateObject("V");
        victim->AddComponent<Probe>(log, "v");
        s.CreateObject("VC", victim).AddComponent<Probe>(log, "vc");
    });
    engine.Tick(kFrame);
    log.clear();
    killer->onFrame = [&] {
        ActiveScene().Destroy(*victim);
        // Makes the callback run once. Left in place, it would use victim again in the last tick,
        // when that object no longer exists.
        killer->onFrame = nullptr;
    };
    engine.Tick(kFrame);
    // The doomed objects still run this frame's hooks; destruction comes after LateFrame.
    EXPECT_EQ(Only(log, {"Frame", "LateFrame", "Disabled", "Destroyed"}),
              (HookLog{"k.Frame", "v.Frame", "vc.Frame", "k.LateFrame", "v.LateFrame", "vc.LateFrame",
                       "v.Disabled", "v.Destroyed", "vc.Disabled", "vc.Destroyed"}));
    EXPECT_EQ(ActiveScene().Find("V"), nullptr);
    EXPECT_EQ(ActiveScene().Find("VC"), nullptr);
    // Three objects were made, and V took VC with it, so only K is left.
    EXPECT_EQ(ActiveScene().Objects().size(), 1u);
    log.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"Frame"}), (HookLog{"k.Frame"}));
}

// Created and Enabled run at once, in the middle of the maker's Frame, while the per-frame hooks
// wait. The newcomer doesn't even get the LateFrame of the frame it was made in.
TEST_F(LifecycleTest, ObjectMadeDuringAFrameStartsInTheNextFrame) {
    Probe* maker = nullptr;
    LoadScene("main",
              [&](platform::Scene& s) { maker = &s.CreateObject("M").AddComponent<Probe>(log, "m"); });
    engine.Tick(kFrame);
    maker->onFrame = [&] {
        ActiveScene().CreateObject("Late").AddComponent<Probe>(log, "late");
        maker->onFrame = nullptr;
    };
    log.clear();
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"Created", "Enabled", "FirstFrame", "Frame", "LateFrame"}),
              (HookLog{"m.Frame", "late.Created", "late.Enabled", "m.LateFrame"}));
    log.clear();
    engine.Tick(kFrame);
    // FirstFrame is a pass of its own before Frame, so the newcomer's FirstFrame precedes the
    // older component's Frame.
    EXPECT_EQ(Only(log, {"FirstFrame", "Frame"}), (HookLog{"late.FirstFrame", "m.Frame", "late.Frame"}));
}

// The flush has to cope with its list growing while it runs: destroying the first object asks for
// the second, and one tick must finish both.
TEST_F(LifecycleTest, DestroyedHookMayDestroyMoreObjectsInTheSameFlush) {
    Probe* first = nullptr;
    SceneObject* second = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        first = &s.CreateObject("First").AddComponent<Probe>(log, "first");
        second = &s.CreateObject("Second");
        second->AddComponent<Probe>(log, "second");
    });
    struct Chain : platform::Component {
        SceneObject* next = nullptr;
        // The hook still reaches its own object and scene, so both must remain usable while
        // Destroyed runs.
        void Destroyed() override { Object().GetScene().Destroy(*next); }
    };
    first->Object().AddComponent<Chain>().next = second;
    ActiveScene().Destroy(first->Object());
    engine.Tick(kFrame);
    // Exactly one call: a request made during the flush is neither lost nor handled twice.
    EXPECT_EQ(CountOf(log, "second.Destroyed"), 1u);
    EXPECT_TRUE(ActiveScene().Objects().empty());
}

// The parent must drop its link to the child as well; otherwise its node would go on counting an
// object that is gone.
TEST_F(LifecycleTest, DestroyingOnlyAChildKeepsTheParentConsistent) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        parent = &s.CreateObject("P");
        child = &s.CreateObject("C", parent);
    });
    ActiveScene().Destroy(*child);
    engine.Tick(kFrame);
    EXPECT_EQ(parent->Node().ChildCount(), 0u);
    EXPECT_EQ(ActiveScene().Objects().size(), 1u);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndOtherComponentsGoOn) {
    // Capturing starts before the load because the Created hook of \"other\" throws during it.
    platform::LogCapture capture;
    LoadScene("main", [this](platform::Scene& s) {
        SceneObject& a = s.CreateObject("A");
        // The third argument names the hook in which this probe throws. It writes its log line
        // first, so \"bad.Frame\" still appears in the log.
        a.AddComponent<Probe>(log, "bad", "Frame");
        a.AddComponent<Probe>(log, "sibling");
        s.CreateObject("B").AddComponent<Probe>(log, "other", "Created");
    });
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    // Three entries for each of two ticks: a throwing component isn't taken out of the walk, and
    // it is called again in the next frame.
    EXPECT_EQ(Only(log, {"Frame"}), (HookLog{"bad.Frame", "sibling.Frame", "other.Frame", "bad.Frame",
                                             "sibling.Frame", "other.Frame"}));
    // Even a failed Created doesn't stop the component from being enabled and running its frames.
    EXPECT_EQ(CountOf(log, "other.Enabled"), 1u);
    EXPECT_EQ(capture.Count("Exception in Probe.Frame on 'A': boom"), 2u);
    EXPECT_EQ(capture.Count("Exception in Probe.Created on 'B': boom"), 1u);
}

// Keeping an object keeps its whole subtree, though only the root is passed in. Everything else in
// the old scene is torn down before the new scene's Created hooks run.
TEST_F(LifecycleTest, DontDestroyOnLoadObjectsSurviveASceneLoad) {
    SceneObject* keeper = nullptr;
    LoadScene("first", [&](platform::Scene& s) {
        keeper = &s.CreateObject("Keeper");
        keeper->AddComponent<Probe>(log, "keep");
        s.CreateObject("KeeperChild", keeper).AddComponent<Probe>(log, "keepchild");
        s.CreateObject("Other").AddComponent<Probe>(log, "other");
    });
    engine.DontDestroyOnLoad(*keeper);
    engine.Tick(kFrame);
    log.clear();
    const std::string second = LoadScene(
        "second", [this](platform::Scene& s) { s.CreateObject("New").AddComponent<Probe>(log, "new"); });
    EXPECT_EQ(log, (HookLog{"other.Disabled", "other.Destroyed", "new.Created", "new.Enabled"}));
    EXPECT_EQ(engine.ActiveScene().Name(), second);
    // The same pointer comes back, so the object was carried over and not rebuilt; pointers held
    // to it stay good across the load.
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_NE(engine.Find("Keeper/KeeperChild"), nullptr);
    EXPECT_EQ(engine.Find("Other"), nullptr);
    log.clear();
    engine.Tick(kFrame);
    // Survivors run ahead of the new scene's objects.
    EXPECT_EQ(Only(log, {"Frame"}), (HookLog{"keep.Frame", "keepchild.Frame", "new.Frame"}));
}

TEST_F(LifecycleTest, DeferredLoadReplacesTheSceneAtFrameEnd) {
    // This scene is only registered here; loading it is left to the frame hook below.
    const std::string next = "LifecycleTest.Deferred.next";
    platform::SceneRegistry::Register(
        next, [this](platform::Scene& s) { s.CreateObject("N").AddComponent<Probe>(log, "n"); });
    Probe* old = nullptr;
    const std::string first = LoadScene(
        "first", [&](platform::Scene& s) { old = &s.CreateObject("O").AddComponent<Probe>(log, "o"); });
    engine.Tick(kFrame);
    log.clear();
    // This callback needn't clear itself, since its component goes away with the old scene at the
    // end of the frame.
    old->onFrame = [&] {
        engine.LoadScene(next);
        // Checked inside the hook, straight after the request: code later in the same frame still
        // sees the old scene.
        EXPECT_EQ(engine.ActiveScene().Name(), first);
    };
    engine.Tick(kFrame);
    EXPECT_EQ(Only(log, {"LateFrame", "Destroyed", "Created", "Enabled"}),
              (HookLog{"o.LateFrame", "o.Destroyed", "n.Created", "n.Enabled"}));
    EXPECT_EQ(engine.ActiveScene().Name(), next);
    EXPECT_NE(engine.Find("N"), nullptr);
    EXPECT_EQ(engine.Find("O"), nullptr);
}

// A failed load must leave the running scene untouched, whichever of the two load calls was used.
// Each logs the message once, hence the count of 2.
TEST_F(LifecycleTest, LoadingAnUnregisteredSceneLogsAndKeepsTheScene) {
    const std::string first =
        LoadScene("first", [this](platform::Scene& s) { s.CreateObject("O").AddComponent<Probe>(log, "o"); });
    platform::LogCapture capture;
    engine.LoadScene("NoSuchScene");
    EXPECT_FALSE(engine.LoadSceneNow("NoSuchScene"));
    engine.Tick(kFrame);
    EXPECT_EQ(capture.Count("Scene 'NoSuchScene' couldn't be loaded because it has not been registered"), 2u);
    EXPECT_EQ(engine.ActiveScene().Name(), first);
    // The old scene still ticks normally after both failures.
    EXPECT_EQ(CountOf(log, "o.Frame"), 1u);
    EXPECT_EQ(CountOf(log, "o.Destroyed"), 0u);
}

}  // namespace

namespace {

// Subscribes while enabled and for its whole life, and counts what reaches it.
class Listening : public platform::Component {
public:
    explicit Listening(platform::Event<>& ev) : _ev(ev) {}
    void Created() override {
        // Made once in Created, so this subscription outlasts any disabling and ends with the
        // component.
        SubscribeUntilDestroyed(_ev, [this] { ++lifeCalls; });
    }
    // Runs on every enable; it doesn't pile up because disabling drops the previous subscription.
    void Enabled() override { Subscribe(_ev, this, &Listening::OnRaised); }
    void OnRaised() { ++enabledCalls; }
    int lifeCalls = 0;
    int enabledCalls = 0;

private:
    // Held by reference, so the event must outlive the component. The test destroys the object
    // before its local event goes out of scope.
    platform::Event<>& _ev;
};

// Of three raises, the first and third find both subscriptions and the second, sent while the
// object is inactive, finds only the lifelong one. That gives 2 enabled calls and 3 life calls.
TEST_F(LifecycleTest, SubscriptionsEndWhenTheComponentIsDisabledOrDestroyed) {
    platform::Event<> ev;
    Listening* l = nullptr;
    SceneObject* o = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        o = &s.CreateObject("A");
        l = &o->AddComponent<Listening>(ev);
    });
    ev.Raise();
    EXPECT_EQ(ev.Count(), 2u);
    o->SetActive(false);
    EXPECT_EQ(ev.Count(), 1u);
    ev.Raise();
    o->SetActive(true);  // Enabled subscribes again, once
    ev.Raise();
    EXPECT_EQ(l->enabledCalls, 2);
    EXPECT_EQ(l->lifeCalls, 3);
    // The count falls to zero only after the tick, because destruction waits for the end of the
    // frame.
    o->GetScene().Destroy(*o);
    engine.Tick(kFrame);
    EXPECT_TRUE(ev.Empty());
}

}  // namespace

namespace {

// Writes its frame into the log; its priority is chosen by the test.
class Ranked : public platform::Component {
public:
    // The priority is set in the constructor, so it is already known when the component enters the
    // frame list.
    Ranked(HookLog& log, std::string name, int framePriority) : _log(log), _name(std::move(name)) {
        SetPriority(platform::Hook::Frame, framePriority);
    }
    void Frame() override {
        // Logs before calling onFrame, so the entry stands ahead of whatever the callback causes.
        _log.push_back(_name);
        if (onFrame) onFrame();
    }
    void Reprioritise(int p) { SetPriority(platform::Hook::Frame, p); }
    std::function<void()> onFrame;

private:
    HookLog& _log;
    std::string _name;
};

// Overrides no per-frame hook at all.
class Quiet : public platform::Component {
public:
    // Overriding a hook that isn't per-frame must not put the component in any per-frame list.
    void Enabled() override {}
};

// Lower priorities run first. Ties follow the order of the objects and then of the components on
// each, so -5 leads, the three zeros go a0, a0-added-later, b0, and 10 comes last.
TEST_F(LifecycleTest, FrameHooksRunByPriorityThenCreationOrderAndOnlyForThoseWhoOverrideThem) {
    Ranked* late = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        SceneObject& a = s.CreateObject("A");
        late = &a.AddComponent<Ranked>(log, "a+10", 10);
        a.AddComponent<Ranked>(log, "a0", 0);
        a.AddComponent<Quiet>();
        SceneObject& b = s.CreateObject("B");
        b.AddComponent<Ranked>(log, "b-5", -5);
        b.AddComponent<Ranked>(log, "b0", 0);
        a.AddComponent<Ranked>(log, "a0-added-later", 0);  // A's place: before B's
    });
    const auto& frame = engine.Processing(platform::Hook::Frame);
    // Five Ranked components; Quiet isn't listed. Ranked itself overrides only Frame, so the other
    // two lists stay empty.
    EXPECT_EQ(frame.Size(), 5u);
    EXPECT_EQ(engine.Processing(platform::Hook::LateFrame).Size(), 0u);
    EXPECT_EQ(engine.Processing(platform::Hook::FixedStep).Size(), 0u);
    engine.Tick(kFrame);
    EXPECT_EQ(log, (HookLog{"b-5", "a0", "a0-added-later", "b0", "a+10"}));
    log.clear();
    // The change moves a component that is already listed, and the next tick uses the new place.
    late->Reprioritise(-10);
    engine.Tick(kFrame);
    EXPECT_EQ(log, (HookLog{"a+10", "b-5", "a0", "a0-added-later", "b0"}));
}

TEST_F(LifecycleTest, JoiningAndLeavingDuringAFrameWalkWaitsOrTakesEffectAtOnce) {
    Ranked* first = nullptr;
    Ranked* second = nullptr;
    SceneObject* third = nullptr;
    LoadScene("main", [&](platform::Scene& s) {
        first = &s.CreateObject("A").AddComponent<Ranked>(log, "a", 0);
        second = &s.CreateObject("B").AddComponent<Ranked>(log, "b", 0);
        third = &s.CreateObject("C");
        third->AddComponent<Ranked>(log, "c", 0);
    });
    // Puts all three into the walk first, so the next tick tests changes to running members and
    // not a first start.
    engine.Tick(kFrame);
    log.clear();
    // a switches b off (it must not run this frame) and c off and on again (it runs once more
    // only from the next frame, as a newcomer); a also adds a new component that waits.
    first->onFrame = [&] {
        second->SetEnabled(false);
        third->SetActive(false);
        third->SetActive(true);
        first->Object().AddComponent<Ranked>(log, "new", -1);
        first->onFrame = nullptr;
    };
    engine.Tick(kFrame);
    // Neither the -1 priority of \"new\" nor c's return gets them into a walk that has already
    // begun.
    EXPECT_EQ(log, (HookLog{"a"}));
    log.clear();
    engine.Tick(kFrame);
    // The newcomer now takes its place by priority, -1 ahead of 0, while b stays out because
    // nothing enabled it again.
    EXPECT_EQ(log, (HookLog{"new", "a", "c"}));
}

}  // namespace
