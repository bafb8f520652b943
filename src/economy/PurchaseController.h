#pragma once
// The player's currencies, in the order the balance tables number them, and (as the purchase
// points arrive) the prompts that ask the player to pay. At creation the first controller becomes
// Instance, publishes itself as the values' IPlayerCurrencies and initialises every currency
// (restoring balances from the settings store); a second one destroys its own object.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "values/CurrencyScriptable.h"
#include "values/IPlayerCurrencies.h"

class PurchaseController : public platform::Component, public IPlayerCurrencies {
public:
    static PurchaseController* Instance() { return platform::Published<PurchaseController>(); }

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Currency number n of the balance tables, or nullptr when there is none.
    std::shared_ptr<CurrencyScriptable> CurrencyAt(std::size_t n) const override;

    // Scene configuration.
    std::vector<std::shared_ptr<CurrencyScriptable>> PlayerCurrencies;
};
