#include "character/InputLockObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

void InputLockObject::Created() {
    // The newest blocker wins: scenes that bring their own replace the one already live.
    if (Instance() && Instance() != this && !Instance()->IsDestroyed())
        Instance()->Object().GetScene().Destroy(Instance()->Object());
    Publish(*this);
    if (Count() <= 0) Object().SetActive(false);
}

void InputLockObject::Lock() {
    ++Count();
    if (!Instance()) {
        platform::Log::Warning("InputLockObject: locked with no blocker in the scene; input is not blocked");
        return;
    }
    Instance()->Object().SetActive(true);
}

void InputLockObject::Unlock() {
    // Only the last lock hides: nested windows each hold their own.
    const bool last = Count() == 1;
    --Count();
    if (last && Instance()) Instance()->Object().SetActive(false);
}

namespace {
struct LockCounter {
    int count = 0;
};
}  // namespace

int& InputLockObject::Count() {
    // Kept with the persistent scene: the count outlives scene loads but not the run.
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<LockCounter>(engine.PersistentScene()).count;
}

int InputLockObject::LockCount() {
    return platform::Engine::HasCurrent() ? Count() : 0;
}

void InputLockObject::Describe(platform::Description& d) const {
    d.Set("lockCount", Count());
}
