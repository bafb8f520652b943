#include "values/FloatReference.h"

#include "platform/core/Log.h"

float FloatReference::Value() const {
    if (_useConstantValue) return _constantValue;
    if (_variableValue) return _variableValue->Value();
    if (!_reportedMissing) {
        _reportedMissing = true;
        platform::Log::Error("FloatReference uses a variable but none is configured; reading 0");
    }
    return 0;
}
