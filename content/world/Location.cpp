/*
 * Builds the ground past the arena's fence with its two gates, rock fields, lookout tower, portal
 * and HUD bar, and ties them to the pen's paywall. BuildLocation creates the world first, then
 * gathers the paywalls into an ordered list of groups, each with its egg stand and the indicators
 * to light, and hands that list to LocationProgress. Walls, gates and path share one set of
 * constants, which keeps them aligned. Fields behind a gate stay switched off until
 * OpenedByPayWall sees that gate's PayWall open. A missing pen, inventory or HUD leaves null
 * pointers, which later steps skip or pass on.
 */
#include "world/Location.h"

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "arena/Arena.h"
#include "arena/Box.h"
#include "character/TriggerInteraction.h"
#include "common/Shapes.h"
#include "common/WorldTag.h"
#include "economy/PayWall.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchaseAvailableColor.h"
#include "pets/EggStand.h"
#include "pets/Eggs.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/FollowWorldPoint.h"
#include "presentation/LocalizedTextExt.h"
#include "presentation/ProgressBar.h"
#include "presentation/Turntable.h"
#include "presentation/TweenMoveLoop.h"
#include "values/Currencies.h"
#include "values/PurchaseCurrencyDisplay.h"
#include "world/GenerationZone.h"
#include "world/LocationProgress.h"
#include "world/Portal.h"

using platform::Color;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr const char* LocationId = "east";
constexpr Color Turf{0.34f, 0.58f, 0.3f, 1};
constexpr Color FarTurf{0.42f, 0.5f, 0.36f, 1};
constexpr Color WallStone{0.55f, 0.53f, 0.5f, 1};
constexpr Color GateColor{0.85f, 0.2f, 0.25f, 1};
constexpr Color GateBand{1, 0.82f, 0.25f, 1};
constexpr Color TagIdle{0.06f, 0.08f, 0.12f, 0.7f};
constexpr Color TagAffordable{0.12f, 0.5f, 0.2f, 0.85f};
constexpr Color ReadyGlow{0.95f, 0.75f, 0.2f, 1};

// Beyond the fence: x from the fence to 63.5, z from -26 to 4; the divider at x = 46 parts the
// second area from the third. Paths run along z = -11, through every gate.
constexpr float Fence = 29.5f, FarEdge = 63.5f, North = 4, South = -26, Divider = 46, PathZ = -11;
// GateWidth sizes the opening in the divider as well as the gate that closes it: around PathZ =
// -11 both run from z = -12.2 to -9.8. The gate's trigger zone is derived from it too.
constexpr float WallHeight = 2.6f, WallThick = 0.4f, GateWidth = 2.4f;

// Keeps an area's contents switched off until its paywall opens, so its rocks are neither placed
// nor drawn for while nobody can reach them.
class OpenedByPayWall : public platform::Component {
public:
    // The component sits on the gate's object and the contents lie elsewhere, so it goes on
    // running while they are off. It does not own the listed objects, which have to exist until
    // they are shown.
    OpenedByPayWall(PayWall& wall, std::vector<SceneObject*> contents)
        : _wall(&wall), _contents(std::move(contents)) {}

    // The contents are switched off first, then two routes can bring them back: the purchase event
    // during play, and the check after the first frame for a wall that was already open.
    void Created() override {
        for (SceneObject* o : _contents) o->SetActive(false);
        SubscribeUntilDestroyed(_wall->OnPurchased, [this] { Show(); });
    }
    // The paywall restores its open state in its own first frame.
    void FirstFrame() override { StartRoutine(ShowIfOpen()); }
    void Describe(platform::Description& d) const override { d.Set("shown", _shown); }

private:
    // Waiting one more frame puts the check after the paywall's own first frame, whichever of the
    // two components had its turn first. Reading IsOpen straight away could see a bought wall as
    // still closed.
    platform::Routine ShowIfOpen() {
        co_await platform::NextFrame{};
        if (_wall->IsOpen()) Show();
    }
    // Both routes may arrive for the same wall; the flag lets the first through and makes the
    // second do nothing.
    void Show() {
        if (_shown) return;
        _shown = true;
        for (SceneObject* o : _contents) o->SetActive(true);
    }

    PayWall* _wall;
    std::vector<SceneObject*> _contents;
    bool _shown = false;
};

