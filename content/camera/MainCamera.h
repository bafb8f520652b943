#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A bare main camera for tests and small scenes: the node tagged "MainCamera", looking at target
// from offset. The renderer adds its camera component where there is one.
platform::SceneObject& BuildMainCamera(platform::Scene& scene, platform::Vec3 target,
                                       platform::Vec3 offset = {0, 6, -8});

}  // namespace content
