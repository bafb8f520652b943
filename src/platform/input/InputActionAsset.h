#pragma once
// A set of action maps, usually built from a JSON definition:
//
//   {"name": "GameControls",
//    "maps": [{"name": "Player",
//              "actions": [{"name": "Move", "type": "Value", "expectedControlType": "Vector2",
//                           "initialStateCheck": true}],
//              "bindings": [{"action": "Move", "path": "<Gamepad>/leftStick"},
//                           {"action": "Move", "composite": "2DVector", "name": "WASD"},
//                           {"action": "Move", "part": "up", "path": "<Keyboard>/w"},
//                           {"action": "Click", "path": "<Mouse>/leftButton", "interactions": "Tap"}]}]}
//
// "type" is "Value" or "Button"; "expectedControlType" is "Vector2", "Axis" or "Button" (default:
// "Button" for buttons, "Axis" for values); "initialStateCheck" defaults to true for values.
// Composites are "2DVector" (parts up, down, left, right) and "1DAxis" (parts positive,
// negative); part entries follow their composite. "interactions" is "Tap" or
// "Tap(duration=0.3,pressPoint=0.5)". A bad element is logged once and left out; the rest loads.

#include "platform/input/InputActionMap.h"

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputActionAsset {
public:
    InputActionAsset(InputSystem& system, std::string name);
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // Never null: a definition that is not JSON at all gives an empty asset.
    static std::unique_ptr<InputActionAsset> FromJson(InputSystem& system, std::string_view json);

    const std::string& Name() const { return _name; }

    // Returns the new map, or nullptr (logged) for a duplicate name.
    InputActionMap* AddMap(std::string name);
    InputActionMap* FindActionMap(std::string_view name) const;
    std::span<const std::unique_ptr<InputActionMap>> Maps() const { return _maps; }

    // "Map/Action" or a bare action name (first match over the maps); ignores case. A missing
    // action is logged as an error naming the asset and the lookup, and gives nullptr.
    InputAction* FindAction(std::string_view nameOrPath) const;

    void Enable();
    void Disable();

    // Walks every action of every map in definition order.
    class ActionIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InputAction;
        using difference_type = std::ptrdiff_t;
        using pointer = InputAction*;
        using reference = InputAction&;

        ActionIterator() = default;
        ActionIterator(const InputActionAsset* asset, std::size_t map, std::size_t action);
        InputAction& operator*() const;
        InputAction* operator->() const { return &**this; }
        ActionIterator& operator++();
        ActionIterator operator++(int) {
            ActionIterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const ActionIterator&, const ActionIterator&) = default;

    private:
        void SkipEmptyMaps();
        const InputActionAsset* _asset = nullptr;
        std::size_t _map = 0;
        std::size_t _action = 0;
    };
    ActionIterator begin() const { return {this, 0, 0}; }
    ActionIterator end() const { return {this, _maps.size(), 0}; }

private:
    InputSystem& _system;
    std::string _name;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
};

}  // namespace platform::input
