/*
 * Publishes itself on creation so the static OpenEgg can find it, then hands the configured player
 * body to the pet inventory on the first frame.
 */
#include "pets/PetSystemSettings.h"

#include "pets/PetInventorySystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

void PetSystemSettings::Created() {
    Publish(*this);
}

void PetSystemSettings::FirstFrame() {
    PetInventorySystem* inventory = PetInventorySystem::Instance();
    if (!inventory || !_player) {
        // With both missing, the message names the inventory.
        platform::Log::Warning("PetSystemSettings '{}': no {}; the player's pets are not started",
                               Object().Path(),
                               inventory ? "player body configured" : "PetInventorySystem in the scene");
        return;
    }
    inventory->InitializePlayer(*_player);
}

// The state is the objects' new active flag: false hides them, true shows them.
void PetSystemSettings::OpenEgg(bool state) {
    if (!instance()) return;
    for (platform::SceneObject* object : instance()->_toDisableOnOpenEgg)
        if (object) object->SetActive(state);
}

void PetSystemSettings::Describe(platform::Description& d) const {
    d.Set("player", _player ? _player->Object().Path() : std::string());
}
