/*
 * Turns control readings into started, performed and canceled events for one named action.
 * Bindings are resolved to controls when they are added, and while the action is enabled it is a
 * listener on each of those controls. An evaluation reads all bindings, lets the strongest one
 * drive, and moves the phase along by the rules for a tap, a Value action or a press. The value is
 * stored before the handlers run, so they can read it. A handler may disable or re-enable the
 * action, so the evaluation checks after each event that its phase survived the call.
 */
#include "platform/input/InputAction.h"

#include "platform/core/Log.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::input {

namespace {

// The casts matter: isspace is undefined for a negative char, which a non-ASCII byte can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Checks the shape alone, not whether the control exists. "<K>/w" passes; "<>/w" fails for its
// empty device and "<K>/" for its empty control.
bool LooksLikePath(std::string_view path) {
    const std::size_t close = path.find('>');
    return path.size() >= 4 && path.front() == '<' && close != std::string_view::npos && close > 1 &&
           close + 2 < path.size() && path[close + 1] == '/';
}

// strtof needs a terminated string, hence the copy. The whole text must be used up, so "0.2s"
// fails, and so do zero, negative and infinite values. On failure out may already be overwritten.
bool ParseNumber(std::string_view text, float& out) {
    const std::string copy(Trim(text));
    if (copy.empty()) return false;
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out) && out > 0;
}

}  // namespace

InputAction::InputAction(InputSystem& system, std::string name, InputActionType type,
                         ControlType expectedControlType, bool initialStateCheck, InputActionMap* map)
    : _system(system),
      _name(std::move(name)),
      _type(type),
      _expected(expectedControlType),
      _initialStateCheck(initialStateCheck),
      _map(map) {}

InputAction::~InputAction() {
    // No canceled callback from a destructor: its handlers may already be gone.
    if (!Enabled()) return;
    // The controls hold plain pointers to this action, so they must drop them before it goes away.
    for (InputControl* control : _controls) std::erase(control->_listeners, this);
    _system.Unregister(*this);
}

std::string InputAction::FullName() const {
    return _map ? _map->Name() + "/" + _name : _name;
}

// The map and the action each keep their own record, so the copy for the map has to come before
// the move.
void InputAction::RecordBinding(InputBinding info) {
    info.Action = _name;
    if (_map) _map->_bindings.push_back(info);
    _bindingInfo.push_back(std::move(info));
}

// Several bindings may share a control, yet it is listed once, so the action is one listener there
// and not one per binding. A disabled action only notes the control; Enable() does the listening.
void InputAction::Listen(InputControl& control) {
    if (std::find(_controls.begin(), _controls.end(), &control) != _controls.end()) return;
    _controls.push_back(&control);
    if (Enabled()) control._listeners.push_back(this);
}

// The control and the interaction are both checked before anything is stored, so a refused binding
// leaves the action as it was.
bool InputAction::AddBinding(std::string_view path, std::string_view interactions) {
    InputControl* control = LooksLikePath(path) ? _system.FindControl(path) : nullptr;
    if (!control) {
        Log::Error(
            "Input action \"{}\": {} \"{}\"; binding skipped", FullName(),
            LooksLikePath(path) ? "no control at path" : "malformed control path (want <Device>/control)",
            path);
        return false;
    }
    Binding binding;
    binding.Control = control;
    const std::string_view interaction = Trim(interactions);
    if (!interaction.empty()) {
        // Without a parenthesis open is npos and the whole text is the kind: plain "Tap" keeps the
        // binding's default duration and press point.
        const std::size_t open = interaction.find('(');
        const std::string_view kind = Trim(interaction.substr(0, open));
        bool ok = EqualsIgnoreCase(kind, "Tap");
        if (ok && open != std::string_view::npos) {
            ok = interaction.back() == ')';
            // Cuts off both parentheses. "Tap(duration=0.3,pressPoint=0.6)" leaves
            // "duration=0.3,pressPoint=0.6"; the first pass takes the part up to the comma, the
            // second the rest, and then params is empty and the loop ends.
            std::string_view params = interaction.substr(open + 1, interaction.size() - open - 2);
            while (ok && !Trim(params).empty()) {
                const std::size_t comma = params.find(',');
                const std::string_view param = params.substr(0, comma);
                params = comma == std::string_view::npos ? std::string_view{} : params.substr(comma + 1);
                const std::size_t eq = param.find('=');
                if (eq == std::string_view::npos) {
                    ok = false;
                    break;
                }
                const std::string_view key = Trim(param.substr(0, eq));
                float value = 0;
                if (!ParseNumber(param.substr(eq + 1), value))
                    ok = false;
                else if (EqualsIgnoreCase(key, "duration"))
                    binding.TapDuration = value;
                else if (EqualsIgnoreCase(key, "pressPoint"))
                    binding.PressPoint = value;
                else
                    ok = false;
            }
        }
        if (!ok) {
            Log::Error(
                "Input action \"{}\": unknown interaction \"{}\" on \"{}\" (known: Tap, "
                "Tap(duration=s,pressPoint=p)); binding skipped",
                FullName(), interaction, path);
            return false;
        }
        binding.Interaction = Interaction::Tap;
    }
    _bindings.push_back(std::move(binding));
    Listen(*control);
    RecordBinding({"", "", std::string(path), std::string(interactions), "", false, false});
    return true;
}

