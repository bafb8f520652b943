#pragma once
// A shared 32-bit integer; the integer twin of FloatVariable.

#include <cstdint>

#include "platform/core/Description.h"
#include "platform/core/Event.h"

class IntVariable {
public:
    explicit IntVariable(std::int32_t value = 0) : _value(value) {}
    virtual ~IntVariable() = default;
    IntVariable(const IntVariable&) = delete;
    IntVariable& operator=(const IntVariable&) = delete;

    std::int32_t Value() const { return _value; }
    // Raises OnValueChanged on every write, also when the value does not change.
    void SetValue(std::int32_t value);

    virtual void Describe(platform::Description& d) const;

    platform::Event<int> OnValueChanged;

private:
    std::int32_t _value;
};
