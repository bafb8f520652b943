/*
 * Builds the reward chests with their models, prices, trigger zones and drop signs, plus the
 * rewards manager. BuildChests is the entry: it registers templates if needed, creates the
 * manager, then runs BuildChest once per layout, and last hands the chests' canvases to the reveal
 * screens. Inside BuildChest, the button zone's action calls Chest::Interact, the area trigger is
 * handed to the chest, and ChestModel receives the clips and the price canvas. Models, rewards and
 * signs are joined by names and template ids, so these strings must agree.
 */
#include "economy/Chests.h"

#include <memory>
#include <string>
#include <utility>

#include "character/AbstractTrigger.h"
#include "character/TriggerSceneEvent.h"
#include "character/TriggerShowHide.h"
#include "common/Shapes.h"
#include "common/WorldTag.h"
#include "economy/Chest.h"
#include "economy/ChestButton.h"
#include "economy/ChestModel.h"
#include "economy/DropListPanel.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchaseController.h"
#include "economy/RewardBonus.h"
#include "economy/RewardCurrency.h"
#include "economy/RewardsManager.h"
#include "pets/PetItemData.h"
#include "pets/Pets.h"
#include "pets/RewardPets.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/FollowWorldPoint.h"
#include "presentation/LocalizedTextExt.h"
#include "presentation/TweenShowHideScale.h"
#include "skins/RewardRandomSkin.h"
#include "values/Currencies.h"
#include "values/PurchaseCurrencyDisplay.h"
#include "values/Stats.h"

using platform::Color;
using platform::HumanBone;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr const char* SignCanvasName = "ChestSigns";

struct ChestLook {
    // Keys everything about a chest: "small" gives the template Chest:small, the sync id
    // chest.small and the text keys Chest.small.Name and Chest.small.Title. Renaming it changes
    // them all.
    const char* id;
    Color wood, band, lock;
    float size;  // metres across the front
};
constexpr ChestLook SmallLook{
    "small", {0.55f, 0.34f, 0.18f, 1}, {0.45f, 0.47f, 0.52f, 1}, {1, 0.8f, 0.25f, 1}, 1.4f};
constexpr ChestLook BigLook{"big", {0.3f, 0.22f, 0.45f, 1}, {1, 0.78f, 0.25f, 1}, {0.45f, 0.85f, 1, 1}, 1.9f};

struct ChestLayout {
    const ChestLook& look;
    Vec3 position;
    float yaw;        // degrees; the front faces local -z
    float coins = 0;  // the authored price, until the price row replaces it
    float diamonds = 0;
};

// Wobbles a little while it waits; the lid lifts and the body hops when it opens.
struct ChestClips {
    platform::ClipPtr idle, open;
};
// Built on the first call and shared by both chests from then on; as the pointers are shared, a
// change to a clip would show on both.
const ChestClips& Clips() {
    static const ChestClips clips = [] {
        auto idle = std::make_shared<platform::AnimationClip>("ChestIdle", 2.4f, true);
        idle->Key(HumanBone::Hips, 0, {0, 0, 0})
            .Key(HumanBone::Hips, 0.6f, {0, 0, 1.5f})
            .Key(HumanBone::Hips, 1.8f, {0, 0, -1.5f})
            .Key(HumanBone::Spine, 0, {0, 0, 0})
            .Key(HumanBone::Spine, 1.2f, {4, 0, 0})
            .Key(HumanBone::Spine, 1.5f, {0, 0, 0});
        // The lid swings past its resting angle, to 115 degrees at 0.7 s, and settles at 105. The
        // hop peaks 0.15 m up at 0.3 s and lands at 0.6 s, before the lid has stopped.
        auto open = std::make_shared<platform::AnimationClip>("ChestOpen", 1.0f, false);
        open->Key(HumanBone::Spine, 0, {0, 0, 0})
            .Key(HumanBone::Spine, 0.7f, {115, 0, 0})
            .Key(HumanBone::Spine, 1.0f, {105, 0, 0})
            .HipsKey(0, {0, 0, 0})
            .HipsKey(0.3f, {0, 0.15f, 0})
            .HipsKey(0.6f, {0, 0, 0})
            .HipsKey(1.0f, {0, 0, 0});
        return ChestClips{idle, open};
    }();
    return clips;
}

