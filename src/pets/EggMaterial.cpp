/*
 * Writes a named colour slot on the mesh renderers found under the model and reads it back from a
 * single one of them. A null model or a slot the material lacks makes the write do nothing and the
 * read give white.
 */
#include "pets/EggMaterial.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

void EggMaterial::SetColor(const char* name, platform::Color color) const {
    if (!_model) return;
    std::vector<platform::MeshRenderer*> renderers;
    _model->GetComponentsInChildren<platform::MeshRenderer>(renderers, true);
    for (platform::MeshRenderer* r : renderers)
        if (platform::Color* slot = r->GetMaterial().ColorSlot(name)) *slot = color;
}

platform::Color EggMaterial::GetColor(const char* name) const {
    if (_model)
        if (auto* r = _model->GetComponentInChildren<platform::MeshRenderer>(true))
            if (const platform::Color* slot = r->GetMaterial().ColorSlot(name)) return *slot;
    return {1, 1, 1, 1};
}
