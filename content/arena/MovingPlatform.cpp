/*
 * Moves a platform to and fro by keeping one running distance and folding it into a position on
 * the line. Created records where the line starts, and each FixedStep advances the distance and
 * hands the new position to the Rigidbody. The builder positions the node before adding the
 * component, so the recorded start is the requested center.
 */
#include "arena/MovingPlatform.h"

#include <cmath>

#include "character/CameraFader.h"
#include "common/Shapes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {

void MovingPlatform::Created() {
    _start = Node().Position();
}

void MovingPlatform::FixedStep() {
    auto* body = GetComponent<platform::Rigidbody>();
    const float length = platform::Math::Length(_travel);
    // A zero travel would make the modulus and the division below zero, so it stops here, as does
    // a missing body or a speed that is not positive.
    if (!body || length <= 0 || _speed <= 0) return;
    // The distance wraps after a full round trip, so it stays below twice the length however long
    // the scene runs.
    _distance = std::fmod(_distance + _speed * platform::Time::DeltaTime(), 2 * length);
    // Folds the way back: with length 6, a distance of 8 gives 12 - 8 = 4, already 2 back from the
    // far end.
    const float along = _distance <= length ? _distance : 2 * length - _distance;
    body->MovePosition(_start + _travel * (along / length));
}

void MovingPlatform::Describe(platform::Description& d) const {
    d.Set("travel", _travel);
    d.Set("speed", _speed);
}

SceneObject& BuildMovingPlatform(Scene& scene, Vec3 center, Vec3 size, Vec3 travel, float speed) {
    platform::SceneBatch batch(scene);
    auto& platformObject = scene.CreateObject("MovingPlatform");
    platformObject.Node().SetPosition(center);
    auto& body = platformObject.AddComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    platformObject.AddComponent<platform::BoxCollider>().SetSize(size);
    platformObject.AddComponent<MovingPlatform>(travel, speed);
    // Thin and wide: seen through, rather than pulling the camera in front of it.
    platformObject.AddComponent<CameraFader>();

    // Planks along the travel, so the eye reads the motion.
    AddShape(scene, platformObject, "Deck", "box", {0.93f, 0.55f, 0.2f, 1}, {0, 0, 0}, size);
    constexpr int Planks = 4;
    for (int i = 0; i < Planks; ++i) {
        // Centres of four equal strips across the depth: -0.375, -0.125, 0.125 and 0.375 of
        // size.z.
        const float z = (static_cast<float>(i) + 0.5f) / Planks - 0.5f;
        AddShape(scene, platformObject, "Plank", "box",
                 i % 2 ? Color{0.7f, 0.42f, 0.18f, 1} : Color{0.62f, 0.36f, 0.15f, 1},
                 {0, size.y * 0.5f + 0.01f, z * size.z}, {size.x * 0.96f, 0.02f, size.z / Planks * 0.82f});
    }
    return platformObject;
}

}  // namespace content
