#pragma once
// Things loadable by name: templates (factories that build an object tree, "copies of a
// template"), text resources shipped under the read-only data folder, and one-of-a-kind data
// assets found by type.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

struct Placement {
    Vec3 Position{0, 0, 0};
    Quat Rotation{1, 0, 0, 0};
};

class Templates {
public:
    // Builds the tree into scene under parent (may be null) and returns its root object.
    using Builder = std::function<SceneObject&(Scene&, SceneObject* parent)>;
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    // Instantiates in the active scene. Created/Enabled hooks of the whole tree run after it is
    // built. Logs and returns nullptr for an unknown name.
    static SceneObject* Instantiate(std::string_view name, SceneObject* parent = nullptr,
                                    std::optional<Placement> placement = std::nullopt);
    static SceneObject* Instantiate(Scene& scene, std::string_view name, SceneObject* parent = nullptr,
                                    std::optional<Placement> placement = std::nullopt);
};

class TextResources {
public:
    // Text shipped at <read-only data>/resources/<path> (with or without an extension such as
    // .csv/.txt/.json). Returns nothing when it does not exist.
    static std::optional<std::string> Load(std::string_view path);
    // Registers text in memory (embedded content and tests); wins over files.
    static void Register(std::string path, std::string text);
    static void SetRoot(std::string folder);
    static std::string Root();
};

// Process-wide registry of data assets (value assets, catalogues, settings assets).
class Assets {
public:
    template <class T>
    static std::shared_ptr<T> Add(std::shared_ptr<T> asset) {
        Entries().push_back(Entry{std::type_index(typeid(T)), asset, asset.get()});
        return asset;
    }
    // Every registered asset that is a T (also through a base class registered as T).
    template <class T>
    static std::vector<T*> FindAll() {
        std::vector<T*> out;
        for (auto& e : Entries())
            if (e.Type == std::type_index(typeid(T))) out.push_back(static_cast<T*>(e.Raw));
        return out;
    }
    // The same, sharing the registry's ownership.
    template <class T>
    static std::vector<std::shared_ptr<T>> FindAllShared() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& e : Entries())
            if (e.Type == std::type_index(typeid(T))) out.emplace_back(e.Owner, static_cast<T*>(e.Raw));
        return out;
    }
    // Drops every asset (the end of a run); cached singleton lookups see the change.
    static void Clear() {
        Entries().clear();
        ++Generation();
    }
    // Changes on every Clear, so a cache of a lookup knows when it is stale.
    static std::uint64_t& Generation() {
        static std::uint64_t generation = 0;
        return generation;
    }

private:
    struct Entry {
        std::type_index Type;
        std::shared_ptr<void> Owner;
        void* Raw;
    };
    static std::vector<Entry>& Entries();
};

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of an asset type of which exactly one asset ships among the loadable resources.
template <class T>
class SingletonAsset {
public:
    static T& Instance() {
        if (_instance && _generation == Assets::Generation()) return *_instance;
        _instance = nullptr;
        auto all = Assets::FindAll<T>();
        if (all.empty())
            throw AssetError("Could not find any singleton scriptable object of type in resources");
        if (all.size() > 1) Log::Warning("Multiple instances found");
        _instance = all.front();
        _generation = Assets::Generation();
        return *_instance;
    }
    static void ResetInstance() { _instance = nullptr; }

private:
    // A lookup cache only: valid while the registry's generation is the one it was found in.
    static inline T* _instance = nullptr;
    static inline std::uint64_t _generation = 0;
};

}  // namespace platform
