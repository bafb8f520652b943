#pragma once
// Our little synthesiser: the game's sound effects are sums of simple voices (sine, square,
// triangle and noise), each with a pitch sweep and an attack/decay envelope. Everything is
// computed from the recipe alone, with a noise generator of its own, so the same recipe always
// renders the same samples.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace synth {

enum class Wave { Sine, Square, Triangle, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0;         // seconds into the sound
    float length = 0.2f;     // seconds
    float fromHz = 440;      // pitch at the start ...
    float toHz = 440;        // ... swept exponentially to this at the end
    float amplitude = 0.5f;  // peak, 0..1 of full scale
    float attack = 0.005f;   // seconds to reach the peak
    float decay = 0.1f;      // seconds for the level to fall to 1/e after the attack
    float duty = 0.5f;       // Square: part of the period spent high
    float lowPassHz = 0;     // Noise: one-pole low-pass cut-off; 0 leaves it bright
    std::uint32_t seed = 1;  // Noise: start of its generator
};

struct Recipe {
    std::string name;  // the clip's name and file stem
    std::vector<Tone> tones;
    float tail = 0.02f;  // silence kept after the last tone, seconds
};

inline constexpr int SampleRate = 22050;

// Mono 16-bit at SampleRate. The mix goes through a soft limiter, so loud recipes never clip,
// and every tone ends with a short fade, so no sound ends in a click.
platform::AudioClipDef Render(const Recipe& recipe);

// The game's sounds: "coin_pickup", "gem_pickup", "wallet_pulse", "strike", "jump".
const std::vector<Recipe>& GameSounds();

}  // namespace synth
