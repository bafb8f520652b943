#include "platform/render/Renderer2D.h"

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteSheets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace platform {

namespace {
constexpr int Cell = 64;

struct CellPos {
    int x, y;
};
CellPos CellOf(BuiltinSprite s) {
    switch (s) {
        case BuiltinSprite::White:
            return {0, 0};
        case BuiltinSprite::Circle:
            return {1, 0};
        case BuiltinSprite::RoundedRect:
            return {2, 0};
        case BuiltinSprite::Ring:
            return {3, 0};
        case BuiltinSprite::Arrow:
            return {0, 1};
        case BuiltinSprite::SoftCircle:
            return {1, 1};
    }
    return {0, 0};
}

// Coverage of one shape at a cell-local point; the shape spans 1..63 of the 64 px cell.
float Inside(BuiltinSprite s, float x, float y) {
    const float cx = 32, cy = 32;
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    switch (s) {
        case BuiltinSprite::White:
            return 1;
        case BuiltinSprite::Circle:
            return r <= 31 ? 1.0f : 0.0f;
        case BuiltinSprite::Ring:
            return (r <= 31 && r >= 23) ? 1.0f : 0.0f;
        case BuiltinSprite::RoundedRect: {
            const float radius = 20, half = 31;
            float qx = std::max(std::fabs(dx) - (half - radius), 0.0f);
            float qy = std::max(std::fabs(dy) - (half - radius), 0.0f);
            return (std::fabs(dx) <= half && std::fabs(dy) <= half && qx * qx + qy * qy <= radius * radius)
                       ? 1.0f
                       : 0.0f;
        }
        case BuiltinSprite::Arrow: {
            // Pointing up: a head over a stem.
            if (y >= 30 && y <= 63) {
                float halfWidth = 31.0f * (63.0f - y) / 33.0f;
                return std::fabs(dx) <= halfWidth ? 1.0f : 0.0f;
            }
            return (y >= 2 && y < 30 && std::fabs(dx) <= 10) ? 1.0f : 0.0f;
        }
        case BuiltinSprite::SoftCircle: {
            float t = Math::Clamp01(1.0f - r / 31.0f);
            return t * t * (3 - 2 * t);
        }
    }
    return 0;
}

const char* const SpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// One batch samples up to four textures (the sprite atlas, the font atlas, pictures), picked per
// vertex, so switching between text and sprites does not end a batch.
const char* const SpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
out vec4 fragColor;
void main() {
    vec4 t = vSlot == 0 ? texture(uTexture0, vUv)
           : vSlot == 1 ? texture(uTexture1, vUv)
           : vSlot == 2 ? texture(uTexture2, vUv)
                        : texture(uTexture3, vUv);
    fragColor = t * vColor;
}
)";

struct Vertex2D {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
    float slot;
};

constexpr std::size_t TexturesPerBatch = 4;

// Where a ray from the square's centre at angle a (radians) leaves the unit square.
Vec2 SquareEdge(float a) {
    Vec2 d{std::cos(a), std::sin(a)};
    float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f, 0.5f) + d * t;
}
// One step of Font::DecodeUtf8 (same replacement rules), so drawing text builds no string.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}
}  // namespace

bool BuiltinSpriteByName(std::string_view name, BuiltinSprite& out) {
    static const std::pair<std::string_view, BuiltinSprite> names[] = {
        {"white", BuiltinSprite::White},
        {"circle", BuiltinSprite::Circle},
        {"roundedRect", BuiltinSprite::RoundedRect},
        {"ring", BuiltinSprite::Ring},
        {"arrow", BuiltinSprite::Arrow},
        {"softCircle", BuiltinSprite::SoftCircle}};
    for (const auto& [n, s] : names)
        if (n == name) {
            out = s;
            return true;
        }
    return false;
}

