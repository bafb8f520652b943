#pragma once
// The pet inventory screen of the game scene: a panel over the HUD with the rarity filter
// buttons, the grid of slots, the equipped counter and a close button. The HUD's pets button (and
// its action, P on the keyboard, select on a pad) opens and closes it.

#include <string>
#include <vector>

#include "pets/PetInventorySystem.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform
class ActionButton;

namespace content {

inline constexpr const char* PetSlotTemplate = "PetSlot";

// What the inventory needs of its screen.
struct PetScreenParts {
    platform::SceneObject* root = nullptr;  // the screen's canvas, hidden until opened
    platform::SceneObject* content = nullptr;
    platform::Label* counter = nullptr;
    std::vector<PetPicture> raritySprites;
    PetInventorySystem::Categories categories;
    std::vector<platform::Button*> categoryButtons;  // in rarity order
    platform::Button* close = nullptr;
};

// Registers the slot template (PetSlotTemplate).
void RegisterPetScreenTemplates();

// The screen, opened and closed by openButton's presses (unset: only by the close button).
PetScreenParts BuildPetScreen(platform::Scene& scene, ActionButton* openButton);
// Fills the inventory's definition with the screen and wires the buttons once it exists.
void UsePetScreen(PetInventorySystemDef& def, const PetScreenParts& screen);
void WirePetScreen(PetInventorySystem& inventory, const PetScreenParts& screen);

}  // namespace content
