// The small hints a desktop or pad player reads instead of the on-screen controls: a key cap or
// a pad glyph beside each action, bottom right where the buttons sit for touch.

#include <string>
#include <vector>

#include "character/ActionButton.h"
#include "character/ButtonControls.h"
#include "character/JoystickMovement.h"
#include "hud/ControlSet.h"
#include "hud/Hud.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Texts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

using platform::Color;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

// A row is 12 units taller than a cap, which is the gap left between neighbouring caps.
constexpr float RowHeight = 58;  // reference pixels
constexpr float CapHeight = 46;
constexpr Color CapColor{0.06f, 0.08f, 0.12f, 0.72f};
constexpr Color TextColor{1, 1, 1, 0.95f};
constexpr Color Outline{0, 0, 0, 0.8f};

struct Hint {
    const char* Action;  // English; shown through Tr
    const char* Key;
    const char* Pad;
    Color PadColor;  // the glyph's disc, as the pad's face buttons are coloured
    // True draws the glyph on a circle as wide as it is high; false uses a rounded rectangle that
    // widens with the text.
    bool PadRound;
};

// Bottom to top, so the strike the player needs most sits lowest.
const Hint Hints[] = {
    {"Strike", "Ctrl", "X", {0.25f, 0.5f, 0.95f, 0.95f}, true},
    {"Jump", "Space", "A", {0.3f, 0.75f, 0.3f, 0.95f}, true},
    {"Board", "B", "Y", {0.9f, 0.75f, 0.2f, 0.95f}, true},
    {"Turn camera", "Right drag", "R stick", {0.3f, 0.32f, 0.36f, 0.95f}, false},
    {"Menu", "Esc", "Start", {0.3f, 0.32f, 0.36f, 0.95f}, false},
};

// The label fills its parent, so the parent's rect alone decides where the text sits; align then
// places it within that rect.
platform::Label& Text(platform::Scene& scene, SceneObject& parent, const std::string& text, float size,
                      platform::TextAlignX align) {
    auto& o = scene.CreateObject("Label", &parent);
    o.AddComponent<platform::RectTransform>().StretchToParent();
    auto& label = o.AddComponent<platform::Label>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(align, platform::TextAlignY::Middle);
    label.Color = TextColor;
    label.OutlineColor = Outline;
    label.OutlineWidth = 2;
    label.RaycastTarget = false;
    return label;
}

// One column of hints: caps (or glyphs) right-aligned, the action's name to their left.
platform::CanvasGroup& Column(platform::Scene& scene, SceneObject& canvas, const char* name, bool pad) {
    auto& column = scene.CreateObject(name, &canvas);
    auto& rect = column.AddComponent<platform::RectTransform>();
    // Anchor and pivot share the bottom right corner, so the column grows up and to the left from
    // a point 40 units inside it. A longer Hints table makes it taller without moving the lowest
    // row.
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {1, 0};
    rect.AnchoredPosition = {-40, 40};
    rect.SizeDelta = {520, RowHeight * static_cast<float>(std::size(Hints))};
    auto& group = column.AddComponent<platform::CanvasGroup>();
    // The hints occupy the corner where the touch buttons sit, so the whole group lets pointers
    // through.
    group.BlocksRaycasts = false;
    // Caps and names are pivoted at half height, so y is the centre of a row: 29 for the first,
    // then 87, 145, 203 and 261 in a column 290 high.
    float y = RowHeight / 2;
    for (const Hint& hint : Hints) {
        const std::string caption = pad ? hint.Pad : hint.Key;
        // A round glyph is 46 wide. Other captions get 24 units of padding plus 17 per byte, so
        // "Ctrl" gives 92 and "Right drag" 194. This is an estimate from the string's length, not
        // a measured text width.
        const float capWidth =
            pad && hint.PadRound ? CapHeight : 24 + 17 * static_cast<float>(caption.size());
        auto& cap = scene.CreateObject(std::string("Cap:") + hint.Action, &column);
        auto& capRect = cap.AddComponent<platform::RectTransform>();
        capRect.AnchorMin = capRect.AnchorMax = {1, 0};
        capRect.Pivot = {1, 0.5f};
        capRect.AnchoredPosition = {0, y};
        capRect.SizeDelta = {capWidth, CapHeight};
        auto& image = cap.AddComponent<platform::Image>();
        image.SpriteSheet = pad && hint.PadRound ? "circle" : "roundedRect";
        image.Sprite = 0;
        image.Color = pad ? hint.PadColor : CapColor;
        image.RaycastTarget = false;
        // Key and pad names go in as they are; only the action's name below passes through Tr.
        Text(scene, cap, caption, 28, platform::TextAlignX::Center);

        auto& action = scene.CreateObject(std::string("Action:") + hint.Action, &column);
        auto& actionRect = action.AddComponent<platform::RectTransform>();
        actionRect.AnchorMin = actionRect.AnchorMax = {1, 0};
        actionRect.Pivot = {1, 0.5f};
        // The name ends 14 units left of its cap, so its position follows the cap's width. Beside
        // "Right drag" it spans -508 to -208, which just fits the column's 520; a wider cap would
        // push it past the left edge.
        actionRect.AnchoredPosition = {-capWidth - 14, y};
        actionRect.SizeDelta = {300, CapHeight};
        Text(scene, action, platform::Tr(hint.Action), 30, platform::TextAlignX::Right);
        y += RowHeight;
    }
    return group;
}

// Null stands both for a missing control and for one without a CanvasGroup.
platform::CanvasGroup* GroupOf(SceneObject* o) {
    return o ? o->GetComponent<platform::CanvasGroup>() : nullptr;
}

}  // namespace

// The touch controls are read from parts, so the stick and the buttons must be built, with their
// CanvasGroups, before this is called. BuildHud does so just ahead of the call.
ControlSet& BuildControlSet(platform::Scene& scene, SceneObject& canvas, const HudParts& parts) {
    platform::SceneBatch batch(scene);
    ControlSetDef def;
    def.KeyHints.push_back(&Column(scene, canvas, "KeyHints", false));
    def.PadHints.push_back(&Column(scene, canvas, "PadHints", true));
    // Generic because the four controls are of different component types; a null pointer stays
    // null.
    auto objectOf = [](auto* c) { return c ? &c->Object() : nullptr; };
    SceneObject* controls[] = {objectOf(parts.stick), objectOf(parts.jump), objectOf(parts.hit),
                               objectOf(parts.hoverBoard)};
    // Controls that are absent or have no group are left out, so TouchControls never holds a null
    // and may be shorter than the list above.
    for (SceneObject* o : controls)
        if (platform::CanvasGroup* group = GroupOf(o)) def.TouchControls.push_back(group);
    return canvas.AddComponent<ControlSet>(std::move(def));
}

}  // namespace content