// Stores a composite without parts. The AddCompositePart() calls that follow fill it, so they must
// come before the next binding is added.
bool InputAction::AddCompositeBinding(std::string_view composite, std::string_view name) {
    Binding binding;
    if (EqualsIgnoreCase(composite, "2DVector"))
        binding.Kind = BindingKind::Vector2Composite;
    else if (EqualsIgnoreCase(composite, "1DAxis"))
        binding.Kind = BindingKind::AxisComposite;
    else {
        Log::Error("Input action \"{}\": unknown composite \"{}\" (known: 2DVector, 1DAxis); binding skipped",
                   FullName(), composite);
        return false;
    }
    _bindings.push_back(std::move(binding));
    RecordBinding({"", std::string(name), std::string(composite), "", "", true, false});
    return true;
}

bool InputAction::AddCompositePart(std::string_view part, std::string_view path) {
    // Parts go to the last binding, and only if that is a composite: a plain binding added in
    // between closes the composite before it.
    Binding* composite =
        _bindings.empty() || _bindings.back().Kind == BindingKind::Plain ? nullptr : &_bindings.back();
    if (!composite) {
        Log::Error("Input action \"{}\": part \"{}\" ({}) has no composite before it; part skipped",
                   FullName(), part, path);
        return false;
    }
    const bool vector = composite->Kind == BindingKind::Vector2Composite;
    struct PartName {
        const char* Name;
        PartKind Kind;
        bool Vector;
    };
    static constexpr PartName names[] = {
        {"up", PartKind::Up, true},
        {"down", PartKind::Down, true},
        {"left", PartKind::Left, true},
        {"right", PartKind::Right, true},
        {"positive", PartKind::Positive, false},
        {"negative", PartKind::Negative, false},
    };
    const PartName* found = nullptr;
    // The names depend on the kind of composite: "up" is refused for a 1DAxis and "positive" for a
    // 2DVector.
    for (const PartName& n : names)
        if (n.Vector == vector && EqualsIgnoreCase(n.Name, part)) found = &n;
    if (!found) {
        Log::Error("Input action \"{}\": \"{}\" is not a part of {} (parts: {}); part skipped", FullName(),
                   part, vector ? "2DVector" : "1DAxis",
                   vector ? "up, down, left, right" : "positive, negative");
        return false;
    }
    InputControl* control = LooksLikePath(path) ? _system.FindControl(path) : nullptr;
    if (!control) {
        Log::Error(
            "Input action \"{}\": {} \"{}\" for part \"{}\"; part skipped", FullName(),
            LooksLikePath(path) ? "no control at path" : "malformed control path (want <Device>/control)",
            path, part);
        return false;
    }
    // The same part may be added more than once, for instance two keys for "up"; Read() then lets
    // either of them count.
    composite->Parts.push_back({found->Kind, control});
    Listen(*control);
    RecordBinding({"", std::string(part), std::string(path), "", std::string(part), false, true});
    return true;
}

// Returns early when already enabled, as a second pass would list the action twice on each
// control. The phase is set first, so the action counts as enabled by the time the system hears of
// it.
void InputAction::Enable() {
    if (Enabled()) return;
    _phase = InputActionPhase::Waiting;
    for (InputControl* control : _controls) control->_listeners.push_back(this);
    _system.Register(*this);
    if (_type == InputActionType::Value && _initialStateCheck) _system.RequestInitialCheck(*this);
}

void InputAction::Disable() {
    if (!Enabled()) return;
    for (InputControl* control : _controls) std::erase(control->_listeners, this);
    _system.Unregister(*this);
    // Asked before Fire() changes the phase. The value is zeroed ahead of the event, so a Canceled
    // handler reads 0 and not the last input.
    const bool inProgress = IsInProgress();
    _value = Vec2(0, 0);
    if (inProgress) Fire(InputActionPhase::Canceled);
    _phase = InputActionPhase::Disabled;
    _pressed = false;
    _driver = -1;
}

