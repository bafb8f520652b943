#include "platform/core/Scene.h"
#include "scenes/Scenes.h"
#include "values/Boot.h"

namespace content {

// The boot scene holds one object whose Boot component opens the game scene.
void RegisterBootScene() {
    platform::SceneRegistry::Register("Boot", [](platform::Scene& scene) {
        scene.CreateObject("Boot").AddComponent<Boot>();
    });
}

}  // namespace content
