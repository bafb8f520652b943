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

class ObjectRenderer : public platform::Component {
public:
    static constexpr int pixelSize = 128;
    static constexpr int CaptureLayer = 5;

    ObjectRenderer();
    ~ObjectRenderer() override;

    void BindOffsetParameters(platform::Vec3 offset, platform::Vec3 rotation);
    // Null (logged once) when there is nothing to render with, e.g. a run without GL.
    std::shared_ptr<platform::Picture> CaptureModel(const PetData& model);
    // Lets go of what the captures draw with (its own world renderer and shader programs) once a
    // batch of previews is done; a later capture makes them again.
    void FinishCaptures();

    void Created() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    platform::Vec3 modelOffset{0, 0, 2.5f};
    platform::Vec3 modelRotation{0, 180, 0};  // degrees
    platform::Light* directionalLight = nullptr;
    platform::Camera* screenshotCamera = nullptr;

private:
    std::unique_ptr<platform::CameraCapture> _capture;
    int _captured = 0;
    bool _reportedUnavailable = false;
};
