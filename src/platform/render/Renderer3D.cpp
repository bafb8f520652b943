#include "platform/render/Renderer3D.h"

#include "platform/core/Log.h"
#include "platform/render/Frustum.h"
#include "platform/render/detail/Gl.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
// Per-instance attributes follow the mesh's position, normal and uv (locations 0..2).
constexpr GLuint ModelLocation = 3;         // 4 columns: 3..6
constexpr GLuint NormalMatrixLocation = 7;  // 3 columns: 7..9
constexpr GLuint ColorLocation = 10;        // the material's base colour
constexpr GLuint EmissionLocation = 11;     // rgb, w: unlit
constexpr GLuint SurfaceLocation = 12;      // smoothness, specular, fade
constexpr GLuint TintLocation = 13;         // per vertex, after the instance attributes
constexpr GLuint MultColorLocation = 14;    // "_MultColor"
constexpr GLuint AddColorLocation = 15;     // "_AddColor"
constexpr int ShadowMapSize = 1024;
constexpr float SnapTexels = 48;  // the shadowed region moves in steps of this many texels
// How far a round mesh's drawn outline may stray from its true shape before a finer stand-in is
// drawn: four pixels are hardly seen on a shaded curve at 720 lines (side by side with two, only
// the rim of a flat disc shows it), and every triangle costs the software rasteriser twice, once
// to set it up on the thread that issues the draws and once for the blocks of pixels it touches.
constexpr float OutlinePixels = 4.0f;
constexpr GLint ShadowUnit = 0;
// How far below the shadowed region's centre shadows are still cast, in metres.
constexpr float ShadowFloorDepth = 20;

const char* const LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in vec3 aSurface;
layout(location = 13) in vec4 aTint;
layout(location = 14) in vec4 aMultColor;
layout(location = 15) in vec4 aAddColor;
uniform mat4 uViewProjection;
// The ground's depth is laid down first by a shader that must land on exactly the same depths.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec3 vSurface;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    // The material's two tint inputs come per instance, so objects of one mesh that are tinted
    // apart (an egg flashing white on its stand) still share one draw.
    vColor = aColor * aTint * aMultColor + aAddColor;
    vEmission = aEmission;
    vSurface = aSurface;
    gl_Position = uViewProjection * world;
}
)";

// Compiled with FADE (objects dissolving at a draw distance) and without, because a shader that can
// discard loses the early depth test on software GL and shades every hidden pixel; and without
// SHADOWS for what lies wholly outside where shadows fall, and without FOG for what lies wholly
// nearer than the fog begins, because software GL runs both sides of a branch and pays for every
// step on every pixel (the map's filtered taps are the dearest).
const char* const LitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec3 vSurface;
uniform vec3 uToLight; // unit length
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start); 0 for no fog
uniform int uShadows;
uniform float uShadowStrength;
uniform vec3 uShadowFocus; // xyz centre of the shadowed region
uniform float uShadowRadius;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec4 fragColor;

// 4x4 ordered dither threshold in 0..1, from the bits of the pixel position.
float Dither(vec2 p) {
    ivec2 q = ivec2(p) & 3;
    int b = ((q.x ^ q.y) & 1) << 3 | (q.y & 1) << 2 | ((q.x ^ q.y) & 2) | (q.y & 2) >> 1;
    return (float(b) + 0.5) / 16.0;
}

float Sunlit(vec3 n) {
    // Looked up a little off the surface, so a face does not shadow itself in stripes. Worked
    // out here rather than handed down from the vertices: software GL sets up every value a
    // triangle hands down whether a pixel of it is shaded or not, on the thread that issues the
    // draws, and that thread is the one the frame waits for.
    vec3 p = (uLightViewProjection * vec4(vWorld + n * uShadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    // No test for the map's square: what lies outside it lies outside the circle shadows thin
    // out over as well, where the blend below gives full light whatever the taps say. Software
    // GL would pay for the test on every pixel. Only depth past the map's far end is held back.
    p.z = min(p.z, 1.0);
    // Two filtered taps across each other's gaps: each is a 2x2 compare blend, together a soft
    // edge about two texels wide. Every tap more costs the software rasteriser a tenth of a frame.
    float lit = texture(uShadowMap, p + vec3(-0.7, -0.35, 0.0) * uShadowTexel.xyx);
    lit += texture(uShadowMap, p + vec3(0.7, 0.35, 0.0) * uShadowTexel.xyx);
    lit *= 0.5;
    // Shadows thin out toward the edge of the shadowed region instead of ending on a line.
    vec2 e = (vWorld.xz - uShadowFocus.xz) / uShadowRadius;
    return mix(lit, 1.0, smoothstep(0.64, 1.0, dot(e, e)));
}

void main() {
#if FADE
    if (Dither(gl_FragCoord.xy) > vSurface.z) discard;
#endif
    vec3 colour = vColor.rgb;
    vec3 toEye = uCameraPosition - vWorld;
    float toEyeScale = inversesqrt(max(dot(toEye, toEye), 1e-8));
    float eyeDistance = dot(toEye, toEye) * toEyeScale;
    if (vEmission.w < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 l = uToLight;
        float ndl = dot(n, l);
        float sun = SHADOWS != 0 && uShadows != 0 && ndl > 0.0 ? mix(1.0, Sunlit(n), uShadowStrength / 0.6) : 1.0;
        sun = clamp(sun, 0.0, 1.0);
        // Wrapped lambert keeps the unlit side from going flat.
        float diffuse = max(ndl, 0.0) * 0.8 * sun + (ndl * 0.5 + 0.5) * 0.2 * mix(1.0, sun, 0.5);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(l + toEye * toEyeScale);
        float shininess = mix(8.0, 128.0, vSurface.x);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * vSurface.y * step(0.0, ndl) * sun;
        colour = colour * (ambient + uLightColor * diffuse) + uLightColor * highlight;
    }
    colour += vEmission.rgb;
#if FOG
    float f = clamp((eyeDistance - uFog.x) * uFog.y, 0.0, 1.0);
    colour = mix(colour, uFogColor, f * f);
#endif
    // Transparent objects fade out through their alpha instead (opaque ones have 1 here).
    fragColor = vec4(colour, vColor.a * (FADE != 0 ? 1.0 : vSurface.z));
}
)";

const char* const DepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// The ground's depth alone, before anything is shaded, so what lies under it (the buried half of
// a hill, the foot of a rock) is never shaded only to be covered; computed as the lit shader
// computes it, to the bit.
const char* const GroundDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* const DepthFragment = R"(#version 330 core
void main() {}
)";

