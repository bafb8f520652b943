#include "platform/core/Scene.h"
#include "scenes/Scenes.h"

namespace content {

void RegisterGameScene() {
    platform::SceneRegistry::Register("GameScene", [](platform::Scene& scene) {
        auto& world = scene.CreateObject("World");
        world.SetTag("World");
    });
}

}  // namespace content
