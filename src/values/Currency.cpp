/*
 * Tests a price against a balance and moves that balance by payments and rewards. The balance
 * lives in the referenced CurrencyScriptable, so entries sharing one reference draw on the same
 * amount. Payment checks range, then affordability, before writing.
 */
#include "values/Currency.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace {
std::string NameOf(const Currency& c) {
    return c.Reference ? c.Reference->Name : std::string("(no currency)");
}
}  // namespace

bool Currency::IsValidAmount(float amount) {
    return amount >= 0 && amount <= MaxAmount;  // false for NaN as well
}

float Currency::Balance() const {
    return Reference && Reference->Amount ? Reference->Amount->Value() : 0.0f;
}

bool Currency::IsPurchasable() const {
    return Reference && Reference->Amount && IsValidAmount(Amount) && Amount <= Balance();
}

bool Currency::Pay() const {
    if (!IsValidAmount(Amount)) {
        platform::Log::Error("A price of {} {} is not an amount from 0 to {}; nothing is paid", Amount,
                             NameOf(*this), MaxAmount);
        return false;
    }
    // Too small a balance or a missing reference fails without a log line; past here both pointers
    // are set.
    if (!IsPurchasable()) return false;
    Reference->Amount->SetValue(Balance() - Amount);
    return true;
}

void Currency::Farm() const {
    if (!Reference || !Reference->Amount) return;
    // The negated test also catches NaN; finite amounts above MaxAmount are still credited.
    if (!(Amount >= 0) || !std::isfinite(Amount)) {
        platform::Log::Error("An amount of {} {} is not a finite number of 0 or more; nothing is credited",
                             Amount, NameOf(*this));
        return;
    }
    // A balance at the top of the float range stays there instead of becoming infinite, which would
    // swallow every later payment.
    const double sum = static_cast<double>(Balance()) + static_cast<double>(Amount);
    Reference->Amount->SetValue(static_cast<float>(std::min(sum, double{std::numeric_limits<float>::max()})));
}

float Currency::RatioClamped() const {
    if (!std::isfinite(Amount)) return 0;
    if (Amount <= 0) return 1;  // nothing to afford
    // Amount is positive here, so the division is defined: balance 30 against price 120 gives
    // 0.25.
    return std::clamp(Balance() / Amount, 0.0f, 1.0f);
}
