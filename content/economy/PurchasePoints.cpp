/*
 * Builds the places in the game world where the player can buy something: a pen behind a gate, two
 * skin stands and a floating bonus. Each point pairs a seller component with a trigger component
 * that holds a pointer to it, so the seller is added first. The gate and the stands also carry a
 * price tag. BuildEconomy creates the purchase screens before the points, then hands the tags'
 * canvases to the reveal so that it can hide them.
 */
#include <string>

#include "arena/Box.h"
#include "arena/Pickup.h"
#include "character/InteractionDelayIndicator.h"
#include "character/TriggerInteraction.h"
#include "character/TriggerInteractionDelayed.h"
#include "common/Shapes.h"
#include "common/WorldTag.h"
#include "economy/BonusPurchaser.h"
#include "economy/Economy.h"
#include "economy/PayWall.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/SkinPurchaser.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/FollowWorldPoint.h"
#include "presentation/Turntable.h"
#include "presentation/TweenMoveLoop.h"
#include "values/Currencies.h"
#include "values/PurchaseCurrencyDisplay.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr Color PenWall{0.62f, 0.45f, 0.3f, 1};
constexpr Color GateColor{0.85f, 0.2f, 0.25f, 1};
constexpr Color GateBand{1, 0.82f, 0.25f, 1};
constexpr Color StandStone{0.5f, 0.52f, 0.6f, 1};
constexpr Color PadColor{0.25f, 0.55f, 0.95f, 1};

// Returns the tag's canvas object.
SceneObject& PriceTag(Scene& scene, SceneObject& point, Vec3 offset) {
    // The display is given the point object and not its seller component. The gate relies on this:
    // its tag is made before the PayWall is added, because the PayWall's DisableArray needs the
    // tag.
    auto& tag = WorldTag(scene, point, "PriceTag", offset, {360, 80});
    auto& back = tag.AddComponent<platform::Image>();
    back.SpriteSheet = "roundedRect";
    back.Sprite = 0;
    back.Color = {0.06f, 0.08f, 0.12f, 0.7f};
    back.RaycastTarget = false;
    auto& textObject = scene.CreateObject("Price", &tag);
    textObject.AddComponent<platform::RectTransform>().StretchToParent();
    auto& label = textObject.AddComponent<platform::Label>();
    label.SetFontSize(46);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.RaycastTarget = false;
    tag.AddComponent<PurchaseCurrencyDisplay>(
        PurchaseCurrencyDisplayDef{.TextField = &label, .Purchaser = &point});
    // WorldTag returns an object inside the canvas, so the canvas is its parent. Switching off the
    // returned object takes the backing and the text away together.
    return tag.Node().Parent()->Object();
}

// A trigger zone on its own child, so the point's blocking collider can go without it.
template <class T, class Def>
T& Zone(Scene& scene, SceneObject& point, Vec3 center, Vec3 size, Def def) {
    auto& zone = scene.CreateObject("Zone", &point);
    zone.Node().SetLocalPosition(center);
    auto& box = zone.AddComponent<platform::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    return zone.AddComponent<T>(std::move(def));
}

// A pen east of the start whose gate is the paywall; the rocket and the lava shield lie inside.
// Its back is the arena's fence, whose opening the location's next paywall fills.
SceneObject& BuildPayWallPen(Scene& scene) {
    constexpr Vec3 center{23.75f, 0, -11};
    constexpr float halfX = 5.75f, halfZ = 4, height = 2.4f, thick = 0.4f;
    auto& pen = scene.CreateObject("PayWallPen");
    MarkStatic(BuildBox(scene, "PenNorth", center + Vec3(0, height / 2, halfZ), {halfX * 2, height, thick},
                        {0, 0, 0}, PenWall));
    MarkStatic(BuildBox(scene, "PenSouth", center + Vec3(0, height / 2, -halfZ), {halfX * 2, height, thick},
                        {0, 0, 0}, PenWall));
    // The front wall has a 2.4 m opening in the middle, which the gate fills.
    const float post = halfZ - 1.2f;
    // With post at 2.8, each piece is centred 2.6 from the middle and is 3.2 long, so it runs from
    // 1.0 to 4.2. The added thickness closes the corner up to the side wall's outer face and tucks
    // the inner end 0.2 behind the gate's edge.
    for (float side : {-1.0f, 1.0f})
        MarkStatic(BuildBox(scene, "PenFront", center + Vec3(-halfX, height / 2, side * (1.2f + post / 2)),
                            {thick, height, post + thick}, {0, 0, 0}, PenWall));

    auto& gate = scene.CreateObject("PayWall", &pen);
    gate.Node().SetPosition(center + Vec3(-halfX, 0, 0));
    auto& blocking = gate.AddComponent<platform::BoxCollider>();
    // The collider is 3.9 high against 2.4 for the bars, and centred at 1.95 so that it starts at
    // the ground. A low jump over the bars still hits it.
    blocking.SetSize({thick, height + 1.5f, 2.4f});
    blocking.SetCenter({0, (height + 1.5f) / 2, 0});
    // The visible parts share one child, so a single entry in DisableArray covers them. The
    // blocking collider stays on the gate and is passed separately.
    auto& look = scene.CreateObject("Look", &gate);
    AddShape(scene, look, "Bars", "box", GateColor, {0, height / 2, 0}, {thick * 0.8f, height, 2.4f});
    // The band is a little thicker than the bars and shifted outwards: its front face lies at
    // -0.23 against -0.16, so the two do not share a plane and flicker.
    AddShape(scene, look, "Band", "box", GateBand, {-0.05f, height * 0.62f, 0}, {thick * 0.9f, 0.3f, 2.45f});
    AddShape(scene, look, "Lock", "sphere", GateBand, {-0.3f, height * 0.45f, 0}, Vec3(0.45f));
    // The price goes with the gate once it is open.
    SceneObject& price = PriceTag(scene, gate, {-0.4f, height + 0.9f, 0});
    auto& wall = gate.AddComponent<PayWall>(PayWallDef{
        .Purchaser = {.PurchaseNameId = "PayWall.Name", .PriceSyncId = "paywall.1"},
        .DisableArray = {&look, &price},
        .Collider = &blocking,
        .Reveal =
            Demo3d{.Template = "Reveal/Key", .Scale = 1, .VerticalOffset = 0, .PrimaryRotation = {0, 0, 20}},
    });
    // The zone covers x -1.8 to -0.4 while the blocking box starts at -0.2, so a character outside
    // can enter it with the gate still shut.
    Zone<TriggerInteraction>(scene, gate, {-1.1f, 1, 0}, {1.4f, 2, 2.6f},
                             TriggerInteractionDef{.TargetInteractable = &wall});

    BuildPickup(scene, center + Vec3(-1.5f, 1, 2.6f), 1);  // rocket
    BuildPickup(scene, center + Vec3(2, 1, 2.6f), 2);      // lava shield
    return gate;
}

