/*
 * Settles the pickup's type at construction and lets it be taken a single time: Purchase sets the
 * flag that CanDeliver reads, then destroys the pickup's object.
 */
#include "economy/BonusPurchaser.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

BonusPurchaser::BonusPurchaser(BonusPurchaserDef def)
    : AbstractFastRewardPurchaser(std::move(def.Pickup)), _bonusType(std::move(def.BonusType)) {
    // The match is exact, so "Speed" or an empty type also becomes "power".
    if (_bonusType != "power" && _bonusType != "speed" && _bonusType != "luck") {
        platform::Log::Error("Bonus pickup type '{}' is not power, speed or luck; power is used", _bonusType);
        _bonusType = "power";
    }
}

bool BonusPurchaser::CanDeliver() const {
    return !_taken;
}

void BonusPurchaser::Purchase() {
    // Set before the destruction, so CanDeliver refuses from here on.
    _taken = true;
    platform::Log::Warning("Bonus '{}' for {} s is not granted: this build has no timed bonuses yet",
                           _bonusType, BonusSeconds);
    Object().GetScene().Destroy(Object());
}

void BonusPurchaser::Describe(platform::Description& d) const {
    AbstractFastRewardPurchaser::Describe(d);
    d.Set("bonusType", _bonusType);
    d.Set("taken", _taken);
}
