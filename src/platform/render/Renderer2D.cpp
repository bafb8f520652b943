/*
 * Queues coloured, textured triangles in screen pixels and sends them to GL in batches. Begin sets
 * the GL state and empties the queue, Draw turns one image into vertices, and End sends what is
 * left; the text, sprite and list calls go through Draw. Before pushing vertices Draw asks for a
 * texture slot, which is stamped on each vertex, so several textures share one draw call and
 * submission order is kept. The built-in shapes are computed on the CPU when the renderer is
 * constructed.
 */
#include "platform/render/Renderer2D.h"

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteSheets.h"
#include "platform/render/detail/Gl.h"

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
    int X, Y;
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
        // qx and qy measure how far the point lies outside an inner box of half-size 31 - 20 = 11,
        // and must fit within the corner radius. At dx = 31, dy = 11 they are 20 and 0, and 400 <=
        // 400 is inside; at dx = dy = 31 the sum is 800, so the corner is cut off.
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

// Pixels become clip coordinates here: x = 0 maps to -1 and x = uScreen.x to 1. The slot travels
// as a float, so 0.5 is added before truncating to round it, and it is passed flat because a
// blended slot would pick the wrong texture.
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
// vertex, so switching between text and sprites does not end a batch. Compiled once per number
// of textures (SLOTS): the software rasteriser samples every texture the shader names for every
// pixel, so a batch of two pays for two.
const char* const SpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform sampler2D uTexture3;
out vec4 fragColor;
void main() {
#if SLOTS == 1
    vec4 t = texture(uTexture0, vUv);
#elif SLOTS == 2
    vec4 t = vSlot == 0 ? texture(uTexture0, vUv) : texture(uTexture1, vUv);
#elif SLOTS == 3
    vec4 t = vSlot == 0 ? texture(uTexture0, vUv)
           : vSlot == 1 ? texture(uTexture1, vUv)
                        : texture(uTexture2, vUv);
#else
    vec4 t = vSlot == 0 ? texture(uTexture0, vUv)
           : vSlot == 1 ? texture(uTexture1, vUv)
           : vSlot == 2 ? texture(uTexture2, vUv)
                        : texture(uTexture3, vUv);
#endif
    fragColor = t * vColor;
}
)";

// The constructor describes these fields by offset for shader locations 0 to 3, so a changed field
// needs a matching change there and in SpriteVertex.
struct Vertex2D {
    Vec2 Position;
    Vec2 Uv;
    Vec4 Color;
    float Slot;
};

// Tied to the four samplers in SpriteFragment, its SLOTS branches and the name list in Flush; a
// larger value needs all three extended.
constexpr std::size_t TexturesPerBatch = 4;

// Where a ray from the square's centre at angle a (radians) leaves the unit square.
Vec2 SquareEdge(float a) {
    Vec2 d{std::cos(a), std::sin(a)};
    // The larger of |cos| and |sin| is at least about 0.707, so the division never meets zero. At
    // 45 degrees t = 0.5 / 0.707 = 0.707 and the result is the corner (1, 1); at -90 degrees it is
    // (0.5, 0).
    float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f, 0.5f) + d * t;
}
// One step of Font::DecodeUtf8 (same replacement rules), so drawing text builds no string.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a stray
    // continuation byte or an impossible lead. For C3 A9, extra is 1, the lead contributes 3, and
    // (3 << 6) | 0x29 gives U+00E9 with i moved on by 2.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // i must be below s.size() on entry. A sequence cut off by the end of the text consumes just
    // its first byte, like other malformed input, so i grows on each call and the loop in DrawText
    // ends.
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
        // White's cell is on the grid's diagonal, so one value serves both axes: 32 / 256 to 33 /
        // 256. Moving the cell off the diagonal would need a separate v.
        float m = static_cast<float>(c.X * Cell + Cell / 2);
        return {m / s, m / s, (m + 1) / s, (m + 1) / s};
    }
    // Half a texel in from the cell's edge: bilinear filtering at the edge would otherwise blend
    // in the neighbouring cell (the opaque white one, beside the circle), a one-pixel line along
    // the quad's side.
    const float inset = 0.5f;
    // For Circle, cell (1, 0), u runs from 64.5 / 256 to 127.5 / 256: 63 texels, the span Draw
    // divides by when nine-slicing.
    return {(static_cast<float>(c.X * Cell) + inset) / s, (static_cast<float>(c.Y * Cell) + inset) / s,
            (static_cast<float>(c.X * Cell + Cell) - inset) / s,
            (static_cast<float>(c.Y * Cell + Cell) - inset) / s};
}

