#pragma once
// The player's currencies, in the order the balance tables number them, and the one entry point
// of every sale: AskForPurchase checks the price against the balances and then sells a free sale
// at once, shows the not-enough alert, the currency prompt or the rewarded-advert prompt. After a
// sale the reveal screen shows what was bought.
//
// At creation the first controller becomes Instance, publishes itself as the values'
// IPlayerCurrencies and initialises every currency (restoring balances from the settings store);
// a second one destroys its own object.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "values/Currency.h"
#include "values/CurrencyScriptable.h"
#include "values/Demo3d.h"
#include "values/IPlayerCurrencies.h"

class IPurchaserBase;
class PurchasePanel;
class PurchasePanelRewarded;
class PurchaseAppliedUI;

class PurchaseController : public platform::Component, public IPlayerCurrencies {
public:
    static PurchaseController* Instance() { return platform::Published<PurchaseController>(); }

    // No list (nullptr): the advert prompt when rewardPurchasable, else nothing. An empty list is
    // free: the seller is called at once. Otherwise the currency prompt when every entry is
    // affordable, else the advert prompt (rewardPurchasable) or the "Purch.NoRes" alert. A seller
    // that cannot deliver is offered nothing.
    static void AskForPurchase(IPurchaserBase& purchaser, const CurrencyList* currencies,
                               bool rewardPurchasable);
    // Checks every entry against its balance before paying any: one short pays nothing, delivers
    // nothing and shows the "Purch.NoRes" alert. The payment and the delivery are one settings
    // transaction. True when sold.
    static bool CompletePurchase(IPurchaserBase& purchaser, const CurrencyList& currencies);
    // CompletePurchase when every entry is affordable; otherwise nothing at all.
    static void FastPurchase(IPurchaserBase& purchaser, const CurrencyList& currencies);
    // Every entry is affordable (an empty list is).
    static bool IsAffordable(const CurrencyList& currencies);

    // The reveal: a model of the template grown in on the spinning shine.
    static void ShowPurchasedModel(const std::string& modelTemplate, float demoScale, float yOffset);
    static void ShowPurchasedModel(const std::string& modelTemplate, float demoScale, platform::Color color,
                                   float yOffset);
    static void ShowPurchasedModel(const Demo3d& demo3d);
    // The text in front of the item; does not show the reveal by itself.
    static void ShowPurchasedText(const std::string& text);

    // A seller going away: prompts waiting for it close without calling it.
    static void ForgetSeller(const IPurchaserBase& purchaser);

    // The three screens publish themselves when created (and are withdrawn when they go), so a
    // seller destroyed after them never reaches a screen that is gone.
    static PurchasePanel* GetPurchasePanel();
    static PurchasePanelRewarded* GetPurchasePanelRewarded();
    static PurchaseAppliedUI* GetPurchaseAppliedUI();

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Currency number n of the balance tables, or nullptr when there is none.
    std::shared_ptr<CurrencyScriptable> CurrencyAt(std::size_t n) const override;

    // Scene configuration.
    std::vector<std::shared_ptr<CurrencyScriptable>> PlayerCurrencies;

private:
    static void ShowRewardedPrompt(IPurchaserBase& purchaser);
};
