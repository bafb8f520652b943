/*
 * Builds the playable figures from simple shapes hung on a humanoid bone hierarchy, each described
 * by one row of a table of colours, proportions and extras. BuildFigure makes the bones, dresses
 * them and adds the animation player; BuildSkin calls it and adds the component that holds the
 * clips, shared by all skins, with their fades. RegisterSkinTemplates puts a BuildSkin call for
 * each row under a "Skin/" key, and SkinCatalogue lists the same keys, so registration has to come
 * before anything is created from them. An unknown id gives the first row, the miner.
 */
#include "skins/Skins.h"

#include <array>
#include <string>

#include "common/Shapes.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "skins/CharacterSkin.h"
#include "skins/HumanoidClips.h"
#include "skins/SkinsMetaData.h"

using platform::Color;
using platform::HumanBone;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

// The value picks the headgear in DressHead and has effects elsewhere: FrogEyes replaces the usual
// eyes and nose, and MinerHelmet also puts a pack on the back in DressBody.
enum class Hat { MinerHelmet, KnightHelmet, FrogEyes, Antenna, Tricorn, WizardHat, Crown };

// The rows below fill these fields by position, so the order counts. A new flag belongs at the
// end: put in the middle, it would shift the flags after it and still compile.
struct SkinLook {
    std::string_view id;
    // Colours are shared between parts: accent colours the buckle and most headgear, shirt also
    // the knight's helm and the wizard's hat, and eyes also the glowing core of a boxy chest.
    Color skin, shirt, trousers, boots, accent, eyes;
    Hat hat;
    // Scales the torso sideways and moves shoulders and hip joints with it, but leaves the limbs
    // as thick as they are: at 1.12 the shoulders sit at 0.37 instead of 0.33.
    float bodyWidth = 1;
    // Stretches the face only. Eyes and headgear have fixed sizes, so a much wider head needs them
    // checked by eye.
    float headWidth = 1;
    bool boxy = false;  // square head and chest
    bool beard = false;
    bool cape = false;
    bool stripes = false;
    bool eyePatch = false;
    bool shield = false;
};

// clang-format off
const std::array<SkinLook, 6> Looks = {{
    {"miner",  {1.0f, 0.8f, 0.64f, 1}, {0.95f, 0.36f, 0.16f, 1}, {0.18f, 0.3f, 0.62f, 1}, {0.28f, 0.18f, 0.1f, 1},
     {1.0f, 0.82f, 0.1f, 1}, {0.06f, 0.05f, 0.08f, 1}, Hat::MinerHelmet},
    {"knight", {0.95f, 0.78f, 0.64f, 1}, {0.7f, 0.72f, 0.78f, 1}, {0.45f, 0.47f, 0.52f, 1}, {0.3f, 0.31f, 0.35f, 1},
     {0.85f, 0.12f, 0.15f, 1}, {0.1f, 0.1f, 0.15f, 1}, Hat::KnightHelmet, 1.12f, 1, false, false, false, false, false, true},
    {"frog",   {0.42f, 0.8f, 0.28f, 1}, {0.42f, 0.8f, 0.28f, 1}, {0.33f, 0.66f, 0.22f, 1}, {0.95f, 0.75f, 0.2f, 1},
     {1.0f, 0.95f, 0.55f, 1}, {0.05f, 0.05f, 0.05f, 1}, Hat::FrogEyes, 1.05f, 1.35f},
    {"robot",  {0.75f, 0.78f, 0.82f, 1}, {0.62f, 0.66f, 0.72f, 1}, {0.36f, 0.38f, 0.44f, 1}, {0.2f, 0.22f, 0.26f, 1},
     {0.95f, 0.25f, 0.2f, 1}, {0.2f, 0.95f, 1.0f, 1}, Hat::Antenna, 1.1f, 1.05f, true},
    {"pirate", {0.92f, 0.7f, 0.55f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.2f, 0.2f, 0.28f, 1}, {0.12f, 0.1f, 0.1f, 1},
     {0.08f, 0.08f, 0.1f, 1}, {0.1f, 0.1f, 0.15f, 1}, Hat::Tricorn, 1, 1, false, false, false, true, true},
    {"wizard", {0.98f, 0.82f, 0.7f, 1}, {0.45f, 0.2f, 0.7f, 1}, {0.36f, 0.16f, 0.56f, 1}, {0.25f, 0.12f, 0.35f, 1},
     {1.0f, 0.85f, 0.2f, 1}, {0.1f, 0.1f, 0.2f, 1}, Hat::WizardHat, 0.95f, 1, false, true, true},
}};
// clang-format on

