#pragma once
// The player character and the pieces of the test arena, shared by scenes, templates and tests.
// Every builder batches its objects, so hooks run once the piece is complete.

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class Character;
class ClimbTrigger;

namespace content {

// The character's physics layer, which triggers recognise.
inline constexpr int CharacterLayer = 6;

// Character at position: layer 6, capsule, upright body, items, contact, health, the strike
// point in front (local X scale = strike radius) and a "Skin" node holding the drawn miner.
Character& BuildCharacter(platform::Scene& scene, platform::Vec3 position);
// The main camera's node, tagged "MainCamera", looking at target from offset.
platform::SceneObject& BuildMainCamera(platform::Scene& scene, platform::Vec3 target,
                                       platform::Vec3 offset = {0, 6, -8});

// A static box (ground, ledges, ramps) drawn in color; euler in degrees.
inline constexpr platform::Color Sandstone{0.87f, 0.71f, 0.49f, 1};
platform::SceneObject& BuildBox(platform::Scene& scene, const char* name, platform::Vec3 center,
                                platform::Vec3 size, platform::Vec3 euler = {0, 0, 0},
                                platform::Color color = Sandstone);
// A kinematic platform travelling from center to center + travel and back at speed.
platform::SceneObject& BuildMovingPlatform(platform::Scene& scene, platform::Vec3 center, platform::Vec3 size,
                                           platform::Vec3 travel, float speed);
// A wall standing on surface (the bottom middle of its face), facing -Z; its climb trigger's
// forward points into it (+Z).
ClimbTrigger& BuildClimbWall(platform::Scene& scene, platform::Vec3 surface, platform::Vec3 size);
platform::SceneObject& BuildTrampoline(platform::Scene& scene, platform::Vec3 center, float force);
// item: 0 balloon, 1 rocket, 2 lava shield.
platform::SceneObject& BuildPickup(platform::Scene& scene, platform::Vec3 center, int item);

// Registers the "Character" template.
void RegisterCharacterTemplate();

}  // namespace content