// A stand with the skin on a turning model above a plinth, its price over it.
SceneObject& BuildSkinStand(Scene& scene, const std::string& name, Vec3 at, const std::string& skinId,
                            AbstractPurchaserDef purchaser, bool delayed, SceneObject** padOut) {
    auto& stand = scene.CreateObject(name);
    stand.Node().SetPosition(at);
    stand.Node().SetEulerAngles({0, 90, 0});  // its front (local -z) faces west, toward the start
    // The heights build on each other: 0.42 + 0.03 = 0.45 is where the turning node starts, so the
    // model stands on the top disc. Change one and the others must follow.
    AddShape(scene, stand, "Plinth", "cylinder", StandStone, {0, 0.2f, 0}, {1.6f, 0.2f, 1.6f});
    AddShape(scene, stand, "Top", "cylinder", GateBand, {0, 0.42f, 0}, {1.3f, 0.03f, 1.3f});
    auto& turn = scene.CreateObject("Turn", &stand);
    turn.Node().SetLocalPosition({0, 0.45f, 0});
    turn.AddComponent<Turntable>(TurntableDef{.DegreesPerSecond = 40});
    // Instantiate may give null; the stand is then built without a model, but still gets its
    // seller, price and zone.
    if (SceneObject* model = platform::Templates::Instantiate(scene, "Skin/" + skinId, &turn)) {
        model->Node().SetLocalScale(Vec3(1.3f));
        model->SetLayerRecursively(0);
    }
    // Our skins are full-sized figures standing on their origin: shown whole, centred on the disc.
    auto& seller = stand.AddComponent<SkinPurchaser>(SkinPurchaserDef{
        .Purchaser = std::move(purchaser), .SkinId = skinId, .DisplayScale = 0.6f, .DisplayOffset = -0.6f});
    PriceTag(scene, stand, {0, 2.3f, 0});
    if (!delayed) {
        // This stand sells on contact: the zone runs from z -1.8 to -0.8, right in front of the
        // plinth. This branch leaves padOut unwritten.
        Zone<TriggerInteraction>(scene, stand, {0, 1, -1.3f}, {1.6f, 2, 1.0f},
                                 TriggerInteractionDef{.TargetInteractable = &seller});
        return stand;
    }
    // The dwell pad in front of the stand: stand on it until its ring fills.
    auto& pad = scene.CreateObject("DwellPad", &stand);
    pad.Node().SetLocalPosition({0, 0, -1.8f});
    AddShape(scene, pad, "Disc", "cylinder", PadColor, {0, 0.03f, 0}, {1.4f, 0.03f, 1.4f});
    // The zone is 1.3 wide on a 1.4 disc, so a character has to stand on the pad itself to start
    // the delay. The contact zone is not built for this stand, since crossing it could start a
    // sale without the wait.
    auto& trigger = Zone<TriggerInteractionDelayed>(
        scene, pad, {0, 1, 0}, {1.3f, 2, 1.3f},
        TriggerInteractionDelayedDef{.TargetInteractable = &seller, .Delay = 1.5f});
    auto& tag = WorldTag(scene, pad, "Ring", {0, 1.2f, 0}, {150, 150});
    auto& back = tag.AddComponent<platform::Image>();
    back.SpriteSheet = "ring";
    back.Sprite = 0;
    back.Color = {1, 1, 1, 0.35f};
    back.RaycastTarget = false;
    // Fill lies over a faint copy of the same ring sprite. The backing shows the whole circle, the
    // brighter copy only the part given by FillAmount, so 0.5 shows half a ring.
    auto& fillObject = scene.CreateObject("Fill", &tag);
    fillObject.AddComponent<platform::RectTransform>().StretchToParent();
    auto& fill = fillObject.AddComponent<platform::Image>();
    fill.SpriteSheet = "ring";
    fill.Sprite = 0;
    fill.Color = {0.35f, 0.85f, 1, 1};
    fill.FillMethod = platform::ImageFillMethod::Radial360;
    fill.FillAmount = 0;
    fill.RaycastTarget = false;
    // The indicator sits on the pad, outside the tag it switches on, so hiding the tag does not
    // take the indicator with it.
    pad.AddComponent<InteractionDelayIndicator>(InteractionDelayIndicatorDef{
        .DelayedTrigger = &trigger, .EnableOnInteraction = {&tag}, .FillImage = &fill});
    // Idle, the ring hides; the indicator shows it while the dwell fills.
    tag.SetActive(false);
    if (padOut) *padOut = &pad;
    return stand;
}

