/*
 * Checks curve evaluation from a table of curves, times and expected values, then checks
 * separately that a key added later lands in its place by time.
 */
#include "platform/tween/AnimationCurve.h"

#include <gtest/gtest.h>

namespace {

using platform::AnimationCurve;
using Interp = AnimationCurve::Interpolation;

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

class AnimationCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(AnimationCurveTest, Evaluates) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().time), GetParam().expected, 1e-5f);
}

// A key is time, value, then two tangents. With no mode given the curve runs straight between
// keys: 135 is halfway from 90 to 180, so the value is halfway from 2 to 4, which is 3.
const AnimationCurve ramp({{0, 1, 0, 0}, {90, 2, 0, 0}, {180, 4, 0, 0}});
// Keys given out of order; flat tangents give an ease in and out between them.
const AnimationCurve smooth({{1, 10, 0, 0}, {0, 0, 0, 0}}, Interp::Smooth);
// Both slopes match the rise of 1 over a time of 1, so the cubic blend collapses to value = time.
// Flat tangents give 3t^2 - 2t^3 instead: at 0.25 that is 0.15625, and times 10 it is 1.5625.
const AnimationCurve sloped({{0, 0, 1, 1}, {1, 1, 1, 1}}, Interp::Smooth);

// --gtest_list_tests shows a case by its name, not by its bytes (which hold addresses).
[[maybe_unused]] void PrintTo(const CurveCase& param, std::ostream* os) {
    *os << param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationCurveTest,
                         ::testing::Values(CurveCase{"empty", AnimationCurve(), 3, 0},
                                           CurveCase{"constant", AnimationCurve::Constant(2), 99, 2},
                                           CurveCase{"before first key holds", ramp, -40, 1},
                                           CurveCase{"after last key holds", ramp, 540, 4},
                                           CurveCase{"on a key", ramp, 90, 2},
                                           CurveCase{"linear between keys", ramp, 135, 3},
                                           CurveCase{"smooth midpoint", smooth, 0.5f, 5},
                                           CurveCase{"smooth eases in", smooth, 0.25f, 1.5625f},
                                           CurveCase{"unit tangents make a line", sloped, 0.3f, 0.3f}),
                         [](const auto& info) {
                             // Test names may not hold spaces, so "on a key" becomes "on_a_key".
                             // Names must still differ after this.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(AnimationCurveKeysTest, AddKeyKeepsTimeOrder) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 10, 10);
    // The new key bends the line: 7.5 is now halfway from (5, 0) to (10, 10) and gives 5 instead
    // of 7.5.
    curve.AddKey({5, 0, 0, 0});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[1].Time, 5);
    EXPECT_EQ(curve.Evaluate(5), 0);
    EXPECT_EQ(curve.Evaluate(7.5f), 5);
}

}  // namespace
