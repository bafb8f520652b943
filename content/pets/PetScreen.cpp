/*
 * Builds the pet inventory's screen and connects it to the inventory in steps. BuildPetScreen
 * creates the widgets and returns pointers to them; UsePetScreen copies those into the definition
 * the inventory is made from; WirePetScreen attaches the buttons once the inventory exists.
 * RegisterPetScreenTemplates supplies the slot that the inventory refers to by name. Opening and
 * closing run through a small toggle component outside the screen, which listens to the HUD button
 * and to the inventory's closed event.
 */
#include "pets/PetScreen.h"

#include <array>
#include <string>
#include <utility>

#include "character/ActionButton.h"
#include "pets/PetItemSlot.h"
#include "pets/Pets.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"
#include "presentation/GridLayout.h"

using platform::Color;
using platform::Image;
using platform::Label;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

constexpr const char* RoundedSheet = "roundedRect";
constexpr Color PanelColor{0.09f, 0.11f, 0.16f, 0.96f};
constexpr Color TextColor{1, 1, 1, 1};
// Indexed by item type in BuildPetScreen, so it needs at least PetItemData::ItemTypeCount entries,
// in the same order as the types.
const std::array<const char*, 5> RarityNames = {"Common", "Rare", "Gold", "Premium", "Legendary"};

RectTransform& Rect(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.AnchorMin = rt.AnchorMax = anchor;
    rt.Pivot = pivot;
    rt.AnchoredPosition = position;
    rt.SizeDelta = size;
    return rt;
}

Image& Fill(SceneObject& o, const char* sheet, Color color, bool catchesTaps) {
    auto& image = o.AddComponent<Image>();
    image.SpriteSheet = sheet ? sheet : "";
    image.Sprite = sheet ? 0 : -1;
    image.Color = color;
    image.RaycastTarget = catchesTaps;
    return image;
}

Label& Text(platform::Scene& scene, SceneObject& parent, const char* name, const std::string& text,
            float size, Vec2 anchor, Vec2 position, Vec2 box,
            platform::TextAlignX align = platform::TextAlignX::Center) {
    auto& o = scene.CreateObject(name, &parent);
    Rect(o, anchor, position, box);
    auto& label = o.AddComponent<Label>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.Color = TextColor;
    label.RaycastTarget = false;
    return label;
}

// Shows and hides the screen: the HUD button's presses toggle it, the close control hides it.
class PetScreenToggle : public platform::Component {
public:
    PetScreenToggle(SceneObject* root, ActionButton* button) : _root(root), _button(button) {}

    // Works from the stored flag, not from the root's real state. Code that hid the root directly
    // would leave the flag at true, and the next press would seem to do nothing.
    void Toggle() { Show(!_open); }
    void Show(bool open) {
        _open = open;
        if (_root) _root->SetActive(open);
    }

    void Enabled() override {
        if (_button) Subscribe(_button->OnPressed, this, &PetScreenToggle::Toggle);
        // The close button doesn't hide the screen itself. It calls Close on the inventory, and
        // this event brings the screen down, so the flag stays right for closes that come from
        // elsewhere too.
        Subscribe(PetInventorySystem::OnClosed(), [this] { Show(false); });
    }
    void Describe(platform::Description& d) const override { d.Set("open", _open); }

private:
    SceneObject* _root;
    ActionButton* _button;
    bool _open = false;
};

}  // namespace

void RegisterPetScreenTemplates() {
    platform::Templates::Register(
        PetSlotTemplate, [](platform::Scene& scene, SceneObject* parent) -> SceneObject& {
            auto& slot = scene.CreateObject("PetSlot", parent);
            // Anchor and pivot are both the top left corner, so a slot's position counts from the
            // corner of the grid. The size has to match the CellSize given to the grid in
            // BuildPetScreen.
            Rect(slot, {0, 1}, {0, 0}, {170, 210}, {0, 1});
            PetItemSlotDef def;
            def.Background = &Fill(slot, RoundedSheet, {1, 1, 1, 1}, true);
            def.Button = &slot.AddComponent<platform::Button>();
            auto& inner = scene.CreateObject("Inner", &slot);
            inner.AddComponent<RectTransform>().StretchToParent(6, 6, 6, 6);
            Fill(inner, RoundedSheet, {0.12f, 0.13f, 0.18f, 0.85f}, false);
            auto& preview = scene.CreateObject("Preview", &slot);
            Rect(preview, {0.5f, 1}, {0, -72}, {120, 120});
            // Fully transparent, so an empty slot shows no block of colour where the pet's picture
            // goes.
            def.Item = &Fill(preview, nullptr, {0, 0, 0, 0}, false);
            def.ItemName = &Text(scene, slot, "Name", "", 22, {0.5f, 0}, {0, 52}, {160, 50});
            def.PowerField = &Text(scene, slot, "Power", "", 22, {0.5f, 0}, {0, 18}, {160, 28});
            def.CountField = &Text(scene, slot, "Count", "", 28, {1, 1}, {-26, -24}, {44, 36});
            auto& mark = scene.CreateObject("Equipped", &slot);
            Rect(mark, {0, 1}, {26, -26}, {40, 40});
            Fill(mark, "circle", {0.25f, 0.8f, 0.35f, 1}, false);
            Text(scene, mark, "Check", "E", 24, {0.5f, 0.5f}, {0, 0}, {40, 40});
            def.EquipedMark = &mark;
            slot.AddComponent<PetItemSlot>(def);
            return slot;
        });
}

