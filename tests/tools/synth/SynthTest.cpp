/*
 * Renders each recipe of the game's sounds in memory and checks its length, loudness and the level
 * at both ends, then compares it sample by sample with the shipped WAV file. The recipe list feeds
 * all the checks: its names and their order are pinned, and each name also gives the file to read.
 */
#include "Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/WavFile.h"
#include "platform/store/Folders.h"

namespace {

// Largest magnitude in [from, to), cut off at the end of the samples; an empty range gives 0.
// Widening to int leaves room for the magnitude of -32768, which 16 bits cannot hold.
int Peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST(SynthTest, EverySoundIsShortLoudEnoughUnclippedAndEndsWithoutAClick) {
    for (const auto& recipe : synth::GameSounds()) {
        const auto clip = synth::Render(recipe);
        const auto& s = clip.Samples;
        ASSERT_FALSE(s.empty()) << recipe.name;
        const float seconds = static_cast<float>(s.size()) / synth::SampleRate;
        EXPECT_GT(seconds, 0.05f) << recipe.name;
        EXPECT_LT(seconds, 1.0f) << recipe.name;
        const int peak = Peak(s, 0, s.size());
        EXPECT_GT(peak, 8000) << recipe.name << " is too quiet";
        EXPECT_LT(peak, 32000) << recipe.name << " reaches full scale";
        EXPECT_LT(std::abs(s.front()), 2000) << recipe.name << " starts with a click";
        // The number of samples in one millisecond; the check below covers the last two.
        const std::size_t lastMs = static_cast<std::size_t>(synth::SampleRate / 1000);
        EXPECT_LT(Peak(s, s.size() - 2 * lastMs, s.size()), 100) << recipe.name << " ends with a click";
    }
}

TEST(SynthTest, TheGameSoundsAreAllThere) {
    std::vector<std::string> names;
    for (const auto& r : synth::GameSounds()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"coin_pickup", "gem_pickup", "wallet_pulse", "strike",
                                               "whoosh", "jump"}));
}

// The WAV files in assets/sounds are the synthesiser's output: a recipe changed without running
// tunnelkin-synth again fails here.
TEST(SynthTest, ShippedSoundsAreWhatTheRecipesRender) {
    const auto folder = platform::Folders::ReadOnlyDataPath() / "sounds";
    for (const auto& recipe : synth::GameSounds()) {
        const auto shipped = platform::ReadWavFile(folder / (recipe.name + ".wav"));
        ASSERT_TRUE(shipped.Clip) << shipped.Error;
        const auto rendered = synth::Render(recipe);
        EXPECT_EQ(shipped.Clip->SampleRate, synth::SampleRate);
        EXPECT_EQ(shipped.Clip->Channels, 1);
        // Stops on a length mismatch, because the loop below indexes the shipped samples by the
        // rendered length.
        ASSERT_EQ(shipped.Clip->Samples.size(), rendered.Samples.size()) << recipe.name;
        // One worst difference per sound gives a single failure instead of one per sample.
        int worst = 0;
        for (std::size_t i = 0; i < rendered.Samples.size(); ++i)
            worst = std::max(worst, std::abs(shipped.Clip->Samples[i] - rendered.Samples[i]));
        // A few steps for libm differences between machines; a changed recipe moves far more.
        EXPECT_LE(worst, 4) << recipe.name << ": run tunnelkin-synth assets/sounds";
    }
}

}  // namespace
