/*
 * Converts between WAV bytes and AudioClipDef. Reading walks the RIFF chunks, takes the layout
 * from the format chunk and returns at the first data chunk, skipping chunks of other kinds. The
 * result holds either a clip or an error text that begins with the source's name. Writing produces
 * a plain 44-byte header followed by 16-bit samples.
 */
#include "platform/audio/WavFile.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;

// Assembled byte by byte in little-endian order, so neither the machine's byte order nor alignment
// matters. There is no range check here: the caller must know that the bytes exist.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

// Lowest byte first, as U32 reads it.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Byte by byte: GCC 12 at -O3 reports a ranged insert of four bytes as an overflow.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

WavReadResult ReadWav(std::span<const std::uint8_t> bytes, const std::string& where) {
    WavReadResult result;
    auto fail = [&](std::string why) {
        result.Error = fmt::format("{}: {}", where, why);
        return result;
    };
    // Twelve bytes cover both tags and the size between them. That size is not read; the chunk
    // checks below use the real length.
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE"))
        return fail("not a RIFF/WAVE file");

    bool haveFormat = false;
    std::uint16_t channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    // Each chunk starts with a 4-byte tag and a 4-byte size; fewer than 8 bytes left at the end
    // are ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction because body + size could wrap where size_t has 32 bits; the
        // loop condition ensures that body is not past the end.
        if (size > bytes.size() - body) return fail(fmt::format("chunk at byte {} runs past the end", at));
        if (Tag(bytes, at, "fmt ")) {
            // The fields read below reach up to byte 15 of the chunk.
            if (size < 16) return fail("format chunk too short");
            const std::uint16_t format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = U32(bytes, body + 4);
            bits = U16(bytes, body + 14);
            if (format != PcmFormat && format != ExtensibleFormat)
                return fail(fmt::format("sample format {} is not PCM", format));
            if (channels < 1 || channels > 2)
                return fail(fmt::format("{} channels (1 or 2 expected)", channels));
            if (bits != 8 && bits != 16)
                return fail(fmt::format("{} bits per sample (8 or 16 expected)", bits));
            if (rate < 1000 || rate > 192000) return fail(fmt::format("sample rate {} out of range", rate));
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            // The layout must be known first: bits and channels are still 0 here, and frameBytes
            // would be a zero divisor.
            if (!haveFormat) return fail("data chunk before the format chunk");
            AudioClipDef clip;
            clip.SampleRate = static_cast<int>(rate);
            clip.Channels = channels;
            const std::size_t sampleBytes = bits / 8u;
            const std::size_t frameBytes = sampleBytes * channels;
            // Rounds down to whole frames: 10 bytes of 16-bit stereo are 2 frames of 4 bytes, so 4
            // samples, and the last 2 bytes are left out.
            const std::size_t count = size / frameBytes * channels;
            clip.Samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t p = body + i * sampleBytes;
                // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                clip.Samples[i] = bits == 16 ? static_cast<std::int16_t>(U16(bytes, p))
                                             : static_cast<std::int16_t>((bytes[p] - 128) * 256);
            }
            result.Clip = std::move(clip);
            return result;
        }
        // Chunks are padded to even sizes.
        at = body + size + (size & 1u);
    }
    // Reached only when the chunks ran out before any data chunk.
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

WavReadResult ReadWavFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return WavReadResult{std::nullopt, fmt::format("{}: cannot be opened", path.string())};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto result = ReadWav(bytes, path.string());
    // ReadWav knows no name for the clip, so it comes from the file: "door.wav" gives "door".
    if (result.Clip) result.Clip->Name = path.stem().string();
    return result;
}

// The samples are written as they stand, so Channels and SampleRate must already describe them;
// nothing is corrected here.
std::vector<std::uint8_t> EncodeWav(const AudioClipDef& clip) {
    const auto channels = static_cast<std::uint16_t>(clip.Channels);
    const auto rate = static_cast<std::uint32_t>(clip.SampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(clip.Samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, PcmFormat);
    Put16(out, channels);
    Put32(out, rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
    Put32(out, rate * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : clip.Samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWavFile(const std::filesystem::path& path, const AudioClipDef& clip) {
    const auto bytes = EncodeWav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends up here, since writing to a failed stream does nothing and leaves it
    // failed.
    if (!out) {
        Log::Error("Could not write the sound file {}", path.string());
        return false;
    }
    return true;
}

}  // namespace platform
