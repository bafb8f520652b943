// Parts of 2D drawing and text that work without a GPU: fills, the sprite atlas, font metrics.
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {
// Takes a flat list with three points per triangle and sums half the absolute cross product. For
// (0,0), (1,0), (1,1) that is |1*1 - 0*1| / 2 = 0.5. Winding does not matter, but overlapping
// triangles count twice.
float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    // Adding 2 to i, instead of subtracting from the unsigned size, keeps an empty list from
    // wrapping round; it gives area 0.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 u = tris[i + 1] - tris[i], v = tris[i + 2] - tris[i];
        a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}
}  // namespace

// Besides plain amounts, the table pins the limits: 1.7 fills the whole square, -2 fills nothing,
// and None covers everything whatever the amount. A radial eighth is one triangle from the centre
// to an edge middle and a corner, 0.5 * 0.5 / 2 = 0.125.
TEST(Fill, CoveredAreaMatchesTheAmount) {
    struct Case {
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        float area;
    };
    // Radial fills grow linearly in area only at eighths, where the sweep meets a corner or an edge middle.
    const Case cases[] = {
        {FillMethod::None, 0.3f, 0, true, 1},
        {FillMethod::Horizontal, 0.25f, 0, true, 0.25f},
        {FillMethod::Horizontal, 0.25f, 1, true, 0.25f},
        {FillMethod::Vertical, 0.6f, 0, true, 0.6f},
        {FillMethod::Horizontal, 0, 0, true, 0},
        {FillMethod::Horizontal, 1.7f, 0, true, 1},
        {FillMethod::Radial360, 0.125f, 0, true, 0.125f},
        {FillMethod::Radial360, 0.5f, 2, false, 0.5f},
        {FillMethod::Radial360, 0.625f, 1, true, 0.625f},
        {FillMethod::Radial360, 1, 3, true, 1},
        {FillMethod::Radial360, 0, 0, true, 0},
        {FillMethod::Radial360, -2, 0, true, 0},
    };
    for (const Case& c : cases) {
        auto tris = FillTriangles({c.method, c.amount, c.origin, c.clockwise});
        EXPECT_NEAR(Area(tris), c.area, 1e-4)
            << static_cast<int>(c.method) << " " << c.amount << " " << c.origin;
        // Area alone would accept a fill of the right size in the wrong place, so the points must
        // also stay inside the unit square, give or take rounding.
        for (const Vec2& p : tris) {
            ASSERT_GE(p.x, -1e-5f);
            ASSERT_LE(p.x, 1 + 1e-5f);
            ASSERT_GE(p.y, -1e-5f);
            ASSERT_LE(p.y, 1 + 1e-5f);
        }
    }
}

// Both fills have the same area, so only the positions tell the origins apart: origin 0 ends at x
// = 0.3, and origin 1 starts at 1 - 0.3 = 0.7.
TEST(Fill, HorizontalFillKeepsTheOriginSide) {
    auto fromLeft = FillTriangles({FillMethod::Horizontal, 0.3f, 0, true});
    auto fromRight = FillTriangles({FillMethod::Horizontal, 0.3f, 1, true});
    for (const Vec2& p : fromLeft) EXPECT_LE(p.x, 0.3f + 1e-5f);
    for (const Vec2& p : fromRight) EXPECT_GE(p.x, 0.7f - 1e-5f);
}

TEST(Fill, RadialFillFromTheTopGoesTheChosenWay) {
    // A quarter from the top, clockwise, covers the upper right; counter-clockwise the upper left.
    for (bool clockwise : {true, false}) {
        auto tris = FillTriangles({FillMethod::Radial360, 0.25f, 2, clockwise});
        // This is the plain average of the vertices, not weighted by area, which is enough to tell
        // the sides apart. Two triangles fanned from the centre over the upper right quarter would
        // average (0.75, 0.75).
        Vec2 centroid{0, 0};
        for (const Vec2& p : tris) centroid += p;
        centroid /= static_cast<float>(tris.size());
        EXPECT_GT(centroid.y, 0.5f);
        if (clockwise)
            EXPECT_GT(centroid.x, 0.5f);
        else
            EXPECT_LT(centroid.x, 0.5f);
    }
}

