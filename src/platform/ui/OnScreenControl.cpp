/*
 * Forwards values to the input system found at each call, once a path and a system are known to
 * exist.
 */
#include "platform/ui/OnScreenControl.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

namespace platform {

input::InputSystem* OnScreenControl::InputSystem() const {
    return _system ? _system : input::InputSystem::Current();
}

bool OnScreenControl::Ready() {
    const char* problem = nullptr;
    if (ControlPath.empty())
        problem = "has no control path";
    else if (!InputSystem())
        problem = "has no input system";
    if (!problem) return true;
    // One flag serves both problems and is not cleared, so a control logs once in its lifetime.
    if (!_warned) {
        _warned = true;
        Log::Warning("On-screen control '{}' {}; its input is dropped", Object().Name(), problem);
    }
    return false;
}

bool OnScreenControl::SendValueToControl(float value) {
    // Ready() must come first: it rules out a null system before the dereference.
    return Ready() && InputSystem()->SetControlFromScreen(ControlPath, value);
}

bool OnScreenControl::SendValueToControl(Vec2 value) {
    return Ready() && InputSystem()->SetControlFromScreen(ControlPath, value);
}

}  // namespace platform