// Reduces a binding to a value and a magnitude, so that Evaluate() can compare bindings of
// different kinds.
InputAction::Reading InputAction::Read(const Binding& binding) const {
    Reading r;
    switch (binding.Kind) {
        case BindingKind::Plain:
            r.Value = binding.Control->ReadVec2();
            r.Magnitude = binding.Control->Magnitude();
            r.Vector = binding.Control->Type() == ControlType::Vector2;
            break;
        case BindingKind::Vector2Composite: {
            // Digital, normalised: each part is on or off, and a diagonal is as long as a straight.
            Vec2 v{0, 0};
            bool up = false, down = false, left = false, right = false;
            for (const Part& part : binding.Parts) {
                const bool on = part.Control->Magnitude() >= binding.PressPoint;
                up |= on && part.Kind == PartKind::Up;
                down |= on && part.Kind == PartKind::Down;
                left |= on && part.Kind == PartKind::Left;
                right |= on && part.Kind == PartKind::Right;
            }
            // Opposite parts cancel out. Up and right give (1, 1), which normalises to about
            // (0.71, 0.71) with length 1; the zero vector is left out because it has no direction
            // to normalise.
            v.x = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
            v.y = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
            if (v != Vec2(0, 0)) v = glm::normalize(v);
            r.Value = v;
            r.Magnitude = glm::length(v);
            r.Vector = true;
            break;
        }
        case BindingKind::AxisComposite: {
            float positive = 0, negative = 0;
            for (const Part& part : binding.Parts) {
                float& side = part.Kind == PartKind::Positive ? positive : negative;
                // The strongest control on a side counts, not the sum: 0.3 and 0.8 give 0.8. With
                // 0.25 on the negative side the value is then 0.55.
                side = std::fmax(side, part.Control->Magnitude());
            }
            r.Value = Vec2(positive - negative, 0);
            r.Magnitude = std::fabs(r.Value.x);
            break;
        }
    }
    return r;
}

// Sets the phase, raises the matching event and tells whether the phase is still the same
// afterwards. A caller may write its next phase only when this returns true, or it would undo what
// a handler did.
bool InputAction::Fire(InputActionPhase phase) {
    _phase = phase;
    // Noted before the event is raised, so WasPerformedThisFrame() already holds inside the
    // handlers.
    if (phase == InputActionPhase::Performed) _performedIn = _system.UpdateCount();
    // A composite has no single control to name, so its handlers get nullptr.
    const InputControl* control =
        _driver >= 0 && _bindings[_driver].Kind == BindingKind::Plain ? _bindings[_driver].Control : nullptr;
    const CallbackContext context{this, phase, _system.Time(), control};
    switch (phase) {
        case InputActionPhase::Started:
            Started.Raise(context);
            break;
        case InputActionPhase::Performed:
            Performed.Raise(context);
            break;
        case InputActionPhase::Canceled:
            Canceled.Raise(context);
            break;
        default:
            break;
    }
    // A handler that disabled (or re-enabled) the action has taken over its phase.
    return _phase == phase;
}