const char* const BlobVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 10) in vec4 aColor; // a: opacity
uniform mat4 uViewProjection;
out vec2 vUv;
flat out float vOpacity;
void main() {
    vUv = aUv * 2.0 - 1.0;
    vOpacity = aColor.a;
    gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

const char* const BlobFragment = R"(#version 330 core
in vec2 vUv;
flat in float vOpacity;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = (1.0 - smoothstep(0.5, 1.0, r)) * vOpacity;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

struct GpuMesh {
    gl::Handle Vao;
    gl::Handle Vbo;
    gl::Handle Ibo;
    GLsizei Count = 0;
};

// What the shaders read per instance, laid out as the attributes above.
struct Instance {
    Mat4 Model;
    glm::mat3 NormalMatrix;
    Vec4 Color;
    Vec4 Emission;
    Vec3 Surface;
    Vec4 MultColor{1, 1, 1, 1};
    Vec4 AddColor{0, 0, 0, 0};
};

constexpr gl::VertexAttribute VertexAttributes[] = {
    {.Location = 0, .Components = 3, .Offset = offsetof(Vertex, Position)},
    {.Location = 1, .Components = 3, .Offset = offsetof(Vertex, Normal)},
    {.Location = 2, .Components = 2, .Offset = offsetof(Vertex, Uv)},
    {.Location = TintLocation, .Components = 4, .Offset = offsetof(Vertex, Tint)},
};
constexpr gl::VertexLayout VertexRecords{.Stride = sizeof(Vertex), .Attributes = VertexAttributes};

// Matrices are read a column at a time, one location per column.
constexpr gl::VertexAttribute InstanceAttributes[] = {
    {.Location = ModelLocation + 0, .Components = 4, .Offset = offsetof(Instance, Model) + 0 * sizeof(Vec4)},
    {.Location = ModelLocation + 1, .Components = 4, .Offset = offsetof(Instance, Model) + 1 * sizeof(Vec4)},
    {.Location = ModelLocation + 2, .Components = 4, .Offset = offsetof(Instance, Model) + 2 * sizeof(Vec4)},
    {.Location = ModelLocation + 3, .Components = 4, .Offset = offsetof(Instance, Model) + 3 * sizeof(Vec4)},
    {.Location = NormalMatrixLocation + 0,
     .Components = 3,
     .Offset = offsetof(Instance, NormalMatrix) + 0 * sizeof(Vec3)},
    {.Location = NormalMatrixLocation + 1,
     .Components = 3,
     .Offset = offsetof(Instance, NormalMatrix) + 1 * sizeof(Vec3)},
    {.Location = NormalMatrixLocation + 2,
     .Components = 3,
     .Offset = offsetof(Instance, NormalMatrix) + 2 * sizeof(Vec3)},
    {.Location = ColorLocation, .Components = 4, .Offset = offsetof(Instance, Color)},
    {.Location = EmissionLocation, .Components = 4, .Offset = offsetof(Instance, Emission)},
    {.Location = SurfaceLocation, .Components = 3, .Offset = offsetof(Instance, Surface)},
    {.Location = MultColorLocation, .Components = 4, .Offset = offsetof(Instance, MultColor)},
    {.Location = AddColorLocation, .Components = 4, .Offset = offsetof(Instance, AddColor)},
};
constexpr gl::VertexLayout InstanceRecords{
    .Stride = sizeof(Instance), .Attributes = InstanceAttributes, .Divisor = 1};

// A rectangle of shadow-map texels, half-open.
struct TexelRect {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
    long Area() const { return Empty() ? 0 : static_cast<long>(X1 - X0) * (Y1 - Y0); }
    bool Overlaps(const TexelRect& o) const { return X0 < o.X1 && o.X0 < X1 && Y0 < o.Y1 && o.Y0 < Y1; }
    TexelRect United(const TexelRect& o) const {
        return {std::min(X0, o.X0), std::min(Y0, o.Y0), std::max(X1, o.X1), std::max(Y1, o.Y1)};
    }
};

// A static caster as it went into the cached map: what it is and where it lands in the map.
struct CachedCaster {
    std::uint64_t Digest;
    TexelRect Rect;
    bool operator<(const CachedCaster& o) const { return Digest < o.Digest; }
};

// What the cached map of static shadows needs this frame.
enum class StaticWork : std::uint8_t { None, Patch, Whole };

struct DrawItem {
    const platform::Mesh* Mesh;
    Mat4 Model;
    platform::Material Material;
    DrawOptions Options;
    Bounds WorldBounds;
    float Depth;
    bool Mirrored;
    bool Transparent;
    bool Fading;
    bool Unshadowed;                   // opaque and wholly outside where shadows fall: drawn without the map
    bool Fogged;                       // reaches into the fog (or is not opaque): drawn with it
    bool Ground;                       // flat and opaque: drawn after what stands on it
    bool Placed;                       // DrawOptions::Static
    const platform::Mesh* ShadowMesh;  // null: casts no shadow
    TexelRect MapRect{};               // a static caster's texels in the shadow map
};

// Which lit shader an opaque item takes; the order is the drawing order, after which come the
// ground pieces in the same order.
enum class LitVariant : std::uint8_t { Full, NoFog, NoShadows, Plain, Fading };

LitVariant VariantOf(const DrawItem& item) {
    if (item.Fading) return LitVariant::Fading;
    if (item.Unshadowed) return item.Fogged ? LitVariant::NoShadows : LitVariant::Plain;
    return item.Fogged ? LitVariant::Full : LitVariant::NoFog;
}

// One instanced draw: `count` instances from `first` in the instance buffer.
struct Run {
    const platform::Mesh* Mesh;
    std::size_t First;
    std::size_t Count;
    bool Mirrored;
    LitVariant Variant = LitVariant::Full;
    bool Ground = false;
};

bool SameRun(const DrawItem& a, const DrawItem& b) {
    return a.Mesh == b.Mesh && a.Mirrored == b.Mirrored && VariantOf(a) == VariantOf(b) &&
           a.Ground == b.Ground;
}
}  // namespace

