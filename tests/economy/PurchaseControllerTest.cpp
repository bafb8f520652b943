// The one entry point of every sale: which prompt a price leads to, paying, and the alerts.

#include <vector>

#include "EconomyFixture.h"
#include "character/CameraFader.h"
#include "support/ParamNames.h"

namespace economy_test {
namespace {

using platform::Localization;

struct AskCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    float coins, diamonds;  // the balance
    float priceCoins, priceDiamonds;
    bool rewardPurchasable;
    const char* expected;  // "prompt", "advert" or "alert"
};

// Serves the table of prices and also the plain tests below. Those run without a parameter, so
// they must not call GetParam.
class AskForPurchaseTest : public EconomyFixture, public ::testing::WithParamInterface<AskCase> {};

// Asking only opens an offer. Whichever of the three outcomes is expected, the seller has
// delivered nothing and both balances are unchanged afterwards.
TEST_P(AskForPurchaseTest, ThePriceAgainstTheBalancesPicksTheOffer) {
    const AskCase& c = GetParam();
    SetBalance(c.coins, c.diamonds);
    RecordingSeller seller;
    const CurrencyList price = Price(c.priceCoins, c.priceDiamonds);
    PurchaseController::AskForPurchase(seller, &price, c.rewardPurchasable);
    const std::string expected = c.expected;
    EXPECT_EQ(Prompt().IsOpen(), expected == "prompt");
    EXPECT_EQ(AdPrompt().IsOpen(), expected == "advert");
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), expected == "alert" ? 1u : 0u);
    if (!alerts.empty()) {
        EXPECT_EQ(alerts[0]->Text(), Localization::Text("Purch.NoRes"));
    }
    EXPECT_TRUE(seller.Sales.empty());
    EXPECT_EQ(Balance(0), c.coins);
    EXPECT_EQ(Balance(1), c.diamonds);
}

