/*
 * Turns finger events into a slot-ordered list of touches and into the position and press controls
 * of each slot. Begin, Move, End and Cancel calls only queue an event; the touch list changes when
 * that event reaches Apply. BeginUpdate has to run before an update's events are applied, because
 * it drops the touches lifted earlier and resets the phases that Apply then sets anew. _touches
 * stays sorted by Slot, and the search for a free slot relies on that.
 */
#include "platform/input/Touchscreen.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

#include <algorithm>

namespace platform::input {

Touchscreen::Touchscreen(InputSystem& system) : InputDevice(system, "Touchscreen") {
    for (int i = 0; i < MaxTouches; ++i) {
        const std::string prefix = "touch" + std::to_string(i);
        _slots[i].Position = &AddControl(prefix + "/position", ControlType::Vector2);
        _slots[i].Press = &AddControl(prefix + "/press", ControlType::Button);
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

// Matches pressed touches only, so an id that lifted in this update can begin again at once and
// gets a second entry.
Touch* Touchscreen::Find(int touchId) {
    for (Touch& touch : _touches)
        if (touch.TouchId == touchId && touch.Pressed) return &touch;
    return nullptr;
}

void Touchscreen::BeginUpdate() {
    std::erase_if(_touches, [](const Touch& t) {
        return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled;
    });
    for (Touch& touch : _touches) touch.Phase = TouchPhase::Stationary;
}

int Touchscreen::Apply(TouchEvent event, int touchId, Vec2 position, double time) {
    if (event == TouchEvent::Begin) {
        if (Find(touchId)) {
            Log::Warning("Input: touch {} began twice; second begin ignored", touchId);
            return -1;
        }
        // With slots 0, 1 and 3 taken, the loop stops at slot 2 with at on the entry for slot 3,
        // so inserting there keeps the order.
        int slot = 0;
        auto at = _touches.begin();
        // Slots are kept in order, so the first gap is the lowest free slot.
        while (at != _touches.end() && at->Slot == slot) ++at, ++slot;
        if (slot >= MaxTouches) {
            Log::Warning("Input: more than {} touches; touch {} ignored", MaxTouches, touchId);
            return -1;
        }
        Touch touch;
        touch.TouchId = touchId;
        touch.Phase = TouchPhase::Began;
        touch.Position = touch.StartPosition = position;
        touch.StartTime = time;
        touch.Pressed = true;
        touch.Slot = slot;
        _touches.insert(at, touch);
        _slots[slot].Position->Apply(position);
        _slots[slot].Press->Apply(Vec2(1, 0));
        return slot;
    }
    Touch* touch = Find(touchId);
    if (!touch) {
        Log::Warning("Input: no active touch {}; event ignored", touchId);
        return -1;
    }
    switch (event) {
        // A move in the same update as the begin keeps Began, so readers of the phase do not miss
        // the start.
        case TouchEvent::Move:
            if (touch->Position != position && touch->Phase != TouchPhase::Began)
                touch->Phase = TouchPhase::Moved;
            touch->Position = position;
            break;
        case TouchEvent::End:
            touch->Phase = TouchPhase::Ended;
            touch->Position = position;
            touch->Pressed = false;
            break;
        // The last known position stays; the (0, 0) queued by CancelTouch is not used.
        case TouchEvent::Cancel:
            touch->Phase = TouchPhase::Canceled;
            touch->Pressed = false;
            break;
        case TouchEvent::Begin:
            break;
    }
    // A lifted touch is still in the list here, so its slot stays taken until BeginUpdate.
    _slots[touch->Slot].Position->Apply(touch->Position);
    _slots[touch->Slot].Press->Apply(Vec2(touch->Pressed ? 1.0f : 0.0f, 0));
    return touch->Slot;
}

}  // namespace platform::input
