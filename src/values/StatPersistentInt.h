/*
 * Takes the level numbers and the target variable out of a definition at construction; ApplyValue
 * later writes the current level's number and Describe reports the variable.
 */
#pragma once
// The integer twin of StatPersistentFloat: _effectValueByLvl[Lvl] goes into a shared int.

#include <cstdint>
#include <memory>
#include <vector>

#include "values/IntVariable.h"
#include "values/Stat.h"

struct StatPersistentIntDef {
    StatDef Stat;
    std::shared_ptr<IntVariable> EffectVariable;
    std::vector<std::int32_t> EffectValueByLvl;  // one per level
};

class StatPersistentInt : public Stat {
public:
    explicit StatPersistentInt(StatPersistentIntDef def)
        : Stat(std::move(def.Stat)),
          _effectVariable(std::move(def.EffectVariable)),
          _effectValueByLvl(std::move(def.EffectValueByLvl)) {}

    void ApplyValue() override;
    void Describe(platform::Description& d) const override;

    const std::shared_ptr<IntVariable>& EffectVariable() const { return _effectVariable; }

private:
    std::shared_ptr<IntVariable> _effectVariable;
    // May be empty, as the variable pointer may be null: ApplyValue then writes nothing.
    std::vector<std::int32_t> _effectValueByLvl;
};