const SkinLook& LookFor(std::string_view id) {
    for (const SkinLook& l : Looks)
        if (l.id == id) return l;
    // No match, an empty id included, ends here, so callers get a valid row and need no check. The
    // comparison is exact, with upper and lower case kept apart.
    return Looks[0];
}

// The local position is the joint, measured from the parent's joint. Shapes are hung below it with
// their own offsets, so turning the bone swings them around that joint. The object is named after
// the bone.
SceneObject& Bone(Scene& scene, SceneObject& parent, HumanBone bone, Vec3 local) {
    auto& o = scene.CreateObject(std::string(platform::HumanBoneName(bone)), &parent);
    o.Node().SetLocalPosition(local);
    return o;
}

// Does nothing for an object without a mesh renderer.
void Glow(SceneObject& shape, Color c) {
    if (auto* r = shape.GetComponent<platform::MeshRenderer>()) r->GetMaterial().Emission = c;
}

// Positions are measured from the neck joint, with z pointing forward and negative x on the
// figure's left.
void DressHead(Scene& scene, SceneObject& head, const SkinLook& l) {
    const float w = l.headWidth;
    if (l.boxy) {
        AddShape(scene, head, "Face", "box", l.skin, {0, 0.15f, 0}, {0.46f * w, 0.42f, 0.42f});
        // The face box is 0.42 deep, so its front lies at z = 0.21. An eye 0.02 deep at 0.215
        // reaches 0.225 and stands out by 0.015; further back it would vanish into the face.
        for (float side : {-1.0f, 1.0f})
            Glow(AddShape(scene, head, "Eye", "box", l.eyes, {side * 0.1f, 0.18f, 0.215f},
                          {0.1f, 0.06f, 0.02f}),
                 l.eyes);
        AddShape(scene, head, "Grille", "box", {0.25f, 0.27f, 0.3f, 1}, {0, 0.05f, 0.215f},
                 {0.22f, 0.05f, 0.02f});
    } else {
        AddShape(scene, head, "Face", "sphere", l.skin, {0, 0.14f, 0}, {0.5f * w, 0.48f, 0.48f});
        // The frog gets its eyes on top of the head, in the switch below.
        if (l.hat != Hat::FrogEyes)
            for (float side : {-1.0f, 1.0f}) {
                AddShape(scene, head, "Eye", "sphere", l.eyes, {side * 0.1f, 0.17f, 0.21f},
                         {0.1f, 0.12f, 0.07f});
                // The shift of 0.02 is not mirrored: the glints lie at -0.08 and 0.12, on the same
                // side of each eye, as a single light would put them.
                AddShape(scene, head, "Glint", "sphere", {1, 1, 1, 1}, {side * 0.1f + 0.02f, 0.2f, 0.245f},
                         {0.03f, 0.03f, 0.02f});
            }
        if (l.hat == Hat::FrogEyes) {
            AddShape(scene, head, "Mouth", "box", {0.75f, 0.25f, 0.3f, 1}, {0, 0.06f, 0.23f},
                     {0.3f, 0.025f, 0.03f});
        } else {
            // The nose is a darker, redder shade worked out from the skin: (1, 0.8, 0.64) becomes
            // (0.95, 0.64, 0.48), so a new skin colour needs no nose colour of its own.
            AddShape(scene, head, "Nose", "sphere", {l.skin.R * 0.95f, l.skin.G * 0.8f, l.skin.B * 0.75f, 1},
                     {0, 0.12f, 0.245f}, {0.08f, 0.07f, 0.07f});
        }
    }
    if (l.beard)
        AddShape(scene, head, "Beard", "sphere", {0.96f, 0.96f, 0.96f, 1}, {0, -0.02f, 0.17f},
                 {0.34f, 0.34f, 0.22f});
    if (l.eyePatch) {
        // Lies over the eye at x = -0.1, which is still built behind it. The pitch of 90 turns the
        // flat end of the cylinder to the front.
        AddShape(scene, head, "Patch", "cylinder", {0.05f, 0.05f, 0.05f, 1}, {-0.1f, 0.17f, 0.235f},
                 {0.12f, 0.01f, 0.12f}, {90, 0, 0});
        // Just larger than a face of width 1, 0.51 by 0.49 against 0.5 by 0.48, so that it shows
        // as a band. A wider head would swallow it at the sides.
        AddShape(scene, head, "Strap", "cylinder", {0.05f, 0.05f, 0.05f, 1}, {0, 0.2f, 0},
                 {0.51f, 0.015f, 0.49f}, {0, 0, 12});
        AddShape(scene, head, "Earring", "sphere", {1.0f, 0.8f, 0.15f, 1}, {0.25f, 0.07f, 0},
                 {0.05f, 0.05f, 0.05f});
    }

    switch (l.hat) {
        case Hat::MinerHelmet: {
            AddShape(scene, head, "Helmet", "sphere", l.accent, {0, 0.3f, -0.01f}, {0.56f, 0.4f, 0.56f});
            AddShape(scene, head, "Brim", "cylinder", l.accent, {0, 0.28f, 0.04f}, {0.64f, 0.022f, 0.68f});
            auto& lamp = AddShape(scene, head, "Lamp", "cylinder", {1, 1, 0.85f, 1}, {0, 0.36f, 0.27f},
                                  {0.13f, 0.03f, 0.13f}, {90, 0, 0});
            Glow(lamp, {0.9f, 0.85f, 0.5f, 1});
            break;
        }
        case Hat::KnightHelmet:
            AddShape(scene, head, "Helm", "sphere", l.shirt, {0, 0.2f, 0}, {0.58f, 0.6f, 0.58f});
            AddShape(scene, head, "Visor", "box", {0.12f, 0.12f, 0.15f, 1}, {0, 0.18f, 0.27f},
                     {0.34f, 0.06f, 0.06f});
            AddShape(scene, head, "Ridge", "box", l.trousers, {0, 0.44f, 0}, {0.05f, 0.08f, 0.5f});
            AddShape(scene, head, "Plume", "capsule", l.accent, {0, 0.6f, -0.1f}, {0.12f, 0.16f, 0.3f},
                     {-30, 0, 0});
            break;
        case Hat::FrogEyes:
            // Bulb, white and pupil have their centres at z 0.08, 0.15 and 0.2, each further
            // forward than the last, so that the smaller ones aren't hidden inside the larger.
            for (float side : {-1.0f, 1.0f}) {
                AddShape(scene, head, "EyeBulb", "sphere", l.skin, {side * 0.15f, 0.34f, 0.08f},
                         {0.2f, 0.2f, 0.2f});
                AddShape(scene, head, "EyeWhite", "sphere", {1, 1, 1, 1}, {side * 0.15f, 0.36f, 0.15f},
                         {0.14f, 0.14f, 0.1f});
                AddShape(scene, head, "Pupil", "sphere", l.eyes, {side * 0.15f, 0.36f, 0.2f},
                         {0.07f, 0.09f, 0.04f});
            }
            AddShape(scene, head, "Crown", "cylinder", l.accent, {0, 0.36f, -0.06f}, {0.16f, 0.05f, 0.16f});
            break;
        case Hat::Antenna: {
            AddShape(scene, head, "Mast", "cylinder", {0.3f, 0.3f, 0.34f, 1}, {0, 0.46f, 0},
                     {0.03f, 0.1f, 0.03f});
            Glow(AddShape(scene, head, "Beacon", "sphere", l.accent, {0, 0.58f, 0}, {0.1f, 0.1f, 0.1f}),
                 {0.9f, 0.2f, 0.15f, 1});
            for (float side : {-1.0f, 1.0f})
                AddShape(scene, head, "Bolt", "cylinder", {0.3f, 0.3f, 0.34f, 1}, {side * 0.25f, 0.15f, 0},
                         {0.1f, 0.03f, 0.1f}, {0, 0, 90});
            break;
        }
        case Hat::Tricorn:
            AddShape(scene, head, "HatBrim", "cylinder", l.accent, {0, 0.33f, 0}, {0.7f, 0.03f, 0.6f});
            AddShape(scene, head, "HatTop", "cylinder", l.accent, {0, 0.42f, 0}, {0.42f, 0.09f, 0.4f});
            AddShape(scene, head, "Skull", "sphere", {0.95f, 0.95f, 0.95f, 1}, {0, 0.42f, 0.2f},
                     {0.09f, 0.09f, 0.04f});
            break;
        case Hat::WizardHat: {
            AddShape(scene, head, "HatBrim", "cylinder", l.shirt, {0, 0.3f, 0}, {0.74f, 0.025f, 0.74f});
            // A cone from stacked rings, tipped back a little.
            auto& cone = scene.CreateObject("Cone", &head);
            // The rings, star and tip are children of this node, so the one tilt below leans the
            // whole cone and their own positions can stay upright.
            cone.Node().SetLocalPosition({0, 0.32f, 0});
            cone.Node().SetLocalEulerAngles({-14, 0, 0});
            for (int i = 0; i < 6; ++i) {
                // Sizes shrink from 0.44 to 0.09 while the heights climb from 0.06 to 0.56, and
                // the tip at 0.66 is one step further. With more rings the tip has to move up, and
                // an eighth would get a negative size.
                const float r = 0.44f - 0.07f * static_cast<float>(i);
                AddShape(scene, cone, "Ring", "cylinder", l.shirt,
                         {0, 0.06f + 0.1f * static_cast<float>(i), 0}, {r, 0.05f, r});
            }
            Glow(AddShape(scene, cone, "Star", "sphere", l.accent, {0, 0.2f, 0.17f}, {0.08f, 0.08f, 0.04f}),
                 {0.6f, 0.5f, 0.1f, 1});
            AddShape(scene, cone, "Tip", "sphere", l.accent, {0, 0.66f, 0}, {0.08f, 0.08f, 0.08f});
            break;
        }
        case Hat::Crown:
            break;
    }
}

