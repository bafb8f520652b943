#pragma once
// Which controls the game screen shows: the on-screen stick and buttons while the player uses
// touch, small key hints ("Ctrl", "Space", "B") after keyboard or mouse input, and the pad's
// button glyphs after gamepad input. It follows the device the player used last, and switches
// before the UI handles the frame's touches, so the finger that brings the controls back also
// presses what it lands on. A mouse click on a shown on-screen control works that control and
// keeps the set.
//
// The settings key "ui.touchControls" forces the on-screen controls: 1 always shown, 0 never;
// absent, they follow the device. It is read at start, when the app shell applies the settings and
// twice a second. Hidden controls stay enabled (their components relay the
// keyboard's presses too): they are only made invisible and let taps through.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class CanvasGroup;
namespace input {
class InputDevice;
class InputSystem;
}  // namespace input
}  // namespace platform

enum class ControlSetKind { Touch, Keyboard, Gamepad };

const char* ControlSetName(ControlSetKind kind);

struct ControlSetDef {
    std::vector<platform::CanvasGroup*> TouchControls;  // the stick and buttons
    std::vector<platform::CanvasGroup*> KeyHints;       // shown after keyboard or mouse input
    std::vector<platform::CanvasGroup*> PadHints;       // shown after gamepad input
};

class ControlSet : public platform::Component {
public:
    static constexpr const char* TouchControlsSettingKey = "ui.touchControls";

    explicit ControlSet(ControlSetDef def = {})
        : _touchControls(std::move(def.TouchControls)),
          _keyHints(std::move(def.KeyHints)),
          _padHints(std::move(def.PadHints)) {}

    // The device family the screen follows now.
    ControlSetKind Kind() const { return _kind; }
    bool TouchControlsShown() const { return _touchShown; }
    // -1 while the on-screen controls follow the device, else the forced 0 or 1.
    int Forced() const { return _forced; }

    void Enabled() override;
    void Disabled() override;
    // Looks at the setting now and then, so a change from outside the game's menu shows too.
    void Frame() override;
    void Describe(platform::Description& d) const override;

private:
    void Follow(platform::input::InputDevice& device);
    void ReadSetting();
    void Show();
    bool OverOnScreenControl(platform::input::InputSystem& input) const;

    std::vector<platform::CanvasGroup*> _touchControls;
    std::vector<platform::CanvasGroup*> _keyHints;
    std::vector<platform::CanvasGroup*> _padHints;
    ControlSetKind _kind = ControlSetKind::Keyboard;
    int _forced = -1;
    int _refused = -1;  // the bad setting value last logged, so it is logged once
    int _framesToRead = 0;
    bool _touchShown = false;
};
