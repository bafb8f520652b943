/*
 * Draws the arena's look from library meshes: the miner, rocks, trees, crystals and the landscape.
 * Everything visible goes through AddShape, which creates a child node with a pose, a material and
 * its parent's layer. Physics stays apart from the drawing: only the rock and the tree get a
 * collider, placed on their unscaled root, while size is multiplied into the shapes' offsets and
 * scales. The numbers are hand-placed overlaps, so moving one part can open a gap beside it or
 * bring two surfaces to the same depth.
 */
#include "templates/Props.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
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

constexpr Color GrassDark{0.31f, 0.54f, 0.22f, 1};
constexpr Color Meadow{0.33f, 0.56f, 0.25f, 1};
constexpr Color Path{0.76f, 0.63f, 0.42f, 1};
constexpr Color Hill{0.27f, 0.48f, 0.25f, 1};
constexpr Color Mountain{0.5f, 0.56f, 0.66f, 1};

constexpr Color RockGrey{0.56f, 0.55f, 0.56f, 1};
constexpr Color Bark{0.45f, 0.3f, 0.18f, 1};
constexpr Color Leaves{0.2f, 0.52f, 0.22f, 1};
constexpr Color LeavesLight{0.3f, 0.62f, 0.25f, 1};

// Scales the colour but keeps alpha at 1, so a weaker glow does not turn transparent.
Color Emissive(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

}  // namespace

// The layer is copied once, at creation: a later change on the parent does not reach the shape
// unless it is applied recursively. The scale stays on the shape's own node, so hang further parts
// under the parent to keep them undistorted.
SceneObject& AddShape(Scene& scene, SceneObject& parent, const char* name, const char* mesh, Color color,
                      Vec3 position, Vec3 scale, Vec3 euler) {
    auto& shape = scene.CreateObject(name, &parent);
    shape.Node().SetLocalPosition(position);
    shape.Node().SetLocalEulerAngles(euler);
    shape.Node().SetLocalScale(scale);
    platform::Material material;
    material.baseColor = color;
    shape.AddComponent<platform::MeshRenderer>(mesh, material);
    // Dressing takes the layer of what it dresses, so cameras cull both alike.
    shape.SetLayer(parent.Layer());
    return shape;
}

// The parts join by overlapping: the legs reach up to -0.5 and the body down to -0.58, while the
// head starts at 0.16, below the body's top at 0.22.
void DressCharacter(Scene& scene, SceneObject& skin) {
    platform::SceneBatch batch(scene);
    auto& model = scene.CreateObject("Miner", &skin);
    // Legs and boots: the feet touch the ground 1 m below the node, where the hover holds it.
    for (float side : {-1.0f, 1.0f}) {
        AddShape(scene, model, "Leg", "capsule", MinerTrousers, {side * 0.14f, -0.72f, 0},
                 {0.22f, 0.22f, 0.22f});
        // Centred at -0.93 and 0.14 high, the boot ends exactly at -1, which is the ground while
        // the character hovers.
        AddShape(scene, model, "Boot", "box", Boot, {side * 0.14f, -0.93f, 0.05f}, {0.22f, 0.14f, 0.32f});
    }
    auto& body = AddShape(scene, model, "Body", "capsule", MinerShirt, {0, -0.18f, 0}, {0.66f, 0.4f, 0.56f});
    // Of the miner's shapes only the body is marked, so the figure casts one blob instead of one
    // for each part.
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
        // The shift of 0.02 is not mirrored, so both glints sit to the same side, at x = -0.09 and
        // 0.13, as if lit by one source.
        AddShape(scene, model, "Glint", "sphere", {1, 1, 1, 1}, {side * 0.11f + 0.02f, 0.5f, 0.275f},
                 {0.035f, 0.035f, 0.02f});
    }
    AddShape(scene, model, "Nose", "sphere", {0.97f, 0.66f, 0.52f, 1}, {0, 0.4f, 0.27f},
             {0.09f, 0.08f, 0.08f});

    AddShape(scene, model, "Helmet", "sphere", HelmetYellow, {0, 0.6f, -0.01f}, {0.62f, 0.44f, 0.62f});
    AddShape(scene, model, "Brim", "cylinder", HelmetYellow, {0, 0.58f, 0.04f}, {0.7f, 0.025f, 0.74f});
    // The quarter turn about X points the cylinder's axis along Z, so its round face looks forward
    // like a headlamp.
    auto& lamp = AddShape(scene, model, "Lamp", "cylinder", {1, 1, 0.85f, 1}, {0, 0.66f, 0.3f},
                          {0.14f, 0.03f, 0.14f}, {90, 0, 0});
    lamp.GetComponent<platform::MeshRenderer>()->GetMaterial().emission = {0.9f, 0.85f, 0.5f, 1};

    // The pickaxe hangs at the right hip, head up, pick pointing forward.
    auto& pickaxe = scene.CreateObject("Pickaxe", &model);
    // This node is not made by AddShape, so it takes the layer here; the four parts below then
    // copy it. Its tilt swings them as one piece.
    pickaxe.SetLayer(model.Layer());
    pickaxe.Node().SetLocalPosition({0.52f, -0.22f, 0.05f});
    // Turned a little out of line with the walk, so the head shows from behind as well.
    pickaxe.Node().SetLocalEulerAngles({12, 35, -10});
    AddShape(scene, pickaxe, "Handle", "cylinder", Handle, {0, 0, 0}, {0.07f, 0.46f, 0.07f});
    AddShape(scene, pickaxe, "Head", "box", Steel, {0, 0.44f, 0}, {0.11f, 0.11f, 0.5f});
    // The two tips continue the 0.5 m head at either end, and the opposite pitch makes both droop
    // away from it.
    AddShape(scene, pickaxe, "Pick", "box", Steel, {0, 0.4f, 0.3f}, {0.08f, 0.08f, 0.18f}, {25, 0, 0});
    AddShape(scene, pickaxe, "Pick", "box", Steel, {0, 0.4f, -0.3f}, {0.08f, 0.08f, 0.18f}, {-25, 0, 0});
}

