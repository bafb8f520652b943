/*
 * Bakes a TrueType font into one greyscale atlas and a table of glyph metrics, then answers layout
 * questions from that table without touching GL. Both constructors hand their bytes to Load, which
 * sets _loaded only as its last step, so a failure before that leaves the metric methods on fixed
 * proportions of the requested size. The texture is built from the kept pixels when first asked
 * for, and again when the GL context has changed.
 */
#include "platform/render/Font.h"

#include "platform/core/Log.h"

// Our own copy of stb_truetype stays private to this file: ImGui's font atlas links against
// libstb's, and a packer from one with the state of the other crashes (stbrp_pack_rects).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
// Its asserts guard rounding inside the rasteriser; a font that reaches it has been checked, and an
// assert would end the game where the release build just draws.
#define STBTT_assert(x) ((void)0)
#include <stb/stb_truetype.h>

#include "platform/render/TrueTypeCheck.h"
#include "platform/render/detail/Gl.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {
using Range = CodepointRange;
// Latin, Latin-1 + Extended-A, Cyrillic, general punctuation, currency and letterlike signs,
// arrows/shapes the UI uses, and the replacement character for everything else.
constexpr Range BakedRanges[] = {{0x20, 0x7E},     {0xA0, 0x17F},    {0x400, 0x4FF},   {0x2010, 0x2027},
                                 {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2116}, {0x2190, 0x2193},
                                 {0x25A0, 0x25CF}, {0xFFFD, 0xFFFD}};

// Fonts we ship are well under a megabyte; a bigger "font" is the wrong file (or a device).
constexpr std::size_t MaxFontBytes = 32u << 20;

// An empty result means failure, with the reason in error; a zero-length file also comes back
// empty but leaves error blank, and the caller words its log line from that.
std::vector<unsigned char> ReadFontFile(const std::string& path, std::string& error) {
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    // The null test comes first because fileno needs an open stream. Asking the open handle, not
    // the path, ties the size to the very file that is read below.
    if (!file || ::fstat(fileno(file.get()), &st) != 0) {
        error = std::strerror(errno);
        return {};
    }
    // On Linux fopen can open a directory for reading, and a device or pipe reports no useful
    // size, so only regular files go on to the allocation.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return {};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > MaxFontBytes) {
        error = fmt::format("{} bytes, more than a font can be", st.st_size);
        return {};
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(st.st_size));
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
        error = "could not be read whole";
        return {};
    }
    return data;
}
}  // namespace

// A bake size of 4 or less, or NaN, fails the comparison and becomes 48, which keeps later
// divisions by _bakeSize away from zero.
Font::Font(const std::string& path, float bakeSize) : _path(path), _bakeSize(bakeSize > 4 ? bakeSize : 48) {
    std::string error;
    std::vector<unsigned char> data = ReadFontFile(path, error);
    if (data.empty()) {
        Log::Error("Font '{}' could not be read ({}); text is drawn as boxes", path,
                   error.empty() ? "empty file" : error);
        return;
    }
    Load(data);
}

Font::Font(std::span<const unsigned char> bytes, std::string name, float bakeSize)
    : _path(std::move(name)), _bakeSize(bakeSize > 4 ? bakeSize : 48) {
    Load(bytes);
}