SceneObject& BuildChestModel(Scene& scene, SceneObject* parent, const ChestLook& look) {
    platform::SceneBatch batch(scene);
    // All proportions follow from the front width: 1.4 m gives a depth of 0.91, a body height of
    // 0.7 and a lid of 0.308. BuildChest's collider repeats these factors.
    const float w = look.size, d = look.size * 0.65f, h = look.size * 0.5f, lid = look.size * 0.22f;
    auto& root = scene.CreateObject(std::string("Chest:") + look.id, parent);
    // The body is the rig's hips, the lid's hinge at the back top edge its spine.
    auto& body = scene.CreateObject(std::string(platform::HumanBoneName(HumanBone::Hips)), &root);
    AddShape(scene, body, "Box", "box", look.wood, {0, h / 2, 0}, {w, h, d});
    // The bands are 2% taller and deeper than the box, so their faces lie just outside its own and
    // do not flicker against them.
    AddShape(scene, body, "BandLeft", "box", look.band, {-w * 0.32f, h / 2, 0},
             {w * 0.08f, h * 1.02f, d * 1.02f});
    AddShape(scene, body, "BandRight", "box", look.band, {w * 0.32f, h / 2, 0},
             {w * 0.08f, h * 1.02f, d * 1.02f});
    // Keep the bone names on these two nodes: the clips move Hips and Spine. With the hinge under
    // the body, the lid follows the body's hop and wobble.
    auto& hinge = scene.CreateObject(std::string(platform::HumanBoneName(HumanBone::Spine)), &body);
    hinge.Node().SetLocalPosition({0, h, d / 2});
    // Set half a depth forward of the hinge, the lid covers the box when shut and turns about its
    // back edge when the hinge rotates.
    AddShape(scene, hinge, "Lid", "box", look.wood, {0, lid / 2, -d / 2}, {w * 1.02f, lid, d * 1.02f});
    AddShape(scene, hinge, "LidBandLeft", "box", look.band, {-w * 0.32f, lid / 2, -d / 2},
             {w * 0.08f, lid * 1.04f, d * 1.05f});
    AddShape(scene, hinge, "LidBandRight", "box", look.band, {w * 0.32f, lid / 2, -d / 2},
             {w * 0.08f, lid * 1.04f, d * 1.05f});
    // Measured from the hinge: d / 2 - 1.02d puts the lock at -0.52d, just ahead of the box front
    // at -0.5d. It hangs on the hinge and so rises with the lid.
    AddShape(scene, hinge, "Lock", "box", look.lock, {0, 0, -d * 1.02f}, {w * 0.14f, lid * 0.9f, w * 0.06f});
    // What shines inside once the lid is up.
    platform::Material glow;
    glow.BaseColor = look.lock;
    glow.Emission = look.lock * 0.6f;
    // The box is solid, so only the top of this sphere can show. It reaches from 0.77h to 1.07h,
    // on the small chest 0.049 m above the rim, and sits inside the shut lid until that lifts.
    AddShapeWithMaterial(scene, body, "Treasure", "sphere", glow, {0, h * 0.92f, 0},
                         {w * 0.7f, h * 0.3f, d * 0.6f});
    // Runs once the shapes are in place so that it reaches them too: AddShape copies the layer its
    // direct parent has at that moment, which body and hinge were not given here.
    if (parent) root.SetLayerRecursively(parent->Layer());
    root.AddComponent<platform::AnimationPlayer>().DefaultFadeDuration = 0.15f;
    return root;
}

SceneObject& SignCanvas(Scene& scene) {
    return content::SignCanvas(scene, SignCanvasName, false);
}

platform::RectTransform& Rect(SceneObject& o, Vec2 position, Vec2 size) {
    auto& rect = o.AddComponent<platform::RectTransform>();
    rect.AnchoredPosition = position;
    rect.SizeDelta = size;
    return rect;
}

