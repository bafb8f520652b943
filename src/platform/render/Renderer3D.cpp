#include "platform/render/Renderer3D.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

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
constexpr GLuint ColorLocation = 10;
constexpr GLuint EmissionLocation = 11;  // rgb, w: unlit
constexpr GLuint SurfaceLocation = 12;   // smoothness, specular, fade
constexpr int ShadowMapSize = 1024;
constexpr float SnapTexels = 48;  // the shadowed region moves in steps of this many texels
constexpr GLint ShadowUnit = 0;

const char* const LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in vec3 aSurface;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec3 vSurface;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    // Looked up a little off the surface, so a face does not shadow itself in stripes.
    vShadow = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
    vColor = aColor;
    vEmission = aEmission;
    vSurface = aSurface;
    gl_Position = uViewProjection * world;
}
)";

// Compiled twice: with FADE (objects dissolving at a draw distance) and without, because a shader
// that can discard loses the early depth test on software GL and shades every hidden pixel.
const char* const LitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec3 vSurface;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end; end <= start disables
uniform int uShadows;
uniform float uShadowStrength;
uniform vec3 uShadowFocus; // xyz centre of the shadowed region
uniform float uShadowRadius;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// 4x4 ordered dither threshold in 0..1, from the bits of the pixel position.
float Dither(vec2 p) {
    ivec2 q = ivec2(p) & 3;
    int b = ((q.x ^ q.y) & 1) << 3 | (q.y & 1) << 2 | ((q.x ^ q.y) & 2) | (q.y & 2) >> 1;
    return (float(b) + 0.5) / 16.0;
}

float Sunlit() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps on a rotated grid: each is a 2x2 compare blend, together a soft edge
    // about three texels wide.
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = texture(uShadowMap, p + vec3(-1.2, -0.5, 0.0) * texel.xyx);
    lit += texture(uShadowMap, p + vec3(0.5, -1.2, 0.0) * texel.xyx);
    lit += texture(uShadowMap, p + vec3(1.2, 0.5, 0.0) * texel.xyx);
    lit += texture(uShadowMap, p + vec3(-0.5, 1.2, 0.0) * texel.xyx);
    lit *= 0.25;
    // Shadows thin out toward the edge of the shadowed region instead of ending on a line.
    float edge = length(vWorld.xz - uShadowFocus.xz) / uShadowRadius;
    return mix(lit, 1.0, smoothstep(0.8, 1.0, edge));
}

