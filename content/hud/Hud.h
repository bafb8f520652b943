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

namespace content {

// What BuildHud made, for scenes and tests that wire further things to it.
struct HudParts {
    platform::SceneObject* root = nullptr;  // the canvas
    platform::SceneObject* stickKnob = nullptr;
    JoystickMovement* stick = nullptr;
    JumpButton* jump = nullptr;
    HitButton* hit = nullptr;
    ActionButton* hoverBoard = nullptr;
    ActionButton* pets = nullptr;  // opens the pets screen
    RaycastPanel* tapPanel = nullptr;
    InputLockObject* blocker = nullptr;
    WalletParts wallet;
};

// Builds the HUD canvas into the scene (and a UI event system if the scene has none).
HudParts BuildHud(platform::Scene& scene);

}  // namespace content
