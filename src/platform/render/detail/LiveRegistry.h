#pragma once
// The live components of one type (Enabled ran, Disabled has not), kept so the per-frame lookups
// (main camera, sun, what to draw) need not search every component of every object. Within one
// engine the list keeps the order Engine::FindComponents reports: the persistent scene first,
// then objects in the order their scene holds them, then components in attach order. That order
// picks the main camera when several qualify and is the order draws are submitted in.
//
// Coming and going cost the same whatever the number of objects: each entry carries its order
// key, a leaver's slot is blanked at once and joiners wait in a side list, merged in one pass the
// next time the list is read. A burst of pieces enabled in one frame is one sort of the burst and
// one merge, not a search of the scene per piece.
//
// T keeps its place in a `std::int32_t _liveSlot = -1` member and befriends LiveRegistry<T>.

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {

template <class T>
class LiveRegistry {
public:
    constexpr LiveRegistry() = default;

    void Add(T& c) {
        if (c._liveSlot != -1) return;
        // A list nobody reads (a headless run draws nothing) still merges now and then, so the
        // joiners never pile up: each merge costs the list once, after as many joiners.
        if (_joining.size() >= _items.size() + 64) Settle();
        c._liveSlot = -2 - static_cast<std::int32_t>(_joining.size());
        _joining.push_back(Entry{&c, KeyOf(c)});
        // Room for the joiners is made here, so that reading the list (a frame's draw, the
        // main camera) never allocates.
        const std::size_t needed = _items.size() + _joining.size();
        if (needed > _items.capacity()) {
            const std::size_t room = std::max(needed, _items.capacity() * 2);
            _items.reserve(room);
            _keys.reserve(room);
        }
    }
    void Remove(T& c) {
        const std::int32_t slot = std::exchange(c._liveSlot, -1);
        if (slot >= 0) {
            _items[static_cast<std::size_t>(slot)] = nullptr;
            _keys[static_cast<std::size_t>(slot)] = {};
            ++_blanks;
        } else if (slot <= -2) {
            _joining[static_cast<std::size_t>(-2 - slot)].C = nullptr;
        }
    }

    // Every engine's entries; callers keep those that Usable() accepts. Valid until the next
    // Add or Remove; an entry removed while a caller walks the span reads as null.
    std::span<T* const> Items() const {
        const_cast<LiveRegistry&>(*this).Settle();
        return _items;
    }

    // What FindComponents would report for `engine`, live: active in the hierarchy, not being
    // destroyed (those stay live until the end of the frame), enabled. A component stops being
    // live the moment its object leaves the hierarchy's active part, so live says active too,
    // without a walk up the parents for every renderer of every frame.
    static bool Usable(const T* c, const Engine& engine) {
        if (!c) return false;
        const SceneObject& o = c->Object();
        return &o.GetScene().GetEngine() == &engine && c->IsActiveAndEnabled() && !o.IsDestroyed();
    }
    static bool Usable(const T& c, const Engine& engine) { return Usable(&c, engine); }

private:
    struct Key {
        std::uintptr_t Engine = 0;
        std::uint64_t Order = 0;  // scene (persistent first), object's place in it, index on it
        bool operator<(const Key& o) const {
            return Engine != o.Engine ? Engine < o.Engine : Order < o.Order;
        }
    };
    struct Entry {
        T* C;
        Key K;
    };

    static Key KeyOf(const T& c) {
        const SceneObject& o = c.Object();
        const Scene& scene = o.GetScene();
        const Engine& engine = scene.GetEngine();
        const bool persistent = &scene == &const_cast<Engine&>(engine).PersistentScene();
        const std::uint64_t order =
            (persistent ? 0u : 1ull << 63) | (o.SceneOrder() << 20) | c.IndexOnObject();
        return Key{reinterpret_cast<std::uintptr_t>(&engine), order};
    }

    void Settle() {
        // An object moved between scenes changes the keys of everything on it: re-key all.
        if (_epoch != SceneObject::OrderEpoch()) {
            _epoch = SceneObject::OrderEpoch();
            for (std::size_t i = 0; i < _items.size(); ++i)
                if (_items[i]) _keys[i] = KeyOf(*_items[i]);
            for (Entry& e : _joining)
                if (e.C) e.K = KeyOf(*e.C);
            Resort();
            return;
        }
        if (_joining.empty() && _blanks == 0) return;
        std::sort(_joining.begin(), _joining.end(), [](const Entry& a, const Entry& b) {
            if (!a.C || !b.C) return a.C && !b.C;  // blanks last, then dropped
            return a.K < b.K;
        });
        while (!_joining.empty() && !_joining.back().C) _joining.pop_back();
        // Blanks out, in place.
        std::size_t kept = 0;
        for (std::size_t r = 0; r < _items.size(); ++r)
            if (_items[r]) {
                _items[kept] = _items[r];
                _keys[kept] = _keys[r];
                ++kept;
            }
        // Then the joiners merged in from the back, into room Add already made.
        _items.resize(kept + _joining.size());
        _keys.resize(kept + _joining.size());
        std::size_t in = kept, join = _joining.size(), out = _items.size();
        while (join > 0) {
            --out;
            if (in > 0 && _joining[join - 1].K < _keys[in - 1]) {
                --in;
                _items[out] = _items[in];
                _keys[out] = _keys[in];
            } else {
                --join;
                _items[out] = _joining[join].C;
                _keys[out] = _joining[join].K;
            }
        }
        for (std::size_t k = 0; k < _items.size(); ++k) _items[k]->_liveSlot = static_cast<std::int32_t>(k);
        _joining.clear();
        _blanks = 0;
    }

    void Resort() {
        std::vector<Entry> all;
        all.reserve(_items.size() + _joining.size());
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i]) all.push_back(Entry{_items[i], _keys[i]});
        for (const Entry& e : _joining)
            if (e.C) all.push_back(e);
        std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.K < b.K; });
        _items.clear();
        _keys.clear();
        for (const Entry& e : all) {
            e.C->_liveSlot = static_cast<std::int32_t>(_items.size());
            _items.push_back(e.C);
            _keys.push_back(e.K);
        }
        _joining.clear();
        _blanks = 0;
    }

    std::vector<T*> _items;  // sorted by key; null for a member that left
    std::vector<Key> _keys;  // beside _items, so the span callers see holds only pointers
    std::vector<Entry> _joining;
    std::size_t _blanks = 0;
    std::uint64_t _epoch = 0;
};

}  // namespace platform