// The rounded shape starts 1 px into its cell and its corner arc ends 20 px later, so 22 px takes
// in the whole curve and the stretched middle samples straight edges. Zero makes Draw skip
// nine-slicing for the other shapes.
float SpriteAtlasImage::Border(BuiltinSprite sprite) const {
    return sprite == BuiltinSprite::RoundedRect ? 22.0f : 0.0f;
}

SpriteAtlasImage SpriteAtlasImage::Build() {
    SpriteAtlasImage image;
    image.Rgba.assign(static_cast<std::size_t>(Size) * Size * 4, 0);
    // Colour is white even where alpha stays 0, so filtering across a shape's edge fades its alpha
    // without darkening it toward black.
    for (std::size_t i = 0; i < image.Rgba.size(); i += 4)
        image.Rgba[i] = image.Rgba[i + 1] = image.Rgba[i + 2] = 255;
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
                const auto px = static_cast<std::size_t>(c.X * Cell + x),
                           py = static_cast<std::size_t>(c.Y * Cell + y);
                // With 8 of the 16 samples inside, 0.5 * 255 = 127.5 rounds to an alpha of 128.
                image.Rgba[(py * Size + px) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(sum / 16.0f * 255.0f));
            }
        }
    }
    return image;
}

// Writes triangles in the unit square with y up. An Amount of 0 or less leaves the list empty,
// except for FillMethod::None, which ignores Amount. Origins other than 1 count as 0 for the
// straight fills.
void FillTriangles(const Fill& fill, FillTriangleList& out) {
    out.Count = 0;
    const float a = Math::Clamp01(fill.Amount);
    auto push = [&out](Vec2 p) {
        if (out.Count < FillTriangleList::Capacity) out.Corners[out.Count++] = p;
    };
    auto rect = [&push](float x0, float y0, float x1, float y1) {
        for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
            push(p);
    };
    switch (fill.Method) {
        case FillMethod::None:
            rect(0, 0, 1, 1);
            return;
        case FillMethod::Horizontal:
            if (a <= 0) return;
            if (fill.Origin == 1)
                rect(1 - a, 0, 1, 1);
            else
                rect(0, 0, a, 1);
            return;
        case FillMethod::Vertical:
            if (a <= 0) return;
            if (fill.Origin == 1)
                rect(0, 1 - a, 1, 1);
            else
                rect(0, 0, 1, a);
            return;
        case FillMethod::Radial360: {
            if (a <= 0) return;
            // Start angles for bottom, right, top and left. With y up a negative sweep runs
            // clockwise, so from the bottom it heads for the left side first.
            const float starts[4] = {-90, 0, 90, 180};
            const float start = starts[std::clamp(fill.Origin, 0, 3)] * Math::Deg2Rad;
            const float sweep = a * 2 * Math::Pi * (fill.Clockwise ? -1.0f : 1.0f);
            // Split the sweep at the square's corners so each triangle lies against one edge. A sweep of
            // at most one turn passes at most four corners, so the list below never fills up.
            std::array<float, FillTriangleList::Capacity / 3 + 1> angles{};
            std::size_t count = 0;
            angles[count++] = start;
            const float step = Math::Pi / 2;
            // The square's corners lie at 45 + 90k degrees; this range spans -675 to 765, enough
            // for a full turn either way from each start.
            for (int k = -8; k <= 8; ++k) {
                float corner = Math::Pi / 4 + static_cast<float>(k) * step;
                // Dividing by the signed sweep makes rel positive in both directions. The small
                // margins drop a corner that coincides with the sweep's end, which would add an
                // empty triangle, and count + 1 keeps a place for the end angle.
                float rel = (corner - start) / sweep;  // 0..1 along the sweep
                if (rel > 1e-5f && rel < 1 - 1e-5f && count + 1 < angles.size()) angles[count++] = corner;
            }
            // A handful of corners: insertion sort by position along the sweep.
            for (std::size_t i = 2; i < count; ++i) {
                // Corners were found in rising angle, which is backwards for a clockwise sweep.
                // Half a turn clockwise from the bottom finds -225 then -135 and must end as -90,
                // -135, -225, -270, giving three triangles. Index 0 is the start angle and stays
                // put.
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
    std::array<gl::ShaderProgram, TexturesPerBatch> Programs;  // by the batch's texture count

    // GLSL wants #version ahead of other code, so it and the SLOTS define are put in front of
    // SpriteFragment, which has neither.
    static gl::ShaderProgram MakeProgram(std::size_t textures) {
        return gl::ShaderProgram(
            "sprite", SpriteVertex,
            "#version 330 core\n#define SLOTS " + std::to_string(textures) + "\n" + SpriteFragment);
    }
    gl::Handle Vao, Vbo;
    gl::Texture AtlasTexture;
    SpriteAtlasImage Atlas;
    std::vector<Vertex2D> Vertices;
    // GL names, not owners: a texture used in a draw must stay alive until its batch is flushed,
    // at the latest in End.
    std::array<unsigned int, TexturesPerBatch> Textures{};
    std::size_t TextureCount = 0;
    float CurrentSlot = 0;
    Vec2 Screen{1, 1};
    bool InFrame = false;
    std::size_t Batches = 0;
    bool ReportedOutsideFrame = false;
    SpriteResolver Resolver;
    std::set<std::string, std::less<>> ReportedSheets;
    struct SheetTexture {
        std::uint64_t Generation = 0;
        gl::Texture Texture;
    };
    // A std::map keeps its nodes in place as others are added, so the texture pointers handed out
    // by ResolveSheet stay usable.
    std::map<std::string, SheetTexture, std::less<>> SheetTextures;

    // A registered pixel sheet, uploaded on first use (and again after it is replaced).
    bool ResolveSheet(std::string_view sheet, int index, SpriteRef& out) {
        const SpriteSheetImage* image = SpriteSheets::Find(sheet);
        if (!image) return false;
        const std::uint64_t generation = SpriteSheets::Generation(sheet);
        auto it = SheetTextures.find(sheet);
        if (it == SheetTextures.end()) it = SheetTextures.emplace(std::string(sheet), SheetTexture{}).first;
        // A new entry starts at generation 0, so the first upload relies on a registered sheet
        // having a different value. The generation is stored even if the texture turns out
        // invalid, so a failed upload is not repeated until it changes.
        if (it->second.Generation != generation) {
            gl::TextureDef def;
            def.Width = image->Width;
            def.Height = image->Height;
            def.Mipmaps = true;
            def.Pixels = image->Rgba.data();
            it->second.Texture = gl::Texture(def);
            it->second.Generation = generation;
        }
        if (!it->second.Texture.Valid() || !image->Region(index, out.Uv)) return false;
        out.Texture = &it->second.Texture;
        return true;
    }

    void Flush() {
        // A batch of n textures uses Programs[n - 1]. A missing variant is compiled here, but only
        // when the four-texture one is valid, so nothing is compiled after a construction without
        // a context.
        gl::ShaderProgram& Program = Programs[std::max<std::size_t>(TextureCount, 1) - 1];
        if (!Program.Valid() && Programs.back().Valid())
            Program = MakeProgram(std::max<std::size_t>(TextureCount, 1));
        if (Vertices.empty() || !Program.Valid()) {
            Vertices.clear();
            TextureCount = 0;
            return;
        }
        Program.Use();
        Program.Set("uScreen", Screen);
        static constexpr const char* samplers[TexturesPerBatch] = {"uTexture0", "uTexture1", "uTexture2",
                                                                   "uTexture3"};
        for (std::size_t i = 0; i < TexturesPerBatch; ++i) {
            Program.Set(samplers[i], static_cast<int>(i));
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
            // Units beyond TextureCount get the first texture, so none keeps a leftover. Binding
            // anew on each flush also means that bindings changed by uploads between draws do not
            // matter.
            glBindTexture(GL_TEXTURE_2D, i < TextureCount ? Textures[i] : Textures[0]);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(Vao.Name());
        glBindBuffer(GL_ARRAY_BUFFER, Vbo.Name());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(Vertex2D)),
                     Vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(Vertices.size()));
        glBindVertexArray(0);
        Vertices.clear();
        TextureCount = 0;
        ++Batches;
    }

    // Picks the batch's slot for a texture; a fifth texture starts a new batch.
    void UseTexture(unsigned int name) {
        for (std::size_t i = 0; i < TextureCount; ++i)
            if (Textures[i] == name) {
                CurrentSlot = static_cast<float>(i);
                return;
            }
        // This must come before the new vertices are pushed: the queued ones still refer to the
        // four old slots. After the flush TextureCount is 0 and the new texture takes slot 0.
        if (TextureCount == TexturesPerBatch) Flush();
        Textures[TextureCount] = name;
        CurrentSlot = static_cast<float>(TextureCount);
        ++TextureCount;
    }

    // Pushes triangles given in the rect's unit square, mapping uv across `uv` and rotating about the pivot.
    void Push(std::span<const Vec2> unit, const ImageDraw& d, const Vec4& uv) {
        const Vec2 origin{d.Rect.X, d.Rect.Y}, size{d.Rect.Width, d.Rect.Height};
        const Vec2 pivot = origin + size * d.Pivot;
        const float c = std::cos(d.Rotation * Math::Deg2Rad), s = std::sin(d.Rotation * Math::Deg2Rad);
        const Vec4 color{d.Color.R, d.Color.G, d.Color.B, d.Color.A};
        for (const Vec2& p : unit) {
            // Rotation turns offsets from the pivot, counter-clockwise with y up: at 90 degrees
            // (10, 0) becomes (0, 10). The uv below comes from the unrotated p, so the picture
            // turns with its rectangle.
            Vec2 local = origin + size * p - pivot;
            Vec2 pos = pivot + Vec2(local.x * c - local.y * s, local.x * s + local.y * c);
            Vertices.push_back(
                {pos, {uv.x + (uv.z - uv.x) * p.x, uv.y + (uv.w - uv.y) * p.y}, color, CurrentSlot});
        }
    }
};

Renderer2D::Renderer2D() : _impl(std::make_unique<Impl>()) {
    _impl->Atlas = SpriteAtlasImage::Build();
    if (!gl::ContextAlive()) {
        Log::Error("Renderer2D created without a GL context; the UI will not be drawn");
        return;
    }
    // The four-texture one now (it tells whether the UI can be drawn at all), the others when a
    // batch first needs them: each compiled program costs the software rasteriser memory.
    _impl->Programs.back() = Impl::MakeProgram(TexturesPerBatch);
    _impl->AtlasTexture = gl::Texture(gl::TextureDef{.Width = SpriteAtlasImage::Size,
                                                     .Height = SpriteAtlasImage::Size,
                                                     .Pixels = _impl->Atlas.Rgba.data()});
    _impl->Vao = gl::Make(gl::ObjectKind::VertexArray);
    _impl->Vbo = gl::Make(gl::ObjectKind::Buffer);
    glBindVertexArray(_impl->Vao.Name());
    glBindBuffer(GL_ARRAY_BUFFER, _impl->Vbo.Name());
    static constexpr gl::VertexAttribute Attributes[] = {
        {.Location = 0, .Components = 2, .Offset = offsetof(Vertex2D, Position)},
        {.Location = 1, .Components = 2, .Offset = offsetof(Vertex2D, Uv)},
        {.Location = 2, .Components = 4, .Offset = offsetof(Vertex2D, Color)},
        {.Location = 3, .Components = 1, .Offset = offsetof(Vertex2D, Slot)},
    };
    // The vertex array records this layout with the buffer bound above, so the buffer has to be
    // bound first and Flush need not describe the attributes again.
    gl::ApplyVertexLayout({.Stride = sizeof(Vertex2D), .Attributes = Attributes});
    glBindVertexArray(0);
}

Renderer2D::~Renderer2D() = default;

bool Renderer2D::Valid() const {
    return _impl->Programs.back().Valid();
}
Vec2 Renderer2D::ScreenSize() const {
    return _impl->Screen;
}
// Begin sets this to zero, so read it after End; within a frame it counts the batches flushed so
// far.
std::size_t Renderer2D::BatchesLastFrame() const {
    return _impl->Batches;
}

void Renderer2D::Begin(Vec2 screenSize) {
    // At least 1 by 1, since the vertex shader divides by it.
    _impl->Screen = glm::max(screenSize, Vec2(1, 1));
    // Set even without a valid program, so that Draw then returns quietly instead of reporting a
    // call outside the frame.
    _impl->InFrame = true;
    _impl->Batches = 0;
    _impl->Vertices.clear();
    _impl->TextureCount = 0;
    if (!Valid()) return;
    // Pixels go to whichever target is bound when a batch is flushed, not when Draw is called, so
    // the target must stay bound until End.
    glViewport(0, 0, static_cast<GLsizei>(_impl->Screen.x), static_cast<GLsizei>(_impl->Screen.y));
    glDisable(GL_DEPTH_TEST);
    // An image with one negative side has reversed winding, which culling could remove.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that coverage adds up in an offscreen target: half-transparent over
    // empty gives 0.5, where GL_SRC_ALPHA would give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer2D::End() {
    if (!_impl->InFrame) return;
    _impl->Flush();
    _impl->InFrame = false;
    // Depth testing and culling stay off; code that draws after this has to set them itself if it
    // needs them.
    if (Valid()) glDisable(GL_BLEND);
}

void Renderer2D::Draw(const ImageDraw& d) {
    if (!_impl->InFrame) {
        if (!_impl->ReportedOutsideFrame) Log::Error("Renderer2D::Draw outside Begin/End; ignored");
        _impl->ReportedOutsideFrame = true;
        return;
    }
    if (!Valid() || d.Color.A <= 0 || d.Rect.Width == 0 || d.Rect.Height == 0) return;
    const bool builtin = d.Texture == nullptr;
    if (!builtin && !d.Texture->Valid()) return;
    _impl->UseTexture(builtin ? _impl->AtlasTexture.Name() : d.Texture->Name());
    const Vec4 uv = builtin ? _impl->Atlas.Region(d.Sprite) : d.Uv;
    if (builtin && d.SliceBorder > 0 && _impl->Atlas.Border(d.Sprite) > 0) {
        // Nine-slice: corners keep their size on screen, edges and centre stretch.
        const float bx = std::min(d.SliceBorder, std::fabs(d.Rect.Width) * 0.5f) / d.Rect.Width;
        // The border is capped at half the side so opposite corners cannot overlap. A 200 by 100
        // rect with border 30 gives bx = 0.15 and by = 0.3.
        const float by = std::min(d.SliceBorder, std::fabs(d.Rect.Height) * 0.5f) / d.Rect.Height;
        // The atlas border as a fraction of the sprite's uv span: 22 / 256 over 63 / 256 is about
        // 0.349. It serves both axes because the cell is square.
        const float bu =
            _impl->Atlas.Border(d.Sprite) / static_cast<float>(SpriteAtlasImage::Size) / (uv.z - uv.x);
        const float xs[4] = {0, bx, 1 - bx, 1}, us[4] = {0, bu, 1 - bu, 1};
        const float ys[4] = {0, by, 1 - by, 1}, vs[4] = {0, bu, 1 - bu, 1};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Positions in the unit square, and the matching atlas uv for each corner.
                const Vec2 p0{xs[i], ys[j]}, p1{xs[i + 1], ys[j + 1]};
                const Vec2 t0{us[i], vs[j]}, t1{us[i + 1], vs[j + 1]};
                const Vec2 pos[6] = {p0, {p1.x, p0.y}, p1, p0, p1, {p0.x, p1.y}};
                const Vec2 tex[6] = {t0, {t1.x, t0.y}, t1, t0, t1, {t0.x, t1.y}};
                // Push derives uv from the position, which would stretch the corners here; first
                // marks the six new vertices so their uv can be overwritten.
                const std::size_t first = _impl->Vertices.size();
                _impl->Push(pos, d, uv);
                for (int k = 0; k < 6; ++k) {
                    auto& v = _impl->Vertices[first + static_cast<std::size_t>(k)];
                    v.Uv = {uv.x + (uv.z - uv.x) * tex[k].x, uv.y + (uv.w - uv.y) * tex[k].y};
                }
            }
        }
        return;
    }
    FillTriangleList triangles;
    FillTriangles(d.Fill, triangles);
    _impl->Push(triangles.Points(), d, uv);
}

