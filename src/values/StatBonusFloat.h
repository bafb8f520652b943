#pragma once
// A stat whose effect values come from its value column in the stats sheet and that a timed
// bonus can boost: while Timer > 0 the value written is BonusAdd + value × BonusScale. A bonus
// granted while one runs extends it. Timer is not stored: bonuses end with the run.

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "values/FloatVariable.h"
#include "values/IStatBonus.h"
#include "values/Stat.h"
#include "values/SyncVariable.h"

struct StatBonusFloatDef {
    StatDef Stat;
    std::shared_ptr<FloatVariable> EffectVariable;
    std::string EffectSyncId;  // the value column in the stats sheet
    float EffectMin = 0;       // the range a level's value must lie in
    float EffectMax = 1000;
    std::string BonusScaleSyncId;
    float BonusScale = 2;  // factor on the level value during a bonus, 0..100
    float BonusAdd = 0;    // added during a bonus; authored, never synced
};

class StatBonusFloat : public Stat, public IStatBonus {
public:
    static constexpr float MaxBonusScale = 100;
    // Longest bonus left at once: a grant beyond it (a runaway reward) stops there.
    static constexpr int MaxTimer = 24 * 60 * 60;

    explicit StatBonusFloat(StatBonusFloatDef def);

    void Init() override;
    void ApplyValue() override;

    platform::Event<IStatBonus&>& OnBonusActivation() override { return _onBonusActivation; }
    platform::Event<IStatBonus&>& OnBonusEnd() override { return _onBonusEnd; }
    platform::Event<int>& OnTimerTick() override { return _onTimerTick; }
    int Timer() const override { return _timer; }
    // A duration of 0 or less grants nothing and is logged.
    void ActivateBonus(int duration) override;
    void TickTimer() override;

    float BonusScale() const { return _bonusScale.Value; }
    void SetBonusScale(float value) { _bonusScale.Value = value; }
    float BonusAdd() const { return _bonusAdd.Value; }
    void SetBonusAdd(float value) { _bonusAdd.Value = value; }
    const std::vector<float>& EffectValueByLvl() const { return _effectValueByLvl.data; }
    const std::shared_ptr<FloatVariable>& EffectVariable() const { return _effectVariable; }

    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<FloatVariable> _effectVariable;
    FloatArraySync _effectValueByLvl;
    FloatSync _bonusScale;
    FloatSync _bonusAdd;
    int _timer = 0;
    platform::Event<IStatBonus&> _onBonusActivation;
    platform::Event<IStatBonus&> _onBonusEnd;
    platform::Event<int> _onTimerTick;
    platform::Subscription _applyOnSync;
};
