#pragma once
// A named group of actions enabled and disabled together ("Player").

#include "platform/input/InputAction.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(InputSystem& system, std::string name, InputActionAsset* asset = nullptr);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return _name; }
    InputActionAsset* Asset() const { return _asset; }

    // Returns the new action, or nullptr (logged) when the map already has one of that name.
    InputAction* AddAction(std::string name, InputActionType type, ControlType expectedControlType,
                           bool initialStateCheck);
    // By name, ignoring case; a missing name is logged as an error and gives nullptr.
    InputAction* FindAction(std::string_view name) const;
    // The same without the error line, for callers that handle absence themselves.
    InputAction* TryFindAction(std::string_view name) const;
    std::span<const std::unique_ptr<InputAction>> Actions() const { return _actions; }
    // Every binding of the map's actions in the order they were added.
    std::span<const InputBinding> Bindings() const { return _bindings; }

    // Enables the actions in definition order, which is also the order their callbacks run in
    // when they share a control.
    void Enable();
    void Disable();
    bool Enabled() const { return _enabled; }

private:
    friend class InputAction;

    InputSystem& _system;
    std::string _name;
    InputActionAsset* _asset;
    bool _enabled = false;
    std::vector<std::unique_ptr<InputAction>> _actions;
    std::vector<InputBinding> _bindings;
};

}  // namespace platform::input