TEST(SpriteAtlas, ShapesHaveTheirCoverage) {
    SpriteAtlasImage atlas = SpriteAtlasImage::Build();
    // Region returns the cell as fractions of the atlas, with the low corner in x, y and the high
    // corner in z, w. The lambda interpolates between them, scales by Size and truncates to a
    // texel; u and v below 1 keep it inside the cell.
    auto alphaAt = [&](BuiltinSprite s, float u, float v) {
        Vec4 r = atlas.Region(s);
        int x = static_cast<int>((r.x + (r.z - r.x) * u) * SpriteAtlasImage::Size);
        int y = static_cast<int>((r.y + (r.w - r.y) * v) * SpriteAtlasImage::Size);
        return atlas.Alpha(x, y);
    };
    struct Case {
        BuiltinSprite sprite;
        float u, v;
        bool opaque;
    };
    // Points are picked where the shapes differ: the ring is hollow at its centre but solid near
    // its rim at v = 0.93, and the circle and rounded rectangle are clear in the corners.
    const Case cases[] = {
        {BuiltinSprite::White, 0.5f, 0.5f, true},          {BuiltinSprite::Circle, 0.5f, 0.5f, true},
        {BuiltinSprite::Circle, 0.02f, 0.02f, false},      {BuiltinSprite::Ring, 0.5f, 0.5f, false},
        {BuiltinSprite::Ring, 0.5f, 0.93f, true},          {BuiltinSprite::RoundedRect, 0.5f, 0.97f, true},
        {BuiltinSprite::RoundedRect, 0.03f, 0.03f, false}, {BuiltinSprite::Arrow, 0.5f, 0.9f, true},
        {BuiltinSprite::Arrow, 0.1f, 0.2f, false},         {BuiltinSprite::SoftCircle, 0.5f, 0.5f, true},
    };
    // The limits of 200 and 30 leave room for softened edges, so a point need not be fully opaque
    // or fully clear.
    for (const Case& c : cases) {
        std::uint8_t a = alphaAt(c.sprite, c.u, c.v);
        if (c.opaque)
            EXPECT_GT(a, 200) << static_cast<int>(c.sprite) << " at " << c.u << "," << c.v;
        else
            EXPECT_LT(a, 30) << static_cast<int>(c.sprite) << " at " << c.u << "," << c.v;
    }
    // Every sprite leaves its cell's edge empty so filtering never bleeds between sprites.
    for (BuiltinSprite s : {BuiltinSprite::Circle, BuiltinSprite::Ring, BuiltinSprite::RoundedRect}) {
        EXPECT_EQ(alphaAt(s, 0.001f, 0.5f), 0);
    }
}

TEST(Font, BakesLatinAndCyrillic) {
    Font font;
    ASSERT_TRUE(font.Loaded());
    // The set goes beyond ASCII to accented Latin, Cyrillic and the euro sign, and Find must
    // return a glyph with a real size for them.
    for (char32_t cp : {U'A', U'z', U'é', U'ß', U'П', U'ж', U'Ё', U'€'}) {
        const Glyph* g = font.Find(cp);
        ASSERT_NE(g, nullptr) << static_cast<std::uint32_t>(cp);
        EXPECT_GT(g->Advance, 0);
        EXPECT_GT(g->Size.x, 0);
        EXPECT_LT(g->Uv.x, g->Uv.z);
    }
    // A line must be taller than its ascent, which leaves space below the baseline for descenders.
    EXPECT_GT(font.LineHeight(20), font.Ascent(20));
    EXPECT_GT(font.Ascent(20), 0);
}

// Metrics are proportional to the requested size: 40 doubles the advance at 20, and 30 gives 30 /
// 20 = 1.5 times the line height.
TEST(Font, MetricsScaleWithSize) {
    Font font;
    EXPECT_NEAR(font.Advance(U'W', 40), 2 * font.Advance(U'W', 20), 1e-3);
    EXPECT_NEAR(font.LineHeight(30), 1.5f * font.LineHeight(20), 1e-3);
    EXPECT_GT(font.Advance(U'W', 20), font.Advance(U'i', 20));
}

TEST(Font, UnbakedCodepointsTakeTheReplacementGlyphsWidth) {
    Font font;
    // A precondition: if this character were baked, the comparison below would no longer exercise
    // the fallback.
    ASSERT_EQ(font.Find(U'中'), nullptr);
    EXPECT_NEAR(font.Advance(U'中', 20), font.Advance(0xFFFD, 20), 1e-4);
    // Rules out both widths being equal merely because they are zero.
    EXPECT_GT(font.Advance(U'中', 20), 0);
}

