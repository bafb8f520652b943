/*
 * Runs a headless engine runtime with generated clips and checks how sounds are mixed, tracked and
 * stopped. Scene objects supply a listener and sources; a play request yields a handle, which is
 * later asked whether its voice still sounds and at what gain. Voices move on as the runtime runs
 * frames, so the tests run a counted number of frames of 1/60 s to reach the moment they check. A
 * history of started sounds is kept apart from the live voices and still holds a sound after it
 * has ended.
 */
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/app/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/AllocationCounter.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// One channel at 1000 samples a second, so the length in seconds times 1000 is the sample count:
// 0.5 s gives 500 samples, all of the same value.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float seconds) {
    AudioClipDef def{name, 1000, 1,
                     std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 1000)};
    return std::make_shared<const AudioClip>(std::move(def));
}

class AudioFixture : public ::testing::Test {
protected:
    explicit AudioFixture(int voices = 32) : _runtime(MakeDef(voices)) {
        Audio().AddClip(Tone("beep", 0.5f));
        Audio().AddClip(Tone("hum", 2.0f));
    }

    // Static because it runs while _runtime is still being initialised. The fixture's own clips
    // come from AddClip, not from the folder named here.
    static RuntimeDef MakeDef(int voices) {
        RuntimeDef def;
        def.Audio.Voices = voices;
        def.Audio.SoundsFolder = fs::temp_directory_path() / "tk-no-such-sounds";
        return def;
    }

    AudioSystem& Audio() { return _runtime.Audio(); }
    Scene& S() { return _runtime.GetEngine().ActiveScene(); }

    AudioListener& Ears(Vec3 at) {
        auto& o = S().CreateObject("Ears");
        o.Node().SetPosition(at);
        return o.AddComponent<AudioListener>();
    }

    // Blend 1 makes the sound fully positional, fading between 2 m and 12 m; tests that only count
    // voices pass 0 and need no listener.
    AudioSource& Speaker(Vec3 at, float blend = 1) {
        auto& o = S().CreateObject("Speaker");
        o.Node().SetPosition(at);
        auto& source = o.AddComponent<AudioSource>();
        source.Clip = Audio().Clip("beep");
        source.SpatialBlend = blend;
        source.MinDistance = 2;
        source.MaxDistance = 12;
        return source;
    }

    Runtime _runtime;
};

TEST_F(AudioFixture, HeadlessRunsUseTheSilentDriverAndStillKeepTime) {
    EXPECT_STREQ(Audio().DriverName(), "silent");
    const VoiceHandle h = Audio().Play({.Clip = Audio().Clip("beep")});
    ASSERT_TRUE(h);
    _runtime.RunFrames(25);  // 0.42 s of a 0.5 s clip
    EXPECT_TRUE(Audio().IsPlaying(h));
    // 31 frames make 0.52 s, just past the end of the clip.
    _runtime.RunFrames(6);
    EXPECT_FALSE(Audio().IsPlaying(h));
    ASSERT_EQ(Audio().Played().size(), 1u);
    EXPECT_EQ(Audio().Played()[0].Clip->Name(), "beep");
}

struct FadeCase {
    float distance;
    float gain;
};

TEST_F(AudioFixture, PositionalSoundsFadeLinearlyBetweenTheDistances) {
    Ears({0, 0, 0});
    // Between the two distances the gain is (12 - d) / (12 - 2): at 7 m 5 / 10 = 0.5, at 9.5 m 2.5
    // / 10 = 0.25. Nearer than 2 m it stays 1, beyond 12 m it stays 0.
    const FadeCase cases[] = {{0, 1}, {2, 1}, {7, 0.5f}, {9.5f, 0.25f}, {12, 0}, {40, 0}};
    for (const auto& c : cases) {
        const VoiceMix mix = Audio().MixAt(AudioChannel::Effects, 1, 1, {0, 0, c.distance}, 2, 12);
        EXPECT_NEAR(mix.Gain, c.gain, 1e-5f) << "at " << c.distance << " m";
    }
    // Half positional: half the sound is heard everywhere.
    EXPECT_NEAR(Audio().MixAt(AudioChannel::Effects, 1, 0.5f, {0, 0, 40}, 2, 12).Gain, 0.5f, 1e-5f);
    // Not positional: distance plays no part.
    EXPECT_NEAR(Audio().MixAt(AudioChannel::Effects, 0.8f, 0, {0, 0, 40}, 2, 12).Gain, 0.8f, 1e-5f);
}

