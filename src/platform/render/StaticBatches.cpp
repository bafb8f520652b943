/*
 * Bakes static renderers into shared world-space meshes and keeps them current. Update compares a
 * global generation of static renderers: a change regroups everything, otherwise each piece is
 * compared with what was recorded at its last build and only the affected batches are rebuilt.
 * Build is the one place that fills in those records, the shadow parts and the bounds. The
 * _inBatch flag on each renderer tells whether it is currently drawn through a batch, so both
 * Regroup and Build must keep it right.
 */
#include "platform/render/StaticBatches.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/detail/LiveRegistry.h"

#include <cmath>
#include <map>
#include <tuple>

namespace platform {

namespace {
bool SameColor(const Color& a, const Color& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

bool SameMaterial(const Material& a, const Material& b) {
    return SameColor(a.BaseColor, b.BaseColor) && SameColor(a.MultColor, b.MultColor) &&
           SameColor(a.AddColor, b.AddColor) && SameColor(a.Emission, b.Emission) &&
           a.Smoothness == b.Smoothness && a.Specular == b.Specular && a.Unlit == b.Unlit &&
           a.MainTextureOffset == b.MainTextureOffset;
}

// Flat means lower than a twentieth of the longer horizontal side: 10 x 0.2 x 4 passes, as 0.2 is
// below 0.5.
bool IsFlat(const Bounds& b) {
    const Vec3 size = b.Size();
    return size.y < 0.05f * std::max(size.x, size.z);
}

Bounds Union(const Bounds& a, const Bounds& b) {
    return {glm::min(a.Min, b.Min), glm::max(a.Max, b.Max)};
}

// What a batch shares: everything of the material but its colour.
using MaterialKey = std::tuple<float, float, float, float, float, bool>;
MaterialKey KeyOf(const Material& m) {
    return {m.Smoothness, m.Specular, m.Emission.R, m.Emission.G, m.Emission.B, m.Unlit};
}
}  // namespace

// Near-full opacity is required because Build writes alpha 1 into every vertex, which would lose a
// piece's transparency.
bool StaticBatches::Mergeable(const MeshRenderer& r) {
    const Mesh* mesh = r.GetMesh();
    return r.IsStatic() && !r.CastsBlob() && mesh && !mesh->LowDetail() && !mesh->Indices().empty() &&
           r.GetMaterial().FinalColor().A >= 0.999f;
}

void StaticBatches::Update(const Engine& engine, Renderer3D* gpu) {
    if (&engine != _engine || _generation != MeshRenderer::StaticGeneration()) {
        Regroup(engine, gpu);
        return;
    }
    // Nothing came or went, so every piece is still there to be looked at.
    for (Batch& batch : _batches) {
        for (const Piece& p : batch.Pieces) {
            const MeshRenderer& r = *p.Renderer;
            // One changed piece is enough to stop looking, since Build examines the whole batch
            // again.
            if (!LiveRegistry<MeshRenderer>::Usable(r, engine) || r.Node().Version() != p.Version ||
                !SameMaterial(r.GetMaterial(), p.Material) || r.Object().Layer() != batch.Layer ||
                !Mergeable(r)) {
                batch.Dirty = true;
                break;
            }
        }
        if (batch.Dirty) Build(batch, gpu);
    }
}

void StaticBatches::Regroup(const Engine& engine, Renderer3D* gpu) {
    _engine = &engine;
    _generation = MeshRenderer::StaticGeneration();
    // The GL copies are released while the meshes still exist; clearing the list destroys them.
    for (Batch& batch : _batches)
        if (batch.Merged && gpu) gpu->Forget(*batch.Merged);
    _batches.clear();
    using Key = std::tuple<int, int, int, bool, MaterialKey>;
    std::map<Key, std::size_t> index;
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r || &r->Object().GetScene().GetEngine() != &engine) continue;
        // Cleared before the tests below, so a renderer that no longer qualifies goes back to
        // being drawn on its own.
        r->_inBatch = false;
        if (!LiveRegistry<MeshRenderer>::Usable(*r, engine) || !Mergeable(*r)) continue;
        const Bounds bounds = r->GetMesh()->LocalBounds().Transformed(r->Node().LocalToWorld());
        const Vec3 c = bounds.Center();
        // Cells centred on the origin, where scenes are built around: a play area of up to a
        // cell across stays in one batch.
        const Key key{r->Object().Layer(), static_cast<int>(std::floor(c.x / CellSize + 0.5f)),
                      static_cast<int>(std::floor(c.z / CellSize + 0.5f)), IsFlat(bounds),
                      KeyOf(r->GetMaterial())};
        // The map holds positions, not pointers, because adding a batch may move the others in
        // memory.
        auto [it, added] = index.try_emplace(key, _batches.size());
        if (added) {
            Batch& batch = _batches.emplace_back();
            batch.Layer = r->Object().Layer();
            batch.Flat = IsFlat(bounds);
            const Material& m = r->GetMaterial();
            batch.Material.Smoothness = m.Smoothness;
            batch.Material.Specular = m.Specular;
            batch.Material.Emission = m.Emission;
            batch.Material.Unlit = m.Unlit;
        }
        // Version, material, mesh and bounds are placeholders until Build records the real ones.
        _batches[it->second].Pieces.push_back({r, 0, {}, nullptr, {}});
    }
    for (Batch& batch : _batches) Build(batch, gpu);
}