struct Renderer3D::Impl {
    gl::ShaderProgram Lit;
    gl::ShaderProgram LitFading;
    gl::ShaderProgram LitUnshadowed;
    gl::ShaderProgram LitNear;  // without fog, shadowed or not
    gl::ShaderProgram LitUnshadowedNear;
    gl::ShaderProgram Depth;
    gl::ShaderProgram GroundDepth;
    gl::ShaderProgram Blob;
    RenderEnvironment Environment;
    std::unordered_map<std::uint64_t, GpuMesh> Meshes;
    gl::Handle InstanceBuffer;
    std::size_t InstanceCapacity = 0;
    gl::Handle ShadowTexture;
    gl::Handle ShadowFramebuffer;
    bool ShadowSupported = false;
    bool CacheStatic = true;
    // Static casters' depth under the light matrix it was drawn with. A caster that comes, goes
    // or moves dirties only the texels it covered and covers: those patches are cleared and
    // drawn again from the casters that reach into them, since a pet chipping at one rock must
    // not cost a redraw of the whole field.
    gl::Handle StaticShadowTexture;
    gl::Handle StaticShadowFramebuffer;
    std::uint64_t StaticMatrix = 0;             // digest of the light matrix the map holds
    std::vector<CachedCaster> Cached, Current;  // by digest: what the map holds, and this frame's
    std::vector<std::uint64_t> CachedOrder;     // the digests the map holds, as they were submitted
    std::vector<std::uint64_t> Submitted;       // this frame's, as they are submitted
    TexelRect Dirty;                            // this frame's patch
    bool StaticValid = false;
    std::size_t StaticRedraws = 0;
    std::size_t StaticPatches = 0;
    // This frame: what the cached map needs, and whether anything moving casts.
    StaticWork Static = StaticWork::None;
    bool AnyStatic = false;
    bool AnyDynamic = false;
    // Reused every frame.
    std::vector<DrawItem> Items;
    std::vector<const DrawItem*> Order;
    std::vector<Instance> Instances;
    std::vector<Run> OpaqueRuns, ShadowRuns, StaticShadowRuns, TransparentRuns;
    Run BlobRun{nullptr, 0, 0, false};
    CameraView View;
    Color Clear;
    platform::ClearMode ClearMode = ClearMode::SolidColor;
    bool InFrame = false;
    bool Prepared = false;  // PrepareFrame ran this frame
    bool Shadows = false;   // this frame draws the shadow map
    bool ReportedOutsideFrame = false;
    std::size_t DrawCalls = 0;
    std::size_t ShadowDrawCalls = 0;
    Mesh BlobQuad = Mesh::Plane(1.0f, 1);
    // This frame's shadow region and the light's matrix for it.
    Vec3 ShadowFocus{0, 0, 0};  // centre of the region, in steps
    float ShadowRadius = 0;
    Vec3 FadeFocus{0, 0, 0};  // where shadows thin out from, following the camera smoothly
    float FadeRadius = 1;
    Mat4 LightViewProjection{1.0f};
    Vec3 LightDirection{0, -1, 0};
    float HeightPerDepth = 1;  // the picture's height in world units per unit of depth
    float FogFrom = 0;         // this frame's distance where the fog begins; infinite without fog

    // Whether a box lies wholly outside the circle shadows thin out to nothing over (see the lit
    // shader's Sunlit), so drawing it without the map changes no pixel.
    bool OutsideShadows(const Bounds& b) const {
        if (!Environment.ShadowMap) return false;
        const float dx = std::clamp(FadeFocus.x, b.Min.x, b.Max.x) - FadeFocus.x;
        const float dz = std::clamp(FadeFocus.z, b.Min.z, b.Max.z) - FadeFocus.z;
        return dx * dx + dz * dz >= FadeRadius * FadeRadius;
    }

    // The width of one shadow-map texel, in world units.
    float ShadowTexelSize() const { return 2 * ShadowRadius / ShadowMapSize; }

    bool ShadowsOn() const { return Environment.ShadowMap && ShadowSupported && Depth.Valid(); }

    const GpuMesh& Upload(const Mesh& mesh) {
        auto it = Meshes.find(mesh.Id());
        if (it != Meshes.end()) return it->second;
        GpuMesh g;
        g.Vao = gl::Make(gl::ObjectKind::VertexArray);
        g.Vbo = gl::Make(gl::ObjectKind::Buffer);
        g.Ibo = gl::Make(gl::ObjectKind::Buffer);
        glBindVertexArray(g.Vao.Name());
        glBindBuffer(GL_ARRAY_BUFFER, g.Vbo.Name());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ibo.Name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        gl::ApplyVertexLayout(VertexRecords);
        // Pointed at the instance buffer by each run (PointInstances).
        gl::ApplyVertexLayout(InstanceRecords);
        glBindVertexArray(0);
        g.Count = static_cast<GLsizei>(mesh.Indices().size());
        return Meshes.emplace(mesh.Id(), std::move(g)).first->second;
    }

