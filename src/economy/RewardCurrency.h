#pragma once
// A reward of an amount of one currency: the entry's parameter is the amount. The reveal shows
// the currency's model with the amount in front of it.

#include <memory>

#include "economy/RewardsManager.h"
#include "values/CurrencyScriptable.h"
#include "values/SpriteRef.h"

struct RewardCurrencyDef {
    std::string Id = {};
    std::string Name = {};
    std::shared_ptr<CurrencyScriptable> Currency = nullptr;
    SpriteRef DemoSprite = {};
};

class RewardCurrency : public RewardsManager::AbstractReward {
public:
    // Amounts above this are a typing slip in the sheet, not a reward.
    static constexpr float MaxAmount = 1e9f;

    explicit RewardCurrency(RewardCurrencyDef def);

    std::optional<Demo3d> GetDemoObject(RewardsManager::Parameter parameter) const override;
    SpriteRef GetDemoSprite(RewardsManager::Parameter parameter) const override;
    std::string CheckParameter(RewardsManager::Parameter parameter) const override;
    bool CanGrant(RewardsManager::Parameter parameter) const override;
    bool GetReward(RewardsManager::Parameter parameter) override;
    std::optional<platform::Color> AmountColor() const override;
    std::string Kind() const override { return "RewardCurrency"; }
    void Describe(platform::Description& d) const override;

    const std::shared_ptr<CurrencyScriptable>& Currency() const { return _currency; }

private:
    std::shared_ptr<CurrencyScriptable> _currency;
    SpriteRef _demoSprite;
};
