/*
 * Ties a named library mesh and a material to a node and keeps the enabled renderers in one shared
 * registry. A shared counter rises when a static renderer appears, goes or changes mesh, so
 * whoever compares it with a remembered value can tell that work done over the static pieces is
 * out of date.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/detail/LiveRegistry.h"

namespace platform {

namespace {
constinit LiveRegistry<MeshRenderer> g_renderers;
std::uint64_t g_staticGeneration = 0;
}  // namespace

std::uint64_t MeshRenderer::StaticGeneration() {
    return g_staticGeneration;
}

void MeshRenderer::SetStatic(bool placedOnce) {
    if (placedOnce != _static) ++g_staticGeneration;
    _static = placedOnce;
}

MeshRenderer::MeshRenderer(std::string meshName, Material material, bool castsBlob)
    : _meshName(std::move(meshName)), _material(material), _castsBlob(castsBlob) {}

void MeshRenderer::SetMesh(std::string meshName) {
    if (_static) ++g_staticGeneration;
    _meshName = std::move(meshName);
    _resolved = false;
    _mesh = nullptr;
    Node().NoteContentChanged();
}

const Mesh* MeshRenderer::GetMesh() const {
    // A null result is kept as well, so an unknown name is not asked for again until SetMesh.
    if (!_resolved) {
        _mesh = MeshLibrary::Shared().Get(_meshName);
        _resolved = true;
    }
    return _mesh;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mat4 world = Node().LocalToWorld();
    if (const Mesh* m = GetMesh()) return m->LocalBounds().Transformed(world);
    // Column 3 of the matrix is the translation.
    const Vec3 p = Vec3(world[3]);
    return {p, p};
}

void MeshRenderer::Describe(Description& d) const {
    d.Set("mesh", _meshName);
    d.Set("color", _material.FinalColor());
    d.Set("castsBlob", _castsBlob);
    d.Set("static", _static);
    d.Set("inStaticBatch", _inBatch);
}

void MeshRenderer::Enabled() {
    if (_static) ++g_staticGeneration;
    g_renderers.Add(*this);
    // What is worked out over the meshes below a node (a fader's box) has to look again.
    Node().NoteContentChanged();
}

void MeshRenderer::Disabled() {
    // A batched renderer counts even if SetStatic(false) has cleared the flag, as that leaves
    // _inBatch set.
    if (_static || _inBatch) ++g_staticGeneration;
    _inBatch = false;
    g_renderers.Remove(*this);
    Node().NoteContentChanged();
}

std::span<MeshRenderer* const> MeshRenderer::Live() {
    return g_renderers.Items();
}

}  // namespace platform
