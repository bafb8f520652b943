/*
 * Computes eased progress with one closed formula per curve, after clamping t outside (0, 1) to
 * exact end values. The in-out curves use separate formulas for their halves, which meet at 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Math.h"

namespace platform::Eases {

namespace {
constexpr float HalfPi = Math::Pi * 0.5f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackInOut = BackOvershoot * 1.525f;
// Length in t of one swing of OutElastic. Shifting the sine by a quarter of it makes the sine
// start at -1, so the formula plus 1 begins at 0.
constexpr float ElasticPeriod = 0.3f;
}  // namespace

float Evaluate(Ease ease, float t) {
    // Exact endpoints, so a finished tween lands on its end value whatever the curve's rounding.
    if (t <= 0) return 0;
    // OutElastic needs this: its formula gives about 1.0005 at t = 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * HalfPi);
        case Ease::OutSine:
            return std::sin(t * HalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Math::Pi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // Runs from -1 to 0 over the second half; t = 0.75 gives u = -0.5 and the result
            // 0.9375.
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            const float u = 2 * t;
            if (u < 1) return -0.5f * (std::sqrt(1 - u * u) - 1);
            // Shifts the second half to -1..0, which keeps the square root's argument from going
            // negative.
            const float v = u - 2;
            return 0.5f * (std::sqrt(1 - v * v) + 1);
        }
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) *
                       std::sin((t - ElasticPeriod / 4) * (2 * Math::Pi) / ElasticPeriod) +
                   1;
        case Ease::OutBack: {
            const float u = t - 1;
            // Passes 1 before settling: t = 0.5 gives about 1.088.
            return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2 * t;
                // Dips below 0 first: t = 0.25 gives about -0.1, so callers must accept values
                // outside [0, 1].
                return 0.5f * (u * u * ((BackInOut + 1) * u - BackInOut));
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((BackInOut + 1) * u + BackInOut) + 2);
        }
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return t;
}

// Returns string literals, so the caller may keep the pointer and must not free it.
const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
    }
    return "?";
}

}  // namespace platform::Eases
