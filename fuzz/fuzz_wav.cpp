// WAV reader: any bytes give a clip or a reason naming the source, and a clip read is one the game
// can play (a sane rate and channel count, whole frames) and that writes back to the same samples.
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    const auto result = platform::ReadWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
    if (!result.Clip) {
        if (result.Error.find("fuzz.wav") == std::string::npos) std::abort();
        return 0;
    }
    const auto& clip = *result.Clip;
    if (!result.Error.empty() || clip.SampleRate <= 0 || (clip.Channels != 1 && clip.Channels != 2) ||
        clip.Samples.size() % static_cast<std::size_t>(clip.Channels) != 0)
        std::abort();
    const auto encoded = platform::EncodeWav(clip);
    const auto again = platform::ReadWav(encoded, "again.wav");
    if (!again.Clip || again.Clip->Samples != clip.Samples || again.Clip->SampleRate != clip.SampleRate ||
        again.Clip->Channels != clip.Channels)
        std::abort();
    return 0;
}
