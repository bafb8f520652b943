/*
 * Writes the current level's value into the shared variable and does nothing when the variable or
 * the list is missing.
 */
#include "values/StatPersistentFloat.h"

void StatPersistentFloat::ApplyValue() {
    if (!_effectVariable || _effectValueByLvl.empty()) return;
    _effectVariable->SetValue(_effectValueByLvl[LevelIndex(Lvl, _effectValueByLvl.size())]);
}

void StatPersistentFloat::Describe(platform::Description& d) const {
    Stat::Describe(d);
    d.Set("value", _effectVariable ? _effectVariable->Value() : 0.0f);
}
