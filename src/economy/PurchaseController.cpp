/*
 * Runs a sale from the ask to the delivery. AskForPurchase sorts out the case and either calls the
 * seller at once or hands the sale to a prompt found among the published objects. The currency
 * prompt comes back through CompletePurchase, while the rewarded one calls the seller itself.
 * Affordability is tested at the ask and again at the payment. The prompts hold a seller as a
 * plain pointer, so ForgetSeller must run before a seller with a pending sale is destroyed.
 */
#include "economy/PurchaseController.h"

#include "economy/IPurchaserBase.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchasePanel.h"
#include "economy/PurchasePanelRewarded.h"
#include "economy/Services.h"
#include "economy/TextAlert.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Settings.h"

namespace Log = platform::Log;

// A duplicate leaves before it publishes or initialises anything, so it neither takes the first
// controller's place nor runs Init on its currencies.
void PurchaseController::Created() {
    if (Instance() && Instance() != this) {
        Object().GetScene().Destroy(Object());
        return;
    }
    Publish(*this);
    Publish<IPlayerCurrencies>(*this);
    for (auto& currency : PlayerCurrencies)
        if (currency) currency->Init();
}

// A null entry counts as unaffordable, which is what lets CompletePurchase call Pay on each entry
// without a null test.
bool PurchaseController::IsAffordable(const CurrencyList& currencies) {
    for (const auto& entry : currencies)
        if (!entry || !entry->IsPurchasable()) return false;
    return true;
}

void PurchaseController::AskForPurchase(IPurchaserBase& purchaser, const CurrencyList* currencies,
                                        bool rewardPurchasable) {
    if (!purchaser.CanDeliver()) {
        Log::Info("{} cannot deliver now; nothing is offered", purchaser.SellerPath());
        return;
    }
    if (!currencies) {
        if (rewardPurchasable) ShowRewardedPrompt(purchaser);
        return;
    }
    // Tested before affordability because IsAffordable is true for an empty list, so a free sale
    // would otherwise open the currency prompt. The false marks a sale not paid by an advert; the
    // advert prompt passes true.
    if (currencies->empty()) {
        purchaser.Purchase(false);
        return;
    }
    if (!IsAffordable(*currencies)) {
        if (rewardPurchasable)
            ShowRewardedPrompt(purchaser);
        else
            TextAlert::ShowAlert(economy::Localized("Purch.NoRes"));
        return;
    }
    PurchasePanel* panel = GetPurchasePanel();
    if (!panel) {
        Log::Error("There is no currency prompt to offer {}; give the purchase controller its screens",
                   purchaser.SellerPath());
        return;
    }
    // The order matters: SetPurchaseText reads the seller and price that SetPurchase has just
    // stored, and Show comes last so that the previous sale's text is not shown.
    panel->SetPurchase(&purchaser, *currencies);
    panel->SetPurchaseText();
    panel->Show();
}

void PurchaseController::ShowRewardedPrompt(IPurchaserBase& purchaser) {
    PurchasePanelRewarded* panel = GetPurchasePanelRewarded();
    if (!panel) {
        Log::Error("There is no advert prompt to offer {}; give the purchase controller its screens",
                   purchaser.SellerPath());
        return;
    }
    panel->SetPurchase(&purchaser);
    panel->SetPurchaseText();
    panel->Show();
}

bool PurchaseController::CompletePurchase(IPurchaserBase& purchaser, const CurrencyList& currencies) {
    // Asked again, since the seller's state may have changed while the prompt was open, and
    // FastPurchase comes here without passing AskForPurchase.
    if (!purchaser.CanDeliver()) {
        Log::Warning("{} cannot deliver now; nothing is paid", purchaser.SellerPath());
        return false;
    }
    // A balance may have dropped since the prompt was shown: check them all before paying any.
    if (!IsAffordable(currencies)) {
        TextAlert::ShowAlert(economy::Localized("Purch.NoRes"));
        return false;
    }
    // Lives to the end of the function, so it spans the payments and the seller's Purchase call
    // below.
    platform::SettingsTransaction sale;
    for (const auto& entry : currencies)
        if (!entry->Pay()) {
            // Checked just above on this thread, so only a broken currency gets here.
            Log::Error("A payment of {} failed after its balance was checked; {} is not delivered",
                       entry->Amount, purchaser.SellerPath());
            return false;
        }
    purchaser.Purchase(false);
    return true;
}

// Testing first keeps the not-enough alert in CompletePurchase from showing for a price that is
// already out of reach.
void PurchaseController::FastPurchase(IPurchaserBase& purchaser, const CurrencyList& currencies) {
    if (IsAffordable(currencies)) CompletePurchase(purchaser, currencies);
}

void PurchaseController::ShowPurchasedModel(const std::string& modelTemplate, float demoScale,
                                            float yOffset) {
    if (auto* reveal = GetPurchaseAppliedUI())
        reveal->Show(modelTemplate, demoScale, std::nullopt, yOffset, {0, 0, 0}, false);
}

void PurchaseController::ShowPurchasedModel(const std::string& modelTemplate, float demoScale,
                                            platform::Color color, float yOffset) {
    if (auto* reveal = GetPurchaseAppliedUI())
        reveal->Show(modelTemplate, demoScale, color, yOffset, {0, 0, 0}, false);
}

void PurchaseController::ShowPurchasedModel(const Demo3d& demo3d) {
    if (auto* reveal = GetPurchaseAppliedUI())
        reveal->Show(demo3d.Template, demo3d.Scale, std::nullopt, demo3d.VerticalOffset,
                     demo3d.PrimaryRotation, true);
}

void PurchaseController::ShowPurchasedText(const std::string& text) {
    if (auto* reveal = GetPurchaseAppliedUI()) reveal->ShowText(text);
}

// Both prompts are asked because either may hold the seller; each compares addresses and closes
// only on a match.
void PurchaseController::ForgetSeller(const IPurchaserBase& purchaser) {
    if (auto* panel = GetPurchasePanel()) panel->Forget(purchaser);
    if (auto* panel = GetPurchasePanelRewarded()) panel->Forget(purchaser);
}

PurchasePanel* PurchaseController::GetPurchasePanel() {
    return platform::Published<PurchasePanel>();
}
PurchasePanelRewarded* PurchaseController::GetPurchasePanelRewarded() {
    return platform::Published<PurchasePanelRewarded>();
}
PurchaseAppliedUI* PurchaseController::GetPurchaseAppliedUI() {
    return platform::Published<PurchaseAppliedUI>();
}

std::shared_ptr<CurrencyScriptable> PurchaseController::CurrencyAt(std::size_t n) const {
    return n < PlayerCurrencies.size() ? PlayerCurrencies[n] : nullptr;
}

// Null slots are left out without shifting the numbers: with slot 1 of three null, the keys are
// currency0 and currency2. A currency without an Amount reads 0.
void PurchaseController::Describe(platform::Description& d) const {
    d.Set("instance", Instance() == this);
    for (std::size_t i = 0; i < PlayerCurrencies.size(); ++i)
        if (const auto& c = PlayerCurrencies[i])
            d.Set("currency" + std::to_string(i),
                  c->Name + " " + std::to_string(c->Amount ? c->Amount->Value() : 0));
}
