#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr float EndFade = 0.004f;  // seconds

// xorshift32: small, fast, and the same everywhere.
float NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

void AddTone(const Tone& t, std::vector<float>& mix) {
    const auto first = static_cast<std::size_t>(std::lround(t.start * SampleRate));
    const auto count = static_cast<std::size_t>(std::lround(t.length * SampleRate));
    if (count == 0) return;
    mix.resize(std::max(mix.size(), first + count), 0.0f);
    double phase = 0;
    std::uint32_t noise = t.seed ? t.seed : 1;
    float low = 0;
    const float lowPassK =
        t.lowPassHz > 0 ? 1.0f - std::exp(static_cast<float>(-TwoPi) * t.lowPassHz / SampleRate) : 1.0f;
    const double ratio = t.toHz / t.fromHz;
    for (std::size_t i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / SampleRate;
        const double along = static_cast<double>(i) / static_cast<double>(count);
        const double hz = t.fromHz * std::pow(ratio, along);
        phase += hz / SampleRate;
        phase -= std::floor(phase);
        float v = 0;
        switch (t.wave) {
            case Wave::Sine:
                v = static_cast<float>(std::sin(TwoPi * phase));
                break;
            case Wave::Square:
                v = phase < t.duty ? 0.8f : -0.8f;
                break;
            case Wave::Triangle:
                v = static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
                break;
            case Wave::Noise:
                low += lowPassK * (NextNoise(noise) - low);
                v = low;
                break;
        }
        float level = time < t.attack
                          ? static_cast<float>(time / t.attack)
                          : std::exp(-static_cast<float>(time - t.attack) / std::max(1e-4f, t.decay));
        const float left = static_cast<float>(count - i) / SampleRate;
        if (left < EndFade) level *= left / EndFade;
        mix[first + i] += v * level * t.amplitude;
    }
}

}  // namespace

platform::AudioClipDef Render(const Recipe& recipe) {
    std::vector<float> mix;
    for (const Tone& t : recipe.tones) AddTone(t, mix);
    mix.resize(mix.size() + static_cast<std::size_t>(std::lround(recipe.tail * SampleRate)), 0.0f);
    platform::AudioClipDef clip;
    clip.Name = recipe.name;
    clip.SampleRate = SampleRate;
    clip.Channels = 1;
    clip.Samples.reserve(mix.size());
    for (float v : mix) {
        // tanh keeps small signals as they are and rounds loud peaks off below full scale.
        const float limited = std::tanh(v);
        clip.Samples.push_back(static_cast<std::int16_t>(std::lround(limited * 32000.0f)));
    }
    return clip;
}

const std::vector<Recipe>& GameSounds() {
    static const std::vector<Recipe> sounds = [] {
        std::vector<Recipe> r;
        // Coin: the classic two-step blip, B5 then E6, a hollow square wave.
        r.push_back({"coin_pickup",
                     {{Wave::Square, 0.0f, 0.075f, 988, 988, 0.30f, 0.002f, 0.2f, 0.25f},
                      {Wave::Square, 0.07f, 0.26f, 1319, 1319, 0.30f, 0.002f, 0.09f, 0.25f},
                      {Wave::Sine, 0.07f, 0.26f, 2638, 2638, 0.08f, 0.002f, 0.06f}}});
        // Gem: a bright bell arpeggio E6 G#6 B6, each note with inharmonic bell partials.
        {
            Recipe gem{"gem_pickup", {}, 0.03f};
            const float notes[] = {1319, 1661, 1976};
            for (int i = 0; i < 3; ++i) {
                const float at = 0.055f * static_cast<float>(i);
                const float f = notes[i];
                gem.tones.push_back({Wave::Sine, at, 0.5f, f, f, 0.30f, 0.003f, 0.16f});
                gem.tones.push_back({Wave::Sine, at, 0.3f, f * 2.76f, f * 2.76f, 0.10f, 0.002f, 0.07f});
                gem.tones.push_back({Wave::Sine, at, 0.2f, f * 5.40f, f * 5.40f, 0.05f, 0.001f, 0.04f});
            }
            r.push_back(gem);
        }
        // Wallet pulse: a soft, short upward blip, quieter than the pickups it follows.
        r.push_back({"wallet_pulse",
                     {{Wave::Triangle, 0.0f, 0.11f, 620, 930, 0.35f, 0.004f, 0.045f},
                      {Wave::Sine, 0.0f, 0.11f, 1240, 1860, 0.08f, 0.004f, 0.03f}}});
        // Strike: a thud (a falling low sine), a dull knock of filtered noise and a short click.
        r.push_back({"strike",
                     {{Wave::Sine, 0.0f, 0.2f, 150, 48, 0.75f, 0.002f, 0.07f},
                      {Wave::Noise, 0.0f, 0.08f, 1, 1, 0.55f, 0.001f, 0.025f, 0.5f, 900, 7},
                      {Wave::Noise, 0.0f, 0.012f, 1, 1, 0.25f, 0.0005f, 0.004f, 0.5f, 0, 21}}});
        // Whoosh: a swing through the air, a swell of soft noise with a faint falling tone under it.
        r.push_back({"whoosh",
                     {{Wave::Noise, 0.0f, 0.3f, 1, 1, 0.5f, 0.11f, 0.07f, 0.5f, 1500, 33},
                      {Wave::Noise, 0.04f, 0.22f, 1, 1, 0.25f, 0.08f, 0.05f, 0.5f, 4000, 45},
                      {Wave::Sine, 0.02f, 0.24f, 320, 170, 0.08f, 0.08f, 0.06f}}});
        // Jump: a quick rising sweep.
        r.push_back({"jump",
                     {{Wave::Square, 0.0f, 0.2f, 250, 640, 0.22f, 0.004f, 0.12f, 0.5f},
                      {Wave::Triangle, 0.0f, 0.2f, 500, 1280, 0.12f, 0.004f, 0.1f}}});
        return r;
    }();
    return sounds;
}

}  // namespace synth