void main() {
#if FADE
    if (Dither(gl_FragCoord.xy) > vSurface.z) discard;
#endif
    vec3 colour = vColor.rgb;
    if (vEmission.w < 0.5) {
        vec3 n = normalize(vNormal);
        vec3 l = normalize(-uLightDirection);
        float ndl = dot(n, l);
        float sun = uShadows != 0 && ndl > 0.0 ? mix(1.0, Sunlit(), uShadowStrength / 0.6) : 1.0;
        sun = clamp(sun, 0.0, 1.0);
        // Wrapped lambert keeps the unlit side from going flat.
        float diffuse = max(ndl, 0.0) * 0.8 * sun + (ndl * 0.5 + 0.5) * 0.2 * mix(1.0, sun, 0.5);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPosition - vWorld);
        vec3 h = normalize(l + v);
        float shininess = mix(8.0, 128.0, vSurface.x);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * vSurface.y * step(0.0, ndl) * sun;
        colour = colour * (ambient + uLightColor * diffuse) + uLightColor * highlight;
    }
    colour += vEmission.rgb;
    if (uFog.y > uFog.x) {
        float f = clamp((length(uCameraPosition - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        colour = mix(colour, uFogColor, f * f);
    }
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

const char* const DepthFragment = R"(#version 330 core
void main() {}
)";

const char* const BlobVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
    vUv = aUv * 2.0 - 1.0;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* const BlobFragment = R"(#version 330 core
in vec2 vUv;
uniform float uOpacity;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = (1.0 - smoothstep(0.5, 1.0, r)) * uOpacity;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

struct GpuMesh {
    gl::Handle vao;
    gl::Handle vbo;
    gl::Handle ibo;
    GLsizei count = 0;
};

// What the shaders read per instance, laid out as the attributes above.
struct Instance {
    Mat4 model;
    glm::mat3 normalMatrix;
    Vec4 color;
    Vec4 emission;
    Vec3 surface;
};

struct DrawItem {
    const Mesh* mesh;
    Mat4 model;
    Material material;
    DrawOptions options;
    Bounds worldBounds;
    float depth;
    bool mirrored;
    bool transparent;
    bool fading;
    bool ground;             // flat and opaque: drawn after what stands on it
    bool placed;             // DrawOptions::Static
    const Mesh* shadowMesh;  // null: casts no shadow
};

// One instanced draw: `count` instances from `first` in the instance buffer.
struct Run {
    const Mesh* mesh;
    std::size_t first;
    std::size_t count;
    bool mirrored;
};

bool SameRun(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.mirrored == b.mirrored && a.fading == b.fading && a.ground == b.ground;
}
}  // namespace

struct Renderer3D::Impl {
    gl::ShaderProgram lit;
    gl::ShaderProgram litFading;
    gl::ShaderProgram depth;
    gl::ShaderProgram blob;
    RenderEnvironment environment;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    gl::Handle instanceBuffer;
    std::size_t instanceCapacity = 0;
    gl::Handle shadowTexture;
    gl::Handle shadowFramebuffer;
    bool shadowSupported = false;
    // Static casters' depth under the current light matrix; valid while the signature of what
    // went into it (the matrix, each caster's mesh and placement) stays the same.
    gl::Handle staticShadowTexture;
    gl::Handle staticShadowFramebuffer;
    std::uint64_t staticSignature = 0;
    bool staticValid = false;
    std::size_t staticRedraws = 0;
    // This frame: whether the cached map is drawn again, and whether anything moving casts.
    bool redrawStatic = false;
    bool anyStatic = false;
    bool anyDynamic = false;
    // Reused every frame.
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> order;
    std::vector<Instance> instances;
    std::vector<Run> litRuns, fadingRuns, shadowRuns, staticShadowRuns, transparentRuns;
    CameraView view;
    Color clear;
    ClearMode clearMode = ClearMode::SolidColor;
    bool inFrame = false;
    bool reportedOutsideFrame = false;
    std::size_t drawCalls = 0;
    std::size_t shadowDrawCalls = 0;
    Mesh blobQuad = Mesh::Plane(1.0f, 1);
    // This frame's shadow region and the light's matrix for it.
    Vec3 shadowFocus{0, 0, 0};  // centre of the region, in steps
    float shadowRadius = 0;
    Vec3 fadeFocus{0, 0, 0};  // where shadows thin out from, following the camera smoothly
    float fadeRadius = 1;
    Mat4 lightViewProjection{1.0f};
    Vec3 lightDirection{0, -1, 0};
    float heightPerDepth = 1;  // the picture's height in world units per unit of depth

    bool ShadowsOn() const { return environment.shadowMap && shadowSupported && depth.Valid(); }

    const GpuMesh& Upload(const Mesh& mesh) {
        auto it = meshes.find(mesh.Id());
        if (it != meshes.end()) return it->second;
        GpuMesh g;
        g.vao = gl::Make(gl::ObjectKind::VertexArray);
        g.vbo = gl::Make(gl::ObjectKind::Buffer);
        g.ibo = gl::Make(gl::ObjectKind::Buffer);
        glBindVertexArray(g.vao.Name());
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo.Name());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Vertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.Name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        for (GLuint i = ModelLocation; i <= SurfaceLocation; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.Indices().size());
        return meshes.emplace(mesh.Id(), std::move(g)).first->second;
    }

    // Points the bound mesh's instance attributes at `first` in the instance buffer. GL 3.3 has no
    // base instance, so each run re-points them.
    void PointInstances(std::size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Name());
        const std::size_t base = first * sizeof(Instance);
        auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        constexpr GLsizei stride = sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(ModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, model) + c * sizeof(Vec4)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(NormalMatrixLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(Instance, normalMatrix) + c * sizeof(Vec3)));
        glVertexAttribPointer(ColorLocation, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
        glVertexAttribPointer(EmissionLocation, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, emission)));
        glVertexAttribPointer(SurfaceLocation, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, surface)));
    }

    void DrawRun(const Run& run, std::size_t& counter) {
        const GpuMesh& g = Upload(*run.mesh);
        glBindVertexArray(g.vao.Name());
        PointInstances(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++counter;
    }

    static Instance MakeInstance(const DrawItem& item) {
        Instance in;
        in.model = item.model;
        in.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        const Color c = item.material.FinalColor();
        in.color = {c.r, c.g, c.b, c.a};
        const Color& e = item.material.emission;
        in.emission = {e.r, e.g, e.b, item.material.unlit ? 1.0f : 0.0f};
        in.surface = {Math::Clamp01(item.material.smoothness), Math::Clamp01(item.material.specular),
                      Math::Clamp01(item.options.fade)};
        return in;
    }

    static bool MakeDepthTarget(gl::Handle& texture, gl::Handle& framebuffer) {
        texture = gl::Make(gl::ObjectKind::Texture);
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        framebuffer = gl::Make(gl::ObjectKind::Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.Name(), 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void EnsureShadowMap() {
        if (shadowTexture || !gl::ContextAlive()) return;
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        shadowSupported = MakeDepthTarget(shadowTexture, shadowFramebuffer) &&
                          MakeDepthTarget(staticShadowTexture, staticShadowFramebuffer);
        if (!shadowSupported)
            Log::Warning("Shadow map framebuffer is incomplete; blob shadows are used instead");
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

    // The region around what the camera looks at, and the sun's orthographic view of it. The
    // region moves in steps of whole shadow-map texels several metres long: edges do not crawl
    // as the camera moves, and the cached map of static shadows stays good between steps.
    void PlaceShadow() {
        const RenderEnvironment& env = environment;
        lightDirection =
            glm::length(env.light.direction) > 1e-6f ? glm::normalize(env.light.direction) : Vec3(0, -1, 0);
        shadowRadius = std::max(env.shadowDistance * 0.5f, 1.0f);
        Vec3 forward = view.Forward();
        forward.y = 0;
        forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
        Vec3 focus = view.Position() + forward * (shadowRadius * 0.6f);
        focus.y = std::min(view.Position().y, std::max(focus.y - 8.0f, 0.0f));
        fadeFocus = focus;
        const Vec3 up = std::fabs(lightDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 turn = glm::lookAt(Vec3(0), lightDirection, up);
        const float step = 2 * shadowRadius / ShadowMapSize * SnapTexels;
        const Vec3 centre = Vec3(turn * Vec4(focus, 1));
        const Vec3 snapped = glm::floor(centre / step + 0.5f) * step;
        const float back = 150;
        const Mat4 lightView =
            glm::translate(Mat4(1.0f), Vec3(-snapped.x, -snapped.y, -snapped.z - back)) * turn;
        const Mat4 projection =
            glm::ortho(-shadowRadius, shadowRadius, -shadowRadius, shadowRadius, 1.0f, back + 150.0f);
        lightViewProjection = projection * lightView;
        shadowFocus = Vec3(glm::inverse(turn) * Vec4(snapped, 1));
        // Shadows thin out before the map's edge, wherever in its step the focus is.
        fadeRadius = std::max(shadowRadius - step, 1.0f);
    }

    void DrawShadowPass() {
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glViewport(0, 0, ShadowMapSize, ShadowMapSize);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces: thin parts (leaves, planks) shadow from either side.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        depth.Use();
        depth.Set("uLightViewProjection", lightViewProjection);
        if (redrawStatic) {
            glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFramebuffer.Name());
            glClear(GL_DEPTH_BUFFER_BIT);
            for (const Run& run : staticShadowRuns) DrawRun(run, shadowDrawCalls);
            staticValid = true;
            ++staticRedraws;
        }
        if (anyDynamic || !anyStatic) {
            // What moves goes over a copy of the still part.
            if (anyStatic) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFramebuffer.Name());
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer.Name());
                glBlitFramebuffer(0, 0, ShadowMapSize, ShadowMapSize, 0, 0, ShadowMapSize, ShadowMapSize,
                                  GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer.Name());
            if (!anyStatic) glClear(GL_DEPTH_BUFFER_BIT);
            for (const Run& run : shadowRuns) DrawRun(run, shadowDrawCalls);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

    // The map the lit pass reads: the cached one alone when nothing moving casts.
    GLuint ShadowTextureToRead() const {
        return anyStatic && !anyDynamic ? staticShadowTexture.Name() : shadowTexture.Name();
    }

    // Order-independent digest of a static caster: its shadow mesh and placement.
    static std::uint64_t CasterDigest(const DrawItem& item) {
        std::uint64_t h = item.shadowMesh->Id() * 0x9E3779B97F4A7C15ull;
        const float* m = &item.model[0][0];
        for (int i = 0; i < 16; ++i) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, m + i, sizeof bits);
            h = (h ^ bits) * 0x100000001B3ull;
            h ^= h >> 29;
        }
        return h * 0xBF58476D1CE4E5B9ull ^ (h >> 31);
    }

    // Whether the cached static map still holds this frame's static casters under this
    // frame's light matrix.
    void CheckStaticShadows() {
        std::uint64_t signature = 0;
        const float* m = &lightViewProjection[0][0];
        for (int i = 0; i < 16; ++i) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, m + i, sizeof bits);
            signature = (signature ^ bits) * 0x100000001B3ull;
        }
        anyStatic = anyDynamic = false;
        for (const DrawItem& item : items) {
            if (!item.shadowMesh) continue;
            if (item.placed) {
                signature += CasterDigest(item);
                anyStatic = true;
            } else {
                anyDynamic = true;
            }
        }
        redrawStatic = anyStatic && (!staticValid || signature != staticSignature);
        if (anyStatic) staticSignature = signature;
    }

    // The top of the highest submitted solid under the blob caster's centre; false if none.
    bool GroundBelow(const DrawItem& caster, float& groundY) const {
        const Vec3 c = caster.worldBounds.Center();
        const float bottom = caster.worldBounds.min.y + 0.05f;
        bool found = false;
        for (const DrawItem& other : items) {
            if (&other == &caster || other.options.castsBlob || other.transparent || other.options.shadowOnly)
                continue;
            const Bounds& b = other.worldBounds;
            if (c.x < b.min.x || c.x > b.max.x || c.z < b.min.z || c.z > b.max.z) continue;
            if (b.max.y > bottom) continue;
            if (!found || b.max.y > groundY) groundY = b.max.y;
            found = true;
        }
        return found;
    }

    void DrawBlobs() {
        if (!environment.blobShadows || !blob.Valid()) return;
        blob.Use();
        blob.Set("uViewProjection", view.ViewProjection());
        const GpuMesh& g = Upload(blobQuad);
        glBindVertexArray(g.vao.Name());
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glDisable(GL_CULL_FACE);
        for (const DrawItem& item : items) {
            if (!item.options.castsBlob || item.options.shadowOnly) continue;
            float groundY = 0;
            if (!GroundBelow(item, groundY)) continue;
            const Vec3 size = item.worldBounds.Size();
            const float radius = std::max(size.x, size.z) * 0.75f;
            const float height = item.worldBounds.min.y - groundY;
            const float fade = Math::Clamp01(1.0f - height / 6.0f);
            if (fade <= 0 || radius <= 0) continue;
            const Vec3 c = item.worldBounds.Center();
            Mat4 model = glm::translate(Mat4(1.0f), Vec3(c.x, groundY + 0.01f, c.z)) *
                         glm::scale(Mat4(1.0f), Vec3(radius * 2, 1, radius * 2));
            blob.Set("uModel", model);
            blob.Set("uOpacity", environment.blobOpacity * fade);
            // The instance attributes of this VAO are unused by the blob program.
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
        }
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }

    // Sorts and groups this frame's items, fills the instance buffer and uploads it once.
    void BuildRuns(bool shadows) {
        order.clear();
        for (const DrawItem& item : items)
            if (!item.transparent && !item.options.shadowOnly) order.push_back(&item);
        // Runs of one mesh (and handedness, and fading), each near to far, so the depth test
        // spares the shading of what they hide. Ground pieces come after everything standing on
        // them, each mesh's highest first (a path over a patch over the ground), so the floor is
        // shaded about once per pixel rather than once per layer.
        std::sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->ground != b->ground) return b->ground;
            if (a->mesh != b->mesh) return a->mesh->Id() < b->mesh->Id();
            if (a->mirrored != b->mirrored) return a->mirrored < b->mirrored;
            if (a->fading != b->fading) return a->fading < b->fading;
            if (a->ground && a->worldBounds.max.y != b->worldBounds.max.y)
                return a->worldBounds.max.y > b->worldBounds.max.y;
            if (a->depth != b->depth) return a->depth < b->depth;
            return a < b;
        });
        const std::size_t opaqueEnd = order.size();
        for (const DrawItem& item : items)
            if (item.transparent) order.push_back(&item);
        // Far to near, ties in submission order. NaN depths (broken matrices) sort first so the
        // order stays a strict one.
        auto depthOf = [](const DrawItem* d) {
            return std::isnan(d->depth) ? std::numeric_limits<float>::infinity() : d->depth;
        };
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(opaqueEnd), order.end(),
                  [&](const DrawItem* a, const DrawItem* b) {
                      const float da = depthOf(a), db = depthOf(b);
                      return da != db ? da > db : a < b;
                  });
        const std::size_t transparentEnd = order.size();
        // Shadow casters, by their coarse meshes where they have them; static ones only when
        // their cached map is drawn again.
        if (shadows) {
            CheckStaticShadows();
            for (const DrawItem& item : items)
                if (item.shadowMesh && (!item.placed || redrawStatic)) order.push_back(&item);
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(transparentEnd), order.end(),
                      [](const DrawItem* a, const DrawItem* b) {
                          if (a->placed != b->placed) return a->placed;
                          if (a->shadowMesh != b->shadowMesh)
                              return a->shadowMesh->Id() < b->shadowMesh->Id();
                          return a < b;
                      });
        }

        instances.clear();
        litRuns.clear();
        fadingRuns.clear();
        shadowRuns.clear();
        staticShadowRuns.clear();
        transparentRuns.clear();
        for (std::size_t i = 0; i < order.size();) {
            const bool shadow = i >= transparentEnd;
            const bool transparent = !shadow && i >= opaqueEnd;
            const std::size_t end = shadow ? order.size() : transparent ? transparentEnd : opaqueEnd;
            std::size_t j = i + 1;
            if (shadow)
                while (j < end && order[j]->shadowMesh == order[i]->shadowMesh &&
                       order[j]->placed == order[i]->placed)
                    ++j;
            else
                while (j < end && SameRun(*order[i], *order[j])) ++j;
            const std::size_t first = instances.size();
            for (std::size_t k = i; k < j; ++k) instances.push_back(MakeInstance(*order[k]));
            const Run run{shadow ? order[i]->shadowMesh : order[i]->mesh, first, j - i, order[i]->mirrored};
            if (shadow)
                (order[i]->placed ? staticShadowRuns : shadowRuns).push_back(run);
            else if (transparent)
                transparentRuns.push_back(run);
            else
                (order[i]->fading ? fadingRuns : litRuns).push_back(run);
            i = j;
        }
        if (instances.empty()) return;
        if (!instanceBuffer) instanceBuffer = gl::Make(gl::ObjectKind::Buffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Name());
        const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
        if (instances.size() > instanceCapacity) {
            instanceCapacity = instances.capacity();
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)),
                         nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }

    void SetLitUniforms(const gl::ShaderProgram& lit, bool shadows) {
        const RenderEnvironment& env = environment;
        lit.Use();
        lit.Set("uViewProjection", view.ViewProjection());
        lit.Set("uLightDirection", lightDirection);
        lit.Set("uLightColor",
                Vec3(env.light.color.r, env.light.color.g, env.light.color.b) * env.light.intensity);
        lit.Set("uSky", Vec3(env.ambientSky.r, env.ambientSky.g, env.ambientSky.b));
        lit.Set("uGround", Vec3(env.ambientGround.r, env.ambientGround.g, env.ambientGround.b));
        lit.Set("uCameraPosition", view.Position());
        lit.Set("uFogColor", Vec3(clear.r, clear.g, clear.b));
        const float fogEnd = env.fogEnd > 0 ? env.fogEnd : view.farClip;
        const float fogStart = env.fogStart > 0 ? env.fogStart : view.farClip * 0.4f;
        lit.Set("uFog", env.fog ? Vec2(fogStart, fogEnd) : Vec2(0, 0));
        lit.Set("uShadows", shadows ? 1 : 0);
        lit.Set("uShadowStrength", Math::Clamp01(env.shadowStrength));
        lit.Set("uShadowFocus", fadeFocus);
        lit.Set("uShadowRadius", fadeRadius);
        lit.Set("uLightViewProjection", lightViewProjection);
        lit.Set("uShadowNormalOffset", shadows ? 2 * shadowRadius / ShadowMapSize * 1.5f : 0.0f);
        lit.Set("uShadowMap", ShadowUnit);
        glActiveTexture(GL_TEXTURE0 + ShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadows ? ShadowTextureToRead() : 0);
    }

    void DrawLitRuns(const std::vector<Run>& runs) {
        for (const Run& run : runs) {
            // Our view mirrors Z, so outward faces wind clockwise on screen; a mirrored model flips again.
            glFrontFace(run.mirrored ? GL_CCW : GL_CW);
            DrawRun(run, drawCalls);
        }
    }
};

