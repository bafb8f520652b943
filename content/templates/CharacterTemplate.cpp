/*
 * Assembles the player character and the arena's pieces as scene objects: physics components sit
 * on an unscaled root node, and the drawn shapes hang under it as children. A scene gets its
 * character through BuildCharacter and a template user through the registered lambda; both paths
 * end in CharacterTree. Builders that open a SceneBatch hold the hooks back until the piece is
 * whole, so components can be wired to each other after they are added.
 */
#include "templates/CharacterTemplate.h"

#include <algorithm>

#include "character/Character.h"
#include "character/CharacterContact.h"
#include "character/CharacterHealth.h"
#include "character/CharacterItem.h"
#include "character/CharacterItems.h"
#include "character/ClimbTrigger.h"
#include "character/Trampoline.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/TweenMoveLoop.h"
#include "templates/MovingPlatform.h"
#include "templates/Props.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

// Builds the character under parent, or at the top of the scene when parent is null. The tail of
// the order matters: the contact component takes pointers to the character, health and items, and
// the layer is spread once all the children exist.
SceneObject& CharacterTree(Scene& scene, SceneObject* parent, Vec3 position) {
    platform::SceneBatch batch(scene);
    auto& object = scene.CreateObject("Character", parent);
    object.SetTag("Player");
    object.Node().SetPosition(position);

    auto& body = object.AddComponent<platform::Rigidbody>();
    body.SetMass(1);
    body.SetFreezeRotation(true, true, true);
    // The capsule ends 0.5 m below the node, which rides 1 m above the ground: it floats.
    auto& capsule = object.AddComponent<platform::CapsuleCollider>();
    // Around a centre at 0.2 the 1.4 m height spans from -0.5 to 0.9. Changing the height alone
    // moves both ends, so the centre has to follow to keep the gap under the capsule.
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.4f);
    capsule.SetCenter(Vec3(0, 0.2f, 0));

    auto& items = object.AddComponent<CharacterItems>();
    auto& health = object.AddComponent<CharacterHealth>();

    auto& hit = scene.CreateObject("HitOverlap", &object);
    // 0.8 m ahead on +Z puts the strike point outside the capsule's 0.35 m radius. The scale on
    // this node is data, so a shape hung here would come out stretched.
    hit.Node().SetLocalPosition(Vec3(0, 0, 0.8f));
    hit.Node().SetLocalScale(Vec3(0.9f, 1, 1));
    auto& skin = scene.CreateObject("Skin", &object);
    DressCharacter(scene, skin);

    auto& character = object.AddComponent<Character>();
    // The batch is still open, so these fields are filled before the component's hooks run.
    character._rigidbody = &body;
    character._hitOverlap = &hit.Node();
    character.SkinT = &skin.Node();
    character._speed = 6;
    character._climbSpeed = 3;
    character._jumpPower = 6;
    character._turnSpeedDegPerSec = 720;
    character._hoverHeight = 1;
    character._hoverSpring = 200;
    character._hoverDamper = 20;
    character._hoverBoardHeight = 1.2f;
    character._hoverBoardSpring = 200;
    character._hoverBoardDamper = 20;
    character._hoverBoardSpeed = 10;
    character._hoverBoardTurnSpeed = 360;
    character._hoverBoardJumpPower = 4;
    // Large errors turn faster, so a reversal does not crawl through the first half.
    character._turningMultiplier = platform::AnimationCurve({{0, 1, 0, 0}, {90, 1.5f, 0, 0}, {180, 2, 0, 0}},
                                                            platform::AnimationCurve::Interpolation::Linear);

    object.AddComponent<CharacterContact>(&character, &health, &items);
    // AddShape copied the layer the skin had while it was being dressed; this replaces it on the
    // root, the strike point and the shapes alike. Children added later need their layer set
    // separately.
    object.SetLayerRecursively(CharacterLayer);
    return object;
}

}  // namespace

