/*
 * Builds the purchase interface: one Screens canvas with two prompts and the reveal, and the
 * templates for the alerts and the golden key. Small helpers make images, texts and buttons; the
 * Build functions arrange them and then add a component that receives pointers to the finished
 * parts, so the parts are made first. The reveal has two halves, a screen on the canvas and a 3D
 * rig outside it. The templates are registered as functions that build a new object on each use.
 */
#include <cmath>
#include <string>

#include "common/Shapes.h"
#include "common/UiPlace.h"
#include "economy/Economy.h"
#include "economy/InterAlert.h"
#include "economy/PurchaseAppliedUI.h"
#include "economy/PurchasePanel.h"
#include "economy/PurchasePanelRewarded.h"
#include "economy/Services.h"
#include "economy/TextAlert.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"
#include "values/Currencies.h"

using platform::Color;
using platform::RectTransform;
using platform::Scene;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace content {
namespace {

constexpr Vec2 ReferenceResolution{1920, 1080};
constexpr Color WindowColor{0.09f, 0.11f, 0.18f, 0.94f};
constexpr Color RimColor{1, 0.84f, 0.35f, 1};
constexpr Color TextColor{1, 1, 1, 0.97f};
constexpr Color AgreeColor{0.27f, 0.7f, 0.3f, 1};
constexpr Color AdvertColor{0.95f, 0.55f, 0.15f, 1};
constexpr Color CloseColor{0.55f, 0.22f, 0.22f, 1};

// catchesTaps decides whether the image stops a tap or lets it through to what lies behind.
// Buttons and window bodies stop it; rims and alert panels do not.
platform::Image& Rounded(SceneObject& o, Color color, bool catchesTaps) {
    auto& image = o.AddComponent<platform::Image>();
    image.SpriteSheet = "roundedRect";
    image.Sprite = 0;
    image.Color = color;
    image.RaycastTarget = catchesTaps;
    return image;
}

platform::Label& Text(Scene& scene, SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
                      float fontSize, const std::string& text = {}) {
    auto& o = scene.CreateObject(name, &parent);
    Place(o, {0.5f, 0.5f}, position, size);
    auto& label = o.AddComponent<platform::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.SetWrap(true);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.Color = TextColor;
    // A label may lie on a button. If it took taps, it would catch the press meant for the button
    // under it.
    label.RaycastTarget = false;
    label.SetText(text);
    return label;
}

platform::Button& TextButton(Scene& scene, SceneObject& parent, const std::string& name, Vec2 position,
                             Vec2 size, Color color, const std::string& textKey) {
    // The caption's font follows the button's height: 96 gives 43.2. The text key is looked up
    // once, while building.
    auto& o = scene.CreateObject(name, &parent);
    Place(o, {0.5f, 0.5f}, position, size);
    Rounded(o, color, true);
    auto& button = o.AddComponent<platform::Button>();
    Text(scene, o, "Label", {0, 0}, size, size.y * 0.45f, economy::Localized(textKey));
    return button;
}

// A window in the middle of the screen with its rim: the body of both prompts.
SceneObject& Window(Scene& scene, SceneObject& canvas, const std::string& name, Vec2 size,
                    SceneObject*& bodyOut) {
    // The outer object covers the whole screen and is returned to carry the prompt's component.
    // bodyOut gives the caller the parent for the texts and buttons.
    auto& o = scene.CreateObject(name, &canvas);
    o.AddComponent<RectTransform>().StretchToParent();
    // Dims the world and takes the taps meant for it while the prompt is up.
    o.AddComponent<platform::Image>().Color = {0, 0, 0, 0.35f};
    auto& rim = scene.CreateObject("Rim", &o);
    // Twelve units more than the body leave a border of 6 on each side: a 900 by 460 body gets a
    // 912 by 472 rim. The rim is made before the body so that the body is drawn over it.
    Place(rim, {0.5f, 0.5f}, {0, 0}, size + Vec2(12, 12));
    Rounded(rim, RimColor, false);
    auto& body = scene.CreateObject("Body", &o);
    Place(body, {0.5f, 0.5f}, {0, 0}, size);
    Rounded(body, WindowColor, true);
    bodyOut = &body;
    return o;
}

void BuildPrompt(Scene& scene, SceneObject& canvas) {
    SceneObject* bodyObject = nullptr;
    // The object names form the path that the click script command uses, such as
    // Screens/PurchasePanel/Body/Buy, so renaming one breaks scripts that press it.
    auto& window = Window(scene, canvas, "PurchasePanel", {900, 460}, bodyObject);
    SceneObject& body = *bodyObject;
    // The text starts empty; the panel receives the label together with TextBaseId. The body
    // reaches 230 up and down from its centre: the text covers y -50 to 190 and the buttons -198
    // to -102, so they do not overlap.
    auto& text = Text(scene, body, "Text", {0, 70}, {820, 240}, 54);
    auto& agree = TextButton(scene, body, "Buy", {-180, -150}, {300, 96}, AgreeColor, "Purch.Buy");
    auto& close = TextButton(scene, body, "Close", {180, -150}, {300, 96}, CloseColor, "Purch.Close");
    window.AddComponent<PurchasePanel>(PurchasePanelDef{
        .TextField = &text, .TextBaseId = "Purch.Ask", .AgreeButton = &agree, .CloseButton = &close});
}

void BuildAdvertPrompt(Scene& scene, SceneObject& canvas) {
    SceneObject* bodyObject = nullptr;
    // The layout matches BuildPrompt, so a change of size or position there has to be repeated
    // here to keep both prompts alike.
    auto& window = Window(scene, canvas, "PurchasePanelRewarded", {900, 460}, bodyObject);
    SceneObject& body = *bodyObject;
    auto& text = Text(scene, body, "Text", {0, 70}, {820, 240}, 54);
    auto& agree = TextButton(scene, body, "Watch", {-180, -150}, {300, 96}, AdvertColor, "Purch.Watch");
    auto& close = TextButton(scene, body, "Close", {180, -150}, {300, 96}, CloseColor, "Purch.Close");
    window.AddComponent<PurchasePanelRewarded>(PurchasePanelRewardedDef{
        .TextField = &text, .TextBaseId = "Purch.AskAd", .AgreeButton = &agree, .CloseButton = &close});
}

// The reveal's 3D part: a glowing disc with rays behind the model and a ring of sparkles.
SceneObject& BuildRevealRig(Scene& scene, platform::SceneNode*& shine, platform::MeshRenderer*& glow,
                            platform::SceneNode*& bounds, platform::SceneNode*& modelCenter,
                            platform::SceneNode*& sparkles, platform::Camera*& rigCamera) {
    auto& rig = scene.CreateObject("RevealRig");
    platform::Material lit;
    // Despite the variable's name the material is unlit, so its colours do not depend on the
    // scene's lights. It is recoloured in turn for the rays, the disc and the sparkles.
    lit.Unlit = true;
    auto& shineObject = scene.CreateObject("Shine", &rig);
    // Depth sets the layers from back to front: rays at -1.2, disc at -1.0, sparkles at -0.4 and
    // the model's node at 0.
    shineObject.Node().SetLocalPosition({0, 0, -1.2f});
    lit.BaseColor = {1, 0.93f, 0.6f, 1};
    // Each bar passes through the centre and so shows as two rays: 8 bars make 16. Steps of 22.5
    // degrees end at 157.5; a ninth bar at 180 would fall on the first.
    for (int i = 0; i < 8; ++i)
        AddShapeWithMaterial(scene, shineObject, "Ray", "box", lit, {0, 0, 0}, {0.28f, 5.2f, 0.02f},
                             {0, 0, static_cast<float>(i) * 22.5f});
    lit.BaseColor = {1, 0.85f, 0.3f, 1};
    auto& glowObject = AddShapeWithMaterial(scene, rig, "Glow", "cylinder", lit, {0, 0, -1.0f},
                                            {2.3f, 0.01f, 2.3f}, {90, 0, 0});
    glow = glowObject.GetComponent<platform::MeshRenderer>();
    auto& boundsObject = scene.CreateObject("Bounds", &rig);
    auto& centerObject = scene.CreateObject("ModelCenter", &boundsObject);
    auto& sparklesObject = scene.CreateObject("Sparkles", &rig);
    lit.BaseColor = {1, 1, 0.85f, 1};
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.2 pi are 36 degrees, so ten sparkles close the circle evenly; i = 5 lands at
        // (-1.5, 0). The radius of 1.5 stays within the rays, which reach 2.6 from the centre.
        const float a = static_cast<float>(i) * platform::Math::Pi * 0.2f;
        AddShapeWithMaterial(scene, sparklesObject, "Sparkle", "box", lit,
                             {std::cos(a) * 1.5f, std::sin(a) * 1.5f, -0.4f}, Vec3(0.09f), {0, 0, 45});
    }
    shine = &shineObject.Node();
    bounds = &boundsObject.Node();
    auto& cameraObject = scene.CreateObject("RevealCamera", &rig);
    rigCamera = &cameraObject.AddComponent<platform::Camera>();
    modelCenter = &centerObject.Node();
    sparkles = &sparklesObject.Node();
    return rig;
}

void BuildReveal(Scene& scene, SceneObject& canvas, SceneObject* hud) {
    platform::SceneNode *shine = nullptr, *bounds = nullptr, *modelCenter = nullptr, *sparkles = nullptr;
    platform::MeshRenderer* glow = nullptr;
    platform::Camera* rigCamera = nullptr;
    SceneObject& rig = BuildRevealRig(scene, shine, glow, bounds, modelCenter, sparkles, rigCamera);
    auto& screen = scene.CreateObject("PurchaseAppliedUI", &canvas);
    screen.AddComponent<RectTransform>().StretchToParent();
    auto& title = Text(scene, screen, "Title", {0, 380}, {1400, 120}, 80, economy::Localized("Purch.Got"));
    title.Color = TextColor;
    auto& forward = Text(scene, screen, "ForwardText", {0, -250}, {1200, 110}, 64);
    auto& close = TextButton(scene, screen, "Close", {0, -400}, {360, 100}, AgreeColor, "Purch.Great");
    std::vector<platform::Canvas*> hidden;
    // Without a HUD, or with one that has no canvas of its own, the list starts empty.
    // BuildEconomy later adds the price tags' canvases through AddCanvasToDisable.
    if (hud)
        if (auto* c = hud->GetComponent<platform::Canvas>()) hidden.push_back(c);
    screen.AddComponent<PurchaseAppliedUI>(PurchaseAppliedUIDef{
        .CanvasToDisable = hidden,
        .Rig = &rig,
        .Shine = shine,
        .ItemBackImage = glow,
        .ShineColor = {0.42f, 0.34f, 0.9f, 1},  // a violet disc, so gold and steel stand out on it
        .Bounds = bounds,
        .ModelCenter = modelCenter,
        .ForwardText = &forward,
        .SparklesCenter = sparkles,
        .CloseButton = &close,
        .RigCamera = rigCamera,
    });
}

SceneObject& AlertCanvas(Scene& scene, SceneObject* parent, const std::string& name, int sortOrder) {
    // Each alert gets a canvas of its own, so its sort order can place it above the screens.
    // Unlike Screens it has no UiRaycaster, as an alert has no buttons to press.
    auto& root = scene.CreateObject(name, parent);
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = sortOrder;
    return root;
}

// An alert's panel: a strip across the upper middle of the screen; the panel unfolds in height.
SceneObject& AlertPanel(Scene& scene, SceneObject& root, platform::Label*& text, float y) {
    // The alert component is given this panel's node and not the canvas, so it can unfold the
    // strip without disturbing the canvas scaling. The text is a child and follows.
    auto& panel = scene.CreateObject("Panel", &root);
    Place(panel, {0.5f, 0.5f}, {0, y}, {1000, 120});
    Rounded(panel, WindowColor, false);
    text = &Text(scene, panel, "Text", {0, 0}, {960, 110}, 52);
    return panel;
}

}  // namespace

