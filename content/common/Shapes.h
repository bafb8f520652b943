#pragma once
// Coloured library meshes hung under objects: the look of every piece of content. Shapes never
// carry colliders, so dressing an object cannot change how it moves or what it touches.

#include "platform/core/Math.h"
#include "platform/render/Material.h"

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

// The same with a material of the caller's (glow, gloss); castsBlob marks the parts that throw a
// blob shadow where the shadow map is off.
platform::SceneObject& AddShapeWithMaterial(platform::Scene& scene, platform::SceneObject& parent,
                                            const char* name, const char* mesh,
                                            const platform::Material& material, platform::Vec3 position,
                                            platform::Vec3 scale, platform::Vec3 euler = {0, 0, 0},
                                            bool castsBlob = false);

// Marks every shape under root (and root's own) as placed for good, so the renderer keeps their
// shadows in its cached map. For what never moves once the scene is built.
void MarkStatic(platform::SceneObject& root);

}  // namespace content
