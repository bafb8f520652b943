/*
 * Builds the egg stands in the world, a sign for each on one shared screen canvas, and a hidden
 * hatching scene far below the world. RegisterEggTemplates has to run first, because a stand
 * creates its egg by template name. BuildEggs makes the opener and then two stands; each stand
 * looks up its five pets in the inventory, and the Open button on its sign calls RequestEgg on the
 * stand. The sign canvas is then given to the pet settings and, through HideEggSignsUnderReveal,
 * to the purchase reveal, so that the signs don't cover either of them.
 */
#include "pets/Eggs.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "common/Shapes.h"
#include "common/WorldTag.h"
#include "economy/PurchaseAppliedUI.h"
#include "mining/ParticleEffect.h"
#include "pets/EggOpener.h"
#include "pets/EggStand.h"
#include "pets/PetInventorySystem.h"
#include "pets/PetSystemSettings.h"
#include "pets/Pets.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalizedTextExt.h"
#include "values/Currencies.h"

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr const char* SignCanvasName = "EggSigns";
// Text for the sign, one entry per tier, adding up to 100%. The stand's definition doesn't receive
// these values, so a change here alters what the player reads and nothing else.
const std::array<const char*, 5> Chances = {"59%", "25%", "10%", "5%", "1%"};

struct EggLook {
    const char* id;
    const char* name;
    Color shell, spots;
};
// The first row doubles as the fallback in FindLook, so the meadow egg has to stay on top. The
// table lives as long as the program, which lets stands hold pointers into it.
const EggLook Looks[] = {{"meadow", "Meadow Egg", {0.97f, 0.93f, 0.8f, 1}, {0.45f, 0.75f, 0.35f, 1}},
                         {"crystal", "Crystal Egg", {0.6f, 0.85f, 1.0f, 1}, {0.75f, 0.45f, 1.0f, 1}},
                         {"frost", "Frost Egg", {0.88f, 0.95f, 1.0f, 1}, {0.35f, 0.6f, 0.95f, 1}},
                         {"lava", "Lava Egg", {0.35f, 0.18f, 0.15f, 1}, {1.0f, 0.45f, 0.1f, 1}}};

std::string EggTemplateName(const char* id) {
    return std::string("Egg:") + id;
}

// Keeps a screen element over a point of the world, as the health bars do.
class WorldAnchor : public platform::Component {
public:
    WorldAnchor(platform::SceneNode* anchor, Vec3 offset) : _anchor(anchor), _offset(offset) {}
    void LateFrame() override {
        auto* rect = GetComponent<platform::RectTransform>();
        platform::Camera* camera = platform::Camera::Main();
        // Without a rect, an anchor or a main camera the element keeps its last position.
        if (!rect || !_anchor || !camera) return;
        const Vec3 screen = camera->WorldToScreenPoint(_anchor->Position() + _offset);
        auto* canvas = Object().GetComponentInParent<platform::Canvas>();
        // Screen points are in pixels and AnchoredPosition is in canvas units, so the result is
        // divided by the canvas scale: a pixel x of 960 at scale 1.5 becomes 640.
        const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
        rect->AnchorMin = rect->AnchorMax = Vec2(0, 0);
        // A point behind the camera would still project onto the screen, so for z of 0 or less the
        // element is moved far outside it. Its active state isn't touched and stays free for the
        // stand to switch.
        rect->AnchoredPosition = screen.z > 0 ? Vec2(screen.x, screen.y) / scale : Vec2(-1e5f);
    }

private:
    platform::SceneNode* _anchor;
    Vec3 _offset;
};

platform::RectTransform& Rect(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.AnchorMin = rt.AnchorMax = anchor;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    return rt;
}

platform::Image& Picture(platform::Scene& scene, SceneObject& parent, const char* name, Vec2 position,
                         Vec2 size, Color color, const char* sheet = nullptr, bool taps = false) {
    auto& o = scene.CreateObject(name, &parent);
    Rect(o, {0.5f, 0.5f}, position, size);
    auto& image = o.AddComponent<platform::Image>();
    image.SpriteSheet = sheet ? sheet : "";
    image.Sprite = sheet ? 0 : -1;
    image.Color = color;
    image.RaycastTarget = taps;
    return image;
}

platform::Label& Caption(platform::Scene& scene, SceneObject& parent, const char* name,
                         const std::string& text, float size, Vec2 position, Vec2 box) {
    auto& o = scene.CreateObject(name, &parent);
    Rect(o, {0.5f, 0.5f}, position, box);
    auto& label = o.AddComponent<platform::Label>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.Color = {1, 1, 1, 1};
    label.RaycastTarget = false;
    return label;
}