PetScreenParts BuildPetScreen(platform::Scene& scene, ActionButton* openButton) {
    platform::SceneBatch batch(scene);
    PetScreenParts parts;
    auto& root = scene.CreateObject("PetScreen");
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 20;  // over the HUD
    root.AddComponent<platform::UiRaycaster>();
    parts.root = &root;

    // The dimmed world behind catches taps, so nothing under the screen reacts to them.
    auto& dim = scene.CreateObject("Dim", &root);
    dim.AddComponent<RectTransform>().StretchToParent();
    Fill(dim, nullptr, {0, 0, 0, 0.55f}, true);

    auto& panel = scene.CreateObject("Panel", &root);
    Rect(panel, {0.5f, 0.5f}, {0, 0}, {1280, 880});
    Fill(panel, RoundedSheet, PanelColor, true);
    Text(scene, panel, "Title", "Pets", 52, {0.5f, 1}, {0, -52}, {400, 70});
    parts.counter = &Text(scene, panel, "EquippedCount", "0/5", 40, {1, 1}, {-190, -52}, {160, 60});

    auto& close = scene.CreateObject("Close", &panel);
    Rect(close, {1, 1}, {-60, -52}, {76, 76});
    Fill(close, "circle", {0.85f, 0.25f, 0.25f, 1}, true);
    parts.close = &close.AddComponent<platform::Button>();
    Text(scene, close, "Label", "X", 40, {0.5f, 0.5f}, {0, 0}, {76, 76});

    auto& categories = scene.CreateObject("Categories", &panel);
    Rect(categories, {0.5f, 1}, {0, -140}, {1200, 70});
    // Each pass adds one button, one category slot and one rarity sprite, so index r means the
    // same rarity in all three lists. WirePetScreen relies on this when it passes a button's index
    // to ShowOnly.
    for (int r = 0; r < PetItemData::ItemTypeCount; ++r) {
        auto& button = scene.CreateObject("Category" + std::to_string(r), &categories);
        // Centres run 120, 360, 600, 840, 1080 across the 1200-wide strip, which leaves 20 units
        // between buttons 220 wide. A sixth type would fall outside it.
        Rect(button, {0, 0.5f}, {120 + static_cast<float>(r) * 240, 0}, {220, 64});
        PetInventorySystem::Categories::CategorySlot slot;
        slot.BG = &Fill(button, RoundedSheet, parts.categories.defaultBGColorType, true);
        parts.categoryButtons.push_back(&button.AddComponent<platform::Button>());
        slot.Text = &Text(scene, button, "Label", RarityNames[static_cast<std::size_t>(r)], 30, {0.5f, 0.5f},
                          {0, 0}, {220, 64});
        parts.categories.slots.push_back(slot);
        const Color c = RarityColor(r);
        parts.raritySprites.push_back({RoundedSheet, 0, c});
    }

    auto& grid = scene.CreateObject("Content", &panel);
    auto& gridRect = grid.AddComponent<RectTransform>();
    // The category strip ends 175 units below the panel's top, so the margin of 190 keeps the grid
    // clear of it. Six columns take 6 x 170 + 5 x 18 = 1110 units of the 1220 left between the
    // side margins.
    gridRect.StretchToParent(30, 30, 30, 190);
    grid.AddComponent<GridLayout>(
        GridLayoutDef{.CellSize = {170, 210}, .Spacing = {18, 18}, .Padding = {14, 10}, .Columns = 6});
    parts.content = &grid;

    // Beside the screen, not on it: the toggle listens while the screen is hidden.
    scene.CreateObject("PetScreenToggle").AddComponent<PetScreenToggle>(&root, openButton);
    // Matches the toggle's starting flag of false, so the first press opens the screen.
    root.SetActive(false);
    return parts;
}

// Has to run before the inventory is created from the definition. It sets just the screen's fields
// and leaves the others as they were.
void UsePetScreen(PetInventorySystemDef& def, const PetScreenParts& screen) {
    def.PetSlotUI = PetSlotTemplate;
    def.Content = screen.content;
    def.PetsEquipedCount = screen.counter;
    def.RaritySprites = screen.raritySprites;
    def.Categories = screen.categories;
}

// Call it once per screen, since a second call would add every handler again. The handlers hold a
// reference to the inventory, which must outlive the buttons; the index is copied, so each button
// keeps its own category.
void WirePetScreen(PetInventorySystem& inventory, const PetScreenParts& screen) {
    for (std::size_t i = 0; i < screen.categoryButtons.size(); ++i)
        screen.categoryButtons[i]->OnClick.Add([&inventory, i] { inventory.ShowOnly(static_cast<int>(i)); });
    if (screen.close) screen.close->OnClick.Add([&inventory] { inventory.Close(); });
}

}  // namespace content
