#pragma once
// Starts the pet system for the player before the first frame, and hides the objects listed in
// ToDisableOnOpenEgg while an egg is being opened.

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace platform {
class Rigidbody;
class SceneObject;
}  // namespace platform

struct PetSystemSettingsDef {
    platform::Rigidbody* Player = nullptr;  // the body the player's pets follow
    std::vector<platform::SceneObject*> ToDisableOnOpenEgg;
};

class PetSystemSettings : public platform::Component {
public:
    explicit PetSystemSettings(PetSystemSettingsDef def = {})
        : _player(def.Player), _toDisableOnOpenEgg(std::move(def.ToDisableOnOpenEgg)) {}

    static PetSystemSettings* instance() { return platform::Published<PetSystemSettings>(); }
    static void OpenEgg(bool state);
    // For an object built after the settings (a sign canvas of the egg stands).
    void AddToDisableOnOpenEgg(platform::SceneObject* object) { _toDisableOnOpenEgg.push_back(object); }

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Rigidbody* _player;
    std::vector<platform::SceneObject*> _toDisableOnOpenEgg;
};