    // Points the bound mesh's instance attributes at `first` in the instance buffer. GL 3.3 has no
    // base instance, so each run re-points them.
    void PointInstances(std::size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer.Name());
        gl::PointVertexLayout(InstanceRecords, first);
    }

    void DrawRun(const Run& run, std::size_t& counter) {
        const GpuMesh& g = Upload(*run.Mesh);
        glBindVertexArray(g.Vao.Name());
        PointInstances(run.First);
        glDrawElementsInstanced(GL_TRIANGLES, g.Count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.Count));
        ++counter;
    }

    static Instance MakeInstance(const DrawItem& item) {
        Instance in;
        in.Model = item.Model;
        in.NormalMatrix = glm::transpose(glm::inverse(glm::mat3(item.Model)));
        const Color& c = item.Material.BaseColor;
        in.Color = {c.R, c.G, c.B, c.A};
        const Color& mult = item.Material.MultColor;
        in.MultColor = {mult.R, mult.G, mult.B, mult.A};
        const Color& add = item.Material.AddColor;
        in.AddColor = {add.R, add.G, add.B, add.A};
        const Color& e = item.Material.Emission;
        in.Emission = {e.R, e.G, e.B, item.Material.Unlit ? 1.0f : 0.0f};
        in.Surface = {Math::Clamp01(item.Material.Smoothness), Math::Clamp01(item.Material.Specular),
                      Math::Clamp01(item.Options.Fade)};
        return in;
    }

    static bool MakeDepthTarget(gl::Handle& texture, gl::Handle& framebuffer) {
        texture = gl::Make(gl::ObjectKind::Texture);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        // 16 bits are plenty over the sun's 300 m of depth (steps of 5 mm, well under the
        // polygon offset) and halve what every filtered tap of the lit pass reads.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMapSize, ShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        framebuffer = gl::Make(gl::ObjectKind::Framebuffer);
        gl::BindFramebuffer(framebuffer.Name());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.Name(), 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void EnsureShadowMap() {
        if (ShadowTexture || !gl::ContextAlive()) return;
        const unsigned int previous = gl::BoundFramebuffer();
        ShadowSupported = MakeDepthTarget(ShadowTexture, ShadowFramebuffer) &&
                          (!CacheStatic || MakeDepthTarget(StaticShadowTexture, StaticShadowFramebuffer));
        if (!ShadowSupported)
            Log::Warning("Shadow map framebuffer is incomplete; blob shadows are used instead");
        gl::BindFramebuffer(previous);
    }

    // The region around what the camera looks at, and the sun's orthographic view of it. The
    // region moves in steps of whole shadow-map texels several metres long: edges do not crawl
    // as the camera moves, and the cached map of static shadows stays good between steps.
    void PlaceShadow() {
        const RenderEnvironment& env = Environment;
        LightDirection =
            glm::length(env.Light.Direction) > 1e-6f ? glm::normalize(env.Light.Direction) : Vec3(0, -1, 0);
        ShadowRadius = std::max(env.ShadowDistance * 0.5f, 1.0f);
        Vec3 forward = View.Forward();
        forward.y = 0;
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
        Vec3 focus = View.Position() + forward * (ShadowRadius * 0.6f);
        focus.y = std::min(View.Position().y, std::max(focus.y - 8.0f, 0.0f));
        FadeFocus = focus;
        const Vec3 up = std::fabs(LightDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 turn = glm::lookAt(Vec3(0), LightDirection, up);
        const float step = ShadowTexelSize() * SnapTexels;
        const Vec3 centre = Vec3(turn * Vec4(focus, 1));
        const Vec3 snapped = glm::floor(centre / step + 0.5f) * step;
        const float back = 150;
        const Mat4 lightView =
            glm::translate(Mat4(1.0f), Vec3(-snapped.x, -snapped.y, -snapped.z - back)) * turn;
        const Mat4 projection =
            glm::ortho(-ShadowRadius, ShadowRadius, -ShadowRadius, ShadowRadius, 1.0f, back + 150.0f);
        LightViewProjection = projection * lightView;
        ShadowFocus = Vec3(glm::inverse(turn) * Vec4(snapped, 1));
        // Shadows thin out before the map's edge, wherever in its step the focus is.
        FadeRadius = std::max(ShadowRadius - step, 1.0f);
    }

    void DrawShadowPass() {
        const unsigned int previous = gl::BoundFramebuffer();
        glViewport(0, 0, ShadowMapSize, ShadowMapSize);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        Depth.Use();
        Depth.Set("uLightViewProjection", LightViewProjection);
        if (Static == StaticWork::Whole) {
            gl::BindFramebuffer(StaticShadowFramebuffer.Name());
            glClear(GL_DEPTH_BUFFER_BIT);
            for (const Run& run : StaticShadowRuns) DrawShadowRun(run);
            StaticValid = true;
            ++StaticRedraws;
        } else if (Static == StaticWork::Patch) {
            gl::BindFramebuffer(StaticShadowFramebuffer.Name());
            glEnable(GL_SCISSOR_TEST);
            glScissor(Dirty.X0, Dirty.Y0, Dirty.X1 - Dirty.X0, Dirty.Y1 - Dirty.Y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            for (const Run& run : StaticShadowRuns) DrawShadowRun(run);
            glDisable(GL_SCISSOR_TEST);
            ++StaticPatches;
        }
        if (AnyDynamic || !AnyStatic) {
            // What moves goes over a copy of the still part.
            if (AnyStatic) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, StaticShadowFramebuffer.Name());
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ShadowFramebuffer.Name());
                glBlitFramebuffer(0, 0, ShadowMapSize, ShadowMapSize, 0, 0, ShadowMapSize, ShadowMapSize,
                                  GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            }
            gl::BindFramebuffer(ShadowFramebuffer.Name());
            if (!AnyStatic) glClear(GL_DEPTH_BUFFER_BIT);
            for (const Run& run : ShadowRuns) DrawShadowRun(run);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        gl::BindFramebuffer(previous);
    }

    // Of a closed mesh only the faces toward the sun go into the map: it keeps the nearest depth,
    // and that always lies on the sun's side, so the map is the same for half the triangles. An
    // open mesh (a leaf, a sign) shadows from both sides.
    void DrawShadowRun(const Run& run) {
        if (run.Mesh->Closed()) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // The sun's view does not mirror Z as the camera's does.
            glFrontFace(run.Mirrored ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        DrawRun(run, ShadowDrawCalls);
    }

    // The map the lit pass reads: the cached one alone when nothing moving casts.
    GLuint ShadowTextureToRead() const {
        return AnyStatic && !AnyDynamic ? StaticShadowTexture.Name() : ShadowTexture.Name();
    }

    // The texels of the map a box can darken, a texel wider all round than its outline, so that
    // whatever the rasteriser's rounding, a caster inside the box is inside the rectangle.
    TexelRect MapRectOf(const Bounds& b) const {
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{i & 1 ? b.Max.x : b.Min.x, i & 2 ? b.Max.y : b.Min.y,
                              i & 4 ? b.Max.z : b.Min.z};
            // The sun's projection is orthographic: no divide.
            const Vec4 clip = LightViewProjection * Vec4(corner, 1);
            x0 = std::min(x0, clip.x);
            x1 = std::max(x1, clip.x);
            y0 = std::min(y0, clip.y);
            y1 = std::max(y1, clip.y);
        }
        const float half = ShadowMapSize * 0.5f;
        auto texel = [&](float ndc, float round) {
            // NaN and far-off boxes end up at an edge: an empty or a whole-width rectangle.
            const float t = std::clamp((ndc + 1) * half + round, -1.0f, ShadowMapSize + 1.0f);
            return std::clamp(static_cast<int>(std::floor(t)), 0, ShadowMapSize);
        };
        return {texel(x0, -1), texel(y0, -1), texel(x1, 2), texel(y1, 2)};
    }

    // What the cached static map needs this frame: nothing while it holds this frame's static
    // casters under this frame's light matrix; the patches where they differ from what it holds;
    // all of it when the matrix moved or the patches would cover much of it.
    void CheckStaticShadows() {
        AnyStatic = AnyDynamic = false;
        Dirty = {};
        Submitted.clear();
        for (const DrawItem& item : Items) {
            if (!item.ShadowMesh) continue;
            if (!item.Placed) {
                AnyDynamic = true;
                continue;
            }
            AnyStatic = true;
            if (item.Options.Parts.empty())
                Submitted.push_back(Renderer3D::CasterDigest(item.ShadowMesh->Id(), item.Model));
            for (const ShadowPart& part : item.Options.Parts) Submitted.push_back(part.Digest);
        }
        Static = StaticWork::None;
        if (!AnyStatic) return;  // the map keeps what it holds for when they are back
        const std::uint64_t matrix = Renderer3D::CasterDigest(0, LightViewProjection);
        // The same casters in the same order as when the map was last brought up to date, the
        // frame after frame of a world standing still: nothing to sort or compare.
        if (StaticValid && matrix == StaticMatrix && Submitted == CachedOrder) return;
        CachedOrder.swap(Submitted);
        Current.clear();
        std::size_t next = 0;
        for (DrawItem& item : Items) {
            if (!item.ShadowMesh || !item.Placed) continue;
            item.MapRect = MapRectOf(item.WorldBounds);
            if (item.Options.Parts.empty()) Current.push_back({CachedOrder[next++], item.MapRect});
            for (const ShadowPart& part : item.Options.Parts)
                Current.push_back({CachedOrder[next++], MapRectOf(part.WorldBounds)});
        }
        std::sort(Current.begin(), Current.end());
        if (!StaticValid || matrix != StaticMatrix) {
            Static = StaticWork::Whole;
        } else {
            // Both lists by digest: what is only in one of them came, went or moved.
            auto a = Cached.begin(), b = Current.begin();
            // One patch around all of them: each patch would draw its casters in calls of
            // its own, and the changes of a frame lie mostly close together (a rock chipped, a
            // rock broken and the one that comes in its place).
            auto dirty = [this](const TexelRect& r) {
                if (!r.Empty()) Dirty = Dirty.Empty() ? r : Dirty.United(r);
            };
            while (a != Cached.end() || b != Current.end()) {
                if (b == Current.end() || (a != Cached.end() && a->Digest < b->Digest))
                    dirty((a++)->Rect);
                else if (a == Cached.end() || b->Digest < a->Digest)
                    dirty((b++)->Rect);
                else
                    ++a, ++b;
            }
            if (!Dirty.Empty())
                Static = Dirty.Area() * 3 > static_cast<long>(ShadowMapSize) * ShadowMapSize
                             ? StaticWork::Whole
                             : StaticWork::Patch;
        }
        // The map holds this frame's casters from now on, drawn or not (the same ones in
        // another order need nothing drawn).
        Cached.swap(Current);
        StaticMatrix = matrix;
    }

    // Whether a static caster is drawn into the cached map this frame.
    bool RedrawsStatic(const DrawItem& item) const {
        return Static == StaticWork::Whole || (Static == StaticWork::Patch && Dirty.Overlaps(item.MapRect));
    }

    // The top of the highest submitted solid under the blob caster's centre; false if none.
    bool GroundBelow(const DrawItem& caster, float& groundY) const {
        const Vec3 c = caster.WorldBounds.Center();
        const float bottom = caster.WorldBounds.Min.y + 0.05f;
        bool found = false;
        for (const DrawItem& other : Items) {
            if (&other == &caster || other.Options.CastsBlob || other.Transparent || other.Options.ShadowOnly)
                continue;
            const Bounds& b = other.WorldBounds;
            if (c.x < b.Min.x || c.x > b.Max.x || c.z < b.Min.z || c.z > b.Max.z) continue;
            if (b.Max.y > bottom) continue;
            if (!found || b.Max.y > groundY) groundY = b.Max.y;
            found = true;
        }
        return found;
    }

    // One blob per flagged object on the highest solid under it, fading with its height above
    // it, all in one instanced run after this frame's other instances.
    void AddBlobs() {
        BlobRun = {&BlobQuad, Instances.size(), 0, false};
        if (!Environment.BlobShadows || !Blob.Valid()) return;
        for (const DrawItem& item : Items) {
            if (!item.Options.CastsBlob || item.Options.ShadowOnly) continue;
            float groundY = 0;
            if (!GroundBelow(item, groundY)) continue;
            const Vec3 size = item.WorldBounds.Size();
            const float radius = std::max(size.x, size.z) * 0.75f;
            const float height = item.WorldBounds.Min.y - groundY;
            const float fade = Math::Clamp01(1.0f - height / 6.0f);
            if (fade <= 0 || radius <= 0) continue;
            const Vec3 c = item.WorldBounds.Center();
            Instance in{};
            in.Model = glm::translate(Mat4(1.0f), Vec3(c.x, groundY + 0.01f, c.z)) *
                       glm::scale(Mat4(1.0f), Vec3(radius * 2, 1, radius * 2));
            in.Color = {0, 0, 0, Environment.BlobOpacity * fade};
            Instances.push_back(in);
            ++BlobRun.Count;
        }
    }

    void DrawBlobs() {
        if (BlobRun.Count == 0) return;
        Blob.Use();
        Blob.Set("uViewProjection", View.ViewProjection());
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        DrawRun(BlobRun, DrawCalls);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    // Sorts and groups this frame's items, fills the instance buffer and uploads it once.
    void BuildRuns(bool shadows) {
        Order.clear();
        for (const DrawItem& item : Items)
            if (!item.Transparent && !item.Options.ShadowOnly) Order.push_back(&item);
        // Runs of one mesh (and handedness, and shader), each near to far, so the depth test
        // spares the shading of what they hide. Ground pieces come after everything standing on
        // them, each mesh's highest first (a path over a patch over the ground), so the floor is
        // shaded about once per pixel rather than once per layer; their depth is laid down before
        // all of it, so nothing buried in them is shaded either.
        std::sort(Order.begin(), Order.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->Ground != b->Ground) return b->Ground;
            const LitVariant va = VariantOf(*a), vb = VariantOf(*b);
            if (va != vb) return va < vb;
            if (a->Mesh != b->Mesh) return a->Mesh->Id() < b->Mesh->Id();
            if (a->Mirrored != b->Mirrored) return a->Mirrored < b->Mirrored;
            if (a->Ground && a->WorldBounds.Max.y != b->WorldBounds.Max.y)
                return a->WorldBounds.Max.y > b->WorldBounds.Max.y;
            if (a->Depth != b->Depth) return a->Depth < b->Depth;
            return a < b;
        });
        const std::size_t opaqueEnd = Order.size();
        for (const DrawItem& item : Items)
            if (item.Transparent) Order.push_back(&item);
        // Far to near, ties in submission order. NaN depths (broken matrices) sort first so the
        // order stays a strict one.
        auto depthOf = [](const DrawItem* d) {
            return std::isnan(d->Depth) ? std::numeric_limits<float>::infinity() : d->Depth;
        };
        std::sort(Order.begin() + static_cast<std::ptrdiff_t>(opaqueEnd), Order.end(),
                  [&](const DrawItem* a, const DrawItem* b) {
                      const float da = depthOf(a), db = depthOf(b);
                      return da != db ? da > db : a < b;
                  });
        const std::size_t transparentEnd = Order.size();
        // Shadow casters, by their coarse meshes where they have them; static ones only where
        // their cached map is drawn again.
        if (shadows) {
            CheckStaticShadows();
            for (const DrawItem& item : Items)
                if (item.ShadowMesh && (!item.Placed || RedrawsStatic(item))) Order.push_back(&item);
            std::sort(Order.begin() + static_cast<std::ptrdiff_t>(transparentEnd), Order.end(),
                      [](const DrawItem* a, const DrawItem* b) {
                          if (a->Placed != b->Placed) return a->Placed;
                          if (a->ShadowMesh != b->ShadowMesh)
                              return a->ShadowMesh->Id() < b->ShadowMesh->Id();
                          if (a->Mirrored != b->Mirrored) return a->Mirrored < b->Mirrored;
                          return a < b;
                      });
        }

        Instances.clear();
        OpaqueRuns.clear();
        ShadowRuns.clear();
        StaticShadowRuns.clear();
        TransparentRuns.clear();
        for (std::size_t i = 0; i < Order.size();) {
            const bool shadow = i >= transparentEnd;
            const bool transparent = !shadow && i >= opaqueEnd;
            const std::size_t end = shadow ? Order.size() : transparent ? transparentEnd : opaqueEnd;
            std::size_t j = i + 1;
            if (shadow)
                while (j < end && Order[j]->ShadowMesh == Order[i]->ShadowMesh &&
                       Order[j]->Placed == Order[i]->Placed && Order[j]->Mirrored == Order[i]->Mirrored)
                    ++j;
            else
                while (j < end && SameRun(*Order[i], *Order[j])) ++j;
            const std::size_t first = Instances.size();
            for (std::size_t k = i; k < j; ++k) Instances.push_back(MakeInstance(*Order[k]));
            const Run run{shadow ? Order[i]->ShadowMesh : Order[i]->Mesh,
                          first,
                          j - i,
                          Order[i]->Mirrored,
                          VariantOf(*Order[i]),
                          !shadow && Order[i]->Ground};
            if (shadow)
                (Order[i]->Placed ? StaticShadowRuns : ShadowRuns).push_back(run);
            else if (transparent)
                TransparentRuns.push_back(run);
            else
                OpaqueRuns.push_back(run);
            i = j;
        }
        if (shadows)
            BlobRun.Count = 0;
        else
            AddBlobs();
        if (Instances.empty()) return;
        if (!InstanceBuffer) InstanceBuffer = gl::Make(gl::ObjectKind::Buffer);
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer.Name());
        const auto bytes = static_cast<GLsizeiptr>(Instances.size() * sizeof(Instance));
        if (Instances.size() > InstanceCapacity) {
            InstanceCapacity = Instances.capacity();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(InstanceCapacity * sizeof(Instance)),
                         nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, Instances.data());
    }

    // The program for a variant; without the map this frame nothing looks it up, and a variant
    // that failed to build falls back to the one that does everything.
    const gl::ShaderProgram& ProgramFor(LitVariant variant, bool shadows) const {
        const gl::ShaderProgram* p = &Lit;
        switch (variant) {
            case LitVariant::Full:
                p = shadows ? &Lit : &LitUnshadowed;
                break;
            case LitVariant::NoFog:
                p = shadows ? &LitNear : &LitUnshadowedNear;
                break;
            case LitVariant::NoShadows:
                p = &LitUnshadowed;
                break;
            case LitVariant::Plain:
                p = &LitUnshadowedNear;
                break;
            case LitVariant::Fading:
                p = &LitFading;
                break;
        }
        return p->Valid() ? *p : Lit;
    }

    // Where the fog begins and ends this frame; an empty range without fog.
    Vec2 FogRange() const {
        const RenderEnvironment& env = Environment;
        const float fogEnd = env.FogEnd > 0 ? env.FogEnd : View.FarClip;
        const float fogStart = env.FogStart > 0 ? env.FogStart : View.FarClip * 0.4f;
        return env.Fog && fogEnd > fogStart ? Vec2(fogStart, fogEnd) : Vec2(0, 0);
    }

    void SetLitUniforms(const gl::ShaderProgram& lit, bool shadows) {
        const RenderEnvironment& env = Environment;
        lit.Use();
        lit.Set("uViewProjection", View.ViewProjection());
        lit.Set("uToLight", -LightDirection);
        lit.Set("uLightColor",
                Vec3(env.Light.Color.R, env.Light.Color.G, env.Light.Color.B) * env.Light.Intensity);
        lit.Set("uSky", Vec3(env.AmbientSky.R, env.AmbientSky.G, env.AmbientSky.B));
        lit.Set("uGround", Vec3(env.AmbientGround.R, env.AmbientGround.G, env.AmbientGround.B));
        lit.Set("uCameraPosition", View.Position());
        lit.Set("uFogColor", Vec3(Clear.R, Clear.G, Clear.B));
        const Vec2 fog = FogRange();
        lit.Set("uFog", fog.y > fog.x ? Vec2(fog.x, 1.0f / (fog.y - fog.x)) : Vec2(0, 0));
        lit.Set("uShadows", shadows ? 1 : 0);
        lit.Set("uShadowStrength", Math::Clamp01(env.ShadowStrength));
        lit.Set("uShadowFocus", FadeFocus);
        lit.Set("uShadowRadius", FadeRadius);
        lit.Set("uShadowTexel", Vec2(1.0f / ShadowMapSize));
        lit.Set("uLightViewProjection", LightViewProjection);
        lit.Set("uShadowNormalOffset", shadows ? ShadowTexelSize() * 1.5f : 0.0f);
        lit.Set("uShadowMap", ShadowUnit);
        glActiveTexture(GL_TEXTURE0 + ShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadows ? ShadowTextureToRead() : 0);
    }

    void DrawLitRun(const Run& run) {
        // Our view mirrors Z, so outward faces wind clockwise on screen; a mirrored model flips again.
        glFrontFace(run.Mirrored ? GL_CCW : GL_CW);
        DrawRun(run, DrawCalls);
    }
};

