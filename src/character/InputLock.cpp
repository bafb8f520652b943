/*
 * Takes one input lock when enabled and gives it back when disabled.
 */
#include "character/InputLock.h"

#include "character/InputLockObject.h"

void InputLock::Enabled() {
    InputLockObject::Lock();
}

void InputLock::Disabled() {
    InputLockObject::Unlock();
}
