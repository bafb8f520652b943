#include "values/FloatReference.h"

#include <cmath>

#include "platform/core/Log.h"

float FloatReference::Value() const {
    float v = 0;
    if (_useConstantValue) {
        v = _constantValue;
    } else if (_variableValue) {
        v = _variableValue->Value();
    } else {
        if (!_reportedMissing) {
            _reportedMissing = true;
            platform::Log::Error("FloatReference uses a variable but none is configured; reading 0");
        }
        return 0;
    }
    if (std::isfinite(v)) return v;
    // A chance or factor of nan would turn every comparison made with it false.
    if (!_reportedNotFinite) {
        _reportedNotFinite = true;
        platform::Log::Error("FloatReference holds {}, which is no finite number; reading 0", v);
    }
    return 0;
}
