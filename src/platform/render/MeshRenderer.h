#pragma once
// Draws a mesh from the MeshLibrary at its object's node, with its own material.

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

template <class>
class LiveRegistry;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::string meshName, Material material = {}, bool castsBlob = false);

    const std::string& MeshName() const { return _meshName; }
    void SetMesh(std::string meshName);
    // The library mesh by name, looked up once per name; null (logged once) for unknown names.
    const Mesh* GetMesh() const;

    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }

    bool CastsBlob() const { return _castsBlob; }
    void SetCastsBlob(bool casts) { _castsBlob = casts; }

    // Placed at scene build and left there (ground, walls, trees, rocks, diggables until they
    // break): the renderer keeps its shadow in a cached map (see DrawOptions::Static).
    bool IsStatic() const { return _static; }
    void SetStatic(bool placedOnce);
    // Drawn as part of a merged batch of static pieces rather than on its own.
    bool InStaticBatch() const { return _inBatch; }
    // Changes whenever a renderer that is or was static comes, goes or changes mesh.
    static std::uint64_t StaticGeneration();

    Bounds WorldBounds() const;  // a point at the node when there is no mesh

    void Describe(Description& d) const override;
    void Enabled() override;
    void Disabled() override;

    // Live renderers of every engine, each engine's in scene order (see LiveRegistry).
    static std::span<MeshRenderer* const> Live();

private:
    std::string _meshName = "box";
    Material _material;
    bool _castsBlob = false;
    bool _static = false;
    mutable bool _inBatch = false;
    friend class StaticBatches;
    mutable const Mesh* _mesh = nullptr;
    mutable bool _resolved = false;
    template <class>
    friend class LiveRegistry;
    std::int32_t _liveSlot = -1;  // place in the live registry
};

}  // namespace platform