// A balance equal to the price is enough, and one coin less is not. The advert is offered only
// when the money falls short, never in place of a price that can be paid. Each currency is judged
// by itself: 1000 coins do not make up for 4 diamonds where 5 are asked.
INSTANTIATE_TEST_SUITE_P(
    Prices, AskForPurchaseTest,
    ::testing::Values(AskCase{"exactly_the_balance", 100, 0, 100, 0, false, "prompt"},
                      AskCase{"one_short", 99, 0, 100, 0, false, "alert"},
                      AskCase{"one_short_with_advert", 99, 0, 100, 0, true, "advert"},
                      AskCase{"affordable_with_advert_still_prompts", 500, 0, 100, 0, true, "prompt"},
                      AskCase{"second_currency_short", 1000, 4, 100, 5, false, "alert"},
                      AskCase{"both_currencies_enough", 1000, 5, 100, 5, false, "prompt"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list and a null pointer mean different things. The empty list is a price with nothing
// to pay, so the goods go out without a prompt; null says that there is no price at all, which
// leaves the advert if it is allowed and otherwise nothing, not even an alert.
TEST_F(AskForPurchaseTest, AnEmptyPriceSellsAtOnceAndNoPriceOffersOnlyTheAdvert) {
    RecordingSeller seller;
    const CurrencyList empty;
    PurchaseController::AskForPurchase(seller, &empty, false);
    EXPECT_EQ(seller.Sales, std::vector<bool>{false});
    EXPECT_FALSE(Prompt().IsOpen());

    PurchaseController::AskForPurchase(seller, nullptr, false);
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_FALSE(AdPrompt().IsOpen());
    EXPECT_TRUE(Alerts().empty());
    PurchaseController::AskForPurchase(seller, nullptr, true);
    EXPECT_TRUE(AdPrompt().IsOpen());
    EXPECT_EQ(seller.Sales.size(), 1u);
}

TEST_F(AskForPurchaseTest, TheAgreementPaysEveryEntryAndDelivers) {
    SetBalance(300, 10);
    RecordingSeller seller;
    const CurrencyList price = Price(100, 4);
    PurchaseController::AskForPurchase(seller, &price, false);
    ASSERT_TRUE(Prompt().IsOpen());
    EXPECT_NE(Prompt().Text().find("Buy the Knight for "), std::string::npos) << Prompt().Text();
    EXPECT_NE(Prompt().Text().find("100 <sprite="), std::string::npos) << Prompt().Text();
    // The bracket in front pins the whole number: the 4 must come directly after a tag, so the end
    // of a longer number such as 14 would not match.
    EXPECT_NE(Prompt().Text().find(">4 <sprite="), std::string::npos) << Prompt().Text();
    Prompt().Purchase();
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_EQ(seller.Sales, std::vector<bool>{false});
    // 300 less 100 leaves 200, and 10 less 4 leaves 6: both entries of the price are taken.
    EXPECT_EQ(Balance(0), 200);
    EXPECT_EQ(Balance(1), 6);
}

// Between the prompt and the agreement the second balance drops: nothing at all is paid.
TEST_F(AskForPurchaseTest, ABalanceThatDroppedBeforeTheAgreementPaysNothing) {
    SetBalance(300, 10);
    RecordingSeller seller;
    const CurrencyList price = Price(100, 4);
    PurchaseController::AskForPurchase(seller, &price, false);
    // 3 diamonds no longer cover the 4 asked, while the coins still would. The whole price has to
    // be checked again before the first entry is taken, or the 100 coins would be gone with
    // nothing delivered.
    CurrencyNo(1)->Amount->SetValue(3);
    Prompt().Purchase();
    EXPECT_TRUE(seller.Sales.empty());
    EXPECT_EQ(Balance(0), 300);
    EXPECT_EQ(Balance(1), 3);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0]->Text(), Localization::Text("Purch.NoRes"));
}

// The seller is asked at every way into a sale tried here: the question, the direct completion,
// the fast purchase and the agreement in an open prompt. The balance of 300 covers the price of
// 100 throughout, so money is not what stops them.
TEST_F(AskForPurchaseTest, ASellerThatCannotDeliverIsOfferedNothingAndPaidNothing) {
    SetBalance(300, 0);
    RecordingSeller seller;
    seller.Deliverable = false;
    const CurrencyList price = Price(100);
    PurchaseController::AskForPurchase(seller, &price, true);
    EXPECT_FALSE(Prompt().IsOpen());
    EXPECT_FALSE(AdPrompt().IsOpen());
    EXPECT_FALSE(PurchaseController::CompletePurchase(seller, price));
    PurchaseController::FastPurchase(seller, price);
    EXPECT_TRUE(seller.Sales.empty());
    EXPECT_EQ(Balance(0), 300);

    // It could when asked, and cannot any more when the player agrees.
    seller.Deliverable = true;
    PurchaseController::AskForPurchase(seller, &price, false);
    seller.Deliverable = false;
    Prompt().Purchase();
    EXPECT_TRUE(seller.Sales.empty());
    EXPECT_EQ(Balance(0), 300);
}

// Agreeing only starts the advert. The delivery hangs on the provider's completion notice, and it
// is lost if the advert is closed or the prompt is shut before that notice comes.
TEST_F(AskForPurchaseTest, TheAdvertPromptDeliversOnlyOnTheReward) {
    RecordingSeller seller;
    PurchaseController::AskForPurchase(seller, nullptr, true);
    AdPrompt().Agree();
    ASSERT_EQ(provider->Shown.size(), 1u);
    EXPECT_TRUE(AdPrompt().IsOpen());  // until the reward comes
    EXPECT_TRUE(seller.Sales.empty());
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(seller.Sales, std::vector<bool>{true});
    EXPECT_FALSE(AdPrompt().IsOpen());

    // Closed early: the closing notice drops it, and a later reward reaches nobody.
    PurchaseController::AskForPurchase(seller, nullptr, true);
    AdPrompt().Agree();
    // The order matters: the closing notice arrives first and ends the wait, so the completion
    // raised after it finds no seller. The count stays at the one sale from the first part.
    provider->RewardedClosed.Raise();
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(seller.Sales.size(), 1u);

    // The prompt closed by the player while the advert runs: no delivery either.
    PurchaseController::AskForPurchase(seller, nullptr, true);
    AdPrompt().Agree();
    AdPrompt().Close();
    provider->RewardedCompleted.Raise();
    EXPECT_EQ(seller.Sales.size(), 1u);
}

// The controller holds on to the seller between the question and the answer, so a seller that goes
// away must be forgotten first. Both waits are covered: an open prompt, which closes and ignores a
// late agreement, and a running advert, whose reward is dropped.
TEST_F(AskForPurchaseTest, AForgottenSellerIsNeverCalledBack) {
    RecordingSeller seller;
    SetBalance(100, 0);
    const CurrencyList real = Price(50);
    PurchaseController::AskForPurchase(seller, &real, false);
    PurchaseController::ForgetSeller(seller);
    EXPECT_FALSE(Prompt().IsOpen());
    Prompt().Purchase();
    PurchaseController::AskForPurchase(seller, nullptr, true);
    AdPrompt().Agree();
    PurchaseController::ForgetSeller(seller);
    provider->RewardedCompleted.Raise();
    EXPECT_TRUE(seller.Sales.empty());
    EXPECT_EQ(Balance(0), 100);
}

// At 60 frames a second the first alert has had 175 frames at the second check, just under the 180
// of three seconds, and 187 at the third. The second alert started 30 frames later, so it is at
// 157 then and also reaches 187 after the last half second.
TEST_F(AskForPurchaseTest, TwoAlertsBothShowAndEachGoesThreeSecondsAfterItsOwnStart) {
    TextAlert::ShowAlert("first");
    Seconds(0.5f);
    TextAlert::ShowAlert("second");
    Frame();
    ASSERT_EQ(Alerts().size(), 2u);
    Seconds(2.4f);  // 2.9 s after the first
    EXPECT_EQ(Alerts().size(), 2u);
    Seconds(0.2f);  // 3.1 s after the first, 2.6 s after the second
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0]->Text(), "second");
    Seconds(0.5f);
    EXPECT_TRUE(Alerts().empty());
}

