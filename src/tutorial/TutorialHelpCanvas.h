#pragma once
// The controls hint a new player sees at the start. It fades in at once and stays at least
// ImmediateWait seconds; for a returning player it waits DelayedWait seconds first and fades in
// only if nothing was touched meanwhile. Either way it closes on the first move or camera input
// (or a press of one of the main buttons) and then raises OnClosed.

#include <vector>

#include "character/Controls.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace platform {
class Button;
class CanvasGroup;
}  // namespace platform
class JoystickCamera;

struct TutorialHelpCanvasDef {
    ::JoystickCamera* JoystickCamera = nullptr;
    std::vector<platform::Button*> MainUIButtons;  // a press of any counts as input
};

class TutorialHelpCanvas : public Controls {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float ImmediateWait = 2;  // seconds shown at least, for a new player
    static constexpr float DelayedWait = 7;    // seconds before it shows, for a returning player
    // Below this squared length a stick counts as untouched.
    static constexpr float NoInput = 1e-10f;

    explicit TutorialHelpCanvas(TutorialHelpCanvasDef def = {});

    bool InputDetected() const { return _isInputDetected; }
    bool IsClosing() const { return _closing; }
    platform::CanvasGroup* Group() const { return _canvasGroup; }

    platform::Event<> OnClosed;

    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Routine Open(bool immediate);
    void Close();
    bool InputNow() const;

    platform::CanvasGroup* _canvasGroup = nullptr;
    ::JoystickCamera* _joystickCamera = nullptr;
    std::vector<platform::Button*> _mainUIButtons;
    std::vector<platform::Subscription> _buttonListeners;
    platform::Tween _fade;
    bool _isInputDetected = false;
    bool _watching = false;  // the opening's wait is over: close as soon as there is input
    bool _closing = false;
};
