/*
 * Drives the health bar with three tweens (alpha, scale, trailing fill) and a countdown to
 * closing. SetHealthValue starts the tweens and restarts the countdown; LateFrame advances them
 * through Animate and then puts the bar over its anchor. Closing is a fade that ends by switching
 * the object off, and Disabled then drops whatever is still running, so the next waking starts
 * from nothing.
 */
#include "mining/DigableUI.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {
// Halves go to the even neighbour, so 2.5 is shown as 2 and 3.5 as 4; health of 0.4 reads as 0
// although the rock still stands.
std::string HpText(float hp) {
    return platform::NumberFormat::FloatText(platform::Math::RoundHalfEven(hp));
}
}  // namespace

DigableUI::DigableUI(DigableUIDef def)
    : _canvasGroup(def.CanvasGroup),
      _healthUI(def.HealthUI),
      _healthFill(def.HealthFill),
      _healthSubFill(def.HealthSubFill),
      _damageText(def.DamageText),
      _anchor(def.Anchor),
      _anchorOffset(def.AnchorOffset) {}

void DigableUI::SetHealthValue(float value) {
    _value = value;
    // The struck rock's bar is the one to read: in front of any other bar it overlaps.
    Node().SetAsLastSibling();
    if (_healthFill) _healthFill->FillAmount = value;
    // The trail starts from where it is now, not from the previous health. After a hit from 1 to
    // 0.7 it moves from 1 to 0.7, and a second hit halfway continues without a jump.
    if (_healthSubFill) _subFill.Start(_healthSubFill->FillAmount, value, 1);
    Show();
    _closeIn = CloseDelay;
}

void DigableUI::SetDamageText(float currentHp, float maxHp) {
    if (!_damageText) return;
    _damageText->SetText(HpText(currentHp) + "/" + HpText(maxHp));
}

void DigableUI::Show() {
    // Cancels a close in progress. Left set, it would make Animate switch the bar off at the end
    // of this fade in.
    _closing = false;
    if (_canvasGroup) _alpha.Start(_canvasGroup->Alpha, 1, 0.4f);
    if (_healthUI) _scale.Start(_healthUI->LocalScale().x, 1, 0.4f);
}

void DigableUI::Close() {
    // Ends the countdown, so Animate calls Close once and not again in each later frame.
    _closeIn = -1;
    if (!_canvasGroup) {
        Object().SetActive(false);
        return;
    }
    // Hidden once the fade is over.
    _closing = true;
    _alpha.Start(_canvasGroup->Alpha, 0, 0.5f);
    if (_healthUI) _scale.Start(_healthUI->LocalScale().x, 0, 0.7f);
}

void DigableUI::Animate(float dt) {
    if (_closeIn >= 0) {
        _closeIn -= dt;
        if (_closeIn < 0) Close();
    }
    if (_subFill.Running() && _healthSubFill) _healthSubFill->FillAmount = _subFill.Update(dt);
    if (_scale.Running() && _healthUI) _healthUI->SetLocalScale(platform::Vec3(_scale.Update(dt)));
    if (_alpha.Running() && _canvasGroup) {
        _canvasGroup->Alpha = _alpha.Update(dt);
        // Only a fade that Close started hides the bar; the end of Show's fade leaves it on. The
        // shrink is longer than the fade (0.7 s against 0.5 s), so hiding cuts it short.
        if (!_alpha.Running() && _closing) {
            _closing = false;
            Object().SetActive(false);
        }
    }
}

platform::Vec3 DigableUI::OffsetAbove(const platform::SceneNode& model, const platform::SceneNode& anchor) {
    std::vector<platform::MeshRenderer*> renderers;
    model.Object().GetComponentsInChildren(renderers);
    float top = -std::numeric_limits<float>::infinity();
    for (const platform::MeshRenderer* renderer : renderers)
        if (renderer->GetMesh()) top = std::fmax(top, renderer->WorldBounds().Max.y);
    // Without a single mesh the top is still minus infinity, and the model's own height stands in.
    // For a top at 1.5 and an anchor at 0.5 the result is 1 plus TopGap, 1.12.
    if (!std::isfinite(top)) top = model.Position().y;
    return {0, top - anchor.Position().y + TopGap, 0};
}

platform::Vec3 DigableUI::FootPoint() const {
    return _anchor ? _anchor->Position() + _anchorOffset : platform::Vec3(0);
}

void DigableUI::Enabled() {
    // The bar grows in with the next SetHealthValue.
    if (_healthUI) _healthUI->SetLocalScale(platform::Vec3(0));
    if (_canvasGroup) _canvasGroup->Alpha = 0;
    // Placed at once, so the bar does not appear where it stood when it was last hidden.
    Place();
}

void DigableUI::Disabled() {
    _alpha.Stop();
    _scale.Stop();
    _subFill.Stop();
    _closing = false;
    _closeIn = -1;
}

void DigableUI::LateFrame() {
    Animate(platform::Time::DeltaTime());
    Place();
}

void DigableUI::Place() {
    auto* rect = GetComponent<platform::RectTransform>();
    platform::Camera* camera = platform::Camera::Main();
    if (!rect || !_anchor || !camera) return;
    const platform::Vec3 screen = camera->WorldToScreenPoint(FootPoint());
    auto* canvas = Object().GetComponentInParent<platform::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Both anchors sit in the corner where screen coordinates start, so the position is the screen
    // point in canvas units: pixel 960 at a canvas scale of 2 becomes 480.
    rect->AnchorMin = rect->AnchorMax = platform::Vec2(0, 0);
    // Standing on the point, so the bar grows upward from the rock's top and never over it.
    rect->Pivot = {0.5f, 0};
    // Behind the camera the bar is moved far off screen rather than mirrored onto it.
    rect->AnchoredPosition =
        screen.z > 0 ? platform::Vec2(screen.x, screen.y) / scale : platform::Vec2(-1e5f);
}

void DigableUI::Describe(platform::Description& d) const {
    d.Set("value", _value);
    d.Set("alpha", _canvasGroup ? _canvasGroup->Alpha : 1.0f);
    d.Set("text", _damageText ? _damageText->Text() : std::string());
    d.Set("foot", FootPoint());
    if (auto* rect = GetComponent<platform::RectTransform>()) {
        const platform::UiRect r = rect->ScreenRect();
        d.Set("screenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
    }
}