SceneObject& SignCanvas(platform::Scene& scene) {
    // The qualified name is needed: inside this unnamed namespace a plain SignCanvas would find
    // this one-argument function first and hide the shared one. Going through one name gives the
    // stands, the opener and the reveal the same canvas.
    return content::SignCanvas(scene, SignCanvasName, true);
}

const EggLook& FindLook(std::string_view id) {
    for (const EggLook& look : Looks)
        if (look.id == id) return look;
    platform::Log::Warning("Egg look '{}' is not one of ours; the stand shows the meadow egg", id);
    return Looks[0];
}

}  // namespace

EggStand& BuildEggStand(platform::Scene& scene, PetInventorySystem& pets, const EggStandLayout& stands) {
    // The kinds member is a reference into the caller's layout, which may be a temporary, as in
    // BuildEggs. It is good for the length of this call, so nothing stored in the stand may point
    // at it.
    struct {
        int number;
        const EggLook* look;
        Vec3 position;
        float price;
        const std::array<const char*, 5>& kinds;
    } layout{stands.Number, &FindLook(stands.Look), stands.Position, stands.Price, stands.Kinds};
    PetInventorySystem* inventory = &pets;
    // The number has to be unique per stand, since it forms the object names, the price key and
    // the category. Stand 2 becomes "EggStand:2", "EggSign:2" and "egg.stand.2".
    const std::string tag = std::to_string(layout.number);
    auto& stand = scene.CreateObject("EggStand:" + tag);
    stand.Node().SetPosition(layout.position);
    AddShape(scene, stand, "Pedestal", "cylinder", {0.45f, 0.38f, 0.32f, 1}, {0, 0.3f, 0},
             {1.6f, 0.3f, 1.6f});
    AddShape(scene, stand, "Top", "cylinder", layout.look->spots, {0, 0.62f, 0}, {1.3f, 0.04f, 1.3f});
    // The egg is used straight away, so its template must already be registered.
    SceneObject* egg = platform::Templates::Instantiate(scene, EggTemplateName(layout.look->id), &stand);
    egg->Node().SetLocalPosition({0, 1.25f, 0});
    // Shown only while locked: a padlock-grey cage of bars around the egg.
    auto& cage = scene.CreateObject("LockedCage", &stand);
    for (int i = 0; i < 6; ++i) {
        // Six bars 60 degrees apart on a circle of radius 0.7; bar 1, for example, stands at x
        // 0.35 and z 0.61.
        const float a = static_cast<float>(i) * 60 * platform::Math::Deg2Rad;
        AddShape(scene, cage, "Bar", "cylinder", {0.3f, 0.3f, 0.34f, 1},
                 {std::cos(a) * 0.7f, 1.3f, std::sin(a) * 0.7f}, {0.08f, 0.7f, 0.08f});
    }
    // A trigger lets the player walk into the zone instead of being stopped by it. It is 2.5 high
    // around 1.2, so it runs from -0.05 to 2.45 and reaches just below the base of the stand.
    auto& zone = stand.AddComponent<platform::BoxCollider>();
    zone.SetTrigger(true);
    zone.SetSize({3.4f, 2.5f, 3.4f});
    zone.SetCenter({0, 1.2f, 0});

    auto& sign = scene.CreateObject("EggSign:" + tag, &SignCanvas(scene));
    auto& signRect = Rect(sign, {0, 0}, {0, 0}, {640, 300});
    // With the pivot at the middle of the lower edge the sign grows upward from its world point,
    // 2.6 above the stand's base, and doesn't hang down over the egg. The zero anchor and position
    // are placeholders that WorldAnchor overwrites.
    signRect.Pivot = {0.5f, 0};
    auto& bg = sign.AddComponent<platform::Image>();
    bg.SpriteSheet = "roundedRect";
    bg.Sprite = 0;
    bg.Color = {0.09f, 0.11f, 0.16f, 0.92f};
    bg.RaycastTarget = true;
    sign.AddComponent<WorldAnchor>(&stand.Node(), Vec3(0, 2.6f, 0));
    Caption(scene, sign, "Title", std::string(layout.look->name), 36, {-110, 115}, {380, 50});
    Caption(scene, sign, "Price", platform::Format("{} coins", static_cast<long long>(layout.price)), 30,
            {-110, 75}, {380, 40})
        .Object()
        .AddComponent<LocalizedTextExt>(
            LocalizedTextExtDef{.LocalizationKey = "Egg.price",
                                .Inserts = {std::to_string(static_cast<long long>(layout.price))}});
    EggStand::Def def;
    def.PriceSyncId = "egg.stand." + tag;
    def.Price = {std::make_shared<Currency>(Currencies().coins, layout.price)};
    def.Egg = egg;
    def.EggTemplate = EggTemplateName(layout.look->id);
    def.Notification = &sign;
    def.EnableOnLocked = {&cage};
    def.IsLocked = stands.Locked;
    def.Category = layout.number;
    for (int tier = 0; tier < EggStand::Tiers; ++tier) {
        // A pet that isn't found leaves kind null: the tile takes the colour of rarity 0, and the
        // null item is still handed to the stand, which keeps the tiers in step with their tiles.
        PetItemData* kind =
            inventory ? inventory->GetPet(layout.kinds[static_cast<std::size_t>(tier)]) : nullptr;
        // Centres the five tiles on the sign: x is -240, -120, 0, 120 and 240, leaving 12 units
        // between tiles 108 wide. Chances and Kinds have five entries each, so EggStand::Tiers
        // must not exceed five.
        const float x = -240 + static_cast<float>(tier) * 120;
        const Color rarity = RarityColor(kind ? static_cast<int>(kind->GetItemType()) : 0);
        Picture(scene, sign, ("Tier" + std::to_string(tier)).c_str(), {x, -20}, {108, 108}, rarity,
                "roundedRect");
        EggStand::dropUI drop;
        drop.item = kind;
        drop.image = &Picture(scene, sign, "Preview", {x, -20}, {96, 96}, {1, 1, 1, 1});
        drop.colorMask = &Picture(scene, sign, "Mask", {x, -20}, {96, 96}, {0, 0, 0, 1});
        Caption(scene, sign, "Chance", Chances[static_cast<std::size_t>(tier)], 24, {x, -100}, {110, 30});
        def.DropsToRender.push_back(drop);
    }
    auto& buy = scene.CreateObject("Buy", &sign);
    Rect(buy, {0.5f, 0.5f}, {200, 95}, {190, 76});
    auto& buyImage = buy.AddComponent<platform::Image>();
    buyImage.SpriteSheet = "roundedRect";
    buyImage.Sprite = 0;
    buyImage.Color = {0.3f, 0.75f, 0.3f, 1};
    auto& button = buy.AddComponent<platform::Button>();
    Caption(scene, buy, "Label", "Open", 34, {0, 0}, {190, 76})
        .Object()
        .AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = "Egg.open"});
    EggStand& component = stand.AddComponent<EggStand>(std::move(def));
    // The button hangs under the sign canvas, not under the stand, yet it holds a reference to the
    // stand's component. The stand must therefore outlive its sign.
    button.OnClick.Add([&component] { component.RequestEgg(); });
    return component;
}

