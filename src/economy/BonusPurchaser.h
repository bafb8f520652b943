#pragma once
// An advert bonus pickup: watching the advert grants its timed bonus for 120 s, then the pickup
// goes.

#include <string>

#include "economy/AbstractFastRewardPurchaser.h"

struct BonusPurchaserDef {
    AbstractFastRewardPurchaserDef Pickup;
    std::string BonusType = "power";  // "power", "speed" or "luck"
};

class BonusPurchaser : public AbstractFastRewardPurchaser {
public:
    static constexpr float BonusSeconds = 120;

    explicit BonusPurchaser(BonusPurchaserDef def = {});

    const std::string& BonusType() const { return _bonusType; }
    bool CanDeliver() const override;

    void Describe(platform::Description& d) const override;

protected:
    void Purchase() override;

private:
    std::string _bonusType;
    bool _taken = false;
};
