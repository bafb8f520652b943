/*
 * Builds a climbable wall as a solid body with a look, plus a child trigger zone on its face. The
 * wall's node sits at the bottom middle of the face, so solid and rock are shifted up by half the
 * height and back by half the depth. The ClimbTrigger on the child is what the caller gets back.
 */
#include "arena/ClimbWall.h"

#include "character/ClimbTrigger.h"
#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

ClimbTrigger& BuildClimbWall(Scene& scene, Vec3 surface, Vec3 size) {
    platform::SceneBatch batch(scene);
    auto& wall = scene.CreateObject("ClimbWall");
    wall.Node().SetPosition(surface);
    wall.AddComponent<platform::Rigidbody>().SetKinematic(true);
    auto& solid = wall.AddComponent<platform::BoxCollider>();
    solid.SetSize(size);
    solid.SetCenter(Vec3(0, size.y * 0.5f, size.z * 0.5f));

    AddShape(scene, wall, "Rock", "box", {0.52f, 0.52f, 0.55f, 1}, Vec3(0, size.y * 0.5f, size.z * 0.5f),
             size);
    // Darker seams up the face and bright holds on it show it is meant to be climbed.
    for (float x = -0.375f; x < 0.5f; x += 0.25f)
        AddShape(scene, wall, "Seam", "box", {0.4f, 0.4f, 0.44f, 1}, {x * size.x, size.y * 0.5f, -0.01f},
                 {0.1f, size.y * 0.98f, 0.04f});
    const Color holds[] = {{0.98f, 0.62f, 0.15f, 1}, {0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.75f, 0.95f, 1}};
    for (int i = 0; i < 12; ++i) {
        // Steps of 5 modulo 7 scatter the holds sideways: i = 0, 1, 2, 3 gives 0, 5, 3, 1, so u
        // runs -0.5, 0.33, 0, -0.33.
        const float u = static_cast<float>((i * 5) % 7) / 6.0f - 0.5f;
        // Rows climb evenly from 5% to about 97% of the height.
        const float v = (static_cast<float>(i) + 0.6f) / 12.0f;
        AddShape(scene, wall, "Hold", "sphere", holds[i % 3], {u * size.x * 0.8f, v * size.y, -0.05f},
                 {0.26f, 0.18f, 0.16f});
    }

    // Pivot on the face, forward into the wall; the zone reaches 0.6 m out in front of it.
    auto& zone = scene.CreateObject("ClimbTrigger", &wall);
    zone.Node().SetLocalPosition(Vec3(0, size.y * 0.5f, 0));
    auto& trigger = zone.AddComponent<platform::BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize(Vec3(size.x * 0.8f, size.y, 1.2f));
    return zone.AddComponent<ClimbTrigger>();
}

}  // namespace content
