/*
 * Builds the currency rows, the debug buttons and the purchase controller around one set of shared
 * currency objects. BuildWallet fetches the currencies once and passes them to the controller,
 * both counters and the debug panel. Counter appends its plus button to a list that WalletUI takes
 * together with the counters and their PulseScale components, so the counters have to be built
 * before WalletUI. The work runs between BeginBatch and EndBatch, and the caller gets raw pointers
 * to components that live in the scene.
 */
#include "values/Wallet.h"

#include <string>

#include "common/UiPlace.h"
#include "economy/PurchaseController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalizedTextExt.h"
#include "presentation/PulseScale.h"
#include "values/CurrencyScriptable.h"
#include "values/DebugCurrencies.h"
#include "values/WalletCounter.h"
#include "values/WalletUI.h"

using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

constexpr Color PanelColor{0.06f, 0.08f, 0.12f, 0.62f};
constexpr Color TextColor{1, 1, 1, 0.95f};
constexpr Vec2 CounterSize{330, 92};

// Position runs from the middle of the parent's left edge to the middle of the label's left edge,
// so longer text grows to the right. Raycasts are off so that a label over a button leaves the
// press to the image behind it.
platform::Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& name, Vec2 position,
                      Vec2 size, float fontSize) {
    auto& o = scene.CreateObject(name, &parent);
    Place(o, {0, 0.5f}, {0, 0.5f}, position, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::TextAlignX::Left, platform::TextAlignY::Middle);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.Color = TextColor;
    label.RaycastTarget = false;
    return label;
}

// Lays out one row from its left edge: the icon, 72 wide and centred at 48, covers 12 to 84, and
// the amount runs from 96 to 316 of the 330. The PulseScale goes on the same object as the
// returned WalletCounter, because BuildWallet looks it up there with GetComponent.
WalletCounter& Counter(platform::Scene& scene, SceneObject& panel,
                       const std::shared_ptr<CurrencyScriptable>& currency, float y,
                       std::vector<SceneObject*>& pluses) {
    auto& o = scene.CreateObject(currency->Name + "Counter", &panel);
    Place(o, {0, 1}, {0, 1}, {0, y}, CounterSize);
    auto& back = o.AddComponent<platform::Image>();
    back.SpriteSheet = "roundedRect";
    back.Sprite = 0;
    back.Color = PanelColor;
    back.RaycastTarget = false;
    o.AddComponent<PulseScale>();

    auto& iconObject = scene.CreateObject("Icon", &o);
    auto& iconRect = Place(iconObject, {0, 0.5f}, {0.5f, 0.5f}, {48, 0}, {72, 72});
    auto& icon = iconObject.AddComponent<platform::Image>();
    icon.SpriteSheet = CurrencyIconSheet;
    icon.Sprite = currency->SpriteIndex;
    icon.RaycastTarget = false;

    auto& amount = Text(scene, o, "Amount", {96, 0}, {220, 80}, 52);

    auto& plus = scene.CreateObject("Plus", &o);
    Place(plus, {1, 0.5f}, {0.5f, 0.5f}, {-4, 0}, {56, 56});
    auto& plusImage = plus.AddComponent<platform::Image>();
    plusImage.SpriteSheet = "circle";
    plusImage.Sprite = 0;
    plusImage.Color = {0.3f, 0.8f, 0.35f, 1};
    plus.AddComponent<platform::Button>();
    auto& plusText = Text(scene, plus, "Label", {14, 2}, {40, 56}, 48);
    plusText.SetText("+");
    plus.SetActive(false);
    pluses.push_back(&plus);

    // Beside the counter, over the world: gold with a dark rim reads against sky and rock.
    auto& gainObject = scene.CreateObject("Gain", &o);
    Place(gainObject, {1, 0.5f}, {0, 0.5f}, {14, 0}, {260, 70});
    auto& gain = gainObject.AddComponent<platform::Label>();
    gain.SetFontSize(50);
    gain.SetAlignment(platform::TextAlignX::Left, platform::TextAlignY::Middle);
    gain.Color = {1, 0.86f, 0.3f, 1};
    gain.OutlineColor = {0.12f, 0.07f, 0, 0.9f};
    gain.OutlineWidth = 3;
    gain.RaycastTarget = false;

    return o.AddComponent<WalletCounter>(WalletCounterDef{
        .Currency = currency,
        .AmountText = &amount,
        .Icon = &iconRect,
        .GainText = &gain,
    });
}