SceneObject& BuildBonusPickup(Scene& scene, Vec3 at) {
    auto& pickup = scene.CreateObject("BonusPickup");
    pickup.Node().SetPosition(at);
    auto& zone = pickup.AddComponent<platform::SphereCollider>();
    zone.SetTrigger(true);
    zone.SetRadius(0.7f);
    // Only the look bobs and turns; the trigger sphere on the parent stays put. ActivateOnReady
    // names the look too, so it can be switched without touching the object that holds the
    // components.
    auto& look = scene.CreateObject("Look", &pickup);
    look.AddComponent<TweenMoveLoop>(
        TweenMoveLoopDef{.Offset = Vec3(0, 0.3f, 0), .Duration = 1.0f, .Ease = platform::Ease::InOutSine});
    look.AddComponent<Turntable>(TurntableDef{.DegreesPerSecond = 90});
    platform::Material glow;
    glow.BaseColor = {0.95f, 0.3f, 0.25f, 1};
    glow.Emission = {0.5f, 0.12f, 0.08f, 1};
    AddShapeWithMaterial(scene, look, "Fist", "box", glow, {0, 0.2f, 0}, Vec3(0.55f), {20, 0, 20}, true);
    glow.BaseColor = {1, 0.85f, 0.25f, 1};
    AddShapeWithMaterial(scene, look, "Band", "box", glow, {0, 0.2f, 0}, {0.6f, 0.12f, 0.6f}, {20, 0, 20});
    auto& bonus = pickup.AddComponent<BonusPurchaser>(BonusPurchaserDef{
        .Pickup = {.Collider = &zone, .InteractionDelayMS = 1000, .ActivateOnReady = {&look}},
        .BonusType = "power",
    });
    pickup.AddComponent<TriggerInteraction>(TriggerInteractionDef{.TargetInteractable = &bonus});
    return pickup;
}

}  // namespace

EconomyParts BuildEconomy(Scene& scene, SceneObject* hud) {
    EconomyParts parts;
    // The screens come first because the reveal among them is looked up below. They are built
    // before the batch is opened, since BuildPurchaseScreens opens and closes one of its own.
    parts.screens = &BuildPurchaseScreens(scene, hud);
    platform::SceneBatch batch(scene);
    parts.payWall = &BuildPayWallPen(scene);
    parts.knightStand = &BuildSkinStand(scene, "KnightStand", {14.5f, 0, -2.5f}, "knight",
                                        {.PurchaseNameId = "Skin.knight",
                                         .PriceSyncId = "skin.knight",
                                         .IsRewardPurchasable = true,
                                         .CooldownsSyncId = "cooldown.skin.knight"},
                                        false, nullptr);
    parts.robotStand =
        &BuildSkinStand(scene, "RobotStand", {15.5f, 0, -8}, "robot",
                        {.PurchaseNameId = "Skin.robot", .PriceSyncId = "skin.robot"}, true, &parts.pad);
    parts.bonus = &BuildBonusPickup(scene, {8, 1, -13});
    // The world's price tags and rings hide with the HUD while the reveal shows.
    if (auto* reveal = parts.screens->GetComponentInChildren<PurchaseAppliedUI>(true))
        for (SceneObject* point : {parts.payWall, parts.knightStand, parts.robotStand}) {
            // The dwell ring's canvas is found through the robot stand, since the pad is its
            // child. The bonus is left out because it is built without a tag. If there is no
            // reveal, this step is skipped.
            std::vector<platform::Canvas*> canvases;
            point->GetComponentsInChildren(canvases, true);
            for (platform::Canvas* c : canvases) reveal->AddCanvasToDisable(c);
        }
    return parts;
}

}  // namespace content
