/*
 * Owns a named group of actions, unique by name ignoring case, and switches them on and off
 * together. The _enabled flag records the last switch of the whole map, so that AddAction can
 * bring a late action into the same state.
 */
#include "platform/input/InputActionMap.h"

#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputNames.h"

namespace platform::input {

InputActionMap::InputActionMap(InputSystem& system, std::string name, InputActionAsset* asset)
    : _system(system), _name(std::move(name)), _asset(asset) {}

InputAction* InputActionMap::AddAction(std::string name, InputActionType type,
                                       ControlType expectedControlType, bool initialStateCheck) {
    // Has to run before the name is moved into the new action.
    if (TryFindAction(name)) {
        Log::Error("Input action map \"{}\": second action named \"{}\"; skipped", _name, name);
        return nullptr;
    }
    _actions.push_back(std::make_unique<InputAction>(_system, std::move(name), type, expectedControlType,
                                                     initialStateCheck, this));
    InputAction* action = _actions.back().get();
    // Runs after the push, so the action can already be found in the map when it is enabled.
    if (_enabled) action->Enable();
    return action;
}

InputAction* InputActionMap::TryFindAction(std::string_view name) const {
    for (auto& action : _actions)
        if (EqualsIgnoreCase(action->Name(), name)) return action.get();
    return nullptr;
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
    InputAction* action = TryFindAction(name);
    if (!action) Log::Error("Input action map \"{}\": no action named \"{}\"", _name, name);
    return action;
}

void InputActionMap::Enable() {
    _enabled = true;
    // By index: a canceled handler run by Disable may add actions to the map.
    for (std::size_t i = 0; i < _actions.size(); ++i) _actions[i]->Enable();
}

void InputActionMap::Disable() {
    // Cleared before the loop so that an action added by a canceled handler is not enabled by
    // AddAction; the loop reads size() afresh and reaches it too.
    _enabled = false;
    for (std::size_t i = 0; i < _actions.size(); ++i) _actions[i]->Disable();
}

}  // namespace platform::input
