#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween to the eased progress. Every
// curve gives 0 at t = 0 and 1 at t = 1; elastic and back curves overshoot in between.

namespace platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InCirc,
    OutCirc,
    InOutCirc,
    OutElastic,
    OutBack,
    InOutBack,
};

namespace Eases {
float Evaluate(Ease ease, float t);
// "OutQuad" for Ease::OutQuad, for logs and the debug inspector.
const char* Name(Ease ease);
}  // namespace Eases

// The short form game code uses: Evaluate(Ease::OutQuad, t).
inline float Evaluate(Ease ease, float t) {
    return Eases::Evaluate(ease, t);
}

}  // namespace platform
