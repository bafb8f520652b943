#pragma once
// A shared float that many components read and one of them writes. Lives for the whole run,
// shared through std::shared_ptr (usually registered in platform::Assets).

#include "platform/core/Description.h"
#include "platform/core/Event.h"

class FloatVariable {
public:
    explicit FloatVariable(float value = 0) : _value(value) {}
    virtual ~FloatVariable() = default;
    FloatVariable(const FloatVariable&) = delete;
    FloatVariable& operator=(const FloatVariable&) = delete;

    float Value() const { return _value; }
    // Raises OnValueChanged on every write, also when the value does not change: readers use
    // the event as a "refresh now" signal.
    void SetValue(float value);

    virtual void Describe(platform::Description& d) const;

    platform::Event<float> OnValueChanged;

private:
    float _value;
};