platform::Label& Caption(Scene& scene, SceneObject& parent, const char* name, Vec2 position, Vec2 size,
                         float fontSize) {
    auto& o = scene.CreateObject(name, &parent);
    Rect(o, position, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.RaycastTarget = false;
    return label;
}

// The price over the chest, on a canvas group the model fades while it opens.
platform::CanvasGroup& PriceTag(Scene& scene, SceneObject& chest, float height) {
    auto& canvasObject = scene.CreateObject("PriceCanvas", &chest);
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 5;
    auto& group = canvasObject.AddComponent<platform::CanvasGroup>();
    auto& tag = scene.CreateObject("PriceTag", &canvasObject);
    Rect(tag, {0, 0}, {300, 76});
    tag.AddComponent<FollowWorldPoint>(
        FollowWorldPointDef{.Anchor = &chest.Node(), .Offset = {0, height, 0}, .MaxDistance = TagDistance});
    auto& back = tag.AddComponent<platform::Image>();
    back.SpriteSheet = "roundedRect";
    back.Sprite = 0;
    back.Color = {0.06f, 0.08f, 0.12f, 0.7f};
    back.RaycastTarget = false;
    auto& label = Caption(scene, tag, "Price", {0, 0}, {300, 76}, 44);
    label.SetSpriteSheet(CurrencyIconSheet);
    tag.AddComponent<PurchaseCurrencyDisplay>(
        PurchaseCurrencyDisplayDef{.TextField = &label, .Purchaser = &chest});
    return group;
}

// The drop list on a board over the sign post, popped in while the player is near.
void BuildDropSign(Scene& scene, Chest& chest, SceneObject& post, const ChestLook& look) {
    // The sign lives on the shared canvas and not under the chest, which is why BuildChests has to
    // collect that canvas separately.
    auto& sign = scene.CreateObject(std::string("ChestSign:") + look.id, &SignCanvas(scene));
    auto& rect = Rect(sign, {0, 0}, {420, 340});
    // With the pivot at the bottom edge the panel stands upward from its point, 2.1 m up, clear of
    // the wooden board whose top is at 1.85 m.
    rect.Pivot = {0.5f, 0};
    sign.AddComponent<FollowWorldPoint>(FollowWorldPointDef{.Anchor = &post.Node(), .Offset = {0, 2.1f, 0}});
    auto& bg = sign.AddComponent<platform::Image>();
    bg.SpriteSheet = "roundedRect";
    bg.Sprite = 0;
    bg.Color = {0.09f, 0.11f, 0.16f, 0.92f};
    bg.RaycastTarget = false;
    Caption(scene, sign, "Title", {0, 138}, {400, 50}, 36)
        .Object()
        .AddComponent<LocalizedTextExt>(
            LocalizedTextExtDef{.LocalizationKey = std::string("Chest.") + look.id + ".Title"});
    auto& drops = scene.CreateObject("Drops", &sign);
    Rect(drops, {0, -25}, {400, 260});
    drops.AddComponent<DropListPanel>(DropListPanelDef{
        .DropNoteTemplate = DropNoteTemplate, .Chest = &chest, .Offset = 130, .TopOffset = 65});
    auto& pop =
        sign.AddComponent<TweenShowHideScale>(TweenShowHideScaleDef{.Duration = 0.25f, .HolderGO = &sign});
    auto& zone = scene.CreateObject("ViewZone", &post);
    auto& box = zone.AddComponent<platform::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize({5, 3, 6});
    // Reaches 4.5 m in front of the post and 1.5 m behind it, as the front is local -z.
    box.SetCenter({0, 1.5f, -1.5f});
    zone.AddComponent<TriggerShowHide>(TriggerShowHideDef{.Target = &pop});
}

Chest& BuildChest(Scene& scene, const ChestLayout& layout) {
    const ChestLook& look = layout.look;
    auto& root = scene.CreateObject(std::string("Chest:") + look.id + ":Point");
    root.Node().SetPosition(layout.position);
    root.Node().SetEulerAngles({0, layout.yaw, 0});
    auto& blocking = root.AddComponent<platform::BoxCollider>();
    // Body 0.5 plus lid 0.22 gives the 0.72, so the block matches the shut chest: 1.4 by 1.008 by
    // 0.91 m for the small one. Change it together with BuildChestModel.
    blocking.SetSize({look.size, look.size * 0.72f, look.size * 0.65f});
    blocking.SetCenter({0, look.size * 0.36f, 0});
    // Needs the chest's template to be registered already, which BuildChests sees to before it
    // builds.
    SceneObject& model = *platform::Templates::Instantiate(scene, std::string("Chest:") + look.id, &root);

    // The zone around chest and sign: leaving it marks the character outside.
    auto& area = scene.CreateObject("Area", &root);
    auto& areaBox = area.AddComponent<platform::BoxCollider>();
    areaBox.SetTrigger(true);
    // Wide enough for the sign post too: the small chest's area reaches 2.45 m to each side and
    // the post stands 1.8 m out.
    areaBox.SetSize({look.size + 3.5f, 3, look.size + 3.5f});
    areaBox.SetCenter({0, 1.5f, -1});
    auto& trigger = area.AddComponent<TriggerSceneEvent>();

    // The order matters: the model needs the price canvas and the chest needs the model. So the
    // tag points at root as its purchaser before root has a Chest, and the batch in BuildChests
    // keeps hooks waiting until it does.
    platform::CanvasGroup& priceCanvas = PriceTag(scene, root, look.size + 0.6f);
    ChestModel& chestModel = model.AddComponent<ChestModel>(ChestModelDef{
        .PriceCanvas = &priceCanvas, .Idle = Clips().idle, .Open = Clips().open, .Player = nullptr});
    CurrencyList price;
    if (layout.coins > 0) price.push_back(std::make_shared<Currency>(Currencies().coins, layout.coins));
    if (layout.diamonds > 0)
        price.push_back(std::make_shared<Currency>(Currencies().diamonds, layout.diamonds));
    // Shared stem of two ids: chest.small for the price, and the prefix chest.small.drop. for the
    // drops, which keeps them apart.
    const std::string syncId = std::string("chest.") + look.id;
    Chest& chest = root.AddComponent<Chest>(ChestDef{
        .Purchaser = {.PurchaseNameId = "Chest." + std::string(look.id) + ".Name",
                      .PriceSyncId = syncId,
                      .Price = std::move(price)},
        .Model = &chestModel,
        .Trigger = &trigger,
        .SyncId = syncId + ".drop.",
    });

    // Stepping up to the front of the chest is asking to open it.
    auto& button = scene.CreateObject("Button", &root);
    // Leaves about 0.11 m between chest front and zone: for the small chest the zone is centred
    // 1.062 m out and starts at 0.562 m, with the front at 0.455 m.
    button.Node().SetLocalPosition({0, 1, -(look.size * 0.33f + 0.6f)});
    auto& buttonBox = button.AddComponent<platform::BoxCollider>();
    buttonBox.SetTrigger(true);
    buttonBox.SetSize({look.size + 0.4f, 2, 1.0f});
    // Captures the chest by reference; the button hangs under the object that carries the chest
    // and must not outlive it.
    button.AddComponent<ChestButton>().Action.Add([&chest] { chest.Interact(); });

    // The sign post beside the chest.
    auto& post = scene.CreateObject("SignPost", &root);
    post.Node().SetLocalPosition(
        {-(look.size * 0.5f + 1.1f), 0, 0});  // on the player's left as they face the chest
    AddShape(scene, post, "Post", "cylinder", {0.4f, 0.28f, 0.16f, 1}, {0, 0.8f, 0}, {0.14f, 0.8f, 0.14f});
    AddShape(scene, post, "Board", "box", {0.62f, 0.45f, 0.26f, 1}, {0, 1.55f, 0}, {0.9f, 0.6f, 0.08f});
    AddShape(scene, post, "Mark", "box", look.lock, {0, 1.55f, -0.05f}, {0.5f, 0.08f, 0.02f});
    BuildDropSign(scene, chest, post, look);
    return chest;
}

SpriteRef Icon(const char* sheet, int index, Color tint = {1, 1, 1, 1}) {
    return SpriteRef{.Sheet = sheet, .Index = index, .Tint = tint};
}

}  // namespace

