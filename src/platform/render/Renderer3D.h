#pragma once
// Forward renderer for the world: one directional light, hemisphere ambient, soft lambert with a
// small highlight, distance fog toward the clear colour, and the sun's shadows.
// Submit collects draws; EndFrame sorts the opaque ones by mesh and draws every run of one mesh
// as one instanced draw (a hundred rocks of a kind cost one call), then transparent objects back
// to front (runs of one mesh still share a call). Shadows come from a shadow map of the sun
// around the camera's focus, with filtered soft edges; where it is switched off (slow machines)
// flagged objects get blob shadows instead. Static objects' shadows are drawn once into a cached
// map; each frame copies it and adds only what moves. What lies wholly outside the shadowed
// circle is drawn by a shader that does not look the map up.

#include "platform/core/Math.h"
#include "platform/render/CameraView.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Frustum;

struct DirectionalLight {
    Vec3 Direction{-0.35f, -1.0f, 0.45f};  // the way the light travels
    platform::Color Color{1.0f, 0.96f, 0.9f, 1};
    float Intensity = 1.0f;
};

struct RenderEnvironment {
    DirectionalLight Light;
    Color AmbientSky{0.55f, 0.62f, 0.75f, 1};     // lights faces pointing up
    Color AmbientGround{0.32f, 0.28f, 0.25f, 1};  // lights faces pointing down
    bool Fog = true;
    float FogStart = 0;         // world units; 0: 40% of the far clip
    float FogEnd = 0;           // 0: the far clip
    bool ShadowMap = true;      // the sun's shadow map; blobs stand in where it is off
    float ShadowDistance = 70;  // world units around the camera's focus that get shadows
    float ShadowStrength = 0.6f;
    bool BlobShadows = true;  // only while shadowMap is off
    float BlobOpacity = 0.45f;
};

// One piece of a merged batch as the cached shadow map tells it from the others: its mesh and
// placement (see Renderer3D::CasterDigest) and its box in the world.
struct ShadowPart {
    std::uint64_t Digest = 0;
    Bounds WorldBounds;
};

// How one submitted object takes part in the frame.
struct DrawOptions {
    bool CastsBlob = false;
    // Outside the camera's view but able to throw a shadow into it: drawn into the shadow map only.
    bool ShadowOnly = false;
    // 1 drawn whole; below 1 the object dissolves (screen-door), so reaching a draw distance is
    // a fade and not a pop.
    float Fade = 1;
    // Placed once and left there (ground, walls, trees, rocks): its shadow goes into a cached map
    // that is drawn again only when such an object moves, comes or goes, or the shadowed region
    // moves on. Moving it anyway is correct, only slower.
    bool Static = false;
    // A batch of static pieces merged in world space (see StaticBatches): drawn as it is, no
    // coarser stand-ins, and Flat says whether it is ground (casting nothing, drawn last).
    bool Merged = false;
    bool Flat = false;
    // A merged batch's pieces: one that comes, goes or moves redraws only its own patch of the
    // cached map, not the whole batch's.
    std::span<const ShadowPart> Parts;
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
    void Submit(const Mesh& mesh, const Mat4& model, const Material& material, const DrawOptions& options);
    // Sorts the frame's draws and draws the shadow map (into its own framebuffer); EndFrame
    // does it too if it was not called.
    void PrepareFrame();
    // Draws the frame into the bound framebuffer.
    void EndFrame();

    // Whether the shadow map is drawn this frame (set, and supported by the GL).
    bool ShadowsActive() const;
    // After BeginFrame: whether a box out of the camera's view can still shadow what it sees.
    bool InShadowRegion(const Bounds& worldBounds) const;
    // After BeginFrame: whether the shadow of a box can fall inside `view` at all: the box swept
    // along the sun's rays down to the floor of the shadowed region, in a few stretches so that a
    // long sweep stays tight.
    bool ShadowFallsInto(const Bounds& worldBounds, const Frustum& view) const;

    // GL draw calls of the last EndFrame, shadow pass included.
    std::size_t DrawCallsLastFrame() const;
    std::size_t ShadowDrawCallsLastFrame() const;
    // Whether static objects' shadows are kept in a map of their own (on by default; off saves
    // that map's memory where frames are far apart, as headless pictures are). Set before the
    // first frame.
    void SetCacheStaticShadows(bool cache);
    // Frees the GL copy of a mesh that is about to go (a merged batch being rebuilt).
    void Forget(const Mesh& mesh);
    // How often the cached shadow map of static objects has been drawn whole so far, and how often
    // only the patches of it where static objects came, went or moved.
    std::size_t StaticShadowRedraws() const;
    std::size_t StaticShadowPatches() const;
    // What tells one static caster from another in the cached map: its shadow mesh and placement.
    static std::uint64_t CasterDigest(std::uint64_t meshId, const Mat4& model);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
