/*
 * Puts together the tutorial's guide, the waypoints it can walk along and the marker that points
 * at a target. BuildGuide works from the inside out: body, figure, animator and event listener,
 * then the pets and the zone circle, and last the TutorialGid component, which receives pointers
 * to them. The animator and that component meet through shared names, a movement parameter and two
 * triggers, and the attack clip reports its blow through an event the listener's type names. A
 * batch in each builder keeps the hooks waiting until these links are in place.
 */
#include "tutorial/Guide.h"

#include <memory>
#include <string>

#include "common/Shapes.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "skins/HumanoidClips.h"
#include "skins/Skins.h"
#include "tutorial/TutorialGid.h"
#include "tutorial/TutorialGidEventListener.h"
#include "tutorial/TutorialGidPet.h"
#include "tutorial/UITargetIndicator.h"

using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

// The miner's dig swing with the moment its blow lands marked: the guide acts on that mark,
// and the animator leaves the swing when the guide answers it with "StopAttack".
platform::ClipPtr GuideAttackClip() {
    // Built on the first call and shared by later ones. The dig clip is copied before the event is
    // added, so the miner's own digging does not raise the guide's attack event.
    static const platform::ClipPtr clip = [] {
        auto attack = std::make_shared<platform::AnimationClip>(*MinerClips().dig);
        attack->Event(0.42f, TutorialGidEventListener::AttackEventName);
        return platform::ClipPtr(attack);
    }();
    return clip;
}

platform::ClipTransition Fade(const platform::ClipPtr& clip, float fade) {
    platform::ClipTransition t;
    t.Clip = clip;
    t.FadeDuration = fade;
    return t;
}

// The movement parameter blends neighbouring clips: 0 is standing, 0.4 walking and 1 running, so
// 0.7 lies halfway between walk and run. The swing has two ways back to locomotion, the stop
// trigger and the end of the clip.
platform::Animator& GuideAnimator(SceneObject& figure) {
    const HumanoidClips& clips = MinerClips();
    auto& animator = figure.AddComponent<platform::Animator>();
    platform::LinearMixerTransition locomotion;
    locomotion.Add(Fade(clips.idle, 0.25f), 0, false)
        .Add(Fade(clips.walk, 0.25f), 0.4f)
        .Add(Fade(clips.run, 0.2f), 1);
    animator.AddState(
        {.Name = "Locomotion", .Blend = locomotion, .BlendParameter = TutorialGid::MovementParameter});
    animator.AddState({.Name = "Attack", .Clip = Fade(GuideAttackClip(), 0.1f)});
    animator.AddTransition({.To = "Attack", .Trigger = TutorialGid::AttackTrigger, .FadeDuration = 0.1f});
    animator.AddTransition({.From = "Attack",
                            .To = "Locomotion",
                            .Trigger = TutorialGid::StopAttackTrigger,
                            .FadeDuration = 0.3f});
    // Should the blow's mark ever be missed, the swing still hands back to standing.
    animator.AddTransition({.From = "Attack", .To = "Locomotion", .AtEnd = true, .FadeDuration = 0.3f});
    animator.SetDefaultState("Locomotion");
    return animator;
}

// Kinds are looked up as templates named "Pet:" plus the kind, so those templates must be
// registered before the guide is built.
SceneObject& PetModel(Scene& scene, SceneObject& parent, std::string_view kind) {
    const std::string name = "Pet:" + std::string(kind);
    if (SceneObject* model = platform::Templates::Instantiate(scene, name, &parent)) return *model;
    // An unknown kind still leaves the guide a visible companion.
    return AddShape(scene, parent, "PetStandIn", "sphere", {0.9f, 0.7f, 0.4f, 1}, {0, 0, 0},
                    {0.5f, 0.5f, 0.5f});
}

SceneObject& ZoneCircle(Scene& scene, Vec3 ground) {
    auto& circle = scene.CreateObject("GidZoneCircle");
    circle.Node().SetPosition(ground + Vec3(0, 0.02f, 0));
    platform::Material ring;
    ring.BaseColor = {1.0f, 0.85f, 0.2f, 1};
    ring.Emission = {0.5f, 0.4f, 0.05f, 1};
    AddShapeWithMaterial(scene, circle, "Ring", "cylinder", ring, {0, 0, 0}, {3.2f, 0.01f, 3.2f});
    // The inner disc's top is 5 mm above the ring's, so it hides the middle and leaves a glowing
    // rim 0.2 m wide.
    AddShape(scene, circle, "Inner", "cylinder", {0.9f, 0.8f, 0.5f, 1}, {0, 0.005f, 0}, {2.8f, 0.01f, 2.8f});
    return circle;
}

}  // namespace

