/*
 * Renders a pet's model to a picture by placing a temporary copy before a dedicated camera on a
 * layer of its own. CaptureModel does the whole job in one call: light on, copy created and posed,
 * picture taken, copy destroyed, light off. The CameraCapture behind it is created on first use
 * and kept until FinishCaptures.
 */
#include "pets/ObjectRenderer.h"

#include "pets/PetData.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraCapture.h"
#include "platform/render/Light.h"

ObjectRenderer::ObjectRenderer(ObjectRendererDef def)
    : _modelOffset(def.ModelOffset),
      _modelRotation(def.ModelRotation),
      _directionalLight(def.DirectionalLight),
      _screenshotCamera(def.ScreenshotCamera) {}
// Defined here, where CameraCapture is a complete type for the destruction of _capture.
ObjectRenderer::~ObjectRenderer() = default;

void ObjectRenderer::Created() {
    // The camera draws only during a capture, and only the capture layer.
    if (_screenshotCamera) {
        _screenshotCamera->SetCullingMask(1u << CaptureLayer);
        _screenshotCamera->SetEnabled(false);
    }
    if (_directionalLight) _directionalLight->SetEnabled(false);
}

void ObjectRenderer::SetCaptureRig(platform::Camera* screenshotCamera, platform::Light* directionalLight) {
    _screenshotCamera = screenshotCamera;
    _directionalLight = directionalLight;
}

void ObjectRenderer::BindOffsetParameters(platform::Vec3 offset, platform::Vec3 rotation) {
    _modelOffset = offset;
    _modelRotation = rotation;
}

std::shared_ptr<platform::Picture> ObjectRenderer::CaptureModel(const PetData& model) {
    if (!_capture) _capture = std::make_unique<platform::CameraCapture>();
    // Without a camera or a working capture the result is null, and the warning is logged only
    // once however many pets are requested.
    if (!_screenshotCamera || !_capture->Valid()) {
        if (!_reportedUnavailable)
            platform::Log::Warning(
                "ObjectRenderer '{}': no {}; pet previews stay empty", Object().Path(),
                _screenshotCamera ? "GL context to render with" : "screenshotCamera configured");
        _reportedUnavailable = true;
        return nullptr;
    }
    // Set again for each capture, because SetCaptureRig may have brought in a camera that Created
    // never configured.
    _screenshotCamera->SetCullingMask(1u << CaptureLayer);
    if (_directionalLight) _directionalLight->SetEnabled(true);
    platform::SceneObject* instance =
        platform::Templates::Instantiate(Object().GetScene(), model.Template(), &Object());
    if (!instance) {
        // The light was switched on above, so this early exit has to switch it off as well.
        if (_directionalLight) _directionalLight->SetEnabled(false);
        return nullptr;
    }
    instance->SetActive(true);
    instance->SetLayer(CaptureLayer);
    for (platform::SceneNode* child : instance->Node().Children()) child->Object().SetLayer(CaptureLayer);
    const platform::Vec3 origin = Node().Position();
    // The offset is added along world axes and is not turned with this node: a node at (10, 0, 0)
    // with offset (0, 0, 3) puts the model at (10, 0, 3) and the camera at (10, 0, 0).
    instance->Node().SetPositionAndRotation(origin + _modelOffset, platform::Math::FromEuler(_modelRotation));
    _screenshotCamera->Node().SetPositionAndRotation(origin, Node().Rotation());
    // The camera only lends its settings: CameraCapture draws through it without it being live.
    auto picture =
        _capture->Capture(Object().GetScene().GetEngine(), *_screenshotCamera, _directionalLight, PixelSize);
    instance->SetActive(false);
    Object().GetScene().Destroy(*instance);
    if (_directionalLight) _directionalLight->SetEnabled(false);
    if (picture) ++_captured;
    return picture;
}

void ObjectRenderer::FinishCaptures() {
    // A later CaptureModel simply creates a new one.
    _capture.reset();
}

void ObjectRenderer::Describe(platform::Description& d) const {
    d.Set("modelOffset", _modelOffset);
    d.Set("modelRotation", _modelRotation);
    d.Set("captured", _captured);
}
