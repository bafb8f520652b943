#pragma once
// The little miner drawn under the character's skin node.

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// Facing +Z, feet 1 m below the skin node.
void DressCharacter(platform::Scene& scene, platform::SceneObject& skin);

}  // namespace content