void Renderer2D::DrawRect(const ScreenRect& rect, Color color) {
    ImageDraw d;
    d.Rect = rect;
    d.Color = color;
    Draw(d);
}

// SliceBorder stays 0, so a RoundedRect drawn this way stretches its corners with the rect and
// follows the fill.
void Renderer2D::DrawSprite(const ScreenRect& rect, BuiltinSprite sprite, Color color, const Fill& fill) {
    ImageDraw d;
    d.Rect = rect;
    d.Sprite = sprite;
    d.Color = color;
    d.Fill = fill;
    Draw(d);
}

float Renderer2D::DrawText(const Font& font, std::string_view utf8, Vec2 baseline, float size, Color color) {
    Vec2 pen = baseline;
    float widest = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, i);
        if (cp == U'\n') {
            widest = std::max(widest, pen.x - baseline.x);
            // y points up, so the next line is lower by the line height. Two lines with advances
            // of 20 and 8 return 20.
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
    // Glyph offsets and sizes are scaled from the baked size; drawn at 24 from a font baked at 48
    // they are halved.
    const float scale = size / font.BakeSize();
    const gl::Texture* atlas = font.AtlasTexture();
    const Glyph* g = font.Find(cp);
    if (!g) g = font.Find(0xFFFD);
    if (atlas && g) {
        if (g->Size.x <= 0 || g->Size.y <= 0) return;
        ImageDraw d;
        d.Rect = {pen.x + g->Offset.x * scale, pen.y + g->Offset.y * scale, g->Size.x * scale,
                  g->Size.y * scale};
        d.Texture = atlas;
        d.Uv = g->Uv;
        d.Color = color;
        Draw(d);
        return;
    }
    // No usable font: a box per character keeps the layout readable.
    const float advance = font.Advance(cp, size);
    Color box = color;
    box.A *= 0.6f;
    // Margins of 15% on either side: with an advance of 10 the box covers 1.5 to 8.5, so
    // neighbours stay apart.
    DrawRect({pen.x + advance * 0.15f, pen.y, advance * 0.7f, font.Ascent(size) * 0.85f}, box);
}