TEST_F(AudioFixture, SoundsPanTowardTheirSideOfTheListener) {
    auto& ears = Ears({0, 0, 0});
    EXPECT_GT(Audio().MixAt(AudioChannel::Effects, 1, 1, {5, 0, 0}, 2, 12).Pan, 0.5f);
    EXPECT_LT(Audio().MixAt(AudioChannel::Effects, 1, 1, {-5, 0, 0}, 2, 12).Pan, -0.5f);
    EXPECT_NEAR(Audio().MixAt(AudioChannel::Effects, 1, 1, {0, 0, 5}, 2, 12).Pan, 0, 1e-5f);
    // Turned around, right and left swap.
    ears.Node().SetRotation(Math::FromEuler({0, 180, 0}));
    EXPECT_LT(Audio().MixAt(AudioChannel::Effects, 1, 1, {5, 0, 0}, 2, 12).Pan, -0.5f);
}

TEST_F(AudioFixture, WithoutAListenerPositionalSoundsPlayAtFullVolume) {
    EXPECT_NEAR(Audio().MixAt(AudioChannel::Effects, 1, 1, {0, 0, 40}, 2, 12).Gain, 1, 1e-5f);
}

// The gain depends on the distance between the two nodes, whichever of them moves: 2 m gives 1, 7
// m gives 0.5, and moving the listener to z 5 brings the distance back to 2 m. After each move one
// frame runs before the voice's mix is read.
TEST_F(AudioFixture, AVoiceFollowsItsMovingSourceAndTheListener) {
    Ears({0, 0, 0});
    auto& speaker = Speaker({0, 0, 2});
    const VoiceHandle h = Audio().Play({.Clip = speaker.Clip,
                                        .Loop = true,
                                        .SpatialBlend = 1,
                                        .MinDistance = 2,
                                        .MaxDistance = 12,
                                        .Source = &speaker});
    ASSERT_TRUE(Audio().IsPlaying(h));
    EXPECT_NEAR(Audio().MixOf(h).Gain, 1, 1e-5f);
    speaker.Node().SetPosition({0, 0, 7});
    _runtime.RunFrames(1);
    EXPECT_NEAR(Audio().MixOf(h).Gain, 0.5f, 1e-5f);
    Audio().Listener()->Node().SetPosition({0, 0, 5});
    _runtime.RunFrames(1);
    EXPECT_NEAR(Audio().MixOf(h).Gain, 1, 1e-5f);
}

TEST_F(AudioFixture, DisablingOrDestroyingASourceStopsItsSounds) {
    auto& speaker = Speaker({0, 0, 0}, 0);
    speaker.Clip = Audio().Clip("hum");
    speaker.Play();
    speaker.PlayOneShot(Audio().Clip("beep"));
    EXPECT_EQ(Audio().PlayingVoices(), 2);
    // Deactivating the object silences both its main sound and its one-shot at once, with no frame
    // run in between.
    speaker.Object().SetActive(false);
    EXPECT_EQ(Audio().PlayingVoices(), 0);
    EXPECT_FALSE(speaker.IsPlaying());

    auto& other = Speaker({0, 0, 0}, 0);
    other.PlayOneShot(Audio().Clip("hum"));
    S().Destroy(other.Object());
    _runtime.RunFrames(1);
    EXPECT_EQ(Audio().PlayingVoices(), 0);
}

TEST_F(AudioFixture, PlayRestartsTheSourcesMainSoundOneShotsAddUp) {
    auto& speaker = Speaker({0, 0, 0}, 0);
    speaker.Play();
    speaker.Play();
    EXPECT_EQ(Audio().PlayingVoices(), 1);
    speaker.PlayOneShot(Audio().Clip("beep"));
    speaker.PlayOneShot(Audio().Clip("beep"));
    EXPECT_EQ(Audio().PlayingVoices(), 3);
    // The history counts starts, not live voices: two Play calls and two one-shots make 4, while
    // the restart left only 3 voices sounding.
    EXPECT_EQ(Audio().Played().size(), 4u);
}

TEST_F(AudioFixture, ChannelVolumesAreDecibelsLikeAMixersParameters) {
    struct Case {
        float db;
        float gain;
    };
    // Gain is 10^(dB / 20): -20 dB gives 10^-1 = 0.1. A boost is capped, so +3 dB still gives 1.
    const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-138.155f, 1.2366e-7f}, {3, 1}};
    for (const auto& c : cases) {
        Audio().SetVolumeDb(AudioChannel::Music, c.db);
        // The tolerance scales with the expected gain; a fixed 1e-3 would let a plain zero pass
        // for the value near 1e-7.
        EXPECT_NEAR(Audio().ChannelGain(AudioChannel::Music), c.gain, c.gain * 1e-3f) << c.db << " dB";
    }
    EXPECT_NEAR(Audio().ChannelGain(AudioChannel::Effects), 1, 1e-6f) << "channels are independent";

    // A playing voice follows its channel's slider.
    const VoiceHandle h = Audio().Play({.Clip = Audio().Clip("hum"), .Channel = AudioChannel::Interface});
    ASSERT_TRUE(Audio().SetVolumeDb("interface", -6.0206f));
    EXPECT_NEAR(Audio().MixOf(h).Gain, 0.5f, 1e-4f);
    EXPECT_NEAR(Audio().Played().back().Mix.Gain, 1, 1e-6f) << "the history keeps the start";
}

