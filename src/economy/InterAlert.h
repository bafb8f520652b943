#pragma once
// The warning before an interstitial advert: it unfolds, counts 5 s down and then asks for the
// advert. It survives scene loads, so a reload meanwhile does not skip the advert. While adverts
// are not allowed (AllowAd(false)) one that is made says so and goes at once.

#include "economy/ScaleCurve.h"
#include "platform/core/Component.h"

namespace platform {
class Label;
class SceneNode;
}  // namespace platform

struct InterAlertDef {
    platform::Label* AlertText = nullptr;
    platform::SceneNode* Panel = nullptr;
    ScaleCurve Curve = ScaleCurve::AlertDefault();
    float Seconds = 5;  // the countdown, 0.1..60
};

// Whether the warning may show; kept for the run (the persistent scene).
struct InterAlertPermission {
    bool AllowedAd = true;
};

class InterAlert : public platform::Component {
public:
    explicit InterAlert(InterAlertDef def = {});

    static void AllowAd(bool state);
    static bool AllowedAd();

    float SecondsLeft() const { return _seconds; }

    void Created() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Label* _alertText = nullptr;
    platform::SceneNode* _panel = nullptr;
    ScaleCurve _scaleCurve;
    float _seconds = 5;
    float _curveX = 0;
    int _shownSeconds = -1;
    bool _done = false;
};
