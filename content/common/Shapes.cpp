/*
 * Builds coloured meshes as child objects and marks finished trees as static. AddShape only wraps
 * a colour in a material and hands over to AddShapeWithMaterial, the one place where an object is
 * created, posed and given its renderer, so a change there reaches both.
 */
#include "common/Shapes.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

SceneObject& AddShape(Scene& scene, SceneObject& parent, const char* name, const char* mesh, Color color,
                      Vec3 position, Vec3 scale, Vec3 euler) {
    platform::Material material;
    material.BaseColor = color;
    return AddShapeWithMaterial(scene, parent, name, mesh, material, position, scale, euler);
}

// The parent's layer is read once, at the end: set it before adding shapes.
SceneObject& AddShapeWithMaterial(Scene& scene, SceneObject& parent, const char* name, const char* mesh,
                                  const platform::Material& material, Vec3 position, Vec3 scale, Vec3 euler,
                                  bool castsBlob) {
    auto& shape = scene.CreateObject(name, &parent);
    shape.Node().SetLocalPosition(position);
    shape.Node().SetLocalEulerAngles(euler);
    // The scale sits on the returned node itself, so anything hung under a shape is stretched with
    // it.
    shape.Node().SetLocalScale(scale);
    shape.AddComponent<platform::MeshRenderer>(mesh, material, castsBlob);
    // Dressing takes the layer of what it dresses, so cameras cull both alike.
    shape.SetLayer(parent.Layer());
    return shape;
}

void MarkStatic(SceneObject& root) {
    std::vector<platform::MeshRenderer*> renderers;
    root.GetComponentsInChildren<platform::MeshRenderer>(renderers, true);
    for (platform::MeshRenderer* r : renderers) r->SetStatic(true);
}

}  // namespace content