TEST_F(AudioFixture, ChannelsAreFoundByTheirNamesOnly) {
    AudioChannel c{};
    ASSERT_TRUE(AudioChannelByName("effects", c));
    EXPECT_EQ(c, AudioChannel::Effects);
    EXPECT_STREQ(AudioChannelName(AudioChannel::Music), "music");
    LogCapture log;
    // Case matters: the channel is called music, so Music is refused with a log line and the
    // volume stays at 0 dB.
    EXPECT_FALSE(Audio().SetVolumeDb("Music", -10));
    EXPECT_TRUE(log.Contains("no channel 'Music'"));
    EXPECT_EQ(Audio().VolumeDb(AudioChannel::Music), 0);
}

TEST_F(AudioFixture, AMissingOrBrokenSoundFileIsSilentWithOneLine) {
    const fs::path folder = fs::temp_directory_path() / ("tk-sounds-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "broken.wav") << "not a sound";
    platform::WriteWavFile(folder / "fine.wav", {"fine", 8000, 1, {1, 2, 3}});
    AudioSystem audio(_runtime.GetEngine(), {.SoundsFolder = folder});
    LogCapture log;
    // Each bad name is asked for three times but logs one line in total, so repeated lookups must
    // not report the failure again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.Clip("missing"), nullptr);
        EXPECT_EQ(audio.Clip("broken"), nullptr);
    }
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].Text.find("missing.wav"), std::string::npos) << log.Lines()[0].Text;
    EXPECT_NE(log.Lines()[1].Text.find("broken.wav: not a RIFF/WAVE file"), std::string::npos);
    auto fine = audio.Clip("fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->Name(), "fine");
    EXPECT_EQ(fine->Frames(), 3u);
    EXPECT_FALSE(audio.Play({.Clip = nullptr})) << "a null clip plays nothing";
    fs::remove_all(folder);
}

TEST_F(AudioFixture, PlayingAndFollowingSoundsAllocatesNothing) {
    Ears({0, 0, 0});
    auto& speaker = Speaker({0, 0, 3});
    auto beep = Audio().Clip("beep");
    for (int i = 0; i < 300; ++i) Audio().Play({.Clip = beep});  // fills the history once
    _runtime.RunFrames(3);
    // Counting starts only here, after 300 sounds and three frames have warmed the system up; the
    // 40 rounds below must then manage without new memory.
    tk_test::AllocationScope scope;
    for (int i = 0; i < 40; ++i) {
        speaker.PlayOneShot(beep);
        Audio::PlayClipAtPoint(beep, {1, 0, 1});
        _runtime.RunFrames(1);
    }
    EXPECT_EQ(scope.Count(), 0);
}

class SmallPool : public AudioFixture {
protected:
    SmallPool() : AudioFixture(2) {}
};

TEST_F(SmallPool, AFullPoolCutsTheOldestEffectButNeverALoop) {
    const VoiceHandle music =
        Audio().Play({.Clip = Audio().Clip("hum"), .Channel = AudioChannel::Music, .Loop = true});
    // The pool holds two voices, so the loop and this effect fill it and the next effect has to
    // take one over.
    const VoiceHandle first = Audio().Play({.Clip = Audio().Clip("beep")});
    const VoiceHandle second = Audio().Play({.Clip = Audio().Clip("beep")});
    EXPECT_TRUE(Audio().IsPlaying(music));
    EXPECT_FALSE(Audio().IsPlaying(first)) << "the handle of a stolen voice goes stale";
    EXPECT_TRUE(Audio().IsPlaying(second));
    // 200 frames are 3.3 s: longer than the 2 s hum, so only looping keeps the music alive, and
    // long enough for the 0.5 s effect to end and leave its voice to the second loop.
    _runtime.RunFrames(200);
    EXPECT_TRUE(Audio().IsPlaying(music)) << "loops go on";

    const VoiceHandle more =
        Audio().Play({.Clip = Audio().Clip("hum"), .Channel = AudioChannel::Music, .Loop = true});
    EXPECT_TRUE(more);
    EXPECT_FALSE(Audio().Play({.Clip = Audio().Clip("beep")})) << "only loops left: the effect is dropped";
}

}  // namespace
