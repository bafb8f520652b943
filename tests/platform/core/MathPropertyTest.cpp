// Euler angles as the scene stores them: whatever rotation they name, reading it back names the
// same rotation, and the angles read back lie in [0, 360).

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

using namespace platform;

namespace {

rc::Gen<float> Degrees() {
    // Tenths of a degree over several turns either way, so wrapping is exercised too.
    return rc::gen::map(rc::gen::inRange(-7200, 7201), [](int tenths) { return tenths / 10.0f; });
}

// How far apart two rotations put the three axes (for small angles, about the angle in radians).
// Read off rotated vectors, not acos of a dot product, which is blunt near 1 in float.
float Apart(const Quat& a, const Quat& b) {
    float worst = 0;
    for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
        worst = std::max(worst, glm::length(glm::normalize(a) * axis - glm::normalize(b) * axis));
    return worst;
}

}  // namespace

RC_GTEST_PROP(MathProperty, EulerAnglesReadBackNameTheSameRotation, ()) {
    const Vec3 euler{*Degrees(), *Degrees(), *Degrees()};
    const Quat q = Math::FromEuler(euler);
    const Vec3 back = Math::ToEuler(q);
    for (int i = 0; i < 3; ++i) {
        RC_ASSERT(back[i] >= 0.0f);
        RC_ASSERT(back[i] < 360.0f);
    }
    // Near a pitch of ±90° yaw and roll blur into one another; the rotation itself must not.
    RC_ASSERT(Apart(Math::FromEuler(back), q) < 1e-3f);  // about 0.06 degrees
}
