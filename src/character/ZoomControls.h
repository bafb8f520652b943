#pragma once
// The two-finger pinch zoom of the orbit camera, and its announcements. The character locks its
// movement input between OnZoomStart and OnZoomEnd, and the camera drag pad goes quiet, so a
// pinch neither steers the character nor turns the camera. The mouse wheel zooms too.
//
// A pinch: the second finger lands within 0.2 s of the first, neither is on an on-screen control
// (a thumb on the stick and one on a button are steering, not zooming), both stay within 30 px
// for 0.4 s, then every frame the change in finger distance scales all three orbit radii.

#include <array>
#include <vector>

#include "character/Controls.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/render/OrbitCameraRig.h"
#include "platform/ui/PointerEvents.h"

struct ZoomControlsDef {
    platform::OrbitCameraRig* OrbitRig = nullptr;  // unset: the first rig in the scene
    // Orbit radii in metres, top, middle and bottom; reversed limits are swapped at the start.
    std::array<float, 3> MinDistances{1, 1, 1};
    std::array<float, 3> MaxDistances{20, 20, 20};
};

class ZoomControls : public Controls {
public:
    using InputContext = platform::input::CallbackContext;
    using Orbit = platform::OrbitCameraRig::Orbit;

    static constexpr float SecondTapWindow = 0.2f;  // seconds between the two fingers
    static constexpr float HoldTime = 0.4f;         // seconds both fingers must stay still
    static constexpr float HoldTolerance = 30.0f;   // pixels a finger may drift while holding
    static constexpr float PinchZoomPerPixel = 0.001f;
    static constexpr float ScrollZoomPerUnit = 0.002f;  // one wheel notch is 120 units

    // The live zoom's announcements (see PublishedEvent for the case without one).
    static platform::Event<>& OnZoomStart() {
        return platform::PublishedEvent<ZoomControls, platform::Event<>, &ZoomControls::_onZoomStart>();
    }
    static platform::Event<>& OnZoomEnd() {
        return platform::PublishedEvent<ZoomControls, platform::Event<>, &ZoomControls::_onZoomEnd>();
    }

    // The single zoom component, or nullptr.
    static ZoomControls* Instance() { return platform::Published<ZoomControls>(); }

    explicit ZoomControls(ZoomControlsDef def = {})
        : _orbitRig(def.OrbitRig), _minDistances(def.MinDistances), _maxDistances(def.MaxDistances) {}

    // New radius limits for the following zooms (metres, per orbit); the current radii stay.
    void SetDistanceLimits(const std::array<float, 3>& min, const std::array<float, 3>& max) {
        _minDistances = min;
        _maxDistances = max;
    }

    // Scales every orbit radius by (1 + distance), each clamped to its limits.
    void ChangeZoom(float distance);
    void FirstTap();
    void SecondTap();
    void ZoomStart();
    void ZoomEnd();

    // A pinch is being held or zoomed.
    bool IsTracking() const { return _tracking; }
    const std::array<float, 3>& Distances() const { return _distances; }
    float WaitingStart() const { return _waitingStart; }

    void Describe(platform::Description& d) const override;

    // Hooks: creation replaces the shared Controls step (it never builds the map itself).
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;

private:
    platform::Routine Pinch();
    // Until disabled.
    void SubscribeInput();
    void OnClickPerformed(const InputContext&);
    void OnClickCanceled(const InputContext&);
    void OnSecondaryClickPerformed(const InputContext&);
    void OnSecondaryClickCanceled(const InputContext&);
    void OnScrollPerformed(const InputContext&);
    bool AFingerIsOnAControl();

    platform::OrbitCameraRig* _orbitRig;
    std::array<float, 3> _minDistances;
    std::array<float, 3> _maxDistances;

    std::array<Orbit, 3>* _orbits = nullptr;
    std::array<float, 3> _distances{};
    std::vector<platform::UiHit> _hits;
    float _waitingStart = -1000;  // far in the past: a lone second finger is never a pinch
    platform::RoutineHandle _handle;
    bool _isDuplicate = false;
    bool _started = false;
    bool _tracking = false;
    platform::Event<> _onZoomStart;
    platform::Event<> _onZoomEnd;
};
