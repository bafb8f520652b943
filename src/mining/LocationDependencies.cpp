/*
 * Publishes this component as the registry that Get returns while it is enabled and withdraws it
 * when disabled, so callers must be ready for null.
 */
#include "mining/LocationDependencies.h"

#include "platform/core/SceneObject.h"

void LocationDependencies::Created() {
    Publish(*this);
}

void LocationDependencies::Enabled() {
    // Re-enabled after a disable: it is the registry again.
    Publish(*this);
}

void LocationDependencies::Disabled() {
    Withdraw(*this);
}

void LocationDependencies::Describe(platform::Description& d) const {
    d.Set("character", _character != nullptr);
    d.Set("digableCircles", _digableCircles ? _digableCircles->Object().Path() : std::string());
    d.Set("playerPets", _playerPets != nullptr);
}
