#include "character/InputLockObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

void InputLockObject::Created() {
    // The newest blocker wins: scenes that bring their own replace the one already live.
    if (_instance && _instance != this && !_instance->IsDestroyed())
        _instance->Object().GetScene().Destroy(_instance->Object());
    _instance = this;
    if (_lockCount <= 0) Object().SetActive(false);
}

void InputLockObject::Destroyed() {
    if (_instance == this) _instance = nullptr;
}

void InputLockObject::Lock() {
    ++_lockCount;
    if (!_instance) {
        platform::Log::Warning("InputLockObject: locked with no blocker in the scene; input is not blocked");
        return;
    }
    _instance->Object().SetActive(true);
}

void InputLockObject::Unlock() {
    // Only the last lock hides: nested windows each hold their own.
    const bool last = _lockCount == 1;
    --_lockCount;
    if (last && _instance) _instance->Object().SetActive(false);
}

void InputLockObject::Describe(platform::Description& d) const {
    d.Set("lockCount", _lockCount);
}
