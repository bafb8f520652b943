#pragma once
// What a run reaches by type: the one live object of a kind (the game's Instance() accessors are
// façades over this) and the objects that belong to a loaded scene rather than to any one of its
// components. The engine owns the context, so nothing here outlives a scene or a test:
//  - a published object is withdrawn when its owning component is destroyed;
//  - an object kept for a scene is destroyed right after that scene's components are.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Component;
class Scene;

namespace detail {
inline std::size_t NextContextSlot() {
    static std::size_t next = 0;  // numbering of types only: no state of a run lives here
    return next++;
}
template <class T>
std::size_t ContextSlot() {
    static const std::size_t slot = NextContextSlot();
    return slot;
}
}  // namespace detail

class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() { Clear(); }

    // The published T, else the one kept for a scene, else nullptr.
    template <class T>
    T* Get() const {
        const std::size_t slot = detail::ContextSlot<T>();
        if (slot >= _slots.size()) return nullptr;
        const Slot& s = _slots[slot];
        if (s.Published) return static_cast<T*>(s.Published);
        return static_cast<T*>(s.Kept.get());
    }

    // Makes object the T of this run until owner is destroyed (or Withdraw). A later publish
    // replaces an earlier one: the singletons decide themselves whether a second copy may live.
    template <class T>
    void Publish(T& object, const Component& owner) {
        Slot& s = At(detail::ContextSlot<T>());
        s.Published = &object;
        s.Owner = &owner;
    }
    // Withdraws object if it is the published T.
    template <class T>
    void Withdraw(const T& object) {
        const std::size_t slot = detail::ContextSlot<T>();
        if (slot < _slots.size() && _slots[slot].Published == &object) {
            _slots[slot].Published = nullptr;
            _slots[slot].Owner = nullptr;
        }
    }

    // The T kept for scene, made on first use. Destroyed after that scene's components.
    template <class T, class... A>
    T& Keep(const Scene& scene, A&&... args) {
        Slot& s = At(detail::ContextSlot<T>());
        if (!s.Kept) {
            s.Kept = std::make_shared<T>(std::forward<A>(args)...);
            s.KeptFor = &scene;
        }
        return *static_cast<T*>(s.Kept.get());
    }

    // Called by the engine when owner is destroyed.
    void OwnerDestroyed(const Component& owner) {
        for (Slot& s : _slots)
            if (s.Owner == &owner) {
                s.Published = nullptr;
                s.Owner = nullptr;
            }
    }
    // Called by the engine once the scene's components are gone.
    void SceneGone(const Scene& scene) {
        for (Slot& s : _slots)
            if (s.KeptFor == &scene) {
                s.KeptFor = nullptr;
                s.Kept.reset();
            }
    }
    void Clear() {
        // Kept objects may reach each other while they go: release them one by one, newest type first.
        for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
            it->Published = nullptr;
            it->Owner = nullptr;
            it->Kept.reset();
        }
    }

private:
    struct Slot {
        void* Published = nullptr;
        const Component* Owner = nullptr;
        std::shared_ptr<void> Kept;
        const Scene* KeptFor = nullptr;
    };

    Slot& At(std::size_t slot) {
        if (slot >= _slots.size()) _slots.resize(slot + 1);
        return _slots[slot];
    }

    std::vector<Slot> _slots;
};

}  // namespace platform
