#include "platform/render/SceneRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/Screen.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

namespace {
float DistanceToBounds(const Vec3& p, const Bounds& b) {
    const Vec3 nearest = glm::clamp(p, b.min, b.max);
    return glm::length(p - nearest);
}
}  // namespace

SceneRenderer::SceneRenderer(Engine& engine) : _engine(engine) {}

std::vector<SceneDraw> SceneRenderer::Collect(const Engine& engine, const Camera& camera) {
    std::vector<SceneDraw> draws;
    const Vec3 eye = camera.Node().Position();
    for (const MeshRenderer* r : engine.FindComponents<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled() || !camera.SeesLayer(r->Object().Layer())) continue;
        const Mesh* mesh = r->GetMesh();
        if (!mesh) continue;
        const Mat4 model = r->Node().LocalToWorld();
        const float limit = camera.CullDistance(r->Object().Layer());
        if (DistanceToBounds(eye, mesh->LocalBounds().Transformed(model)) > limit) continue;
        draws.push_back({r, mesh, model});
    }
    return draws;
}

void SceneRenderer::Render() {
    RenderFrame(Screen::Size());
}

void SceneRenderer::DrawCamera(const Camera& camera, Vec2 size) {
    RenderEnvironment env = _environment;
    if (const Light* light = Light::Main()) light->Apply(env);
    _world.SetEnvironment(env);
    CameraView view = camera.View();
    view.viewportSize = size;
    _world.BeginFrame(view, camera.BackgroundColor(), camera.GetClearMode());
    for (const SceneDraw& d : Collect(_engine, camera)) {
        _world.Submit(*d.mesh, d.model, d.renderer->GetMaterial(), d.renderer->CastsBlob());
        ++_submitted;
    }
    _world.EndFrame();
}

void SceneRenderer::RenderFrame(Vec2 screenSize) {
    _submitted = 0;
    std::vector<Camera*> toTextures, toScreen;
    for (Camera* c : _engine.FindComponents<Camera>()) {
        if (!c->IsActiveAndEnabled()) continue;
        (c->TargetTexture() ? toTextures : toScreen).push_back(c);
    }
    auto byDepth = [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); };
    std::stable_sort(toTextures.begin(), toTextures.end(), byDepth);
    std::stable_sort(toScreen.begin(), toScreen.end(), byDepth);

    // Pictures first, so this frame's UI shows this frame's previews.
    for (Camera* c : toTextures) {
        RenderTexture& target = *c->TargetTexture();
        if (!target.Bind()) continue;
        DrawCamera(*c, {static_cast<float>(target.Width()), static_cast<float>(target.Height())});
    }
    if (gl::ContextAlive()) gl::Framebuffer::BindDefault();

    if (!Camera::Main()) {
        if (!_reportedNoCamera) Log::Warning("No camera tagged \"MainCamera\" is rendering");
        _reportedNoCamera = true;
    } else {
        _reportedNoCamera = false;
    }
    if (toScreen.empty() && gl::ContextAlive()) {
        glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : toScreen) DrawCamera(*c, screenSize);

    if (_overlays.empty()) return;
    _ui.Begin(screenSize);
    // Copy, so an overlay may add or remove overlays while they run.
    const std::vector<Overlay> overlays = _overlays;
    for (const Overlay& overlay : overlays)
        if (overlay) _engine.Guard(nullptr, "overlay", [&] { overlay(_ui); });
    _ui.End();
}

}  // namespace platform