namespace {

ParticleEffect& Burst(platform::Scene& scene, SceneObject& parent, const char* name, Color color,
                      int shards) {
    auto& object = scene.CreateObject(name, &parent);
    ParticleEffectDef def;
    def.Color = color;
    def.ShardCount = shards;
    def.ShardSize = 0.14f;
    def.Speed = 3.5f;
    def.Gravity = 4;
    def.BurstDuration = 1.2f;
    auto& effect = object.AddComponent<ParticleEffect>(def);
    // Switched off once the component is set up, so the burst isn't running before the opener uses
    // it.
    object.SetActive(false);
    return effect;
}

}  // namespace

void RegisterEggTemplates() {
    for (const EggLook& look : Looks)
        platform::Templates::Register(
            EggTemplateName(look.id), [look](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
                auto& egg = scene.CreateObject(std::string("Egg:") + look.id, parent);
                AddShape(scene, egg, "Shell", "sphere", look.shell, {0, 0, 0}, {0.8f, 1.0f, 0.8f});
                const Vec3 spots[] = {{0.3f, 0.15f, 0.2f},
                                      {-0.25f, -0.1f, 0.28f},
                                      {0.05f, 0.32f, -0.32f},
                                      {-0.3f, 0.2f, -0.15f},
                                      {0.2f, -0.3f, -0.22f}};
                // The spots are thin along z, so each is turned about the vertical axis until that
                // side faces outward. For the first spot, atan2(0.3, 0.2) gives about 56 degrees.
                // The tilt needed for its height is left out.
                for (const Vec3& p : spots)
                    AddShape(scene, egg, "Spot", "sphere", look.spots, p, Vec3(0.22f, 0.22f, 0.1f),
                             {0, std::atan2(p.x, p.z) * platform::Math::Rad2Deg, 0});
                return egg;
            });
}

