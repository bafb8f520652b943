#pragma once
// RIFF/WAVE files of PCM samples: what our synthesiser writes and the game loads. Reading takes
// 8- and 16-bit PCM, mono or stereo; anything else is refused with a reason naming the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

struct WavReadResult {
    std::optional<AudioClipDef> Clip;
    std::string Error;  // empty on success
};

// `where` names the source in error texts (a file path).
WavReadResult ReadWav(std::span<const std::uint8_t> bytes, const std::string& where);
WavReadResult ReadWavFile(const std::filesystem::path& path);

// 16-bit PCM with the clip's rate and channel count.
std::vector<std::uint8_t> EncodeWav(const AudioClipDef& clip);
// False (and one log line) when the file cannot be written.
bool WriteWavFile(const std::filesystem::path& path, const AudioClipDef& clip);

}  // namespace platform
