#pragma once

#include "platform/core/Math.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class ClimbTrigger;

namespace content {

// A wall standing on surface (the bottom middle of its face), facing -Z; its climb trigger's
// forward points into it (+Z).
ClimbTrigger& BuildClimbWall(platform::Scene& scene, platform::Vec3 surface, platform::Vec3 size);

}  // namespace content