RewardsManager& BuildRewardsManager(Scene& scene) {
    const GameCurrencies currencies = Currencies();
    RewardsManagerDef def;
    def.Rewards.push_back(std::make_shared<RewardCurrency>(RewardCurrencyDef{
        .Id = "1", .Name = "Coins", .Currency = currencies.coins, .DemoSprite = Icon(CurrencyIconSheet, 0)}));
    def.Rewards.push_back(
        std::make_shared<RewardCurrency>(RewardCurrencyDef{.Id = "2",
                                                           .Name = "Diamonds",
                                                           .Currency = currencies.diamonds,
                                                           .DemoSprite = Icon(CurrencyIconSheet, 1)}));
    // The order fixes three things at once: i gives the id, the icon's index in the sheet and the
    // bonus. For i = 1 that is id 4, icon 1 and the orb Bonus:speed. A fourth bonus would collide
    // with id 6 below.
    const Bonuses bonuses[] = {Bonuses::power, Bonuses::speed, Bonuses::luck};
    for (int i = 0; i < 3; ++i)
        def.Rewards.push_back(std::make_shared<RewardBonus>(
            RewardBonusDef{.Id = std::to_string(3 + i),
                           .Name = std::string(BonusName(bonuses[i])) + " bonus",
                           .BonusType = bonuses[i],
                           .Demo3d = Demo3d{.Template = "Bonus:" + std::string(BonusName(bonuses[i]))},
                           .DemoSprite = Icon(StatIconSheet, i)}));
    std::vector<SpriteRef> rarities;
    // One tinted disc per item type, pushed in order so that the position in the list is the
    // rarity.
    for (int r = 0; r < PetItemData::ItemTypeCount; ++r)
        rarities.push_back(Icon("circle", 0, RarityColor(r)));
    def.Rewards.push_back(std::make_shared<RewardRandomPet>(
        RewardRandomPetDef{.Id = "6", .Name = "Random pet", .RaritySprites = std::move(rarities)}));
    def.Rewards.push_back(std::make_shared<RewardPet>(
        RewardPetDef{.Id = "7",
                     .Name = "Pet",
                     .Demo3D = Demo3d{.Template = {}, .Scale = 0.45f, .VerticalOffset = -0.75f}}));
    SkinsDropListDef skins;
    for (const char* id : {"frog", "pirate", "wizard"})
        skins.SkinDatas.push_back({id, SkinModel{id, "Skin/" + std::string(id)}});
    def.Rewards.push_back(std::make_shared<RewardRandomSkin>(
        RewardRandomSkinDef{.Id = "8",
                            .Name = "Random skin",
                            .DropList = std::move(skins),
                            .DemoSprite = Icon("roundedRect", 0, {0.6f, 0.35f, 0.9f, 1}),
                            // Our skins are full-sized figures standing on their origin.
                            .DisplayScale = 0.6f,
                            .DisplayOffset = -0.6f}));
    return scene.CreateObject("RewardsManager").AddComponent<RewardsManager>(std::move(def));
}

