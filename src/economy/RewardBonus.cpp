/*
 * Grants a timed stat bonus by handing its type to BonusController, once the controller is known
 * to list a fitting stat.
 */
#include "economy/RewardBonus.h"

#include "economy/BonusController.h"
#include "values/IStatBonus.h"

RewardBonus::RewardBonus(RewardBonusDef def)
    : AbstractReward(std::move(def.Id), std::move(def.Name)),
      _bonusType(def.BonusType),
      _demo3d(std::move(def.Demo3d)),
      _demoSprite(std::move(def.DemoSprite)) {}

// The parameter is not looked at; an empty text means the reward is valid.
std::string RewardBonus::CheckParameter(RewardsManager::Parameter) const {
    if (BonusName(_bonusType).empty()) return "the reward names no bonus";
    return {};
}

bool RewardBonus::CanGrant(RewardsManager::Parameter parameter) const {
    if (!CheckParameter(parameter).empty()) return false;
    const BonusController* controller = BonusController::Instance();
    if (!controller) return false;
    // A null from Find stays null through the cast, so a null result and an object that is no
    // IStatBonus are both refused.
    return dynamic_cast<IStatBonus*>(controller->Find(BonusName(_bonusType))) != nullptr;
}

bool RewardBonus::GetReward(RewardsManager::Parameter parameter) {
    if (!CanGrant(parameter)) return false;
    BonusController::AddBonus(_bonusType, BonusDuration);
    return true;
}

void RewardBonus::Describe(platform::Description& d) const {
    AbstractReward::Describe(d);
    d.Set("bonus", std::string(BonusName(_bonusType)));
}
