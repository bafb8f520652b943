#pragma once

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// A checker of grass patches and sandy paths over a square ground of the given side whose top
// is at y = 0, a wide meadow around it that fades into the fog, and hills on the horizon.
void BuildLandscape(platform::Scene& scene, float groundSide);

}  // namespace content
