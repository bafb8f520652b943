/*
 * Changes the orbit camera's three radii from a two-finger pinch or the scroll wheel. A click
 * press stamps the time; a secondary press soon after it starts the Pinch routine, unless a finger
 * rests on an on-screen control. Releasing either one ends the pinch. The start and end events let
 * others, such as the camera pad, stand still meanwhile. Scroll and pinch both go through
 * ChangeZoom, which does nothing until FirstFrame has found a rig.
 */
#include "character/ZoomControls.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRaycaster.h"

using platform::Vec2;

// The first instance publishes itself; a later one destroys its own object. The flag makes its
// other lifecycle methods do nothing, so a duplicate neither subscribes nor raises a zoom end.
void ZoomControls::Created() {
    if (!Instance()) {
        Publish(*this);
        return;
    }
    if (Instance() != this) {
        _isDuplicate = true;
        Object().GetScene().Destroy(Object());
    }
}

void ZoomControls::Enabled() {
    if (_isDuplicate) return;
    Controls::Enabled();
    // Before the first frame the subscriptions wait for FirstFrame; later re-enables restore them.
    if (_started) SubscribeInput();
}

void ZoomControls::Disabled() {
    if (_isDuplicate) return;
    // A pinch cut off by disabling still has to release the character's movement.
    if (IsTracking()) ZoomEnd();
}

void ZoomControls::FirstFrame() {
    if (_isDuplicate) return;
    _started = true;
    // The map must exist before SubscribeInput, which returns silently without one.
    if (!HasGameControls()) {
        platform::Log::Warning(
            "ZoomControls on '{}': the shared input map was not built before it; building it now",
            Object().Name());
        EnsureGameControls().Enable();
    }
    // Comes before the rig search, which may return early: without a rig a pinch still raises its
    // start and end events.
    SubscribeInput();

    if (!_orbitRig) _orbitRig = platform::Engine::Current().FindComponent<platform::OrbitCameraRig>();
    if (!_orbitRig) {
        platform::Log::Warning("ZoomControls on '{}' found no orbit camera rig; zoom does nothing",
                               Object().Name());
        return;
    }
    _orbits = &_orbitRig->Orbits();
    for (int i = 0; i < 3; ++i) {
        _distances[i] = (*_orbits)[i].Radius;
        // ChangeZoom clamps to these limits, which needs the minimum not to exceed the maximum;
        // limits of 8 and 3 become 3 and 8.
        if (_minDistances[i] > _maxDistances[i]) {
            platform::Log::Warning("ZoomControls on '{}': orbit {} limits {}..{} are reversed; swapping them",
                                   Object().Name(), i, _minDistances[i], _maxDistances[i]);
            std::swap(_minDistances[i], _maxDistances[i]);
        }
    }
}

void ZoomControls::SubscribeInput() {
    if (!HasGameControls()) return;
    auto& player = GameControls().Player;
    Subscribe(player.Click().Performed, this, &ZoomControls::OnClickPerformed);
    Subscribe(player.SecondaryClick().Performed, this, &ZoomControls::OnSecondaryClickPerformed);
    Subscribe(player.Click().Canceled, this, &ZoomControls::OnClickCanceled);
    Subscribe(player.SecondaryClick().Canceled, this, &ZoomControls::OnSecondaryClickCanceled);
    Subscribe(player.Scroll().Performed, this, &ZoomControls::OnScrollPerformed);
}

void ZoomControls::OnClickPerformed(const InputContext&) {
    FirstTap();
}
// Runs on every click release, pinch or not, so OnZoomEnd can come without a start and listeners
// must accept that.
void ZoomControls::OnClickCanceled(const InputContext&) {
    ZoomEnd();
}
void ZoomControls::OnSecondaryClickPerformed(const InputContext&) {
    SecondTap();
}
void ZoomControls::OnSecondaryClickCanceled(const InputContext&) {
    ZoomEnd();
}
void ZoomControls::OnScrollPerformed(const InputContext& context) {
    ChangeZoom(context.ReadValue<float>() * ScrollZoomPerUnit);
}

void ZoomControls::FirstTap() {
    _waitingStart = platform::Time::TimeSinceStartup();
}

