#pragma once
// The egg stands of the game scene and the hatching scene in front of the camera: a meadow egg
// for 1300 coins and a crystal egg for 5000, each with its five kinds on a sign that pops up
// while the player stands at it.

#include <array>
#include <string_view>

#include "platform/core/Math.h"

namespace platform {
class Component;
class Scene;
}  // namespace platform
class EggOpener;
class EggStand;
class PetInventorySystem;

namespace content {

// Registers the egg models ("Egg:meadow", "Egg:crystal", "Egg:frost", "Egg:lava").
void RegisterEggTemplates();

struct EggStandLayout {
    int Number;             // names the stand "EggStand:<n>" and its price row "egg.stand.<n>"
    std::string_view Look;  // a registered egg: "meadow", "crystal", "frost" or "lava"
    platform::Vec3 Position;
    float Price;                       // coins, until the price row replaces it
    std::array<const char*, 5> Kinds;  // pet ids by tier, commonest first
    bool Locked = false;
};

// A stand with its pedestal, lock cage, trigger zone and sign (title, price, the five kinds and
// an Open button). The sign lives on the shared sign canvas the opener hides while an egg opens.
EggStand& BuildEggStand(platform::Scene& scene, PetInventorySystem& inventory, const EggStandLayout& layout);

struct EggParts {
    EggOpener& Opener;
    EggStand& Meadow;   // 1300 coins
    EggStand& Crystal;  // 5000 coins
};

// The opener (switching inventoryButton off while an egg opens) and the two stands.
EggParts BuildEggs(platform::Scene& scene, PetInventorySystem& inventory,
                   platform::Component* inventoryButton);

// After the purchase screens are built: the sign canvas hides while the reveal shows, which the
// hatching ends in (the opener shows the signs again while the hatched pet is still revealed).
void HideEggSignsUnderReveal(platform::Scene& scene);

}  // namespace content
