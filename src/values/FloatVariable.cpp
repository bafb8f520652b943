/*
 * Stores before raising, so handlers calling Value() read the new number.
 */
#include "values/FloatVariable.h"

void FloatVariable::SetValue(float value) {
    _value = value;
    OnValueChanged.Raise(value);
}

void FloatVariable::Describe(platform::Description& d) const {
    d.Set("Value", _value);
}
