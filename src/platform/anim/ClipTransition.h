#pragma once
// What to play and how: a clip with its own fade and playback settings, and a 1-D linear blend
// of such clips. Plain values; the player keeps the playing state of each.

#include <cmath>
#include <limits>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

// How a fade's time turns into weight change.
enum class FadeMode {
    // Weight moves at 1 per fade duration: a fade from a partial weight ends sooner.
    FixedSpeed,
    // Every weight reaches its target exactly when the fade duration has passed.
    FixedDuration,
};

struct ClipTransition {
    ClipPtr Clip;                // null: nothing to play
    float FadeDuration = 0.25f;  // seconds
    float Speed = 1;             // playback speed multiplier
    // Normalised time (0..1 of the clip) at which the end callback runs; NaN: 1.
    float NormalizedEndTime = std::numeric_limits<float>::quiet_NaN();
    // Where a play starts; NaN: from 0, or on from where a still-visible state is.
    float NormalizedStartTime = std::numeric_limits<float>::quiet_NaN();
    // Seconds before the end callback over which the whole layer fades out, so the end of the
    // clip hands back to the layers below without a jump; 0: the layer stays in sight.
    float FadeOutDuration = 0;

    bool HasClip() const { return Clip != nullptr; }
    float EndTime() const { return std::isnan(NormalizedEndTime) ? 1.0f : NormalizedEndTime; }
};

// Children at thresholds along one parameter; the two around the parameter share the weight
// linearly, and the parameter is clamped to the outer thresholds.
struct LinearMixerTransition {
    struct Child {
        ClipTransition Transition;
        float Threshold = 0;
        // Synchronised children share one normalised time; others run on their own clocks.
        bool Synchronize = true;
    };

    std::vector<Child> Children;  // in rising threshold order
    float FadeDuration = 0.25f;
    float Speed = 1;
    float DefaultParameter = 0;

    LinearMixerTransition& Add(ClipTransition transition, float threshold, bool synchronize = true) {
        Children.push_back({std::move(transition), threshold, synchronize});
        return *this;
    }
};

}  // namespace platform