Vec4 SpriteAtlasImage::Region(BuiltinSprite sprite) const {
    const CellPos c = CellOf(sprite);
    const float s = static_cast<float>(Size);
    if (sprite == BuiltinSprite::White) {  // sample the middle so filtering never reaches an edge
        float m = static_cast<float>(c.x * Cell + Cell / 2);
        return {m / s, m / s, (m + 1) / s, (m + 1) / s};
    }
    // Half a texel in from the cell's edge: bilinear filtering at the edge would otherwise blend
    // in the neighbouring cell (the opaque white one, beside the circle), a one-pixel line along
    // the quad's side.
    const float inset = 0.5f;
    return {(static_cast<float>(c.x * Cell) + inset) / s, (static_cast<float>(c.y * Cell) + inset) / s,
            (static_cast<float>(c.x * Cell + Cell) - inset) / s,
            (static_cast<float>(c.y * Cell + Cell) - inset) / s};
}

float SpriteAtlasImage::Border(BuiltinSprite sprite) const {
    return sprite == BuiltinSprite::RoundedRect ? 22.0f : 0.0f;
}

SpriteAtlasImage SpriteAtlasImage::Build() {
    SpriteAtlasImage image;
    image.rgba.assign(static_cast<std::size_t>(Size) * Size * 4, 0);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    const BuiltinSprite all[] = {BuiltinSprite::White, BuiltinSprite::Circle, BuiltinSprite::RoundedRect,
                                 BuiltinSprite::Ring,  BuiltinSprite::Arrow,  BuiltinSprite::SoftCircle};
    for (BuiltinSprite s : all) {
        const CellPos c = CellOf(s);
        for (int y = 0; y < Cell; ++y) {
            for (int x = 0; x < Cell; ++x) {
                // 4×4 samples per pixel for smooth edges.
                float sum = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        sum += Inside(s, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                      static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
                const auto px = static_cast<std::size_t>(c.x * Cell + x),
                           py = static_cast<std::size_t>(c.y * Cell + y);
                image.rgba[(py * Size + px) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(sum / 16.0f * 255.0f));
            }
        }
    }
    return image;
}

void FillTriangles(const Fill& fill, FillTriangleList& out) {
    out.count = 0;
    const float a = Math::Clamp01(fill.amount);
    auto push = [&out](Vec2 p) {
        if (out.count < FillTriangleList::Capacity) out.points[out.count++] = p;
    };
    auto rect = [&push](float x0, float y0, float x1, float y1) {
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
            push(p);
    };
    switch (fill.method) {
        case FillMethod::None:
            rect(0, 0, 1, 1);
            return;
        case FillMethod::Horizontal:
            if (a <= 0) return;
            if (fill.origin == 1)
                rect(1 - a, 0, 1, 1);
            else
                rect(0, 0, a, 1);
            return;
        case FillMethod::Vertical:
            if (a <= 0) return;
            if (fill.origin == 1)
                rect(0, 1 - a, 1, 1);
            else
                rect(0, 0, 1, a);
            return;
        case FillMethod::Radial360: {
            if (a <= 0) return;
            const float starts[4] = {-90, 0, 90, 180};
            const float start = starts[std::clamp(fill.origin, 0, 3)] * Math::Deg2Rad;
            const float sweep = a * 2 * Math::Pi * (fill.clockwise ? -1.0f : 1.0f);
            // Split the sweep at the square's corners so each triangle lies against one edge. A sweep of
            // at most one turn passes at most four corners, so the list below never fills up.
            std::array<float, FillTriangleList::Capacity / 3 + 1> angles{};
            std::size_t count = 0;
            angles[count++] = start;
            const float step = Math::Pi / 2;
            for (int k = -8; k <= 8; ++k) {
                float corner = Math::Pi / 4 + static_cast<float>(k) * step;
                float rel = (corner - start) / sweep;  // 0..1 along the sweep
                if (rel > 1e-5f && rel < 1 - 1e-5f && count + 1 < angles.size()) angles[count++] = corner;
            }
            // A handful of corners: insertion sort by position along the sweep.
            for (std::size_t i = 2; i < count; ++i) {
                const float x = angles[i];
                std::size_t j = i;
                for (; j > 1 && (x - start) / sweep < (angles[j - 1] - start) / sweep; --j)
                    angles[j] = angles[j - 1];
                angles[j] = x;
            }
            angles[count++] = start + sweep;
            for (std::size_t i = 0; i + 1 < count; ++i) {
                push({0.5f, 0.5f});
                push(SquareEdge(angles[i]));
                push(SquareEdge(angles[i + 1]));
            }
            return;
        }
    }
}

std::vector<Vec2> FillTriangles(const Fill& fill) {
    FillTriangleList list;
    FillTriangles(fill, list);
    const std::span<const Vec2> points = list.Points();
    return {points.begin(), points.end()};
}

struct Renderer2D::Impl {
    gl::ShaderProgram program;
    gl::Handle vao, vbo;
    gl::Texture atlasTexture;
    SpriteAtlasImage atlas;
    std::vector<Vertex2D> vertices;
    std::array<unsigned int, TexturesPerBatch> textures{};
    std::size_t textureCount = 0;
    float currentSlot = 0;
    Vec2 screen{1, 1};
    bool inFrame = false;
    std::size_t batches = 0;
    bool reportedOutsideFrame = false;
    SpriteResolver resolver;
    std::set<std::string, std::less<>> reportedSheets;
    struct SheetTexture {
        std::uint64_t generation = 0;
        gl::Texture texture;
    };
    std::map<std::string, SheetTexture, std::less<>> sheetTextures;

    // A registered pixel sheet, uploaded on first use (and again after it is replaced).
    bool ResolveSheet(std::string_view sheet, int index, SpriteRef& out) {
        const SpriteSheetImage* image = SpriteSheets::Find(sheet);
        if (!image) return false;
        const std::uint64_t generation = SpriteSheets::Generation(sheet);
        auto it = sheetTextures.find(sheet);
        if (it == sheetTextures.end()) it = sheetTextures.emplace(std::string(sheet), SheetTexture{}).first;
        if (it->second.generation != generation) {
            gl::TextureDef def;
            def.width = image->width;
            def.height = image->height;
            def.mipmaps = true;
            def.pixels = image->rgba.data();
            it->second.texture = gl::Texture(def);
            it->second.generation = generation;
        }
        if (!it->second.texture.Valid() || !image->Region(index, out.uv)) return false;
        out.texture = &it->second.texture;
        return true;
    }

    void Flush() {
        if (vertices.empty() || !program.Valid()) {
            vertices.clear();
            textureCount = 0;
            return;
        }
        program.Use();
        program.Set("uScreen", screen);
        static constexpr const char* samplers[TexturesPerBatch] = {"uTexture0", "uTexture1", "uTexture2",
                                                                   "uTexture3"};
        for (std::size_t i = 0; i < TexturesPerBatch; ++i) {
            program.Set(samplers[i], static_cast<int>(i));
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            glBindTexture(GL_TEXTURE_2D, i < textureCount ? textures[i] : textures[0]);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao.Name());
        glBindBuffer(GL_ARRAY_BUFFER, vbo.Name());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex2D)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glBindVertexArray(0);
        vertices.clear();
        textureCount = 0;
        ++batches;
    }

    // Picks the batch's slot for a texture; a fifth texture starts a new batch.
    void UseTexture(unsigned int name) {
        for (std::size_t i = 0; i < textureCount; ++i)
            if (textures[i] == name) {
                currentSlot = static_cast<float>(i);
                return;
            }
        if (textureCount == TexturesPerBatch) Flush();
        textures[textureCount] = name;
        currentSlot = static_cast<float>(textureCount);
        ++textureCount;
    }

    // Pushes triangles given in the rect's unit square, mapping uv across `uv` and rotating about the pivot.
    void Push(std::span<const Vec2> unit, const ImageDraw& d, const Vec4& uv) {
        const Vec2 origin{d.rect.x, d.rect.y}, size{d.rect.width, d.rect.height};
        const Vec2 pivot = origin + size * d.pivot;
        const float c = std::cos(d.rotation * Math::Deg2Rad), s = std::sin(d.rotation * Math::Deg2Rad);
        const Vec4 color{d.color.r, d.color.g, d.color.b, d.color.a};
        for (const Vec2& p : unit) {
            Vec2 local = origin + size * p - pivot;
            Vec2 pos = pivot + Vec2(local.x * c - local.y * s, local.x * s + local.y * c);
            vertices.push_back(
                {pos, {uv.x + (uv.z - uv.x) * p.x, uv.y + (uv.w - uv.y) * p.y}, color, currentSlot});
        }
    }
};

