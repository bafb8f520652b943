/*
 * Advances a progress value while a pulse runs and sets the node's scale from the curve; at rest
 * it writes scale 1 every frame, overriding other scaling of the node.
 */
#include "presentation/PulseScale.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneNode.h"

using namespace platform;

void PulseScale::Frame() {
    if (_alwaysPulse) _isPulsed = true;
    if (!_isPulsed) {
        Node().SetLocalScale(Vec3(1));
        return;
    }
    _curveX += Time::DeltaTime() * 3 * _timeScale;
    // Halfway through, the default curve gives 1, so the scale peaks at 1.3.
    Node().SetLocalScale(Vec3(1 + 0.3f * _pulseCurve.Evaluate(_curveX)));
    if (_curveX >= 1) {
        _isPulsed = false;
        _curveX = 0;
    }
}

void PulseScale::Describe(Description& d) const {
    d.Set("curveX", _curveX);
    d.Set("isPulsed", _isPulsed);
    d.Set("alwaysPulse", _alwaysPulse);
}