// The pelvis hangs from the hips and the rest from the spine, so chest, belt and whatever is on
// the back lean with the spine while the pelvis stays with the legs.
void DressBody(Scene& scene, SceneObject& hips, SceneObject& spine, const SkinLook& l) {
    const float bw = l.bodyWidth;
    AddShape(scene, hips, "Pelvis", "sphere", l.trousers, {0, 0, 0}, {0.42f * bw, 0.24f, 0.3f});
    auto& torso =
        l.boxy ? AddShape(scene, spine, "Chest", "box", l.shirt, {0, 0.22f, 0}, {0.52f * bw, 0.5f, 0.34f})
               : AddShape(scene, spine, "Chest", "capsule", l.shirt, {0, 0.22f, 0}, {0.54f * bw, 0.3f, 0.4f});
    // The chest is the one shape of the figure that is given this setting. The pointer is used
    // without a check, so AddShape has to return an object with a mesh renderer.
    torso.GetComponent<platform::MeshRenderer>()->SetCastsBlob(true);
    AddShape(scene, spine, "Belt", "cylinder", l.boots, {0, 0.02f, 0}, {0.5f * bw, 0.035f, 0.38f});
    AddShape(scene, spine, "Buckle", "box", l.accent, {0, 0.02f, 0.19f}, {0.1f, 0.08f, 0.03f});
    // The rings are 0.555 wide against the chest's 0.54, so they show around it. Both scale with
    // the body width, which keeps that margin in proportion.
    if (l.stripes)
        for (int i = 0; i < 3; ++i)
            AddShape(scene, spine, "Stripe", "cylinder", {0.85f, 0.15f, 0.15f, 1},
                     {0, 0.14f + 0.1f * static_cast<float>(i), 0}, {0.555f * bw, 0.025f, 0.41f});
    if (l.boxy)
        Glow(AddShape(scene, spine, "Core", "cylinder", l.eyes, {0, 0.28f, 0.17f}, {0.14f, 0.02f, 0.14f},
                      {90, 0, 0}),
             l.eyes);
    // An accent with a lot of red gives way to a fixed crimson: the wizard's gold has a red of
    // 1.0, above 0.9, so the cape is crimson while star and buckle stay gold.
    if (l.cape)
        AddShape(scene, spine, "Cape", "box", l.accent.R > 0.9f ? Color{0.8f, 0.15f, 0.25f, 1} : l.accent,
                 {0, 0.12f, -0.2f}, {0.5f * bw, 0.75f, 0.04f}, {-8, 0, 0});
    // Negative z is behind the figure: the shield is carried on the back, with its boss a little
    // further out.
    if (l.shield) {
        AddShape(scene, spine, "Shield", "cylinder", l.accent, {0, 0.22f, -0.22f}, {0.46f, 0.03f, 0.52f},
                 {90, 0, 0});
        AddShape(scene, spine, "Boss", "sphere", {0.95f, 0.82f, 0.3f, 1}, {0, 0.22f, -0.245f},
                 {0.12f, 0.12f, 0.05f});
    }
    if (l.hat == Hat::MinerHelmet)
        AddShape(scene, spine, "Pack", "box", {0.55f, 0.4f, 0.22f, 1}, {0, 0.24f, -0.21f},
                 {0.34f, 0.36f, 0.14f});
}

