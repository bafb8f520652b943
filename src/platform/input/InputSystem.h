#pragma once
// The input actions facility: owns the devices, takes queued device writes between frames and,
// in Update, applies them one by one and runs the callbacks of the actions bound to what changed.
//
// Frame order: the frame loop calls Update(realTimeSinceStartup) once per frame before the
// per-frame hooks, so every started/performed/canceled callback of a frame has run before any
// component's frame step reads actions.
//
// Update allocates nothing once the queues have grown to their working size: bindings hold
// control pointers resolved when they were added, never paths.

#include "platform/core/CurrentInstance.h"
#include "platform/core/Event.h"
#include "platform/input/InputDevice.h"
#include "platform/input/Touchscreen.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::input {

class InputAction;

// The mouse pointer's look the game asks for: the hand over something a click reaches.
enum class CursorShape { Arrow, Hand };

// Must outlive every action bound to it.
class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Process-wide instance, set by whoever owns the frame loop; tests make their own systems.
    static InputSystem* Current();
    static void SetCurrent(InputSystem* system);
    // Raised at the start of a system's destruction, so owners of long-lived action maps bound to
    // it (the game's shared map) can drop them while the system still exists.
    Event<InputSystem&>& BeforeDestroy() { return _beforeDestroy; }

    input::Keyboard& Keyboard() { return _keyboard; }
    input::Mouse& Mouse() { return _mouse; }
    // nullptr while no gamepad / touchscreen has been added (or written to).
    input::Gamepad* Gamepad() { return _gamepad.Present() ? &_gamepad : nullptr; }
    input::Touchscreen* Touchscreen() { return _touchscreen.Present() ? &_touchscreen : nullptr; }
    input::Gamepad& AddGamepad();
    input::Touchscreen& AddTouchscreen();

    // Resolves "<Device>/control[/part]" (case-insensitive); nullptr for anything else. Binding
    // uses this once; per-frame code keeps the pointer.
    InputControl* FindControl(std::string_view path);
    // Writes a control by path, as scripts and on-screen controls do; the device appears if it was
    // absent. A bad path is logged and ignored (returns false).
    bool SetControl(std::string_view path, float value);
    bool SetControl(std::string_view path, Vec2 value);
    void QueueValue(InputControl& control, Vec2 value);
    void QueueValue(InputControl& control, float value) { QueueValue(control, Vec2(value, 0)); }
    // The same write made by an on-screen control: it works the control but does not count as
    // the player using that device (a thumb on the on-screen Jump is touch, not a gamepad).
    bool SetControlFromScreen(std::string_view path, float value);
    bool SetControlFromScreen(std::string_view path, Vec2 value);

    // The device the player used last: a key, button or trigger pressed, a stick pushed, a
    // finger put down, the mouse moved or its wheel turned. nullptr until then. Settles in Update,
    // before DeviceUsed is raised.
    InputDevice* LastUsedDevice() const { return _lastUsed; }
    // Raised at the end of an Update in which the player used a device (LastUsedDevice), before
    // any component's frame step reads the frame's input, so a screen that swaps its controls
    // does so before the UI hit-tests the frame's touches.
    Event<InputDevice&>& DeviceUsed() { return _deviceUsed; }

    void Update(double realTimeSinceStartup);

    // Whether the player is holding something down: a key, a mouse button, a trigger or a finger
    // past its press point, or a gamepad stick out of its rest. Nothing is written while a key is
    // held, so this is how a loop tells a held key from an idle player. Allocates nothing.
    bool AnyHeld() const;

    // The pointer look the game wants; a window shows it, a headless run only keeps it.
    void SetCursorShape(CursorShape shape) { _cursorShape = shape; }
    CursorShape GetCursorShape() const { return _cursorShape; }

    // Real time of the latest update, and how many updates have run.
    double Time() const { return _time; }
    std::uint64_t UpdateCount() const { return _updateCount; }

private:
    // A control and its parts (a stick's x, y, up, down, left and right).
    static constexpr std::size_t MaxTreeSize = 8;

    Event<InputSystem&> _beforeDestroy;
    Event<InputDevice&> _deviceUsed;
    InputDevice* _lastUsed = nullptr;
    InputDevice* _usedThisUpdate = nullptr;
    friend class InputAction;
    friend class InputDevice;
    friend class input::Touchscreen;

    struct QueuedWrite {
        InputDevice* Device = nullptr;
        InputControl* Control = nullptr;  // nullptr for a finger event
        Vec2 Value{0, 0};
        int TouchId = 0;
        input::Touchscreen::TouchEvent TouchEvent = input::Touchscreen::TouchEvent::Begin;
        bool FromScreen = false;  // written by an on-screen control
    };

    void Queue(const QueuedWrite& write);
    void Register(InputAction& action);
    void Unregister(InputAction& action);
    void RequestInitialCheck(InputAction& action);
    // Collects the listeners of a changed control tree (root and parts) for evaluation.
    void CollectListeners(InputControl& control);
    void EvaluateCollected();
    void Apply(const QueuedWrite& write);
    void ResetDeltas(InputDevice& device);
    // Stamps the presses a write made on its control tree and notes the device as used.
    void NotePresses(InputControl& root, const bool (&wasPressed)[MaxTreeSize], const QueuedWrite& write);
    void NoteUse(InputDevice& device) { _usedThisUpdate = &device; }

    input::Keyboard _keyboard;
    input::Mouse _mouse;
    input::Gamepad _gamepad;
    input::Touchscreen _touchscreen;

    std::vector<QueuedWrite> _queue;
    std::vector<QueuedWrite> _applying;
    std::vector<InputAction*> _enabled;
    std::vector<InputAction*> _initialChecks;
    // Actions to evaluate for the write being applied; entries of actions disabled meanwhile are
    // set to nullptr, because a callback may disable or destroy any action.
    std::vector<InputAction*> _collected;
    std::uint64_t _stamp = 0;
    std::uint64_t _updateCount = 0;
    double _time = 0;
    CursorShape _cursorShape = CursorShape::Arrow;
    // Set only through SetCurrent, which ends the previous one's, so at most one is live.
    std::optional<CurrentInstance<InputSystem>> _current;
};

}  // namespace platform::input
