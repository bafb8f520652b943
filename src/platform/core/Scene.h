#pragma once
// A loaded scene: owns its objects in creation order. Scenes are made by named builders
// (see SceneRegistry) and replaced by Engine::LoadScene at the end of a frame.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    Engine& GetEngine() const { return _engine; }

    // Creates an object (active, at the origin). Created/Enabled hooks of components added to it
    // run when the current build batch ends, or at once when no batch is open.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deferred: the object and its children are destroyed at the end of the frame.
    void Destroy(SceneObject& object);

    // Components added between BeginBatch and EndBatch get their hooks together at EndBatch:
    // all Created hooks, then all Enabled hooks. Scene loads and template instantiation batch.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return _batchDepth > 0; }

    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
    SceneObject* Find(std::string_view nameOrPath) const;  // "Name" or "Root/Child/Name"
    SceneObject* FindWithTag(std::string_view tag) const;  // first active object with the tag
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto& o : _objects)
            if ((includeInactive || o->ActiveInHierarchy()) && !o->IsDestroyed())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : _objects)
            if ((includeInactive || o->ActiveInHierarchy()) && !o->IsDestroyed()) o->GetComponents<T>(out);
        return out;
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Engine;

    void ComponentAttached(Component& c);
    void Awaken(std::span<Component* const> components);
    void ActivationChanged(SceneObject& root, bool wasActive);
    void MakeLive(Component& c);
    void MakeDead(Component& c);
    void DestroyNow(SceneObject& object);
    void FlushDestroyed();
    void DestroyAll();
    std::unique_ptr<SceneObject> Take(SceneObject& object);
    void Adopt(std::unique_ptr<SceneObject> object);

    Engine& _engine;
    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Component*> _pending;  // attached during a batch, hooks not yet run
    int _batchDepth = 0;
    struct ActivationScratch {
        std::vector<SceneObject*> Subtree, Stack;
        std::vector<Component*> Components;
    };
    std::vector<std::unique_ptr<ActivationScratch>> _activationScratch;
    std::size_t _activationDepth = 0;
    bool _hasDestroyed = false;
};

// Opens a build batch for its lifetime, so a builder's hooks run once its tree is complete, on
// every path out of the builder.
class SceneBatch {
public:
    explicit SceneBatch(Scene& scene) : _scene(scene) { _scene.BeginBatch(); }
    ~SceneBatch() { _scene.EndBatch(); }
    SceneBatch(const SceneBatch&) = delete;
    SceneBatch& operator=(const SceneBatch&) = delete;

private:
    Scene& _scene;
};

// Scene builders by name. Content registers them at start-up.
class SceneRegistry {
public:
    using Builder = std::function<void(Scene&)>;
    static void Register(std::string name, Builder builder);
    static const Builder* Find(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace platform