void Pickaxe(Scene& scene, SceneObject& hand) {
    // Along the forearm from the fist, so the overhead swing brings the head down in front.
    auto& pick = scene.CreateObject("Pickaxe", &hand);
    // The parent is the forearm bone, since there is no bone for the hand. The fist is at -0.21,
    // so the pick starts there, and its head ends up 0.72 below the elbow.
    pick.Node().SetLocalPosition({0, -0.22f, 0.02f});
    const Color steel{0.62f, 0.65f, 0.72f, 1};
    AddShape(scene, pick, "Handle", "cylinder", {0.6f, 0.38f, 0.2f, 1}, {0, -0.22f, 0}, {0.08f, 0.3f, 0.08f});
    AddShape(scene, pick, "PickHead", "box", steel, {0, -0.5f, 0.02f}, {0.12f, 0.12f, 0.34f});
    // Both points sit 0.23 from the middle of the head, which is itself at z = 0.02. The opposite
    // pitches bend their outer ends back towards the fist.
    AddShape(scene, pick, "Tip", "box", steel, {0, -0.45f, 0.25f}, {0.09f, 0.09f, 0.22f}, {-28, 0, 0});
    AddShape(scene, pick, "Tip", "box", steel, {0, -0.45f, -0.21f}, {0.09f, 0.09f, 0.18f}, {28, 0, 0});
}

