#include "mining/DigableUI.h"

#include <cmath>

#include "platform/core/NumberFormat.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace {
std::string HpText(float hp) {
    return platform::NumberFormat::FloatText(platform::Math::RoundHalfEven(hp));
}

platform::Routine CloseAfter(DigableUI& ui) {
    co_await platform::WaitForSeconds{DigableUI::CloseDelay};
    ui.Close();
}
}  // namespace

void DigableUI::SetHealthValue(float value) {
    _value = value;
    if (_healthFill) _healthFill->FillAmount = value;
    if (_healthSubFill) {
        platform::Tweens::Kill(_healthSubFill);
        platform::Tweens::FillTo(*_healthSubFill, value, 1);
    }
    Show();
    StopRoutine(_closeRoutine);
    _closeRoutine = StartRoutine(CloseAfter(*this));
}

void DigableUI::SetDamageText(float currentHp, float maxHp) {
    if (!_damageText) return;
    _damageText->SetText(HpText(currentHp) + "/" + HpText(maxHp));
}

void DigableUI::Show() {
    if (_canvasGroup) {
        platform::Tweens::Kill(_canvasGroup);
        platform::Tweens::Fade(*_canvasGroup, 1, 0.4f);
    }
    if (_healthUI) {
        platform::Tweens::Kill(_healthUI);
        platform::Tweens::ScaleTo(*_healthUI, 1.0f, 0.4f);
    }
}

void DigableUI::Close() {
    if (_canvasGroup) {
        platform::Tweens::Kill(_canvasGroup);
        platform::Tweens::Fade(*_canvasGroup, 0, 0.5f).OnComplete([this] { Object().SetActive(false); });
    } else {
        Object().SetActive(false);
    }
    if (_healthUI) {
        platform::Tweens::Kill(_healthUI);
        platform::Tweens::ScaleTo(*_healthUI, 0.0f, 0.7f);
    }
}

void DigableUI::Enabled() {
    // The bar grows in with the next SetHealthValue.
    if (_healthUI) _healthUI->SetLocalScale(platform::Vec3(0));
    if (_canvasGroup) _canvasGroup->Alpha = 0;
    Place();
}

void DigableUI::Disabled() {
    platform::Tweens::Kill(_canvasGroup);
    platform::Tweens::Kill(_healthUI);
    platform::Tweens::Kill(_healthSubFill);
    platform::Tweens::Kill(&Node());
}

void DigableUI::LateFrame() {
    Place();
}

void DigableUI::Place() {
    auto* rect = GetComponent<platform::RectTransform>();
    platform::Camera* camera = platform::Camera::Main();
    if (!rect || !_anchor || !camera) return;
    const platform::Vec3 screen = camera->WorldToScreenPoint(_anchor->Position() + _anchorOffset);
    auto* canvas = Object().GetComponentInParent<platform::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    rect->AnchorMin = rect->AnchorMax = platform::Vec2(0, 0);
    // Behind the camera the bar is moved far off screen rather than mirrored onto it.
    rect->AnchoredPosition =
        screen.z > 0 ? platform::Vec2(screen.x, screen.y) / scale : platform::Vec2(-1e5f);
}

void DigableUI::Describe(platform::Description& d) const {
    d.Set("value", _value);
    d.Set("alpha", _canvasGroup ? _canvasGroup->Alpha : 1.0f);
    d.Set("text", _damageText ? _damageText->Text() : std::string());
    if (auto* rect = GetComponent<platform::RectTransform>()) {
        const platform::UiRect r = rect->ScreenRect();
        d.Set("screenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
    }
}