Renderer2D::Renderer2D() : _impl(std::make_unique<Impl>()) {
    _impl->atlas = SpriteAtlasImage::Build();
    if (!gl::ContextAlive()) {
        Log::Error("Renderer2D created without a GL context; the UI will not be drawn");
        return;
    }
    _impl->program = gl::ShaderProgram("sprite", SpriteVertex, SpriteFragment);
    _impl->atlasTexture = gl::Texture(gl::TextureDef{.width = SpriteAtlasImage::Size,
                                                     .height = SpriteAtlasImage::Size,
                                                     .pixels = _impl->atlas.rgba.data()});
    _impl->vao = gl::Make(gl::ObjectKind::VertexArray);
    _impl->vbo = gl::Make(gl::ObjectKind::Buffer);
    glBindVertexArray(_impl->vao.Name());
    glBindBuffer(GL_ARRAY_BUFFER, _impl->vbo.Name());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<const void*>(offsetof(Vertex2D, slot)));
    glBindVertexArray(0);
}

Renderer2D::~Renderer2D() = default;

bool Renderer2D::Valid() const {
    return _impl->program.Valid();
}
Vec2 Renderer2D::ScreenSize() const {
    return _impl->screen;
}
std::size_t Renderer2D::BatchesLastFrame() const {
    return _impl->batches;
}

