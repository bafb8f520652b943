#pragma once
// Forward renderer for the world: one directional light, hemisphere ambient, soft lambert with a
// small highlight, distance fog toward the clear colour, and blob shadows under flagged objects.
// Submit collects draws; EndFrame draws opaque objects, then blobs, then transparent objects
// back to front.

#include "platform/core/Math.h"
#include "platform/render/CameraView.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstddef>
#include <memory>

namespace platform {

struct DirectionalLight {
    Vec3 direction{-0.35f, -1.0f, 0.45f};  // the way the light travels
    Color color{1.0f, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
};

struct RenderEnvironment {
    DirectionalLight light;
    Color ambientSky{0.55f, 0.62f, 0.75f, 1};     // lights faces pointing up
    Color ambientGround{0.32f, 0.28f, 0.25f, 1};  // lights faces pointing down
    bool fog = true;
    float fogStart = 0;  // world units; 0: 40% of the far clip
    float fogEnd = 0;    // 0: the far clip
    bool blobShadows = true;
    float blobOpacity = 0.45f;
};

// SolidColor clears colour and depth; DepthOnly draws over what is there (stacked cameras).
enum class ClearMode { SolidColor, DepthOnly };

class Renderer3D {
public:
    // Needs a current GL context (see Window); without one Valid() is false and drawing is a no-op.
    Renderer3D();
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    bool Valid() const;
    void SetEnvironment(const RenderEnvironment& environment);
    const RenderEnvironment& Environment() const;

    // Draws into whatever framebuffer is bound at EndFrame, over view.viewportSize pixels.
    void BeginFrame(const CameraView& view, Color clear, ClearMode mode = ClearMode::SolidColor);
    void Submit(const Mesh& mesh, const Mat4& model, const Material& material, bool castsBlob = false);
    void EndFrame();

    std::size_t DrawCallsLastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
