#pragma once
// Pointer events of the UI: the hit record of a UI raycast, the per-pointer record that travels
// with every event, and the handler interfaces components implement to receive them. An event
// goes to the first active and enabled handler of its kind on the hit object or its ancestors.

#include "platform/core/Math.h"

namespace platform {

class AbstractGraphic;
class Canvas;
class SceneObject;
class UiEventSystem;

struct UiHit {
    SceneObject* object = nullptr;  // the graphic's object
    AbstractGraphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // root canvas the graphic is drawn on
    Vec2 screenPosition{0, 0};
    int sortOrder = 0;  // of the canvas
    int depth = 0;      // draw index within the canvas, higher on top

    bool Valid() const { return object != nullptr; }
    // The object itself carries an on-screen control (button or stick) of the input facility.
    bool IsOnScreenControl() const;
    // The object itself carries an on-screen button: a tap on it is not a tap on the world.
    bool IsOnScreenButton() const;
    // The object or an ancestor is a Button or an on-screen control.
    bool IsControl() const;
};

struct PointerEventData {
    explicit PointerEventData(UiEventSystem* system = nullptr) : eventSystem(system) {}

    // Forget everything about the previous press, keeping the id and system.
    void ResetPress();

    UiEventSystem* eventSystem = nullptr;
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    UiHit pointerCurrentRaycast;
    UiHit pointerPressRaycast;
    SceneObject* rawPointerPress = nullptr;  // topmost hit at the press
    SceneObject* pointerPress = nullptr;     // object that took the down (or would take the click)
    SceneObject* pointerDrag = nullptr;      // object receiving drags of this press
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace platform