// A price over a purchase point whose back turns green while the player can pay.
PurchaseAvailableColor& PriceTag(Scene& scene, SceneObject& point, Vec3 offset) {
    auto& tag = WorldTag(scene, point, "PriceTag", offset, {360, 80});
    auto& back = tag.AddComponent<platform::Image>();
    back.SpriteSheet = "roundedRect";
    back.Sprite = 0;
    back.Color = TagIdle;
    back.RaycastTarget = false;
    auto& textObject = scene.CreateObject("Price", &tag);
    textObject.AddComponent<platform::RectTransform>().StretchToParent();
    auto& label = textObject.AddComponent<platform::Label>();
    label.SetFontSize(46);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.RaycastTarget = false;
    // The display is given the point's object, not its seller component, because BuildGate makes
    // the tag before it adds the PayWall. At this moment the point may have no seller yet.
    tag.AddComponent<PurchaseCurrencyDisplay>(
        PurchaseCurrencyDisplayDef{.TextField = &label, .Purchaser = &point});
    return tag.AddComponent<PurchaseAvailableColor>(
        PurchaseAvailableColorDef{.DefaultColor = TagIdle, .ActiveColor = TagAffordable, .Image = &back});
}

// The affordability tint of the pen's own price tag, built with the pen.
PurchaseAvailableColor* PenTagIndicator(SceneObject& gate) {
    // The tag's current back colour becomes its idle colour, so this must run before something
    // else tints it, and once per gate, as another call would add a second component. Without a
    // display or an image the result is null, which the indicator lists in BuildLocation leave
    // out.
    auto* display = gate.GetComponentInChildren<PurchaseCurrencyDisplay>(true);
    if (!display) return nullptr;
    auto* back = display->Object().GetComponent<platform::Image>();
    if (!back) return nullptr;
    return &display->Object().AddComponent<PurchaseAvailableColor>(
        PurchaseAvailableColorDef{.DefaultColor = back->Color, .ActiveColor = TagAffordable, .Image = back});
}

// The center is local to the point, so the zone moves with it. TriggerInteraction is given the
// target's address, so the seller component has to be on the point before this call.
void Zone(Scene& scene, SceneObject& point, Vec3 center, Vec3 size, IInteractable& target) {
    auto& zone = scene.CreateObject("Zone", &point);
    zone.Node().SetLocalPosition(center);
    auto& box = zone.AddComponent<platform::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    zone.AddComponent<TriggerInteraction>(TriggerInteractionDef{.TargetInteractable = &target});
}

// A wall along z at x with a gate-wide opening at the path.
void WallAcrossPath(Scene& scene, SceneObject& parent, const char* name, float x) {
    // Two pieces leave the gap between them. With the current bounds the first runs from z = -26
    // to -12.2 and the second from -9.8 to 4, so both are 13.8 long, centred at -19.1 and -2.9.
    const float lowEnd = PathZ - GateWidth / 2, highEnd = PathZ + GateWidth / 2;
    for (const auto& [from, to] : {std::pair{South, lowEnd}, std::pair{highEnd, North}}) {
        auto& wall = BuildBox(scene, name, {x, WallHeight / 2, (from + to) / 2},
                              {WallThick, WallHeight, to - from}, {0, 0, 0}, WallStone);
        // BuildBox takes world coordinates, and the true keeps them when the piece moves under its
        // parent.
        wall.Node().SetParent(&parent.Node(), true);
    }
}

struct Gate {
    PayWall* wall;
    PurchaseAvailableColor* tag;
};

