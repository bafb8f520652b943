#include "templates/CharacterTemplate.h"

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
#include "templates/MovingPlatform.h"

using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

// Closes a build batch on every path out of a builder.
struct Batch {
    explicit Batch(Scene& s) : scene(s) { scene.BeginBatch(); }
    ~Batch() { scene.EndBatch(); }
    Scene& scene;
};

SceneObject& CharacterTree(Scene& scene, SceneObject* parent, Vec3 position) {
    Batch batch(scene);
    auto& object = scene.CreateObject("Character", parent);
    object.SetTag("Player");
    object.Node().SetPosition(position);

    auto& body = object.AddComponent<platform::Rigidbody>();
    body.SetMass(1);
    body.SetFreezeRotation(true, true, true);
    // The capsule ends 0.5 m below the node, which rides 1 m above the ground: it floats.
    auto& capsule = object.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.4f);
    capsule.SetCenter(Vec3(0, 0.2f, 0));

    auto& items = object.AddComponent<CharacterItems>();
    auto& health = object.AddComponent<CharacterHealth>();

    auto& hit = scene.CreateObject("HitOverlap", &object);
    hit.Node().SetLocalPosition(Vec3(0, 0, 0.8f));
    hit.Node().SetLocalScale(Vec3(0.9f, 1, 1));
    auto& skin = scene.CreateObject("Skin", &object);

    auto& character = object.AddComponent<Character>();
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
    camera.Node().SetPosition(target + offset);
    camera.Node().LookAt(target);
    // camera component added by the renderer
    return camera;
}

SceneObject& BuildBox(Scene& scene, const char* name, Vec3 center, Vec3 size, Vec3 euler) {
    Batch batch(scene);
    auto& box = scene.CreateObject(name);
    box.Node().SetPosition(center);
    box.Node().SetEulerAngles(euler);
    box.AddComponent<platform::BoxCollider>().SetSize(size);
    return box;
}

SceneObject& BuildMovingPlatform(Scene& scene, Vec3 center, Vec3 size, Vec3 travel, float speed) {
    Batch batch(scene);
    auto& platformObject = scene.CreateObject("MovingPlatform");
    platformObject.Node().SetPosition(center);
    auto& body = platformObject.AddComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    platformObject.AddComponent<platform::BoxCollider>().SetSize(size);
    platformObject.AddComponent<MovingPlatform>(travel, speed);
    return platformObject;
}

ClimbTrigger& BuildClimbWall(Scene& scene, Vec3 surface, Vec3 size) {
    Batch batch(scene);
    auto& wall = scene.CreateObject("ClimbWall");
    wall.Node().SetPosition(surface);
    wall.AddComponent<platform::Rigidbody>().SetKinematic(true);
    auto& solid = wall.AddComponent<platform::BoxCollider>();
    solid.SetSize(size);
    solid.SetCenter(Vec3(0, size.y * 0.5f, size.z * 0.5f));

    // Pivot on the face, forward into the wall; the zone reaches 0.6 m out in front of it.
    auto& zone = scene.CreateObject("ClimbTrigger", &wall);
    zone.Node().SetLocalPosition(Vec3(0, size.y * 0.5f, 0));
    auto& trigger = zone.AddComponent<platform::BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize(Vec3(size.x * 0.8f, size.y, 1.2f));
    return zone.AddComponent<ClimbTrigger>();
}

SceneObject& BuildTrampoline(Scene& scene, Vec3 center, float force) {
    Batch batch(scene);
    auto& trampoline = scene.CreateObject("Trampoline");
    trampoline.Node().SetPosition(center);
    auto& zone = trampoline.AddComponent<platform::BoxCollider>();
    zone.SetTrigger(true);
    zone.SetSize(Vec3(2, 1, 2));
    trampoline.AddComponent<Trampoline>(force);
    return trampoline;
}

SceneObject& BuildPickup(Scene& scene, Vec3 center, int item) {
    Batch batch(scene);
    auto& pickup = scene.CreateObject("Pickup");
    pickup.Node().SetPosition(center);
    auto& zone = pickup.AddComponent<platform::SphereCollider>();
    zone.SetTrigger(true);
    zone.SetRadius(0.5f);
    pickup.AddComponent<CharacterItem>(static_cast<CharacterItem::Type>(item));
    return pickup;
}

void RegisterCharacterTemplate() {
    platform::Templates::Register("Character", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return CharacterTree(scene, parent, Vec3(0));
    });
}

}  // namespace content
