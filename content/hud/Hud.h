#pragma once
// The on-screen controls of the game screen: the movement stick bottom left, the jump, hit and
// hoverboard buttons bottom right, the wallet top left, tap-to-interact on the world, and the
// input blocker over everything.

#include "values/Wallet.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class JoystickMovement;
class ActionButton;
class JumpButton;
class HitButton;
class RaycastPanel;
class InputLockObject;
class ControlSet;
class PauseMenu;

namespace content {

// What BuildHud made, for scenes and tests that wire further things to it.
struct HudParts {
    platform::SceneObject* root = nullptr;  // the canvas
    platform::SceneObject* stickKnob = nullptr;
    JoystickMovement* stick = nullptr;
    JumpButton* jump = nullptr;
    HitButton* hit = nullptr;
    ActionButton* hoverBoard = nullptr;
    RaycastPanel* tapPanel = nullptr;
    InputLockObject* blocker = nullptr;
    ControlSet* controlSet = nullptr;  // which of the controls and hints show
    WalletParts wallet;
};

// Builds the HUD canvas into the scene (and a UI event system if the scene has none).
HudParts BuildHud(platform::Scene& scene);

// The key and pad hints beside the on-screen controls, and the control set that shows the ones
// for the device in use (ControlHints.cpp).
ControlSet& BuildControlSet(platform::Scene& scene, platform::SceneObject& canvas, const HudParts& parts);

// The pause menu on its own canvas over the HUD, with the on-screen pause button (PauseMenu.cpp).
PauseMenu& BuildPauseMenu(platform::Scene& scene);

}  // namespace content
