// The timer gift's countdown across launches and its grant, and the demo mode's hidden sequence.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "economy/DemoModeEnabler.h"
#include "economy/IPetGifts.h"
#include "economy/ISkinCatalogue.h"
#include "economy/TimerReward.h"
#include "economy/TutorialProgress.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/ParamNames.h"
#include "values/WalletUI.h"

namespace economy_test {
namespace {

using platform::Settings;

// The pets side as the gift sees it: a catalogue of ids, and every grant recorded.
class FakePetGifts : public platform::Component, public IPetGifts {
public:
    // An unknown id gives nullopt, which is how a gift learns that the catalogue lacks its pet.
    std::optional<PetLook> FindPet(std::string_view id) const override {
        for (const std::string& known : Known)
            if (known == id) return PetLook{"Pet:" + known, "", {1, 0, 0, 1}};
        return std::nullopt;
    }
    // Unknown ids are refused before recording, so Given holds only catalogue ids, in the order
    // granted and with repeats kept.
    bool GivePet(std::string_view id) override {
        if (!FindPet(id)) return false;
        Given.emplace_back(id);
        return true;
    }
    void Created() override { Publish<IPetGifts>(*this); }

    // Matches the default ids of Build(), so gifts built without arguments can all be granted.
    std::vector<std::string> Known{"a", "b", "c"};
    std::vector<std::string> Given;
};

class TimerRewardTest : public EconomyFixture {
protected:
    TimerRewardTest() {
        // The pets side is created and given a frame before any badge exists, so IPetGifts is
        // already published when a gift looks for it.
        pets = &Scene().CreateObject("Pets").AddComponent<FakePetGifts>();
        Frame();
    }

    // A badge with three gifts of 60, 120 and 180 s; the tutorial decides when it starts.
    TimerReward& Build(std::vector<std::string> ids = {"a", "b", "c"}) {
        platform::SceneBatch batch(Scene());
        badge = &Scene().CreateObject("Gift");
        auto& picture = Scene().CreateObject("Picture", badge).AddComponent<platform::Image>();
        std::vector<int> timers{60, 120, 180};
        // Keeps one timer for each id: a single id leaves {60}, and a list longer than three is
        // filled up with 60.
        timers.resize(ids.size(), 60);
        // Build() points badge and gift at the newest objects, so the helpers and checks after a
        // second Build() act on that one.
        gift = &badge->AddComponent<TimerReward>(TimerRewardDef{
            .RewardPetIds = std::move(ids), .RewardTimers = std::move(timers), .DropImage = &picture});
        return *gift;
    }
    // As a new launch: the badge goes and a new one reads the store.
    TimerReward& Relaunch() {
        // Needs a badge from an earlier Build(). The old one is gone before the new one reads
        // Settings, so the two never count against the same keys. The new badge has the default
        // three gifts, whatever the old one had.
        Scene().Destroy(*badge);
        Frame();
        TimerReward& again = Build();
        Frame();  // its first frame
        TutorialProgress::OnTutorialEnd().Raise();
        return again;
    }
    // Builds, runs its first frame and ends the tutorial, which starts the countdown.
    TimerReward& Started() {
        // The badge has its first frame before the tutorial's end is raised, as in Relaunch(), so
        // it is running when the event comes.
        Build();
        Frame();
        TutorialProgress::OnTutorialEnd().Raise();
        return *gift;
    }
    // Runs until the gift is ready; the seconds that took, or -1 after limit seconds.
    float SecondsUntilReady(float limit) {
        // Readiness is checked before each frame, so a gift that is already ready returns 0.
        // Frames are 1/60 s: a limit of 2 allows 121 checks, the last after 120 frames. The -1
        // makes both ASSERT_GE(..., 0) and the near comparisons fail.
        for (int frame = 0; frame <= static_cast<int>(limit * 60); ++frame) {
            if (gift->IsReady()) return static_cast<float>(frame) / 60;
            Frame();
        }
        return -1;
    }
    // Collects the "ByTimer" parameter of each logged "Gift" event, one entry for each grant in
    // log order. The parameter must hold a string, otherwise std::get throws.
    std::vector<std::string> GiftEvents() const {
        std::vector<std::string> out;
        for (const auto& e : log->Events)
            if (e.Name == "Gift")
                for (const auto& [key, value] : e.Params)
                    if (key == "ByTimer") out.push_back(std::get<std::string>(value));
        return out;
    }