// The yaw turns only the look in effect, as the collider is a sphere. For a size of 2 the main
// stone spans from -0.4 to 1, sunk into the ground so that no gap shows beneath it, and the
// collider's radius is 0.9.
SceneObject& BuildRock(Scene& scene, Vec3 position, float size, float yaw) {
    platform::SceneBatch batch(scene);
    auto& rock = scene.CreateObject("Rock");
    rock.Node().SetPosition(position);
    rock.Node().SetEulerAngles({0, yaw, 0});
    rock.AddComponent<platform::SphereCollider>().SetRadius(size * 0.45f);
    AddShape(scene, rock, "Stone", "sphere", RockGrey, {0, size * 0.15f, 0}, Vec3(1.3f, 0.7f, 1.0f) * size);
    AddShape(scene, rock, "Stone", "sphere", {0.5f, 0.49f, 0.5f, 1}, Vec3(0.45f, 0.1f, 0.3f) * size,
             Vec3(0.7f, 0.5f, 0.6f) * size, {0, 30, 0});
    return rock;
}

SceneObject& BuildTree(Scene& scene, Vec3 position, float size) {
    platform::SceneBatch batch(scene);
    auto& tree = scene.CreateObject("Tree");
    tree.Node().SetPosition(position);
    // The capsule stands on the ground and reaches 3 m at size 1, overlapping the lower crown; the
    // rest of the crown has no collision. It is wider than the drawn trunk, 0.3 against 0.2 in
    // radius.
    auto& trunk = tree.AddComponent<platform::CapsuleCollider>();
    trunk.SetRadius(0.3f * size);
    trunk.SetHeight(3 * size);
    trunk.SetCenter({0, 1.5f * size, 0});
    AddShape(scene, tree, "Trunk", "cylinder", Bark, Vec3(0, 1.2f, 0) * size, Vec3(0.4f, 1.2f, 0.4f) * size);
    AddShape(scene, tree, "Crown", "sphere", Leaves, Vec3(0, 3.1f, 0) * size, Vec3(2.6f, 2.3f, 2.6f) * size);
    AddShape(scene, tree, "Crown", "sphere", LeavesLight, Vec3(0.5f, 4.0f, -0.3f) * size,
             Vec3(1.7f, 1.6f, 1.7f) * size);
    AddShape(scene, tree, "Crown", "sphere", Leaves, Vec3(-0.7f, 3.6f, 0.5f) * size,
             Vec3(1.5f, 1.4f, 1.5f) * size);
    return tree;
}

