#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "scenes/Scenes.h"
#include "values/Balance.h"
#include "values/Boot.h"

namespace content {

// The boot scene holds the object whose Boot component opens the game scene, the balance-table
// loader that lives on from here, and a camera that clears the screen for the one frame it lasts.
void RegisterBootScene() {
    platform::SceneRegistry::Register("Boot", [](platform::Scene& scene) {
        scene.CreateObject("Boot").AddComponent<Boot>();
        BuildDataUpdater(scene);
        auto& camera = scene.CreateObject("Boot Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<platform::Camera>().SetBackgroundColor({0.55f, 0.78f, 0.96f, 1});
    });
}

}  // namespace content