EggParts BuildEggs(platform::Scene& scene, PetInventorySystem& inventory,
                   platform::Component* inventoryButton) {
    platform::SceneBatch batch(scene);
    // The hatching scene, far below the world where no other camera looks.
    auto& root = scene.CreateObject("EggOpener");
    root.Node().SetPosition({0, -300, 0});
    // The opener and its audio source sit on the root, and this child holds what is seen. Because
    // the child is what goes in as OpenerObject, hiding it leaves the opener running and its
    // sounds audible.
    auto& hatch = scene.CreateObject("Scene", &root);
    auto& cameraObject = scene.CreateObject("OpenCamera", &hatch);
    cameraObject.Node().SetLocalPosition({0, 0.35f, -4.2f});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.SetFieldOfView(40);
    auto& center = scene.CreateObject("EggCenter", &hatch);
    auto& backdrop = scene.CreateObject("RarityBG", &hatch);
    backdrop.Node().SetLocalPosition({0, 0.4f, 2.5f});
    // Lays the flat cylinder on its side, so that its round face points at the camera as a disc
    // behind the egg.
    backdrop.Node().SetEulerAngles({90, 0, 0});
    backdrop.Node().SetLocalScale({3.3f, 0.02f, 3.3f});
    platform::Material material;
    material.Unlit = true;
    auto& backdropRenderer = backdrop.AddComponent<platform::MeshRenderer>("cylinder", material);
    auto& sounds = root.AddComponent<platform::AudioSource>();
    sounds.Channel = platform::AudioChannel::Effects;
    // The returned function copies the source's address, the clip and the volume. It therefore
    // stays usable after BuildEggs returns, when the local reference captured by play is gone.
    auto play = [&sounds](const char* clip, float volume) {
        return
            [source = &sounds, c = platform::Audio::Clip(clip), volume] { source->PlayOneShot(c, volume); };
    };
    EggOpenerDef def;
    def.PurchaseNameId = "Egg.name";
    def.OpenCamera = &camera;
    def.Particle = &Burst(scene, center, "Burst", {1, 0.85f, 0.35f, 1}, 24);
    def.EmptyParticle = &Burst(scene, center, "EmptyBurst", {0.55f, 0.55f, 0.6f, 1}, 12);
    def.EggCenter = &center.Node();
    def.EggTiltDegrees = 22;
    def.TiltTime = 0.7f;
    def.OpenerObject = &hatch;
    def.RarityBG = &backdropRenderer;
    // Filled in rarity order, so a rarity's number is its index. The grey added afterwards lands
    // at index ItemTypeCount, one past the real rarities.
    for (int r = 0; r < PetItemData::ItemTypeCount; ++r) def.RaritySprites.push_back(RarityColor(r));
    def.RaritySprites.push_back({0.35f, 0.35f, 0.4f, 1});
    def.InventoryButton = inventoryButton;
    def.Shake1Sound = play("strike", 0.6f);
    def.Shake2Sound = play("strike", 0.8f);
    def.OpenEggSound = play("gem_pickup", 1);
    auto& opener = root.AddComponent<EggOpener>(std::move(def));
    backdrop.SetLayer(EggOpener::DisplayLayer);

    EggStand& meadow =
        BuildEggStand(scene, inventory, {1, "meadow", {-7, 0, 8}, 1300, {"1", "2", "3", "5", "8"}});
    // Inside the paywall pen, locked until the location opens it.
    EggStand& crystal = BuildEggStand(
        scene, inventory, {2, "crystal", {22.5f, 0, -13.3f}, 5000, {"4", "6", "9", "11", "14"}, true});
    // The signs would cover the hatching scene, which the overlay camera draws under the screen's UI.
    if (auto* settings = inventory.Object().GetComponent<PetSystemSettings>())
        settings->AddToDisableOnOpenEgg(&SignCanvas(scene));
    return {opener, meadow, crystal};
}

void HideEggSignsUnderReveal(platform::Scene& scene) {
    // Found by its component: the scene is built in one batch, so nothing is published yet.
    auto* reveal = scene.FindComponent<PurchaseAppliedUI>(true);
    if (!reveal) return;
    // The reveal gets the Canvas component, while the opener's list holds the whole object. The
    // two switches are separate, so the signs can stay hidden under the reveal after the opener
    // has turned the object back on.
    if (auto* canvas = SignCanvas(scene).GetComponent<platform::Canvas>()) reveal->AddCanvasToDisable(canvas);
}

}  // namespace content
