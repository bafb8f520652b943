#pragma once
// What a component tells about itself: for the state dump and the debug inspector.
// An ordered list of named plain values, so both consumers render it without knowing the type.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Description {
public:
    using Value = std::variant<bool, long long, double, std::string, std::vector<double>>;

    void Set(std::string key, bool v) { Put(std::move(key), Value(v)); }
    void Set(std::string key, int v) { Put(std::move(key), Value(static_cast<long long>(v))); }
    void Set(std::string key, long long v) { Put(std::move(key), Value(v)); }
    void Set(std::string key, float v) { Put(std::move(key), Value(static_cast<double>(v))); }
    void Set(std::string key, double v) { Put(std::move(key), Value(v)); }
    void Set(std::string key, const char* v) { Put(std::move(key), Value(std::string(v))); }
    void Set(std::string key, std::string v) { Put(std::move(key), Value(std::move(v))); }
    void Set(std::string key, const Vec2& v) { Put(std::move(key), Value(std::vector<double>{v.x, v.y})); }
    void Set(std::string key, const Vec3& v) {
        Put(std::move(key), Value(std::vector<double>{v.x, v.y, v.z}));
    }
    void Set(std::string key, std::vector<double> values) { Put(std::move(key), Value(std::move(values))); }
    void Set(std::string key, const std::vector<float>& values) {
        Put(std::move(key), Value(std::vector<double>(values.begin(), values.end())));
    }
    void Set(std::string key, const Color& c) {
        Put(std::move(key), Value(std::vector<double>{c.R, c.G, c.B, c.A}));
    }

    const std::vector<std::pair<std::string, Value>>& Entries() const { return _entries; }
    const Value* Find(const std::string& key) const {
        for (auto& [k, v] : _entries)
            if (k == key) return &v;
        return nullptr;
    }

private:
    // Out of line on purpose: inlined into every Describe, GCC 12 at -O3 reports the variant's
    // inactive vector as maybe-uninitialized.
    [[gnu::noinline]] void Put(std::string key, Value v) {
        for (auto& [k, old] : _entries)
            if (k == key) {
                old = std::move(v);
                return;
            }
        _entries.emplace_back(std::move(key), std::move(v));
    }
    std::vector<std::pair<std::string, Value>> _entries;
};

}  // namespace platform
