#pragma once
// Base of every control component: they all share one input map, which lives as long as the
// scene whose controls built it.

#include <memory>

#include "character/GameControls.h"
#include "platform/core/Component.h"

class Controls : public platform::Component {
public:
    // The shared map. Built by the first control component's creation (or EnsureGameControls).
    static ::GameControls& GameControls();
    static bool HasGameControls();
    // Builds the map against the current input system if it does not exist yet.
    static ::GameControls& EnsureGameControls();
    // Drops the map; the owner of the input system calls this before the system goes away.
    static void DisposeGameControls();

    // Creation builds the map if needed. Character and ZoomControls expect it built by another
    // control before them and build it themselves only as a fallback.
    void Created() override;
    // Enabling any control enables the map; disabling a control never disables it.
    void Enabled() override;
};