TEST(Font, MeasuresTheWidestLine) {
    Font font;
    const float hello = font.MeasureWidth("Hello", 24);
    // A newline starts a new line and the result is the maximum, not the sum, so the shorter lines
    // around Hello change nothing.
    EXPECT_NEAR(font.MeasureWidth("Hi\nHello\nA", 24), hello, 1e-3);
    EXPECT_GT(font.MeasureWidth("Привет, Tunnelkin!", 24), hello);
    EXPECT_EQ(font.MeasureWidth("", 24), 0);
}

TEST(Font, MissingFileFallsBackToBoxesWithOneLogLine) {
    // Has to exist before the font, because the constructor is what logs the failure.
    LogCapture log;
    Font font("/nonexistent/NoSuchFont.ttf");
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("/nonexistent/NoSuchFont.ttf"));
    // Without a loaded font the metrics stay positive, so text can still be laid out, but there is
    // no atlas texture and callers must expect null.
    EXPECT_GT(font.Advance(U'a', 20), 0);
    EXPECT_GT(font.LineHeight(20), font.Ascent(20));
    EXPECT_EQ(font.AtlasTexture(), nullptr);
}

TEST(Font, GarbageFileIsNotAFont) {
    LogCapture log;
    // On Linux this file exists and can be read but holds the process arguments, so loading fails
    // on the content and not on opening, unlike the test above.
    Font font("/proc/self/cmdline");
    EXPECT_FALSE(font.Loaded());
    EXPECT_TRUE(log.Contains("text is drawn as boxes"));
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // After a failure the decoder moves on by one byte. In E2 82 z, E2 lacks its second
    // continuation byte and gives one U+FFFD, the stray 82 gives another, and z survives. The
    // letter z also ends the hex escape, which would swallow a following hex digit.
    const Case cases[] = {
        {"abc", U"abc"},
        {"Привет", U"Привет"},
        {"€✓", U"€✓"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},
        {"a\xD0", U"a\uFFFD"},            // truncated sequence at the end
        {"\xE2\x82z", U"\uFFFD\uFFFDz"},  // bad continuation
    };
    for (const Case& c : cases) EXPECT_EQ(Font::DecodeUtf8(c.in), c.out) << c.in;
}

// Worked per channel, alpha included: red 0.5 * 0.5 + 0.1 = 0.35, green 0.4 * 1 + 0 = 0.4, blue 1
// * 0 + 0.2 = 0.2, alpha 1 * 0.5 + 0 = 0.5. ColorSlot returns a writable pointer, null for an
// unknown name, so check it before dereferencing an unfamiliar one.
TEST(Material, FinalColourIsBaseTimesMultPlusAdd) {
    Material m;
    m.BaseColor = {0.5f, 0.4f, 1.0f, 1.0f};
    *m.ColorSlot("_MultColor") = {0.5f, 1.0f, 0.0f, 0.5f};
    *m.ColorSlot("_AddColor") = {0.1f, 0.0f, 0.2f, 0.0f};
    Color c = m.FinalColor();
    EXPECT_NEAR(c.R, 0.35f, 1e-6);
    EXPECT_NEAR(c.G, 0.4f, 1e-6);
    EXPECT_NEAR(c.B, 0.2f, 1e-6);
    EXPECT_NEAR(c.A, 0.5f, 1e-6);
    EXPECT_EQ(m.ColorSlot("_Nope"), nullptr);
}

TEST(Window, KeyNamesUseOurVocabulary) {
    // Caps Lock stands for keys outside the vocabulary, which yield an empty name.
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_w, "w"},           {SDLK_SPACE, "space"}, {SDLK_LCTRL, "leftCtrl"}, {SDLK_LSHIFT, "leftShift"},
        {SDLK_ESCAPE, "escape"}, {SDLK_F1, "f1"},       {SDLK_F11, "f11"},        {SDLK_7, "7"},
        {SDLK_UP, "upArrow"},    {SDLK_CAPSLOCK, ""},
    };
    for (auto [key, name] : cases) EXPECT_EQ(KeyName(key), name);
    EXPECT_EQ(ControllerAxisName(SDL_CONTROLLER_AXIS_LEFTY), "leftY");
    EXPECT_EQ(ControllerButtonName(SDL_CONTROLLER_BUTTON_A), "a");
}