void InputAction::Evaluate() {
    if (!Enabled()) return;
    int best = -1;
    Reading reading;
    // If bindings 0 and 1 both read 0.4 and 1 is the driver, 0 is taken first and 1 then replaces
    // it. Without a current driver the earliest of equal bindings wins.
    for (int i = 0; i < static_cast<int>(_bindings.size()); ++i) {
        const Reading r = Read(_bindings[i]);
        // The most actuated binding drives; on a tie the current driver keeps the action.
        if (best < 0 || r.Magnitude > reading.Magnitude ||
            (r.Magnitude == reading.Magnitude && i == _driver)) {
            best = i;
            reading = r;
        }
    }
    _driver = best;
    const Interaction interaction = best >= 0 ? _bindings[best].Interaction : Interaction::Default;
    const float pressPoint = best >= 0 ? _bindings[best].PressPoint : DefaultPressPoint;
    // Keeps the default ratio between the two points: a press point twice the default gives a
    // release point twice the default.
    const float releasePoint = pressPoint * (DefaultReleasePoint / DefaultPressPoint);
    const float magnitude = reading.Magnitude;

    // Pressed and released are tracked apart from the phase and ahead of the early returns below,
    // so they follow the press point for each type and interaction.
    if (!_pressed && magnitude >= pressPoint) {
        _pressed = true;
        _pressedIn = _system.UpdateCount();
    } else if (_pressed && magnitude < releasePoint) {
        _pressed = false;
        _releasedIn = _system.UpdateCount();
    }

    auto take = [&] {
        _value = reading.Value;
        _valueIsVector = reading.Vector;
    };
    using P = InputActionPhase;

    // A tap starts at the press point and is decided on release: performed if quick enough,
    // otherwise canceled. Either way the action then waits for the next press.
    if (interaction == Interaction::Tap) {
        const Binding& binding = _bindings[best];
        if (_phase == P::Waiting) {
            if (magnitude < pressPoint) return;
            take();
            _tapStart = _system.Time();
            if (Fire(P::Started)) _phase = P::Started;
        } else if (_phase == P::Started) {
            take();
            if (magnitude >= releasePoint) return;
            // With a duration of 0.2 and a start at 10.0, a release at 10.15 performs and one at
            // 10.3 cancels.
            const bool inTime = _system.Time() - _tapStart <= binding.TapDuration;
            if (Fire(inTime ? P::Performed : P::Canceled)) _phase = P::Waiting;
        } else {
            _phase = P::Waiting;
        }
        return;
    }

    // A Value action rests in Started while it is actuated and performs on each change. Readings
    // of 0, 0.3, 0.6, 0.6, 0 raise Started and Performed, then Performed, then nothing, then
    // Canceled. The press point plays no part here.
    if (_type == InputActionType::Value) {
        const bool actuated = magnitude > 0;
        if (_phase == P::Waiting) {
            if (!actuated) return;
            take();
            if (!Fire(P::Started)) return;
            if (!Fire(P::Performed)) return;
            _phase = P::Started;
        } else if (!actuated) {
            take();
            if (Fire(P::Canceled)) _phase = P::Waiting;
        } else if (reading.Value != _value) {
            take();
            if (Fire(P::Performed)) _phase = P::Started;
        }
        return;
    }

    // Here the press point decides. With it at 0.5, a reading of 0.2 raises Started and 0.6 raises
    // Performed; further movement is stored without an event until the reading falls below the
    // release point and cancels. From Started, before any press, only a return to 0 cancels.
    switch (_phase) {
        case P::Waiting:
            if (magnitude >= pressPoint) {
                take();
                if (!Fire(P::Started)) return;
                if (Fire(P::Performed)) _phase = P::Performed;
            } else if (magnitude > 0) {
                take();
                if (Fire(P::Started)) _phase = P::Started;
            }
            break;
        case P::Started:
            take();
            if (magnitude >= pressPoint) {
                if (Fire(P::Performed)) _phase = P::Performed;
            } else if (magnitude <= 0) {
                if (Fire(P::Canceled)) _phase = P::Waiting;
            }
            break;
        case P::Performed:
            take();
            if (magnitude < releasePoint && Fire(P::Canceled)) _phase = P::Waiting;
            break;
        default:
            break;
    }
}

// Ends a tap held too long. Evaluate() merely stores the value while the control stays down, so
// the passing of time has to be checked here. The limit is the same as there: a hold of exactly
// the duration is still in time.
void InputAction::CheckTimeout() {
    if (_phase != InputActionPhase::Started || _driver < 0) return;
    const Binding& binding = _bindings[_driver];
    if (binding.Interaction != Interaction::Tap) return;
    if (_system.Time() - _tapStart <= binding.TapDuration) return;
    if (Fire(InputActionPhase::Canceled)) _phase = InputActionPhase::Waiting;
}

// 0 means not yet performed, so a fresh action does not match an update count of 0.
bool InputAction::WasPerformedThisFrame() const {
    return _performedIn != 0 && _performedIn == _system.UpdateCount();
}

bool InputAction::WasPressedThisFrame() const {
    return _pressedIn != 0 && _pressedIn == _system.UpdateCount();
}

bool InputAction::WasReleasedThisFrame() const {
    return _releasedIn != 0 && _releasedIn == _system.UpdateCount();
}

template <>
float InputAction::ReadValue<float>() const {
    // Canceled is let through so that a handler of that event can read the value stored for it; in
    // the idle phases the result is 0 whatever was stored last.
    if (!IsInProgress() && _phase != InputActionPhase::Canceled) return 0;
    // A vector gives its length and so loses its sign: (-1, 0) reads as 1, while an axis at -1
    // reads as -1.
    return _valueIsVector ? glm::length(_value) : _value.x;
}

template <>
Vec2 InputAction::ReadValue<Vec2>() const {
    if (!IsInProgress() && _phase != InputActionPhase::Canceled) return Vec2(0, 0);
    // A one-dimensional value lies in x, and y is forced to 0.
    return _valueIsVector ? _value : Vec2(_value.x, 0);
}

}  // namespace platform::input
