/*
 * Spawns currency drops in a scene with the HUD and follows them until they land, when the balance
 * rises, the wallet pulses and a gain label floats up from the counter. It also runs the script
 * command that spawns drops. The currencies are shared and outlive each test's runtime, so tests
 * that check a balance set it first, and a handler added to a currency must be removed. Time is
 * advanced by running frames, counted at 60 to the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Content.h"
#include "hud/Hud.h"
#include "mining/DebugDrop.h"
#include "mining/DropCurrency.h"
#include "mining/DropToUI.h"
#include "mining/Drops.h"
#include "platform/app/Runtime.h"
#include "platform/app/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "values/Currencies.h"
#include "values/CurrencyScriptable.h"
#include "values/WalletCounter.h"
#include "values/WalletUI.h"

namespace {

using platform::Vec2;

class DropsTest : public ::testing::Test {
protected:
    DropsTest() {
        platform::Log::SetQuiet(true);
        content::RegisterContent();
        platform::Screen::SetSize({1280, 720});
        platform::Canvas::SetScreenSize({1280, 720});
        auto& scene = runtime.GetEngine().ActiveScene();
        hud = content::BuildHud(scene);
        // Needs the finished HUD: it takes the HUD's root and the node of the coin icon.
        drops = content::BuildDrops(scene, *hud.root, &hud.wallet.coins->Icon()->Node());
        runtime.RunFrames(2);
    }

    platform::Runtime runtime;
    content::HudParts hud;
    content::DropParts drops;
};

TEST_F(DropsTest, ADebugDropOfAHundredCoinsRaisesTheCounterInThreeSteps) {
    const auto coins = content::Currencies().coins;
    // Reset before the handler is added, so that steps records the landings and not this change.
    coins->Amount->SetValue(0);
    std::vector<float> steps;
    const auto key = coins->Amount->OnValueChanged.Add([&](float v) { steps.push_back(v); });
    const int pulsesBefore = hud.wallet.wallet->PulseCount();

    ASSERT_EQ(drops.debug->Spawn("coins", 100), 3);
    runtime.RunFrames(60 * 4);
    // Removed ahead of the ASSERT, which may leave the test early: the handler writes to the local
    // steps, and a later change of the balance would reach a dead vector.
    coins->Amount->OnValueChanged.Remove(key);  // the currency outlives this test
    // Pieces of 33, 33 and 34 land in the order they are collected; together they pay all 100.
    ASSERT_EQ(steps.size(), 3u);
    // Each step is the running balance, not the size of a piece: 33, 66, 100 or 34, 67, 100,
    // depending on the order. Only the last is fixed.
    EXPECT_EQ(steps.back(), 100);
    EXPECT_EQ(hud.wallet.wallet->PulseCount() - pulsesBefore, 3);
    EXPECT_EQ(hud.wallet.coins->AmountText()->Text(), "100");
    int pulseSounds = 0;
    for (const auto& p : runtime.Audio().Played()) pulseSounds += p.Clip->Name() == "wallet_pulse";
    EXPECT_EQ(pulseSounds, 3);
    // Spawn returns the number of pieces, or -1 for a currency it does not know.
    EXPECT_EQ(drops.debug->Spawn("rubies", 5), -1);
}

TEST_F(DropsTest, TheDropCommandTakesACurrencyAndAnAmount) {
    const auto* drop = platform::ScriptCommands::Find("drop");
    ASSERT_NE(drop, nullptr);
    auto r = platform::ParseScript("drop diamonds 10\n", "s.txt");
    ASSERT_TRUE(r.Error.empty()) << r.Error;
    ASSERT_EQ(r.Commands.size(), 1u);
    const auto& c = r.Commands[0];
    EXPECT_TRUE(drop->Run(c.Args, c.Numbers));
    EXPECT_EQ(runtime.GetEngine().FindComponents<DropCurrency>().size(), 1u);
    // Capturing starts before the failing call, so that its message is caught.
    platform::LogCapture log;
    const std::vector<std::string> rubies{"rubies"};
    const std::vector<float> ten{10};
    EXPECT_FALSE(drop->Run(rubies, ten));
    EXPECT_TRUE(log.Contains("no currency named 'rubies'"));
}

}  // namespace

namespace {

TEST_F(DropsTest, EachLandingFloatsAPlusAndTheCounterCountsUpToTheBalance) {
    const auto coins = content::Currencies().coins;
    coins->Amount->SetValue(0);
    runtime.RunFrames(2);
    WalletCounter& counter = *hud.wallet.coins;
    ASSERT_EQ(counter.Gain(), 0);
    ASSERT_EQ(drops.debug->Spawn("coins", 3), 1);  // a pebble's 3 coins: one piece

    // Stops at the first frame with a changed balance, so the label is seen just after landing.
    // The limit of 240 frames keeps a drop that never lands from hanging the test; the ASSERT then
    // fails.
    int frames = 0;
    while (coins->Amount->Value() == 0 && frames++ < 240) runtime.RunFrames(1);
    ASSERT_EQ(coins->Amount->Value(), 3);
    EXPECT_LT(frames, 60 * 2) << "the piece flies once it has settled, not seconds later";
    EXPECT_EQ(counter.Gain(), 3);
    auto* gain = runtime.GetEngine().Find("Hud/Wallet/CoinsCounter/Gain")->GetComponent<platform::Label>();
    EXPECT_EQ(gain->Text(), "+3");
    const float startY = gain->GetComponent<platform::RectTransform>()->AnchoredPosition.y;
    EXPECT_LT(counter.Shown(), 3) << "the number counts up rather than jumping";

    runtime.RunFrames(15);
    EXPECT_GT(gain->GetComponent<platform::RectTransform>()->AnchoredPosition.y, startY) << "it floats up";
    runtime.RunFrames(30);
    // 45 frames after the landing, or 0.75 s, the count has caught up with the balance.
    EXPECT_EQ(counter.Shown(), 3);
    EXPECT_EQ(counter.AmountText()->Text(), "3");
    runtime.RunFrames(60);
    EXPECT_EQ(counter.Gain(), 0) << "gone after a second";
    // The label object stays in the scene and is hidden by its alpha, so the pointer can be used
    // again below.
    EXPECT_EQ(gain->Color.A, 0);

    // Pieces landing close together add up into one "+N".
    counter.ShowGain(33);
    // Six frames are a tenth of a second, so the first gain is still showing and 33 + 34 make 67.
    // The earlier 3 has expired and is not added.
    runtime.RunFrames(6);
    counter.ShowGain(34);
    EXPECT_EQ(counter.Gain(), 67);
    EXPECT_EQ(gain->Text(), "+67");
    // A spend shows at once.
    coins->Amount->SetValue(1);
    // No frame is run after the change from 3 to 1, so the text must be set by the change itself
    // and not by the count.
    EXPECT_EQ(counter.AmountText()->Text(), "1");
}

}  // namespace