// A barred gate that fills the opening at x, facing west, sold as the paywall of syncId.
Gate BuildGate(Scene& scene, SceneObject& parent, const char* name, float x, const std::string& syncId) {
    auto& gate = scene.CreateObject(name, &parent);
    gate.Node().SetPosition({x, 0, PathZ});
    // The collider is on the gate, not on the look, and rises 1.5 above the bars: 4.1 high and
    // centred at 2.05, so it starts at the ground.
    auto& blocking = gate.AddComponent<platform::BoxCollider>();
    blocking.SetSize({WallThick, WallHeight + 1.5f, GateWidth});
    blocking.SetCenter({0, (WallHeight + 1.5f) / 2, 0});
    auto& look = scene.CreateObject("Look", &gate);
    AddShape(scene, look, "Bars", "box", GateColor, {0, WallHeight / 2, 0},
             {WallThick * 0.8f, WallHeight, GateWidth});
    AddShape(scene, look, "Band", "box", GateBand, {-0.05f, WallHeight * 0.62f, 0},
             {WallThick * 0.9f, 0.3f, GateWidth + 0.05f});
    AddShape(scene, look, "Lock", "sphere", GateBand, {-0.3f, WallHeight * 0.45f, 0}, Vec3(0.45f));
    PurchaseAvailableColor& tag = PriceTag(scene, gate, {-0.4f, WallHeight + 0.9f, 0});
    // The tag is made first because its parent goes into DisableArray next to the look. The gate
    // object itself is not listed: it carries this PayWall and the OpenedByPayWall added later,
    // which must keep running.
    auto& wall = gate.AddComponent<PayWall>(PayWallDef{
        .Purchaser = {.PurchaseNameId = "PayWall.Name", .PriceSyncId = syncId},
        .DisableArray = {&look, &tag.Object().Node().Parent()->Object()},
        .Collider = &blocking,
        .Reveal =
            Demo3d{.Template = "Reveal/Key", .Scale = 1, .VerticalOffset = 0, .PrimaryRotation = {0, 0, 20}},
    });
    // The zone lies west of the bars, where the player comes from. For the gate at x = 29.5 it
    // spans 27.7 to 29.1, while the collider starts at 29.3, so the player can stand in it before
    // the gate stops them.
    Zone(scene, gate, {-1.1f, 1, 0}, {1.4f, 2, GateWidth + 0.2f}, wall);
    return {&wall, &tag};
}

// The ground beyond the fence with its outer walls and the divider between the two areas.
SceneObject& BuildGrounds(Scene& scene) {
    auto& grounds = scene.CreateObject("EastGrounds");
    const float midX = (Fence + FarEdge) / 2, midZ = (North + South) / 2;
    auto& ground =
        BuildBox(scene, "Ground", {midX, -0.5f, midZ}, {FarEdge - Fence, 1, North - South}, {0, 0, 0}, Turf);
    ground.Node().SetParent(&grounds.Node(), true);
    // The third area's floor is a shade apart, so the way in reads at a glance.
    AddShape(scene, ground, "FarTurf", "box", FarTurf, {(FarEdge + Divider) / 2 - midX, 0.51f, 0},
             {FarEdge - Divider, 0.02f, North - South});
    // Offsets are from the ground's centre, whose top is at 0.5. The far turf fills 0.50 to 0.52
    // and the path 0.51 to 0.53, so the path shows over the turf where they cross instead of
    // flickering with it.
    AddShape(scene, ground, "Path", "box", {0.78f, 0.66f, 0.45f, 1}, {0, 0.52f, PathZ - midZ},
             {FarEdge - Fence, 0.02f, 2.2f});
    for (const auto& [name, center, size] : {std::tuple{"NorthWall", Vec3(midX, WallHeight / 2, North),
                                                        Vec3(FarEdge - Fence, WallHeight, WallThick)},
                                             std::tuple{"SouthWall", Vec3(midX, WallHeight / 2, South),
                                                        Vec3(FarEdge - Fence, WallHeight, WallThick)},
                                             std::tuple{"EastWall", Vec3(FarEdge, WallHeight / 2, midZ),
                                                        Vec3(WallThick, WallHeight, North - South)}}) {
        auto& wall = BuildBox(scene, name, center, size, {0, 0, 0}, WallStone);
        wall.Node().SetParent(&grounds.Node(), true);
    }
    WallAcrossPath(scene, grounds, "Divider", Divider);
    return grounds;
}

// Spawned rocks go under a separate object at scale 1, because the field's own scale is the zone's
// size and would stretch its children. OpenedByPayWall is given the field, not this parent.
GenerationZone& RockField(Scene& scene, const char* name, Vec3 at, Vec3 size, const char* syncId,
                          int intervalSec = 4) {
    auto& rocks = scene.CreateObject(std::string(name) + "Rocks");
    auto& field = scene.CreateObject(name);
    field.Node().SetPosition(at);
    field.Node().SetLocalScale(size);
    return field.AddComponent<GenerationZone>(GenerationZoneDef{
        .GenerationParent = &rocks, .SpawnIntervalSec = intervalSec, .StartDelaySec = 1, .SyncId = syncId});
}

