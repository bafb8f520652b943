#pragma once
// The player's currencies in the order the balance tables number them. The purchase controller
// (economy/, above this folder) owns the list and publishes itself as this contract, so synced
// prices can name a currency by its number without knowing who holds the list.

#include <cstddef>
#include <memory>

class CurrencyScriptable;

class IPlayerCurrencies {
public:
    virtual ~IPlayerCurrencies() = default;
    // Currency number n of the balance tables, or nullptr when there is none.
    virtual std::shared_ptr<CurrencyScriptable> CurrencyAt(std::size_t n) const = 0;
};