void Renderer2D::SetSpriteResolver(SpriteResolver resolver) {
    _impl->Resolver = std::move(resolver);
}

// Sprite names are tried as built-in shapes first, then as registered sheets, then through the
// resolver, so an earlier source hides a later one of the same name.
void Renderer2D::DrawList(const UiDrawList& list, const Font& font) {
    for (const UiDrawItem& item : list) {
        switch (item.Kind) {
            case UiDrawItem::Kind::Glyph:
                DrawGlyph(font, item.Codepoint, item.Baseline, item.FontSize, item.Color);
                break;
            case UiDrawItem::Kind::Rect:
            case UiDrawItem::Kind::Sprite: {
                ImageDraw d;
                d.Rect = {item.Rect.X, item.Rect.Y, item.Rect.Width, item.Rect.Height};
                d.Color = item.Color;
                // The cast relies on FillMethod and the item's value using the same numbers.
                d.Fill = {static_cast<FillMethod>(item.FillMethod), item.FillAmount, item.FillOrigin,
                          item.FillClockwise};
                if (item.Kind == UiDrawItem::Kind::Sprite) {
                    SpriteRef ref;
                    // Left uninitialised: it is read only after BuiltinSpriteByName has returned
                    // true and written it.
                    BuiltinSprite builtin;
                    if (BuiltinSpriteByName(item.Sheet, builtin)) {
                        ref.Sprite = builtin;
                        // Rounded panels keep round corners at any size.
                        if (builtin == BuiltinSprite::RoundedRect)
                            ref.SliceBorder =
                                std::min(std::fabs(item.Rect.Width), std::fabs(item.Rect.Height)) * 0.3f;
                    } else if (!_impl->ResolveSheet(item.Sheet, item.Sprite, ref) &&
                               !(_impl->Resolver && _impl->Resolver(item.Sheet, item.Sprite, ref))) {
                        if (_impl->ReportedSheets.insert(std::string(item.Sheet)).second)
                            Log::Warning(
                                "Sprite sheet '{}' is not loaded; its sprites are drawn as plain rects",
                                item.Sheet);
                        // Discards whatever a failed lookup may have written, so the defaults give
                        // the white sprite.
                        ref = SpriteRef{};
                    }
                    d.Texture = ref.Texture;
                    d.Sprite = ref.Sprite;
                    d.Uv = ref.Uv;
                    d.SliceBorder = ref.SliceBorder;
                }
                Draw(d);
                break;
            }
        }
    }
}

}  // namespace platform
