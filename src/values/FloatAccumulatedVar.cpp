/*
 * Hands the sum to subscribers before clearing it.
 */
#include "values/FloatAccumulatedVar.h"

void FloatAccumulatedVar::ValueApply() {
    OnValueApply.Raise(_value);
    _value = 0;
}

void FloatAccumulatedVar::Describe(platform::Description& d) const {
    d.Set("Value", _value);
}
