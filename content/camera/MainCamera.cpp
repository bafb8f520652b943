/*
 * Creates a tagged camera node at target plus offset; it is positioned before LookAt, because the
 * direction depends on where the node stands.
 */
#include "camera/MainCamera.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

SceneObject& BuildMainCamera(Scene& scene, Vec3 target, Vec3 offset) {
    auto& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.Node().SetPosition(target + offset);
    camera.Node().LookAt(target);
    return camera;
}

}  // namespace content
