#pragma once
// What a camera sees, as plain numbers, plus the projections between world, viewport and screen.
// Cameras look along their node's +Z (Math::Forward) with +Y up and +X to the right of the
// picture; `view` maps world space into GL eye space, which looks down −Z.
// Screen points are pixels with the origin at the bottom left; viewport points are 0..1.

#include "platform/core/Math.h"

namespace platform {

struct CameraView {
    Mat4 View{1.0f};
    float FieldOfView = 60;  // vertical, degrees
    float NearClip = 0.1f;
    float FarClip = 500;
    float AspectOverride = 0;      // 0: width / height of viewportSize
    Vec2 ViewportSize{1280, 720};  // pixels

    // From the camera node's world matrix (position, rotation; scale is ignored).
    static CameraView FromWorld(const Mat4& cameraWorld, Vec2 viewportSize, float fieldOfView = 60,
                                float nearClip = 0.1f, float farClip = 500);
    static CameraView LookAt(const Vec3& eye, const Vec3& target, Vec2 viewportSize,
                             const Vec3& up = Math::Up);

    float Aspect() const;
    Mat4 Projection() const;
    Mat4 ViewProjection() const { return Projection() * View; }
    Vec3 Position() const;
    Vec3 Forward() const;
};

struct Ray {
    Vec3 Origin{0, 0, 0};
    Vec3 Direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// x, y in pixels (origin bottom left); z = distance in front of the camera along its forward
// (negative behind it).
Vec3 WorldToScreenPoint(const CameraView& view, const Vec3& world);
// x, y in 0..1 across the viewport; z as above.
Vec3 WorldToViewportPoint(const CameraView& view, const Vec3& world);
// Ray from the near plane through the pixel.
Ray ScreenPointToRay(const CameraView& view, const Vec2& screen);
Ray ViewportPointToRay(const CameraView& view, const Vec2& viewport);

}  // namespace platform
