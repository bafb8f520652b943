#pragma once
// A small finite state machine parameterised by its owner's type. States are keyed by their
// concrete class (one state object per class); transitions are polled once per rendered frame.
//
// Ownership: the owner keeps its state objects alive for the machine's whole life; the machine
// holds non-owning pointers only. Polling allocates nothing: states and transitions are small
// vectors searched linearly, and conditions are built once at set-up.

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace state_machine_detail {
inline std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
}  // namespace state_machine_detail

// Thrown for a state type that was never added, or added twice.
class StateMachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class TInitializer>
class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter() {}
    virtual void OnRun() {}
    virtual void OnFixedRun() {}
    virtual void OnExit() {}
    // The name written to files (recordings store it, e.g. "Character+IdleState"); states whose
    // stored name differs from their C++ type name override this.
    virtual std::string StateName() const { return state_machine_detail::Demangle(typeid(*this).name()); }
};

template <class TInitializer>
struct Transition {
    using State = IState<TInitializer>;

    Transition(State* from, State* to, std::function<bool()> condition)
        : From(from), To(to), Condition(std::move(condition)) {}

    State* From;
    State* To;
    std::function<bool()> Condition;
};

template <class TInitializer>
class StateMachine {
public:
    using State = IState<TInitializer>;
    using TransitionType = Transition<TInitializer>;

    StateMachine() {
        _states.reserve(16);
        _transitions.reserve(16);
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    bool TransitionsEnabled() const { return _transitionsEnabled; }
    bool HasCurrentState() const { return _currentState != nullptr; }
    bool HasStatesBeenAdded() const { return _hasStatesBeenAdded; }
    State* CurrentState() const { return _currentState; }
    // The result of the latest poll; nullptr when nothing matched.
    const TransitionType* CurrentTransition() const {
        return _currentTransition < 0 ? nullptr : &_transitions[static_cast<std::size_t>(_currentTransition)];
    }

    // Registers state under its concrete run-time type. A second state of the same type throws
    // and leaves the first registered.
    void AddState(State& state) {
        const std::type_index type(typeid(state));
        if (Find(type)) throw StateMachineError("The <" + TypeName(type) + "> state was already added!");
        _states.emplace_back(type, &state);
    }
    void AddStates(std::span<State* const> states) {
        for (State* s : states) {
            if (!s) throw StateMachineError("A null state can't be added");
            AddState(*s);
        }
        _hasStatesBeenAdded = true;
    }
    void AddStates(std::initializer_list<State*> states) {
        AddStates(std::span<State* const>(states.begin(), states.size()));
    }

    State& GetState(std::type_index type) const {
        if (State* s = Find(type)) return *s;
        throw StateMachineError("You didn't add the <" + TypeName(type) + "> state!");
    }
    template <class TState>
    TState& GetState() const {
        return static_cast<TState&>(GetState(std::type_index(typeid(TState))));
    }

    template <class TState>
    void SetState() {
        SetState(GetState(std::type_index(typeid(TState))));
    }
    void SetState(std::type_index type) { SetState(GetState(type)); }
    // No check for the current state: setting it again runs its OnExit then its OnEnter.
    void SetState(State& state) {
        if (_currentState) _currentState->OnExit();
        _currentState = &state;
        _currentState->OnEnter();
    }

    template <class TFrom, class TTo>
    void AddTransition(std::function<bool()> condition) {
        State& from = GetState(std::type_index(typeid(TFrom)));
        State& to = GetState(std::type_index(typeid(TTo)));
        _transitions.emplace_back(&from, &to, std::move(condition));
    }

    void Run() {
        if (_transitionsEnabled) SetStateByTransitions();
        if (_currentState) _currentState->OnRun();
    }
    void FixedRun() {
        if (_currentState) _currentState->OnFixedRun();
    }

    void SetStateByTransitions() {
        const TransitionType* t = GetTransition();
        _currentTransition = t ? t - _transitions.data() : -1;
        if (t && t->To != _currentState) SetState(*t->To);
    }

    // First transition out of the current state whose condition holds; conditions of
    // transitions from other states are not evaluated.
    const TransitionType* GetTransition() const {
        for (const TransitionType& t : _transitions) {
            if (t.From != _currentState) continue;
            if (t.Condition && t.Condition()) return &t;
        }
        return nullptr;
    }

private:
    State* Find(std::type_index type) const {
        for (auto& [key, state] : _states)
            if (key == type) return state;
        return nullptr;
    }
    static std::string TypeName(std::type_index type) { return state_machine_detail::Demangle(type.name()); }

    std::vector<std::pair<std::type_index, State*>> _states;
    std::vector<TransitionType> _transitions;
    State* _currentState = nullptr;
    std::ptrdiff_t _currentTransition = -1;
    bool _transitionsEnabled = true;
    bool _hasStatesBeenAdded = false;
};
