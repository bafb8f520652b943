/*
 * Assembles the main camera object and the touch pad that steers it. The orbit rings are filled
 * first, because the zoom limits are worked out from their radii. The pad is built next, and the
 * look input comes last since it needs both the rig and the pad. Those components receive pointers
 * to the rig and pad, so these must outlive their use.
 */
#include "camera/CameraRig.h"

#include <algorithm>

#include "character/CameraLookInput.h"
#include "character/CameraObstruction.h"
#include "character/CameraSetup.h"
#include "character/JoystickCamera.h"
#include "character/ZoomControls.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/OrbitCameraRig.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

using namespace platform;

namespace content {
namespace {
// Makes a canvas holding an unseen pad and its handle, and returns the pad for the look input to
// read.
JoystickCamera& BuildDragPad(Scene& scene) {
    int lowest = 0;
    for (auto* canvas : scene.FindComponents<Canvas>(true)) lowest = std::min(lowest, canvas->SortOrder);

    auto& canvasObject = scene.CreateObject("CameraPadCanvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    // Goes below every canvas found so far: a lowest order of 0 gives -100, while an existing -100
    // gives -101. A canvas added later is not taken into account, so it needs a higher order than
    // this one.
    canvas.SortOrder = std::min(DragPadSortOrder, lowest - 1);

    auto& padObject = scene.CreateObject("CameraDragPad", &canvasObject);
    auto& padRect = padObject.AddComponent<RectTransform>();
    // The anchors span x from 0.5 to 1 and y from 0 to 1 of the canvas; with a zero size delta,
    // the pad fills exactly its right half at any resolution.
    padRect.AnchorMin = {0.5f, 0};
    padRect.AnchorMax = {1, 1};
    padRect.SizeDelta = {0, 0};
    // Invisible, but a raycast target: the pad is felt, not seen.
    auto& padImage = padObject.AddComponent<Image>();
    padImage.Color = {1, 1, 1, 0};

    auto& handleObject = scene.CreateObject("Handle", &padObject);
    auto& handleRect = handleObject.AddComponent<RectTransform>();
    handleRect.SizeDelta = {1, 1};

    auto& pad = padObject.AddComponent<JoystickCamera>(JoystickCameraDef{.Handle = &handleObject.Node()});

    // Pointer events need an event system; a scene whose HUD brings one keeps that one.
    if (!scene.FindComponent<UiEventSystem>(true))
        scene.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    return pad;
}
}  // namespace

SceneObject& BuildCameraRig(Scene& scene, SceneObject* character) {
    platform::SceneBatch batch(scene);
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.AddComponent<Camera>();
    // The player hears the world from where they see it.
    cameraObject.AddComponent<platform::AudioListener>();

    auto& rig = cameraObject.AddComponent<OrbitCameraRig>();
    auto& orbits = rig.Orbits();
    orbits[OrbitCameraRig::TopRig] = {CameraTopHeight, CameraTopRadius};
    orbits[OrbitCameraRig::MiddleRig] = {CameraMiddleHeight, CameraMiddleRadius};
    orbits[OrbitCameraRig::BottomRig] = {CameraBottomHeight, CameraBottomRadius};
    if (character) {
        rig.SetFollow(&character->Node());
        // Starts with the character's own heading, then snaps, so the rig takes up its place using
        // the follow target and angle just set. Both must therefore come before Snap.
        rig.SetHorizontalValue(character->Node().EulerAngles().y);
        rig.Snap();
    }

    cameraObject.AddComponent<CameraSetup>();
    cameraObject.AddComponent<CameraObstruction>();

    // The drag pad is a control component: it builds the shared input map before the zoom
    // gesture, which only uses it.
    JoystickCamera& pad = BuildDragPad(scene);

    ZoomControlsDef zoom{.OrbitRig = &rig};
    for (int i = 0; i < 3; ++i) {
        // Each ring gets its own range: the middle radius of 7 allows 3.5 to 14, the top radius of
        // 5 allows 2.5 to 10.
        zoom.MinDistances[i] = orbits[i].Radius * CameraMinRadiusFactor;
        zoom.MaxDistances[i] = orbits[i].Radius * CameraMaxRadiusFactor;
    }
    cameraObject.AddComponent<ZoomControls>(zoom);

    cameraObject.AddComponent<CameraLookInput>(CameraLookInputDef{.Rig = &rig, .Pad = &pad});
    return cameraObject;
}

}  // namespace content
