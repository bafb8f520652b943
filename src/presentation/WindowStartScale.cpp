/*
 * Restarts progress and scale from zero on each enable, then sets the scale from the curve every
 * frame.
 */
#include "presentation/WindowStartScale.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

using namespace platform;

void WindowStartScale::Enabled() {
    _curveX = 0;
    Node().SetLocalScale(Vec3(0));
    if (_back) _back->SetActive(true);
}

void WindowStartScale::Disabled() {
    if (_back) _back->SetActive(false);
}

void WindowStartScale::Frame() {
    // The last step may pass 1: frames of 0.3 s give 0.6, then 1.2, where it stops.
    if (_curveX < 1) _curveX += 2 * Time::DeltaTime();
    Node().SetLocalScale(Vec3(_curve.Evaluate(_curveX)));
}

void WindowStartScale::Describe(Description& d) const {
    d.Set("curveX", _curveX);
}
