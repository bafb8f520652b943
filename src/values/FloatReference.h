#pragma once
// A configured number that is either a constant or a shared FloatVariable.

#include <memory>
#include <utility>

#include "values/FloatVariable.h"

struct FloatReferenceDef {
    bool UseConstantValue = false;  // true: ConstantValue, whatever VariableValue holds
    float ConstantValue = 0;
    std::shared_ptr<FloatVariable> VariableValue;
};

struct FloatReference {
    FloatReference() = default;
    explicit FloatReference(FloatReferenceDef def)
        : _useConstantValue(def.UseConstantValue),
          _constantValue(def.ConstantValue),
          _variableValue(std::move(def.VariableValue)) {}
    explicit FloatReference(float constant) : _useConstantValue(true), _constantValue(constant) {}
    explicit FloatReference(std::shared_ptr<FloatVariable> variable) : _variableValue(std::move(variable)) {}

    // The constant wins whenever _useConstantValue is set, even with a variable configured.
    // A variable reference without a variable reads as 0 and logs once; so does a value that is no
    // finite number.
    float Value() const;

private:
    bool _useConstantValue = false;
    float _constantValue = 0;
    std::shared_ptr<FloatVariable> _variableValue;
    mutable bool _reportedMissing = false;
    mutable bool _reportedNotFinite = false;
};
