// The value displays against small publishers of their own: labels follow values and timers,
// flags show and hide objects, the two stat bars draw the level, and the upgrade effects play.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../presentation/WidgetScene.h"
#include "economy/PurchaseController.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PulseScale.h"
#include "support/BalanceSheets.h"
#include "values/IPublicTimer.h"
#include "values/IPublicValue.h"
#include "values/PublicTimerDrawer.h"
#include "values/PublicValueDrawer.h"
#include "values/PublicValueStateControl.h"
#include "values/ScriptableFloatIndicator.h"
#include "values/ScriptableIntIndicator.h"
#include "values/StatPersistentFloat.h"
#include "values/StatProgressDisplay.h"
#include "values/StatProgressDisplay10.h"
#include "values/UpgradeArrowUp.h"
#include "values/UpgradeEffectPool.h"
#include "values/ValueToText.h"

namespace {

using namespace std::chrono_literals;

// A timer the test drives by hand. It is a component because the drawer is handed the object that
// carries it, not the timer itself, and has to find the publisher there.
class FakeTimer : public platform::Component, public IPublicTimer {
public:
    std::chrono::seconds Timer() const override { return left; }
    platform::Event<std::chrono::seconds>& OnTimerUpdated() override { return updated; }
    // Stores before raising, so a listener that reads Timer() and one that uses the argument see
    // the same time.
    void Set(std::chrono::seconds s) {
        left = s;
        updated.Raise(s);
    }
    // 90 s is one minute and 30 s, which the drawer test expects as "01:30" before any update has
    // been raised.
    std::chrono::seconds left = 90s;
    platform::Event<std::chrono::seconds> updated;
};

// The same hand-driven publisher for a value of type T. A bool and an int version can sit on one
// object, so a consumer has to pick the one of its own type. The braces on the value make it start
// as false or 0.
template <class T>
class FakeValue : public platform::Component, public IPublicValue<T> {
public:
    T Value() const override { return value; }
    platform::Event<T>& OnValueChanged() override { return changed; }
    void Set(T v) {
        value = v;
        changed.Raise(v);
    }
    T value{};
    platform::Event<T> changed;
};

class ValueDisplaysTest : public widgettest::WidgetScene {
protected:
    // The levels are kept in the settings under fixed keys, so they are cleared before each test;
    // otherwise a level saved by one test would be the starting level of the next.
    ValueDisplaysTest() { platform::Settings::DeleteAll(); }
    platform::Label& NewLabel(const std::string& name) { return Make(name).AddComponent<platform::Label>(); }
    // A stat of `levels` + 1 prices of one coin, with no free upgrades left.
    std::shared_ptr<StatPersistentFloat> MakeStat(int levels, int lvl) {
        CurrencyList prices;
        // The loop includes `levels` itself: 4 levels give five prices, and the bar test reads
        // such a stat as "1/4". All prices share `coins`, so one amount decides whether any of
        // them can be paid.
        for (int i = 0; i <= levels; ++i) prices.push_back(std::make_shared<Currency>(coins, 1.0f));
        StatPersistentFloatDef def{{}, std::make_shared<FloatVariable>(), {}};
        def.Stat.Id = "power";
        def.Stat.Prices = prices;
        auto stat = std::make_shared<StatPersistentFloat>(std::move(def));
        // Both settings are written before Init, so that the stat starts at `lvl` and an upgrade
        // has to be paid for. "power" is the stat's Id and the key of its level; calling this
        // again replaces the level of the call before.
        platform::Settings::SetInt(Stat::FreeUpgradesKey, 0);
        platform::Settings::SetInt("power", lvl);
        stat->Init();
        return stat;
    }
    std::shared_ptr<CurrencyScriptable> coins = std::make_shared<CurrencyScriptable>();
};

TEST_F(ValueDisplaysTest, TimersShowMinutesAndSecondsWithoutHours) {
    struct Case {
        std::chrono::seconds time;
        const char* text;
    };
    // Zero and negative times give an empty text. Whole hours are dropped, not carried into the
    // minutes: 1 h 2 min 3 s shows "02:03", and 75 min 5 s leaves 75 - 60 = 15 minutes, so
    // "15:05".
    const Case cases[] = {
        {0s, ""}, {-4s, ""}, {59s, "00:59"}, {1h + 2min + 3s, "02:03"}, {75min + 5s, "15:05"}};
    for (const Case& c : cases) EXPECT_EQ(PublicTimerDrawer::TimerText(c.time), c.text) << c.time.count();

    auto& source = Make("Timer");
    auto& timer = source.AddComponent<FakeTimer>();
    auto& label = NewLabel("Label");
    auto& drawer = Add<PublicTimerDrawer>(Make("Drawer"), PublicTimerDrawerDef{&label, &source});
    EXPECT_EQ(label.Text(), "01:30") << "written when enabled";
    timer.Set(61s);
    EXPECT_EQ(label.Text(), "01:01");
    drawer.SetEnabled(false);
    timer.Set(5s);
    EXPECT_EQ(label.Text(), "01:01") << "a disabled drawer does not listen";
}

TEST_F(ValueDisplaysTest, APublishedFlagShowsAndHidesItsObjectAndANumberIsDrawn) {
    auto& source = Make("Source");
    auto& flag = source.AddComponent<FakeValue<bool>>();
    auto& count = source.AddComponent<FakeValue<int>>();
    // Assigned directly, so no event is raised. The drawer added later can show "4" only by
    // reading the current value when it starts.
    count.value = 4;
    auto& shown = Make("Shown");
    // The control sits on the very object it hides. If it stopped listening when disabled, as the
    // timer drawer does, the first false would hide the object for good; the second switch to true
    // below checks this.
    Add<PublicValueStateControl>(shown, PublicValueStateControlDef{&source});
    EXPECT_FALSE(shown.ActiveSelf()) << "the flag starts false";
    flag.Set(true);
    EXPECT_TRUE(shown.ActiveSelf());
    flag.Set(false);
    EXPECT_FALSE(shown.ActiveSelf());
    flag.Set(true);
    EXPECT_TRUE(shown.ActiveSelf()) << "it keeps listening while hidden";

    auto& label = NewLabel("Count");
    // The source publishes a flag as well, which is true by now; the label must still show the
    // int.
    Add<PublicValueDrawer>(Make("Drawer"), PublicValueDrawerDef{&label, &source});
    EXPECT_EQ(label.Text(), "4");
    count.Set(12);
    EXPECT_EQ(label.Text(), "12");
}

TEST_F(ValueDisplaysTest, IndicatorsWriteTheirVariableFromTheFirstFrameOn) {
    auto f = std::make_shared<FloatVariable>(2.5f);
    auto i = std::make_shared<IntVariable>(7);
    auto& fl = NewLabel("F");
    auto& il = NewLabel("I");
    auto& tl = NewLabel("T");
    Add<ScriptableFloatIndicator>(Make("FI"), ScriptableFloatIndicatorDef{f, &fl});
    Add<ScriptableIntIndicator>(Make("II"), ScriptableIntIndicatorDef{i, &il});
    auto& toText = Add<ValueToText>(Make("VT"), ValueToTextDef{&tl});
    // The first values need one frame to appear. The changes below are checked without another
    // frame, so the indicators must write as soon as their variable changes.
    Frames(1);
    EXPECT_EQ(fl.Text(), "2.5");
    EXPECT_EQ(il.Text(), "7");
    f->SetValue(0.25f);
    i->SetValue(-3);
    EXPECT_EQ(fl.Text(), "0.25");
    EXPECT_EQ(il.Text(), "-3");
    toText.SetFloat(1.5f);
    EXPECT_EQ(tl.Text(), "1.5");
    toText.SetInt(9);
    EXPECT_EQ(tl.Text(), "9");
}

TEST_F(ValueDisplaysTest, TheTenSegmentBarFillsWholeSegmentsAndAPartOne) {
    struct Case {
        int levels, lvl;
        std::vector<double> scales;  // of the shown segments; 0 for a hidden one
        int shown;
    };
    // The filled length is ten times the level over the number of levels. 7 of 20 gives 3.5: three
    // whole segments and one at half scale. 1 of 3 gives 3.33: three whole ones and a third. Level
    // 0 still shows its first segment, at scale 0.
    const Case cases[] = {
        {20, 7, {1, 1, 1, 0.5, 0, 0, 0, 0, 0, 0}, 4},    {20, 13, {1, 1, 1, 1, 1, 1, 0.5, 0, 0, 0}, 7},
        {20, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},      {20, 20, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
        {3, 1, {1, 1, 1, 1.0 / 3, 0, 0, 0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lvl) + " of " + std::to_string(c.levels));
        auto stat = MakeStat(c.levels, c.lvl);
        StatProgressDisplay10Def def;
        def.Stat = stat;
        def.Price = &NewLabel("Price");
        for (int s = 0; s < 10; ++s)
            def.ProgressBar.push_back(&Make("Segment").AddComponent<platform::Image>());
        // Copied before the definition is moved into the component, since its vector can't be
        // relied on afterwards.
        auto segments = def.ProgressBar;
        Add<StatProgressDisplay10>(Make("Bar"), std::move(def));
        // Counted apart from the scales because a hidden segment and a shown one of scale 0 both
        // compare as 0. At level 0 just this count tells that one segment is active.
        int shown = 0;
        for (std::size_t s = 0; s < 10; ++s) {
            const bool active = segments[s]->Object().ActiveSelf();
            shown += active ? 1 : 0;
            EXPECT_NEAR(active ? segments[s]->Node().LocalScale().x : 0.0, c.scales[s], 1e-5) << s;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ValueDisplaysTest, TheUpgradeBarWaitsForTheTableThenDrawsTheLevel) {
    auto& canvas = Make("Canvas");
    canvas.AddComponent<platform::Canvas>();
    // Every image is 200 wide, so with 4 levels one level is worth 50: the widths below are 50 at
    // level 1 and 100 at level 2.
    auto make = [&](const std::string& name) -> platform::Image& {
        auto& o = Make(name, &canvas);
        o.AddComponent<platform::RectTransform>().SizeDelta = {200, 20};
        return o.AddComponent<platform::Image>();
    };
    auto& bar = make("Bar");
    auto& highlight = make("Highlight");
    auto& button = make("Button");
    // Magenta is neither the green nor the grey of the two button sprites, and "authored" is no
    // progress text. If both are still there after 30 frames, the display has drawn nothing.
    button.Color = {1, 0, 1, 1};
    auto& progress = NewLabel("Progress");
    progress.SetText("authored");
    auto stat = MakeStat(4, 1);
    StatProgressDisplayDef def{.Stat = stat,
                               .CurrencyIco = &NewLabel("Ico"),
                               .Price = &NewLabel("Price"),
                               .ProgressBar = &bar,
                               .ProgressBarHighlight = &highlight,
                               .ProgressText = &progress,
                               .ButtonImage = &button,
                               .ButtonGreenSprite = {"roundedRect", 0, {0, 1, 0, 1}},
                               .ButtonGraySprite = {"roundedRect", 0, {0.5f, 0.5f, 0.5f, 1}}};
    auto& display = Add<StatProgressDisplay>(Make("Display"), def);
    Frames(30);
    EXPECT_EQ(progress.Text(), "authored") << "no table yet";
    EXPECT_EQ(button.Color, (platform::Color{1, 0, 1, 1}));

    tk_test::BalanceSheets sheets;
    // The rows name keys the test doesn't use. What counts is that the tables have been read,
    // which lets the display draw; level and prices come from MakeStat.
    sheets.ShipOnly("key,coins\nunused,1\n", "key,value\nunused,1\n", "unused,unusedValue\n0_1,1\n");
    sheets.Read(GetScene());
    ASSERT_TRUE(DataUpdater::Synced());
    // The highlight jumps to 200 * 1/4 = 50 within this call, while the bar still has its full
    // width and reaches 50 during the next 32 frames.
    display.UpdateBar();
    auto* barRect = bar.Object().GetComponent<platform::RectTransform>();
    auto* highlightRect = highlight.Object().GetComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(highlightRect->SizeDelta.x, 50) << "a quarter, at once";
    EXPECT_FLOAT_EQ(barRect->SizeDelta.x, 200) << "the bar tweens";
    Frames(32);
    EXPECT_FLOAT_EQ(barRect->SizeDelta.x, 50);
    EXPECT_FLOAT_EQ(barRect->SizeDelta.y, 20);
    EXPECT_EQ(progress.Text(), "1/4");
    EXPECT_EQ(button.Color, (platform::Color{0.5f, 0.5f, 0.5f, 1})) << "no coins: grey";
    EXPECT_FALSE(display.IsStatPurchasable());

    // Five coins cover the one-coin price with some to spare, so the next level can still be paid
    // after the upgrade and the button turns green.
    coins->Amount->SetValue(5);
    display.Upgrade();
    EXPECT_EQ(stat->Lvl, 2);
    EXPECT_EQ(progress.Text(), "2/4") << "redrawn after the upgrade";
    EXPECT_FLOAT_EQ(highlightRect->SizeDelta.x, 100);
    EXPECT_EQ(button.Color, (platform::Color{0, 1, 0, 1}));
    // These come while the bar is still moving after the upgrade. Restarted tweens must end at the
    // same width, 200 * 2/4 = 100, and must not add up.
    display.UpdateBar();
    display.UpdateBar();
    Frames(32);
    EXPECT_FLOAT_EQ(barRect->SizeDelta.x, 100) << "repeated refreshes change nothing";
}

TEST_F(ValueDisplaysTest, TheCelebrationPlaysWhenAnUpgradeCanBeHadAndPutsItselfAway) {
    auto& canvas = Make("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto& effect = Make("Effect", &canvas);
    effect.AddComponent<platform::RectTransform>();
    auto& arrow = Make("Arrow", &effect);
    auto& arrowRect = arrow.AddComponent<platform::RectTransform>();
    auto& shine = Make("Shine", &effect).AddComponent<platform::CanvasGroup>();
    auto& coin = Make("Coin", &effect);
    auto& coinRect = coin.AddComponent<platform::RectTransform>();
    auto& coinGroup = coin.AddComponent<platform::CanvasGroup>();
    auto& pulse = Make("Pulse").AddComponent<PulseScale>();
    // Hidden before the component is added, so the effect is at rest until an upgrade activates
    // it.
    effect.SetActive(false);
    auto& celebration = Add<UpgradeArrowUp>(effect, UpgradeArrowUpDef{.ArrowRect = &arrowRect,
                                                                      .Shine = &shine,
                                                                      .CoinAlpha = &coinGroup,
                                                                      .Coin = &coinRect,
                                                                      .Pulse = &pulse});
    auto stat = MakeStat(4, 0);
    // The stat is all that is set: no labels, bar or button. Upgrade has to work without them.
    StatProgressDisplayDef displayDef;
    displayDef.Stat = stat;
    auto& display = Add<StatProgressDisplay>(Make("Display"), std::move(displayDef));
    // The test never asks the pool to play anything. The pool is tied to the display, and a
    // successful Upgrade is enough to start its one effect.
    auto& pool = Add<UpgradeEffectPool>(Make("Pool"), UpgradeEffectPoolDef{&display, {&effect}});

    display.Upgrade();
    EXPECT_FALSE(effect.ActiveSelf()) << "no coins, no free upgrade: nothing to celebrate";
    EXPECT_EQ(stat->Lvl, 0);
    coins->Amount->SetValue(10);
    display.Upgrade();
    EXPECT_EQ(stat->Lvl, 1);
    ASSERT_TRUE(effect.ActiveSelf());
    // No frame has passed since the upgrade, so the start pose must be set on activation: the
    // arrow low and at scale 0, the coin far to the right.
    EXPECT_FLOAT_EQ(arrowRect.AnchoredPosition.y, -27);
    EXPECT_FLOAT_EQ(arrowRect.Node().LocalScale().x, 0);
    EXPECT_EQ(coinRect.AnchoredPosition, (platform::Vec2{383, 84}));
    // The press falls between frame 32 and frame 48. By 32 the coin must already be visible and
    // close to the arrow, with its x down from 383 to under 20; by 48 the press has also set off
    // the pulse.
    Frames(32);
    EXPECT_FALSE(celebration.IsPressed());
    EXPECT_GT(coinGroup.Alpha, 0.9f) << "the coin has shown";
    EXPECT_LT(coinRect.AnchoredPosition.x, 20) << "and moved over the arrow";
    Frames(16);
    EXPECT_TRUE(celebration.IsPressed());
    EXPECT_TRUE(pulse.IsPulsed());
    Frames(64);
    EXPECT_FALSE(effect.ActiveSelf()) << "done after about a second and a half";
    // The offset is still readable after the effect has hidden itself, and stays at its end value
    // until the next play.
    EXPECT_GE(celebration.Offset(), UpgradeArrowUp::DoneOffset);
    EXPECT_EQ(pool.Shown(), 1);
    // The same object is reused, so its clock has to go back to 0; a kept time would end the
    // second play at once.
    display.Upgrade();
    EXPECT_TRUE(effect.ActiveSelf()) << "played again from the start";
    EXPECT_FLOAT_EQ(celebration.LifeTime(), 0);
}

}  // namespace
