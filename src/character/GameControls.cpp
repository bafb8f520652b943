#include "character/GameControls.h"

#include "platform/core/Log.h"

#include <cassert>

namespace {

// "Jump" and "Fly" share space and the south button on purpose: one press performs both and the
// character decides which applies. The on-screen stick and buttons emit the gamepad paths.
constexpr std::string_view definition = R"json({
  "name": "GameControls",
  "maps": [{
    "name": "Player",
    "actions": [
      {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Jump", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false},
      {"name": "Fly", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false},
      {"name": "Look", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Hit", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false},
      {"name": "Position", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "SecondaryPosition", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Click", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false},
      {"name": "SecondaryClick", "type": "Button", "expectedControlType": "Button", "initialStateCheck": false},
      {"name": "Scroll", "type": "Value", "expectedControlType": "Axis", "initialStateCheck": true},
      {"name": "Mouse", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true}
    ],
    "bindings": [
      {"action": "Move", "path": "<Gamepad>/leftStick"},
      {"action": "Move", "composite": "2DVector", "name": "WASD"},
      {"action": "Move", "part": "up", "path": "<Keyboard>/w"},
      {"action": "Move", "part": "down", "path": "<Keyboard>/s"},
      {"action": "Move", "part": "left", "path": "<Keyboard>/a"},
      {"action": "Move", "part": "right", "path": "<Keyboard>/d"},
      {"action": "Jump", "path": "<Keyboard>/space"},
      {"action": "Jump", "path": "<Gamepad>/buttonSouth"},
      {"action": "Look", "path": "<Gamepad>/rightStick"},
      {"action": "Hit", "path": "<Keyboard>/leftCtrl"},
      {"action": "Hit", "path": "<Gamepad>/buttonWest"},
      {"action": "Position", "path": "<Mouse>/position"},
      {"action": "Position", "path": "<Touchscreen>/touch0/position"},
      {"action": "Click", "path": "<Mouse>/leftButton", "interactions": "Tap"},
      {"action": "Click", "path": "<Touchscreen>/touch0/press"},
      {"action": "SecondaryPosition", "path": "<Touchscreen>/touch1/position"},
      {"action": "SecondaryClick", "path": "<Touchscreen>/touch1/press"},
      {"action": "Scroll", "composite": "1DAxis", "name": "1D Axis"},
      {"action": "Scroll", "part": "positive", "path": "<Mouse>/scroll/down"},
      {"action": "Scroll", "part": "negative", "path": "<Mouse>/scroll/up"},
      {"action": "Fly", "path": "<Keyboard>/space"},
      {"action": "Fly", "path": "<Gamepad>/buttonSouth"}
    ]
  }]
})json";

}  // namespace

GameControls::GameControls(platform::input::InputSystem& system)
    : asset(InputActionAsset::FromJson(system, definition)) {
    m_Player = asset->FindActionMap("Player");
    if (!m_Player) {
        platform::Log::Error("GameControls: the definition has no map \"Player\"");
        assert(false && "GameControls definition lost its \"Player\" map");
        m_Player = asset->AddMap("Player");
    }
    m_Player_Move = Lookup("Move");
    m_Player_Jump = Lookup("Jump");
    m_Player_Fly = Lookup("Fly");
    m_Player_Look = Lookup("Look");
    m_Player_Hit = Lookup("Hit");
    m_Player_Position = Lookup("Position");
    m_Player_SecondaryPosition = Lookup("SecondaryPosition");
    m_Player_Click = Lookup("Click");
    m_Player_SecondaryClick = Lookup("SecondaryClick");
    m_Player_Scroll = Lookup("Scroll");
    m_Player_Mouse = Lookup("Mouse");
}

std::string_view GameControls::Definition() {
    return definition;
}

GameControls::InputAction* GameControls::Lookup(std::string_view name) {
    InputAction* action = m_Player->FindAction(name);
    if (action) return action;
    assert(false &&
           "GameControls definition is missing an action its accessors name; restore it in the JSON");
    // Fail safe in release builds: an unbound stand-in keeps every accessor valid.
    return m_Player->AddAction(std::string(name), platform::input::InputActionType::Button,
                               platform::input::ControlType::Button, false);
}

void GameControls::Enable() {
    if (asset) asset->Enable();
}

void GameControls::Disable() {
    if (asset) asset->Disable();
}

void GameControls::Dispose() {
    m_Player = nullptr;
    m_Player_Move = m_Player_Jump = m_Player_Fly = m_Player_Look = m_Player_Hit = nullptr;
    m_Player_Position = m_Player_SecondaryPosition = m_Player_Click = m_Player_SecondaryClick = nullptr;
    m_Player_Scroll = m_Player_Mouse = nullptr;
    asset.reset();
}

GameControls::InputActionAsset::ActionIterator GameControls::begin() const {
    return asset ? asset->begin() : InputActionAsset::ActionIterator();
}

GameControls::InputActionAsset::ActionIterator GameControls::end() const {
    return asset ? asset->end() : InputActionAsset::ActionIterator();
}