Renderer3D::Renderer3D() : _impl(std::make_unique<Impl>()) {
    if (!gl::ContextAlive()) {
        Log::Error("Renderer3D created without a GL context; the world will not be drawn");
        return;
    }
    auto lit = [](const char* name, int fade, int shadows, int fog) {
        return gl::ShaderProgram(name, LitVertex,
                                 "#version 330 core\n#define FADE " + std::to_string(fade) +
                                     "\n#define SHADOWS " + std::to_string(shadows) + "\n#define FOG " +
                                     std::to_string(fog) + "\n" + LitFragment);
    };
    _impl->Lit = lit("lit", 0, 1, 1);
    _impl->LitFading = lit("lit fading", 1, 1, 1);
    _impl->LitUnshadowed = lit("lit unshadowed", 0, 0, 1);
    _impl->LitNear = lit("lit near", 0, 1, 0);
    _impl->LitUnshadowedNear = lit("lit unshadowed near", 0, 0, 0);
    _impl->Depth = gl::ShaderProgram("shadow depth", DepthVertex, DepthFragment);
    _impl->GroundDepth = gl::ShaderProgram("ground depth", GroundDepthVertex, DepthFragment);
    _impl->Blob = gl::ShaderProgram("blob shadow", BlobVertex, BlobFragment);
}

