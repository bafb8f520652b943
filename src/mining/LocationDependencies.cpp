#include "mining/LocationDependencies.h"

#include "platform/core/SceneObject.h"

void LocationDependencies::Created() {
    s_get = this;
}

void LocationDependencies::Enabled() {
    // Re-enabled after a disable: it is the registry again.
    s_get = this;
}

void LocationDependencies::Disabled() {
    if (s_get == this) s_get = nullptr;
}

void LocationDependencies::Describe(platform::Description& d) const {
    d.Set("character", _character != nullptr);
    d.Set("digableCircles", _digableCircles ? _digableCircles->Object().Path() : std::string());
    d.Set("playerPets", _playerPets != nullptr);
}
