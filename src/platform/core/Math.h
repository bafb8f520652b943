#pragma once
// Math vocabulary of the engine and the game: glm vectors, Euler angles in degrees (pitch about
// X, yaw about Y, roll about Z, applied in the order Z, X, Y as the scenes were authored).
//
// Axes: +X right, +Y up, +Z forward (the authored scenes' left-handed convention). Yaw 90 turns
// forward (0,0,1) to (1,0,0). A camera looks along its node's +Z with +X to the right of the
// screen, so the renderer's view matrix is diag(1, 1, -1) * inverse(camera world matrix).

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const Color&, const Color&) = default;
    Color operator+(const Color& o) const { return {R + o.R, G + o.G, B + o.B, A + o.A}; }
    Color operator-(const Color& o) const { return {R - o.R, G - o.G, B - o.B, A - o.A}; }
    Color operator*(float k) const { return {R * k, G * k, B * k, A * k}; }
    static Color Lerp(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
};

namespace Math {
constexpr float Pi = 3.14159265358979323846f;
constexpr float Deg2Rad = Pi / 180.0f;
constexpr float Rad2Deg = 180.0f / Pi;

inline const Vec3 Up{0, 1, 0};
inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Right{1, 0, 0};

// Rotation from Euler degrees: roll about Z first, then pitch about X, then yaw about Y.
inline Quat FromEuler(const Vec3& deg) {
    Quat qy = glm::angleAxis(deg.y * Deg2Rad, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(deg.x * Deg2Rad, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(deg.z * Deg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// Vector helpers for game code, which never calls glm itself (work on Vec2, Vec3 and Vec4).
template <class V>
float Length(const V& v) {
    return glm::length(v);
}
template <class V>
float Distance(const V& a, const V& b) {
    return glm::distance(a, b);
}
template <class V>
float Dot(const V& a, const V& b) {
    return glm::dot(a, b);
}
template <class V>
V Normalize(const V& v) {
    return glm::normalize(v);
}
inline Quat AngleAxis(float radians, const Vec3& axis) {
    return glm::angleAxis(radians, axis);
}
inline Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, t);
}
// Rotation that turns +Z to the unit direction dir with +Y toward up (left-handed, as our axes).
inline Quat LookRotation(const Vec3& dir, const Vec3& up) {
    return glm::quatLookAtLH(dir, up);
}

// Wraps an angle into [0, 360).
inline float Repeat360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 itself, which lies outside the range.
    return r >= 360.0f ? 0.0f : r;
}

// Inverse of FromEuler; angles in [0, 360).
inline Vec3 ToEuler(const Quat& q) {
    // Rotation matrix columns for q = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    // Yaw and roll only merge at a pitch of exactly ±90°. The general formula holds while the
    // pitch's cosine is well above float precision (its errors grow as that cosine shrinks); the
    // locked formula is right only at the pole (its error grows with the cosine). Switching where
    // the two errors meet keeps either under a few hundredths of a degree.
    const float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    if (std::fabs(sx) < 0.9999f || cx > 3e-4f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

// Signed shortest difference from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Moves angle current toward target along the shorter arc by at most maxDelta degrees.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return current + (d > 0 ? maxDelta : -maxDelta);
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Banker's rounding, used where amounts and pixels round halves to even.
inline float RoundHalfEven(float v) {
    return std::nearbyint(v);
}
}  // namespace Math

}  // namespace platform
