/*
 * Turns a table of rock kinds into diggable objects in a scene. BuildMiningArea creates the shared
 * containers and the registry first, then BuildQuarry looks up each spot's kind and passes it to
 * BuildDiggable. That function assembles the rock, its model, particle bursts, ground ring and
 * health bar, gathers pointers to them in one CoinDigableDef, and adds the CoinDigable last, when
 * everything it refers to exists. Sizes nearly all derive from the kind's size, so one number
 * scales model, collider, ring and shards together. The health bars are the exception in the
 * hierarchy: they hang on a screen canvas found by name and shared by all rocks.
 */
#include "mining/Diggables.h"

#include <cmath>
#include <memory>

#include "character/CameraFader.h"
#include "character/RaycastInteractionTarget.h"
#include "common/Shapes.h"
#include "mining/CoinDigable.h"
#include "mining/DigableCircle.h"
#include "mining/DigableUI.h"
#include "mining/DropUICanvas.h"
#include "mining/Drops.h"
#include "mining/LocationDependencies.h"
#include "mining/MineObject.h"
#include "mining/ParticleEffect.h"
#include "mining/ParticleEffectPool.h"
#include "mining/SplittedCurrency.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "values/Currencies.h"
#include "values/Synchronizer.h"

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

// A hit squashes the model, which springs back to its shape over a quarter of a second.
class HitPunch : public platform::Component {
public:
    static constexpr float Duration = 0.25f;
    // Starting again during a punch restarts it from the full squash; hits do not add up.
    void Play() {
        _time = 0;
        _running = true;
        Node().SetLocalScale(Squashed);
    }
    // Quadratic ease-out: fast at first, slow at the end. Halfway, at 0.125 s, eased is 1 - 0.5 *
    // 0.5 = 0.75, so the width is 0.86 + 0.14 * 0.75 = 0.965. Clamping t to 1 keeps a long frame
    // from overshooting, and the step with t = 1 sets the resting shape before the punch stops.
    void Frame() override {
        if (!_running) return;
        _time += platform::Time::DeltaTime();
        const float t = std::min(_time / Duration, 1.0f);
        const float eased = 1 - (1 - t) * (1 - t);
        Node().SetLocalScale(Squashed + (Vec3(1) - Squashed) * eased);
        _running = t < 1;
    }
    void Describe(platform::Description& d) const override { d.Set("playing", _running); }

private:
    // Narrower and taller than at rest. The punch returns to a scale of 1, so the object it sits
    // on must have that as its normal scale; the kind's size therefore goes into the shapes and
    // not into the model object.
    static constexpr Vec3 Squashed{0.86f, 1.1f, 0.86f};
    float _time = 0;
    bool _running = false;
};

constexpr const char* BarCanvasName = "DigableBars";
constexpr const char* CircleContainerName = "DigableCircles";
constexpr int HitEffects = 3;

// Glow does two things: it scales the colour into the emission, and any value above zero switches
// the surface to the shiny settings. With 0.35, a red of 1.0 emits 0.35; with the default 0 the
// emission is black and the surface dull.
SceneObject& Shape(platform::Scene& scene, SceneObject& parent, const char* mesh, Color color, Vec3 position,
                   Vec3 scale, Vec3 euler = {0, 0, 0}, float glow = 0) {
    platform::Material material;
    material.BaseColor = color;
    material.Emission = {color.R * glow, color.G * glow, color.B * glow, 1};
    material.Smoothness = glow > 0 ? 0.8f : 0.15f;
    material.Specular = glow > 0 ? 0.6f : 0.1f;
    return AddShapeWithMaterial(scene, parent, "Shape", mesh, material, position, scale, euler, true);
}

// Alpha is left alone and nothing is clamped. The lightest rock red here, 0.72, becomes 0.792 at
// the factor 1.1, still below 1.
Color Shade(Color c, float k) {
    return {c.R * k, c.G * k, c.B * k, c.A};
}

