#include "platform/input/Touchscreen.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

#include <algorithm>

namespace platform::input {

Touchscreen::Touchscreen(InputSystem& system) : InputDevice(system, "Touchscreen") {
    for (int i = 0; i < MaxTouches; ++i) {
        const std::string prefix = "touch" + std::to_string(i);
        _slots[i].position = &AddControl(prefix + "/position", ControlType::Vector2);
        _slots[i].press = &AddControl(prefix + "/press", ControlType::Button);
    }
    _touches.reserve(MaxTouches);
}

void Touchscreen::BeginTouch(int touchId, Vec2 position) {
    _system.Queue({this, nullptr, position, touchId, TouchEvent::Begin});
}

void Touchscreen::MoveTouch(int touchId, Vec2 position) {
    _system.Queue({this, nullptr, position, touchId, TouchEvent::Move});
}

void Touchscreen::EndTouch(int touchId, Vec2 position) {
    _system.Queue({this, nullptr, position, touchId, TouchEvent::End});
}

void Touchscreen::CancelTouch(int touchId) {
    _system.Queue({this, nullptr, Vec2(0, 0), touchId, TouchEvent::Cancel});
}

Touch* Touchscreen::Find(int touchId) {
    for (Touch& touch : _touches)
        if (touch.touchId == touchId && touch.pressed) return &touch;
    return nullptr;
}

void Touchscreen::BeginUpdate() {
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) touch.phase = TouchPhase::Stationary;
}

int Touchscreen::Apply(TouchEvent event, int touchId, Vec2 position, double time) {
    if (event == TouchEvent::Begin) {
        if (Find(touchId)) {
            Log::Warning("Input: touch {} began twice; second begin ignored", touchId);
            return -1;
        }
        int slot = 0;
        auto at = _touches.begin();
        // Slots are kept in order, so the first gap is the lowest free slot.
        while (at != _touches.end() && at->slot == slot) ++at, ++slot;
        if (slot >= MaxTouches) {
            Log::Warning("Input: more than {} touches; touch {} ignored", MaxTouches, touchId);
            return -1;
        }
        Touch touch;
        touch.touchId = touchId;
        touch.phase = TouchPhase::Began;
        touch.position = touch.startPosition = position;
        touch.startTime = time;
        touch.pressed = true;
        touch.slot = slot;
        _touches.insert(at, touch);
        _slots[slot].position->Apply(position);
        _slots[slot].press->Apply(Vec2(1, 0));
        return slot;
    }
    Touch* touch = Find(touchId);
    if (!touch) {
        Log::Warning("Input: no active touch {}; event ignored", touchId);
        return -1;
    }
    switch (event) {
        case TouchEvent::Move:
            if (touch->position != position && touch->phase != TouchPhase::Began)
                touch->phase = TouchPhase::Moved;
            touch->position = position;
            break;
        case TouchEvent::End:
            touch->phase = TouchPhase::Ended;
            touch->position = position;
            touch->pressed = false;
            break;
        case TouchEvent::Cancel:
            touch->phase = TouchPhase::Canceled;
            touch->pressed = false;
            break;
        case TouchEvent::Begin:
            break;
    }
    _slots[touch->slot].position->Apply(touch->position);
    _slots[touch->slot].press->Apply(Vec2(touch->pressed ? 1.0f : 0.0f, 0));
    return touch->slot;
}

}  // namespace platform::input
