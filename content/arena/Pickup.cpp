/*
 * Builds a pickup in two layers: a still parent holding the trigger sphere and the CharacterItem,
 * and a child that holds the shapes and the looping move. Only the child is tweened, so the
 * balloon bobs while the zone that detects the character stays at center.
 */
#include "arena/Pickup.h"

#include <algorithm>

#include "character/CharacterItem.h"
#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/TweenMoveLoop.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

SceneObject& BuildPickup(Scene& scene, Vec3 center, int item) {
    platform::SceneBatch batch(scene);
    auto& pickup = scene.CreateObject("Pickup");
    pickup.Node().SetPosition(center);
    auto& zone = pickup.AddComponent<platform::SphereCollider>();
    zone.SetTrigger(true);
    zone.SetRadius(0.5f);
    // The int becomes the enum value directly, so the numbering callers use must match the order
    // of CharacterItem::Type.
    pickup.AddComponent<CharacterItem>(static_cast<CharacterItem::Type>(item));

    const Color colors[] = {{0.93f, 0.16f, 0.18f, 1}, {0.85f, 0.85f, 0.9f, 1}, {1.0f, 0.5f, 0.1f, 1}};
    auto& look = scene.CreateObject("Float", &pickup);
    look.AddComponent<TweenMoveLoop>(TweenMoveLoopDef{
        .Offset = Vec3(0, 0.25f, 0),
        .Duration = 1.2f,
        .Ease = platform::Ease::InOutSine,
    });
    // The clamp keeps the index inside the three colours: an item of 7 would be drawn in the last
    // one. The knot uses the same expression so that it matches the balloon.
    auto& balloon = AddShape(scene, look, "Balloon", "sphere", colors[std::clamp(item, 0, 2)], {0, 0.15f, 0},
                             {0.6f, 0.72f, 0.6f});
    auto& material = balloon.GetComponent<platform::MeshRenderer>()->GetMaterial();
    material.Smoothness = 0.8f;
    material.Specular = 0.6f;
    AddShape(scene, look, "Knot", "sphere", colors[std::clamp(item, 0, 2)], {0, -0.22f, 0},
             {0.1f, 0.08f, 0.1f});
    AddShape(scene, look, "String", "cylinder", {0.95f, 0.95f, 0.95f, 1}, {0, -0.5f, 0},
             {0.015f, 0.27f, 0.015f});
    return pickup;
}

}  // namespace content
