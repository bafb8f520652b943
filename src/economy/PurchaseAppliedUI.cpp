/*
 * Shows a purchased item as a spinning 3D model on a rig held before the main camera. Show()
 * prepares the model, colour and orientation, then activates the object; Enabled() hides the other
 * canvases, restarts the growth and shows the rig. LateFrame() animates the parts and places the
 * rig again while the screen is active. Close() removes the model and deactivates the object,
 * which leads to Disabled() bringing the canvases back.
 */
#include "economy/PurchaseAppliedUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/CameraFader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

using platform::Math::AngleAxis;
using platform::Math::Deg2Rad;

PurchaseAppliedUI::PurchaseAppliedUI(PurchaseAppliedUIDef def)
    : _canvasToDisable(std::move(def.CanvasToDisable)),
      _source(def.Source),
      _rig(def.Rig),
      _rigDistance(def.RigDistance),
      _shine(def.Shine),
      _itemBackImage(def.ItemBackImage),
      _shineColor(def.ShineColor),
      _bounds(def.Bounds),
      _modelCenter(def.ModelCenter),
      _forwardText(def.ForwardText),
      _sparklesCenter(def.SparklesCenter),
      _closeButton(def.CloseButton),
      _rigCamera(def.RigCamera) {
    // Written as a negated range so that a value that is not finite also falls back to 4; 1 and 20
    // themselves are accepted.
    if (!(std::isfinite(_rigDistance) && _rigDistance >= 1 && _rigDistance <= 20)) {
        platform::Log::Error("A reveal distance of {} m is not from 1 to 20 m; 4 m is used", _rigDistance);
        _rigDistance = 4;
    }
}

void PurchaseAppliedUI::Created() {
    Publish(*this);
    if (_closeButton) SubscribeUntilDestroyed(_closeButton->OnClick, [this] { Close(); });
    if (_forwardText) _forwardText->Object().SetActive(false);
    if (_rig) _rig->SetActive(false);
    if (_rig && _rigCamera) {
        _rig->SetLayerRecursively(RigLayer);
        // The mask has bit 7 alone, so this camera draws nothing but the rig's layer. Clearing
        // only depth keeps the picture already drawn and lets the rig cover it however near the
        // world is.
        _rigCamera->SetCullingMask(1u << RigLayer);
        _rigCamera->SetClearMode(platform::ClearMode::DepthOnly);
        // Over the egg's hatching scene too, which the reveal follows.
        _rigCamera->SetDepth(20);
    }
    // Built shown so that this hook runs; hidden until a reveal.
    Object().SetActive(false);
}

void PurchaseAppliedUI::Show(const std::string& modelTemplate, float demoScale,
                             std::optional<platform::Color> color, float yOffset, platform::Vec3 rotation,
                             bool useRotation) {
    // Must come before _modelTemplate is assigned below, because RemoveModel() clears that name
    // too.
    RemoveModel();
    if (_modelCenter && !modelTemplate.empty()) {
        _instance3d =
            platform::Templates::Instantiate(Object().GetScene(), modelTemplate, &_modelCenter->Object());
        if (_instance3d) {
            // Scale, offset and rotation are set on the instance, while growth and spin act on its
            // parent _modelCenter, so the animation does not overwrite them.
            _instance3d->Node().SetLocalScale(platform::Vec3(demoScale));
            _instance3d->Node().SetLocalPosition(platform::Math::Up * yOffset);
            _instance3d->Node().SetLocalRotation(platform::Quat(1, 0, 0, 0));
            _instance3d->SetActive(true);
            // A new instance brings its template's layers; on another layer the rig camera would
            // not draw it.
            if (_rigCamera) _instance3d->SetLayerRecursively(RigLayer);
            // Held in front of the camera, a model that fades while it stands between the camera
            // and the miner (a pet) would be faded for the whole reveal.
            std::vector<CameraFader*> faders;
            _instance3d->GetComponentsInChildren<CameraFader>(faders, true);
            for (CameraFader* fader : faders) fader->SetEnabled(false);
        }
    }
    _modelTemplate = modelTemplate;
    if (_itemBackImage) _itemBackImage->GetMaterial().BaseColor = color.value_or(_shineColor);
    // Without useRotation the bounds return to no rotation, otherwise the previous item's tilt
    // would carry over.
    if (_bounds)
        _bounds->SetLocalRotation(useRotation ? platform::Math::FromEuler(rotation)
                                              : platform::Quat(1, 0, 0, 0));
    // Activating an object that is already active does not run Enabled() again, so its restart of
    // growth and sound is repeated here.
    if (Object().ActiveSelf()) {
        // Shown again over itself: start the grow-in anew.
        _modelScale = 0;
        if (_source) _source->Play();
    }
    Object().SetActive(true);
}

