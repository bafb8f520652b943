/*
 * Builds the upgrade screen under a HUD canvas as a tree of scene objects and wires it to input.
 * BuildUpgradePanel makes a root that holds both the hidden panel and the button that opens it,
 * then has Row lay out one strip per stat. Row creates the icon, bar, texts and button first,
 * because the StatProgressDisplay it adds takes pointers to them, and then hangs the celebration
 * and its pool on the same row. One ShortcutKeys component on the root carries the toggle, close
 * and upgrade actions. The caller gets plain pointers to objects that live in the scene.
 */
#include "hud/UpgradePanel.h"

#include <memory>
#include <string>

#include "common/UiPlace.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalizedTextExt.h"
#include "presentation/PulseScale.h"
#include "presentation/ShortcutKeys.h"
#include "values/Currencies.h"
#include "values/StatBonusFloat.h"
#include "values/StatProgressDisplay.h"
#include "values/Stats.h"
#include "values/UpgradeArrowUp.h"
#include "values/UpgradeEffectPool.h"

using platform::Color;
using platform::Image;
using platform::Label;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

constexpr Color PanelColor{0.06f, 0.08f, 0.12f, 0.86f};
constexpr Color RowColor{1, 1, 1, 0.06f};
constexpr Color BarBackColor{0, 0, 0, 0.55f};
constexpr Color BarColor{0.35f, 0.85f, 0.35f, 1};
constexpr Color BarHighlightColor{0.75f, 1, 0.75f, 0.55f};
constexpr Color TextColor{1, 1, 1, 0.95f};
constexpr Color GreenButton{0.22f, 0.68f, 0.28f, 1};
constexpr Color GrayButton{0.38f, 0.4f, 0.44f, 1};
constexpr Color OpenButtonColor{0.2f, 0.45f, 0.85f, 0.9f};
constexpr Color ArrowColor{0.45f, 1, 0.4f, 1};
constexpr Color ShineColor{1, 1, 0.7f, 0.8f};

// Row size drives the panel size, the title height and the row spacing below. The offsets inside a
// row are fixed numbers measured from its centre, so a change of width or height means checking
// them too.
constexpr float RowWidth = 940;
constexpr float RowHeight = 130;
constexpr float BarWidth = 330;
constexpr float BarHeight = 34;

// Taps are ignored unless asked for, so decoration laid over a button or the panel does not take
// the tap meant for it.
Image& Picture(SceneObject& o, const char* sheet, int sprite, Color color, bool catchesTaps = false) {
    auto& image = o.AddComponent<Image>();
    image.SpriteSheet = sheet;
    image.Sprite = sprite;
    image.Color = color;
    image.RaycastTarget = catchesTaps;
    return image;
}

// Position is measured from the parent's centre to the label's centre, also for left-aligned text.
// The label ignores taps, so a tap on a button's caption reaches the button's image. The currency
// icon sheet is set on each label made here.
Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
            float fontSize, platform::TextAlignX align = platform::TextAlignX::Center) {
    auto& o = scene.CreateObject(name, &parent);
    Place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& label = o.AddComponent<Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.Color = TextColor;
    label.RaycastTarget = false;
    return label;
}

// The celebration over the stat's icon: a coin rises from the bar and fades, then an arrow
// climbs out of a shine. It rests inactive until the row's effect pool plays it.
SceneObject& Celebration(platform::Scene& scene, SceneObject& row, Vec2 at, PulseScale& pulse) {
    auto& effect = scene.CreateObject("UpgradeEffect", &row);
    Place(effect, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {240, 240});
    // At half size the coin's path (from 383 right, 84 up, to 150 over the icon) stays on the row.
    effect.Node().SetLocalScale({0.5f, 0.5f, 1});
    auto& shine = scene.CreateObject("Shine", &effect);
    Place(shine, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {380, 380});
    Picture(shine, "softCircle", 0, ShineColor);
    auto& shineGroup = shine.AddComponent<platform::CanvasGroup>();
    auto& arrow = scene.CreateObject("Arrow", &effect);
    auto& arrowRect = Place(arrow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 180});
    Picture(arrow, "arrow", 0, ArrowColor);
    auto& coin = scene.CreateObject("Coin", &effect);
    auto& coinRect = Place(coin, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    Picture(coin, CurrencyIconSheet, 0, {1, 1, 1, 1});
    auto& coinGroup = coin.AddComponent<platform::CanvasGroup>();
    effect.AddComponent<UpgradeArrowUp>(UpgradeArrowUpDef{.ArrowRect = &arrowRect,
                                                          .Shine = &shineGroup,
                                                          .CoinAlpha = &coinGroup,
                                                          .Coin = &coinRect,
                                                          .Pulse = &pulse});
    effect.SetActive(false);
    return effect;
}

