/*
 * Writes a stat's effect for its level into a shared float, boosted while a timed bonus runs.
 * ActivateBonus fills the timer, TickTimer counts it down, and both go through ApplyValue, which
 * picks the plain or boosted value from the timer alone.
 */
#include "values/StatBonusFloat.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "values/DataUpdater.h"

StatBonusFloat::StatBonusFloat(StatBonusFloatDef def)
    : Stat(std::move(def.Stat)),
      _effectVariable(std::move(def.EffectVariable)),
      _effectValueByLvl(std::move(def.EffectSyncId)),
      _bonusScale(std::move(def.BonusScaleSyncId), def.BonusScale),
      _bonusAdd(std::string(), def.BonusAdd) {
    _effectValueByLvl.Min = def.EffectMin;
    _effectValueByLvl.Max = def.EffectMax;
    _bonusScale.Min = 0;
    _bonusScale.Max = MaxBonusScale;
}

void StatBonusFloat::Init() {
    Stat::Init();
    if (!_effectValueByLvl.SyncId.empty()) _effectValueByLvl.Sync();
    if (!_bonusScale.SyncId.empty()) _bonusScale.Sync();
    _timer = 0;
    // Drops the subscription of an earlier Init before a new one may be made.
    _applyOnSync.Reset();
    // Behind the two synced values, so the level value is written once they hold the table's.
    if (DataUpdater::Synced())
        ApplyValue();
    else
        _applyOnSync = DataUpdater::OnSynced().Subscribe(this, &StatBonusFloat::ApplyValue);
}

void StatBonusFloat::ApplyValue() {
    const std::vector<float>& values = _effectValueByLvl.data;
    if (!_effectVariable || values.empty()) return;
    const float value = values[LevelIndex(Lvl, values.size())];
    // With a level value of 2, a scale of 3 and an addend of 1, a running bonus writes 1 + 2 * 3 =
    // 7; otherwise 2 is written.
    _effectVariable->SetValue(_timer > 0 ? _bonusAdd.Value + value * _bonusScale.Value : value);
}

void StatBonusFloat::ActivateBonus(int duration) {
    platform::Log::Info("ActivateBonus {} Timer = {}", Name, _timer);
    if (duration <= 0) {
        platform::Log::Warning("A bonus of {} s for '{}' grants nothing", duration, Id);
        return;
    }
    // Taken before the timer changes, so extending a running bonus is not announced again.
    const bool idle = _timer <= 0;
    // The duration is capped before the addition, so a huge one cannot overflow the sum. With 20
    // left, a grant of 30 gives 50, unless MaxTimer is lower.
    _timer = std::min(std::max(_timer, 0) + std::min(duration, MaxTimer), MaxTimer);
    // Announced once the timer holds the grant, so a badge made for it starts at the full time
    // rather than at 0 until the first tick.
    if (idle) {
        platform::Log::Info("Timer <= 0f");
        _onBonusActivation.Raise(*this);
    }
    ApplyValue();
}

void StatBonusFloat::TickTimer() {
    _timer -= 1;
    _onTimerTick.Raise(_timer);
    if (_timer <= 0) {
        // The timer is at 0 by now, so this restores the plain value before the end listeners run.
        ApplyValue();
        _onBonusEnd.Raise(*this);
        platform::Log::Info("Bonus end");
    }
}

void StatBonusFloat::Describe(platform::Description& d) const {
    Stat::Describe(d);
    d.Set("Timer", _timer);
    d.Set("value", _effectVariable ? _effectVariable->Value() : 0.0f);
}
