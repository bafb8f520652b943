#pragma once
// Marker for a window that blocks the input behind it: while it is enabled, the input blocker
// stays up.

#include "platform/core/Component.h"

class InputLock : public platform::Component {
public:
    void Enabled() override;
    // Also runs when the window is destroyed while enabled.
    void Disabled() override;
};
