/*
 * Shows a message on a panel that unfolds along a curve and removes its own object when its time
 * runs out. ShowAlert instantiates the template and sets the text; from then on Frame drives both
 * the panel's height and the remaining lifetime.
 */
#include "economy/TextAlert.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"

TextAlert::TextAlert(TextAlertDef def)
    : _alertText(def.AlertText), _panel(def.Panel), _scaleCurve(std::move(def.Curve)), _seconds(def.Seconds) {
    if (!(std::isfinite(_seconds) && _seconds >= 0.1f && _seconds <= 60)) {
        platform::Log::Error("An alert lifetime of {} s is not from 0.1 to 60 s; 3 s is used", _seconds);
        _seconds = 3;
    }
}

TextAlert* TextAlert::ShowAlert(const std::string& text) {
    platform::SceneObject* made = platform::Templates::Instantiate(TemplateName);
    TextAlert* alert = made ? made->GetComponentInChildren<TextAlert>(true) : nullptr;
    if (!alert) {
        platform::Log::Error("Alert '{}' cannot be shown: the \"{}\" template has no TextAlert", text,
                             TemplateName);
        return nullptr;
    }
    alert->SetText(text);
    return alert;
}

void TextAlert::Created() {
    // Starts with no height, so the panel does not show at full size before the first Frame.
    if (_panel) _panel->SetLocalScale({1, 0, 1});
}

void TextAlert::SetText(std::string text) {
    _text = std::move(text);
    if (_alertText) _alertText->SetText(_text);
}

void TextAlert::Frame() {
    const float dt = platform::Time::DeltaTime();
    // The curve runs at a fixed 3 units a second whatever the lifetime. The default curve peaks at
    // 0.6 (0.2 s), starts folding at 8.4 (2.8 s) and ends at 9 (3 s), so another lifetime needs a
    // curve to match.
    _curveX += 3 * dt;
    if (_panel) _panel->SetLocalScale({1, _scaleCurve.Evaluate(_curveX), 1});
    _seconds -= dt;
    if (_seconds <= 0 && !Object().IsDestroyed()) Object().GetScene().Destroy(Object());
}

void TextAlert::Describe(platform::Description& d) const {
    d.Set("text", _text);
    // The last step can take _seconds below zero, hence the floor.
    d.Set("secondsLeft", std::max(_seconds, 0.0f));
}