Renderer3D::Renderer3D() : _impl(std::make_unique<Impl>()) {
    if (!gl::ContextAlive()) {
        Log::Error("Renderer3D created without a GL context; the world will not be drawn");
        return;
    }
    const std::string fragment = LitFragment;
    _impl->lit = gl::ShaderProgram("lit", LitVertex, "#version 330 core\n#define FADE 0\n" + fragment);
    _impl->litFading =
        gl::ShaderProgram("lit fading", LitVertex, "#version 330 core\n#define FADE 1\n" + fragment);
    _impl->depth = gl::ShaderProgram("shadow depth", DepthVertex, DepthFragment);
    _impl->blob = gl::ShaderProgram("blob shadow", BlobVertex, BlobFragment);
}

Renderer3D::~Renderer3D() = default;

bool Renderer3D::Valid() const {
    return _impl->lit.Valid();
}
void Renderer3D::SetEnvironment(const RenderEnvironment& environment) {
    _impl->environment = environment;
}
const RenderEnvironment& Renderer3D::Environment() const {
    return _impl->environment;
}
std::size_t Renderer3D::DrawCallsLastFrame() const {
    return _impl->drawCalls + _impl->shadowDrawCalls;
}
std::size_t Renderer3D::ShadowDrawCallsLastFrame() const {
    return _impl->shadowDrawCalls;
}
std::size_t Renderer3D::StaticShadowRedraws() const {
    return _impl->staticRedraws;
}