// A stone tower in the third area whose railed top holds the rarest rocks; only the portal goes up.
SceneObject& BuildLookout(Scene& scene, Vec3 at, float height) {
    auto& tower =
        BuildBox(scene, "Lookout", at + Vec3(0, height / 2, 0), {7, height, 7}, {0, 0, 0}, WallStone);
    // The bands sit 1.5, 4.5, 7.5 and 10.5 above the foot, which suits the height of 12; a taller
    // tower needs a higher count.
    for (int i = 0; i < 4; ++i)
        AddShape(scene, tower, "Band", "box", {0.45f, 0.43f, 0.4f, 1},
                 {0, -height / 2 + 1.5f + static_cast<float>(i) * 3, 0}, {7.05f, 0.25f, 7.05f});
    const float rail = 1.2f, top = at.y + height;
    // Sides 0 to 3 are +z, +x, -z and -x. An offset of 3.4 and a thickness of 0.2 bring the outer
    // face to 3.5, flush with the 7-wide tower, and the four rails close the top without a gap.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side % 2 == 0;
        const float sign = side < 2 ? 1.0f : -1.0f;
        const Vec3 offset = alongX ? Vec3(0, 0, sign * 3.4f) : Vec3(sign * 3.4f, 0, 0);
        const Vec3 size = alongX ? Vec3(7, rail, 0.2f) : Vec3(0.2f, rail, 7);
        auto& parapet =
            BuildBox(scene, "Parapet", Vec3(at.x, top + rail / 2, at.z) + offset, size, {0, 0, 0}, GateBand);
        parapet.Node().SetParent(&tower.Node(), true);
    }
    return tower;
}

Portal& BuildPortal(Scene& scene, SceneObject& parent, Vec3 at, platform::SceneNode& target) {
    auto& portal = scene.CreateObject("Portal", &parent);
    portal.Node().SetPosition(at);
    for (float side : {-1.0f, 1.0f})
        AddShape(scene, portal, "Pillar", "cylinder", WallStone, {0, 1.5f, side * 1.4f}, {0.5f, 1.5f, 0.5f});
    AddShape(scene, portal, "Lintel", "box", GateBand, {0, 3.1f, 0}, {0.6f, 0.4f, 3.4f});
    // Spin and tilt are on separate objects: Turntable turns the swirl, and the disc under it
    // keeps its 90 degree tilt. The sparkle is split the same way, with the loop on the parent and
    // the height of 3.6 on the star.
    auto& swirl = scene.CreateObject("Swirl", &portal);
    swirl.Node().SetLocalPosition({0, 1.5f, 0});
    swirl.AddComponent<Turntable>(TurntableDef{.DegreesPerSecond = 120});
    platform::Material glow;
    glow.BaseColor = {0.55f, 0.3f, 0.95f, 1};
    glow.Emission = {0.45f, 0.2f, 0.8f, 1};
    AddShapeWithMaterial(scene, swirl, "Disc", "cylinder", glow, {0, 0, 0}, {2.3f, 0.05f, 2.3f}, {0, 0, 90});
    auto& sparkle = scene.CreateObject("Sparkle", &portal);
    sparkle.AddComponent<TweenMoveLoop>(
        TweenMoveLoopDef{.Offset = Vec3(0, 0.4f, 0), .Duration = 1.2f, .Ease = platform::Ease::InOutSine});
    glow.BaseColor = {1, 0.9f, 0.5f, 1};
    glow.Emission = {0.8f, 0.7f, 0.3f, 1};
    AddShapeWithMaterial(scene, sparkle, "Star", "sphere", glow, {0, 3.6f, 0}, Vec3(0.35f));
    auto& seller = portal.AddComponent<Portal>(PortalDef{
        .Purchaser = {.PurchaseNameId = "Portal.Name", .PriceSyncId = "portal.1"}, .TargetPoint = &target});
    Zone(scene, portal, {-1.2f, 1, 0}, {1.4f, 2, 2.6f}, seller);
    PriceTag(scene, portal, {0, 4.4f, 0});
    return seller;
}

// The pivot equals the anchor, so position is the inset from that corner or edge: anchor {1, 1}
// with {-12, -2} puts the top right corner 12 in and 2 down.
platform::RectTransform& Rect(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.AnchorMin = rt.AnchorMax = anchor;
    rt.Pivot = anchor;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    return rt;
}

platform::Image& Bar(Scene& scene, SceneObject& parent, const char* name, Color color, bool fill) {
    auto& o = scene.CreateObject(name, &parent);
    o.AddComponent<platform::RectTransform>().StretchToParent();
    auto& image = o.AddComponent<platform::Image>();
    image.Color = color;
    image.RaycastTarget = false;
    if (fill) {
        // A plain rect: a sliced panel is drawn whole whatever its fill.
        image.FillMethod = platform::ImageFillMethod::Horizontal;
        image.FillAmount = 0;
    } else {
        image.SpriteSheet = "roundedRect";
        image.Sprite = 0;
    }
    return image;
}