    // None of these pointers owns anything, the scene does; badge and gift are null until Build()
    // has run.
    FakePetGifts* pets = nullptr;
    platform::SceneObject* badge = nullptr;
    TimerReward* gift = nullptr;
};

struct StoredCountdown {
    const char* name;
    std::optional<int> stored;  // "TimerRewardT"; none: absent
    float readyAfter;           // seconds after the countdown starts
};

class TimerRewardCountdownTest : public TimerRewardTest,
                                 public ::testing::WithParamInterface<StoredCountdown> {};

// The first second shows the stored value; each further second takes one off. A stored value
// longer than the gift's own countdown (a changed build, a damaged store) is cut to it.
TEST_P(TimerRewardCountdownTest, TheGiftIsReadyWhenTheStoredSecondsHaveRun) {
    const StoredCountdown& c = GetParam();
    // Must be written before Started(), because the gift takes its countdown from the store when
    // it starts.
    if (c.stored) Settings::SetInt(TimerReward::TimerKey, *c.stored);
    Started();
    // Two seconds of slack let a late gift report its real time, while one that never gets ready
    // ends the wait with -1.
    const float took = SecondsUntilReady(c.readyAfter + 2);
    EXPECT_NEAR(took, c.readyAfter, 2.0f / 60);
    // The fallback of -7 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(Settings::GetInt(TimerReward::TimerKey, -7), 0);
    EXPECT_EQ(gift->Timer().count(), 0);
    EXPECT_TRUE(gift->IsStarted());
    EXPECT_TRUE(pets->Given.empty());  // ready is not taken
}

// Each expected time is the countdown plus the one second that shows it: 5 gives 6. An absent key
// and -1 both mean that no countdown is under way, so the full 60 s run and give 61; 1'000'000 is
// cut to 60 and gives 61 as well.
INSTANTIATE_TEST_SUITE_P(Stored, TimerRewardCountdownTest,
                         ::testing::Values(StoredCountdown{"zero", 0, 1}, StoredCountdown{"five", 5, 6},
                                           StoredCountdown{"absent", std::nullopt, 61},
                                           StoredCountdown{"taken", -1, 61},
                                           StoredCountdown{"longer_than_the_gift", 1'000'000, 61}),
                         [](const auto& info) { return tk_test::ParamName(info.param.name); });

TEST_F(TimerRewardTest, AFinishedTutorialStartsTheBadgeFiveSecondsAfterItsFirstFrame) {
    // Set before Build(), so the badge finds the tutorial already done and has to start by itself,
    // without the event.
    TutorialProgress::MarkComplete();
    Build();
    Seconds(4.9f);
    EXPECT_FALSE(gift->IsStarted());
    Seconds(0.2f);
    EXPECT_TRUE(gift->IsStarted());
    // The end of a tutorial already done starts nothing a second time.
    TutorialProgress::OnTutorialEnd().Raise();
    Seconds(10);
    // The start came at 5 s and 15.1 s have run, so ten ticks have passed; the first only showed
    // 60 and the other nine took one each, which leaves 51. A second start would have put the
    // value elsewhere.
    EXPECT_EQ(gift->TimerValue(), 60 - 9);
}

TEST_F(TimerRewardTest, AnUnfinishedTutorialKeepsTheBadgeHiddenUntilItEnds) {
    Build();
    Seconds(30);
    EXPECT_FALSE(gift->IsStarted());
    // Hidden shows here as a scale of zero; the same node has grown to 1 by the end of the test.
    EXPECT_EQ(badge->Node().LocalScale().x, 0);
    TutorialProgress::OnTutorialEnd().Raise();
    TutorialProgress::OnTutorialEnd().Raise();  // a second end counts once
    Seconds(11.5f);
    EXPECT_TRUE(gift->IsStarted());
    // In 11.5 s there are eleven ticks, the first of which shows 60, so 50 remain. Two countdowns
    // running side by side would have taken off about twice as many.
    EXPECT_EQ(gift->TimerValue(), 60 - 10);
    EXPECT_EQ(Settings::GetInt(TimerReward::TimerKey), 50);
    EXPECT_NEAR(badge->Node().LocalScale().x, 1, 0.01f);
}

TEST_F(TimerRewardTest, ADoubleTapOnTheReadyGiftGivesOnePetAndStartsTheNext) {
    // A stored 0 makes the gift ready after its one showing second, which spares the test the full
    // minute.
    Settings::SetInt(TimerReward::TimerKey, 0);
    Started();
    ASSERT_GE(SecondsUntilReady(2), 0);
    gift->Click();
    Frame();
    gift->Click();  // while it drops
    EXPECT_TRUE(gift->IsDropping());
    Seconds(2.1f);
    gift->Click();  // the next gift counts down
    Seconds(0.5f);
    EXPECT_EQ(pets->Given, std::vector<std::string>{"a"});
    // The event carries the index of the gift just given, 0, although NextReward has already moved
    // on to 1.
    EXPECT_EQ(GiftEvents(), std::vector<std::string>{"0"});
    EXPECT_EQ(Settings::GetInt(TimerReward::NextRewardKey), 1);
    EXPECT_EQ(gift->NextReward(), 1);
    EXPECT_FALSE(gift->IsReady());
    EXPECT_FALSE(gift->IsDropping());
    Seconds(2);
    // Two seconds of the new countdown have passed by now: the first showed 120, the second took
    // one off.
    EXPECT_EQ(gift->TimerValue(), 120 - 1);  // the second gift's full countdown
}

// Quitting during the drop must not cost the gift: it is ready again at the next launch.
TEST_F(TimerRewardTest, AGiftTakenButNotYetGivenIsReadyAgainAfterARestart) {
    Settings::SetInt(TimerReward::TimerKey, 0);
    Started();
    ASSERT_GE(SecondsUntilReady(2), 0);
    gift->Click();
    Seconds(1);
    // One second into the drop nothing has been written yet: the store still says ready and still
    // names the first gift. Progress moves only with the grant, so a quit before it loses nothing.
    EXPECT_EQ(Settings::GetInt(TimerReward::TimerKey, -7), 0);
    EXPECT_EQ(Settings::GetInt(TimerReward::NextRewardKey), 0);
    Relaunch();
    EXPECT_NEAR(SecondsUntilReady(3), 1, 2.0f / 60);
    EXPECT_EQ(gift->NextReward(), 0);
    EXPECT_TRUE(pets->Given.empty());
}

// Game time counts, the wall clock does not: hours with the game closed leave the countdown where
// it was.
TEST_F(TimerRewardTest, TheCountdownContinuesAcrossARestartWithTheClockMoved) {
    Started();
    // 21 ticks, the first of which only shows the value: 60 - 20 = 40.
    Seconds(21.5f);
    ASSERT_EQ(Settings::GetInt(TimerReward::TimerKey), 40);
    clock().Advance(3 * 3600);
    Relaunch();
    Seconds(2.5f);
    // The new launch spends a second showing 40 and the next one takes it to 39. Had the three
    // hours counted, the gift would be ready already.
    EXPECT_EQ(gift->TimerValue(), 39);
    EXPECT_NEAR(SecondsUntilReady(45), 38.5f, 2.0f / 60);  // 40 s to go, a second to show them
}

struct StoredIndex {
    const char* name;
    int stored;  // "NextReward"
    int index;   // the gift shown
    bool shown;
};

class TimerRewardIndexTest : public TimerRewardTest, public ::testing::WithParamInterface<StoredIndex> {};

TEST_P(TimerRewardIndexTest, AStoredIndexOutsideTheListIsClamped) {
    const StoredIndex& c = GetParam();
    Settings::SetInt(TimerReward::NextRewardKey, c.stored);
    Started();
    // Well under the shortest countdown of 60 s, so no gift can get ready and move the index while
    // it is checked.
    Seconds(3);
    EXPECT_EQ(gift->NextReward(), c.index);
    EXPECT_EQ(badge->ActiveSelf(), c.shown);
    EXPECT_EQ(gift->IsStarted(), c.shown);
}

// With three gifts the index is kept within 0 to 3, and 3 means that all are given: the badge is
// then inactive and never starts. So -5 becomes 0 and 1'000'000 becomes 3.
INSTANTIATE_TEST_SUITE_P(Stored, TimerRewardIndexTest,
                         ::testing::Values(StoredIndex{"first", 0, 0, true}, StoredIndex{"last", 2, 2, true},
                                           StoredIndex{"negative", -5, 0, true},
                                           StoredIndex{"done", 3, 3, false},
                                           StoredIndex{"far_past_the_end", 1'000'000, 3, false}),
                         [](const auto& info) { return tk_test::ParamName(info.param.name); });

TEST_F(TimerRewardTest, AfterTheLastGiftTheBadgeIsNeverShownAgain) {
    Settings::SetInt(TimerReward::NextRewardKey, 2);
    Settings::SetInt(TimerReward::TimerKey, 0);
    Started();
    ASSERT_GE(SecondsUntilReady(2), 0);
    gift->Click();
    // Long enough for the drop to finish and the grant to be made.
    Seconds(2.5f);
    EXPECT_EQ(pets->Given, std::vector<std::string>{"c"});
    EXPECT_EQ(Settings::GetInt(TimerReward::NextRewardKey), 3);
    EXPECT_FALSE(badge->ActiveSelf());
    // Relaunch() raises the tutorial's end once more, which must not bring back a badge whose
    // stored index equals the length of the list.
    Relaunch();
    Seconds(5);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_FALSE(gift->IsStarted());
}

// A gift naming a pet the catalogue lacks shows nothing and grants nothing, and the stored
// progress stays for a build that has the pet.
TEST_F(TimerRewardTest, AGiftOfAnUnknownPetIsNotShownAndKeepsItsPlace) {
    Settings::SetInt(TimerReward::TimerKey, 7);
    // Opened before Build(), so a message logged as early as the badge's creation or first frame
    // is caught too.
    platform::LogCapture captured;
    Build({"nobody"});
    Frame();
    TutorialProgress::OnTutorialEnd().Raise();
    Seconds(10);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_TRUE(pets->Given.empty());
    // Ten seconds later the stored 7 is untouched, so no tick ran for this gift.
    EXPECT_EQ(Settings::GetInt(TimerReward::TimerKey), 7);
    EXPECT_EQ(Settings::GetInt(TimerReward::NextRewardKey), 0);
    EXPECT_TRUE(captured.Contains("\"nobody\""));
}

TEST_F(TimerRewardTest, ADeactivatedBadgeStopsCountingAndGoesOnWhenShownAgain) {
    Started();
    Seconds(11.5f);
    ASSERT_EQ(gift->TimerValue(), 50);
    badge->SetActive(false);
    Seconds(20);
    EXPECT_EQ(gift->TimerValue(), 50);
    badge->SetActive(true);
    // Coming back, the countdown again spends its first second showing the value it has: eleven
    // ticks take off ten, 50 to 40.
    Seconds(11.5f);
    EXPECT_EQ(gift->TimerValue(), 40);
}

// ---------------------------------------------------------------------------------------------
// Demo mode

class FakeSkins : public platform::Component, public ISkinCatalogue {
public:
    bool HasSkin(std::string_view id) const override { return id == "wizard"; }
    bool IsSkinOpen(std::string_view) const override { return false; }
    void OpenSkinById(std::string_view) override {}
    // Applied grows by one for each accepted call, repeats included, so its size tells how often
    // the sequence asked for the skin.
    bool ApplySkinById(std::string_view id) override {
        if (!HasSkin(id)) return false;
        Applied.emplace_back(id);
        return true;
    }
    void Created() override { Publish<ISkinCatalogue>(*this); }
    std::vector<std::string> Applied;
};

struct TapSequence {
    const char* name;
    const char* taps;  // P: first control, O: second, B: Break
    bool demo;
    int skins;
};

class DemoModeTest : public EconomyFixture, public ::testing::WithParamInterface<TapSequence> {
protected:
    DemoModeTest() {
        platform::SceneBatch batch(Scene());
        skins = &Scene().CreateObject("Skins").AddComponent<FakeSkins>();
        auto& walletObject = Scene().CreateObject("Wallet");
        plus = &Scene().CreateObject("Plus", &walletObject);
        // Starts inactive, so a plus found active later was switched on by the demo mode.
        plus->SetActive(false);
        walletObject.AddComponent<WalletUI>(WalletUIDef{.CoinsPulses = {}, .Pluses = {plus}, .Counters = {}});
        pp = &Scene().CreateObject("PP").AddComponent<platform::Button>();
        out = &Scene().CreateObject("Out").AddComponent<platform::Button>();
        enabler = &Scene().CreateObject("Demo").AddComponent<DemoModeEnabler>(
            DemoModeEnablerDef{.PPButton = pp, .OutButton = out, .RSkin = "wizard"});
    }
    // Raises the buttons' click events directly, without any pointer input; a character other than
    // P, O or B does nothing.
    void Tap(char c) {
        if (c == 'P') pp->OnClick.Raise();
        if (c == 'O') out->OnClick.Raise();
        if (c == 'B') enabler->Break();
    }

