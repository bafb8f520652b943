#pragma once
// The pet kinds of the game (five rarity groups), their models, and the pieces of a scene's pet
// system: the inventory with its catalogue, the preview renderer, the player's start-up and the
// damage sync of the catalogue's models.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Scene;
}
class Character;
class FloatVariable;
class PetInventorySystem;

namespace content {
struct PetScreenParts;
}

namespace content {

enum class PetShape {
    Mole,
    Bunny,
    Chick,
    Piglet,
    Fox,
    Frog,
    Penguin,
    Cat,
    Owl,
    Beetle,
    Panda,
    Bat,
    Golem,
    Dragon,
    Phoenix
};

struct PetKind {
    std::string id;  // the decimal text chest rewards use
    std::string name;
    int rarity = 0;  // PetItemData::ItemType
    int damage = 1;  // built-in damage; the balance row PetDamageKey(id) replaces it
    bool flies = false;
    PetShape shape = PetShape::Mole;
    platform::Color body{1, 1, 1, 1};
    platform::Color accent{1, 1, 1, 1};
};

const std::vector<PetKind>& PetKinds();
// The balance rows of the pets (parameters sheet): each kind's damage, and the one scale on all.
std::string PetDamageKey(const std::string& id);
inline constexpr const char* PetDamageScaleKey = "pet.damageScale";
// The colour shown with a newly obtained pet of each rarity.
platform::Color RarityColor(int rarity);

// Registers one model template per kind ("Pet:" + id) and the follower group ("PetOrigin").
void RegisterPetTemplates();

// The pet system of a scene, for the player's character. The first pet kind is given to a
// player who owns none, until the tutorial takes that over. damageScale is the scale on every
// pet's damage (the power stat's value); without one the balance row "pet.damageScale" sets it.
// With a screen, the inventory shows itself on it (BuildPetScreen).
PetInventorySystem& BuildPetSystem(platform::Scene& scene, Character& character,
                                   std::shared_ptr<FloatVariable> damageScale = nullptr,
                                   const PetScreenParts* screen = nullptr);

}  // namespace content