// Builds both sides from one set of numbers, with x mirrored through side. Arms hang from the
// spine and legs from the hips, so a lean carries the arms along and leaves the legs standing.
// Parents are made before their children because Bone needs them.
void Limbs(Scene& scene, SceneObject& spine, SceneObject& hips, const SkinLook& l) {
    const float bw = l.bodyWidth;
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        auto& upper = Bone(scene, spine, left ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm,
                           {side * 0.33f * bw, 0.42f, 0});
        AddShape(scene, upper, "Sleeve", l.boxy ? "box" : "capsule", l.shirt, {0, -0.11f, 0},
                 l.boxy ? Vec3(0.13f, 0.24f, 0.13f) : Vec3(0.15f, 0.12f, 0.15f));
        auto& lower =
            Bone(scene, upper, left ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm, {0, -0.23f, 0});
        AddShape(scene, lower, "Forearm", "capsule", l.boxy ? l.trousers : l.skin, {0, -0.09f, 0},
                 {0.12f, 0.1f, 0.12f});
        AddShape(scene, lower, "Hand", "sphere", l.skin, {0, -0.21f, 0}, {0.14f, 0.14f, 0.14f});
        // The pick belongs to the right forearm alone. In the two-handed dig the left arm only
        // matches the movement, so both arms' keys have to stay alike for the left hand to seem to
        // hold it.
        if (!left) Pickaxe(scene, lower);

        auto& thigh = Bone(scene, hips, left ? HumanBone::LeftUpperLeg : HumanBone::RightUpperLeg,
                           {side * 0.13f * bw, -0.04f, 0});
        AddShape(scene, thigh, "Thigh", "capsule", l.trousers, {0, -0.12f, 0}, {0.19f, 0.13f, 0.19f});
        auto& shin =
            Bone(scene, thigh, left ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg, {0, -0.24f, 0});
        AddShape(scene, shin, "Shin", "capsule", l.trousers, {0, -0.11f, 0}, {0.16f, 0.12f, 0.16f});
        auto& foot = Bone(scene, shin, left ? HumanBone::LeftFoot : HumanBone::RightFoot, {0, -0.24f, 0});
        // The sole is 0.06 below the ankle: the box is centred at -0.015 and is 0.09 high.
        // BuildFigure gives the animation player the same 0.06, so a change to the boot has to be
        // made there too.
        AddShape(scene, foot, "Boot", "box", l.boots, {0, -0.015f, 0.05f}, {0.19f, 0.09f, 0.3f});
    }
}

