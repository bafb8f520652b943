#pragma once
// A scene object: name, tag, physics layer (0-31), active flag, a node and its components.
// Objects are owned by their Scene; the node hierarchy links them without owning.

#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneNode.h"

namespace platform {

class Component;
class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    // Sets the layer of this object and its whole subtree.
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    SceneNode& Node() { return _node; }
    const SceneNode& Node() const { return _node; }
    Scene& GetScene() const { return *_scene; }
    // "Parent/Child/Name" from the hierarchy root.
    std::string Path() const;

    bool IsDestroyed() const { return _pendingDestroy; }
    // Creation order within the engine (the order the process lists follow).
    std::uint64_t Serial() const { return _serial; }
    // Place among its scene's objects: later objects have larger numbers. An object moved to
    // another scene goes last there, and every move changes OrderEpoch().
    std::uint64_t SceneOrder() const { return _sceneOrder; }
    static std::uint64_t OrderEpoch();

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        owned->_hooks = OverriddenHooks<T>();
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // First component of type T (a class or an interface), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneNode* n = &_node; n; n = n->Parent())
            if (auto* t = n->Object().GetComponent<T>()) return t;
        return nullptr;
    }
    // Searches this object, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _node.Children())
            if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (auto* child : _node.Children()) child->Object().GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class SceneNode;
    friend class Engine;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    static void MovedBetweenScenes();
    void HierarchyChanged(bool wasActiveInHierarchy);

    Scene* _scene;
    std::uint64_t _serial = 0;
    std::uint64_t _sceneOrder = 0;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _pendingDestroy = false;
    bool _survivesLoad = false;
    SceneNode _node;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}

}  // namespace platform
