#pragma once
// The player's currencies, in the order the balance tables number them. At creation the first
// controller becomes Instance and initialises every currency (restoring balances from the
// settings store); a second one destroys its own object. Prompts build on this elsewhere.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "values/CurrencyScriptable.h"

class PurchaseController : public platform::Component {
public:
    static PurchaseController* Instance() { return platform::Published<PurchaseController>(); }

    void Created() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    // Currency number n of the balance tables, or nullptr when there is none.
    std::shared_ptr<CurrencyScriptable> CurrencyAt(std::size_t n) const;

    // Scene configuration.
    std::vector<std::shared_ptr<CurrencyScriptable>> PlayerCurrencies;
};
