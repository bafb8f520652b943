#pragma once
// Collects contributions silently and hands the sum out in one go: ValueApply raises the total
// and starts again from zero.

#include "platform/core/Description.h"
#include "platform/core/Event.h"

class FloatAccumulatedVar {
public:
    explicit FloatAccumulatedVar(float value = 0) : _value(value) {}
    virtual ~FloatAccumulatedVar() = default;
    FloatAccumulatedVar(const FloatAccumulatedVar&) = delete;
    FloatAccumulatedVar& operator=(const FloatAccumulatedVar&) = delete;

    float Value() const { return _value; }
    void SetValue(float value) { _value = value; }
    void AddToValue(float value) { _value += value; }
    // Raises OnValueApply with the sum so far, then resets it to 0. The reset comes after the
    // raise, so handlers still read the applied sum through Value().
    void ValueApply();

    virtual void Describe(platform::Description& d) const;

    platform::Event<float> OnValueApply;

private:
    float _value;
};
