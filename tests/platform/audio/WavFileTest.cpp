/*
 * Checks WAV encoding and decoding in memory: clips are turned into bytes, and those bytes, whole
 * or altered by hand, go back to the reader. A read gives either a clip or an error text that
 * contains the name passed in.
 */
#include "platform/audio/WavFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::AudioClipDef;
using Bytes = std::vector<std::uint8_t>;

// Six interleaved samples make three stereo frames and include both ends of the 16-bit range.
AudioClipDef Stereo() {
    return {"pair", 44100, 2, {0, 1, -1, 32767, -32768, 12345}};
}

TEST(WavFileTest, EncodedClipReadsBackTheSame) {
    const AudioClipDef clip = Stereo();
    const auto read = platform::ReadWav(platform::EncodeWav(clip), "pair.wav");
    ASSERT_TRUE(read.Clip) << read.Error;
    EXPECT_EQ(read.Clip->SampleRate, 44100);
    EXPECT_EQ(read.Clip->Channels, 2);
    EXPECT_EQ(read.Clip->Samples, clip.Samples);
}

TEST(WavFileTest, SkipsUnknownChunksAndReadsEightBitSamples) {
    Bytes b = platform::EncodeWav({"x", 8000, 1, {}});
    // Rebuild by hand: RIFF header, a "LIST" chunk of odd size (padded), fmt with 8 bits, data.
    Bytes wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wav.insert(wav.end(), list.begin(), list.end());
    // Bytes 12 to 35 of the encoded clip are its fmt chunk: 8 bytes of chunk header and 16 of
    // content, which is why the edits below add 8 to their offsets.
    Bytes fmt(b.begin() + 12, b.begin() + 36);
    fmt[8 + 12] = 1;  // block align
    fmt[8 + 14] = 8;  // bits per sample
    wav.insert(wav.end(), fmt.begin(), fmt.end());
    // Eight-bit samples are unsigned with 128 as silence: 255 becomes (255 - 128) * 256 = 32512
    // and 0 becomes -32768. The fourth byte only pads the odd size 3.
    const Bytes data = {'d', 'a', 't', 'a', 3, 0, 0, 0, 128, 255, 0, 0};
    wav.insert(wav.end(), data.begin(), data.end());
    const auto read = platform::ReadWav(wav, "eight.wav");
    ASSERT_TRUE(read.Clip) << read.Error;
    EXPECT_EQ(read.Clip->Samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256}));
}

struct BadWav {
    const char* name;
    Bytes bytes;
    const char* reason;
};

Bytes WithByte(Bytes b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
}

Bytes Truncated(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

TEST(WavFileTest, RefusesWhatItCannotPlayNamingTheFile) {
    const Bytes good = platform::EncodeWav(Stereo());
    // In the altered files offset 20 holds the sample format, 22 the channel count and 34 the bits
    // per sample. Cutting at 36 keeps the RIFF header and fmt but drops the data chunk.
    const BadWav cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
        {"float samples", WithByte(good, 20, 3), "sample format 3 is not PCM"},
        {"24-bit", WithByte(good, 34, 24), "24 bits per sample"},
        {"six channels", WithByte(good, 22, 6), "6 channels"},
        {"data runs past the end", Truncated(good, good.size() - 2), "runs past the end"},
        {"no data", Truncated(good, 36), "no data chunk"},
    };
    for (const auto& c : cases) {
        const auto read = platform::ReadWav(c.bytes, "sounds/broken.wav");
        EXPECT_FALSE(read.Clip) << c.name;
        EXPECT_NE(read.Error.find("sounds/broken.wav"), std::string::npos) << c.name << ": " << read.Error;
        EXPECT_NE(read.Error.find(c.reason), std::string::npos) << c.name << ": " << read.Error;
    }
}

}  // namespace
