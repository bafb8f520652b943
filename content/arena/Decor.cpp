/*
 * Builds rocks, trees and crystal clusters from simple shapes hung under one parent object.
 * Offsets and dimensions are multiplied by size while angles are not, so a prop keeps its
 * proportions at any size. Rock and tree get a single simple collider on the parent instead of one
 * fitted to their shapes; the crystal's parent gets none. Each parent also carries a CameraFader.
 */
#include "arena/Decor.h"

#include "character/CameraFader.h"
#include "common/Shapes.h"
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

constexpr Color SlabBrown{0.52f, 0.46f, 0.38f, 1};
constexpr Color SlabLight{0.62f, 0.56f, 0.47f, 1};
constexpr Color Moss{0.34f, 0.52f, 0.2f, 1};
constexpr Color MossLight{0.45f, 0.62f, 0.26f, 1};
constexpr Color Bark{0.45f, 0.3f, 0.18f, 1};
constexpr Color Leaves{0.2f, 0.52f, 0.22f, 1};
constexpr Color LeavesLight{0.3f, 0.62f, 0.25f, 1};

// Scales the colour channels and leaves alpha at 1, so the glow keeps the hue of c.
Color Emissive(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, 1};
}

}  // namespace

// Flat slabs of weathered stone under a cap of moss: nothing like the lumpy grey diggables, so
// a player does not strike at scenery.
SceneObject& BuildRock(Scene& scene, Vec3 position, float size, float yaw) {
    platform::SceneBatch batch(scene);
    auto& rock = scene.CreateObject("Rock");
    rock.Node().SetPosition(position);
    rock.Node().SetEulerAngles({0, yaw, 0});
    // The sphere is centred on the ground point, so half of it is buried and it rises 0.45 of
    // size: 0.9 for a rock of size 2.
    rock.AddComponent<platform::SphereCollider>().SetRadius(size * 0.45f);
    rock.AddComponent<CameraFader>();
    // Leaving the small tilts aside, this slab spans -0.01 to 0.21 of size in height and the next
    // one 0.2 to 0.4, so they overlap slightly and no gap shows between them.
    AddShape(scene, rock, "Slab", "box", SlabBrown, {0, size * 0.1f, 0}, Vec3(1.5f, 0.22f, 1.1f) * size,
             {0, 0, 2});
    AddShape(scene, rock, "Slab", "box", SlabLight, {size * 0.12f, size * 0.3f, -size * 0.05f},
             Vec3(1.05f, 0.2f, 0.8f) * size, {0, 28, -3});
    AddShape(scene, rock, "Moss", "sphere", Moss, {size * 0.05f, size * 0.42f, 0},
             Vec3(0.95f, 0.14f, 0.7f) * size, {0, 28, 0});
    AddShape(scene, rock, "Moss", "sphere", MossLight, {-size * 0.55f, size * 0.22f, size * 0.2f},
             Vec3(0.5f, 0.12f, 0.45f) * size);
    return rock;
}

SceneObject& BuildTree(Scene& scene, Vec3 position, float size) {
    platform::SceneBatch batch(scene);
    auto& tree = scene.CreateObject("Tree");
    tree.Node().SetPosition(position);
    auto& trunk = tree.AddComponent<platform::CapsuleCollider>();
    // The centre is at half the height, which puts the capsule's foot on the ground: at size 2 it
    // is 6 tall, centred at 3, and spans 0 to 6.
    trunk.SetRadius(0.3f * size);
    trunk.SetHeight(3 * size);
    trunk.SetCenter({0, 1.5f * size, 0});
    tree.AddComponent<CameraFader>();
    AddShape(scene, tree, "Trunk", "cylinder", Bark, Vec3(0, 1.2f, 0) * size, Vec3(0.4f, 1.2f, 0.4f) * size);
    AddShape(scene, tree, "Crown", "sphere", Leaves, Vec3(0, 3.1f, 0) * size, Vec3(2.6f, 2.3f, 2.6f) * size);
    AddShape(scene, tree, "Crown", "sphere", LeavesLight, Vec3(0.5f, 4.0f, -0.3f) * size,
             Vec3(1.7f, 1.6f, 1.7f) * size);
    AddShape(scene, tree, "Crown", "sphere", Leaves, Vec3(-0.7f, 3.6f, 0.5f) * size,
             Vec3(1.5f, 1.4f, 1.5f) * size);
    return tree;
}

SceneObject& BuildCrystal(Scene& scene, Vec3 position, float size, bool cyan) {
    platform::SceneBatch batch(scene);
    const Color color = cyan ? Color{0.3f, 0.9f, 0.95f, 1} : Color{0.66f, 0.36f, 0.95f, 1};
    auto& cluster = scene.CreateObject("Crystal");
    cluster.Node().SetPosition(position);
    cluster.AddComponent<CameraFader>();
    struct Shard {
        Vec3 at, scale, euler;
    };
    // Upright shards leaning out from a common root, each turned about its own axis.
    const Shard shards[] = {{{0, 0.6f, 0}, {0.34f, 1.3f, 0.34f}, {0, 45, 4}},
                            {{0.28f, 0.38f, 0.05f}, {0.24f, 0.8f, 0.24f}, {0, 20, -22}},
                            {{-0.26f, 0.34f, 0.1f}, {0.22f, 0.7f, 0.22f}, {8, 60, 20}},
                            {{0.05f, 0.3f, -0.26f}, {0.2f, 0.6f, 0.2f}, {-22, 10, 4}},
                            {{0.02f, 0.25f, 0.28f}, {0.16f, 0.5f, 0.16f}, {20, 35, -6}}};
    // Both the offset and the scale grow with size; scaling only one would pull the shards apart
    // or bunch them together.
    for (const Shard& s : shards) {
        auto& shard = AddShape(scene, cluster, "Shard", "box", color, s.at * size, s.scale * size, s.euler);
        auto& material = shard.GetComponent<platform::MeshRenderer>()->GetMaterial();
        // A third or so of the base colour is given off as light: cyan's 0.9 green becomes 0.315.
        material.Emission = Emissive(color, 0.35f);
        material.Smoothness = 0.9f;
        material.Specular = 0.8f;
    }
    return cluster;
}

}  // namespace content