Character& BuildCharacter(Scene& scene, Vec3 position) {
    return *CharacterTree(scene, nullptr, position).GetComponent<Character>();
}

SceneObject& BuildMainCamera(Scene& scene, Vec3 target, Vec3 offset) {
    auto& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    // The position comes first because LookAt aims from where the node stands. The offset must not
    // be zero, or there is no direction to look in.
    camera.Node().SetPosition(target + offset);
    camera.Node().LookAt(target);
    // camera component added by the renderer
    return camera;
}

// The node stays unscaled and size goes to both the collider and the 1 m box mesh, so what is
// drawn matches what is touched and children are not stretched.
SceneObject& BuildBox(Scene& scene, const char* name, Vec3 center, Vec3 size, Vec3 euler, Color color) {
    platform::SceneBatch batch(scene);
    auto& box = scene.CreateObject(name);
    box.Node().SetPosition(center);
    box.Node().SetEulerAngles(euler);
    box.AddComponent<platform::BoxCollider>().SetSize(size);
    AddShape(scene, box, "Look", "box", color, {0, 0, 0}, size);
    return box;
}

SceneObject& BuildMovingPlatform(Scene& scene, Vec3 center, Vec3 size, Vec3 travel, float speed) {
    platform::SceneBatch batch(scene);
    auto& platformObject = scene.CreateObject("MovingPlatform");
    // Set before the hooks run, because MovingPlatform takes this position as the start of its
    // travel.
    platformObject.Node().SetPosition(center);
    auto& body = platformObject.AddComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    platformObject.AddComponent<platform::BoxCollider>().SetSize(size);
    platformObject.AddComponent<MovingPlatform>(travel, speed);

    // Planks along the travel, so the eye reads the motion.
    AddShape(scene, platformObject, "Deck", "box", {0.93f, 0.55f, 0.2f, 1}, {0, 0, 0}, size);
    constexpr int Planks = 4;
    for (int i = 0; i < Planks; ++i) {
        // Centres the planks in four equal slots: z is -0.375, -0.125, 0.125 and 0.375 of the
        // length. With a size.z of 4 each slot is 1 m and each plank 0.82 m, leaving a 0.18 m gap.
        const float z = (static_cast<float>(i) + 0.5f) / Planks - 0.5f;
        AddShape(scene, platformObject, "Plank", "box",
                 i % 2 ? Color{0.7f, 0.42f, 0.18f, 1} : Color{0.62f, 0.36f, 0.15f, 1},
                 {0, size.y * 0.5f + 0.01f, z * size.z}, {size.x * 0.96f, 0.02f, size.z / Planks * 0.82f});
    }
    return platformObject;
}

ClimbTrigger& BuildClimbWall(Scene& scene, Vec3 surface, Vec3 size) {
    platform::SceneBatch batch(scene);
    auto& wall = scene.CreateObject("ClimbWall");
    wall.Node().SetPosition(surface);
    wall.AddComponent<platform::Rigidbody>().SetKinematic(true);
    // The node lies at the bottom of the face, so the box is shifted up by half its height and
    // back by half its depth; the drawn rock uses the same offset.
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
        // Stepping by 5 modulo 7 scatters the holds: the columns run 0, 5, 3, 1, 6, 4, 2 and then
        // repeat, while v climbs evenly from 0.05 to about 0.97 of the height.
        const float u = static_cast<float>((i * 5) % 7) / 6.0f - 0.5f;
        const float v = (static_cast<float>(i) + 0.6f) / 12.0f;
        AddShape(scene, wall, "Hold", "sphere", holds[i % 3], {u * size.x * 0.8f, v * size.y, -0.05f},
                 {0.26f, 0.18f, 0.16f});
    }

    // Pivot on the face, forward into the wall; the zone reaches 0.6 m out in front of it.
    auto& zone = scene.CreateObject("ClimbTrigger", &wall);
    zone.Node().SetLocalPosition(Vec3(0, size.y * 0.5f, 0));
    auto& trigger = zone.AddComponent<platform::BoxCollider>();
    trigger.SetTrigger(true);
    // The depth of 1.2 is centred on the face, so half of the zone lies inside the wall.
    trigger.SetSize(Vec3(size.x * 0.8f, size.y, 1.2f));
    return zone.AddComponent<ClimbTrigger>();
}

