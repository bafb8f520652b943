#pragma once
// The player character as scenes, templates and tests build it. The builder batches its
// objects, so the hooks run once the character is complete.

#include "character/Character.h"
#include "platform/core/Math.h"

namespace platform {
class Scene;
}  // namespace platform

namespace content {

// The character's physics layer, which triggers recognise.
inline constexpr int CharacterLayer = 6;

// The game's movement tuning: speeds, ground springs and the turning curve.
CharacterDef CharacterTuning();

// Character at position: layer 6, capsule, upright body, items, contact, health, the strike
// point in front (local X scale = strike radius) and a "Skin" node holding the drawn miner.
// It moves by def, whose body, strike point, skin node and board the builder sets to the parts
// it builds.
Character& BuildCharacter(platform::Scene& scene, platform::Vec3 position,
                          CharacterDef def = CharacterTuning());

// Registers the "Character" template.
void RegisterCharacterTemplate();

}  // namespace content