bool Renderer3D::ShadowsActive() const {
    if (!_impl->environment.shadowMap || !Valid() || !_impl->depth.Valid()) return false;
    _impl->EnsureShadowMap();
    return _impl->shadowSupported;
}

bool Renderer3D::InShadowRegion(const Bounds& b) const {
    const Impl& s = *_impl;
    if (!s.environment.shadowMap) return false;
    // Within the region's reach across the ground, and not below the ground it shades.
    const Vec3 nearest = glm::clamp(s.shadowFocus, b.min, b.max);
    const float dx = nearest.x - s.shadowFocus.x, dz = nearest.z - s.shadowFocus.z;
    return dx * dx + dz * dz <= s.shadowRadius * s.shadowRadius * 1.5f && b.max.y > s.shadowFocus.y - 20.0f;
}

void Renderer3D::BeginFrame(const CameraView& view, Color clear, ClearMode mode) {
    _impl->view = view;
    _impl->clearMode = mode;
    _impl->clear = clear;
    _impl->items.clear();
    _impl->inFrame = true;
    _impl->PlaceShadow();
    const float halfHeight = std::tan(view.fieldOfView * 0.5f * Math::Deg2Rad);
    _impl->heightPerDepth = 2 * halfHeight;
}

void Renderer3D::Submit(const Mesh& mesh, const Mat4& model, const Material& material, bool castsBlob) {
    DrawOptions options;
    options.castsBlob = castsBlob;
    Submit(mesh, model, material, options);
}