// Lumpy stone: a few squashed spheres; ore chunks or crystals stick out of the richer kinds.
void BuildModel(platform::Scene& scene, SceneObject& model, const DigableKind& kind) {
    // All positions and scales below are for a kind of size 1 and are multiplied by s, so the
    // proportions stay the same at any size.
    const float s = kind.size;
    if (kind.look != DigableLook::Crystal) {
        Shape(scene, model, "sphere", kind.rock, {0, 0.32f * s, 0}, Vec3(1.15f, 0.75f, 1.0f) * s);
        Shape(scene, model, "sphere", Shade(kind.rock, 0.85f), {0.28f * s, 0.22f * s, -0.18f * s},
              Vec3(0.6f, 0.5f, 0.55f) * s, {0, 30, 0});
        Shape(scene, model, "sphere", Shade(kind.rock, 1.1f), {-0.25f * s, 0.45f * s, 0.12f * s},
              Vec3(0.55f, 0.45f, 0.5f) * s, {0, -20, 0});
    } else {
        // Crystals get just a low, flat base, since the spikes make up the height.
        Shape(scene, model, "sphere", kind.rock, {0, 0.15f * s, 0}, Vec3(1.0f, 0.35f, 0.9f) * s);
    }
    if (kind.look == DigableLook::Vein) {
        // Chunk centres near the surface of the spheres above. The turn grows with the index, so
        // no two chunks face the same way: the fourth gets 111 and 159 degrees.
        const Vec3 chunks[] = {{0.35f, 0.5f, 0.3f},
                               {-0.38f, 0.35f, 0.28f},
                               {0.05f, 0.7f, -0.2f},
                               {0.42f, 0.3f, -0.3f},
                               {-0.2f, 0.6f, -0.35f}};
        for (int i = 0; i < 5; ++i)
            Shape(scene, model, "box", kind.ore, chunks[i] * s, Vec3(0.26f, 0.2f, 0.24f) * s,
                  {static_cast<float>(i) * 37, static_cast<float>(i) * 53, 20}, 0.35f);
    } else if (kind.look == DigableLook::Crystal) {
        // The three arrays are read with the same index, so they must keep the same length and
        // order. The middle spike stands upright, with its centre at 0.6, half its height of 1.2;
        // the others lean.
        const Vec3 spikes[] = {
            {0, 0.6f, 0}, {0.3f, 0.45f, 0.1f}, {-0.28f, 0.42f, 0.12f}, {0.05f, 0.4f, -0.3f}};
        const Vec3 tilts[] = {{0, 0, 0}, {0, 20, -28}, {0, -15, 30}, {-30, 40, 0}};
        const float heights[] = {1.2f, 0.8f, 0.85f, 0.7f};
        // The extra 45 degrees about the vertical axis come on top of each tilt, so the second
        // spike is turned by 65.
        for (int i = 0; i < 4; ++i)
            Shape(scene, model, "box", kind.ore, spikes[i] * s, Vec3(0.24f, heights[i], 0.24f) * s,
                  tilts[i] + Vec3(0, 45, 0), 0.45f);
    }
}

// Returned inactive, half a metre above the parent's origin. The caller decides through shard
// count, size and speed whether it is a small hit burst or the larger breaking one.
ParticleEffect& Burst(platform::Scene& scene, SceneObject& parent, Color color, int shards, float size,
                      float speed) {
    auto& object = scene.CreateObject("Burst", &parent);
    object.Node().SetLocalPosition({0, 0.5f, 0});
    ParticleEffectDef def;
    def.Color = color;
    def.ShardCount = shards;
    def.ShardSize = size;
    def.Speed = speed;
    auto& effect = object.AddComponent<ParticleEffect>(def);
    object.SetActive(false);
    return effect;
}

