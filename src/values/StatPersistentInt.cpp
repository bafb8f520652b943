/*
 * Copies the number for the current level into the shared int and reports that variable's value,
 * or 0 without one.
 */
#include "values/StatPersistentInt.h"

void StatPersistentInt::ApplyValue() {
    if (!_effectVariable || _effectValueByLvl.empty()) return;
    _effectVariable->SetValue(_effectValueByLvl[LevelIndex(Lvl, _effectValueByLvl.size())]);
}

void StatPersistentInt::Describe(platform::Description& d) const {
    Stat::Describe(d);
    d.Set("value", _effectVariable ? _effectVariable->Value() : 0);
}
