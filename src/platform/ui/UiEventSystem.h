#pragma once
// Turns pointer input into UI events. Each pointer (the mouse, or one finger) keeps a
// PointerEventData across its press:
//   down: raycast; OnPointerDown to the first down handler on the hit object or its ancestors,
//         which becomes pointerPress (else the click handler there does); the drag handler there
//         becomes pointerDrag.
//   move: OnDrag to pointerDrag while pressed.
//   up:   OnPointerUp to pointerPress; OnPointerClick to it too if the click handler under the
//         release point is that same object, so a click needs down and up on one element.
//   cancel: like up without a click.
//
// The explicit calls are the core API (tests and the window drive them); while pollInput is set,
// the frame step also reads the mouse and touches of input::InputSystem::Current().

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/CurrentInstance.h"
#include "platform/ui/PointerEvents.h"

namespace platform::input {
class InputSystem;
}

namespace platform {

class UiEventSystem : public Component {
public:
    static constexpr int MousePointerId = -1;

    // The most recently enabled live event system, or nullptr.
    static UiEventSystem* Current();

    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void PointerCancel(int pointerId);

    // Feeds this frame's mouse button/position and touch phases through the calls above.
    void ProcessInput(input::InputSystem& input);

    // The pointer is over a raycast target now (for pressed pointers: at the latest event).
    bool IsPointerOverUi(int pointerId) const;
    bool IsPointerDown(int pointerId) const;
    // nullptr when the pointer is not known.
    const PointerEventData* Pointer(int pointerId) const;

    void Enabled() override;
    void Disabled() override;
    void Frame() override;

    bool PollInput = true;

private:
    PointerEventData& Data(int pointerId);
    PointerEventData* Find(int pointerId);
    const PointerEventData* Find(int pointerId) const;
    void RaycastInto(PointerEventData& data);
    void Release(PointerEventData& data, bool click);
    // Drops references to objects that were destroyed since the last event.
    void ForgetDeadObjects(PointerEventData& data);

    std::vector<PointerEventData> _pointers;
    std::vector<UiHit> _hits;
    std::vector<int> _seenTouches;
    bool _mouseDown = false;
    Vec2 _mousePosition{0, 0};
    bool _mouseKnown = false;
    // Current while enabled; the latest enabled system wins.
    std::optional<CurrentInstance<UiEventSystem>> _current;
};

}  // namespace platform
