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

    // Every amount a sheet or a designer sets (a price, a reward, a drop) lies in 0..MaxAmount;
    // a larger one is a typing slip, not a balance anybody earns.
    static constexpr float MaxAmount = 1e12f;
    // A finite amount in 0..MaxAmount.
    static bool IsValidAmount(float amount);

    // The balance of Reference; 0 without a reference.
    float Balance() const;
    // False for an amount outside 0..MaxAmount: such a price is never affordable.
    bool IsPurchasable() const;
    // Takes Amount from the balance when it covers it; otherwise changes nothing. An amount
    // outside 0..MaxAmount (a negative price would raise the balance) is refused with a log line.
    bool Pay() const;
    // Adds Amount; an amount that is negative or no finite number is refused with a log line, and
    // the balance stays finite.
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
