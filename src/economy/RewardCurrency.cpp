/*
 * Adds the amount given as the parameter to a currency's balance and shows it on the reveal
 * screen. CheckParameter alone decides what is valid, an empty text meaning yes, and both CanGrant
 * and GetReward rest on it.
 */
#include "economy/RewardCurrency.h"

#include <cmath>

#include "economy/PurchaseController.h"
#include "platform/core/Format.h"
#include "platform/core/NumberFormat.h"

RewardCurrency::RewardCurrency(RewardCurrencyDef def)
    : AbstractReward(std::move(def.Id), std::move(def.Name)),
      _currency(std::move(def.Currency)),
      _demoSprite(std::move(def.DemoSprite)) {}

std::optional<Demo3d> RewardCurrency::GetDemoObject(RewardsManager::Parameter) const {
    if (!_currency) return std::nullopt;
    return _currency->Demo3d;
}

SpriteRef RewardCurrency::GetDemoSprite(RewardsManager::Parameter) const {
    return _demoSprite;
}

std::string RewardCurrency::CheckParameter(RewardsManager::Parameter parameter) const {
    if (!_currency || !_currency->Amount) return "the reward has no currency";
    if (!parameter) return "an amount of 0 grants nothing";
    // The isfinite test is what catches NaN, which compares false with both bounds. An amount of
    // 1e9 still passes; 2e9 returns the message.
    if (!std::isfinite(*parameter) || *parameter < 0 || *parameter > MaxAmount)
        return platform::Format("the amount {} is not from 0 to {}", *parameter, MaxAmount);
    return {};
}

bool RewardCurrency::CanGrant(RewardsManager::Parameter parameter) const {
    return CheckParameter(parameter).empty();
}

bool RewardCurrency::GetReward(RewardsManager::Parameter parameter) {
    if (!CanGrant(parameter)) return false;
    // CanGrant has established that the currency, its Amount and the parameter are present. A
    // balance of 100 and a parameter of 25 give 125.
    _currency->Amount->SetValue(_currency->Amount->Value() + *parameter);
    // The model goes first because ShowPurchasedText does not open the reveal by itself.
    PurchaseController::ShowPurchasedModel(_currency->Demo3d);
    PurchaseController::ShowPurchasedText(platform::NumberFormat::FloatText(*parameter));
    return true;
}

std::optional<platform::Color> RewardCurrency::AmountColor() const {
    if (!_currency) return std::nullopt;
    return _currency->Color;
}

void RewardCurrency::Describe(platform::Description& d) const {
    AbstractReward::Describe(d);
    d.Set("currency", _currency ? _currency->Name : std::string());
}
