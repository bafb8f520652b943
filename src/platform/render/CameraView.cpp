/*
 * Builds view matrices from a camera's placement and converts points between world, viewport and
 * screen. FromWorld makes the matrix, and LookAt goes through it after working out an orientation.
 * The free functions take a finished CameraView and combine its View with Projection(); the screen
 * versions are the viewport versions scaled by ViewportSize.
 */
#include "platform/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {
// Our cameras look along +Z, GL eye space along −Z.
const Mat4 FlipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
}  // namespace

CameraView CameraView::FromWorld(const Mat4& cameraWorld, Vec2 viewportSize, float fieldOfView,
                                 float nearClip, float farClip) {
    // Drop scale so a scaled camera parent does not skew the picture.
    Vec3 x = glm::normalize(Vec3(cameraWorld[0])), y = glm::normalize(Vec3(cameraWorld[1]));
    Vec3 z = glm::normalize(Vec3(cameraWorld[2]));
    Mat4 rigid(Vec4(x, 0), Vec4(y, 0), Vec4(z, 0), cameraWorld[3]);
    CameraView v;
    // A point 5 units ahead has z = 5 after the inverse and z = -5 after the flip, which is in
    // front for GL.
    v.View = FlipZ * glm::inverse(rigid);
    v.ViewportSize = viewportSize;
    v.FieldOfView = fieldOfView;
    v.NearClip = nearClip;
    v.FarClip = farClip;
    return v;
}

CameraView CameraView::LookAt(const Vec3& eye, const Vec3& target, Vec2 viewportSize, const Vec3& up) {
    Vec3 f = target - eye;
    f = glm::length(f) > 1e-6f ? glm::normalize(f) : Math::Forward;
    Vec3 r = glm::cross(up, f);
    // When the view direction is parallel to up the cross product vanishes, so world Z stands in
    // to give a usable right axis.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat4 world(Vec4(r, 0), Vec4(u, 0), Vec4(f, 0), Vec4(eye, 1));
    return FromWorld(world, viewportSize);
}

float CameraView::Aspect() const {
    if (AspectOverride > 0) return AspectOverride;
    return ViewportSize.y > 0 ? ViewportSize.x / ViewportSize.y : 1.0f;
}

Mat4 CameraView::Projection() const {
    return glm::perspective(FieldOfView * Math::Deg2Rad, Aspect(), NearClip, FarClip);
}

Vec3 CameraView::Position() const {
    return Vec3(glm::inverse(View)[3]);
}
Vec3 CameraView::Forward() const {
    return glm::normalize(Vec3(glm::inverse(View) * Vec4(0, 0, -1, 0)));
}

Vec3 WorldToViewportPoint(const CameraView& view, const Vec3& world) {
    Vec4 eye = view.View * Vec4(world, 1);
    Vec4 clip = view.Projection() * eye;
    const float depth = -eye.z;
    // On the camera's own plane w is zero and the division has no result, so the centre is
    // returned.
    if (std::fabs(clip.w) < 1e-12f) return {0.5f, 0.5f, depth};
    // Behind the camera w is negative, which mirrors x and y; check z before using them.
    Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vec3 WorldToScreenPoint(const CameraView& view, const Vec3& world) {
    Vec3 p = WorldToViewportPoint(view, world);
    return {p.x * view.ViewportSize.x, p.y * view.ViewportSize.y, p.z};
}

Ray ViewportPointToRay(const CameraView& view, const Vec2& viewport) {
    Mat4 inv = glm::inverse(view.ViewProjection());
    Vec2 ndc = viewport * 2.0f - 1.0f;
    Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
    Vec4 farPoint = inv * Vec4(ndc, 1, 1);
    Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

Ray ScreenPointToRay(const CameraView& view, const Vec2& screen) {
    // A zero-sized viewport would divide by zero.
    Vec2 size = glm::max(view.ViewportSize, Vec2(1, 1));
    return ViewportPointToRay(view, screen / size);
}

}  // namespace platform