// Sets just the clip and the fade and leaves the other settings at their defaults. The clip
// pointer still leads to the shared clip, while the transition is the caller's own to change.
platform::ClipTransition Fade(const platform::ClipPtr& clip, float fade) {
    platform::ClipTransition t;
    t.Clip = clip;
    t.FadeDuration = fade;
    return t;
}

}  // namespace

// One entry for each row, in table order. The second string has to match the key made in
// RegisterSkinTemplates, or the entry leads to no template.
std::vector<SkinModel> SkinCatalogue() {
    std::vector<SkinModel> out;
    for (const SkinLook& l : Looks) out.push_back({std::string(l.id), "Skin/" + std::string(l.id)});
    return out;
}

// Gives a figure with an animation player but no CharacterSkin, so no clips are assigned to it
// yet. The parent may be null.
SceneObject& BuildFigure(Scene& scene, SceneObject* parent, std::string_view id) {
    platform::SceneBatch batch(scene);
    const SkinLook& look = LookFor(id);
    auto& root = scene.CreateObject("Skin", parent);
    // The hips sit 0.42 m below the root; legs of 0.24 + 0.24 m and the sole below the ankle
    // put the feet 1 m down, where the ground spring holds the character's node above them.
    auto& hips = Bone(scene, root, HumanBone::Hips, {0, -0.42f, 0});
    auto& spine = Bone(scene, hips, HumanBone::Spine, {0, 0.06f, 0});
    auto& head = Bone(scene, spine, HumanBone::Head, {0, 0.62f, 0});
    DressBody(scene, hips, spine, look);
    DressHead(scene, head, look);
    Limbs(scene, spine, hips, look);
    // Comes after the dressing, so that the shapes and the pick are there to receive the layer.
    // Without a parent the figure keeps the layer it was created with.
    if (parent) root.SetLayerRecursively(parent->Layer());

    auto& player = root.AddComponent<platform::AnimationPlayer>();
    // The height of the ankle above the sole, which follows from the boot made in Limbs.
    player.LeftFeetBottomHeight = player.RightFeetBottomHeight = 0.06f;
    player.DefaultFadeDuration = 0.2f;
    return root;
}

