#include "pets/ObjectRenderer.h"

#include "pets/PetData.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraCapture.h"
#include "platform/render/Light.h"

ObjectRenderer::ObjectRenderer() = default;
ObjectRenderer::~ObjectRenderer() = default;

void ObjectRenderer::Created() {
    // The camera draws only during a capture, and only the capture layer.
    if (screenshotCamera) {
        screenshotCamera->SetCullingMask(1u << CaptureLayer);
        screenshotCamera->SetEnabled(false);
    }
    if (directionalLight) directionalLight->SetEnabled(false);
}

void ObjectRenderer::BindOffsetParameters(platform::Vec3 offset, platform::Vec3 rotation) {
    modelOffset = offset;
    modelRotation = rotation;
}

std::shared_ptr<platform::Picture> ObjectRenderer::CaptureModel(const PetData& model) {
    if (!_capture) _capture = std::make_unique<platform::CameraCapture>();
    if (!screenshotCamera || !_capture->Valid()) {
        if (!_reportedUnavailable)
            platform::Log::Warning(
                "ObjectRenderer '{}': no {}; pet previews stay empty", Object().Path(),
                screenshotCamera ? "GL context to render with" : "screenshotCamera configured");
        _reportedUnavailable = true;
        return nullptr;
    }
    screenshotCamera->SetCullingMask(1u << CaptureLayer);
    if (directionalLight) directionalLight->SetEnabled(true);
    platform::SceneObject* instance =
        platform::Templates::Instantiate(Object().GetScene(), model.Template, &Object());
    if (!instance) {
        if (directionalLight) directionalLight->SetEnabled(false);
        return nullptr;
    }
    instance->SetActive(true);
    instance->SetLayer(CaptureLayer);
    for (platform::SceneNode* child : instance->Node().Children()) child->Object().SetLayer(CaptureLayer);
    const platform::Vec3 origin = Node().Position();
    instance->Node().SetPositionAndRotation(origin + modelOffset, platform::Math::FromEuler(modelRotation));
    screenshotCamera->Node().SetPositionAndRotation(origin, Node().Rotation());
    // The camera only lends its settings: CameraCapture draws through it without it being live.
    auto picture =
        _capture->Capture(Object().GetScene().GetEngine(), *screenshotCamera, directionalLight, pixelSize);
    instance->SetActive(false);
    Object().GetScene().Destroy(*instance);
    if (directionalLight) directionalLight->SetEnabled(false);
    if (picture) ++_captured;
    return picture;
}

void ObjectRenderer::FinishCaptures() {
    _capture.reset();
}

void ObjectRenderer::Describe(platform::Description& d) const {
    d.Set("modelOffset", modelOffset);
    d.Set("modelRotation", modelRotation);
    d.Set("captured", _captured);
}