void PurchaseAppliedUI::ShowText(const std::string& text) {
    // Show() does not touch this label, so the caller sets the text separately; it stays until
    // Close().
    if (!_forwardText) return;
    _forwardText->SetText(text);
    _forwardText->Object().SetActive(true);
}

void PurchaseAppliedUI::Close() {
    RemoveModel();
    if (_forwardText) _forwardText->Object().SetActive(false);
    Object().SetActive(false);
}

bool PurchaseAppliedUI::IsShown() const {
    return Object().ActiveInHierarchy();
}

void PurchaseAppliedUI::Enabled() {
    for (platform::Canvas* canvas : _canvasToDisable)
        if (canvas) canvas->SetEnabled(false);
    _modelScale = 0;
    if (_source) _source->Play();
    if (_rig) _rig->SetActive(true);
    // The main camera leaves the rig to the rig camera, which draws it whole.
    if (_rigCamera)
        if (platform::Camera* main = platform::Camera::Main())
            main->SetCullingMask(main->CullingMask() & ~(1u << RigLayer));
    // Places the rig at once, so it does not appear where the last reveal left it.
    PlaceRig();
}

void PurchaseAppliedUI::Disabled() {
    // The canvases and the rig belong to other objects and may be gone already when this hook
    // runs, hence the checks.
    for (platform::Canvas* canvas : _canvasToDisable)
        if (canvas && !canvas->IsDestroyed()) canvas->SetEnabled(true);
    if (_rig && !_rig->IsDestroyed()) _rig->SetActive(false);
}

void PurchaseAppliedUI::LateFrame() {
    const float dt = platform::Time::DeltaTime();
    if (_shine)
        _shine->SetLocalRotation(_shine->LocalRotation() * AngleAxis(ShineSpeed * dt * Deg2Rad, {0, 0, 1}));
    // Each step covers a share of what remains: at 0.02 s a frame the share is 0.1, giving 0.1,
    // 0.19, 0.271 and so on. The clamp makes a frame longer than 0.2 s land on 1 and not
    // overshoot.
    _modelScale += (1 - _modelScale) * std::clamp(GrowRate * dt, 0.0f, 1.0f);
    const platform::Vec3 scale(_modelScale);
    if (_modelCenter) {
        _modelCenter->SetLocalScale(scale);
        // The turn is multiplied onto the current rotation, so the spin carries on from one reveal
        // to the next; at 0.02 s a frame it is 1 degree.
        _modelCenter->SetLocalRotation(_modelCenter->LocalRotation() *
                                       AngleAxis(ModelSpeed * dt * Deg2Rad, platform::Math::Up));
    }
    if (_sparklesCenter) {
        _sparklesCenter->SetLocalScale(scale);
        _sparklesCenter->SetLocalRotation(_sparklesCenter->LocalRotation() *
                                          AngleAxis(SparklesSpeed * dt * Deg2Rad, {0, 0, 1}));
    }
    PlaceRig();
}

void PurchaseAppliedUI::PlaceRig() {
    if (!_rig) return;
    platform::Camera* camera = platform::Camera::Main();
    if (!camera) return;
    const platform::SceneNode& eye = camera->Node();
    // At a distance of 4 the rig stands 4 m along the camera's view, wherever the camera has
    // moved.
    _rig->Node().SetPosition(eye.Position() + eye.Forward() * _rigDistance);
    // Facing the camera: the rig's forward axis points back at it.
    _rig->Node().SetRotation(eye.Rotation() * AngleAxis(platform::Math::Pi, platform::Math::Up));
    // Sharing the main camera's pose, field of view and clip planes makes the rig appear in the
    // same perspective as the world. Nothing needs copying when the rig camera is itself the main
    // one.
    if (_rigCamera && _rigCamera != camera) {
        _rigCamera->Node().SetPosition(eye.Position());
        _rigCamera->Node().SetRotation(eye.Rotation());
        _rigCamera->SetFieldOfView(camera->FieldOfView());
        _rigCamera->SetClipPlanes(camera->NearClipPlane(), camera->FarClipPlane());
    }
}

void PurchaseAppliedUI::RemoveModel() {
    // The instance may have been destroyed elsewhere, so it is checked first; the pointer is then
    // dropped either way, which makes a second call harmless.
    if (_instance3d && !_instance3d->IsDestroyed()) _instance3d->GetScene().Destroy(*_instance3d);
    _instance3d = nullptr;
    _modelTemplate.clear();
}

void PurchaseAppliedUI::Describe(platform::Description& d) const {
    d.Set("shown", IsShown());
    d.Set("model", _modelTemplate);
    d.Set("modelScale", _modelScale);
    d.Set("shineAngle", _shine ? platform::Math::ToEuler(_shine->LocalRotation()).z : 0.0f);
    d.Set("text", _forwardText && _forwardText->Object().ActiveSelf() ? _forwardText->Text() : std::string());
}
