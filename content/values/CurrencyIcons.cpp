#include "values/CurrencyIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteSheets.h"
#include "values/Currencies.h"

namespace content {
namespace {

constexpr int Icon = 64;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// x, y in icon pixels, origin bottom left.
Rgba Coin(float x, float y) {
    const float dx = x - 32, dy = y - 32, r = std::sqrt(dx * dx + dy * dy);
    if (r > 29) return {};
    const Rgba rim{0.72f, 0.45f, 0.06f, 1}, face{1.0f, 0.80f, 0.22f, 1}, light{1.0f, 0.95f, 0.6f, 1};
    if (r > 25) return rim;
    // Light from the top left.
    const float shade = std::clamp(0.5f + (-dx + dy) / 60.0f, 0.0f, 1.0f);
    Rgba c = Mix(face, light, shade * 0.6f);
    if (r > 16 && r < 19) c = Mix(c, rim, 0.55f);  // embossed inner ring
    // A raised star-less mark: a vertical bar in the middle.
    if (std::fabs(dx) < 3 && std::fabs(dy) < 9) c = Mix(c, rim, 0.45f);
    const float hx = x - 22, hy = y - 43;
    if (hx * hx / 30.0f + hy * hy / 10.0f < 1) c = Mix(c, Rgba{1, 1, 1, 1}, 0.55f);
    return c;
}

Rgba Diamond(float x, float y) {
    const float dx = x - 32;
    // Crown: y 40..52, narrowing from 28 to 16 half-widths; pavilion: 40 down to the point at 8.
    float half = 0;
    if (y >= 40 && y <= 52)
        half = 28 - (y - 40);
    else if (y >= 8 && y < 40)
        half = 28 * (y - 8) / 32;
    else
        return {};
    if (std::fabs(dx) > half) return {};
    const Rgba deep{0.08f, 0.38f, 0.85f, 1}, mid{0.25f, 0.72f, 1.0f, 1}, pale{0.75f, 0.95f, 1.0f, 1};
    Rgba c;
    if (y >= 40) {
        // Crown facets: a pale table in the middle, mid-blue sides.
        c = std::fabs(dx) < 9 ? pale : mid;
        if (y > 50.5f || y < 41) c = Mix(c, deep, 0.5f);
    } else {
        // Pavilion facets fan out from the point.
        const float t = dx / std::max(half, 0.001f);
        c = t < -0.33f ? deep : (t < 0.33f ? mid : Mix(mid, pale, 0.5f));
    }
    if (std::fabs(std::fabs(dx) - half) < 1.2f) c = Mix(c, deep, 0.7f);  // outline
    return c;
}

}  // namespace

void RegisterCurrencyIcons() {
    platform::SpriteSheetImage image;
    image.Columns = 2;
    image.Rows = 1;
    image.Width = Icon * image.Columns;
    image.Height = Icon;
    image.Rgba.assign(static_cast<std::size_t>(image.Width) * image.Height * 4, 0);
    for (int py = 0; py < image.Height; ++py) {
        for (int px = 0; px < image.Width; ++px) {
            const int icon = px / Icon;
            Rgba sum;
            // 4x4 samples per pixel for smooth edges; colours weighted by coverage.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float x =
                        static_cast<float>(px - icon * Icon) + (static_cast<float>(sx) + 0.5f) / 4;
                    const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4;
                    const Rgba c = icon == 0 ? Coin(x, y) : Diamond(x, y);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const std::size_t at = (static_cast<std::size_t>(py) * image.Width + px) * 4;
            const float a = sum.a / 16;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            if (a > 0) {
                image.Rgba[at] = byte(sum.r / sum.a);
                image.Rgba[at + 1] = byte(sum.g / sum.a);
                image.Rgba[at + 2] = byte(sum.b / sum.a);
            }
            image.Rgba[at + 3] = byte(a);
        }
    }
    platform::SpriteSheets::Register(CurrencyIconSheet, std::move(image));
}

}  // namespace content
