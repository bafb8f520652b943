/*
 * Makes one box object whose collider and drawn shape share the same size, so what is seen matches
 * what is hit.
 */
#include "arena/Box.h"

#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

SceneObject& BuildBox(Scene& scene, const char* name, Vec3 center, Vec3 size, Vec3 euler, Color color) {
    platform::SceneBatch batch(scene);
    auto& box = scene.CreateObject(name);
    box.Node().SetPosition(center);
    box.Node().SetEulerAngles(euler);
    box.AddComponent<platform::BoxCollider>().SetSize(size);
    // The shape has no offset or turn of its own; it takes center and euler from the parent node.
    AddShape(scene, box, "Look", "box", color, {0, 0, 0}, size);
    return box;
}

}  // namespace content
