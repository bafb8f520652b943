/*
 * Builds the HUD in a bare runtime and checks how its wallet part reacts to money coming in. A
 * farmed currency raises the balance, and the counter's label then climbs to it over several
 * frames. Applied drops travel another way: a static event reaches the wallet, which counts it and
 * pulses the counters. Balances belong to the shared currency objects, so a test that checks
 * amounts sets its own starting balance first.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/PurchaseController.h"
#include "hud/Hud.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "presentation/PulseScale.h"
#include "values/Currency.h"
#include "values/CurrencyScriptable.h"
#include "values/DebugCurrencies.h"
#include "values/Wallet.h"
#include "values/WalletCounter.h"
#include "values/WalletUI.h"

namespace tk_test {
namespace {

using platform::Vec2;

class WalletTest : public ::testing::Test {
protected:
    static constexpr Vec2 ScreenSize{1280, 720};

    WalletTest() {
        platform::Log::SetQuiet(true);
        platform::Screen::SetSize(ScreenSize);
        platform::Canvas::SetScreenSize(ScreenSize);
        // The returned parts point at the built components, so tests can reach them without
        // searching the scene by path.
        hud = content::BuildHud(runtime.GetEngine().ActiveScene());
        runtime.RunFrames(2);
    }

    platform::Runtime runtime;
    content::HudParts hud;
};

TEST_F(WalletTest, CountersFollowBalancesAndGiveDropsAScreenTarget) {
    const content::GameCurrencies currencies = content::Currencies();
    ASSERT_EQ(PurchaseController::Instance(), hud.wallet.controller);
    ASSERT_EQ(WalletUI::Instance(), hud.wallet.wallet);
    // Index order is part of the contract: coins are 0 and diamonds are 1.
    EXPECT_EQ(PurchaseController::Instance()->CurrencyAt(0), currencies.coins);
    EXPECT_EQ(PurchaseController::Instance()->CurrencyAt(1), currencies.diamonds);

    // Starting from zero makes 1300 both the amount farmed and the number the label must end on.
    currencies.coins->Amount->SetValue(0);
    Currency(currencies.coins, 1300).Farm();
    // The number counts up over a fraction of a second and ends on the balance.
    runtime.RunFrames(3);
    // Three frames in, the text must parse as a number strictly between the old and new balance. A
    // label that jumped straight to 1300 would fail here.
    const float halfway = std::stof(hud.wallet.coins->AmountText()->Text());
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1300);
    runtime.RunFrames(30);
    EXPECT_EQ(hud.wallet.coins->AmountText()->Text(), "1300");

    // Both targets lie in the top-left quarter of the screen, the coins above the diamonds.
    auto coinTarget = WalletUI::Instance()->TargetScreenRect(*currencies.coins);
    auto diamondTarget = WalletUI::Instance()->TargetScreenRect(*currencies.diamonds);
    // Either target can be absent, so both are checked before being dereferenced below.
    ASSERT_TRUE(coinTarget && diamondTarget);
    for (auto r : {*coinTarget, *diamondTarget}) {
        EXPECT_GT(r.Width, 10);
        EXPECT_LT(r.Center().x, ScreenSize.x / 4);
        // Screen y grows upwards here: the centre must lie above 432 of 720, and left of 320 of
        // 1280.
        EXPECT_GT(r.Center().y, ScreenSize.y * 0.6f);
    }
    EXPECT_GT(coinTarget->Center().y, diamondTarget->Center().y);
}

TEST_F(WalletTest, EveryAppliedDropPulsesTheCounters) {
    auto* pulse = hud.wallet.coins->GetComponent<PulseScale>();
    ASSERT_NE(pulse, nullptr);
    // No frame runs between the raises, so each must be counted on its own even while a pulse is
    // already under way.
    for (int i = 0; i < 3; ++i) WalletUI::OnDropApplied().Raise();
    EXPECT_EQ(WalletUI::Instance()->PulseCount(), 3);
    EXPECT_TRUE(pulse->IsPulsed());
    runtime.RunFrames(30);
    EXPECT_FALSE(pulse->IsPulsed());

    // A disabled wallet no longer listens.
    hud.wallet.wallet->SetEnabled(false);
    WalletUI::OnDropApplied().Raise();
    EXPECT_EQ(WalletUI::Instance()->PulseCount(), 3);
}

TEST_F(WalletTest, DebugPanelAddsFiftyThousandOfEach) {
    const content::GameCurrencies currencies = content::Currencies();
    // A nonzero start tells adding from setting: 10 + 50000 gives 50010. Diamonds are clicked
    // twice to show that clicks accumulate.
    currencies.coins->Amount->SetValue(10);
    currencies.diamonds->Amount->SetValue(0);
    hud.wallet.debug->Object().SetActive(true);
    runtime.RunFrames(1);
    hud.wallet.debug->MoreCoinsButton()->OnClick.Raise();
    hud.wallet.debug->MoreDiamondsButton()->OnClick.Raise();
    hud.wallet.debug->MoreDiamondsButton()->OnClick.Raise();
    EXPECT_FLOAT_EQ(currencies.coins->Amount->Value(), 50010);
    EXPECT_FLOAT_EQ(currencies.diamonds->Amount->Value(), 100000);
}

}  // namespace
}  // namespace tk_test