SceneObject& BuildSkin(Scene& scene, SceneObject* parent, std::string_view id) {
    platform::SceneBatch batch(scene);
    auto& root = BuildFigure(scene, parent, id);
    // BuildFigure adds the player to each root it returns, so this is not null.
    auto& player = *root.GetComponent<platform::AnimationPlayer>();
    const SkinLook& look = LookFor(id);
    const HumanoidClips& clips = MinerClips();
    CharacterSkinDef skin;
    // Takes the id from the row found and not from the argument, so after a fallback the skin
    // reports itself as the miner.
    skin.SkinId = std::string(look.id);
    // A plain pointer to a component on the same root, where the CharacterSkin is added as well.
    skin.AnimationPlayer = &player;
    skin.IdleClipTransition = Fade(clips.idle, 0.25f);
    skin.WalkClipTransition = Fade(clips.walk, 0.25f);
    skin.RunClipTransition = Fade(clips.run, 0.2f);
    skin.HoverClipTransition = Fade(clips.hover, 0.25f);
    // Jumps, digs and hits fade in over 0.08 s because their clips are short: the standing jump is
    // at the bottom of its crouch after 0.15 s, and a fade of 0.25 s would blur that pose.
    skin.JumpStandClipTransition = Fade(clips.jumpStand, 0.08f);
    skin.JumpClipTransition = Fade(clips.jumpMove, 0.08f);
    skin.JumpEndClipTransition = Fade(clips.jumpEnd, 0.2f);
    skin.DigClipTransition = Fade(clips.dig, 0.08f);
    // Half a second a swing: a held strike keeps a brisk beat, as quick as a player taps.
    skin.DigClipTransition.Speed = 1.5f;
    skin.HitClipTransition = Fade(clips.hit, 0.08f);
    skin.ClimbUpClipTransition = Fade(clips.climbUp, 0.2f);
    skin.ClimbDownClipTransition = Fade(clips.climbDown, 0.2f);
    // The ground spring rides a few centimetres low under gravity; IK plants the soles on top.
    skin.IkVerticalOffset = 0.0f;
    root.AddComponent<CharacterSkin>(std::move(skin));
    return root;
}

// Puts the catalogue on an object of its own. The list is taken by value and moved in, so a caller
// can pass the result of SkinCatalogue directly. With a null character the catalogue is made but
// not plugged in.
SkinsMetaData& BuildSkinCatalogue(Scene& scene, Character* character, std::vector<SkinModel> skins) {
    platform::SceneBatch batch(scene);
    auto& object = scene.CreateObject("SkinsMetaData");
    auto& catalogue = object.AddComponent<SkinsMetaData>(SkinsMetaDataDef{std::move(skins)});
    if (character) catalogue.Plug(*character);
    return catalogue;
}

void RegisterSkinTemplates() {
    for (const SkinLook& l : Looks) {
        // A string of its own for the lambda to copy, since the lambda is kept and runs long after
        // this loop has ended.
        const std::string id(l.id);
        // The return type has to be written out: left to deduction, the lambda would return a
        // SceneObject by value and not the object in the scene.
        platform::Templates::Register("Skin/" + id, [id](Scene& scene, SceneObject* parent) -> SceneObject& {
            return BuildSkin(scene, parent, id);
        });
    }
}

}  // namespace content