void Renderer2D::Begin(Vec2 screenSize) {
    _impl->screen = glm::max(screenSize, Vec2(1, 1));
    _impl->inFrame = true;
    _impl->batches = 0;
    _impl->vertices.clear();
    _impl->textureCount = 0;
    if (!Valid()) return;
    glViewport(0, 0, static_cast<GLsizei>(_impl->screen.x), static_cast<GLsizei>(_impl->screen.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer2D::End() {
    if (!_impl->inFrame) return;
    _impl->Flush();
    _impl->inFrame = false;
    if (Valid()) glDisable(GL_BLEND);
}

void Renderer2D::Draw(const ImageDraw& d) {
    if (!_impl->inFrame) {
        if (!_impl->reportedOutsideFrame) Log::Error("Renderer2D::Draw outside Begin/End; ignored");
        _impl->reportedOutsideFrame = true;
        return;
    }
    if (!Valid() || d.color.a <= 0 || d.rect.width == 0 || d.rect.height == 0) return;
    const bool builtin = d.texture == nullptr;
    if (!builtin && !d.texture->Valid()) return;
    _impl->UseTexture(builtin ? _impl->atlasTexture.Name() : d.texture->Name());
    const Vec4 uv = builtin ? _impl->atlas.Region(d.sprite) : d.uv;
    if (builtin && d.sliceBorder > 0 && _impl->atlas.Border(d.sprite) > 0) {
        // Nine-slice: corners keep their size on screen, edges and centre stretch.
        const float bx = std::min(d.sliceBorder, std::fabs(d.rect.width) * 0.5f) / d.rect.width;
        const float by = std::min(d.sliceBorder, std::fabs(d.rect.height) * 0.5f) / d.rect.height;
        const float bu =
            _impl->atlas.Border(d.sprite) / static_cast<float>(SpriteAtlasImage::Size) / (uv.z - uv.x);
        const float xs[4] = {0, bx, 1 - bx, 1}, us[4] = {0, bu, 1 - bu, 1};
        const float ys[4] = {0, by, 1 - by, 1}, vs[4] = {0, bu, 1 - bu, 1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Positions in the unit square, and the matching atlas uv for each corner.
                const Vec2 p0{xs[i], ys[j]}, p1{xs[i + 1], ys[j + 1]};
                const Vec2 t0{us[i], vs[j]}, t1{us[i + 1], vs[j + 1]};
                const Vec2 pos[6] = {p0, {p1.x, p0.y}, p1, p0, p1, {p0.x, p1.y}};
                const Vec2 tex[6] = {t0, {t1.x, t0.y}, t1, t0, t1, {t0.x, t1.y}};
                const std::size_t first = _impl->vertices.size();
                _impl->Push(pos, d, uv);
                for (int k = 0; k < 6; ++k) {
                    auto& v = _impl->vertices[first + static_cast<std::size_t>(k)];
                    v.uv = {uv.x + (uv.z - uv.x) * tex[k].x, uv.y + (uv.w - uv.y) * tex[k].y};
                }
            }
        }
        return;
    }
    FillTriangleList triangles;
    FillTriangles(d.fill, triangles);
    _impl->Push(triangles.Points(), d, uv);
}

void Renderer2D::DrawRect(const ScreenRect& rect, Color color) {
    ImageDraw d;
    d.rect = rect;
    d.color = color;
    Draw(d);
}

void Renderer2D::DrawSprite(const ScreenRect& rect, BuiltinSprite sprite, Color color, const Fill& fill) {
    ImageDraw d;
    d.rect = rect;
    d.sprite = sprite;
    d.color = color;
    d.fill = fill;
    Draw(d);
}

float Renderer2D::DrawText(const Font& font, std::string_view utf8, Vec2 baseline, float size, Color color) {
    Vec2 pen = baseline;
    float widest = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, pen.x - baseline.x);
            pen = {baseline.x, pen.y - font.LineHeight(size)};
            continue;
        }
        DrawGlyph(font, cp, pen, size, color);
        pen.x += font.Advance(cp, size);
    }
    return std::max(widest, pen.x - baseline.x);
}

