#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A trampoline whose bed lies 0.2 m below center, launching with force (m/s).
platform::SceneObject& BuildTrampoline(platform::Scene& scene, platform::Vec3 center, float force);

}  // namespace content
