/*
 * Turns its node by adding a small rotation each frame, scaled by frame time so the speed does not
 * depend on the frame rate.
 */
#include "presentation/Turntable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"

Turntable::Turntable(TurntableDef def) : _degreesPerSecond(def.DegreesPerSecond) {
    // Testing for a good value and negating it also catches NaN and infinity.
    if (!(std::isfinite(_degreesPerSecond) && std::abs(_degreesPerSecond) <= 720)) {
        platform::Log::Error("A turning speed of {} degrees a second is not from -720 to 720; 45 is used",
                             _degreesPerSecond);
        _degreesPerSecond = 45;
    }
}

void Turntable::Frame() {
    // At 45 degrees a second, a frame of 0.02 s adds 0.9 degrees.
    Node().SetLocalRotation(
        Node().LocalRotation() *
        platform::Math::AngleAxis(_degreesPerSecond * platform::Time::DeltaTime() * platform::Math::Deg2Rad,
                                  platform::Math::Up));
}
