// The pause menu's screen: a pause button in the top right corner and, while open, a dimmed
// game behind a panel of rows. The settings rows come from PlayerSettingRows, one entry each.

#include <string>
#include <vector>

#include "character/InputLock.h"
#include "common/UiPlace.h"
#include "hud/Hud.h"
#include "hud/PauseMenu.h"
#include "platform/app/AppShell.h"
#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/FramePacer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalizedTextExt.h"

using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

constexpr Vec2 ReferenceResolution{1920, 1080};
constexpr float RowWidth = 940, RowHeight = 84, RowGap = 10;
constexpr Color ShadeColor{0, 0, 0, 0.55f};
constexpr Color PanelColor{0.07f, 0.09f, 0.13f, 0.94f};
constexpr Color TextColor{1, 1, 1, 0.96f};
constexpr Color ValueColor{1, 0.87f, 0.45f, 1};
constexpr Color ArrowColor{1, 1, 1, 0.14f};

// The player settings, in menu order. A further setting (the language) is one more entry.
std::vector<SettingRow> PlayerSettingRows() {
    // Eleven steps from silent to full: step 7 stores 0.7 and reads "70%". The three volume rows
    // each get a copy of this list.
    std::vector<SettingChoice> volume;
    for (int step = 0; step <= 10; ++step)
        volume.push_back({static_cast<float>(step) / 10, platform::Format("{}%", step * 10)});
    // The key table is indexed by the channel's enum value, so the two must keep the same order or
    // a row would change another channel's volume.
    const auto volumeKey = [](platform::AudioChannel channel) {
        return std::string(platform::AppShell::VolumeSettingKeys[static_cast<std::size_t>(channel)]);
    };
    // Labels and worded choices are keys of the localisation table; numbers show as they are.
    const std::vector<SettingChoice> onOff = {{0, "Menu.Off"}, {1, "Menu.On"}};
    // BuildPauseMenu makes one panel row per entry, in this order, and also uses the setting's key
    // as the name of the row's object.
    return {
        {volumeKey(platform::AudioChannel::Music), "Menu.MusicVolume", volume, 10},
        {volumeKey(platform::AudioChannel::Effects), "Menu.EffectsVolume", volume, 10},
        {volumeKey(platform::AudioChannel::Interface), "Menu.InterfaceVolume", volume, 10},
        {platform::SceneRenderer::ShadowSettingKey, "Menu.Shadows", onOff, 1},
        {platform::FramePacer::RateSettingKey,
         "Menu.FrameRateCap",
         {{30, "30"}, {60, "60"}, {120, "120"}, {144, "144"}, {0, "Menu.Display"}},
         4},
        {platform::AppShell::FullscreenSettingKey, "Menu.FullScreen", onOff, 0},
        // Each language named in itself; the shell switches every text at once.
        {platform::Localization::LanguageKey,
         "Settings.Language",
         {{std::string("en"), "Language.en"}, {std::string("ru"), "Language.ru"}},
         0},
    };
}

// A null sheet leaves the image's sprite settings untouched, which the shade uses for a plain
// coloured rectangle. catchesPointers is true wherever the image is the touch area of a button or
// has to stop clicks.
platform::Image& Fill(SceneObject& o, const char* sheet, Color color, bool catchesPointers) {
    auto& image = o.AddComponent<platform::Image>();
    if (sheet) {
        image.SpriteSheet = sheet;
        image.Sprite = 0;
    }
    image.Color = color;
    image.RaycastTarget = catchesPointers;
    return image;
}

// The inset applies to the left and right only, keeping the full height for vertical centring. The
// label ignores pointers so that they reach the image beneath it.
platform::Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& text, float size,
                      platform::TextAlignX align, Color color, float inset = 0) {
    auto& o = scene.CreateObject("Label", &parent);
    o.AddComponent<RectTransform>().StretchToParent(inset, 0, inset, 0);
    auto& label = o.AddComponent<platform::Label>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.Color = color;
    label.RaycastTarget = false;
    return label;
}

// The label shows the localisation table's text of key, in the current language.
void Localized(platform::Label& label, const std::string& key) {
    // The component goes on the label's own object. Callers create the label with empty text and
    // leave the wording to it.
    label.Object().AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = key});
}

// x is the arrow's centre measured from the row's right edge, so it is negative. The disc is 68
// across in a row of 84, which leaves 8 units above and below.
platform::Button& Arrow(platform::Scene& scene, SceneObject& row, const char* name, float x,
                        const char* text) {
    auto& o = scene.CreateObject(name, &row);
    Place(o, {1, 0.5f}, {0.5f, 0.5f}, {x, 0}, {RowHeight - 16, RowHeight - 16});
    Fill(o, "circle", ArrowColor, true);
    Text(scene, o, text, 40, platform::TextAlignX::Center, TextColor);
    return o.AddComponent<platform::Button>();
}

