#pragma once
// Touchscreen: a list of fingers with phases, plus per-slot controls "touch0/position",
// "touch0/press", ... that actions bind to. A new finger takes the lowest free slot and keeps it
// until it is removed, so a second finger stays "touch1" when the first one lifts.

#include "platform/input/InputDevice.h"

#include <array>

namespace platform::input {

enum class TouchPhase { None, Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int TouchId = 0;
    TouchPhase Phase = TouchPhase::None;
    Vec2 Position{0, 0};
    Vec2 StartPosition{0, 0};
    double StartTime = 0;  // real seconds since start-up of the update in which it began
    bool Pressed = false;
    int Slot = 0;
};

class Touchscreen : public InputDevice {
public:
    static constexpr int MaxTouches = 10;

    explicit Touchscreen(InputSystem& system);

    // Queued like every other write; phases change at the next InputSystem::Update.
    void BeginTouch(int touchId, Vec2 position);
    void MoveTouch(int touchId, Vec2 position);
    void EndTouch(int touchId, Vec2 position);
    void CancelTouch(int touchId);

    // Live fingers in slot order. Began in the update the finger went down, Moved when its position
    // changed, Stationary otherwise, Ended or Canceled in the update it lifted; gone one update later.
    std::span<const Touch> Touches() const { return _touches; }

    InputControl& TouchPosition(int slot) const { return *_slots[slot].Position; }
    InputControl& TouchPress(int slot) const { return *_slots[slot].Press; }

private:
    friend class InputSystem;
    enum class TouchEvent { Begin, Move, End, Cancel };

    struct Slot {
        InputControl* Position = nullptr;
        InputControl* Press = nullptr;
    };

    // Start of an update: drop lifted fingers, settle the others to Stationary.
    void BeginUpdate();
    // Applies one queued finger event; returns the slot it touched, or -1.
    int Apply(TouchEvent event, int touchId, Vec2 position, double time);
    Touch* Find(int touchId);

    std::array<Slot, MaxTouches> _slots{};
    std::vector<Touch> _touches;
};

}  // namespace platform::input
