/*
 * Checks the random helpers by drawing many values from a fixed seed. The generator's state is
 * shared, so each test seeds it before drawing, which makes a failure repeatable. Float ranges
 * include both ends, while integer ranges leave out the upper one.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

namespace Random = platform::Random;

TEST(RandomTest, ValueAndFloatRangeStayInTheirClosedRanges) {
    Random::InitState(1);
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 3.0f);
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, IntRangeIsHalfOpen) {
    Random::InitState(2);
    std::set<int> seen;
    // With only four possible values, 2000 draws make a missing one practically impossible.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-1, 3));
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
    struct Case {
        int min, max;
    };
    // Empty and reversed ranges give back min, so both 5,5 and 5,2 yield 5.
    for (Case c : {Case{5, 5}, Case{5, 2}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.min << "," << c.max);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c.min, c.max), c.min);
    }
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::Range(7, 8), 7);
}

TEST(RandomTest, SeedMakesSequencesReproducible) {
    auto draw = [](std::uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 8; ++i) out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(0.0f, 10.0f));
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

}  // namespace
