#pragma once
// The game's camera: the "MainCamera"-tagged object with the orbit rig around the character,
// draw distances, pinch/wheel zoom and look input, plus the camera drag pad over the right half
// of the screen, drawn and hit below every other UI.
//
// Build it before the character: the character takes the main camera's node at its creation.

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace content {

// Rings and radius limits (limits are per ring: half to twice the ring's radius).
inline constexpr float CameraTopHeight = 4.5f, CameraTopRadius = 5;
inline constexpr float CameraMiddleHeight = 2.5f, CameraMiddleRadius = 7;
inline constexpr float CameraBottomHeight = 0.5f, CameraBottomRadius = 5.5f;
inline constexpr float CameraMinRadiusFactor = 0.5f, CameraMaxRadiusFactor = 2;
// Below any HUD canvas, so the buttons take their touches first.
inline constexpr int DragPadSortOrder = -100;

// Returns the camera object. character may be null (the rig then waits for a follow target).
platform::SceneObject& BuildCameraRig(platform::Scene& scene, platform::SceneObject* character);

}  // namespace content
