/*
 * Queues device writes and applies them in Update one at a time, running the affected actions
 * after each, so that no write hides an earlier one. Update resets the mouse deltas, runs
 * requested initial checks, applies the queue, checks timeouts and finally raises DeviceUsed.
 * Actions about to run wait in _collected: _stamp keeps an action from being collected twice for
 * one write, and Unregister blanks entries while callbacks run. Writes queued by a callback wait
 * for the next Update.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Log.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputNames.h"

#include <algorithm>
#include <utility>

namespace platform::input {

InputSystem::InputSystem() : _keyboard(*this), _mouse(*this), _gamepad(*this), _touchscreen(*this) {
    // Working sizes for a busy frame, so the first frames do not grow the queues either.
    _queue.reserve(64);
    // Update swaps this with _queue, so both need the capacity.
    _applying.reserve(64);
    _enabled.reserve(64);
    _initialChecks.reserve(64);
    _collected.reserve(64);
}

InputSystem::~InputSystem() {
    // This must come first: handlers may still reach the devices and action lists, which are gone
    // once the members are destroyed.
    _beforeDestroy.Raise(*this);
    _current.reset();
}

InputSystem* InputSystem::Current() {
    return CurrentInstance<InputSystem>::Get();
}

void InputSystem::SetCurrent(InputSystem* system) {
    // Passing the system that is already current ends its registration and makes it anew; nullptr
    // only ends the present one.
    if (InputSystem* previous = Current()) previous->_current.reset();
    if (system) system->_current.emplace(*system);
}

input::Gamepad& InputSystem::AddGamepad() {
    _gamepad._present = true;
    return _gamepad;
}

input::Touchscreen& InputSystem::AddTouchscreen() {
    _touchscreen._present = true;
    return _touchscreen;
}

InputControl* InputSystem::FindControl(std::string_view path) {
    if (path.size() < 4 || path.front() != '<') return nullptr;
    const std::size_t close = path.find('>');
    if (close == std::string_view::npos || close + 1 >= path.size() || path[close + 1] != '/') return nullptr;
    // In "<Mouse>/scroll/up" close is 6, so the device is the 5 characters from 1, "Mouse", and
    // the control starts at 8, "scroll/up".
    const std::string_view deviceName = path.substr(1, close - 1);
    const std::string_view controlName = path.substr(close + 2);
    // Presence is not checked, so a binding to "<Gamepad>/buttonSouth" resolves before any gamepad
    // has appeared.
    InputDevice* devices[] = {&_keyboard, &_mouse, &_gamepad, &_touchscreen};
    for (InputDevice* device : devices)
        if (EqualsIgnoreCase(device->Name(), deviceName)) return device->FindControl(controlName);
    return nullptr;
}

bool InputSystem::SetControl(std::string_view path, float value) {
    return SetControl(path, Vec2(value, 0));
}

bool InputSystem::SetControl(std::string_view path, Vec2 value) {
    InputControl* control = FindControl(path);
    if (!control) {
        Log::Warning("Input: unknown control path \"{}\"; write ignored", path);
        return false;
    }
    QueueValue(*control, value);
    return true;
}

void InputSystem::QueueValue(InputControl& control, Vec2 value) {
    // The touch id and event are only fillers here; Apply reads them when Control is nullptr.
    Queue({&control.Device(), &control, value, 0, input::Touchscreen::TouchEvent::Begin});
}

bool InputSystem::SetControlFromScreen(std::string_view path, float value) {
    return SetControlFromScreen(path, Vec2(value, 0));
}

bool InputSystem::SetControlFromScreen(std::string_view path, Vec2 value) {
    InputControl* control = FindControl(path);
    if (!control) {
        Log::Warning("Input: unknown control path \"{}\"; write ignored", path);
        return false;
    }
    // The last field marks the write as FromScreen. The device still becomes present and presses
    // are still stamped; only NoteUse is skipped.
    Queue({&control->Device(), control, value, 0, input::Touchscreen::TouchEvent::Begin, true});
    return true;
}

void InputSystem::Queue(const QueuedWrite& write) {
    // A write is what connects a device: on-screen controls "plug in" a gamepad, the first touch
    // a touchscreen.
    write.Device->_present = true;
    // Presence shows at once, the value only after the next Update.
    _queue.push_back(write);
}

void InputSystem::Register(InputAction& action) {
    _enabled.push_back(&action);
}

void InputSystem::Unregister(InputAction& action) {
    std::erase(_enabled, &action);
    std::erase(_initialChecks, &action);
    // Entries are blanked, not erased, because a loop may be walking _collected by index; erasing
    // would shift the rest and skip an action.
    std::replace(_collected.begin(), _collected.end(), &action, static_cast<InputAction*>(nullptr));
}

void InputSystem::RequestInitialCheck(InputAction& action) {
    _initialChecks.push_back(&action);
}

void InputSystem::CollectListeners(InputControl& control) {
    // Starts at the root because a write to "leftStick/x" also changes "leftStick" and
    // "leftStick/right". Only one level of children is visited, so parts must not have parts.
    InputControl& root = control.Root();
    auto collect = [this](InputControl& c) {
        for (InputAction* action : c._listeners) {
            // An action bound to both "leftStick" and "leftStick/up" runs once per write.
            if (action->_stamp == _stamp) continue;
            action->_stamp = _stamp;
            _collected.push_back(action);
        }
    };
    collect(root);
    for (InputControl* child : root._children) collect(*child);
}

void InputSystem::EvaluateCollected() {
    // Indexing, not iterators: a callback may null out entries (disabling an action) but cannot
    // add any, since new writes go to the queue of the next update.
    for (std::size_t i = 0; i < _collected.size(); ++i)
        if (InputAction* action = _collected[i]) action->Evaluate();
    _collected.clear();
}

void InputSystem::Apply(const QueuedWrite& write) {
    // Each write needs a fresh stamp. With a shared one, a key's 1 and 0 queued in the same frame
    // would evaluate its action for the press and skip the release.
    ++_stamp;
    write.Device->_updatedIn = _updateCount;
    if (write.Control) {
        InputControl& root = write.Control->Root();
        // Slot 0 is the root and slot i + 1 is child i. The state is taken before the write, as it
        // can't be recovered afterwards.
        bool wasPressed[MaxTreeSize] = {};
        wasPressed[0] = root.IsPressed();
        for (std::size_t i = 0; i < root._children.size() && i + 1 < MaxTreeSize; ++i)
            wasPressed[i + 1] = root._children[i]->IsPressed();
        write.Control->Apply(write.Value);
        // Presses are stamped before the actions run, so a callback already sees
        // WasPressedThisFrame as true.
        NotePresses(root, wasPressed, write);
        CollectListeners(*write.Control);
    } else {
        const int slot = _touchscreen.Apply(write.TouchEvent, write.TouchId, write.Value, _time);
        // A negative slot has no controls to look up, so no action runs, though the touchscreen
        // still counts as updated.
        if (slot < 0) return;
        if (write.TouchEvent == input::Touchscreen::TouchEvent::Begin && !write.FromScreen)
            NoteUse(_touchscreen);
        // Both calls share one stamp, so an action bound to position and press is evaluated once.
        CollectListeners(_touchscreen.TouchPosition(slot));
        CollectListeners(_touchscreen.TouchPress(slot));
    }
    EvaluateCollected();
}

void InputSystem::NotePresses(InputControl& root, const bool (&wasPressed)[MaxTreeSize],
                              const QueuedWrite& write) {
    bool pressed = false;
    auto stamp = [&](InputControl& control, bool was) {
        // Only crossing the press point counts: 0.4 to 0.6 is a press, 0.6 to 0.9 is not.
        if (was || !control.IsPressed()) return;
        control._pressedIn = _updateCount;
        pressed = true;
    };
    stamp(root, wasPressed[0]);
    for (std::size_t i = 0; i < root._children.size() && i + 1 < MaxTreeSize; ++i)
        stamp(*root._children[i], wasPressed[i + 1]);
    if (write.FromScreen) return;
    // Positions (the pointer, fingers) always read as far from zero; only moving the mouse or
    // turning its wheel, pressing something or pushing a stick is the player at that device.
    const bool position =
        root.Type() == ControlType::Vector2 && !root.Accumulates() && root._children.empty();
    // Accumulating controls count with any nonzero write, however small, while the others need a
    // new press, so letting a button go is not use.
    if (root.Accumulates() ? write.Value != Vec2(0, 0) : pressed && !position) NoteUse(*write.Device);
}

void InputSystem::ResetDeltas(InputDevice& device) {
    for (auto& control : device._controls) {
        // Deltas already at zero are skipped, so a still mouse does not evaluate its actions every
        // frame.
        if (!control->_accumulates || control->_value == Vec2(0, 0)) continue;
        ++_stamp;
        control->_value = Vec2(0, 0);
        CollectListeners(*control);
        EvaluateCollected();
    }
}

bool InputSystem::AnyHeld() const {
    // A stick resting a little off centre is not a player steering.
    constexpr float StickRest = 0.2f;
    const InputDevice* devices[] = {&_keyboard, &_mouse, &_gamepad, &_touchscreen};
    for (const InputDevice* device : devices) {
        for (const auto& control : device->_controls) {
            // Parts only repeat what their parent holds, and deltas are movement, not something
            // held.
            if (control->Parent() || control->Accumulates()) continue;
            switch (control->Type()) {
                case ControlType::Button:
                case ControlType::Axis:
                    if (control->IsPressed()) return true;
                    break;
                // The gamepad test covers the dpad too. A stick at (0.15, 0.15) has length 0.21
                // and counts as held, well below the press point.
                case ControlType::Vector2:
                    // Positions (pointer, fingers) are where something is, not something held.
                    if (device == &_gamepad && control->Magnitude() >= StickRest) return true;
                    break;
            }
        }
    }
    return false;
}

void InputSystem::Update(double realTimeSinceStartup) {
    // Counting up first gives everything stamped in this update the number UpdateCount returns,
    // and keeps 0 free to mean never.
    ++_updateCount;
    _time = realTimeSinceStartup;
    _touchscreen.BeginUpdate();
    // Old deltas must go before the queue is applied, or a movement of 5 last frame and 3 now
    // would read as 8.
    ResetDeltas(_mouse);

    ++_stamp;
    for (InputAction* action : _initialChecks) {
        action->_stamp = _stamp;
        _collected.push_back(action);
    }
    // Cleared before evaluating, so a check requested by a callback is kept for the next Update.
    _initialChecks.clear();
    EvaluateCollected();

    // After the swap, callbacks write into _queue while _applying is walked, so the walked vector
    // never grows. Both keep their capacity.
    std::swap(_queue, _applying);
    for (const QueuedWrite& write : _applying) Apply(write);
    _applying.clear();

    ++_stamp;
    // The loop walks a copy, since enabling or disabling an action meanwhile changes _enabled
    // itself.
    for (InputAction* action : _enabled) _collected.push_back(action);
    for (std::size_t i = 0; i < _collected.size(); ++i)
        if (InputAction* action = _collected[i]) action->CheckTimeout();
    _collected.clear();

    // The last use in an update wins: a key press followed by a mouse move reports the mouse. The
    // field is emptied before the event, so the next update starts with none.
    if (InputDevice* used = std::exchange(_usedThisUpdate, nullptr)) {
        _lastUsed = used;
        _deviceUsed.Raise(*used);
    }
}

}  // namespace platform::input
