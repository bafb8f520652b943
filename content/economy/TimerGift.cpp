#include "economy/TimerGift.h"

#include <string>
#include <vector>

#include "common/UiPlace.h"
#include "economy/DemoModeEnabler.h"
#include "economy/TimerReward.h"
#include "hud/Hud.h"
#include "pets/PetGifts.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/ShortcutKeys.h"
#include "values/DebugCurrencies.h"
#include "values/PublicTimerDrawer.h"
#include "values/WalletCounter.h"

using platform::AnimationCurve;
using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

// One pet every few minutes of play: a rare, a gold, a premium one.
const std::vector<std::string> GiftPets{"6", "9", "12"};
const std::vector<int> GiftSeconds{60, 180, 300};

// The skin the demo mode's long run puts on.
constexpr const char* DemoSkin = "wizard";

constexpr Color CardColor{0, 0, 0, 1};
constexpr Color EdgeColor{1, 0.8f, 0.25f, 1};
constexpr Color TextColor{1, 1, 1, 0.95f};
constexpr Color Outline{0, 0, 0, 0.8f};

platform::Image& Picture(SceneObject& o, const char* sheet, Color color) {
    auto& image = o.AddComponent<platform::Image>();
    image.SpriteSheet = sheet;
    image.Sprite = 0;
    image.Color = color;
    image.RaycastTarget = false;
    return image;
}

platform::Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& name, Vec2 position,
                      Vec2 size, float fontSize) {
    auto& o = scene.CreateObject(name, &parent);
    Place(o, {0.5f, 0.5f}, position, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.Color = TextColor;
    label.OutlineColor = Outline;
    label.OutlineWidth = 2;
    label.RaycastTarget = false;
    return label;
}

// The drop: a squash and a wobble while the gift shakes loose, then a fall out of the badge.
AnimationCurve DropScale() {
    return AnimationCurve({{0, 1}, {0.12f, 1.3f}, {0.26f, 0.75f}, {0.42f, 1.15f}, {0.6f, 0.92f}, {0.8f, 1}});
}
AnimationCurve DropRotation() {
    return AnimationCurve(
        {{0, 0}, {0.1f, 0.12f}, {0.24f, -0.12f}, {0.4f, 0.09f}, {0.56f, -0.06f}, {0.8f, 0}});
}
AnimationCurve DropPosition() {
    return AnimationCurve({{0, 0}, {0.06f, 0.25f}, {0.2f, -1.2f}});
}

TimerReward& Badge(platform::Scene& scene, SceneObject& canvas) {
    // The point the badge jumps to when taken: the middle of the screen, a little high.
    auto& dropPoint = scene.CreateObject("TimerGiftDropPoint", &canvas);
    auto& dropRect = Place(dropPoint, {0.5f, 0.5f}, {0, 120}, {10, 10});

    // Left of the pets button, top right, clear of the wallet and the bonus badges.
    auto& badge = scene.CreateObject("TimerGift", &canvas);
    Place(badge, {1, 1}, {-320, -150}, {150, 150});
    auto& hit = badge.AddComponent<platform::Image>();
    hit.Color = {0, 0, 0, 0};  // the touch area; the look is below
    auto& button = badge.AddComponent<platform::Button>();

    // A gold-edged card: the pet's picture is a square on black, so the card is square too.
    auto& body = scene.CreateObject("Body", &badge);
    body.AddComponent<RectTransform>().StretchToParent();
    auto& edge = scene.CreateObject("Edge", &body);
    edge.AddComponent<RectTransform>().StretchToParent();
    Picture(edge, "roundedRect", EdgeColor);
    auto& card = scene.CreateObject("Card", &body);
    card.AddComponent<RectTransform>().StretchToParent(7, 7, 7, 7);
    Picture(card, "roundedRect", CardColor);
    auto& pictureObject = scene.CreateObject("Picture", &body);
    Place(pictureObject, {0.5f, 0.5f}, {0, 0}, {122, 122});
    auto& picture = pictureObject.AddComponent<platform::Image>();
    picture.PreserveAspect = true;
    picture.RaycastTarget = false;

    auto& time = Text(scene, badge, "Time", {0, -96}, {170, 48}, 38);
    // Keyboard and pad players take the gift with a key as well.
    auto& cap = scene.CreateObject("KeyCap", &badge);
    Place(cap, {1, 1}, {-6, -6}, {44, 44});
    Picture(cap, "roundedRect", {0.06f, 0.08f, 0.12f, 0.85f});
    Text(scene, cap, "Label", {0, 0}, {44, 44}, 28).SetText("G");

    auto& reward = badge.AddComponent<TimerReward>(TimerRewardDef{
        .RewardPetIds = GiftPets,
        .RewardTimers = GiftSeconds,
        .DropImage = &picture,
        .DropRotation = DropRotation(),
        .DropScale = DropScale(),
        .DropPosition = DropPosition(),
        .DropPoint = &dropRect,
        .PulseNode = &body.Node(),
        .StartDelay = 5,
        // Alone on the reveal (no hatching scene in front of it), the pet fills the disc.
        .RevealScale = 1.1f,
        .RevealOffset = -0.45f,
    });
    time.Object().AddComponent<PublicTimerDrawer>(PublicTimerDrawerDef{.TextField = &time, .Timer = &badge});

    ShortcutKeysDef keys;
    keys.Shortcuts.push_back({"takeGift",
                              {"<Keyboard>/g", "<Gamepad>/leftStickPress"},
                              [&reward] { reward.Click(); },
                              nullptr,
                              {&button}});
    badge.AddComponent<ShortcutKeys>(std::move(keys));
    return reward;
}

// An invisible button over a wallet icon.
platform::Button& TapTarget(platform::Scene& scene, WalletCounter* counter, const std::string& name) {
    SceneObject* parent = counter && counter->Icon() ? &counter->Icon()->Object() : nullptr;
    auto& o = scene.CreateObject(name, parent);
    o.AddComponent<RectTransform>().StretchToParent();
    o.AddComponent<platform::Image>().Color = {0, 0, 0, 0};
    return o.AddComponent<platform::Button>();
}

DemoModeEnabler& DemoMode(platform::Scene& scene, const HudParts& hud) {
    auto& object = scene.CreateObject("DemoMode");
    // Taps on the coin icon first, then on the diamond icon.
    auto& enabler = object.AddComponent<DemoModeEnabler>(DemoModeEnablerDef{
        .PPButton = &TapTarget(scene, hud.wallet.coins, "DemoTapA"),
        .OutButton = &TapTarget(scene, hud.wallet.diamonds, "DemoTapB"),
        .RSkin = DemoSkin,
    });
    // In demo mode the wallet's plus buttons open the developer panel that hands out currency.
    if (hud.wallet.debug) {
        SceneObject* panel = &hud.wallet.debug->Object();
        for (WalletCounter* counter : {hud.wallet.coins, hud.wallet.diamonds}) {
            if (!counter) continue;
            std::vector<platform::Button*> buttons;
            counter->Object().GetComponentsInChildren(buttons, true);
            for (platform::Button* plus : buttons)
                plus->OnClick.Add([panel] { panel->SetActive(!panel->ActiveSelf()); });
        }
    }
    return enabler;
}

}  // namespace

TimerGiftParts BuildTimerGift(platform::Scene& scene, const HudParts& hud) {
    TimerGiftParts parts;
    platform::SceneBatch batch(scene);
    scene.CreateObject("PetGifts").AddComponent<PetGifts>();
    if (hud.root) parts.gift = &Badge(scene, *hud.root);
    parts.demo = &DemoMode(scene, hud);
    return parts;
}

}  // namespace content
