/*
 * Fills a scene with the outdoor play area: light, ground, things to climb and ride, scenery, a
 * fence, and a catch volume far below. BuildArena calls the helpers in turn, and each adds its
 * objects straight to the scene it is given. Fixed pieces are handed to MarkStatic once built; the
 * moving platform, trampoline and pickup are not. The ArenaParts it returns holds the start point,
 * from which the failsafe's respawn point is also derived.
 */
#include "arena/Arena.h"

#include <utility>
#include <vector>

#include "arena/Box.h"
#include "arena/ClimbWall.h"
#include "arena/Decor.h"
#include "arena/Landscape.h"
#include "arena/MovingPlatform.h"
#include "arena/Pickup.h"
#include "arena/TrampolinePad.h"
#include "character/CharacterFailsafe.h"
#include "character/ClimbTrigger.h"
#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"

using platform::Vec3;

namespace content {
namespace {

// The ground is a square centred on the origin, so its edges lie at -30 and 30. Ground, landscape
// and fence follow this value; the positions of the other pieces are plain numbers and do not.
constexpr float GroundSide = 60;
constexpr platform::Color Turf{0.36f, 0.61f, 0.26f, 1};

void BuildSun(platform::Scene& scene) {
    auto& sun = scene.CreateObject("Sun");
    // High and to the camera's left behind it at the start, so the faces we see are lit.
    sun.Node().SetPosition({-18, 30, -14});
    // Aimed after it is placed, because the direction depends on where the node stands.
    sun.Node().LookAt({0, 0, 0});
    auto& light = sun.AddComponent<platform::Light>();
    light.SetColor({1.0f, 0.93f, 0.8f, 1});
    light.SetIntensity(1.0f);
    light.SetAmbient({0.52f, 0.6f, 0.76f, 1}, {0.36f, 0.32f, 0.27f, 1});
}

void BuildLedge(platform::Scene& scene) {
    auto& ledge = BuildBox(scene, "Ledge", {-10, 1, 0}, {6, 2, 6});
    // The box reaches from y = 0 to y = 2. The turf is centred 1.04 above its middle and 0.1
    // thick, so it sinks 0.01 into the box and rises 0.09 over it, with a rim of 0.1 on each side.
    AddShape(scene, ledge, "Turf", "box", Turf, {0, 1.04f, 0}, {6.2f, 0.1f, 6.2f});
    MarkStatic(ledge);
}

void BuildRamp(platform::Scene& scene) {
    auto& ramp = BuildBox(scene, "Ramp", {10, 1, 0}, {4, 0.5f, 10}, {-15, 0, 0}, {0.72f, 0.5f, 0.3f, 1});
    // Treads sit at z = -4.2, -2.5, -0.8, 0.9, 2.6 and 4.3 along a ramp 10 long. At 0.26 above the
    // middle of a slab 0.5 thick, they stand just proud of its surface.
    for (int i = 0; i < 6; ++i)
        AddShape(scene, ramp, "Tread", "box", {0.58f, 0.38f, 0.22f, 1},
                 {0, 0.26f, -4.2f + static_cast<float>(i) * 1.7f}, {3.9f, 0.03f, 0.4f});
    MarkStatic(ramp);
}

// A rail fence just inside the ground's edge. Its collider stands higher than it looks, so a
// jump does not clear it; a flight over it ends in the failsafe below.
void BuildFence(platform::Scene& scene) {
    constexpr float Inset = 0.5f, ColliderHeight = 2.5f;
    // 30 - 0.5 = 29.5, the distance of each fence line from the centre.
    constexpr float Half = GroundSide * 0.5f - Inset;
    constexpr platform::Color Wood{0.55f, 0.38f, 0.22f, 1};
    constexpr platform::Color WoodDark{0.45f, 0.3f, 0.17f, 1};
    platform::SceneBatch batch(scene);
    auto& fence = scene.CreateObject("Fence");
    for (int side = 0; side < 4; ++side) {
        // Sides north, east, south, west; each runs along x (north/south) or z (east/west).
        const bool alongX = side % 2 == 0;
        // Sides 0 and 1 lie on the positive half of their axis, 2 and 3 on the negative, which
        // gives +z, +x, -z, -x in turn.
        const float sign = side < 2 ? 1.0f : -1.0f;
        const float edge = GroundSide * 0.5f;
        // The east side leaves the opening the location's second paywall fills.
        std::vector<std::pair<float, float>> runs = {{-edge, edge}};
        // The east side runs along z, so x and y of EastOpening are read here as the z where the
        // gap begins and ends.
        if (side == 1) runs = {{-edge, EastOpening.x}, {EastOpening.y, edge}};
        for (const auto& [from, to] : runs) {
            // A full side has mid 0 and span 60. Runs reach the ground's edge at 30 while the
            // lines stand at 29.5, so neighbouring sides cross at the corners and leave no gap.
            const float mid = (from + to) * 0.5f, span = to - from;
            const Vec3 center = alongX ? Vec3(mid, 0, sign * Half) : Vec3(sign * Half, 0, mid);
            auto& part = scene.CreateObject("FenceSide", &fence);
            part.Node().SetPosition(center);
            // Each vector has one non-zero axis, so adding them up gives a box: (60, 2.5, 0.3) for
            // the north collider.
            const Vec3 length = alongX ? Vec3(span, 0, 0) : Vec3(0, 0, span);
            const Vec3 across = alongX ? Vec3(0, 0, 0.3f) : Vec3(0.3f, 0, 0);
            auto& wall = part.AddComponent<platform::BoxCollider>();
            wall.SetSize(length + across + Vec3(0, ColliderHeight, 0));
            // Raised by half its height so that the collider's foot rests at y = 0.
            wall.SetCenter({0, ColliderHeight * 0.5f, 0});
            for (float rail : {0.45f, 0.9f})
                AddShape(scene, part, "Rail", "box", Wood, {0, rail, 0},
                         length + Vec3(0, 0.1f, 0) + across * 0.3f);
            // Steps over the whole side, not the run, so both parts of a split side share one
            // spacing: -29.5, -26.5 and so on up to 27.5. Posts outside the current run are
            // skipped.
            for (float t = -Half; t <= Half + 0.01f; t += 3) {
                if (t < from || t > to) continue;
                // The part's node stands at the middle of its run, so mid is taken off to get a
                // local position.
                const Vec3 at = alongX ? Vec3(t - mid, 0.55f, 0) : Vec3(0, 0.55f, t - mid);
                AddShape(scene, part, "Post", "cylinder", WoodDark, at, {0.16f, 0.55f, 0.16f});
            }
        }
    }
    MarkStatic(fence);
}

// Whatever gets past the fence falls into this and comes back to the start at rest.
void BuildFailsafe(platform::Scene& scene, Vec3 respawn) {
    platform::SceneBatch batch(scene);
    auto& pit = scene.CreateObject("Failsafe");
    // The volume is 4 high and spans y = -16 to -12, well under the ground. Its sides of 1000
    // against the ground's 60 also catch a fall that drifts far outward.
    pit.Node().SetPosition({0, -14, 0});
    auto& volume = pit.AddComponent<platform::BoxCollider>();
    volume.SetTrigger(true);
    volume.SetSize({1000, 4, 1000});
    pit.AddComponent<CharacterFailsafe>(CharacterFailsafeDef{.Respawn = respawn});
}

void BuildDecor(platform::Scene& scene) {
    BuildLandscape(scene, GroundSide);
    // The landscape is looked up by name; if no object has that name, nothing is marked.
    if (platform::SceneObject* land = scene.Find("Landscape")) MarkStatic(*land);
    const Vec3 trees[] = {{-20, 0, 14}, {-24, 0, 4}, {-17, 0, -20}, {19, 0, 16},  {24, 0, -6},
                          {15, 0, -22}, {-8, 0, 24}, {9, 0, 25},    {-26, 0, -8}, {26, 0, 24}};
    // The count is written out, so a tree added to the list also needs a higher limit here. Sizes
    // repeat as 0.8, 1.0, 1.2.
    for (int i = 0; i < 10; ++i)
        MarkStatic(BuildTree(scene, trees[i], 0.8f + static_cast<float>(i % 3) * 0.2f));
    const Vec3 rocks[] = {{-4, 0, 14}, {6, 0, 13},   {-14, 0, -6}, {14, 0, 7},
                          {3, 0, -16}, {-22, 0, 22}, {21, 0, -16}};
    // Sizes repeat as 0.8, 1.25, 1.7, and the last argument climbs from 0 to 300 in steps of 50,
    // so rocks of equal size still differ.
    for (int i = 0; i < 7; ++i)
        MarkStatic(
            BuildRock(scene, rocks[i], 0.8f + static_cast<float>(i % 3) * 0.45f, static_cast<float>(i) * 50));
    MarkStatic(BuildCrystal(scene, {-6.5f, 0, 11}, 1.3f, false));
    // y = 2 is the top of the ledge's box, so this one depends on BuildLedge's numbers.
    MarkStatic(BuildCrystal(scene, {-13, 2, 2}, 1.0f, true));
    MarkStatic(BuildCrystal(scene, {13, 0, 12}, 1.5f, true));
    MarkStatic(BuildCrystal(scene, {-9, 0, -16}, 1.2f, false));
    MarkStatic(BuildCrystal(scene, {18, 0, 2}, 1.1f, false));
}

}  // namespace

ArenaParts BuildArena(platform::Scene& scene) {
    auto& world = scene.CreateObject("World");
    world.SetTag("World");

    BuildSun(scene);
    // Centred at -0.5 and 1 thick, so the surface is at y = 0, the level the other heights are
    // measured from.
    MarkStatic(BuildBox(scene, "Ground", {0, -0.5f, 0}, {GroundSide, 1, GroundSide}, {0, 0, 0}, Turf));
    BuildLedge(scene);
    BuildRamp(scene);
    BuildMovingPlatform(scene, {-3, 1.25f, -10}, {3, 0.5f, 3}, {6, 0, 0}, 2);
    // The object returned hangs below a parent, and it is the parent that is marked. The wall must
    // therefore keep one.
    MarkStatic(BuildClimbWall(scene, {0, 0, 10}, {4, 6, 1}).Object().Node().Parent()->Object());
    BuildTrampoline(scene, {5, 0.5f, 5}, 10);
    BuildPickup(scene, {-5, 1, 5}, 0);
    BuildDecor(scene);
    ArenaParts parts;
    BuildFence(scene);
    // Respawn is 1 above the start point.
    BuildFailsafe(scene, parts.start + Vec3(0, 1, 0));
    return parts;
}

}  // namespace content
