/*
 * Each tween reads and writes one public field of a UI component through a pair of lambdas, and
 * passes through Bound before it is returned. The lambdas hold plain references, so a tween must
 * not outlive its component; the link set in Bound ends it in time. A new tween added here needs
 * the same wrapping.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/AbstractGraphic.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform::Tweens {

namespace {
// Component tweens capture the component by reference: the link kills them before it goes away.
Tween Bound(Component& c, Tween t) {
    // An object already destroyed gets an empty handle, and the tween just built is killed so that
    // its lambdas do not run.
    if (c.Object().IsDestroyed()) {
        t.Kill();
        return {};
    }
    return t.SetTarget(&c).SetLink(c);
}
}  // namespace

Tween Fade(AbstractGraphic& graphic, float alpha, float duration) {
    return Bound(graphic, To([&graphic] { return graphic.Color.A; },
                             [&graphic](float a) { graphic.Color.A = a; }, alpha, duration));
}

Tween ColorTo(AbstractGraphic& graphic, Color color, float duration) {
    return Bound(graphic, To([&graphic] { return graphic.Color; },
                             [&graphic](const Color& c) { graphic.Color = c; }, color, duration));
}

Tween FillTo(Image& image, float fillAmount, float duration) {
    return Bound(image, To([&image] { return image.FillAmount; }, [&image](float f) { image.FillAmount = f; },
                           fillAmount, duration));
}

Tween Fade(CanvasGroup& group, float alpha, float duration) {
    return Bound(
        group, To([&group] { return group.Alpha; }, [&group](float a) { group.Alpha = a; }, alpha, duration));
}

}  // namespace platform::Tweens
