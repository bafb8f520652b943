#pragma once
// A reward of a timed bonus (power, speed, luck) for the game's bonus duration.

#include <optional>

#include "economy/Bonuses.h"
#include "economy/RewardsManager.h"
#include "values/SpriteRef.h"

struct RewardBonusDef {
    std::string Id = {};
    std::string Name = {};
    Bonuses BonusType = Bonuses::power;
    std::optional<::Demo3d> Demo3d = {};
    SpriteRef DemoSprite = {};
};

class RewardBonus : public RewardsManager::AbstractReward {
public:
    explicit RewardBonus(RewardBonusDef def);

    std::optional<Demo3d> GetDemoObject(RewardsManager::Parameter) const override { return _demo3d; }
    SpriteRef GetDemoSprite(RewardsManager::Parameter) const override { return _demoSprite; }
    std::string CheckParameter(RewardsManager::Parameter parameter) const override;
    // Only while the scene's bonus controller lists a stat that takes this bonus.
    bool CanGrant(RewardsManager::Parameter parameter) const override;
    bool GetReward(RewardsManager::Parameter parameter) override;
    std::string Kind() const override { return "RewardBonus"; }
    void Describe(platform::Description& d) const override;

private:
    Bonuses _bonusType;
    std::optional<Demo3d> _demo3d;
    SpriteRef _demoSprite;
};
