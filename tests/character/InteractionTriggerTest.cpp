// The interaction triggers and the dwell ring, driven by the game's character walking (warping)
// in and out of real trigger zones.

#include "CharacterFixture.h"
#include "character/InteractionDelayIndicator.h"
#include "character/TriggerInteraction.h"
#include "character/TriggerInteractionDelayed.h"
#include "character/TriggerSceneEvent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace character_test {
namespace {

using platform::Vec3;

// Counts calls instead of setting a flag, so a second interaction from the same visit would show
// up as 2.
struct CountingTarget : IInteractable {
    void Interact() override { ++Count; }
    int Count = 0;
};

class InteractionTriggerTest : public CharacterFixture {
protected:
    static constexpr Vec3 Outside{0, 1, 0};
    static constexpr Vec3 Inside{6, 1, 0};

    // Builds a trigger box centred on the given point, then adds the component under test to the
    // same object. The box is 2 by 3 by 2 m, so a zone at Inside spans x from 5 to 7 and Outside,
    // at x 0, is well clear of it. Callers name the definition type because a braced list alone
    // can't be deduced for the pack; an empty pack builds the component with its defaults.
    template <class T, class... Def>
    T& ZoneAt(Vec3 at, Def... def) {
        auto& o = Scene().CreateObject("Zone");
        o.Node().SetPosition(at);
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({2, 3, 2});
        return o.AddComponent<T>(std::move(def)...);
    }
    // The warp only moves the character. Frames must pass before the zone's enter or exit shows,
    // so checks come after this call.
    void Go(Character& c, Vec3 at) {
        c.Warp(at);
        Frames(2);
    }
};

TEST_F(InteractionTriggerTest, EnteringInteractsAtOnceAndLeavingDoesNothing) {
    Ground();
    CountingTarget target;
    ZoneAt<TriggerInteraction>(Inside, TriggerInteractionDef{.TargetInteractable = &target});
    Character& c = Spawn(Outside);
    Frames(3);
    Go(c, Inside);
    EXPECT_EQ(target.Count, 1);
    Go(c, Outside);
    EXPECT_EQ(target.Count, 1);
}

// Both zone kinds are tried in turn with the same stray body. The second zone sits 6 m along z,
// spanning 5 to 7 there, so it can't overlap the first, which spans -1 to 1.
TEST_F(InteractionTriggerTest, AColliderOffTheCharacterLayerRaisesNothing) {
    Ground();
    CountingTarget target;
    auto& zone = ZoneAt<TriggerSceneEvent>(Inside);
    auto& stray = Scene().CreateObject("Stray");
    stray.Node().SetPosition(Outside + Vec3(0, 5, 0));
    stray.AddComponent<platform::Rigidbody>();
    stray.AddComponent<platform::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    ZoneAt<TriggerInteraction>(Inside + Vec3(0, 0, 6), TriggerInteractionDef{.TargetInteractable = &target});
    int entered = 0;
    zone.OnTriggerEntered.Add([&] { ++entered; });
    stray.Node().SetPosition(Inside);
    Frames(3);
    stray.Node().SetPosition(Inside + Vec3(0, 0, 6));
    Frames(3);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(target.Count, 0);
}

class DelayedTriggerTest : public InteractionTriggerTest {
protected:
    // Plain pointers to objects that the scene owns. The ring and the fill image share one object,
    // and a pointer is dead once its object is destroyed.
    struct Pad {
        TriggerInteractionDelayed* trigger;
        InteractionDelayIndicator* indicator;
        platform::Image* fill;
        platform::SceneObject* ring;
        platform::SceneObject* idle;
    };
    // The trigger, ring and idle objects come first because the indicator's definition takes their
    // addresses.
    Pad BuildPad(CountingTarget& target, float delay) {
        auto& trigger = ZoneAt<TriggerInteractionDelayed>(
            Inside, TriggerInteractionDelayedDef{.TargetInteractable = &target, .Delay = delay});
        auto& ring = Scene().CreateObject("Ring");
        auto& fill = ring.AddComponent<platform::Image>();
        auto& idle = Scene().CreateObject("Idle");
        auto& indicator = Scene()
                              .CreateObject("Indicator")
                              .AddComponent<InteractionDelayIndicator>(
                                  InteractionDelayIndicatorDef{.DelayedTrigger = &trigger,
                                                               .EnableOnInteraction = {&ring},
                                                               .DisableOnInteraction = {&idle},
                                                               .FillImage = &fill});
        // The ring starts hidden and idle starts shown, so a test sees both flip when a dwell
        // begins and flip back when it ends.
        ring.SetActive(false);
        return {&trigger, &indicator, &fill, &ring, &idle};
    }
};

TEST_F(DelayedTriggerTest, StayingTheWholeDelayInteractsOnceAndTheRingFills) {
    Ground();
    CountingTarget target;
    Pad pad = BuildPad(target, 1.5f);
    Character& c = Spawn(Outside);
    Frames(3);
    // No real delay is negative, so reading 1.5 later proves that the event was raised and carried
    // the delay.
    float started = -1;
    pad.trigger->OnInteractionStart.Add([&](float delay) { started = delay; });
    Go(c, Inside);
    EXPECT_EQ(started, 1.5f);
    EXPECT_TRUE(pad.ring->ActiveSelf());
    EXPECT_FALSE(pad.idle->ActiveSelf());
    // With the 2 frames in Go this makes 44, or 0.73 s at 60 frames a second; 0.73 / 1.5 is 0.49,
    // inside the tolerance.
    Frames(42);  // about 0.75 s in
    EXPECT_NEAR(pad.fill->FillAmount, 0.5f, 0.05f);
    EXPECT_EQ(target.Count, 0);
    // 94 frames in total, past the 90 that 1.5 s takes.
    Frames(50);
    EXPECT_EQ(target.Count, 1);
    EXPECT_FALSE(pad.ring->ActiveSelf());
    EXPECT_TRUE(pad.idle->ActiveSelf());
}

TEST_F(DelayedTriggerTest, LeavingATenthEarlyInteractsNeverAndResetsTheRing) {
    Ground();
    CountingTarget target;
    Pad pad = BuildPad(target, 1.5f);
    Character& c = Spawn(Outside);
    Frames(3);
    // Warps by hand with a single frame so the count stays exact: 1 + 83 is 84 frames, 6 short of
    // the full dwell.
    c.Warp(Inside);
    Frames(1);
    ASSERT_TRUE(pad.trigger->IsDwelling());
    Frames(83);  // 1.4 s into the dwell
    c.Warp(Outside);
    Frames(2);
    EXPECT_FALSE(pad.trigger->IsDwelling());
    EXPECT_EQ(pad.fill->FillAmount, 0);
    EXPECT_FALSE(pad.ring->ActiveSelf());
    EXPECT_TRUE(pad.idle->ActiveSelf());
    // Two seconds is longer than the whole delay, so a dwell still running after the exit would
    // fire here.
    Frames(120);
    EXPECT_EQ(target.Count, 0);

    // Coming back starts the dwell from zero.
    Go(c, Inside);
    // 82 frames in, still short of 90. A dwell that had resumed from 1.4 s would have fired by
    // now.
    Frames(80);
    EXPECT_EQ(target.Count, 0);
    Frames(15);
    EXPECT_EQ(target.Count, 1);
}

// The indicator listens only while it lives: a trigger raising after it is gone calls nothing.
TEST_F(DelayedTriggerTest, TheIndicatorGoneLeavesNoHandlerOnTheTrigger) {
    Ground();
    CountingTarget target;
    Pad pad = BuildPad(target, 0.5f);
    // Destroys only the indicator's object; the trigger lives on, so its handler counts can still
    // be read after the next frame. The indicator pointer must not be used from here on.
    Scene().Destroy(pad.indicator->Object());
    Frame();
    EXPECT_EQ(pad.trigger->OnInteractionStart.Count(), 0u);
    EXPECT_EQ(pad.trigger->OnTriggerExited.Count(), 0u);
    Character& c = Spawn(Outside);
    Frames(3);
    // The visit lasts 2 frames, far less than the 0.5 s delay, so the target stays untouched while
    // the character enters and leaves with no handlers attached.
    Go(c, Inside);
    Go(c, Outside);
    EXPECT_EQ(target.Count, 0);
}

}  // namespace
}  // namespace character_test