ChestParts BuildChests(Scene& scene) {
    // RegisterChestTemplates adds the note and the chest models in one go, so finding the note
    // stands for having them all.
    if (!platform::Templates::Has(DropNoteTemplate)) RegisterChestTemplates();
    ChestParts parts;
    platform::SceneBatch batch(scene);
    parts.rewards = &BuildRewardsManager(scene);
    // Behind the quarry, facing the start.
    parts.small = &BuildChest(scene, {SmallLook, {-7, 0, -13.5f}, 180, 750, 0});
    // A yaw of 180 turns the fronts from -z to +z. The areas stay apart: the small chest's ends at
    // x = -4.55 and the big one's begins at -4.2.
    parts.big = &BuildChest(scene, {BigLook, {-1.5f, 0, -13.5f}, 180, 0, 15});
    // Their price tags and drop lists hide with the HUD while the reveal shows.
    for (PurchaseAppliedUI* reveal : scene.FindComponents<PurchaseAppliedUI>(true)) {
        // Gathered for the reveal screens that exist by now; one added to the scene later gets no
        // canvases from here, so build the reveal first.
        std::vector<platform::Canvas*> canvases;
        for (Chest* chest : {parts.small, parts.big}) chest->Object().GetComponentsInChildren(canvases, true);
        if (SceneObject* signs = scene.Find(SignCanvasName)) signs->GetComponentsInChildren(canvases, true);
        for (platform::Canvas* c : canvases) reveal->AddCanvasToDisable(c);
    }
    return parts;
}

