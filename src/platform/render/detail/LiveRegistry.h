#pragma once
// The live components of one type (Enabled ran, Disabled has not), kept so the per-frame lookups
// (main camera, sun, what to draw) need not search every component of every object. Within one
// engine the list keeps the order Engine::FindComponents reports: the persistent scene first,
// then objects in the order their scene holds them, then components in attach order. That order
// picks the main camera when several qualify and is the order draws are submitted in.

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <span>
#include <vector>

namespace platform {

// Whether `a` comes before `b` in FindComponents order; both are on objects of the same engine.
inline bool SceneOrderBefore(const Component& a, const Component& b) {
    const SceneObject& oa = a.Object();
    const SceneObject& ob = b.Object();
    if (&oa == &ob) {
        for (const auto& c : oa.Components()) {
            if (c.get() == &a) return true;
            if (c.get() == &b) return false;
        }
        return false;
    }
    const Scene& sa = oa.GetScene();
    const Scene& sb = ob.GetScene();
    if (&sa != &sb) return &sa == &sa.GetEngine().PersistentScene();
    // From the back: a component usually goes live on the newest object.
    const auto& objects = sa.Objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (it->get() == &ob) return true;
        if (it->get() == &oa) return false;
    }
    return false;
}

template <class T>
class LiveRegistry {
public:
    constexpr LiveRegistry() = default;

    void Add(T& c) {
        const Engine* engine = &c.Object().GetScene().GetEngine();
        auto at = _items.end();
        for (auto it = _items.end(); it != _items.begin();) {
            --it;
            if (&(*it)->Object().GetScene().GetEngine() != engine) continue;
            if (SceneOrderBefore(**it, c)) break;
            at = it;
        }
        _items.insert(at, &c);
    }
    void Remove(T& c) { std::erase(_items, &c); }

    // Every engine's entries; callers keep those that Usable() accepts.
    std::span<T* const> Items() const { return _items; }

    // What FindComponents would report for `engine`, live: active in the hierarchy, not being
    // destroyed (those stay live until the end of the frame), enabled.
    static bool Usable(const T& c, const Engine& engine) {
        const SceneObject& o = c.Object();
        return &o.GetScene().GetEngine() == &engine && c.IsActiveAndEnabled() && o.ActiveInHierarchy() &&
               !o.IsDestroyed();
    }

private:
    std::vector<T*> _items;
};

}  // namespace platform
