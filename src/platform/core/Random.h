#pragma once
// The engine's random generator. Ranges follow the game's conventions: Value() is in 0..1
// inclusive, float ranges are closed, int ranges are half-open.

#include <cstdint>

namespace platform {

namespace Random {
void InitState(std::uint64_t seed);  // --seed N makes a run reproducible
float Value();                       // [0, 1]
float Range(float minInclusive, float maxInclusive);
int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
}  // namespace Random

}  // namespace platform
