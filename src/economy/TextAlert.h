#pragma once
// A short message that unfolds on screen and goes away by itself after 3 s. ShowAlert makes one
// from the "TextAlert" template; several may be up at once, each living its own 3 s.

#include <string>

#include "economy/ScaleCurve.h"
#include "platform/core/Component.h"

namespace platform {
class Label;
class SceneNode;
}  // namespace platform

struct TextAlertDef {
    platform::Label* AlertText = nullptr;
    platform::SceneNode* Panel = nullptr;  // unfolds along the curve
    ScaleCurve Curve = ScaleCurve::AlertDefault();
    float Seconds = 3;  // lifetime, 0.1..60
};

class TextAlert : public platform::Component {
public:
    static constexpr const char* TemplateName = "TextAlert";

    explicit TextAlert(TextAlertDef def = {});

    // Creates an alert from the "TextAlert" template showing text; nullptr without the template.
    static TextAlert* ShowAlert(const std::string& text);

    void SetText(std::string text);
    const std::string& Text() const { return _text; }
    float SecondsLeft() const { return _seconds; }

    void Created() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Label* _alertText = nullptr;
    platform::SceneNode* _panel = nullptr;
    ScaleCurve _scaleCurve;
    std::string _text;
    float _seconds = 3;
    float _curveX = 0;
};