// Finds the canvas by name or makes it, so any number of rocks share one and a rock can be built
// before the mining dependencies are.
SceneObject& BarCanvas(platform::Scene& scene) {
    if (SceneObject* found = scene.Find(BarCanvasName)) return *found;
    auto& object = scene.CreateObject(BarCanvasName);
    auto& canvas = object.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.SortOrder = 5;  // under the controls
    return object;
}

// Never a tap target, so a bar floating over a rock does not take the tap meant for it.
platform::Image& BarImage(platform::Scene& scene, SceneObject& parent, const char* name, Color color,
                          Vec2 size, bool filled) {
    auto& object = scene.CreateObject(name, &parent);
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SizeDelta = size;
    auto& image = object.AddComponent<platform::Image>();
    image.Color = color;
    image.RaycastTarget = false;
    if (filled) {
        // A plain rectangle: the renderer's nine-sliced rounded sprite draws whole whatever the
        // fill, which left the bar looking full at any health.
        image.FillMethod = platform::ImageFillMethod::Horizontal;
        image.FillOrigin = 0;
    } else {
        image.SpriteSheet = "roundedRect";
        image.Sprite = 0;
    }
    return image;
}

// The bar is a child of the canvas and not of the rock, so it does not inherit the rock's
// transform; it gets the rock as its anchor instead. The model must be fully built before this
// call, because the height above it is measured here.
DigableUI& BuildBar(platform::Scene& scene, SceneObject& rock, SceneObject& model) {
    auto& object = scene.CreateObject("HealthBar:" + rock.Name(), &BarCanvas(scene));
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SizeDelta = {240, 70};
    auto& group = object.AddComponent<platform::CanvasGroup>();
    group.BlocksRaycasts = false;
    auto& health = scene.CreateObject("Health", &object);
    health.AddComponent<platform::RectTransform>().StretchToParent();
    BarImage(scene, health, "Back", {0.08f, 0.06f, 0.06f, 0.8f}, {230, 34}, false);
    // Both fills have the same size and place, and the main one is created second. They are 12
    // narrower and 11 lower than the back, which leaves a dark border around them.
    auto& sub = BarImage(scene, health, "SubFill", {1, 0.92f, 0.75f, 1}, {218, 23}, true);
    auto& fill = BarImage(scene, health, "Fill", {0.36f, 0.86f, 0.3f, 1}, {218, 23}, true);
    auto& textObject = scene.CreateObject("Text", &health);
    auto& textRect = textObject.AddComponent<platform::RectTransform>();
    textRect.SizeDelta = {240, 40};
    textRect.AnchoredPosition = {0, 38};
    auto& label = textObject.AddComponent<platform::Label>();
    label.SetFontSize(34);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.Color = {1, 1, 1, 1};
    // A dark rim: white text alone is lost against the bright sky.
    label.OutlineColor = {0.05f, 0.04f, 0.04f, 0.9f};
    label.OutlineWidth = 3;
    label.RaycastTarget = false;
    return object.AddComponent<DigableUI>(
        DigableUIDef{.CanvasGroup = &group,
                     .HealthUI = &health.Node(),
                     .HealthFill = &fill,
                     .HealthSubFill = &sub,
                     .DamageText = &label,
                     .Anchor = &rock.Node(),
                     // The model as built, before any hit squashes it.
                     .AnchorOffset = DigableUI::OffsetAbove(model.Node(), rock.Node())});
}

