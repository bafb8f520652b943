/*
 * Owns a scene's objects and drives the life cycle of their components. Attached or activated
 * components go through Awaken, which runs Created once and then MakeLive, at once or when the
 * outermost batch ends. Deactivation runs MakeDead, and a component can go live again later.
 * Destroy just marks objects; FlushDestroyed runs their hooks and frees them, so pointers stay
 * valid until then. Hooks may call back into the scene at nearly any step, which is why flags are
 * set before hooks run and lists are copied or walked by index.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <span>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

Scene::Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *_objects.back();
    o._serial = _engine.NextObjectSerial();
    // Both numbers start out equal; Adopt later renews the scene order and leaves the serial
    // alone.
    o._sceneOrder = o._serial;
    if (parent) {
        // A new object has no components yet, so linking it cannot run hooks.
        o._node._parent = &parent->_node;
        parent->_node._children.push_back(&o._node);
        parent->_node.NoteContentChanged();
    }
    return o;
}

void Scene::Destroy(SceneObject& object) {
    if (object._pendingDestroy) return;
    object._pendingDestroy = true;
    _hasDestroyed = true;
    // Children are marked too, since their nodes would otherwise point to a freed parent.
    for (auto* child : object._node.Children()) Destroy(child->Object());
}

void Scene::BeginBatch() {
    ++_batchDepth;
}

void Scene::EndBatch() {
    if (_batchDepth == 0) return;
    // With two nested batches the first EndBatch takes the depth from 2 to 1 and returns; the
    // second reaches 0 and wakes the components.
    if (--_batchDepth > 0) return;
    std::vector<Component*> pending;
    // Emptied before any hook runs: a hook may open its own batch and add to _pending, which must
    // not change the list being walked.
    pending.swap(_pending);
    Awaken(pending);
}

void Scene::Awaken(std::span<Component* const> components) {
    // All creation hooks first, so Enabled hooks can rely on every object being set up.
    for (Component* c : components) {
        // Components of inactive objects are passed over here and get another chance when
        // ActivationChanged switches their object on. A component listed twice is created once.
        if (c->_destroyed || c->_created || !c->_object->ActiveInHierarchy()) continue;
        c->_created = true;
        _engine.Call(c, "Created", [c] { c->Created(); });
    }
    for (Component* c : components) {
        // Checked afresh, because the Created hooks above may have disabled, deactivated or
        // destroyed something.
        if (c->_destroyed || !c->_created || !c->_enabled || !c->_object->ActiveInHierarchy()) continue;
        MakeLive(*c);
    }
}

void Scene::ComponentAttached(Component& c) {
    if (_batchDepth > 0) {
        _pending.push_back(&c);
        return;
    }
    Component* one[] = {&c};
    Awaken(one);
}

void Scene::MakeLive(Component& c) {
    if (c._live || c._destroyed) return;
    // Set before the hook, so a nested call for the same component returns at the check above.
    c._live = true;
    _engine.JoinProcessing(c);
    _engine.Call(&c, "Enabled", [&c] { c.Enabled(); });
    // A component that is switched off and on again after it has started is not queued a second
    // time.
    if (!c._started) _engine.QueueFirstFrame(c);
}

void Scene::MakeDead(Component& c) {
    if (!c._live) return;
    c._live = false;
    _engine.LeaveProcessing(c);
    _engine.Call(&c, "Disabled", [&c] { c.Disabled(); });
    // Subscriptions in this list last for one live period; those in _lifeSubscriptions stay until
    // DestroyNow.
    c._subscriptions.clear();
}

void Scene::ActivationChanged(SceneObject& root, bool wasActive) {
    // The caller passes the state from before its change. If a parent is inactive, switching
    // root's own flag alters nothing and the call ends here.
    const bool nowActive = root.ActiveInHierarchy();
    if (nowActive == wasActive) return;
    // Lists kept between calls, one set per nesting level (hooks run from here may switch
    // further objects), so showing and hiding pooled objects allocates nothing once warm.
    if (_activationDepth == _activationScratch.size())
        _activationScratch.push_back(std::make_unique<ActivationScratch>());
    // Each set is held by pointer, so this reference stays valid when a nested call grows
    // _activationScratch.
    ActivationScratch& scratch = *_activationScratch[_activationDepth];
    struct Level {
        std::size_t& Depth;
        explicit Level(std::size_t& d) : Depth(d) { ++Depth; }
        // Runs on every way out, including an exception, so the depth cannot stay raised.
        ~Level() { --Depth; }
    } level(_activationDepth);
    std::vector<SceneObject*>& subtree = scratch.Subtree;
    std::vector<SceneObject*>& stack = scratch.Stack;
    subtree.clear();
    stack.assign(1, &root);
    // Objects in the subtree whose own flag is off stay inactive either way: skip them.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &root && !o->_activeSelf) continue;
        subtree.push_back(o);
        auto& kids = o->_node.Children();
        // Pushed in reverse so that they pop in order: for children A and B, A and its whole
        // subtree come before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->Object());
    }
    if (nowActive) {
        std::vector<Component*>& components = scratch.Components;
        components.clear();
        for (SceneObject* o : subtree)
            for (auto& c : o->_components) components.push_back(c.get());
        // Inside a batch the whole tree wakes up together when the batch ends.
        if (_batchDepth > 0)
            _pending.insert(_pending.end(), components.begin(), components.end());
        else
            Awaken(components);
    } else {
        for (SceneObject* o : subtree)
            for (std::size_t i = 0; i < o->_components.size(); ++i) {
                // Read by index, since a Disabled hook may add components and move the vector's
                // storage.
                Component* c = o->_components[i].get();
                MakeDead(*c);
                // Also called for components that were not live, which MakeDead leaves untouched.
                _engine.StopRoutines(c);
            }
    }
}

void Scene::DestroyNow(SceneObject& o) {
    // By index: a hook may still add components to the dying object.
    for (std::size_t i = 0; i < o._components.size(); ++i) MakeDead(*o._components[i]);
    for (std::size_t i = 0; i < o._components.size(); ++i) {
        Component* c = o._components[i].get();
        if (c->_destroyed) continue;
        c->_destroyed = true;
        // A component whose object was never active had no Created call, so it gets no Destroyed
        // call either.
        if (c->_created) _engine.Call(c, "Destroyed", [c] { c->Destroyed(); });
        c->_subscriptions.clear();
        c->_lifeSubscriptions.clear();
        _engine.ComponentDestroyed(c);
    }
}

void Scene::FlushDestroyed() {
    // Hooks may destroy more objects; repeat until nothing is pending.
    while (_hasDestroyed) {
        // Cleared before the hooks, so a Destroy call made by one of them sets it again and causes
        // another round.
        _hasDestroyed = false;
        std::vector<SceneObject*> doomed;
        for (auto& o : _objects)
            if (o->_pendingDestroy) doomed.push_back(o.get());
        // The pointers were gathered first because a hook may create objects and reallocate
        // _objects. Hooks run in _objects order; the sort by address afterwards serves the binary
        // searches.
        for (SceneObject* o : doomed) DestroyNow(*o);
        // Only this round's objects go: ones marked by the hooks above get their hooks next round,
        // so a child is unlinked from any parent that outlives this round.
        std::sort(doomed.begin(), doomed.end());
        for (SceneObject* o : doomed) {
            SceneNode* parent = o->_node._parent;
            // If the parent goes in the same round, the link dies with it. For a doomed A with
            // child B, only A is removed from a surviving parent's list.
            if (parent && !std::binary_search(doomed.begin(), doomed.end(), &parent->_object)) {
                std::erase(parent->_children, &o->_node);
                parent->NoteContentChanged();
            }
        }
        std::erase_if(_objects, [&doomed](const std::unique_ptr<SceneObject>& o) {
            return std::binary_search(doomed.begin(), doomed.end(), o.get());
        });
    }
}

void Scene::DestroyAll() {
    // By index with the size read anew: objects made by these hooks are destroyed as well.
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->_pendingDestroy = true;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        // Covers objects that hooks appended after the loop above had finished.
        _objects[i]->_pendingDestroy = true;
        DestroyNow(*_objects[i]);
    }
    for (auto& o : _objects) {
        // Links are cut first, so that no node points to a freed one while the objects are
        // released one by one.
        o->_node._children.clear();
        o->_node._parent = nullptr;
    }
    _objects.clear();
    // These raw pointers refer to components that were just freed.
    _pending.clear();
}

std::unique_ptr<SceneObject> Scene::Take(SceneObject& object) {
    for (auto it = _objects.begin(); it != _objects.end(); ++it)
        if (it->get() == &object) {
            // Only ownership of this one object moves: no hooks run, and its node links and scene
            // pointer stay as they were until Adopt or the caller changes them.
            auto owned = std::move(*it);
            _objects.erase(it);
            return owned;
        }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    object->_sceneOrder = _engine.NextObjectSerial();
    SceneObject::MovedBetweenScenes();
    _objects.push_back(std::move(object));
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') == std::string_view::npos) {
        // A bare name matches at any depth and includes inactive objects; the first match in
        // _objects order wins.
        for (auto& o : _objects)
            if (!o->_pendingDestroy && o->_name == nameOrPath) return o.get();
        return nullptr;
    }
    auto slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (auto& o : _objects)
        if (!o->_pendingDestroy && !o->_node.Parent() && o->_name == rootName)
            if (SceneNode* n = o->_node.FindChild(nameOrPath.substr(slash + 1))) return &n->Object();
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    // Unlike Find, tag lookups skip objects that are inactive in the hierarchy.
    for (auto& o : _objects)
        if (!o->_pendingDestroy && o->_tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : _objects)
        if (!o->_pendingDestroy && o->_tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

namespace {
std::map<std::string, SceneRegistry::Builder, std::less<>>& Builders() {
    static std::map<std::string, SceneRegistry::Builder, std::less<>> builders;
    return builders;
}
}  // namespace

void SceneRegistry::Register(std::string name, Builder builder) {
    Builders()[std::move(name)] = std::move(builder);
}

const SceneRegistry::Builder* SceneRegistry::Find(std::string_view name) {
    auto it = Builders().find(name);
    // Map entries keep their address when others are added, so the pointer survives later
    // registrations; registering the same name again replaces the builder it points to.
    return it == Builders().end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted and not in registration order.
    for (auto& [n, b] : Builders()) names.push_back(n);
    return names;
}

}  // namespace platform
