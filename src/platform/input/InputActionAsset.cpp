/*
 * Turns a JSON definition into action maps and then serves lookups, group switching and iteration
 * over them. FromJson parses the text, adds each map through AddMap and fills it in two passes,
 * actions before bindings, because a binding finds its action by name in the map being filled. The
 * loaders pass along a prefix naming asset and map, so that every logged problem can be traced to
 * its entry. The asset owns its maps by unique_ptr, so the raw pointers it hands out survive
 * growth of the vector.
 */
#include "platform/input/InputActionAsset.h"

#include "platform/core/Log.h"
#include "platform/input/InputNames.h"

#include <nlohmann/json.hpp>

namespace platform::input {

namespace {

using Json = nlohmann::json;

// A missing key and a value of another type both come back as an empty string, so "name": 5 is
// handled like no name at all.
std::string StringField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Tells a present but empty string from an absent one, which StringField cannot. LoadBindings
// needs this so that an entry with "part": "" is still treated as a part and not as a plain
// binding.
bool HasString(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string();
}

// Each definition is checked in full before AddAction, so a rejected one leaves nothing behind in
// the map. Logged positions count from 1.
void LoadActions(InputActionMap& map, const Json& actions, const std::string& where) {
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Json& def = actions[i];
        const std::string name = def.is_object() ? StringField(def, "name") : std::string();
        if (name.empty()) {
            Log::Error("{}: action #{} has no name; skipped", where, i + 1);
            continue;
        }
        const std::string typeName = StringField(def, "type");
        InputActionType type;
        if (EqualsIgnoreCase(typeName, "Value"))
            type = InputActionType::Value;
        else if (EqualsIgnoreCase(typeName, "Button"))
            type = InputActionType::Button;
        else {
            Log::Error("{}: action \"{}\" has unknown type \"{}\" (Value or Button); skipped", where, name,
                       typeName);
            continue;
        }
        ControlType expected = type == InputActionType::Button ? ControlType::Button : ControlType::Axis;
        // Testing for the key and not for a string means that a value such as 3 reads as empty,
        // matches no type and rejects the action, where an absent key keeps the default.
        if (def.contains("expectedControlType")) {
            const std::string control = StringField(def, "expectedControlType");
            if (EqualsIgnoreCase(control, "Vector2"))
                expected = ControlType::Vector2;
            else if (EqualsIgnoreCase(control, "Axis"))
                expected = ControlType::Axis;
            else if (EqualsIgnoreCase(control, "Button"))
                expected = ControlType::Button;
            else {
                Log::Error(
                    "{}: action \"{}\" has unknown expectedControlType \"{}\" (Vector2, Axis or Button); "
                    "skipped",
                    where, name, control);
                continue;
            }
        }
        bool initialStateCheck = type == InputActionType::Value;
        // A value that is not a boolean is passed over without a log line: the string "false" on a
        // Value action leaves the check on.
        if (auto it = def.find("initialStateCheck"); it != def.end() && it->is_boolean())
            initialStateCheck = *it;
        // For a duplicate name the map logs and keeps the first action, and later bindings with
        // that name attach to it.
        map.AddAction(name, type, expected, initialStateCheck);
    }
}

void LoadBindings(InputActionMap& map, const Json& bindings, const std::string& where) {
    // Parts attach to the composite before them; after a rejected composite its parts go too,
    // without a line of their own.
    InputAction* composite = nullptr;
    bool compositeRejected = false;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Json& def = bindings[i];
        // Skipping here leaves the composite state alone, so parts after the bad entry still
        // attach to the composite before it.
        if (!def.is_object()) {
            Log::Error("{}: binding #{} is not an object; skipped", where, i + 1);
            continue;
        }
        const std::string actionName = StringField(def, "action");
        const std::string path = StringField(def, "path");
        if (HasString(def, "part")) {
            if (compositeRejected) continue;
            if (!composite) {
                Log::Error("{}: binding #{} is part \"{}\" with no composite before it; skipped", where,
                           i + 1, StringField(def, "part"));
                continue;
            }
            // A part may omit its action, since the open composite already determines it; a name
            // that is given has to agree.
            if (!actionName.empty() && !EqualsIgnoreCase(actionName, composite->Name())) {
                Log::Error(
                    "{}: binding #{} is a part for action \"{}\" inside a composite of \"{}\"; skipped",
                    where, i + 1, actionName, composite->Name());
                continue;
            }
            composite->AddCompositePart(StringField(def, "part"), path);
            continue;
        }
        // Every object entry that is not a part closes the open composite, so a part placed after
        // a plain binding is reported as having none.
        composite = nullptr;
        compositeRejected = false;
        InputAction* action = map.TryFindAction(actionName);
        if (!action) {
            Log::Error("{}: binding #{} names unknown action \"{}\"; skipped", where, i + 1, actionName);
            // With up, down, left and right following a composite for an unknown action, this
            // gives one log line and not five.
            compositeRejected = HasString(def, "composite");
            continue;
        }
        if (HasString(def, "composite")) {
            if (action->AddCompositeBinding(StringField(def, "composite"), StringField(def, "name")))
                composite = action;
            else
                compositeRejected = true;
            continue;
        }
        action->AddBinding(path, StringField(def, "interactions"));
    }
}

}  // namespace