void Renderer2D::DrawGlyph(const Font& font, char32_t cp, Vec2 pen, float size, Color color) {
    if (cp == U' ' || cp == U'\n') return;
    const float scale = size / font.BakeSize();
    const gl::Texture* atlas = font.AtlasTexture();
    const Glyph* g = font.Find(cp);
    if (!g) g = font.Find(0xFFFD);
    if (atlas && g) {
        if (g->size.x <= 0 || g->size.y <= 0) return;
        ImageDraw d;
        d.rect = {pen.x + g->offset.x * scale, pen.y + g->offset.y * scale, g->size.x * scale,
                  g->size.y * scale};
        d.texture = atlas;
        d.uv = g->uv;
        d.color = color;
        Draw(d);
        return;
    }
    // No usable font: a box per character keeps the layout readable.
    const float advance = font.Advance(cp, size);
    Color box = color;
    box.a *= 0.6f;
    DrawRect({pen.x + advance * 0.15f, pen.y, advance * 0.7f, font.Ascent(size) * 0.85f}, box);
}

void Renderer2D::SetSpriteResolver(SpriteResolver resolver) {
    _impl->resolver = std::move(resolver);
}

void Renderer2D::DrawList(const UiDrawList& list, const Font& font) {
    for (const UiDrawItem& item : list) {
        switch (item.kind) {
            case UiDrawItem::Kind::Glyph:
                DrawGlyph(font, item.codepoint, item.baseline, item.fontSize, item.color);
                break;
            case UiDrawItem::Kind::Rect:
            case UiDrawItem::Kind::Sprite: {
                ImageDraw d;
                d.rect = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
                d.color = item.color;
                d.fill = {static_cast<FillMethod>(item.fillMethod), item.fillAmount, item.fillOrigin,
                          item.fillClockwise};
                if (item.kind == UiDrawItem::Kind::Sprite) {
                    SpriteRef ref;
                    BuiltinSprite builtin;
                    if (BuiltinSpriteByName(item.sheet, builtin)) {
                        ref.sprite = builtin;
                        // Rounded panels keep round corners at any size.
                        if (builtin == BuiltinSprite::RoundedRect)
                            ref.sliceBorder =
                                std::min(std::fabs(item.rect.width), std::fabs(item.rect.height)) * 0.3f;
                    } else if (!_impl->ResolveSheet(item.sheet, item.sprite, ref) &&
                               !(_impl->resolver && _impl->resolver(item.sheet, item.sprite, ref))) {
                        if (_impl->reportedSheets.insert(std::string(item.sheet)).second)
                            Log::Warning(
                                "Sprite sheet '{}' is not loaded; its sprites are drawn as plain rects",
                                item.sheet);
                        ref = SpriteRef{};
                    }
                    d.texture = ref.texture;
                    d.sprite = ref.sprite;
                    d.uv = ref.uv;
                    d.sliceBorder = ref.sliceBorder;
                }
                Draw(d);
                break;
            }
        }
    }
}

}  // namespace platform
