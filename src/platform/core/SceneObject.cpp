#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _node(*this) {}

SceneObject::~SceneObject() {
    // Destroy components newest first, so later components may rely on earlier ones.
    while (!_components.empty()) _components.pop_back();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} of '{}' is outside 0..31; keeping {}", layer, _name, _layer);
        return;
    }
    _layer = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (auto* child : _node.Children()) child->Object().SetLayerRecursively(layer);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneNode* n = &_node; n; n = n->Parent())
        if (!n->Object()._activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    _scene->ActivationChanged(*this, was);
}

std::string SceneObject::Path() const {
    if (const SceneNode* p = _node.Parent()) return p->Object().Path() + "/" + _name;
    return _name;
}

namespace {
// Only ever grows: registries keyed by scene order compare it with the value they last saw.
std::uint64_t g_orderEpoch = 0;
}  // namespace

std::uint64_t SceneObject::OrderEpoch() {
    return g_orderEpoch;
}

void SceneObject::MovedBetweenScenes() {
    ++g_orderEpoch;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    // Room for a million components on one object before the order runs into the next object's.
    c._order = (_serial << 20) | static_cast<std::uint64_t>(_components.size());
    _components.push_back(std::move(component));
    _scene->ComponentAttached(c);
}

void SceneObject::HierarchyChanged(bool wasActiveInHierarchy) {
    _scene->ActivationChanged(*this, wasActiveInHierarchy);
}

}  // namespace platform
