/*
 * Sums stick, right-button mouse drag and drag pad into one look vector per frame and hands it to
 * the orbit rig, using the rig on the same object when none was given.
 */
#include "character/CameraLookInput.h"

#include "character/Controls.h"
#include "character/JoystickCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/OrbitCameraRig.h"

using platform::Vec2;

void CameraLookInput::FirstFrame() {
    if (!_rig) _rig = GetComponent<platform::OrbitCameraRig>();
}

void CameraLookInput::Frame() {
    if (!_rig) {
        if (!_warnedNoRig) {
            platform::Log::Warning("CameraLookInput on '{}' has no orbit camera rig to feed",
                                   Object().Name());
            _warnedNoRig = true;
        }
        return;
    }
    Vec2 input{0, 0};
    if (Controls::HasGameControls())
        input += Controls::GameControls().Player.Look().ReadValue<Vec2>() * _stickGain;

    const float dt = platform::Time::DeltaTime();
    auto* system = platform::input::InputSystem::Current();
    // Dividing by dt turns pixels into pixels per second, hence the dt check: 10 pixels in 0.02 s
    // is 500, times 0.0025 gives 1.25.
    if (system && dt > 0 && system->Mouse().RightButton().IsPressed())
        input += system->Mouse().Delta().ReadVec2() / dt * _mouseGain;

    if (_pad) input += _pad->GetPosition() * _padGain;

    _last = input;
    _rig->SetInputAxes(input);
}