void ZoomControls::SecondTap() {
    if (platform::Time::TimeSinceStartup() - _waitingStart < SecondTapWindow && !AFingerIsOnAControl())
        ZoomStart();
}

// One pressed finger on a control is enough to refuse the pinch. Without a touchscreen nothing is
// refused.
bool ZoomControls::AFingerIsOnAControl() {
    auto* input = platform::input::InputSystem::Current();
    auto* screen = input ? input->Touchscreen() : nullptr;
    if (!screen) return false;
    auto* events = platform::UiEventSystem::Current();
    for (const platform::input::Touch& touch : screen->Touches()) {
        if (!touch.Pressed) continue;
        // A finger the UI has seen belongs to what took its press, wherever it has moved since; a
        // finger that landed in this update (the UI sees it later in the frame) is tested where
        // it landed.
        if (const auto* pointer = events ? events->Pointer(touch.TouchId) : nullptr;
            pointer && pointer->Pressed) {
            if (pointer->PointerPressRaycast.IsOnScreenControl()) return true;
            continue;
        }
        _hits.clear();
        platform::UiRaycaster::RaycastAll(touch.StartPosition, _hits);
        if (!_hits.empty() && _hits.front().IsOnScreenControl()) return true;
    }
    return false;
}

void ZoomControls::ZoomStart() {
    _onZoomStart.Raise();
    // Stops an earlier pinch first, so two routines never zoom at once.
    StopRoutine(_handle);
    _tracking = true;
    _handle = StartRoutine(Pinch());
    if (!_handle) _tracking = false;  // inactive object: no routine could start
}

void ZoomControls::ZoomEnd() {
    _onZoomEnd.Raise();
    _tracking = false;
    StopRoutine(_handle);
}

void ZoomControls::ChangeZoom(float distance) {
    if (!_orbits) return;
    for (int i = 0; i < 3; ++i) {
        float& radius = (*_orbits)[i].Radius;
        radius = platform::Math::Clamp(radius * (1 + distance), _minDistances[i], _maxDistances[i]);
    }
}

// Works in two phases: both fingers must first rest for HoldTime, then their changing distance
// drives the zoom.
platform::Routine ZoomControls::Pinch() {
    auto& player = GameControls().Player;
    const Vec2 first = player.Position().ReadValue<Vec2>();
    const Vec2 second = player.SecondaryPosition().ReadValue<Vec2>();

    float timer = HoldTime;
    while (timer > 0) {
        timer -= platform::Time::DeltaTime();
        // Measured from where the fingers started, not from the last frame, so slow drift adds up.
        // Too much movement by either finger cancels the pinch and raises OnZoomEnd.
        const bool moved =
            platform::Math::Distance(player.Position().ReadValue<Vec2>(), first) > HoldTolerance ||
            platform::Math::Distance(player.SecondaryPosition().ReadValue<Vec2>(), second) > HoldTolerance;
        if (moved) {
            ZoomEnd();
            co_return;
        }
        co_await platform::NextFrame{};
    }

    // Taken after the hold, so drift within the tolerance does not cause a jump in zoom.
    float previous = platform::Math::Distance(player.Position().ReadValue<Vec2>(),
                                              player.SecondaryPosition().ReadValue<Vec2>());
    // Has no exit of its own; ZoomEnd or a new ZoomStart stops the routine.
    while (true) {
        const float current = platform::Math::Distance(player.Position().ReadValue<Vec2>(),
                                                       player.SecondaryPosition().ReadValue<Vec2>());
        // Fingers spreading from 200 to 220 pixels give -20 times PinchZoomPerPixel. Using the
        // change since the last frame keeps a still pinch from zooming on.
        ChangeZoom((previous - current) * PinchZoomPerPixel);
        previous = current;
        co_await platform::NextFrame{};
    }
}

void ZoomControls::Describe(platform::Description& d) const {
    d.Set("tracking", IsTracking());
    // The radii are reported only once FirstFrame has found a rig.
    if (_orbits) {
        d.Set("topRadius", (*_orbits)[0].Radius);
        d.Set("middleRadius", (*_orbits)[1].Radius);
        d.Set("bottomRadius", (*_orbits)[2].Radius);
    }
}
