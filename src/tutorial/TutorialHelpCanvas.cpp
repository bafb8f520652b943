/*
 * Runs the hint as one coroutine plus a per-frame input poll. FirstFrame starts Open, which
 * handles the fade-in and the wait, while Frame and the button listeners latch _isInputDetected.
 * Once _watching is set, whichever of Open and Frame sees that flag first calls Close, which fades
 * the hint out, deactivates the object and raises OnClosed.
 */
#include "tutorial/TutorialHelpCanvas.h"

#include <utility>

#include "character/JoystickCamera.h"
#include "economy/TutorialProgress.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

TutorialHelpCanvas::TutorialHelpCanvas(TutorialHelpCanvasDef def)
    : _joystickCamera(def.JoystickCamera), _mainUIButtons(std::move(def.MainUIButtons)) {}

void TutorialHelpCanvas::Created() {
    Controls::Created();
    _canvasGroup = GetComponent<CanvasGroup>();
    if (!_canvasGroup)
        Log::Warning("TutorialHelpCanvas on '{}' has no CanvasGroup; it shows and hides at once",
                     Object().Path());
}

void TutorialHelpCanvas::Enabled() {
    Controls::Enabled();
    for (Button* button : _mainUIButtons)
        if (button)
            _buttonListeners.push_back(button->OnClick.Subscribe([this] { _isInputDetected = true; }));
}

void TutorialHelpCanvas::Disabled() {
    _buttonListeners.clear();
}

void TutorialHelpCanvas::FirstFrame() {
    // Read here, not at creation: a script's settings land between creation and the first frame.
    StartRoutine(Open(!TutorialProgress::IsComplete()));
}

Routine TutorialHelpCanvas::Open(bool immediate) {
    if (immediate) {
        if (_canvasGroup) _canvasGroup->Alpha = 0;
        if (_canvasGroup) _fade = Tweens::Fade(*_canvasGroup, 1, FadeSeconds).SetLink(*this);
        co_await WaitForSeconds{ImmediateWait};
    } else {
        if (_canvasGroup) _canvasGroup->Alpha = 0;
        co_await WaitForSeconds{DelayedWait};
        // Input during the wait leaves the hint at alpha 0, yet Close still runs below, so
        // OnClosed is raised for a hint that was not shown.
        if (!_isInputDetected && _canvasGroup)
            _fade = Tweens::Fade(*_canvasGroup, 1, FadeSeconds).SetLink(*this);
    }
    _watching = true;
    // Acts on input latched during the wait: a stick moved 0.5 s into the 2 s wait closes the hint
    // at 2 s.
    if (_isInputDetected) Close();
}

bool TutorialHelpCanvas::InputNow() const {
    if (HasGameControls()) {
        const Vec2 move = GameControls().Player.Move().ReadValue<Vec2>();
        // The dot product is the squared length: a deflection of 0.001 gives 1e-6, well above
        // NoInput.
        if (platform::Math::Dot(move, move) >= NoInput) return true;
    }
    if (_joystickCamera) {
        const Vec2 look = _joystickCamera->GetPosition();
        if (platform::Math::Dot(look, look) >= NoInput) return true;
    }
    return false;
}

void TutorialHelpCanvas::Frame() {
    if (_closing) return;
    if (InputNow()) _isInputDetected = true;
    if (_watching && _isInputDetected) Close();
}

void TutorialHelpCanvas::Close() {
    if (_closing) return;
    _closing = true;
    // The opening fade may still be running, and two tweens would then drive the same Alpha.
    _fade.Kill();
    // Deactivates before raising, so listeners of OnClosed find the hint already off.
    auto done = [this] {
        Object().SetActive(false);
        OnClosed.Raise();
    };
    if (!_canvasGroup) {
        done();
        return;
    }
    _fade = Tweens::Fade(*_canvasGroup, 0, FadeSeconds).SetLink(*this).OnComplete(done);
}

void TutorialHelpCanvas::Describe(Description& d) const {
    d.Set("alpha", _canvasGroup ? _canvasGroup->Alpha : 1.0f);
    d.Set("inputDetected", _isInputDetected);
    d.Set("watching", _watching);
    d.Set("closing", _closing);
}
