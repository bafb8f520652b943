// Writes the font fuzzer's seed fonts: `make_font_seeds DIR`.
#include "MiniFont.h"

#include <fstream>
#include <string>

// Writes three seed fonts into an existing folder given as the sole argument: the default one, one
// with an extra two-part glyph, and one starting at U+0410; any other argument count exits with 2.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto write = [&](const std::string& name, tk_test::MiniFont& font) {
        const auto bytes = font.Build();
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    tk_test::MiniFont mini;
    write("mini.ttf", mini);
    tk_test::MiniFont nested;
    tk_test::MiniGlyph twice;
    twice.components = {{3, 10, 10}, {1, -30, 0, 1 << 14}};
    // Goes in before the last glyph, so that glyph stays last.
    nested.glyphs.insert(nested.glyphs.end() - 1, twice);
    write("nested-composite.ttf", nested);
    tk_test::MiniFont cyrillic;
    cyrillic.first = U'\u0410';
    write("cyrillic.ttf", cyrillic);
    return 0;
}