// A flat ring one metre across lying on the ground, facing up.
const char* RingMesh() {
    static const char* name = "digableRing";
    static bool added = false;
    if (added) return name;
    added = true;
    constexpr int segments = 48;
    constexpr float outer = 0.5f, inner = 0.4f;
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Runs one step past the last segment, giving 49 pairs of vertices. The last pair repeats the
    // first position but has a texture coordinate of 1 instead of 0, so the texture does not run
    // backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * platform::Math::Pi * static_cast<float>(i) / segments;
        const float c = std::cos(a), s = std::sin(a);
        vertices.push_back({{c * outer, 0, s * outer}, {0, 1, 0}, {static_cast<float>(i) / segments, 1}});
        vertices.push_back({{c * inner, 0, s * inner}, {0, 1, 0}, {static_cast<float>(i) / segments, 0}});
    }
    for (std::uint32_t i = 0; i < segments; ++i) {
        // Outer vertices have even numbers and inner ones odd. Segment 0 uses 0 to 3 and gives the
        // triangles 0 1 2 and 2 1 3; the last segment ends at vertex 97, the last one there is.
        const std::uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        // Counter-clockwise seen from above, so the face points up.
        indices.insert(indices.end(), {o0, i0, o1, o1, i0, i1});
    }
    platform::MeshLibrary::Shared().Add(
        std::make_shared<const platform::Mesh>(name, std::move(vertices), std::move(indices)));
    return name;
}

// The ring starts hidden in two ways: the object is inactive and the material's alpha is 0.
DigableCircle& BuildCircle(platform::Scene& scene, SceneObject& rock, const DigableKind& kind) {
    auto& object = scene.CreateObject("Circle", &rock);
    // Slightly above the ground, so the flat ring does not flicker against a surface at the same
    // height.
    object.Node().SetLocalPosition({0, 0.04f, 0});
    // The mesh is one metre across, so the scale is the diameter in metres: 2.3 for a kind of size
    // 1. That radius of 1.15 lies inside the dig radius of 2.0 which BuildDiggable sets for the
    // same size.
    object.Node().SetLocalScale(Vec3(kind.size * 1.7f + 0.6f));
    platform::Material material;
    material.BaseColor = {1, 1, 1, 0};
    material.Unlit = true;
    object.AddComponent<platform::MeshRenderer>(RingMesh(), material);
    auto& circle = object.AddComponent<DigableCircle>();
    object.SetActive(false);
    return circle;
}

// Each entry lists id, name, health, drops, look, size, rock colour and ore colour. The first drop
// number is coins and the second diamonds, so gold gives 520 coins and 1 diamond. Ids must be
// unique, as a search returns the first match and the balance keys are made from them. Plain rocks
// repeat one colour because their ore colour is not drawn.
std::vector<DigableKind> MakeKinds() {
    const Color stone{0.56f, 0.55f, 0.57f, 1}, dark{0.38f, 0.37f, 0.4f, 1}, sand{0.72f, 0.63f, 0.5f, 1};
    std::vector<DigableKind> k;
    k.push_back({"pebble", "Pebble", 5, {3}, DigableLook::Rock, 0.55f, stone, stone});
    k.push_back({"stone", "Stone", 15, {10}, DigableLook::Rock, 0.8f, stone, stone});
    k.push_back({"sandstone", "Sandstone", 30, {22}, DigableLook::Rock, 1.0f, sand, sand});
    k.push_back({"boulder", "Boulder", 60, {45}, DigableLook::Rock, 1.4f, dark, dark});
    k.push_back({"coal", "Coal Lump", 90, {70}, DigableLook::Vein, 1.1f, dark, {0.1f, 0.1f, 0.12f, 1}});
    k.push_back(
        {"copper", "Copper Ore", 150, {120}, DigableLook::Vein, 1.2f, stone, {0.85f, 0.48f, 0.25f, 1}});
    k.push_back({"iron", "Iron Vein", 240, {200}, DigableLook::Vein, 1.4f, dark, {0.75f, 0.68f, 0.62f, 1}});
    k.push_back(
        {"silver", "Silver Vein", 380, {320}, DigableLook::Vein, 1.5f, dark, {0.85f, 0.88f, 0.95f, 1}});
    k.push_back({"gold", "Gold Vein", 600, {520, 1}, DigableLook::Vein, 1.7f, dark, {1.0f, 0.8f, 0.2f, 1}});
    k.push_back({"amethyst",
                 "Amethyst Cluster",
                 450,
                 {150, 3},
                 DigableLook::Crystal,
                 1.2f,
                 dark,
                 {0.68f, 0.4f, 0.95f, 1}});
    k.push_back({"emerald",
                 "Emerald Cluster",
                 800,
                 {300, 6},
                 DigableLook::Crystal,
                 1.4f,
                 dark,
                 {0.25f, 0.9f, 0.5f, 1}});
    k.push_back({"diamond",
                 "Diamond Vein",
                 1500,
                 {600, 12},
                 DigableLook::Crystal,
                 1.8f,
                 dark,
                 {0.6f, 0.92f, 1.0f, 1}});
    k.push_back({"ruby",
                 "Ruby Geode",
                 2500,
                 {1000, 20},
                 DigableLook::Crystal,
                 2.1f,
                 {0.3f, 0.25f, 0.28f, 1},
                 {0.95f, 0.2f, 0.3f, 1}});
    return k;
}