// One frame after the call the scale is above 0 but below 0.2, and after a second it is
// practically full. A further call starts the growth again from small, which shows that the old
// model's progress is not carried over.
TEST_F(AskForPurchaseTest, TheRevealGrowsTheModelInAndSpinsTheShine) {
    PurchaseController::ShowPurchasedModel("Reveal/Key", 1, 0);
    Frame();
    EXPECT_TRUE(Reveal().IsShown());
    ASSERT_NE(Reveal().Instance3d(), nullptr);
    const float early = Reveal().ModelScale();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 0.2f);
    Seconds(1);
    EXPECT_GT(Reveal().ModelScale(), 0.99f);
    PurchaseController::ShowPurchasedModel("Reveal/Key", 1, 0);  // a new reveal replaces the model
    Frame();
    EXPECT_LT(Reveal().ModelScale(), 0.2f);
    Reveal().Close();
    // The frame after Close lets the reveal finish: only then are the shown state and the model's
    // instance checked as gone.
    Frame();
    EXPECT_FALSE(Reveal().IsShown());
    EXPECT_EQ(Reveal().Instance3d(), nullptr);
}

// The reveal stands between the camera and the character: a pet's model, which fades while it is
// in the camera's way, must not fade there.
TEST_F(AskForPurchaseTest, ARevealedPetIsShownWhole) {
    PurchaseController::ShowPurchasedModel("Pet:1", 1, 0);
    Seconds(0.5f);
    ASSERT_NE(Reveal().Instance3d(), nullptr);
    std::vector<CameraFader*> faders;
    Reveal().Instance3d()->GetComponentsInChildren(faders, true);
    // Without this check a model that has no faders would pass, as the loop below would have
    // nothing to look at.
    ASSERT_FALSE(faders.empty());
    for (const CameraFader* fader : faders) {
        // Half a second has gone by, so a fader left running would have had 30 frames to act. It
        // must be switched off and still be fully opaque.
        EXPECT_FALSE(fader->IsEnabled());
        EXPECT_EQ(fader->Alpha(), 1);
    }
}

}  // namespace
}  // namespace economy_test
