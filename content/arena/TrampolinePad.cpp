/*
 * Builds a trampoline as a trigger zone with the Trampoline component on the same object, under
 * which the frame, bed and dot are hung. The force is passed on unchanged.
 */
#include "arena/TrampolinePad.h"

#include "character/Trampoline.h"
#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

SceneObject& BuildTrampoline(Scene& scene, Vec3 center, float force) {
    platform::SceneBatch batch(scene);
    auto& trampoline = scene.CreateObject("Trampoline");
    trampoline.Node().SetPosition(center);
    auto& zone = trampoline.AddComponent<platform::BoxCollider>();
    zone.SetTrigger(true);
    // The zone is 1 high around the node, so its bottom lies 0.5 below center; to stand on the
    // ground, center must be 0.5 above it.
    zone.SetSize(Vec3(2, 1, 2));
    trampoline.AddComponent<Trampoline>(force);
    // The zone's bottom is on the ground: a dark frame with the blue bed stretched across it.
    AddShape(scene, trampoline, "Frame", "cylinder", {0.16f, 0.17f, 0.22f, 1}, {0, -0.36f, 0},
             {2.2f, 0.14f, 2.2f});
    AddShape(scene, trampoline, "Bed", "cylinder", {0.16f, 0.5f, 0.95f, 1}, {0, -0.215f, 0},
             {1.8f, 0.01f, 1.8f});
    // Set 0.015 higher than the bed, so the two discs do not share a surface.
    AddShape(scene, trampoline, "Dot", "cylinder", {0.95f, 0.95f, 1, 1}, {0, -0.2f, 0}, {0.5f, 0.01f, 0.5f});
    return trampoline;
}

}  // namespace content