GuideParts BuildGuide(Scene& scene, const GuideLayout& layout) {
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject("Gid");
    root.Node().SetPosition(layout.Ground + Vec3(0, GuideNodeHeight, 0));
    root.Node().SetEulerAngles({0, layout.Yaw, 0});

    auto& body = root.AddComponent<platform::Rigidbody>();
    // Heavy enough that the player bumping into it does not shove it off its spot, and upright
    // whatever pushes it.
    body.SetMass(5);
    body.SetFreezeRotation(true, true, true);
    auto& capsule = root.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    // Twice the node's height above the ground makes the capsule reach exactly down to it, so the
    // guide stands on its collider.
    capsule.SetHeight(2 * GuideNodeHeight);

    auto& figure = BuildFigure(scene, &root, layout.Look);
    // The animator goes on the figure, beside the AnimationPlayer that BuildFigure leaves there,
    // and the listener joins them on the same object.
    platform::Animator& animator = GuideAnimator(figure);
    auto& listener =
        figure.AddComponent<TutorialGidEventListener>(TutorialGidEventListenerDef{.Animator = &animator});

    auto& petObject = scene.CreateObject("GidPet", &root);
    petObject.Node().SetLocalPosition(GuidePetHome);
    PetModel(scene, petObject, layout.PetKind);
    auto& pet = petObject.AddComponent<TutorialGidPet>();

    auto& secondPet = scene.CreateObject("GidSecondPet", &root);
    secondPet.Node().SetLocalPosition({1.1f, GuidePetHome.y, -0.6f});
    PetModel(scene, secondPet, layout.SecondPetKind);
    // The second pet is fully built but hidden, so showing it later only takes activating it.
    secondPet.SetActive(false);

    // The circle is a separate object in the scene, not a child of the guide, so it stays on its
    // spot when the guide walks off.
    SceneObject& circle = ZoneCircle(scene, layout.Ground);

    // Added last because its definition takes the addresses of the parts above.
    auto& gid = root.AddComponent<TutorialGid>(TutorialGidDef{.Animator = &animator,
                                                              .EventListener = &listener,
                                                              .Pet = &pet,
                                                              .SecindPet = &secondPet,
                                                              .ZoneCircle = &circle,
                                                              .Player = layout.Player});
    return {gid, root, pet, petObject, secondPet, circle, animator, listener};
}

// Returns the waypoints in the order of groundPoints; an empty span gives an empty path and a
// parent without children. The nodes belong to the scene, so the pointers last only as long as the
// waypoint objects.
std::vector<platform::SceneNode*> BuildGuidePath(Scene& scene, std::string_view name,
                                                 std::span<const Vec3> groundPoints) {
    platform::SceneBatch batch(scene);
    auto& parent = scene.CreateObject(std::string(name));
    std::vector<platform::SceneNode*> path;
    path.reserve(groundPoints.size());
    for (std::size_t i = 0; i < groundPoints.size(); ++i) {
        auto& point = scene.CreateObject("Waypoint" + std::to_string(i), &parent);
        // Lifted by the same height as the guide's root, so a walk from point to point keeps its
        // feet at ground level.
        point.Node().SetPosition(groundPoints[i] + Vec3(0, GuideNodeHeight, 0));
        path.push_back(&point.Node());
    }
    return path;
}

UITargetIndicator& BuildTargetIndicator(Scene& scene, SceneObject& canvasParent, SceneObject* target) {
    platform::SceneBatch batch(scene);
    auto& marker = scene.CreateObject("TargetIndicator", &canvasParent);
    auto& rect = marker.AddComponent<platform::RectTransform>();
    rect.SizeDelta = {64, 64};
    auto& badge = marker.AddComponent<platform::Image>();
    badge.Color = {1.0f, 0.85f, 0.2f, 0.95f};
    // The dot hangs under the marker, so moving the marker carries both images along.
    auto& dot = scene.CreateObject("Dot", &marker);
    auto& dotRect = dot.AddComponent<platform::RectTransform>();
    dotRect.SizeDelta = {28, 28};
    dot.AddComponent<platform::Image>().Color = {0.55f, 0.25f, 0.05f, 1};
    return marker.AddComponent<UITargetIndicator>(UITargetIndicatorDef{.Target = target});
}

}  // namespace content
