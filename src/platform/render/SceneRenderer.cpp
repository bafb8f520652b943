/*
 * Turns an engine's live cameras and mesh renderers into one finished frame. RenderFrame sorts the
 * cameras by depth, draws those with a target texture, then those for the screen, then runs the
 * overlays. For each camera DrawCamera sets the environment, begins the frame, brings the static
 * batches up to date, lets CollectFor gather the draws and submits them. That order matters: the
 * shadow tests used while collecting hold only after BeginFrame, and the collected draws point
 * into the batches. The draw list and the frame's counters are members shared by these steps.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/LiveRegistry.h"
#include "platform/store/Settings.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/SmallSort.h"

namespace platform {

namespace {
// Clamping the point into the box gives the box's nearest point, so a point inside is at distance
// 0. With a box from 2 to 4 on x and the eye at 0, level with it, the result is 2.
float DistanceToBounds(const Vec3& p, const Bounds& b) {
    const Vec3 nearest = glm::clamp(p, b.Min, b.Max);
    return glm::length(p - nearest);
}
}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : _engine(engine) {
    // Shadows are on unless the stored value is 0, and the setting is read only here, at
    // construction.
    _environment.ShadowMap = Settings::GetInt(ShadowSettingKey, 1) != 0;
}

std::vector<SceneDraw> SceneRenderer::Collect(const Engine& engine, const Camera& camera) {
    std::vector<SceneDraw> draws;
    Collect(engine, camera, draws);
    return draws;
}

void SceneRenderer::Collect(const Engine& engine, const Camera& camera, std::vector<SceneDraw>& draws,
                            const Renderer3D* shadows) {
    CollectFor(engine, camera, camera.View(), draws, shadows);
}

namespace {
// One drawable against the camera: dropped past its layer's draw distance, fading over the last
// stretch of it, drawn when in view, shadow-only when out of view but shadowing into it. What
// moves goes into the shadow map only when its shadow can reach the view; static casters keep to
// the region, so the cached map of their shadows does not change as the camera turns.
bool Place(SceneDraw draw, const Bounds& bounds, float limit, const Vec3& eye, const Frustum& frustum,
           const Renderer3D* shadows, std::vector<SceneDraw>& draws, bool placed, bool small = false) {
    const float distance = DistanceToBounds(eye, bounds);
    if (distance > limit) return false;
    // Compares the box's diagonal with its distance, roughly its angle in the view. Multiplying
    // instead of dividing keeps this sound at distance 0, where nothing is dropped.
    if (small && glm::length(bounds.Max - bounds.Min) < distance * SceneRenderer::MinAngularSize)
        return false;
    // Stays 1 until the last FadeBand share of the limit, then falls in a line to 0. With a limit
    // of 100 and a band of 0.1, a distance of 95 would give 0.5.
    draw.Fade = Math::Clamp01((limit - distance) / (limit * SceneRenderer::FadeBand));
    if (frustum.Intersects(bounds)) {
        draws.push_back(draw);
        return true;
    }
    if (!shadows || !shadows->InShadowRegion(bounds)) return false;
    if (!placed && !shadows->ShadowFallsInto(bounds, frustum)) return false;
    draw.ShadowOnly = true;
    draws.push_back(draw);
    return true;
}

// Takes the farther face on each axis, which together make the farthest corner. Below a limit, it
// proves the whole box is.
float FarthestDistance(const Vec3& p, const Bounds& b) {
    const Vec3 far = glm::max(glm::abs(p - b.Min), glm::abs(p - b.Max));
    return glm::length(far);
}
}  // namespace

// Null shadows yields only draws in view; null batches makes each renderer go on its own, batched
// or not.
void SceneRenderer::CollectFor(const Engine& engine, const Camera& camera, const CameraView& view,
                               std::vector<SceneDraw>& draws, const Renderer3D* shadows,
                               const StaticBatches* batches) {
    draws.clear();
    const Vec3 eye = camera.Node().Position();
    const Frustum frustum(view.ViewProjection());
    // A large world's renderers and their objects lie all over the heap, and the walk waits on
    // each; asking for them a few entries ahead lets those reads overlap.
    const std::span<MeshRenderer* const> live = MeshRenderer::Live();
    // Two stages: the renderer is fetched 16 entries ahead, so that reading its object 8 ahead
    // seldom waits. The second stage dereferences the entry and so must check it for null.
    constexpr std::size_t Ahead = 8;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i + 2 * Ahead < live.size()) __builtin_prefetch(live[i + 2 * Ahead]);
        if (i + Ahead < live.size() && live[i + Ahead]) {
            const SceneObject& ahead = live[i + Ahead]->Object();
            __builtin_prefetch(&ahead);
            __builtin_prefetch(&ahead.Node());
        }
        const MeshRenderer* r = live[i];
        // Batched renderers are added by the loop over the batches below; taking them here too
        // would draw them twice.
        if (!r || (batches && r->InStaticBatch())) continue;
        if (!LiveRegistry<MeshRenderer>::Usable(*r, engine) || !camera.SeesLayer(r->Object().Layer()))
            continue;
        const Mesh* mesh = r->GetMesh();
        if (!mesh) continue;
        const Mat4 model = r->Node().LocalToWorld();
        Place({r, mesh, model}, mesh->LocalBounds().Transformed(model),
              camera.CullDistance(r->Object().Layer()), eye, frustum, shadows, draws, r->IsStatic(), true);
    }
    if (!batches) return;
    for (const StaticBatches::Batch& batch : batches->Batches()) {
        if (!batch.Merged || !camera.SeesLayer(batch.Layer)) continue;
        const float limit = camera.CullDistance(batch.Layer);
        // A batch reaching into the draw distance's fading stretch goes piece by piece, so each
        // fades and drops out on its own as it would unmerged.
        if (FarthestDistance(eye, batch.WorldBounds) < limit * (1 - FadeBand)) {
            // The pieces are already in world space, hence the identity matrix. There is no
            // renderer, so DrawCamera must take the material from Batch.
            SceneDraw d{nullptr, batch.Merged.get(), Mat4(1.0f)};
            d.Batch = &batch;
            Place(d, batch.WorldBounds, limit, eye, frustum, shadows, draws, true);
            continue;
        }
        for (const StaticBatches::Piece& p : batch.Pieces)
            Place({p.Renderer, p.Mesh, p.Renderer->Node().LocalToWorld()}, p.WorldBounds, limit, eye, frustum,
                  shadows, draws, true, true);
    }
}

// An overlay added by a running one waits in _addedWhileRunning and first runs in the next frame.
void SceneRenderer::AddOverlay(Overlay overlay) {
    // Appending to the list being walked could move the running overlay out from under itself.
    (_runningOverlays ? _addedWhileRunning : _overlays).push_back(std::move(overlay));
}

void SceneRenderer::Render() {
    RenderFrame(Screen::Size());
}

// Runs the hook once a frame, ahead of the first drawing to the screen. The flag is set before the
// call, so a nested call returns at once.
void SceneRenderer::BeforeScreen() {
    if (_screenTouched) return;
    _screenTouched = true;
    if (_beforeScreen) _beforeScreen();
}

// Expects the target framebuffer to be bound already; toScreen only decides whether the hook runs.
void SceneRenderer::DrawCamera(const Camera& camera, Vec2 size, bool toScreen) {
    // A copy, so what the main light applies does not stay in _environment.
    RenderEnvironment env = _environment;
    if (const Light* light = Light::Main()) light->Apply(env);
    _world.SetEnvironment(env);
    CameraView view = camera.View();
    view.ViewportSize = size;
    _world.BeginFrame(view, camera.BackgroundColor(), camera.GetClearMode());
    _batches.Update(_engine, &_world);
    CollectFor(_engine, camera, view, _draws, _world.ShadowsActive() ? &_world : nullptr, &_batches);
    for (const SceneDraw& d : _draws) {
        DrawOptions options;
        options.ShadowOnly = d.ShadowOnly;
        options.Fade = d.Fade;
        if (d.Batch) {
            options.Static = options.Merged = true;
            options.Flat = d.Batch->Flat;
            options.Parts = d.Batch->Parts;
            _world.Submit(*d.Mesh, d.Model, d.Batch->Material, options);
        } else {
            options.CastsBlob = d.Renderer->CastsBlob();
            options.Static = d.Renderer->IsStatic();
            _world.Submit(*d.Mesh, d.Model, d.Renderer->GetMaterial(), options);
        }
        // Counts per camera, so an object seen by two cameras counts twice.
        if (!d.ShadowOnly) ++_submitted;
    }
    // Done before the hook, because the shadow map goes into its own framebuffer and does not
    // touch the screen.
    _world.PrepareFrame();
    if (toScreen) BeforeScreen();
    _world.EndFrame();
    _drawCalls += _world.DrawCallsLastFrame();
}

void SceneRenderer::RenderFrame(Vec2 screenSize) {
    _screenTouched = false;
    _submitted = 0;
    _drawCalls = 0;
    std::vector<Camera*>& toTextures = _toTextures;
    std::vector<Camera*>& toScreen = _toScreen;
    toTextures.clear();
    toScreen.clear();
    for (Camera* c : Camera::Live()) {
        if (!LiveRegistry<Camera>::Usable(*c, _engine)) continue;
        (c->TargetTexture() ? toTextures : toScreen).push_back(c);
    }
    // Lower depth draws first and higher ends on top; the stable sort keeps equal depths in their
    // live order.
    auto byDepth = [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); };
    StableSortSmall(toTextures, byDepth);
    StableSortSmall(toScreen, byDepth);

    // Pictures first, so this frame's UI shows this frame's previews.
    for (Camera* c : toTextures) {
        RenderTexture& target = *c->TargetTexture();
        if (!target.Bind()) continue;
        DrawCamera(*c, {static_cast<float>(target.Width()), static_cast<float>(target.Height())}, false);
    }
    // The last texture camera leaves its target bound, and the screen passes would otherwise draw
    // into it.
    if (gl::ContextAlive()) gl::Framebuffer::BindDefault();

    if (!Camera::Main()) {
        // Warns once, then again only after a main camera has been there and gone.
        if (!_reportedNoCamera) Log::Warning("No camera tagged \"MainCamera\" is rendering");
        _reportedNoCamera = true;
    } else {
        _reportedNoCamera = false;
    }
    // With no camera to clear the screen, overlays would land on whatever it held before.
    if (toScreen.empty() && gl::ContextAlive()) {
        BeforeScreen();
        glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : toScreen) DrawCamera(*c, screenSize, true);

    // Still needed when no camera drew to the screen and there is no GL context; otherwise it does
    // nothing.
    BeforeScreen();
    if (_overlays.empty()) return;
    _ui.Begin(screenSize);
    _runningOverlays = true;
    for (const Overlay& overlay : _overlays)
        if (overlay) _engine.Call(nullptr, "overlay", [&] { overlay(_ui); });
    _runningOverlays = false;
    for (Overlay& added : _addedWhileRunning) _overlays.push_back(std::move(added));
    _addedWhileRunning.clear();
    _ui.End();
    _drawCalls += _ui.BatchesLastFrame();
}

}  // namespace platform