// The quarry between the start and the moving platform: small rocks in front, rich veins behind.
void BuildQuarry(platform::Scene& scene) {
    struct Spot {
        const char* kind;
        Vec3 position;
    };
    const Spot spots[] = {
        {"pebble", {-6, 0, -3.5f}},     {"stone", {-4, 0, -3.5f}},     {"sandstone", {-2, 0, -3.8f}},
        {"boulder", {0.4f, 0, -4}},     {"coal", {2.8f, 0, -3.8f}},    {"copper", {5.2f, 0, -3.6f}},
        {"iron", {-6, 0, -6.6f}},       {"silver", {-3.4f, 0, -6.8f}}, {"gold", {-0.6f, 0, -7}},
        {"amethyst", {2.2f, 0, -6.8f}}, {"emerald", {4.8f, 0, -6.8f}}, {"diamond", {-9.5f, 0, -6.5f}},
        {"ruby", {-9, 0, -9.8f}},       {"pebble", {-1, 0, -1.8f}},    {"stone", {1.6f, 0, -2}}};
    // Their health and drops are synced before the first frame, once the purchase controller's
    // currencies exist to fill the drops.
    auto& synchronizer = scene.CreateObject("QuarrySynchronizer").AddComponent<Synchronizer>();
    // Each rock is turned 67 degrees further than the one before, so repeated kinds do not look
    // alike: 0, 67, 134 and so on. A spot whose kind is not in the table is skipped and uses up no
    // turn.
    float yaw = 0;
    for (const Spot& spot : spots)
        if (const DigableKind* kind = FindDigableKind(spot.kind)) {
            synchronizer.Add(&BuildDiggable(scene, *kind, spot.position, yaw).Object());
            yaw += 67;
        }
}

}  // namespace

// Built on the first call and never changed afterwards, so references and pointers to its entries
// stay valid for the rest of the program.
const std::vector<DigableKind>& DigableKinds() {
    static const std::vector<DigableKind> kinds = MakeKinds();
    return kinds;
}

// The key holds the kind and not the single rock, so the two pebbles of the quarry read the same
// row.
std::string HpKey(const std::string& id) {
    return "hp." + id;
}

std::string DropKey(const std::string& id) {
    return "drop." + id;
}

// Returns null for an unknown id, so callers must check. The match is exact, including case.
const DigableKind* FindDigableKind(const std::string& id) {
    for (const DigableKind& kind : DigableKinds())
        if (kind.id == id) return &kind;
    return nullptr;
}

LocationDependencies& BuildMiningDependencies(platform::Scene& scene, Character* character) {
    platform::SceneBatch batch(scene);
    // Called for its effect: the canvas is there before any bar needs it.
    BarCanvas(scene);
    auto& circles = scene.CreateObject(CircleContainerName);
    auto& object = scene.CreateObject("LocationDependencies");
    return object.AddComponent<LocationDependencies>(
        LocationDependenciesDef{.DropUICanvas = scene.FindComponent<DropUICanvas>(),
                                .Character = character,
                                .DigableCircles = &circles.Node()});
}

