#pragma once
// Decoration that makes the test ground read as a place; each prop stands on the ground at
// position, and size scales the whole prop.

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

platform::SceneObject& BuildRock(platform::Scene& scene, platform::Vec3 position, float size, float yaw = 0);
platform::SceneObject& BuildTree(platform::Scene& scene, platform::Vec3 position, float size);
platform::SceneObject& BuildCrystal(platform::Scene& scene, platform::Vec3 position, float size, bool cyan);

}  // namespace content
