#pragma once
// Now and then a dig hit grants a random bonus for BonusDuration seconds. The chance starts at
// _defaultChance, grows by _chanceIncrease with each hit that grants nothing and, once digging
// pauses, sinks by _chanceFading every _chanceFadingDelay seconds until it is back at (or just
// below) the default. A grant puts it back to the default. Nothing of it is stored.

#include <string>
#include <vector>

#include "platform/core/Component.h"

class Character;

struct RandomBonusDropDef {
    ::Character* Character = nullptr;           // whose dig hits roll
    float DefaultChance = 0.005f;               // 0..1, per hit, at start and after a grant
    float ChanceIncrease = 0.001f;              // 0..1, added by each hit without a grant
    float ChanceFading = 0.001f;                // 0..1, taken off at each fading step
    float ChanceFadingDelay = 1;                // seconds between fading steps, 0.01..3600
    std::vector<std::string> AvailableBonuses;  // text ids of the bonuses that can drop
};

class RandomBonusDrop : public platform::Component {
public:
    explicit RandomBonusDrop(RandomBonusDropDef def = {});

    void RollBonus();
    void ApplyBonus(int bonusNumber);

    float CurrentChance() const { return _currentChance; }
    int Granted() const { return _granted; }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine ChanceFading();

    ::Character* _character = nullptr;
    float _defaultChance;
    float _chanceIncrease;
    float _chanceFading;
    float _chanceFadingDelay;
    std::vector<std::string> _availableBonuses;
    float _currentChance = 0;
    platform::RoutineHandle _chanceFadingRoutine;
    int _granted = 0;
};