platform::Label& Text(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 size,
                      platform::TextAlignX align) {
    auto& o = scene.CreateObject(name, &parent);
    Rect(o, anchor, {0, 0}, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(34);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.Color = {1, 1, 1, 1};
    label.SetSpriteSheet(CurrencyIconSheet);
    label.RaycastTarget = false;
    return label;
}

// The members stay null when there is no HUD, and BuildLocation tests that null or passes it on.
// The one frame is shared by the groups of the different walls.
struct HudBar {
    ProgressBar* bar = nullptr;
    PurchaseAvailableColor* frame = nullptr;
    platform::Label* price = nullptr;
};

// Top centre, under the wallet's row: "Next area" and the price over a bar of the part afforded,
// whose frame turns green once the player can pay.
HudBar BuildHudBar(Scene& scene, SceneObject& hud) {
    auto& root = scene.CreateObject("LocationBar", &hud);
    Rect(root, {0.5f, 1}, {0, -24}, {520, 92});
    auto& group = root.AddComponent<platform::CanvasGroup>();
    group.BlocksRaycasts = false;
    auto& body = scene.CreateObject("Body", &root);
    body.AddComponent<platform::RectTransform>().StretchToParent();
    // A panel under the texts, so the price reads against a bright sky too.
    auto& panel = body.AddComponent<platform::Image>();
    panel.SpriteSheet = "roundedRect";
    panel.Sprite = 0;
    panel.Color = {0.06f, 0.08f, 0.12f, 0.6f};
    panel.RaycastTarget = false;
    auto& title = Text(scene, body, "Title", {0, 1}, {260, 40}, platform::TextAlignX::Left);
    title.Object().GetComponent<platform::RectTransform>()->AnchoredPosition = {12, -2};
    title.SetText("Next area");
    title.Object().AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = "Location.next"});
    auto& price = Text(scene, body, "Price", {1, 1}, {260, 40}, platform::TextAlignX::Right);
    price.Object().GetComponent<platform::RectTransform>()->AnchoredPosition = {-12, -2};
    auto& track = scene.CreateObject("Track", &body);
    Rect(track, {0.5f, 0}, {0, 8}, {500, 36});
    auto& frameImage = Bar(scene, track, "Frame", {0.06f, 0.08f, 0.12f, 0.75f}, false);
    auto& inner = scene.CreateObject("Inner", &track);
    inner.AddComponent<platform::RectTransform>().StretchToParent(5, 5, 5, 5);
    auto& subFill = Bar(scene, inner, "SubFill", {1, 1, 1, 0.55f}, true);
    auto& fill = Bar(scene, inner, "Fill", {1, 0.8f, 0.2f, 1}, true);
    auto& bar = root.AddComponent<ProgressBar>(ProgressBarDef{
        .CanvasGroup = &group, .BarTransform = &body.Node(), .BarFill = &fill, .BarSubFill = &subFill});
    auto& frame = track.AddComponent<PurchaseAvailableColor>(PurchaseAvailableColorDef{
        .DefaultColor = frameImage.Color, .ActiveColor = {0.2f, 0.75f, 0.3f, 0.95f}, .Image = &frameImage});
    return {&bar, &frame, &price};
}

}  // namespace

