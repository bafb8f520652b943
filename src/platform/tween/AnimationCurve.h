#pragma once
// A float curve over keyframes, as scenes author response curves (turn rate over yaw error,
// falloffs). Outside the first and last key the curve holds the end values.

#include <vector>

namespace platform {

class AnimationCurve {
public:
    enum class Interpolation {
        Linear,  // straight segments between keys
        Smooth,  // cubic Hermite through the keys with the keys' tangents
    };

    struct Keyframe {
        float Time = 0;
        float Value = 0;
        float InTangent = 0;   // slope arriving at the key (Smooth only)
        float OutTangent = 0;  // slope leaving the key (Smooth only)
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation = Interpolation::Linear);

    static AnimationCurve Constant(float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // An empty curve evaluates to 0. Allocates nothing.
    float Evaluate(float time) const;

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    Interpolation GetInterpolation() const { return _interpolation; }
    void SetInterpolation(Interpolation interpolation) { _interpolation = interpolation; }

private:
    std::vector<Keyframe> _keys;
    Interpolation _interpolation = Interpolation::Linear;
};

}  // namespace platform
