#include "platform/render/Renderer3D.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
const char* const LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* const LitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform float uSpecular;
uniform int uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end; end <= start disables
out vec4 fragColor;
void main() {
    vec3 colour = uColor.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        vec3 l = normalize(-uLightDirection);
        float ndl = dot(n, l);
        // Wrapped lambert keeps the unlit side from going flat.
        float diffuse = max(ndl, 0.0) * 0.8 + (ndl * 0.5 + 0.5) * 0.2;
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPosition - vWorld);
        vec3 h = normalize(l + v);
        float shininess = mix(8.0, 128.0, uSmoothness);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * uSpecular * step(0.0, ndl);
        colour = colour * (ambient + uLightColor * diffuse) + uLightColor * highlight;
    }
    colour += uEmission;
    if (uFog.y > uFog.x) {
        float f = clamp((length(uCameraPosition - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        colour = mix(colour, uFogColor, f * f);
    }
    fragColor = vec4(colour, uColor.a);
}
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

struct DrawItem {
    const Mesh* mesh;
    Mat4 model;
    Material material;
    bool castsBlob;
    Bounds worldBounds;
    float depth;
};
}  // namespace

struct Renderer3D::Impl {
    gl::ShaderProgram lit;
    gl::ShaderProgram blob;
    RenderEnvironment environment;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> transparent;  // reused every frame
    CameraView view;
    Color clear;
    ClearMode clearMode = ClearMode::SolidColor;
    bool inFrame = false;
    bool reportedOutsideFrame = false;
    std::size_t drawCalls = 0;
    Mesh blobQuad = Mesh::Plane(1.0f, 1);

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
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.Indices().size());
        return meshes.emplace(mesh.Id(), std::move(g)).first->second;
    }

    void DrawLit(const DrawItem& item) {
        const GpuMesh& g = Upload(*item.mesh);
        lit.Set("uModel", item.model);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(lit.Uniform("uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
        Color c = item.material.FinalColor();
        lit.Set("uColor", c);
        lit.Set("uEmission",
                Vec3(item.material.emission.r, item.material.emission.g, item.material.emission.b));
        lit.Set("uSmoothness", Math::Clamp01(item.material.smoothness));
        lit.Set("uSpecular", Math::Clamp01(item.material.specular));
        lit.Set("uUnlit", item.material.unlit ? 1 : 0);
        // Our view mirrors Z, so outward faces wind clockwise on screen; a mirrored model flips again.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW);
        glBindVertexArray(g.vao.Name());
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }

    // The top of the highest submitted solid under the blob caster's centre; false if none.
    bool GroundBelow(const DrawItem& caster, float& groundY) const {
        const Vec3 c = caster.worldBounds.Center();
        const float bottom = caster.worldBounds.min.y + 0.05f;
        bool found = false;
        for (const DrawItem& other : items) {
            if (&other == &caster || other.castsBlob || other.material.FinalColor().a < 0.999f) continue;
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
            if (!item.castsBlob) continue;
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
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
        }
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
    }
};

Renderer3D::Renderer3D() : _impl(std::make_unique<Impl>()) {
    if (!gl::ContextAlive()) {
        Log::Error("Renderer3D created without a GL context; the world will not be drawn");
        return;
    }
    _impl->lit = gl::ShaderProgram("lit", LitVertex, LitFragment);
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
    return _impl->drawCalls;
}

void Renderer3D::BeginFrame(const CameraView& view, Color clear, ClearMode mode) {
    _impl->view = view;
    _impl->clearMode = mode;
    _impl->clear = clear;
    _impl->items.clear();
    _impl->inFrame = true;
}

void Renderer3D::Submit(const Mesh& mesh, const Mat4& model, const Material& material, bool castsBlob) {
    if (!_impl->inFrame) {
        if (!_impl->reportedOutsideFrame)
            Log::Error("Renderer3D::Submit of '{}' outside BeginFrame/EndFrame; ignored", mesh.Name());
        _impl->reportedOutsideFrame = true;
        return;
    }
    if (mesh.Indices().empty()) return;
    const Vec3 eye = Vec3(_impl->view.view * model[3]);
    _impl->items.push_back(
        {&mesh, model, material, castsBlob, mesh.LocalBounds().Transformed(model), -eye.z});
}

void Renderer3D::EndFrame() {
    Impl& s = *_impl;
    if (!s.inFrame) return;
    s.inFrame = false;
    s.drawCalls = 0;
    if (!Valid()) return;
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

    const RenderEnvironment& env = s.environment;
    s.lit.Use();
    s.lit.Set("uViewProjection", s.view.ViewProjection());
    Vec3 dir =
        glm::length(env.light.direction) > 1e-6f ? glm::normalize(env.light.direction) : Vec3(0, -1, 0);
    s.lit.Set("uLightDirection", dir);
    s.lit.Set("uLightColor",
              Vec3(env.light.color.r, env.light.color.g, env.light.color.b) * env.light.intensity);
    s.lit.Set("uSky", Vec3(env.ambientSky.r, env.ambientSky.g, env.ambientSky.b));
    s.lit.Set("uGround", Vec3(env.ambientGround.r, env.ambientGround.g, env.ambientGround.b));
    s.lit.Set("uCameraPosition", s.view.Position());
    s.lit.Set("uFogColor", Vec3(s.clear.r, s.clear.g, s.clear.b));
    const float fogEnd = env.fogEnd > 0 ? env.fogEnd : s.view.farClip;
    const float fogStart = env.fogStart > 0 ? env.fogStart : s.view.farClip * 0.4f;
    s.lit.Set("uFog", env.fog ? Vec2(fogStart, fogEnd) : Vec2(0, 0));

    std::vector<const DrawItem*>& transparent = s.transparent;
    transparent.clear();
    for (const DrawItem& item : s.items) {
        if (item.material.FinalColor().a < 0.999f)
            transparent.push_back(&item);
        else
            s.DrawLit(item);
    }
    s.DrawBlobs();
    if (!transparent.empty()) {
        // Far to near, ties in submission order (the items' order in `items`). Not stable_sort: that
        // allocates a buffer every frame. NaN depths (broken matrices) sort first so the order stays
        // a strict one.
        auto depth = [](const DrawItem* d) {
            return std::isnan(d->depth) ? std::numeric_limits<float>::infinity() : d->depth;
        };
        std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
            const float da = depth(a), db = depth(b);
            return da != db ? da > db : a < b;
        });
        s.lit.Use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem* item : transparent) s.DrawLit(*item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    s.items.clear();
}

}  // namespace platform