SceneObject& BuildPurchaseScreens(Scene& scene, SceneObject* hud) {
    platform::SceneBatch batch(scene);
    auto& root = scene.CreateObject("Screens");
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = ReferenceResolution;
    canvas.MatchWidthOrHeight = 0.5f;
    // The alerts use 40 and 41, so they show over these screens.
    canvas.SortOrder = 20;
    root.AddComponent<platform::UiRaycaster>();
    BuildPrompt(scene, root);
    BuildAdvertPrompt(scene, root);
    BuildReveal(scene, root, hud);
    return root;
}

void RegisterEconomyTemplates() {
    platform::Templates::Register(
        TextAlert::TemplateName, [](Scene& scene, SceneObject* parent) -> SceneObject& {
            platform::SceneBatch batch(scene);
            auto& root = AlertCanvas(scene, parent, "TextAlert", 40);
            // Alerts up at once stack upwards instead of covering each other.
            const float y = 220 + 140 * static_cast<float>(scene.FindComponents<TextAlert>().size() % 4);
            platform::Label* text = nullptr;
            auto& panel = AlertPanel(scene, root, text, y);
            root.AddComponent<TextAlert>(TextAlertDef{.AlertText = text, .Panel = &panel.Node()});
            return root;
        });
    // The reveal of an opened paywall: a golden key.
    platform::Templates::Register("Reveal/Key", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        platform::SceneBatch batch(scene);
        // The parts lie around the key's origin, with the bow centred at 0.55 and the shaft
        // running from -0.85 to 0.35. The paywall shows the key with a vertical offset of 0.
        auto& key = scene.CreateObject("Key", parent);
        platform::Material gold;
        gold.BaseColor = {1, 0.8f, 0.2f, 1};
        gold.Emission = {0.25f, 0.18f, 0.02f, 1};
        gold.Specular = 0.8f;
        gold.Smoothness = 0.8f;
        AddShapeWithMaterial(scene, key, "Bow", "cylinder", gold, {0, 0.55f, 0}, {0.7f, 0.08f, 0.7f},
                             {90, 0, 0});
        AddShapeWithMaterial(scene, key, "Shaft", "box", gold, {0, -0.25f, 0}, {0.16f, 1.2f, 0.16f});
        // Both bits start at x 0.03, inside the shaft whose side is at 0.08, so no gap shows
        // between them.
        AddShapeWithMaterial(scene, key, "Bit", "box", gold, {0.18f, -0.7f, 0}, {0.3f, 0.14f, 0.14f});
        AddShapeWithMaterial(scene, key, "Bit2", "box", gold, {0.14f, -0.45f, 0}, {0.22f, 0.12f, 0.14f});
        return key;
    });
    platform::Templates::Register("InterAlert", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        platform::SceneBatch batch(scene);
        // One above the text alert's 40, so this alert is drawn on top where the two overlap.
        auto& root = AlertCanvas(scene, parent, "InterAlert", 41);
        platform::Label* text = nullptr;
        // Low on the screen, clear of the reveal it usually follows.
        auto& panel = AlertPanel(scene, root, text, -250);
        root.AddComponent<InterAlert>(InterAlertDef{.AlertText = text, .Panel = &panel.Node()});
        return root;
    });
}

}  // namespace content