    FakeSkins* skins = nullptr;
    platform::SceneObject* plus = nullptr;
    platform::Button* pp = nullptr;
    platform::Button* out = nullptr;
    DemoModeEnabler* enabler = nullptr;
};

TEST_P(DemoModeTest, TheHiddenSequenceSwitchesDemoModeOrTheSkin) {
    const TapSequence& c = GetParam();
    // Gives the components their first frame before the taps; the frame after the taps lets their
    // effects settle before the checks.
    Frame();
    for (const char* t = c.taps; *t; ++t) Tap(*t);
    Frame();
    EXPECT_EQ(DemoModeEnabler::IsOn(), c.demo);
    EXPECT_EQ(ads->IsAdsEnabled(), !c.demo);
    EXPECT_EQ(plus->ActiveSelf(), c.demo);
    EXPECT_EQ(Alerts().size(), c.demo ? 1u : 0u);
    EXPECT_EQ(skins->Applied.size(), static_cast<std::size_t>(c.skins));
}

// Demo mode needs five or more P followed by five O with neither a P nor a Break among them; O
// taps before the P run do no harm. The skin needs ten O in a row: a P in between starts the count
// over, and since twenty give two, it also starts over after each ten.
INSTANTIATE_TEST_SUITE_P(
    Taps, DemoModeTest,
    ::testing::Values(TapSequence{"five_then_five", "PPPPPOOOOO", true, 0},
                      TapSequence{"more_first_taps", "PPPPPPPPOOOOO", true, 0},
                      TapSequence{"taps_on_the_second_before", "OOOPPPPPOOOOO", true, 0},
                      TapSequence{"four_first_taps", "PPPPOOOOO", false, 0},
                      TapSequence{"four_second_taps", "PPPPPOOOO", false, 0},
                      TapSequence{"first_tap_in_the_second_run", "PPPPPOOPOOO", false, 0},
                      TapSequence{"broken_off", "PPPPPOOBOOO", false, 0},
                      TapSequence{"second_run_cut_short_then_done", "PPPOPPPPPOOOOO", true, 0},
                      TapSequence{"ten_second_taps", "OOOOOOOOOO", false, 1},
                      TapSequence{"nine_second_taps", "OOOOOOOOO", false, 0},
                      TapSequence{"first_tap_between", "OOOOOPOOOOO", false, 0},
                      TapSequence{"twenty_second_taps", "OOOOOOOOOOOOOOOOOOOO", false, 2}),
    [](const auto& info) { return tk_test::ParamName(info.param.name); });

// Runs without a parameter although the fixture takes one, so GetParam() must not be called here.
TEST_F(DemoModeTest, EnablingTheComponentStartsTheSequenceOver) {
    Frame();
    for (char c : std::string("PPPPPOOO")) Tap(c);
    enabler->SetEnabled(false);
    enabler->SetEnabled(true);
    // Together with the three before the switch these would make five O and turn the demo mode on.
    // Starting over leaves only these two counted and the P run forgotten.
    for (char c : std::string("OO")) Tap(c);
    EXPECT_FALSE(DemoModeEnabler::IsOn());
    EXPECT_EQ(enabler->PPCounter(), 0);
    EXPECT_EQ(enabler->OutCounter2(), 2);
}

}  // namespace
}  // namespace economy_test
