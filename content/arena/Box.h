#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

inline constexpr platform::Color Sandstone{0.87f, 0.71f, 0.49f, 1};
// A static box (ground, ledges, ramps) drawn in color; euler in degrees.
platform::SceneObject& BuildBox(platform::Scene& scene, const char* name, platform::Vec3 center,
                                platform::Vec3 size, platform::Vec3 euler = {0, 0, 0},
                                platform::Color color = Sandstone);

}  // namespace content
