#pragma once
// Starts the pet system for the player before the first frame, and hides the objects listed in
// ToDisableOnOpenEgg while an egg is being opened.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace platform {
class Rigidbody;
class SceneObject;
}  // namespace platform

class PetSystemSettings : public platform::Component {
public:
    static PetSystemSettings* instance() { return platform::Published<PetSystemSettings>(); }
    static void OpenEgg(bool state);

    void Created() override;
    void FirstFrame() override;
    void Destroyed() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    platform::Rigidbody* player = nullptr;
    std::vector<platform::SceneObject*> ToDisableOnOpenEgg;

private:
};
