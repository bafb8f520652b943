#include "values/Currency.h"

#include <algorithm>

float Currency::Balance() const {
    return Reference && Reference->Amount ? Reference->Amount->Value() : 0.0f;
}

bool Currency::IsPurchasable() const {
    return Reference && Reference->Amount && Amount <= Balance();
}

bool Currency::Pay() const {
    if (!IsPurchasable()) return false;
    Reference->Amount->SetValue(Balance() - Amount);
    return true;
}

void Currency::Farm() const {
    if (!Reference || !Reference->Amount) return;
    Reference->Amount->SetValue(Balance() + Amount);
}

float Currency::RatioClamped() const {
    if (Amount <= 0) return 1;  // nothing to afford
    return std::clamp(Balance() / Amount, 0.0f, 1.0f);
}
