#pragma once
// Renders a pet kind's model into a 128 × 128 preview picture with its own camera and light.
// Only the capture layer is drawn, and the camera and light stay off between captures.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Picture.h"

namespace platform {
class Camera;
class CameraCapture;
class Light;
}  // namespace platform

class PetData;

struct ObjectRendererDef {
    platform::Vec3 ModelOffset{0, 0, 2.5f};        // from the renderer's node to the model, world axes
    platform::Vec3 ModelRotation{0, 180, 0};       // degrees: the model's Euler angles during a capture
    platform::Light* DirectionalLight = nullptr;   // on only during a capture; unset: no light
    platform::Camera* ScreenshotCamera = nullptr;  // lends its settings to captures; unset: none
};

class ObjectRenderer : public platform::Component {
public:
    static constexpr int PixelSize = 128;  // width and height of a preview picture
    static constexpr int CaptureLayer = 5;

    explicit ObjectRenderer(ObjectRendererDef def = {});
    ~ObjectRenderer() override;

    // For a camera and light made after the renderer. Only a rig known when Created runs is switched
    // off there; one set later keeps its state (captures still leave the light off).
    void SetCaptureRig(platform::Camera* screenshotCamera, platform::Light* directionalLight);
    platform::Camera* ScreenshotCamera() const { return _screenshotCamera; }
    platform::Light* DirectionalLight() const { return _directionalLight; }

    void BindOffsetParameters(platform::Vec3 offset, platform::Vec3 rotation);
    // Null (logged once) when there is nothing to render with, e.g. a run without GL.
    std::shared_ptr<platform::Picture> CaptureModel(const PetData& model);
    // Lets go of what the captures draw with (its own world renderer and shader programs) once a
    // batch of previews is done; a later capture makes them again.
    void FinishCaptures();

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Vec3 _modelOffset{0, 0, 2.5f};
    platform::Vec3 _modelRotation{0, 180, 0};
    platform::Light* _directionalLight = nullptr;
    platform::Camera* _screenshotCamera = nullptr;
    std::unique_ptr<platform::CameraCapture> _capture;
    int _captured = 0;
    bool _reportedUnavailable = false;
};
