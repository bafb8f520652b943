/*
 * Splits showing and hiding between the holder's active state and the node's scale. Show only
 * activates the holder, and the pop-in runs from Enabled; Hide shrinks first and deactivates the
 * holder at the end. Both animations use one tween slot.
 */
#include "presentation/TweenShowHideScale.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"

using namespace platform;

void TweenShowHideScale::Created() {
    if (!_holderGO)
        Log::Warning("TweenShowHideScale on '{}' has no holder; it shows and hides its own object",
                     Object().Path());
    // Must be read before the scale is zeroed, or each pop-in would end at zero.
    _defaultScale = Node().LocalScale();
    Node().SetLocalScale(Vec3(0));
    if (!_defaultState) Holder().SetActive(false);
}

void TweenShowHideScale::Enabled() {
    // A shrink still running would work against the pop-in.
    _tween.Kill();
    Node().SetLocalScale(Vec3(0));
    _tween = Tweens::ScaleTo(Node(), _defaultScale, _duration).SetEase(_showEase);
}

void TweenShowHideScale::Show() {
    Holder().SetActive(true);
}

void TweenShowHideScale::Hide() {
    _tween.Kill();
    // The holder is looked up when the shrink ends, so a holder swapped meanwhile is the one hidden.
    _tween = Tweens::ScaleTo(Node(), Vec3(0), _duration).SetEase(_hideEase).OnComplete([this] {
        Holder().SetActive(false);
    });
}

SceneObject& TweenShowHideScale::Holder() const {
    return _holderGO ? *_holderGO : Object();
}

void TweenShowHideScale::Describe(Description& d) const {
    d.Set("defaultScale", _defaultScale);
    d.Set("duration", _duration);
    d.Set("holderShown", Holder().ActiveSelf());
}
