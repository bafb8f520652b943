#pragma once
// Static pieces merged into a few world-space meshes when the scene is built: every opaque static
// MeshRenderer whose mesh has no coarser stand-ins (boxes, planes, authored meshes), grouped by
// layer, a coarse cell of the ground, whether it is flat ground, and the material apart from its
// colour (which each vertex carries). A batch is built again when one of its pieces moves, is
// recoloured, switched off or destroyed; the set is regrouped when static renderers come or go.
// Round meshes stay instanced: their stand-ins save more than merging would.

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer3D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Engine;
class MeshRenderer;

class StaticBatches {
public:
    struct Piece {
        const MeshRenderer* Renderer;
        std::uint64_t Version;  // of its node when merged
        platform::Material Material;
        const platform::Mesh* Mesh;
        Bounds WorldBounds;
    };
    struct Batch {
        int Layer = 0;
        bool Flat = false;
        platform::Material Material;  // colour white; each vertex has its piece's
        std::vector<Piece> Pieces;
        std::unique_ptr<platform::Mesh> Merged;
        std::vector<ShadowPart> Parts;  // one per piece, for the cached shadow map
        Bounds WorldBounds;
        bool Dirty = true;
    };

    // Edge of the ground cells pieces are grouped by, in metres.
    static constexpr float CellSize = 64;

    // Brings the batches up to date with the engine's static renderers; `gpu` forgets the GL
    // copies of rebuilt meshes. Allocates only when something changed.
    void Update(const Engine& engine, Renderer3D* gpu);
    const std::vector<Batch>& Batches() const { return _batches; }
    // Whether a renderer is drawn through a batch (and so not on its own).
    static bool Mergeable(const MeshRenderer& renderer);
    std::size_t Rebuilds() const { return _rebuilds; }

private:
    void Regroup(const Engine& engine, Renderer3D* gpu);
    void Build(Batch& batch, Renderer3D* gpu);

    std::vector<Batch> _batches;
    std::uint64_t _generation = ~0ull;
    const Engine* _engine = nullptr;
    std::size_t _rebuilds = 0;
};

}  // namespace platform
