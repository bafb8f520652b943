/*
 * Draws floats and integers from one shared generator, seeded from the random device until
 * InitState reseeds it.
 */
#include "platform/core/Random.h"

#include <random>

namespace platform {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
    Engine().seed(seed);
}

float Random::Value() {
    // 2^24 + 1 evenly spaced values so both ends are reachable.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    return static_cast<float>(d(Engine())) / static_cast<float>(1u << 24);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(Engine());
}

}  // namespace platform