// Parts are made in order of need: the tap target before the MineObject that points to it, the
// model before the bar that measures it, and all of them before the CoinDigable. The collider,
// ring and bursts hang on the rock and not on the model, so squashing the model leaves them alone.
MineObject& BuildDiggable(platform::Scene& scene, const DigableKind& kind, Vec3 position, float yaw,
                          const std::function<void(CoinDigableDef&)>& adjust) {
    platform::SceneBatch batch(scene);
    auto& rock = scene.CreateObject("Digable:" + kind.id);
    rock.Node().SetPosition(position);
    rock.Node().SetEulerAngles({0, yaw, 0});
    auto& collider = rock.AddComponent<platform::SphereCollider>();
    // The sphere reaches slightly into the ground: with its centre at 0.4 and a radius of 0.55
    // times the size, its lowest point is 0.15 times the size below it.
    collider.SetRadius(kind.size * 0.55f);
    collider.SetCenter({0, kind.size * 0.4f, 0});
    auto& tap = rock.AddComponent<RaycastInteractionTarget>();
    auto& mine = rock.AddComponent<MineObject>(MineObjectDef{.HpSyncId = HpKey(kind.id),
                                                             .Hp = kind.hp,
                                                             .DigRadius = kind.size * 0.6f + 1.4f,
                                                             .RaycastInteractionTarget = &tap});

    auto& model = scene.CreateObject("Model", &rock);
    BuildModel(scene, model, kind);
    // Between the camera and the miner it turns see-through; its bursts keep their own look.
    rock.AddComponent<CameraFader>(CameraFaderDef{.Model = &model.Node()});

    CoinDigableDef def;
    def.Digable.MineObject = &mine;
    def.DropSyncId = DropKey(kind.id);
    def.PieceTemplates = {CoinPieceTemplate, DiamondPieceTemplate};
    const GameCurrencies currencies = Currencies();
    // The index picks the currency, 0 for coins and 1 for diamonds, and further amounts are
    // ignored. A zero adds no drop. Amethyst with {150, 3} gets two entries, a pebble with {3}
    // gets one.
    for (std::size_t i = 0; i < kind.drops.size() && i < 2; ++i)
        if (kind.drops[i] != 0)
            def.Drops.push_back(std::make_shared<SplittedCurrency>(
                MakeDrop(i == 0 ? currencies.coins : currencies.diamonds, kind.drops[i])));
    // Plain rocks shed stone, while veins and crystals shed the colour of their ore.
    const Color shardColor = kind.look == DigableLook::Rock ? kind.rock : kind.ore;
    ParticleEffectPoolDef hitEffects;
    for (int i = 0; i < HitEffects; ++i)
        hitEffects.Effects.push_back(&Burst(scene, rock, shardColor, 6, 0.12f * kind.size, 3));
    def.Digable.DestroyParticle = &Burst(scene, rock, shardColor, 18, 0.2f * kind.size, 5);
    def.Digable.DigableCircle = &BuildCircle(scene, rock, kind);
    def.Digable.DigableUI = &BuildBar(scene, rock, model);
    // Sits on the model, which is a child of the rock that holds the CoinDigable, so the pointer
    // captured below belongs to the same object tree as its user.
    HitPunch* punch = &model.AddComponent<HitPunch>();
    def.Digable.FeedbackPlayer = [punch] { punch->Play(); };
    def.Digable.DigEffectPool = &rock.AddComponent<ParticleEffectPool>(std::move(hitEffects));
    // Runs after all fields are filled in and just before the definition is moved away, so a
    // caller can override anything set above. An empty function is skipped.
    if (adjust) adjust(def);
    rock.AddComponent<CoinDigable>(std::move(def));
    return mine;
}

// Opens a batch around calls that open their own, so batches nest here. The registry is created
// before the first rock.
void BuildMiningArea(platform::Scene& scene, Character& character) {
    platform::SceneBatch batch(scene);
    BuildMiningDependencies(scene, &character);
    BuildQuarry(scene);
}

}  // namespace content
