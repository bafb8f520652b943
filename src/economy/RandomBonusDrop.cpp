/*
 * Rolls for a bonus on each dig hit, with a chance that rises on misses and fades in a coroutine.
 * FirstFrame connects the character's digging to RollBonus. A miss restarts ChanceFading; a win
 * picks an index for ApplyBonus, which hands the bonus to BonusController.
 */
#include "economy/RandomBonusDrop.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "economy/BonusController.h"
#include "economy/Bonuses.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {
// Both bounds are accepted: for a chance, 1 passes, while 1.5 or NaN is logged and replaced by the
// fallback.
float InRange(const char* name, float v, float min, float max, float fallback) {
    if (std::isfinite(v) && v >= min && v <= max) return v;
    platform::Log::Warning("RandomBonusDrop: {} {} is no number from {} to {}; using {}", name, v, min, max,
                           fallback);
    return fallback;
}
}  // namespace

RandomBonusDrop::RandomBonusDrop(RandomBonusDropDef def)
    : _character(def.Character),
      _defaultChance(InRange("default chance", def.DefaultChance, 0, 1, 0.005f)),
      _chanceIncrease(InRange("chance increase", def.ChanceIncrease, 0, 1, 0.001f)),
      _chanceFading(InRange("chance fading", def.ChanceFading, 0, 1, 0.001f)),
      _chanceFadingDelay(InRange("fading delay", def.ChanceFadingDelay, 0.01f, 3600, 1)),
      _availableBonuses(std::move(def.AvailableBonuses)) {
    _currentChance = _defaultChance;
}

void RandomBonusDrop::FirstFrame() {
    _currentChance = _defaultChance;
    if (_character) SubscribeUntilDestroyed(_character->OnDig, this, &RandomBonusDrop::RollBonus);
}

void RandomBonusDrop::RollBonus() {
    const float v = platform::Random::Value();
    if (v < _currentChance && !_availableBonuses.empty()) {
        ApplyBonus(platform::Random::Range(0, static_cast<int>(_availableBonuses.size())));
        _currentChance = _defaultChance;
        return;
    }
    // With the default settings, two quick misses lift the chance from 0.005 to about 0.007.
    // Restarting the routine also restarts its wait, so misses closer together than the delay
    // leave no time to fade.
    _currentChance += _chanceIncrease;
    StopRoutine(_chanceFadingRoutine);
    _chanceFadingRoutine = StartRoutine(ChanceFading());
}

platform::Routine RandomBonusDrop::ChanceFading() {
    while (_currentChance > _defaultChance) {
        // Waiting first keeps the raised chance whole for one full delay after the last miss.
        co_await platform::WaitForSeconds{_chanceFadingDelay};
        _currentChance -= _chanceFading;
    }
}

void RandomBonusDrop::ApplyBonus(int bonusNumber) {
    // The method is public, so the index is tested here and a bad one is ignored without being
    // counted.
    if (bonusNumber < 0 || static_cast<std::size_t>(bonusNumber) >= _availableBonuses.size()) return;
    ++_granted;
    // Dropped in the middle of digging: felt through its badge, never a screen that stops play.
    BonusController::AddBonus(_availableBonuses[static_cast<std::size_t>(bonusNumber)], BonusDuration,
                              BonusReveal::Badge);
}

void RandomBonusDrop::Describe(platform::Description& d) const {
    d.Set("currentChance", _currentChance);
    d.Set("defaultChance", _defaultChance);
    d.Set("granted", _granted);
}
