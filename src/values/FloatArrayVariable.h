#pragma once
// A shared list of floats (balance rows and the like). Plain data: no change event.

#include <vector>

#include "platform/core/Description.h"

class FloatArrayVariable {
public:
    FloatArrayVariable() = default;
    explicit FloatArrayVariable(std::vector<float> values) : Values(std::move(values)) {}
    virtual ~FloatArrayVariable() = default;
    FloatArrayVariable(const FloatArrayVariable&) = delete;
    FloatArrayVariable& operator=(const FloatArrayVariable&) = delete;

    virtual void Describe(platform::Description& d) const;

    std::vector<float> Values;
};
