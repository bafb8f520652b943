/*
 * Runs a countdown on a panel, then requests the interstitial and destroys itself. Created()
 * decides whether the warning lives at all; Frame() then drives the unfolding, the text and the
 * timer from the same frame time. _done marks the end on both paths, and the permission is shared
 * by all warnings through the engine's context.
 */
#include "economy/InterAlert.h"

#include <algorithm>
#include <cmath>

#include "economy/Services.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"

namespace {
InterAlertPermission& Permission() {
    platform::Engine& engine = platform::Engine::Current();
    return engine.GetContext().Keep<InterAlertPermission>(engine.PersistentScene());
}
}  // namespace

InterAlert::InterAlert(InterAlertDef def)
    : _alertText(def.AlertText), _panel(def.Panel), _scaleCurve(std::move(def.Curve)), _seconds(def.Seconds) {
    if (!(std::isfinite(_seconds) && _seconds >= 0.1f && _seconds <= 60)) {
        platform::Log::Error("An advert warning of {} s is not from 0.1 to 60 s; 5 s is used", _seconds);
        _seconds = 5;
    }
}

void InterAlert::AllowAd(bool state) {
    Permission().AllowedAd = state;
}

bool InterAlert::AllowedAd() {
    return Permission().AllowedAd;
}

void InterAlert::Created() {
    if (!AllowedAd()) {
        platform::Log::Info("AD NOT ALLOWED");
        // Set before the destruction, so a Frame() that still arrives cannot count down and ask
        // for an advert.
        _done = true;
        Object().GetScene().Destroy(Object());
        return;
    }
    Object().GetScene().GetEngine().DontDestroyOnLoad(Object());
    if (_panel) _panel->SetLocalScale({1, 0, 1});
}

void InterAlert::Frame() {
    if (_done) return;
    const float dt = platform::Time::DeltaTime();
    // The curve is read at three times real speed: its position reaches 1 after a third of a
    // second.
    _curveX += 3 * dt;
    if (_panel) _panel->SetLocalScale({1, _scaleCurve.Evaluate(_curveX), 1});
    _seconds -= dt;
    // Rounding up keeps a started second on display: 4.2 shows 5 and 0.3 shows 1. The text is
    // rebuilt only when this number changes, and the initial -1 makes the first frame write it.
    const int shown = static_cast<int>(std::ceil(std::max(_seconds, 0.0f)));
    if (_alertText && shown != _shownSeconds) {
        _shownSeconds = shown;
        _alertText->SetText(economy::Substitute(economy::Localized("Ad.Soon"), 0, std::to_string(shown)));
    }
    if (_seconds > 0) return;
    _done = true;
    economy::ShowInterstitial();
    Object().GetScene().Destroy(Object());
}

void InterAlert::Describe(platform::Description& d) const {
    d.Set("secondsLeft", std::max(_seconds, 0.0f));
    d.Set("allowedAd", AllowedAd());
}
