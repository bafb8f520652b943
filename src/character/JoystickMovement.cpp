/*
 * The value is read on demand; without game controls the stick reads as centred.
 */
#include "character/JoystickMovement.h"

platform::Vec2 JoystickMovement::GetPosition() const {
    if (!HasGameControls()) return {0, 0};
    return GameControls().Player.Move().ReadValue<platform::Vec2>();
}
