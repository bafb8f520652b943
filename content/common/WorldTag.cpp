/*
 * Builds screen-space signs that follow points in the world. WorldTag gives an owner its own
 * canvas with an empty, sized tag that tracks the owner's node; PriceTag calls it and fills the
 * tag with a back, a label and the display that ties the label to the purchase point. SignCanvas
 * instead hands out one canvas per name, shared by its callers.
 */
#include "common/WorldTag.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRaycaster.h"
#include "presentation/FollowWorldPoint.h"
#include "values/Currencies.h"
#include "values/PurchaseCurrencyDisplay.h"

namespace content {

platform::SceneObject& WorldTag(platform::Scene& scene, platform::SceneObject& owner, const std::string& name,
                                platform::Vec3 offset, platform::Vec2 size) {
    auto& canvasObject = scene.CreateObject(name, &owner);
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 5;
    auto& tag = scene.CreateObject("Tag", &canvasObject);
    tag.AddComponent<platform::RectTransform>().SizeDelta = size;
    // Anchor points at the owner's node, which the tag must not outlive; as the canvas is a child
    // of owner, they share one subtree.
    tag.AddComponent<FollowWorldPoint>(
        FollowWorldPointDef{.Anchor = &owner.Node(), .Offset = offset, .MaxDistance = TagDistance});
    return tag;
}

PriceTagParts PriceTag(platform::Scene& scene, platform::SceneObject& point, platform::Vec3 offset,
                       platform::Color backColor) {
    auto& tag = WorldTag(scene, point, "PriceTag", offset, {360, 80});
    auto& back = tag.AddComponent<platform::Image>();
    back.SpriteSheet = "roundedRect";
    back.Sprite = 0;
    back.Color = backColor;
    back.RaycastTarget = false;
    auto& textObject = scene.CreateObject("Price", &tag);
    textObject.AddComponent<platform::RectTransform>().StretchToParent();
    auto& label = textObject.AddComponent<platform::Label>();
    label.SetFontSize(46);
    label.SetAlignment(platform::TextAlignX::Center, platform::TextAlignY::Middle);
    label.SetSpriteSheet(CurrencyIconSheet);
    label.RaycastTarget = false;
    tag.AddComponent<PurchaseCurrencyDisplay>(
        PurchaseCurrencyDisplayDef{.TextField = &label, .Purchaser = &point});
    // WorldTag returns only the tag, so its canvas is reached as the tag's parent; a node put
    // between the two would break this.
    return {tag.Node().Parent()->Object(), tag, back};
}

platform::SceneObject& SignCanvas(platform::Scene& scene, const char* name, bool taps) {
    // A canvas that already exists comes back unchanged, so the first call for a name settles
    // whether it takes taps; later values of taps have no effect.
    if (platform::SceneObject* found = scene.Find(name)) return *found;
    auto& object = scene.CreateObject(name);
    auto& canvas = object.AddComponent<platform::Canvas>();
    canvas.ScaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.ReferenceResolution = {1920, 1080};
    canvas.MatchWidthOrHeight = 0.5f;
    canvas.SortOrder = 8;  // over the bars, under the HUD
    if (taps) object.AddComponent<platform::UiRaycaster>();
    return object;
}

}  // namespace content
