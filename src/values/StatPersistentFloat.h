#pragma once
// A stat whose effect value per level is authored: _effectValueByLvl[Lvl] is written into the
// shared float the game reads.

#include <memory>
#include <vector>

#include "values/FloatVariable.h"
#include "values/Stat.h"

struct StatPersistentFloatDef {
    StatDef Stat;
    std::shared_ptr<FloatVariable> EffectVariable;
    std::vector<float> EffectValueByLvl;  // one per level
};

class StatPersistentFloat : public Stat {
public:
    explicit StatPersistentFloat(StatPersistentFloatDef def)
        : Stat(std::move(def.Stat)),
          _effectVariable(std::move(def.EffectVariable)),
          _effectValueByLvl(std::move(def.EffectValueByLvl)) {}

    void ApplyValue() override;
    void Describe(platform::Description& d) const override;

    const std::shared_ptr<FloatVariable>& EffectVariable() const { return _effectVariable; }

private:
    std::shared_ptr<FloatVariable> _effectVariable;
    std::vector<float> _effectValueByLvl;
};
