#pragma once
// An amount of one currency: a price, a reward or a drop entry.

#include <memory>
#include <vector>

#include "values/CurrencyScriptable.h"

class Currency {
public:
    Currency() = default;
    Currency(std::shared_ptr<CurrencyScriptable> reference, float amount)
        : Reference(std::move(reference)), Amount(amount) {}
    virtual ~Currency() = default;
    Currency(const Currency&) = default;
    Currency& operator=(const Currency&) = default;

    // The balance of Reference; 0 without a reference.
    float Balance() const;
    bool IsPurchasable() const;
    // Takes Amount from the balance when it covers it; otherwise changes nothing.
    bool Pay() const;
    void Farm() const;
    // Progress towards affording this entry, 0..1.
    float RatioClamped() const;
    // Called after the balance tables filled this entry.
    virtual void Setup() {}

    std::shared_ptr<CurrencyScriptable> Reference;
    float Amount = 0;
};

// Lists of entries are shared pointers so that derived entry types (drops) keep their kind.
using CurrencyList = std::vector<std::shared_ptr<Currency>>;
