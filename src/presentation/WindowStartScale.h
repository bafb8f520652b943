#pragma once
// Pops a window in along a scale curve over half a second each time it is enabled, with an
// optional backdrop that is shown while the window is.

#include <utility>

#include "platform/core/Component.h"
#include "platform/tween/AnimationCurve.h"

namespace platform {
class SceneObject;
}

struct WindowStartScaleDef {
    // Uniform scale over progress 0..1.
    platform::AnimationCurve Curve = platform::AnimationCurve::Linear(0, 0, 1, 1);
    platform::SceneObject* Back = nullptr;  // backdrop shown while the window is; unset: none
};

class WindowStartScale : public platform::Component {
public:
    explicit WindowStartScale(WindowStartScaleDef def = {}) : _curve(std::move(def.Curve)), _back(def.Back) {}

    // Progress of the pop-in, 0..1 and a little over.
    float Progress() const { return _curveX; }

    void Enabled() override;
    void Disabled() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::AnimationCurve _curve;
    platform::SceneObject* _back = nullptr;
    // Runs at twice game time, so the pop-in takes 0.5 s.
    float _curveX = 0;
};
