#include "character/Miner.h"

#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

constexpr Color MinerShirt{0.95f, 0.36f, 0.16f, 1};
constexpr Color MinerTrousers{0.18f, 0.3f, 0.62f, 1};
constexpr Color MinerSkin{1.0f, 0.8f, 0.64f, 1};
constexpr Color MinerEye{0.06f, 0.05f, 0.08f, 1};
constexpr Color HelmetYellow{1.0f, 0.82f, 0.1f, 1};
constexpr Color Boot{0.28f, 0.18f, 0.1f, 1};
constexpr Color Handle{0.55f, 0.34f, 0.16f, 1};
constexpr Color Steel{0.45f, 0.48f, 0.55f, 1};

}  // namespace

void DressCharacter(Scene& scene, SceneObject& skin) {
    platform::SceneBatch batch(scene);
    auto& model = scene.CreateObject("Miner", &skin);
    // Legs and boots: the feet touch the ground 1 m below the node, where the hover holds it.
    for (float side : {-1.0f, 1.0f}) {
        AddShape(scene, model, "Leg", "capsule", MinerTrousers, {side * 0.14f, -0.72f, 0},
                 {0.22f, 0.22f, 0.22f});
        AddShape(scene, model, "Boot", "box", Boot, {side * 0.14f, -0.93f, 0.05f}, {0.22f, 0.14f, 0.32f});
    }
    auto& body = AddShape(scene, model, "Body", "capsule", MinerShirt, {0, -0.18f, 0}, {0.66f, 0.4f, 0.56f});
    body.GetComponent<platform::MeshRenderer>()->SetCastsBlob(true);
    AddShape(scene, model, "Belt", "cylinder", Boot, {0, -0.42f, 0}, {0.6f, 0.04f, 0.52f});
    AddShape(scene, model, "Buckle", "box", HelmetYellow, {0, -0.42f, 0.26f}, {0.12f, 0.09f, 0.04f});
    for (float side : {-1.0f, 1.0f})
        AddShape(scene, model, "Arm", "capsule", MinerShirt, {side * 0.38f, -0.12f, 0.04f},
                 {0.18f, 0.22f, 0.18f}, {-15, 0, side * 12});

    AddShape(scene, model, "Head", "sphere", MinerSkin, {0, 0.43f, 0}, {0.56f, 0.54f, 0.54f});
    // Big dark eyes and a nose on the +Z side: the way it looks is the way it walks.
    for (float side : {-1.0f, 1.0f}) {
        AddShape(scene, model, "Eye", "sphere", MinerEye, {side * 0.11f, 0.47f, 0.24f},
                 {0.11f, 0.14f, 0.08f});
        AddShape(scene, model, "Glint", "sphere", {1, 1, 1, 1}, {side * 0.11f + 0.02f, 0.5f, 0.275f},
                 {0.035f, 0.035f, 0.02f});
    }
    AddShape(scene, model, "Nose", "sphere", {0.97f, 0.66f, 0.52f, 1}, {0, 0.4f, 0.27f},
             {0.09f, 0.08f, 0.08f});

    AddShape(scene, model, "Helmet", "sphere", HelmetYellow, {0, 0.6f, -0.01f}, {0.62f, 0.44f, 0.62f});
    AddShape(scene, model, "Brim", "cylinder", HelmetYellow, {0, 0.58f, 0.04f}, {0.7f, 0.025f, 0.74f});
    auto& lamp = AddShape(scene, model, "Lamp", "cylinder", {1, 1, 0.85f, 1}, {0, 0.66f, 0.3f},
                          {0.14f, 0.03f, 0.14f}, {90, 0, 0});
    lamp.GetComponent<platform::MeshRenderer>()->GetMaterial().Emission = {0.9f, 0.85f, 0.5f, 1};

    // The pickaxe hangs at the right hip, head up, pick pointing forward.
    auto& pickaxe = scene.CreateObject("Pickaxe", &model);
    pickaxe.SetLayer(model.Layer());
    pickaxe.Node().SetLocalPosition({0.52f, -0.22f, 0.05f});
    // Turned a little out of line with the walk, so the head shows from behind as well.
    pickaxe.Node().SetLocalEulerAngles({12, 35, -10});
    AddShape(scene, pickaxe, "Handle", "cylinder", Handle, {0, 0, 0}, {0.07f, 0.46f, 0.07f});
    AddShape(scene, pickaxe, "Head", "box", Steel, {0, 0.44f, 0}, {0.11f, 0.11f, 0.5f});
    AddShape(scene, pickaxe, "Pick", "box", Steel, {0, 0.4f, 0.3f}, {0.08f, 0.08f, 0.18f}, {25, 0, 0});
    AddShape(scene, pickaxe, "Pick", "box", Steel, {0, 0.4f, -0.3f}, {0.08f, 0.08f, 0.18f}, {-25, 0, 0});
}

}  // namespace content