// The amount goes into the localized caption as its insert and nowhere else here, so changing it
// changes the text on the button; DebugCurrencies gets the button without a sum.
platform::Button& DebugButton(platform::Scene& scene, SceneObject& panel, const std::string& name, float y,
                              const std::string& captionKey, const std::string& amount) {
    auto& o = scene.CreateObject(name, &panel);
    Place(o, {0, 1}, {0, 1}, {0, y}, {330, 70});
    auto& image = o.AddComponent<platform::Image>();
    image.SpriteSheet = "roundedRect";
    image.Sprite = 0;
    image.Color = {0.2f, 0.25f, 0.4f, 0.85f};
    auto& button = o.AddComponent<platform::Button>();
    Text(scene, o, "Label", {20, 0}, {300, 60}, 36)
        .Object()
        .AddComponent<LocalizedTextExt>(
            LocalizedTextExtDef{.LocalizationKey = captionKey, .Inserts = {amount}});
    return button;
}

}  // namespace

WalletParts BuildWallet(platform::Scene& scene, SceneObject& canvas) {
    WalletParts parts;
    const GameCurrencies currencies = Currencies();
    // Nothing closes this batch on its own, so a return added further down would need its own
    // EndBatch.
    scene.BeginBatch();

    auto& controllerObject = scene.CreateObject("PurchaseController");
    parts.controller = &controllerObject.AddComponent<PurchaseController>();
    parts.controller->PlayerCurrencies = currencies.All();

    auto& panel = scene.CreateObject("Wallet", &canvas);
    // Two rows of 92 and a gap of 16 make the panel 200 high. The second counter's y of -(92 + 16)
    // = -108 puts its bottom at -200, level with the panel's.
    Place(panel, {0, 1}, {0, 1}, {36, -36}, {CounterSize.x, CounterSize.y * 2 + 16});
    std::vector<SceneObject*> pluses;
    parts.coins = &Counter(scene, panel, currencies.coins, 0, pluses);
    parts.diamonds = &Counter(scene, panel, currencies.diamonds, -(CounterSize.y + 16), pluses);
    parts.wallet = &panel.AddComponent<WalletUI>(WalletUIDef{
        // The coin counters are the ones that pulse when a drop arrives.
        .CoinsPulses = {parts.coins->GetComponent<PulseScale>(), parts.diamonds->GetComponent<PulseScale>()},
        .Pluses = pluses,
        .Counters = {parts.coins, parts.diamonds},
    });

    auto& debugPanel = scene.CreateObject("DebugCurrencies", &canvas);
    // The wallet panel ends at -36 - 200 = -236, so this one starts 24 below it; a taller counter
    // means moving it by hand. Inside, the second button at -86 leaves 16 under the first and ends
    // at -156, the panel's height.
    Place(debugPanel, {0, 1}, {0, 1}, {36, -260}, {330, 156});
    auto& more = DebugButton(scene, debugPanel, "MoreCoins", 0, "Debug.MoreCoins", "50000");
    auto& moreDiamonds = DebugButton(scene, debugPanel, "MoreDiamonds", -86, "Debug.MoreDiamonds", "50000");
    parts.debug = &debugPanel.AddComponent<DebugCurrencies>(DebugCurrenciesDef{
        .MoreCoinsButton = &more,
        .MoreDiamondsButton = &moreDiamonds,
        .Coins = currencies.coins,
        .Diamonds = currencies.diamonds,
    });
    debugPanel.SetActive(false);

    scene.EndBatch();
    return parts;
}

}  // namespace content
