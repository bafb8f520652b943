#pragma once
// The player character as scenes, templates and tests build it. The builder batches its
// objects, so the hooks run once the character is complete.

#include "platform/core/Math.h"

namespace platform {
class Scene;
}  // namespace platform

class Character;

namespace content {

// The character's physics layer, which triggers recognise.
inline constexpr int CharacterLayer = 6;

// Character at position: layer 6, capsule, upright body, items, contact, health, the strike
// point in front (local X scale = strike radius) and a "Skin" node holding the drawn miner.
Character& BuildCharacter(platform::Scene& scene, platform::Vec3 position);

// Registers the "Character" template.
void RegisterCharacterTemplate();

}  // namespace content
