/*
 * Turns screen positions into positions measured from the canvas's centre and picks the point
 * where a drop icon lands. TargetFor tries its sources in order and passes the first screen centre
 * it finds through CanvasPoint.
 */
#include "mining/DropUICanvas.h"

#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "values/CurrencyScriptable.h"
#include "values/WalletUI.h"

platform::Vec2 DropUICanvas::Size() const {
    platform::UiElementLayout layout;
    if (!platform::ComputeUiLayout(Object(), layout)) return {0, 0};
    return layout.Local.Size();
}

platform::Vec2 DropUICanvas::CanvasPoint(platform::Vec2 screen) const {
    platform::UiElementLayout layout;
    if (!platform::ComputeUiLayout(Object(), layout)) return {0, 0};
    // Inverse gives a point in the canvas's local coordinates; taking off the centre makes the
    // centre the origin. In a rectangle from 0 to 1000, local 700 becomes 200.
    return layout.ToScreen.Inverse(screen) - layout.Local.Center();
}

platform::Vec2 DropUICanvas::TargetFor(const CurrencyScriptable* currency) const {
    if (currency)
        if (WalletUI* wallet = WalletUI::Instance())
            if (auto rect = wallet->TargetScreenRect(*currency)) return CanvasPoint(rect->Center());
    if (_currencyTransform) {
        platform::UiElementLayout layout;
        if (platform::ComputeUiLayout(_currencyTransform->Object(), layout))
            return CanvasPoint(layout.Screen.Center());
    }
    return {0, 0};
}

void DropUICanvas::Describe(platform::Description& d) const {
    d.Set("size", Size());
    d.Set("currencyTransform", _currencyTransform ? _currencyTransform->Object().Path() : std::string());
}