void RegisterChestTemplates() {
    // The currencies' reveal models, shown when a chest grants an amount of one.
    if (!platform::Templates::Has("CoinModel"))
        platform::Templates::Register("CoinModel", [](Scene& scene, SceneObject* parent) -> SceneObject& {
            auto& coin = scene.CreateObject("CoinModel", parent);
            platform::Material gold;
            gold.BaseColor = {1, 0.82f, 0.2f, 1};
            gold.Emission = {0.3f, 0.22f, 0.02f, 1};
            // Turned on edge so the flat faces look along z. The coin is 0.12 m thick, its front
            // at -0.06; the mark spans -0.09 to -0.05 and so stands 0.03 m proud.
            AddShapeWithMaterial(scene, coin, "Face", "cylinder", gold, {0, 0, 0}, {0.9f, 0.06f, 0.9f},
                                 {90, 0, 0});
            gold.BaseColor = {0.9f, 0.65f, 0.1f, 1};
            AddShapeWithMaterial(scene, coin, "Mark", "box", gold, {0, 0, -0.07f}, {0.3f, 0.3f, 0.04f},
                                 {0, 0, 45});
            return coin;
        });
    if (!platform::Templates::Has("DiamondModel"))
        platform::Templates::Register("DiamondModel", [](Scene& scene, SceneObject* parent) -> SceneObject& {
            auto& gem = scene.CreateObject("DiamondModel", parent);
            platform::Material ice;
            ice.BaseColor = {0.4f, 0.85f, 1, 1};
            ice.Emission = {0.1f, 0.3f, 0.4f, 1};
            AddShapeWithMaterial(scene, gem, "Crown", "cylinder", ice, {0, 0.12f, 0}, {0.8f, 0.12f, 0.8f});
            AddShapeWithMaterial(scene, gem, "Pavilion", "box", ice, {0, -0.18f, 0}, {0.5f, 0.5f, 0.5f},
                                 {45, 0, 45});
            return gem;
        });
    // The factories keep a pointer, not a copy of the look, so the looks must last as long as the
    // templates; as file-level constants they do.
    for (const ChestLook* look : {&SmallLook, &BigLook})
        platform::Templates::Register(std::string("Chest:") + look->id,
                                      [look](Scene& scene, SceneObject* parent) -> SceneObject& {
                                          return BuildChestModel(scene, parent, *look);
                                      });
    platform::Templates::Register(DropNoteTemplate, [](Scene& scene, SceneObject* parent) -> SceneObject& {
        auto& cell = scene.CreateObject("DropNote", parent);
        Rect(cell, {0, 0}, {120, 120});
        auto& back = cell.AddComponent<platform::Image>();
        back.SpriteSheet = "roundedRect";
        back.Sprite = 0;
        back.Color = {1, 1, 1, 0.08f};
        back.RaycastTarget = false;
        auto& itemObject = scene.CreateObject("Item", &cell);
        Rect(itemObject, {0, 20}, {64, 64});
        auto& item = itemObject.AddComponent<platform::Image>();
        item.RaycastTarget = false;
        // From the cell's middle the picture spans -12 to 52, the amount -35 to -9 and this line
        // -59 to -33, which fills the cell almost to its edge at -60.
        auto& percent = Caption(scene, cell, "Percent", {0, -46}, {120, 26}, 22);
        // The amount sits under the picture: in the currency's colour it would vanish on its icon.
        auto& count = Caption(scene, cell, "Count", {0, -22}, {120, 26}, 24);
        count.OutlineColor = {0, 0, 0, 0.8f};
        cell.AddComponent<DropNote>(
            DropNoteDef{.ItemImage = &item, .TextField = &percent, .CountField = &count});
        return cell;
    });
}

}  // namespace content
