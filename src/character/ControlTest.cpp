/*
 * Logs the position of each configured stick every frame while it is deflected, and logs a line
 * for each jump press once enabled.
 */
#include "character/ControlTest.h"

#include "character/ButtonControls.h"
#include "character/Joystick.h"
#include "platform/core/Log.h"

namespace {
// Below this a stick is at rest (dead zone and on-screen jitter).
constexpr float ReportThreshold = 0.1f;

void Report(const char* label, const Joystick* joystick) {
    if (!joystick) return;
    const platform::Vec2 p = joystick->GetPosition();
    // The length covers both axes: (0.08, 0.08) has a length of about 0.113 and is logged, though
    // neither axis alone exceeds 0.1.
    if (platform::Math::Length(p) > ReportThreshold)
        platform::Log::Info("{}: ({:.2f}, {:.2f})", label, p.x, p.y);
}
}  // namespace

void ControlTest::Enabled() {
    if (_jumpButton) Subscribe(_jumpButton->OnPressed, this, &ControlTest::JumpPressed);
}

void ControlTest::Frame() {
    Report("Movement", _movementJoystick);
    Report("Camera", _cameraJoystick);
}

void ControlTest::JumpPressed() {
    platform::Log::Info("Jump button performed");
}