void Font::Load(std::span<const unsigned char> bytes) {
    const std::string& path = _path;
    // This must run before stb sees the bytes, because stb_truetype follows the offsets in a
    // font's tables without checking them against the buffer's length.
    if (std::string problem = CheckTrueType(bytes, BakedRanges); !problem.empty()) {
        Log::Error("Font '{}' is damaged or not a TrueType font ({}); text is drawn as boxes", path, problem);
        return;
    }
    // stb wants a mutable pointer, though it only reads.
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), 0)) {
        Log::Error("Font '{}' is not a TrueType font; text is drawn as boxes", path);
        return;
    }
    // The scale makes ascent plus descent equal the bake size: with 1900 and -500 font units at 48
    // px it is 48 / 2400 = 0.02, giving 38 above the baseline and 10 below. stb reports descent as
    // negative, hence the sign flip.
    const float scale = stbtt_ScaleForPixelHeight(&info, _bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * scale;
    _descent = static_cast<float>(-descent) * scale;
    _lineGap = static_cast<float>(gap) * scale;

    std::vector<std::vector<stbtt_packedchar>> packed;
    std::vector<stbtt_pack_range> ranges;
    // Both ends of a range count, so 0x20 to 0x7E needs 95 entries. The pack ranges below keep
    // pointers into these arrays, so they must not be resized until packing is over.
    for (const Range& r : BakedRanges) packed.emplace_back(r.Last - r.First + 1);
    for (std::size_t i = 0; i < std::size(BakedRanges); ++i) {
        stbtt_pack_range pr{};
        pr.font_size = _bakeSize;
        pr.first_unicode_codepoint_in_range = static_cast<int>(BakedRanges[i].First);
        pr.num_chars = static_cast<int>(packed[i].size());
        pr.chardata_for_range = packed[i].data();
        ranges.push_back(pr);
    }
    // Grow the atlas until everything fits. Two pixels between glyphs keep mipmaps from bleeding.
    bool packedAll = false;
    for (int side = 512; side <= 4096 && !packedAll; side *= 2) {
        _atlasWidth = _atlasHeight = side;
        // Clearing on each round removes glyphs drawn by an attempt that ran out of room.
        _atlas.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, _atlas.data(), side, side, 0, 2, nullptr)) break;
        packedAll =
            stbtt_PackFontRanges(&pc, data.data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!packedAll) {
        Log::Error("Font '{}' does not fit a 4096 px atlas at {} px; text is drawn as boxes", path,
                   _bakeSize);
        _atlas.clear();
        _atlasWidth = _atlasHeight = 0;
        return;
    }
    const float w = static_cast<float>(_atlasWidth), h = static_cast<float>(_atlasHeight);
    for (std::size_t i = 0; i < std::size(BakedRanges); ++i) {
        for (std::size_t k = 0; k < packed[i].size(); ++k) {
            const char32_t cp = BakedRanges[i].First + static_cast<char32_t>(k);
            // Codepoints the font lacks pack as empty boxes; leave them out so fallbacks apply.
            if (cp != U' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
            const stbtt_packedchar& pc = packed[i][k];
            Glyph g;
            g.Advance = pc.xadvance;
            // stb measures y downwards from the baseline, so the bottom edge yoff2 is negated:
            // with xoff 2, yoff -30 and yoff2 5, the offset is (2, -5) and the height 35. Atlas
            // rows grow downwards too, so y1 gives v at the bottom edge.
            g.Offset = {pc.xoff, -pc.yoff2};
            g.Size = {pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff};
            g.Uv = {static_cast<float>(pc.x0) / w, static_cast<float>(pc.y1) / h,
                    static_cast<float>(pc.x1) / w, static_cast<float>(pc.y0) / h};
            _glyphs.emplace(cp, g);
        }
    }
    _loaded = true;
}

const Glyph* Font::Find(char32_t codepoint) const {
    auto it = _glyphs.find(codepoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

// Tries the codepoint, then U+FFFD, then '?', then a fixed 0.6 of the size. A glyph with advance
// 30 baked at 48 gives 15 at size 24.
float Font::Advance(char32_t codepoint, float size) const {
    if (!_loaded) return codepoint == U'\n' ? 0 : size * 0.6f;
    const Glyph* g = Find(codepoint);
    if (!g) g = Find(0xFFFD);
    if (!g) g = Find(U'?');
    return g ? g->Advance * size / _bakeSize : size * 0.6f;
}

float Font::LineHeight(float size) const {
    if (!_loaded) return size * 1.2f;
    return (_ascent + _descent + _lineGap) * size / _bakeSize;
}

float Font::Ascent(float size) const {
    return _loaded ? _ascent * size / _bakeSize : size * 0.8f;
}
float Font::Descent(float size) const {
    return _loaded ? _descent * size / _bakeSize : size * 0.2f;
}

// Newlines are handled here before Advance sees them, and the final max covers the last line,
// which has no newline to close it.
float Font::MeasureWidth(std::string_view utf8, float size) const {
    float widest = 0, line = 0;
    for (char32_t cp : DecodeUtf8(utf8)) {
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            continue;
        }
        line += Advance(cp, size);
    }
    return std::max(widest, line);
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

const gl::Texture* Font::AtlasTexture() const {
    if (!_loaded || !gl::ContextAlive()) return nullptr;
    // A GL texture belongs to the context that made it, so a new generation forces a fresh upload
    // from _atlas; the pixels must therefore stay in memory after loading.
    if (!_texture || !_texture->Valid() || _textureGeneration != gl::ContextGeneration()) {
        _texture = std::make_unique<gl::Texture>(gl::TextureDef{.Width = _atlasWidth,
                                                                .Height = _atlasHeight,
                                                                .Format = gl::TextureFormat::R8,
                                                                .AlphaFromRed = true,
                                                                .Mipmaps = true,
                                                                .Pixels = _atlas.data()});
        _textureGeneration = gl::ContextGeneration();
    }
    return _texture.get();
}

std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow; a stray continuation byte, or 0xF8
        // and above, gives -1. Bytes D0 96 have one follower and decode to (0x10 << 6) | 0x16 =
        // 0x416.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips the lead byte alone, so a good character right behind a broken sequence survives:
        // C3 41 gives U+FFFD, then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace platform
