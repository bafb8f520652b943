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
    SceneObject* Object = nullptr;  // the graphic's object
    AbstractGraphic* Graphic = nullptr;
    platform::Canvas* Canvas = nullptr;  // root canvas the graphic is drawn on
    Vec2 ScreenPosition{0, 0};
    int SortOrder = 0;  // of the canvas
    int Depth = 0;      // draw index within the canvas, higher on top

    bool Valid() const { return Object != nullptr; }
    // The object itself carries an on-screen control (button or stick) of the input facility.
    bool IsOnScreenControl() const;
    // The object itself carries an on-screen button: a tap on it is not a tap on the world.
    bool IsOnScreenButton() const;
    // The object or an ancestor is a Button or an on-screen control.
    bool IsControl() const;
};

struct PointerEventData {
    explicit PointerEventData(UiEventSystem* system = nullptr) : EventSystem(system) {}

    // Forget everything about the previous press, keeping the id and system.
    void ResetPress();

    UiEventSystem* EventSystem = nullptr;
    int PointerId = 0;
    Vec2 Position{0, 0};
    Vec2 Delta{0, 0};
    Vec2 PressPosition{0, 0};
    UiHit PointerCurrentRaycast;
    UiHit PointerPressRaycast;
    SceneObject* RawPointerPress = nullptr;  // topmost hit at the press
    SceneObject* PointerPress = nullptr;     // object that took the down (or would take the click)
    SceneObject* PointerDrag = nullptr;      // object receiving drags of this press
    bool Pressed = false;
    bool Dragging = false;
    bool EligibleForClick = false;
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