// No collider is added, so the cluster does not block movement. The table is laid out for size 1:
// offsets and scales grow with size while the angles stay, which keeps the cluster's proportions.
SceneObject& BuildCrystal(Scene& scene, Vec3 position, float size, bool cyan) {
    platform::SceneBatch batch(scene);
    const Color color = cyan ? Color{0.3f, 0.9f, 0.95f, 1} : Color{0.66f, 0.36f, 0.95f, 1};
    auto& cluster = scene.CreateObject("Crystal");
    cluster.Node().SetPosition(position);
    struct Shard {
        Vec3 at, scale, euler;
    };
    // Upright shards leaning out from a common root, each turned about its own axis.
    const Shard shards[] = {{{0, 0.6f, 0}, {0.34f, 1.3f, 0.34f}, {0, 45, 4}},
                            {{0.28f, 0.38f, 0.05f}, {0.24f, 0.8f, 0.24f}, {0, 20, -22}},
                            {{-0.26f, 0.34f, 0.1f}, {0.22f, 0.7f, 0.22f}, {8, 60, 20}},
                            {{0.05f, 0.3f, -0.26f}, {0.2f, 0.6f, 0.2f}, {-22, 10, 4}},
                            {{0.02f, 0.25f, 0.28f}, {0.16f, 0.5f, 0.16f}, {20, 35, -6}}};
    for (const Shard& s : shards) {
        auto& shard = AddShape(scene, cluster, "Shard", "box", color, s.at * size, s.scale * size, s.euler);
        auto& material = shard.GetComponent<platform::MeshRenderer>()->GetMaterial();
        // The glow is a share of the shard's own colour: cyan's green of 0.9 gives 0.315.
        material.emission = Emissive(color, 0.35f);
        material.smoothness = 0.9f;
        material.specular = 0.8f;
    }
    return cluster;
}

void BuildLandscape(Scene& scene, float groundSide) {
    platform::SceneBatch batch(scene);
    auto& land = scene.CreateObject("Landscape");
    // Patches sit a hair above the ground's top so they never fight it for depth.
    constexpr float Tile = 6;
    // Only whole tiles are laid, counted from the -X, -Z corner. A side of 60 gives 10 tiles with
    // centres from -27 to 27; a side that is not a multiple of 6 leaves a bare strip at the far
    // edges.
    const int tiles = static_cast<int>(groundSide / Tile);
    const float first = -groundSide * 0.5f + Tile * 0.5f;
    for (int x = 0; x < tiles; ++x)
        for (int z = 0; z < tiles; ++z) {
            // Every second cell is left out so the ground itself forms the other colour of the
            // checker.
            if ((x + z) % 2 == 0) continue;
            AddShape(scene, land, "Patch", "box", GrassDark,
                     {first + static_cast<float>(x) * Tile, 0.005f, first + static_cast<float>(z) * Tile},
                     {Tile, 0.01f, Tile});
        }
    // Paths from the start to the wall, the ledge and the ramp.
    AddShape(scene, land, "Path", "box", Path, {0, 0.012f, -9}, {2.4f, 0.01f, 38});
    // Raised above the first path: that one's top is at 0.017 and this one's underside at 0.019,
    // so they do not flicker where they cross.
    AddShape(scene, land, "Path", "box", Path, {0, 0.024f, 0}, {18, 0.01f, 2.4f});
    // The meadow lies just below the ground's top, so it only shows beyond the ground's edge.
    AddShape(scene, land, "Meadow", "plane", Meadow, {0, -0.04f, 0}, {40, 1, 40});
    const float ring = groundSide * 0.5f;
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.4488f + 0.2f;  // 2π / 14
        // The remainders vary distance and size without random numbers, so the horizon is the same
        // on every build. For i = 1 the hill stands 37 m beyond ring with s = 14 + 2 * 4 = 22.
        const float r = ring + 28 + static_cast<float>(i % 3) * 9;
        const float s = 14 + static_cast<float>((i * 7) % 5) * 4;
        AddShape(scene, land, "Hill", "sphere", Hill, {std::cos(a) * r, -s * 0.18f, std::sin(a) * r},
                 {s * 1.8f, s * 0.7f, s * 1.4f}, {0, static_cast<float>(i) * 37, 0});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.047f + 0.5f;
        const float r = ring + 80;
        const float s = 30 + static_cast<float>(i % 3) * 12;
        // The centre is sunk by 0.35 s and the half height is 0.75 s, so the peak rises 0.4 s: 12
        // m for the smallest and 21.6 m for the largest.
        AddShape(scene, land, "Mountain", "sphere", Mountain, {std::cos(a) * r, -s * 0.35f, std::sin(a) * r},
                 {s * 2.2f, s * 1.5f, s * 1.8f}, {0, static_cast<float>(i) * 61, 0});
    }
}

}  // namespace content
