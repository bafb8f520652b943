#pragma once
// The egg stands of the game scene and the hatching scene in front of the camera: a meadow egg
// for 1300 coins and a crystal egg for 5000, each with its five kinds on a sign that pops up
// while the player stands at it.

namespace platform {
class Component;
class Scene;
}  // namespace platform
class EggOpener;
class PetInventorySystem;

namespace content {

// Registers the egg models ("Egg:meadow", "Egg:crystal").
void RegisterEggTemplates();

// The opener (switching inventoryButton off while an egg opens) and the two stands.
EggOpener& BuildEggs(platform::Scene& scene, PetInventorySystem& inventory,
                     platform::Component* inventoryButton);

}  // namespace content
