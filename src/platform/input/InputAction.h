#pragma once
// Input actions: a named input ("Jump", "Move") bound to control paths and composites, with the
// phase model the game's scenes were authored against:
//  - Value actions start and perform when a bound control leaves its default (zero), perform
//    again on every change while actuated and cancel when the value returns to zero. With the
//    initial state check they also look at the controls in the first update after enabling.
//  - Button actions start and perform when pressed past the press point and cancel on release.
//  - The "Tap" interaction starts on press, performs on a release within its duration (0.2 s)
//    and cancels when held longer.
//  - With several bindings the most actuated one drives the action.
// Handlers may enable and disable any action, but must not destroy an action (or its map or
// asset) while that action's callback is running; defer disposal to the end of the frame.

#include "platform/core/Event.h"
#include "platform/input/InputControl.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputAction;
class InputActionMap;
class InputSystem;

enum class InputActionType { Value, Button };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct CallbackContext {
    InputAction* ActionPtr = nullptr;
    InputActionPhase Phase = InputActionPhase::Waiting;
    double Time = 0;                        // real time of the update that raised the callback
    const InputControl* Control = nullptr;  // control that drove the change, nullptr for composites

    InputAction& action() const { return *ActionPtr; }
    template <class T>
    T ReadValue() const;
    bool started() const { return Phase == InputActionPhase::Started; }
    bool performed() const { return Phase == InputActionPhase::Performed; }
    bool canceled() const { return Phase == InputActionPhase::Canceled; }
};

// A binding as authored, kept for enumeration and diagnostics.
struct InputBinding {
    std::string Action;
    std::string Name;
    std::string Path;  // control path, or the composite kind ("2DVector") for a composite
    std::string Interactions;
    std::string Part;  // "up", "positive", ... for a part of a composite
    bool IsComposite = false;
    bool IsPartOfComposite = false;
};

class InputAction {
public:
    using CallbackContext = input::CallbackContext;

    InputAction(InputSystem& system, std::string name, InputActionType type, ControlType expectedControlType,
                bool initialStateCheck, InputActionMap* map = nullptr);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    // Building. Each returns false after logging one line naming the action and the bad element,
    // which is then left out. Parts attach to the latest composite of this action.
    bool AddBinding(std::string_view path, std::string_view interactions = {});
    bool AddCompositeBinding(std::string_view composite, std::string_view name = {});
    bool AddCompositePart(std::string_view part, std::string_view path);

    const std::string& Name() const { return _name; }
    InputActionType Type() const { return _type; }
    ControlType ExpectedControlType() const { return _expected; }
    bool InitialStateCheck() const { return _initialStateCheck; }
    InputActionMap* ActionMap() const { return _map; }
    std::span<const InputBinding> Bindings() const { return _bindingInfo; }

    void Enable();
    void Disable();  // cancels an action in progress
    bool Enabled() const { return _phase != InputActionPhase::Disabled; }
    InputActionPhase phase() const { return _phase; }

    // Current value of the driving binding while the action is in progress, zero otherwise.
    // float of a vector is its length; a vector of a scalar is (value, 0).
    template <class T>
    T ReadValue() const;
    // Driving control actuated past the press point (regardless of interactions).
    bool IsPressed() const { return _pressed; }
    bool IsInProgress() const {
        return _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed;
    }
    bool WasPerformedThisFrame() const;
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool triggered() const { return WasPerformedThisFrame(); }

    platform::Event<const CallbackContext&> Started;
    platform::Event<const CallbackContext&> Performed;
    platform::Event<const CallbackContext&> Canceled;

private:
    friend class InputSystem;

    enum class BindingKind { Plain, Vector2Composite, AxisComposite };
    enum class PartKind { Up, Down, Left, Right, Positive, Negative };
    enum class Interaction { Default, Tap };

    struct Part {
        PartKind Kind;
        InputControl* Control;
    };
    struct Binding {
        BindingKind Kind = BindingKind::Plain;
        InputControl* Control = nullptr;
        std::vector<Part> Parts;
        InputAction::Interaction Interaction = InputAction::Interaction::Default;
        float TapDuration = 0.2f;
        float PressPoint = DefaultPressPoint;
    };
    struct Reading {
        Vec2 Value{0, 0};
        float Magnitude = 0;
        bool Vector = false;
    };

    Reading Read(const Binding& binding) const;
    // Re-reads every binding and moves the phase; called by the system for changed controls.
    void Evaluate();
    // Tap hold limit, checked once per update after the queued writes.
    void CheckTimeout();
    // Raises one callback; false when a handler disabled (or re-enabled) the action meanwhile.
    bool Fire(InputActionPhase phase);
    void Listen(InputControl& control);
    void RecordBinding(InputBinding info);
    std::string FullName() const;

    InputSystem& _system;
    std::string _name;
    InputActionType _type;
    ControlType _expected;
    bool _initialStateCheck;
    InputActionMap* _map;
    std::vector<Binding> _bindings;
    std::vector<InputBinding> _bindingInfo;
    std::vector<InputControl*> _controls;  // every control the bindings read, once each

    InputActionPhase _phase = InputActionPhase::Disabled;
    int _driver = -1;
    Vec2 _value{0, 0};
    bool _valueIsVector = false;
    bool _pressed = false;
    double _tapStart = 0;
    std::uint64_t _performedIn = 0;
    std::uint64_t _pressedIn = 0;
    std::uint64_t _releasedIn = 0;
    std::uint64_t _stamp = 0;  // system evaluation stamp, so one write evaluates the action once
};

template <>
float InputAction::ReadValue<float>() const;
template <>
Vec2 InputAction::ReadValue<Vec2>() const;

template <class T>
T CallbackContext::ReadValue() const {
    return ActionPtr->ReadValue<T>();
}

}  // namespace platform::input