InputActionAsset::InputActionAsset(InputSystem& system, std::string name)
    : _system(system), _name(std::move(name)) {}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(InputSystem& system, std::string_view json) {
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::exception& e) {
        Log::Error("Input action asset: definition is not valid JSON ({}); no actions loaded", e.what());
        return std::make_unique<InputActionAsset>(system, std::string());
    }
    if (!root.is_object()) {
        Log::Error("Input action asset: definition is not a JSON object; no actions loaded");
        return std::make_unique<InputActionAsset>(system, std::string());
    }
    auto asset = std::make_unique<InputActionAsset>(system, StringField(root, "name"));
    const std::string assetWhere = "Input action asset \"" + asset->Name() + "\"";
    auto maps = root.find("maps");
    if (maps == root.end() || !maps->is_array()) {
        Log::Error("{}: no \"maps\" array; no actions loaded", assetWhere);
        return asset;
    }
    for (std::size_t m = 0; m < maps->size(); ++m) {
        const Json& def = (*maps)[m];
        const std::string name = def.is_object() ? StringField(def, "name") : std::string();
        if (name.empty()) {
            Log::Error("{}: map #{} has no name; skipped", assetWhere, m + 1);
            continue;
        }
        // A second map of the same name is dropped with all its contents, not merged into the
        // first.
        InputActionMap* map = asset->AddMap(name);
        if (!map) continue;
        const std::string where = assetWhere + ", map \"" + name + "\"";
        if (auto actions = def.find("actions"); actions != def.end() && actions->is_array())
            LoadActions(*map, *actions, where);
        if (auto bindings = def.find("bindings"); bindings != def.end() && bindings->is_array())
            LoadBindings(*map, *bindings, where);
    }
    return asset;
}

// The asset keeps no enabled flag, so an earlier Enable is not applied to a map added afterwards.
InputActionMap* InputActionAsset::AddMap(std::string name) {
    if (FindActionMap(name)) {
        Log::Error("Input action asset \"{}\": second map named \"{}\"; skipped", _name, name);
        return nullptr;
    }
    _maps.push_back(std::make_unique<InputActionMap>(_system, std::move(name), this));
    return _maps.back().get();
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
    for (auto& map : _maps)
        if (EqualsIgnoreCase(map->Name(), name)) return map.get();
    return nullptr;
}

// Splits at the first slash: "Player/Move" has it at 6, giving map "Player" and action "Move",
// while "A/B/C" looks for "B/C" in map "A". The silent TryFindAction is used so that a miss in one
// map logs nothing and a failed lookup logs once.
InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash)))
            if (InputAction* action = map->TryFindAction(nameOrPath.substr(slash + 1))) return action;
    } else {
        for (auto& map : _maps)
            if (InputAction* action = map->TryFindAction(nameOrPath)) return action;
    }
    Log::Error("Input action asset \"{}\": no action \"{}\"", _name, nameOrPath);
    return nullptr;
}

void InputActionAsset::Enable() {
    for (auto& map : _maps) map->Enable();
}

void InputActionAsset::Disable() {
    for (auto& map : _maps) map->Disable();
}

InputActionAsset::ActionIterator::ActionIterator(const InputActionAsset* asset, std::size_t map,
                                                 std::size_t action)
    : _asset(asset), _map(map), _action(action) {
    SkipEmptyMaps();
}

// Keeps the position on a real action or exactly at end(). With maps of 2, 0 and 1 actions,
// stepping on from (0,1) gives (0,2), then (1,0), then (2,0). The next step ends at (3,0), which
// equals end() because the action index is reset to 0.
void InputActionAsset::ActionIterator::SkipEmptyMaps() {
    while (_map < _asset->_maps.size() && _action >= _asset->_maps[_map]->Actions().size()) {
        ++_map;
        _action = 0;
    }
}

InputAction& InputActionAsset::ActionIterator::operator*() const {
    return *_asset->_maps[_map]->Actions()[_action];
}

InputActionAsset::ActionIterator& InputActionAsset::ActionIterator::operator++() {
    ++_action;
    SkipEmptyMaps();
    return *this;
}

}  // namespace platform::input
