/*
 * Stores the new integer before notifying, so a listener that reads Value() sees it.
 */
#include "values/IntVariable.h"

void IntVariable::SetValue(std::int32_t value) {
    _value = value;
    OnValueChanged.Raise(value);
}

void IntVariable::Describe(platform::Description& d) const {
    d.Set("Value", static_cast<int>(_value));
}