// Positions are relative to the row's centre, with 470 to either side. From the left come the icon
// (-450 to -350), the name above the bar (both starting at -340) and the button (150 to 450).
StatProgressDisplay& Row(platform::Scene& scene, SceneObject& panel,
                         const std::shared_ptr<StatBonusFloat>& stat, float y) {
    auto& row = scene.CreateObject("Row:" + stat->Id, &panel);
    Place(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {RowWidth, RowHeight});
    Picture(row, "roundedRect", 0, RowColor);

    auto& icon = scene.CreateObject("Icon", &row);
    Place(icon, {0.5f, 0.5f}, {0.5f, 0.5f}, {-400, 0}, {100, 100});
    Picture(icon, stat->UiSprite.Sheet.c_str(), stat->UiSprite.Index, {1, 1, 1, 1});
    auto& pulse = icon.AddComponent<PulseScale>();
    Text(scene, row, "Name", {-250, 22}, {180, 50}, 40, platform::TextAlignX::Left).SetText(stat->Name);

    // The bar grows from its left end.
    constexpr float barLeft = -340;
    auto& back = scene.CreateObject("BarBack", &row);
    // Four units larger than the bar on every side, which leaves a dark rim: it spans -344 to -6
    // around a bar that spans -340 to -10.
    Place(back, {0.5f, 0.5f}, {0, 0.5f}, {barLeft - 4, -26}, {BarWidth + 8, BarHeight + 8});
    Picture(back, "roundedRect", 0, BarBackColor);
    auto& highlight = scene.CreateObject("BarHighlight", &row);
    // Highlight and bar share one place, size and left pivot, so equal fills line up exactly. The
    // order of creation is back, highlight, bar, then text.
    Place(highlight, {0.5f, 0.5f}, {0, 0.5f}, {barLeft, -26}, {BarWidth, BarHeight});
    auto& highlightImage = Picture(highlight, "roundedRect", 0, BarHighlightColor);
    auto& bar = scene.CreateObject("Bar", &row);
    Place(bar, {0.5f, 0.5f}, {0, 0.5f}, {barLeft, -26}, {BarWidth, BarHeight});
    auto& barImage = Picture(bar, "roundedRect", 0, BarColor);
    // This label is placed by its centre while the bar is placed by its left end, hence the half
    // width: -340 + 330 / 2 = -175.
    Label& progress = Text(scene, row, "Progress", {barLeft + BarWidth / 2, -26}, {BarWidth, BarHeight}, 28);
    progress.SetText("0/0");

    auto& buttonObject = scene.CreateObject("UpgradeButton", &row);
    Place(buttonObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {300, 100});
    // The image catches taps for the button. It is also handed to the display, along with a green
    // and a gray look that differ only in colour.
    auto& buttonImage = Picture(buttonObject, "roundedRect", 0, GreenButton, true);
    auto& button = buttonObject.AddComponent<platform::Button>();
    Label& ico = Text(scene, buttonObject, "CurrencyIco", {-95, 0}, {80, 80}, 44);
    Label& price = Text(scene, buttonObject, "Price", {35, 0}, {200, 80}, 40);

    auto& display = row.AddComponent<StatProgressDisplay>(StatProgressDisplayDef{
        .Stat = stat,
        .CurrencyIco = &ico,
        .Price = &price,
        .ProgressBar = &barImage,
        .ProgressBarHighlight = &highlightImage,
        .ProgressText = &progress,
        .ButtonImage = &buttonImage,
        .UpgradeButton = &button,
        .ButtonGreenSprite = {"roundedRect", 0, GreenButton},
        .ButtonGraySprite = {"roundedRect", 0, GrayButton},
    });
    // The same offset as the icon, so the effect is centred on it. The pool gets this one effect
    // and the display it works with.
    SceneObject& effect = Celebration(scene, row, {-400, 0}, pulse);
    row.AddComponent<UpgradeEffectPool>(UpgradeEffectPoolDef{.StatProgress = &display, .Effects = {&effect}});
    return display;
}

}  // namespace

