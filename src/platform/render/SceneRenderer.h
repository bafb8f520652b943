#pragma once
// Draws the engine's scenes each frame: every active-and-enabled MeshRenderer through each live
// camera, lit by the first live Light. Cameras with a target texture draw first (by depth), then
// the screen cameras by depth (the main camera and any stacked over it), then the overlays (the
// UI) in the order they were added. Nothing here allocates per frame once the lists have grown
// to the scene's size.
// As an EngineSystem it renders in the engine's Render step; the app swaps buffers afterwards.

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/StaticBatches.h"

#include <functional>
#include <vector>

namespace platform {

struct SceneDraw {
    const MeshRenderer* Renderer;  // null for a merged batch of static pieces
    const platform::Mesh* Mesh;
    Mat4 Model;
    float Fade = 1;           // below 1 near the layer's draw distance (see DrawOptions)
    bool ShadowOnly = false;  // out of view, but shadows what is in view
    const StaticBatches::Batch* Batch = nullptr;
};

class SceneRenderer : public EngineSystem {
public:
    using Overlay = std::function<void(Renderer2D&)>;

    // Needs a current GL context for drawing; without one it still collects (and counts) draws.
    explicit SceneRenderer(Engine& engine);

    // Settings key: 0 turns the sun's shadow map off (blob shadows then), for slow machines.
    static constexpr const char* ShadowSettingKey = "render.shadows";
    // The last tenth of a layer's draw distance, over which objects dissolve instead of popping.
    static constexpr float FadeBand = 0.1f;
    // Things whose size (the diagonal of their bounds) over their distance is below this are
    // neither drawn nor cast shadows: about two pixels of a 720-line view, so a coin or a
    // pet's eye far off costs a draw and a pass over its vertices for nothing to see.
    static constexpr float MinAngularSize = 0.003f;

    // What the camera would draw: live renderers with a known mesh on a layer of its culling
    // mask, within their layer's cull distance (measured to the nearest point of their world
    // bounds) and inside its view. Needs no GL.
    static std::vector<SceneDraw> Collect(const Engine& engine, const Camera& camera);
    // The same into a list the caller keeps (cleared first), so a frame need not allocate. With
    // `shadows`, objects out of view that can shadow the view come too, marked shadowOnly.
    static void Collect(const Engine& engine, const Camera& camera, std::vector<SceneDraw>& out,
                        const Renderer3D* shadows = nullptr);

    void Render() override;  // at the current Screen::Size()
    void RenderFrame(Vec2 screenSize);

    // Run after the 3D pass, between Renderer2D Begin and End, in order. One added by a running
    // overlay runs from the next frame.
    void AddOverlay(Overlay overlay);
    // Not to be changed from inside an overlay (use AddOverlay there).
    std::vector<Overlay>& Overlays() { return _overlays; }

    // Run once a frame just before anything is drawn to the screen: after the cameras that draw
    // into textures and after the screen cameras' shadow passes (the presenter shows the frame
    // before there, so that gathering this one overlaps the rasteriser's work on that one).
    void SetBeforeScreen(std::function<void()> hook) { _beforeScreen = std::move(hook); }

    Renderer3D& World() { return _world; }
    Renderer2D& Ui() { return _ui; }
    // Environment used when the scene has no Light; fog and blob settings always come from here.
    RenderEnvironment& Environment() { return _environment; }
    std::size_t SubmittedLastFrame() const { return _submitted; }
    // GL draw calls of the last frame: every camera's world (shadow passes included) and the UI.
    std::size_t DrawCallsLastFrame() const { return _drawCalls; }
    // Static pieces merged into batches (built on the first frame that sees them).
    const StaticBatches& Batches() const { return _batches; }

private:
    void DrawCamera(const Camera& camera, Vec2 size, bool toScreen);
    void BeforeScreen();
    // With batches, renderers drawn through them are left out and the batches go in instead.
    static void CollectFor(const Engine& engine, const Camera& camera, const CameraView& view,
                           std::vector<SceneDraw>& out, const Renderer3D* shadows,
                           const StaticBatches* batches = nullptr);

    Engine& _engine;
    Renderer3D _world;
    Renderer2D _ui;
    StaticBatches _batches;
    RenderEnvironment _environment;
    std::vector<Overlay> _overlays;
    std::vector<Overlay> _addedWhileRunning;
    bool _runningOverlays = false;
    // Reused every frame.
    std::vector<Camera*> _toTextures, _toScreen;
    std::vector<SceneDraw> _draws;
    std::size_t _submitted = 0;
    std::size_t _drawCalls = 0;
    bool _reportedNoCamera = false;
    std::function<void()> _beforeScreen;
    bool _screenTouched = false;  // this frame
};

}  // namespace platform