// The zone is 1 m high around center, so center belongs 0.5 m above the ground.
SceneObject& BuildTrampoline(Scene& scene, Vec3 center, float force) {
    platform::SceneBatch batch(scene);
    auto& trampoline = scene.CreateObject("Trampoline");
    trampoline.Node().SetPosition(center);
    auto& zone = trampoline.AddComponent<platform::BoxCollider>();
    zone.SetTrigger(true);
    zone.SetSize(Vec3(2, 1, 2));
    trampoline.AddComponent<Trampoline>(force);
    // The zone's bottom is on the ground: a dark frame with the blue bed stretched across it.
    AddShape(scene, trampoline, "Frame", "cylinder", {0.16f, 0.17f, 0.22f, 1}, {0, -0.36f, 0},
             {2.2f, 0.14f, 2.2f});
    // The frame's top is at -0.22, the bed's at -0.205 and the dot's at -0.19, so each layer shows
    // above the one below.
    AddShape(scene, trampoline, "Bed", "cylinder", {0.16f, 0.5f, 0.95f, 1}, {0, -0.215f, 0},
             {1.8f, 0.01f, 1.8f});
    AddShape(scene, trampoline, "Dot", "cylinder", {0.95f, 0.95f, 1, 1}, {0, -0.2f, 0}, {0.5f, 0.01f, 0.5f});
    return trampoline;
}

// The trigger sits on the root and the drawn parts on the "Float" child, so the bobbing never
// moves the pick-up zone.
SceneObject& BuildPickup(Scene& scene, Vec3 center, int item) {
    platform::SceneBatch batch(scene);
    auto& pickup = scene.CreateObject("Pickup");
    pickup.Node().SetPosition(center);
    auto& zone = pickup.AddComponent<platform::SphereCollider>();
    zone.SetTrigger(true);
    zone.SetRadius(0.5f);
    pickup.AddComponent<CharacterItem>(static_cast<CharacterItem::Type>(item));

    const Color colors[] = {{0.93f, 0.16f, 0.18f, 1}, {0.85f, 0.85f, 0.9f, 1}, {1.0f, 0.5f, 0.1f, 1}};
    auto& look = scene.CreateObject("Float", &pickup);
    auto& bob = look.AddComponent<TweenMoveLoop>();
    bob._offset = Vec3(0, 0.25f, 0);
    bob._duration = 1.2f;
    bob._ease = platform::Ease::InOutSine;
    // The clamp only keeps the colour index inside the table; the cast above takes item unchanged,
    // so callers must pass 0 to 2.
    auto& balloon = AddShape(scene, look, "Balloon", "sphere", colors[std::clamp(item, 0, 2)], {0, 0.15f, 0},
                             {0.6f, 0.72f, 0.6f});
    auto& material = balloon.GetComponent<platform::MeshRenderer>()->GetMaterial();
    material.smoothness = 0.8f;
    material.specular = 0.6f;
    AddShape(scene, look, "Knot", "sphere", colors[std::clamp(item, 0, 2)], {0, -0.22f, 0},
             {0.1f, 0.08f, 0.1f});
    AddShape(scene, look, "String", "cylinder", {0.95f, 0.95f, 0.95f, 1}, {0, -0.5f, 0},
             {0.015f, 0.27f, 0.015f});
    return pickup;
}

// Has to run before "Character" is instantiated by name. The figure is built at the origin, so its
// placing is left to the user of the template.
void RegisterCharacterTemplate() {
    platform::Templates::Register("Character", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return CharacterTree(scene, parent, Vec3(0));
    });
}

}  // namespace content
