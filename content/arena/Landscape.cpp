#include "arena/Landscape.h"

#include <cmath>

#include "common/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

constexpr Color GrassDark{0.31f, 0.54f, 0.22f, 1};
constexpr Color Meadow{0.33f, 0.56f, 0.25f, 1};
constexpr Color Path{0.76f, 0.63f, 0.42f, 1};
constexpr Color Hill{0.27f, 0.48f, 0.25f, 1};
constexpr Color Mountain{0.5f, 0.56f, 0.66f, 1};

}  // namespace

void BuildLandscape(Scene& scene, float groundSide) {
    platform::SceneBatch batch(scene);
    auto& land = scene.CreateObject("Landscape");
    // Patches sit a hair above the ground's top so they never fight it for depth.
    constexpr float Tile = 6;
    const int tiles = static_cast<int>(groundSide / Tile);
    const float first = -groundSide * 0.5f + Tile * 0.5f;
    for (int x = 0; x < tiles; ++x)
        for (int z = 0; z < tiles; ++z) {
            if ((x + z) % 2 == 0) continue;
            AddShape(scene, land, "Patch", "box", GrassDark,
                     {first + static_cast<float>(x) * Tile, 0.005f, first + static_cast<float>(z) * Tile},
                     {Tile, 0.01f, Tile});
        }
    // Paths from the start to the wall, the ledge and the ramp.
    AddShape(scene, land, "Path", "box", Path, {0, 0.012f, -9}, {2.4f, 0.01f, 38});
    AddShape(scene, land, "Path", "box", Path, {0, 0.024f, 0}, {18, 0.01f, 2.4f});
    // The meadow lies just below the ground's top, so it only shows beyond the ground's edge.
    AddShape(scene, land, "Meadow", "plane", Meadow, {0, -0.04f, 0}, {40, 1, 40});
    const float ring = groundSide * 0.5f;
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.4488f + 0.2f;  // 2π / 14
        const float r = ring + 28 + static_cast<float>(i % 3) * 9;
        const float s = 14 + static_cast<float>((i * 7) % 5) * 4;
        AddShape(scene, land, "Hill", "dome", Hill, {std::cos(a) * r, -s * 0.18f, std::sin(a) * r},
                 {s * 1.8f, s * 0.7f, s * 1.4f}, {0, static_cast<float>(i) * 37, 0});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.047f + 0.5f;
        const float r = ring + 80;
        const float s = 30 + static_cast<float>(i % 3) * 12;
        AddShape(scene, land, "Mountain", "dome", Mountain, {std::cos(a) * r, -s * 0.35f, std::sin(a) * r},
                 {s * 2.2f, s * 1.5f, s * 1.8f}, {0, static_cast<float>(i) * 61, 0});
    }
}

}  // namespace content