void StaticBatches::Build(Batch& batch, Renderer3D* gpu) {
    ++_rebuilds;
    if (batch.Merged && gpu) gpu->Forget(*batch.Merged);
    batch.Merged.reset();
    batch.Parts.clear();
    batch.Dirty = false;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t kept = 0;
    // Pieces still fit to merge are swapped to the front and counted in kept; the rest gather at
    // the tail and are cut off after the loop.
    for (Piece& p : batch.Pieces) {
        MeshRenderer& r = const_cast<MeshRenderer&>(*p.Renderer);
        // A piece that no longer fits (switched off, turned see-through, moved to another layer)
        // drops out and is drawn on its own until the next regroup.
        if (!LiveRegistry<MeshRenderer>::Usable(r, *_engine) || !Mergeable(r) ||
            r.Object().Layer() != batch.Layer) {
            r._inBatch = false;
            continue;
        }
        const Mat4 model = r.Node().LocalToWorld();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the model matrix itself would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        const Color c = r.GetMaterial().FinalColor();
        const Mesh& mesh = *r.GetMesh();
        // Each mesh counts its indices from 0, so they shift by the vertices already merged: after
        // a 24-vertex piece, index 3 becomes 27.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vertex& v : mesh.Vertices()) {
            Vertex w = v;
            w.Position = Vec3(model * Vec4(v.Position, 1));
            const Vec3 n = normalMatrix * v.Normal;
            // A collapsed normal keeps its source value, because normalising a zero length would
            // divide by zero.
            w.Normal = glm::length(n) > 1e-12f ? glm::normalize(n) : v.Normal;
            w.Tint = {c.R, c.G, c.B, 1};
            vertices.push_back(w);
        }
        const auto& source = mesh.Indices();
        for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
            // Baked into world space, a mirrored piece's triangles turn the other way round.
            indices.push_back(base + source[i]);
            indices.push_back(base + source[mirrored ? i + 2 : i + 1]);
            indices.push_back(base + source[mirrored ? i + 1 : i + 2]);
        }
        p.Version = r.Node().Version();
        p.Material = r.GetMaterial();
        p.Mesh = &mesh;
        p.WorldBounds = mesh.LocalBounds().Transformed(model);
        // The first kept piece replaces the old bounds, so a batch can shrink as well as grow.
        batch.WorldBounds = kept == 0 ? p.WorldBounds : Union(batch.WorldBounds, p.WorldBounds);
        batch.Parts.push_back({Renderer3D::CasterDigest(mesh.Id(), model), p.WorldBounds});
        r._inBatch = true;
        // Must come last: after the swap, p names a dropped piece, or itself when none was
        // dropped.
        std::swap(batch.Pieces[kept], p);
        ++kept;
    }
    batch.Pieces.resize(kept);
    // With nothing left to draw, Merged stays null, so readers of a batch must allow for that.
    if (!indices.empty())
        batch.Merged = std::make_unique<Mesh>("static batch", std::move(vertices), std::move(indices));
}

}  // namespace platform
