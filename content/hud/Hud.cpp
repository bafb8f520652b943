#include "hud/Hud.h"

#include <string>
#include <utility>

#include "character/ActionButton.h"
#include "character/ButtonPress.h"
#include "character/InputLockObject.h"
#include "character/JoystickMovement.h"
#include "character/RaycastPanel.h"
#include "common/UiPlace.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/OnScreenButton.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRaycaster.h"
#include "presentation/LocalizedTextExt.h"

using platform::Color;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vec2;

namespace content {
namespace {

// Landscape phone, 16:9; the canvas blends width and height so 19.5:9 phones keep the corners.
constexpr Vec2 ReferenceResolution{1920, 1080};

// The look: dark translucent discs with a light rim, white labels.
constexpr Color DiscColor{0.06f, 0.08f, 0.12f, 0.62f};
constexpr Color RimColor{1, 1, 1, 0.55f};
constexpr Color KnobColor{0.92f, 0.95f, 1, 0.55f};
constexpr Color LabelColor{1, 1, 1, 0.92f};
constexpr Color BlockerColor{0, 0, 0, 0.35f};

// Built-in sprite sheets of the renderer: the index is ignored.
constexpr const char* CircleSheet = "circle";
constexpr const char* RingSheet = "ring";

Image& Sprite(SceneObject& o, const char* sheet, Color color, bool catchesTaps) {
    auto& image = o.AddComponent<Image>();
    image.SpriteSheet = sheet;
    image.Sprite = 0;
    image.Color = color;
    image.RaycastTarget = catchesTaps;
    return image;
}

// A decoration over its parent's whole rect that lets taps through to the parent.
SceneObject& Overlay(platform::Scene& scene, SceneObject& parent, const std::string& name, const char* sheet,
                     Color color, float inset = 0) {
    auto& o = scene.CreateObject(name, &parent);
    o.AddComponent<RectTransform>().StretchToParent(inset, inset, inset, inset);
    Sprite(o, sheet, color, false);
    return o;
}

// textKey: the caption's key in the localisation table.
void Caption(platform::Scene& scene, SceneObject& parent, const std::string& textKey, float size) {
    auto& o = scene.CreateObject("Label", &parent);
    o.AddComponent<RectTransform>().StretchToParent();
    auto& label = o.AddComponent<platform::Label>();
    o.AddComponent<LocalizedTextExt>(LocalizedTextExtDef{.LocalizationKey = textKey});
    label.SetFontSize(size);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.Color = LabelColor;
    label.RaycastTarget = false;
}

template <class B, class... Args>
B& RoundButton(platform::Scene& scene, SceneObject& canvas, const std::string& name, const char* controlPath,
               Vec2 position, float diameter, const std::string& textKey, Args&&... args) {
    auto& o = scene.CreateObject(name, &canvas);
    Place(o, {1, 0}, position, {diameter, diameter});
    // The image and the button come before ButtonPress, which reads both at its creation.
    Sprite(o, CircleSheet, DiscColor, true);
    o.AddComponent<platform::CanvasGroup>();  // the control set hides it on a desktop
    o.AddComponent<platform::OnScreenButton>().ControlPath = controlPath;
    B& button = o.AddComponent<B>(std::forward<Args>(args)...);
    // Same disc: the press shows by fading and shrinking, which reads better than a swap.
    o.AddComponent<ButtonPress>(ButtonPressDef{.PressedSprite = {CircleSheet, 0}});
    Overlay(scene, o, "Rim", RingSheet, RimColor);
    // Room for the longer Russian captions ("Прыжок") inside the disc.
    Caption(scene, o, textKey, diameter * 0.2f);
    return button;
}

}  // namespace

HudParts BuildHud(platform::Scene& scene) {
    HudParts parts;
    // One batch, so every component's creation sees its neighbours already configured.
    scene.BeginBatch();

    if (!scene.GetEngine().FindComponent<platform::UiEventSystem>(true))
        scene.CreateObject("EventSystem").AddComponent<platform::UiEventSystem>();

    auto& canvasObject = scene.CreateObject("Hud");
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 10;
    auto& raycaster = canvasObject.AddComponent<platform::UiRaycaster>();
    parts.root = &canvasObject;

    // Movement stick: a disc with a rim; the knob is the control and springs back to the centre.
    auto& stickBase = scene.CreateObject("MoveStick", &canvasObject);
    Place(stickBase, {0, 0}, {300, 290}, {340, 340});
    Sprite(stickBase, CircleSheet, DiscColor, false);
    stickBase.AddComponent<platform::CanvasGroup>();
    Overlay(scene, stickBase, "Rim", RingSheet, RimColor);
    parts.stick = &stickBase.AddComponent<JoystickMovement>();
    auto& knob = scene.CreateObject("Knob", &stickBase);
    Place(knob, {0.5f, 0.5f}, {0, 0}, {170, 170});
    Sprite(knob, CircleSheet, KnobColor, true);
    auto& stick = knob.AddComponent<platform::OnScreenStick>();
    stick.ControlPath = "<Gamepad>/leftStick";
    stick.MovementRange = 110;
    Overlay(scene, knob, "Rim", RingSheet, RimColor, 6);
    parts.stickKnob = &knob;

    parts.jump = &RoundButton<JumpButton>(scene, canvasObject, "JumpButton", "<Gamepad>/buttonSouth",
                                          {-250, 250}, 280, "Hud.Jump");
    parts.hit = &RoundButton<HitButton>(scene, canvasObject, "HitButton", "<Gamepad>/buttonWest", {-520, 170},
                                        200, "Hud.Hit");
    // Above the jump button, small: a toggle used now and then, out of the thumb's usual path.
    parts.hoverBoard =
        &RoundButton<ActionButton>(scene, canvasObject, "HoverBoardButton", "<Gamepad>/buttonNorth",
                                   {-230, 530}, 150, "Hud.Board", std::string("HoverBoard"));

    parts.pets = &RoundButton<ActionButton>(scene, canvasObject, "PetsButton", "<Gamepad>/select",
                                            {-110, 820}, 150, "Pets", std::string("Pets"));

    auto& tapPanel = scene.CreateObject("TapPanel", &canvasObject);
    parts.tapPanel = &tapPanel.AddComponent<RaycastPanel>(RaycastPanelDef{.GraphicRaycaster = &raycaster});

    parts.wallet = BuildWallet(scene, canvasObject);
    parts.controlSet = &BuildControlSet(scene, canvasObject, parts);

    // Last child, so it lies over every control while shown; it hides itself at creation.
    auto& blocker = scene.CreateObject("InputBlocker", &canvasObject);
    blocker.AddComponent<RectTransform>().StretchToParent();
    blocker.AddComponent<Image>().Color = BlockerColor;
    parts.blocker = &blocker.AddComponent<InputLockObject>();

    scene.EndBatch();
    return parts;
}

}  // namespace content