// The panel and its rows are built whatever the panel's state, and it is hidden only at the very
// end. The pointers in the result are not owned by the caller.
UpgradePanelParts BuildUpgradePanel(platform::Scene& scene, SceneObject& hudCanvas) {
    UpgradePanelParts parts;
    platform::SceneBatch batch(scene);
    const GameStats stats = Stats();

    auto& root = scene.CreateObject("Upgrades", &hudCanvas);
    root.AddComponent<RectTransform>().StretchToParent();

    auto& panel = scene.CreateObject("UpgradePanel", &root);
    // Sized for three rows: 1000 wide and 3 * 130 + 210 = 600 high. The background catches taps,
    // so they stop at the panel.
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {RowWidth + 60, 3 * RowHeight + 210});
    Picture(panel, "roundedRect", 0, PanelColor, true);
    // The title sits at 3 * 130 / 2 + 50 = 245 above the centre, so its box ends at 210, clear of
    // the first row's top edge at 165.
    Text(scene, panel, "Title", {0, 3 * RowHeight / 2 + 50}, {600, 70}, 52)
        .Object()
        .AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = "Upgrades.Title"});
    auto& close = scene.CreateObject("CloseButton", &panel);
    // Anchored to the panel's top right corner, so it keeps its place there if the panel's size
    // changes.
    Place(close, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {76, 76});
    Picture(close, "circle", 0, {0.85f, 0.3f, 0.25f, 1}, true);
    auto& closeButton = close.AddComponent<platform::Button>();
    Text(scene, close, "X", {0, 0}, {76, 76}, 44).SetText("X");
    parts.panel = &panel;

    // Rows are 140 apart, which leaves a gap of 10. With the shift of 40 that makes room for the
    // title, their centres fall at 100, -40 and -180. A fourth would land at -320, below the
    // panel's lower edge at -300.
    float y = RowHeight + 10;
    for (const auto& stat : stats.All()) {
        parts.rows.push_back(&Row(scene, panel, stat, y - 40));
        y -= RowHeight + 10;
    }

    auto& open = scene.CreateObject("UpgradesButton", &root);
    // Anchored to the top left corner of the screen area and not to the panel, so it stays visible
    // while the panel is hidden.
    Place(open, {0, 1}, {0, 1}, {36, -300}, {240, 96});
    Picture(open, "roundedRect", 0, OpenButtonColor, true);
    auto& openButton = open.AddComponent<platform::Button>();
    Text(scene, open, "Label", {0, 0}, {240, 96}, 40)
        .Object()
        .AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = "Upgrades.Title"});
    parts.openButton = &open;

    // The actions outlive this function, so they capture the pointer by value; a reference to a
    // local would dangle.
    SceneObject* panelPtr = &panel;
    const auto toggle = [panelPtr] { panelPtr->SetActive(!panelPtr->ActiveSelf()); };
    // The toggle passes null where the close and upgrade entries pass the panel, as it has to work
    // while the panel is hidden.
    ShortcutKeysDef keys;
    keys.Shortcuts.push_back(
        {"toggle", {"<Keyboard>/u", "<Gamepad>/leftTrigger"}, toggle, nullptr, {&openButton}});
    // Escape and the pad's Start belong to the pause menu, and East sends the pets: the panel
    // closes with its own toggle or its X, so no key does two things at once.
    keys.Shortcuts.push_back(
        {"close", {}, [panelPtr] { panelPtr->SetActive(false); }, panelPtr, {&closeButton}});
    const char* keyNames[] = {"<Keyboard>/1", "<Keyboard>/2", "<Keyboard>/3"};
    const char* padNames[] = {"<Gamepad>/leftShoulder", "<Gamepad>/rightShoulder", "<Gamepad>/rightTrigger"};
    // The limit of 3 matches the two name arrays and keeps the index inside them. With fewer stats
    // the spare keys stay unbound; a row past the third would have only its on-screen button. The
    // first row gets "upgrade1", key 1 and the left shoulder.
    for (std::size_t i = 0; i < parts.rows.size() && i < 3; ++i) {
        // Declared inside the loop so that each action keeps its own row.
        StatProgressDisplay* row = parts.rows[i];
        keys.Shortcuts.push_back({"upgrade" + std::to_string(i + 1),
                                  {keyNames[i], padNames[i]},
                                  [row] { row->Upgrade(); },
                                  panelPtr,
                                  {}});
    }
    // Placed on the root, because the panel is inactive when closed and the opening key must still
    // be heard.
    root.AddComponent<ShortcutKeys>(std::move(keys));
    panel.SetActive(false);
    return parts;
}

}  // namespace content
