/*
 * Turns pointer presses, moves and releases into calls on handler components, found by climbing
 * from the raycast hit through its parents. Input comes from direct calls or from Frame, which
 * polls mouse and touches and feeds the same entry points. A down chooses the press and drag
 * targets, and they stay in the pointer's record until Release resets it. The record holds plain
 * object pointers across frames, so moves during a press, ups and cancels first drop those whose
 * objects are gone.
 */
#include "platform/ui/UiEventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiRaycaster.h"

namespace platform {

namespace {

// Climbs from start to the root and returns the nearest active handler; within one object,
// component order decides. With no match, or a null start, *owner is set to nullptr, so a caller
// can reuse one variable for several searches.
template <class H>
H* FindHandler(SceneObject* start, SceneObject** owner) {
    for (SceneNode* n = start ? &start->Node() : nullptr; n; n = n->Parent()) {
        for (const auto& c : n->Object().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (owner) *owner = &n->Object();
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

// Handler of kind H on exactly this object.
template <class H>
H* HandlerOn(SceneObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->Components())
        if (c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}

// Compares addresses with the objects the two scenes own and reads *o only after a match, because
// o may already be freed. An object in neither scene, or no current engine, counts as dead.
bool Alive(const SceneObject* o) {
    if (!o || !Engine::HasCurrent()) return false;
    Engine& e = Engine::Current();
    for (Scene* scene : {&e.PersistentScene(), &e.ActiveScene()})
        for (const auto& owned : scene->Objects())
            if (owned.get() == o) return !o->IsDestroyed();
    return false;
}

}  // namespace

UiEventSystem* UiEventSystem::Current() {
    return CurrentInstance<UiEventSystem>::Get();
}

void UiEventSystem::Enabled() {
    _current.emplace(*this);
}

void UiEventSystem::Disabled() {
    _current.reset();
    // Presses in flight end without clicks, so held buttons and sticks let go.
    for (auto& p : _pointers) {
        if (!p.Pressed) continue;
        // Release calls handlers through the stored pointers, so dead ones must go first.
        ForgetDeadObjects(p);
        Release(p, false);
    }
    // With the held state forgotten, a button or finger still down when polling resumes starts a
    // new press.
    _mouseDown = false;
    _seenTouches.clear();
}

void UiEventSystem::Frame() {
    if (!PollInput) return;
    if (auto* input = input::InputSystem::Current()) ProcessInput(*input);
}

PointerEventData* UiEventSystem::Find(int id) {
    for (auto& p : _pointers)
        if (p.PointerId == id) return &p;
    return nullptr;
}

const PointerEventData* UiEventSystem::Find(int id) const {
    for (const auto& p : _pointers)
        if (p.PointerId == id) return &p;
    return nullptr;
}

const PointerEventData* UiEventSystem::Pointer(int id) const {
    return Find(id);
}

// Creates the record on first use. The reference points into _pointers, so it holds only until
// another new id is added.
PointerEventData& UiEventSystem::Data(int id) {
    if (auto* p = Find(id)) return *p;
    PointerEventData data(this);
    data.PointerId = id;
    _pointers.push_back(data);
    return _pointers.back();
}

void UiEventSystem::RaycastInto(PointerEventData& data) {
    // RaycastAll appends, so the reused list has to be emptied first.
    _hits.clear();
    UiRaycaster::RaycastAll(data.Position, _hits);
    data.PointerCurrentRaycast = _hits.empty() ? UiHit{} : _hits.front();
}

void UiEventSystem::ForgetDeadObjects(PointerEventData& data) {
    if (data.RawPointerPress && !Alive(data.RawPointerPress)) data.RawPointerPress = nullptr;
    if (data.PointerPress && !Alive(data.PointerPress)) data.PointerPress = nullptr;
    if (data.PointerDrag && !Alive(data.PointerDrag)) data.PointerDrag = nullptr;
    // The press raycast must name the same object as RawPointerPress. Once that is gone the whole
    // hit is reset, since it also points to the object's graphic.
    data.PointerPressRaycast.Object = data.RawPointerPress;
    if (!data.RawPointerPress) data.PointerPressRaycast = {};
}

void UiEventSystem::PointerDown(int id, Vec2 position) {
    PointerEventData& data = Data(id);
    if (data.Pressed) Release(data, false);  // a lost up: end the old press quietly
    data.ResetPress();
    data.Delta = {0, 0};
    data.Position = position;
    data.PressPosition = position;
    data.Pressed = true;
    data.EligibleForClick = true;
    RaycastInto(data);
    data.PointerPressRaycast = data.PointerCurrentRaycast;
    SceneObject* hit = data.PointerCurrentRaycast.Object;
    data.RawPointerPress = hit;

    SceneObject* owner = nullptr;
    if (auto* down = FindHandler<IPointerDownHandler>(hit, &owner)) {
        data.PointerPress = owner;
        // Handlers may deactivate or destroy objects; destruction waits for the frame's end.
        down->OnPointerDown(data);
    } else {
        FindHandler<IPointerClickHandler>(hit, &owner);
        // Without a down handler the click handler's owner takes the press, or nullptr if there is
        // none.
        data.PointerPress = owner;
    }
    // Searched from the hit separately, so press and drag targets can differ: a button inside a
    // draggable panel takes the press while the panel gets the drags.
    FindHandler<IDragHandler>(hit, &owner);
    data.PointerDrag = owner;
}

void UiEventSystem::PointerMove(int id, Vec2 position) {
    PointerEventData& data = Data(id);
    data.Delta = position - data.Position;
    data.Position = position;
    if (!data.Pressed) {
        RaycastInto(data);
        return;
    }
    ForgetDeadObjects(data);
    // No movement means no OnDrag, and the previous raycast stays.
    if (data.Delta == Vec2(0, 0)) return;
    RaycastInto(data);
    // Looks on the chosen object alone: if its handler is disabled mid-press, the drag does not
    // pass to a parent.
    if (auto* drag = HandlerOn<IDragHandler>(data.PointerDrag)) {
        data.Dragging = true;
        drag->OnDrag(data);
    }
}

void UiEventSystem::PointerUp(int id, Vec2 position) {
    PointerEventData* data = Find(id);
    // An up without a press does nothing and creates no record.
    if (!data || !data->Pressed) return;
    data->Delta = position - data->Position;
    data->Position = position;
    ForgetDeadObjects(*data);
    // Release compares the object under the release point with the pressed one, so the hit must be
    // fresh.
    RaycastInto(*data);
    Release(*data, true);
}

void UiEventSystem::PointerCancel(int id) {
    PointerEventData* data = Find(id);
    if (!data || !data->Pressed) return;
    ForgetDeadObjects(*data);
    Release(*data, false);
}

// Sends the up before any click and resets the press last, so both handlers still see its data.
// Pressing button A and releasing over button B gives A its up but no click, as the click owner is
// B. Sliding from a button's icon to its label still clicks, because both climb to the same
// button.
void UiEventSystem::Release(PointerEventData& data, bool click) {
    SceneObject* press = data.PointerPress;
    if (auto* up = HandlerOn<IPointerUpHandler>(press)) up->OnPointerUp(data);
    if (click && press && data.EligibleForClick) {
        SceneObject* clickOwner = nullptr;
        FindHandler<IPointerClickHandler>(data.PointerCurrentRaycast.Object, &clickOwner);
        if (clickOwner == press)
            if (auto* handler = HandlerOn<IPointerClickHandler>(press)) handler->OnPointerClick(data);
    }
    data.ResetPress();
}

bool UiEventSystem::IsPointerOverUi(int id) const {
    const PointerEventData* data = Find(id);
    return data && data->PointerCurrentRaycast.Valid();
}

bool UiEventSystem::IsPointerDown(int id) const {
    const PointerEventData* data = Find(id);
    return data && data->Pressed;
}

void UiEventSystem::ProcessInput(input::InputSystem& input) {
    input::Mouse& mouse = input.Mouse();
    const bool down = mouse.LeftButton().IsPressed();
    const Vec2 position = mouse.Position().ReadVec2();
    if (down && !_mouseDown) {
        PointerDown(MousePointerId, position);
    } else if (!down && !_mouseDown && mouse.LeftButton().WasPressedThisFrame()) {
        // A click shorter than a frame: pressed and let go between two updates.
        PointerDown(MousePointerId, position);
        PointerUp(MousePointerId, position);
    } else if (down) {
        if (position != _mousePosition) PointerMove(MousePointerId, position);
    } else if (_mouseDown) {
        // The last movement reaches handlers through Delta in the up; no separate move is sent.
        PointerUp(MousePointerId, position);
    } else if (!_mouseKnown || position != _mousePosition) {
        PointerMove(MousePointerId, position);  // hover, so IsPointerOverUi follows the mouse
    }
    _mouseDown = down;
    _mousePosition = position;
    _mouseKnown = true;

    auto* screen = input.Touchscreen();
    if (!screen) return;
    for (const input::Touch& t : screen->Touches()) {
        // Seen ids are touches whose down was already sent and whose end has not yet come.
        const bool seen =
            std::find(_seenTouches.begin(), _seenTouches.end(), t.TouchId) != _seenTouches.end();
        switch (t.Phase) {
            case input::TouchPhase::Began:
                PointerDown(t.TouchId, t.Position);
                if (!seen) _seenTouches.push_back(t.TouchId);
                break;
            case input::TouchPhase::Moved:
            case input::TouchPhase::Stationary:
                if (!seen) {
                    // Began in an update this system did not see: start the press now.
                    PointerDown(t.TouchId, t.Position);
                    _seenTouches.push_back(t.TouchId);
                } else if (t.Phase == input::TouchPhase::Moved) {
                    PointerMove(t.TouchId, t.Position);
                }
                break;
            case input::TouchPhase::Ended:
                // A tap that began and ended between two updates still gets its down.
                if (!seen) PointerDown(t.TouchId, t.StartPosition);
                // With the down at StartPosition and the up here, a quick slide from one button to
                // another does not click.
                PointerUp(t.TouchId, t.Position);
                std::erase(_seenTouches, t.TouchId);
                break;
            case input::TouchPhase::Canceled:
                // For a touch that was never seen there is no press, so this does nothing.
                PointerCancel(t.TouchId);
                std::erase(_seenTouches, t.TouchId);
                break;
            case input::TouchPhase::None:
                break;
        }
    }
}

}  // namespace platform
