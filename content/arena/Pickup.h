#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A floating pickup; item: 0 balloon, 1 rocket, 2 lava shield.
platform::SceneObject& BuildPickup(platform::Scene& scene, platform::Vec3 center, int item);

}  // namespace content