void Renderer3D::Submit(const Mesh& mesh, const Mat4& model, const Material& material,
                        const DrawOptions& options) {
    if (!_impl->inFrame) {
        if (!_impl->reportedOutsideFrame)
            Log::Error("Renderer3D::Submit of '{}' outside BeginFrame/EndFrame; ignored", mesh.Name());
        _impl->reportedOutsideFrame = true;
        return;
    }
    if (mesh.Indices().empty() || options.fade <= 0) return;
    const Vec3 eye = Vec3(_impl->view.view * model[3]);
    const bool transparent = material.FinalColor().a < 0.999f;
    if (transparent && options.shadowOnly) return;
    const Bounds bounds = mesh.LocalBounds().Transformed(model);
    const Vec3 size = bounds.Size();
    // Each coarser stand-in where the mesh fills less of the picture's height, chosen so its
    // outline stays within about a pixel of the full mesh's; the shadow map takes the coarsest.
    static constexpr float LevelBelow[] = {0.14f, 0.08f, 0.04f};
    const float share = glm::length(size) / std::max(-eye.z * _impl->heightPerDepth, 1e-6f);
    const Mesh* drawn = &mesh;
    for (float below : LevelBelow)
        if (drawn->LowDetail() && share < below) drawn = drawn->LowDetail();
    const Mesh* low = drawn;
    while (low->LowDetail()) low = low->LowDetail();
    // Flat ground pieces cast nothing: there is nothing under them to shade, and they would fill
    // the whole map.
    const bool flat = size.y < 0.05f * std::max(size.x, size.z);
    const Mesh* shadowMesh = transparent || flat ? nullptr : low;
    _impl->items.push_back(
        {drawn, model, material, options, bounds, -eye.z, glm::determinant(glm::mat3(model)) < 0, transparent,
         !transparent && options.fade < 1, flat && !transparent, options.Static, shadowMesh});
}

void Renderer3D::EndFrame() {
    Impl& s = *_impl;
    if (!s.inFrame) return;
    s.inFrame = false;
    s.drawCalls = 0;
    s.shadowDrawCalls = 0;
    if (!Valid()) return;
    const bool shadows = ShadowsActive();
    s.BuildRuns(shadows);
    if (shadows) s.DrawShadowPass();

    const Vec2 size = s.view.viewportSize;
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(s.clear.r, s.clear.g, s.clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(s.clearMode == ClearMode::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                 : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    s.SetLitUniforms(s.lit, shadows);
    s.DrawLitRuns(s.litRuns);
    if (!s.fadingRuns.empty() && s.litFading.Valid()) {
        s.SetLitUniforms(s.litFading, shadows);
        s.DrawLitRuns(s.fadingRuns);
    }
    if (!shadows) s.DrawBlobs();
    if (!s.transparentRuns.empty()) {
        s.lit.Use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        s.DrawLitRuns(s.transparentRuns);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    s.items.clear();
}

}  // namespace platform