// A row of the panel, `index` rows from the top.
PauseMenuRowUI Row(platform::Scene& scene, SceneObject& panel, const std::string& name,
                   const std::string& label, int index, bool setting) {
    auto& o = scene.CreateObject(name, &panel);
    // Rows are 94 apart, so row 0 starts 130 below the panel's top and row 3 at 412. The first 130
    // units clear the title, which spans 24 to 114.
    const float top = -130 - static_cast<float>(index) * (RowHeight + RowGap);
    Place(o, {0.5f, 1}, {0.5f, 1}, {0, top}, {RowWidth, RowHeight});
    PauseMenuRowUI ui;
    // The faint fill catches pointers over the row's whole width, which makes all of it the touch
    // area of the Press button.
    ui.Highlight = &Fill(o, "roundedRect", {1, 1, 1, 0.06f}, true);
    ui.Press = &o.AddComponent<platform::Button>();
    // A setting's name keeps to the left because the right side holds the arrows and the value;
    // Resume and Quit have neither and are centred.
    Localized(Text(scene, o, "", 40, setting ? platform::TextAlignX::Left : platform::TextAlignX::Center,
                   TextColor, 36),
              label);
    if (setting) {
        ui.Less = &Arrow(scene, o, "Less", -290, "<");
        ui.More = &Arrow(scene, o, "More", -60, ">");
        auto& value = scene.CreateObject("Value", &o);
        // The value is centred halfway between the arrows at -290 and -60. Its 150 units span -250
        // to -100, leaving 6 units to the edge of each disc, so widening it or moving an arrow
        // makes them overlap. No text is set here.
        Place(value, {1, 0.5f}, {0.5f, 0.5f}, {-175, 0}, {150, RowHeight});
        auto& valueLabel = value.AddComponent<platform::Label>();
        valueLabel.SetFontSize(40);
        valueLabel.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
        valueLabel.Color = ValueColor;
        valueLabel.RaycastTarget = false;
        ui.Value = &valueLabel;
    }
    return ui;
}

}  // namespace

PauseMenu& BuildPauseMenu(platform::Scene& scene) {
    // Components are configured after they are added, so the batch has to span the whole build, as
    // in BuildHud.
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject("Menu");
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 40;  // over the HUD and its input blocker

    // Top right, clear of the wallet (top left) and of the controls (bottom).
    auto& pause = scene.CreateObject("PauseButton", &root);
    Place(pause, {1, 1}, {0.5f, 0.5f}, {-80, -80}, {96, 96});
    Fill(pause, "circle", {0.06f, 0.08f, 0.12f, 0.62f}, true);
    Text(scene, pause, "II", 40, platform::TextAlignX::Center, TextColor);
    auto& openButton = pause.AddComponent<platform::Button>();

    // The panel is a sibling of the pause button, not its parent, so hiding the panel leaves the
    // button in place. Being created later, it lies over the button while open.
    auto& panelRoot = scene.CreateObject("Panel", &root);
    panelRoot.AddComponent<RectTransform>().StretchToParent();
    // The shade catches every pointer, so nothing behind the menu is clicked through it.
    Fill(panelRoot, nullptr, ShadeColor, true);
    // The lock sits on the panel's object, the part that opens and closes, and not on the menu's
    // root.
    panelRoot.AddComponent<InputLock>();
    const std::vector<SettingRow> settings = PlayerSettingRows();
    // Two more than the settings, for Resume at the top and Quit at the bottom. Seven settings
    // give 9 rows and a box 170 + 9 * 94 = 1016 high, with 50 units below the last row. That
    // nearly fills the reference height of 1080; a tenth row would need 1110.
    const int rows = static_cast<int>(settings.size()) + 2;
    auto& panel = scene.CreateObject("Box", &panelRoot);
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
          {RowWidth + 80, 170 + static_cast<float>(rows) * (RowHeight + RowGap)});
    Fill(panel, "roundedRect", PanelColor, true);
    auto& title = scene.CreateObject("Title", &panel);
    Place(title, {0.5f, 1}, {0.5f, 1}, {0, -24}, {RowWidth, 90});
    Localized(Text(scene, title, "", 60, platform::TextAlignX::Center, TextColor), "Menu.Paused");

    PauseMenuDef def;
    def.Panel = &panelRoot;
    def.OpenButton = &openButton;
    def.Rows.push_back(Row(scene, panel, "Resume", "Menu.Resume", 0, false));
    // Resume holds index 0, so Settings[i] belongs to Rows[i + 1]. Another row put in ahead of the
    // settings would shift this pairing, and the index passed to Row has to match the place in
    // def.Rows for the screen order to agree with it.
    for (std::size_t i = 0; i < settings.size(); ++i)
        def.Rows.push_back(
            Row(scene, panel, settings[i].Key, settings[i].Label, static_cast<int>(i) + 1, true));
    def.Rows.push_back(Row(scene, panel, "Quit", "Menu.Quit", rows - 1, false));
    def.Settings = settings;
    // Added last, when the panel, the button and the rows that def points to all exist.
    return root.AddComponent<PauseMenu>(std::move(def));
}

}  // namespace content
