#pragma once
// The look of the arena: coloured shapes hung under the physics objects, and decoration that
// makes the test ground read as a place. Shapes never carry colliders, so dressing an object
// cannot change how it moves or what it touches.

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A library mesh ("box", "sphere", "capsule", "cylinder", "plane") under parent, at a local
// pose; scale is relative to the mesh's authored size (box 1 m, sphere 1 m across, capsule and
// cylinder 2 m tall and 1 m across). euler in degrees.
platform::SceneObject& AddShape(platform::Scene& scene, platform::SceneObject& parent, const char* name,
                                const char* mesh, platform::Color color, platform::Vec3 position,
                                platform::Vec3 scale, platform::Vec3 euler = {0, 0, 0});

// The little miner under the character's skin node, facing +Z, feet 1 m below the node.
void DressCharacter(platform::Scene& scene, platform::SceneObject& skin);

// Decoration standing on the ground at position; size scales the whole prop.
platform::SceneObject& BuildRock(platform::Scene& scene, platform::Vec3 position, float size, float yaw = 0);
platform::SceneObject& BuildTree(platform::Scene& scene, platform::Vec3 position, float size);
platform::SceneObject& BuildCrystal(platform::Scene& scene, platform::Vec3 position, float size, bool cyan);

// A checker of grass patches and sandy paths over a square ground of the given side whose top
// is at y = 0, a wide meadow around it that fades into the fog, and hills on the horizon.
void BuildLandscape(platform::Scene& scene, float groundSide);

}  // namespace content