// The order of steps carries dependencies: the fields come before the OpenedByPayWall that hides
// them, the summit before the portal that leads to it, and the HUD bar before the indicator lists.
LocationParts BuildLocation(Scene& scene, const LocationInputs& inputs) {
    platform::SceneBatch batch(scene);
    LocationParts parts;
    MarkStatic(BuildGrounds(scene));
    // The gates and the portal change as they are bought, so they stay apart from the static ground.
    auto& gates = scene.CreateObject("EastGates");
    Gate second = BuildGate(scene, gates, "PayWall2", Fence, "paywall.2");
    Gate third = BuildGate(scene, gates, "PayWall3", Divider, "paywall.3");

    const std::array<const char*, 5> frostKinds = {"5", "6", "8", "12", "14"};
    const std::array<const char*, 5> lavaKinds = {"7", "10", "12", "13", "15"};
    // Without an inventory no stand is built, and the two groups below get a null AttachedEgg. The
    // stands are at x = 37.5 and 50.5, one on either side of the divider at 46.
    EggStand* frost = nullptr;
    EggStand* lava = nullptr;
    if (inputs.inventory) {
        frost =
            &BuildEggStand(scene, *inputs.inventory, {3, "frost", {37.5f, 0, -3.5f}, 9000, frostKinds, true});
        lava = &BuildEggStand(scene, *inputs.inventory, {4, "lava", {50.5f, 0, -3}, 20000, lavaKinds, true});
    }

    constexpr float LookoutHeight = 12;
    const Vec3 lookoutAt{57.5f, 0, -0.5f};
    MarkStatic(BuildLookout(scene, lookoutAt, LookoutHeight));
    auto& summit = scene.CreateObject("LookoutTop", &gates);
    // The landing is the west half of the top, facing the way in; the rocks keep to the east half.
    summit.Node().SetPosition(lookoutAt + Vec3(-2, LookoutHeight + 1, 0));
    GenerationZone& east = RockField(scene, "EastField", {38, 0, -18.5f}, {11, 1, 8}, "zone.east.");
    GenerationZone& far = RockField(scene, "FarField", {54.5f, 0, -18.5f}, {11, 1, 8}, "zone.far.");
    // Centred at x = 59.3 and 2 wide, the field covers 58.3 to 60.3, clear of the landing at 55.5
    // and inside the rail, whose inner face is at 60.8.
    GenerationZone& lookout = RockField(scene, "LookoutField", lookoutAt + Vec3(1.8f, LookoutHeight, 0),
                                        {2, 1, 5}, "zone.lookout.", 6);
    second.wall->Object().AddComponent<OpenedByPayWall>(*second.wall,
                                                        std::vector<SceneObject*>{&east.Object()});
    // The lookout opens with the third wall because the portal that leads up stands behind that
    // wall.
    third.wall->Object().AddComponent<OpenedByPayWall>(
        *third.wall, std::vector<SceneObject*>{&far.Object(), &lookout.Object()});
    parts.portal = &BuildPortal(scene, gates, {61.5f, 0, PathZ}, summit.Node());

    // The list is in the order the player meets the walls. A pen gate that is null or carries no
    // PayWall drops out, and the second wall then comes first.
    std::vector<PayWallGroupDef> walls;
    PayWall* pen = inputs.penGate ? inputs.penGate->GetComponent<PayWall>() : nullptr;
    PurchaseAvailableColor* penTag = inputs.penGate ? PenTagIndicator(*inputs.penGate) : nullptr;
    HudBar hud{};
    if (inputs.hud) hud = BuildHudBar(scene, *inputs.hud);
    // A group's list holds its own tag plus the shared HUD frame, with missing ones left out, so a
    // pen without a tag still lights the frame. The lambda reads hud by reference, so its calls
    // have to follow BuildHudBar.
    auto indicators = [&hud](PurchaseAvailableColor* tag) {
        std::vector<IPurchaseAvailableIndicator*> list;
        if (tag) list.push_back(tag);
        if (hud.frame) list.push_back(hud.frame);
        return list;
    };
    if (pen)
        walls.push_back(
            {.PayWall = pen, .AvailableIndicators = indicators(penTag), .AttachedEgg = inputs.penStand});
    walls.push_back(
        {.PayWall = second.wall, .AvailableIndicators = indicators(second.tag), .AttachedEgg = frost});
    walls.push_back(
        {.PayWall = third.wall, .AvailableIndicators = indicators(third.tag), .AttachedEgg = lava});

    auto& location = scene.CreateObject("Location");
    parts.progress = &location.AddComponent<LocationProgress>(LocationProgressDef{.LocationId = LocationId,
                                                                                  .Walls = std::move(walls),
                                                                                  .ProgressBar = hud.bar,
                                                                                  .ReadyColor = ReadyGlow});
    // The gates' price tags hide with the HUD while the reveal shows.
    if (auto* reveal = scene.FindComponent<PurchaseAppliedUI>(true)) {
        std::vector<platform::Canvas*> canvases;
        // The search under gates covers both gates and the portal, so it has to come after they
        // are built. A reveal added to the scene after this call would not be given these
        // canvases.
        gates.GetComponentsInChildren(canvases, true);
        for (platform::Canvas* c : canvases) reveal->AddCanvasToDisable(c);
    }
    // Wired here, not in BuildHudBar, because its purchaser is the location object, which did not
    // exist then.
    if (hud.price)
        hud.price->Object().AddComponent<PurchaseCurrencyDisplayWithText>(PurchaseCurrencyDisplayWithTextDef{
            .Display = {.TextField = hud.price, .Purchaser = &location}, .TextId = "", .Text = "{0}"});
    return parts;
}

}  // namespace content