Renderer3D::~Renderer3D() = default;

bool Renderer3D::Valid() const {
    return _impl->Lit.Valid();
}
void Renderer3D::SetEnvironment(const RenderEnvironment& environment) {
    _impl->Environment = environment;
}
const RenderEnvironment& Renderer3D::Environment() const {
    return _impl->Environment;
}
std::size_t Renderer3D::DrawCallsLastFrame() const {
    return _impl->DrawCalls + _impl->ShadowDrawCalls;
}
std::size_t Renderer3D::ShadowDrawCallsLastFrame() const {
    return _impl->ShadowDrawCalls;
}
void Renderer3D::SetCacheStaticShadows(bool cache) {
    // Only before the maps exist; a run that never draws two frames alike has no use for it.
    if (!_impl->ShadowTexture) _impl->CacheStatic = cache;
}
void Renderer3D::Forget(const Mesh& mesh) {
    _impl->Meshes.erase(mesh.Id());
}
std::size_t Renderer3D::StaticShadowRedraws() const {
    return _impl->StaticRedraws;
}
std::size_t Renderer3D::StaticShadowPatches() const {
    return _impl->StaticPatches;
}

std::uint64_t Renderer3D::CasterDigest(std::uint64_t meshId, const Mat4& model) {
    std::uint64_t h = meshId * 0x9E3779B97F4A7C15ull;
    const float* m = &model[0][0];
    for (int i = 0; i < 16; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, m + i, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h * 0xBF58476D1CE4E5B9ull ^ (h >> 31);
}

bool Renderer3D::ShadowsActive() const {
    if (!_impl->Environment.ShadowMap || !Valid() || !_impl->Depth.Valid()) return false;
    _impl->EnsureShadowMap();
    return _impl->ShadowSupported;
}

bool Renderer3D::InShadowRegion(const Bounds& b) const {
    const Impl& s = *_impl;
    if (!s.Environment.ShadowMap) return false;
    // Within the region's reach across the ground, and not below the ground it shades.
    const Vec3 nearest = glm::clamp(s.ShadowFocus, b.Min, b.Max);
    const float dx = nearest.x - s.ShadowFocus.x, dz = nearest.z - s.ShadowFocus.z;
    return dx * dx + dz * dz <= s.ShadowRadius * s.ShadowRadius * 1.5f &&
           b.Max.y > s.ShadowFocus.y - ShadowFloorDepth;
}

bool Renderer3D::ShadowFallsInto(const Bounds& b, const Frustum& view) const {
    const Impl& s = *_impl;
    const Vec3 ray = s.LightDirection;
    const float floor = s.ShadowFocus.y - ShadowFloorDepth;
    // A level or rising sun, or a box reaching below the floor: no sweep to bound it by.
    if (ray.y > -1e-3f || b.Min.y <= floor) return true;
    const float reach = (b.Max.y - floor) / -ray.y;  // along the ray, from the top to the floor
    constexpr int Stretches = 4;
    for (int i = 0; i < Stretches; ++i) {
        const Vec3 from = ray * (reach * static_cast<float>(i) / Stretches);
        const Vec3 to = ray * (reach * static_cast<float>(i + 1) / Stretches);
        const Bounds swept{b.Min + glm::min(from, to), b.Max + glm::max(from, to)};
        if (view.Intersects(swept)) return true;
    }
    return false;
}

void Renderer3D::BeginFrame(const CameraView& view, Color clear, ClearMode mode) {
    _impl->View = view;
    _impl->ClearMode = mode;
    _impl->Clear = clear;
    _impl->Items.clear();
    _impl->InFrame = true;
    _impl->Prepared = false;
    _impl->PlaceShadow();
    const Vec2 fog = _impl->FogRange();
    _impl->FogFrom = fog.y > fog.x ? fog.x : std::numeric_limits<float>::infinity();
    const float halfHeight = std::tan(view.FieldOfView * 0.5f * Math::Deg2Rad);
    _impl->HeightPerDepth = 2 * halfHeight;
}

void Renderer3D::Submit(const Mesh& mesh, const Mat4& model, const Material& material, bool castsBlob) {
    DrawOptions options;
    options.CastsBlob = castsBlob;
    Submit(mesh, model, material, options);
}

void Renderer3D::Submit(const Mesh& mesh, const Mat4& model, const Material& material,
                        const DrawOptions& options) {
    if (!_impl->InFrame || _impl->Prepared) {
        if (!_impl->ReportedOutsideFrame)
            Log::Error("Renderer3D::Submit of '{}' outside BeginFrame/PrepareFrame; ignored", mesh.Name());
        _impl->ReportedOutsideFrame = true;
        return;
    }
    if (mesh.Indices().empty() || options.Fade <= 0) return;
    const Vec3 eye = Vec3(_impl->View.View * model[3]);
    const bool transparent = material.FinalColor().A < 0.999f;
    if (transparent && options.ShadowOnly) return;
    const Bounds bounds = mesh.LocalBounds().Transformed(model);
    const Vec3 size = bounds.Size();
    // The coarsest stand-in whose outline strays at most OutlinePixels from the true shape at
    // this size on the screen, and for the shadow map the coarsest within a texel. The size is
    // the mesh's own diagonal at its largest scale: a squashed shape (a coin) strays as far as
    // its widest side does, however thin the box around it.
    const float stretch =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float diagonal = glm::length(mesh.LocalBounds().Size()) * stretch;
    const float pixels =
        diagonal / std::max(-eye.z * _impl->HeightPerDepth, 1e-6f) * _impl->View.ViewportSize.y;
    const Mesh* drawn = options.Merged ? &mesh : &mesh.DetailFor(pixels, OutlinePixels);
    const Mesh* low = &mesh.DetailFor(diagonal / _impl->ShadowTexelSize(), 1.0f);
    // Flat ground pieces cast nothing: there is nothing under them to shade, and they would fill
    // the whole map.
    const bool flat = options.Merged ? options.Flat : size.y < 0.05f * std::max(size.x, size.z);
    const Mesh* shadowMesh = transparent || flat ? nullptr : low;
    const bool fading = !transparent && options.Fade < 1;
    const Vec3 from = _impl->View.Position();
    const bool fogged =
        transparent || fading ||
        glm::length(glm::max(glm::abs(from - bounds.Min), glm::abs(from - bounds.Max))) > _impl->FogFrom;
    _impl->Items.push_back({drawn, model, material, options, bounds, -eye.z,
                            glm::determinant(glm::mat3(model)) < 0, transparent, fading,
                            !transparent && !fading && _impl->OutsideShadows(bounds), fogged,
                            flat && !transparent, options.Static && _impl->CacheStatic, shadowMesh});
}

void Renderer3D::PrepareFrame() {
    Impl& s = *_impl;
    if (!s.InFrame || s.Prepared) return;
    s.Prepared = true;
    s.DrawCalls = 0;
    s.ShadowDrawCalls = 0;
    if (!Valid()) return;
    s.Shadows = ShadowsActive();
    s.BuildRuns(s.Shadows);
    if (s.Shadows) s.DrawShadowPass();
}

void Renderer3D::EndFrame() {
    Impl& s = *_impl;
    if (!s.InFrame) return;
    PrepareFrame();
    s.InFrame = false;
    s.Prepared = false;
    if (!Valid()) return;
    const bool shadows = s.Shadows;

    const Vec2 size = s.View.ViewportSize;
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(s.Clear.R, s.Clear.G, s.Clear.B, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(s.ClearMode == ClearMode::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                 : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // The ground's depth first (not where it dissolves at a draw distance: what is behind must
    // show through the holes).
    if (s.GroundDepth.Valid()) {
        bool started = false;
        for (const Run& run : s.OpaqueRuns) {
            if (!run.Ground || run.Variant == LitVariant::Fading) continue;
            if (!started) {
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                s.GroundDepth.Use();
                s.GroundDepth.Set("uViewProjection", s.View.ViewProjection());
                started = true;
            }
            s.DrawLitRun(run);
        }
        if (started) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    const gl::ShaderProgram* current = nullptr;
    for (const Run& run : s.OpaqueRuns) {
        const gl::ShaderProgram& program = s.ProgramFor(run.Variant, shadows);
        if (&program != current) s.SetLitUniforms(program, shadows);
        current = &program;
        s.DrawLitRun(run);
    }
    if (!shadows) s.DrawBlobs();
    if (!s.TransparentRuns.empty()) {
        s.SetLitUniforms(s.Lit, shadows);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Run& run : s.TransparentRuns) s.DrawLitRun(run);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    s.Items.clear();
}

}  // namespace platform
