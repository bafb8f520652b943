#pragma once
// The input blocker: a full-screen scene object shown exactly while at least one InputLock is
// active, so that windows which must not be clicked through (prompts, the tutorial's pauses)
// swallow every touch behind them. The lock count belongs to the run, not the scene: it survives
// scene loads, and a newer blocker takes over from an older one.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

class InputLockObject : public platform::Component {
public:
    // The newest blocker, or nullptr.
    static InputLockObject* Instance() { return platform::Published<InputLockObject>(); }
    // One more lock; shows the blocker.
    static void Lock();
    // One lock less; hides the blocker when the last lock goes.
    static void Unlock();
    static int LockCount();

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    static int& Count();
};
