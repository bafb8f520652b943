/*
 * Keeps a registry of enabled cameras and answers questions about what one camera sees. Enabled
 * and Disabled put a camera into g_cameras and take it out, and Main and Live read from there. The
 * projection methods build a fresh CameraView through View(), so a moved node or another target
 * size shows in the next call. The two setters here keep the old values when given bad ones.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/render/detail/LiveRegistry.h"

namespace platform {

namespace {
constinit LiveRegistry<Camera> g_cameras;
}  // namespace

// Scans in registry order, so the first usable match wins when several cameras carry the tag.
Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    const Engine& engine = Engine::Current();
    for (Camera* c : g_cameras.Items())
        if (LiveRegistry<Camera>::Usable(*c, engine) && c->Object().Tag() == MainCameraTag) return c;
    return nullptr;
}

std::span<Camera* const> Camera::Live() {
    return g_cameras.Items();
}

void Camera::Enabled() {
    g_cameras.Add(*this);
}

void Camera::Disabled() {
    g_cameras.Remove(*this);
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(degrees > 0.01f && degrees < 179.0f)) {
        Log::Warning("Camera '{}': field of view {} out of range, kept {}", Object().Name(), degrees,
                     _fieldOfView);
        return;
    }
    _fieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    if (!(nearClip > 0 && farClip > nearClip)) {
        Log::Warning("Camera '{}': clip planes {}..{} invalid, kept {}..{}", Object().Name(), nearClip,
                     farClip, _nearClip, _farClip);
        return;
    }
    _nearClip = nearClip;
    _farClip = farClip;
}

float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= 32) return _farClip;
    const float d = _layerCull[static_cast<std::size_t>(layer)];
    // With a far clip of 500, a layer distance of 200 gives 200, 800 gives 500, and 0 gives 500.
    return d > 0 ? std::min(d, _farClip) : _farClip;
}

CameraView Camera::View() const {
    const Vec2 size = _target ? Vec2(_target->Width(), _target->Height()) : Screen::Size();
    return CameraView::FromWorld(Node().LocalToWorld(), size, _fieldOfView, _nearClip, _farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return platform::WorldToScreenPoint(View(), world);
}
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    return platform::WorldToViewportPoint(View(), world);
}
Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    return platform::ScreenPointToRay(View(), screen);
}
Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    return platform::ViewportPointToRay(View(), viewport);
}

void Camera::Describe(Description& d) const {
    d.Set("fieldOfView", _fieldOfView);
    d.Set("near", _nearClip);
    d.Set("far", _farClip);
    d.Set("background", _background);
}

}  // namespace platform
