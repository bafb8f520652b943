/*
 * Keeps process-wide tables of template builders, in-memory texts and data assets, and serves
 * lookups from them. Instantiating finds the builder by name, runs it through the engine inside a
 * scene batch and then applies the placement. Text lookups try the registered texts first and then
 * files under the root folder; with no root set, files are not tried.
 */
#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Engine.h"

namespace platform {
namespace {
// A function-local static is built on first use, so registrations made during static
// initialization find the map ready.
std::map<std::string, Templates::Builder, std::less<>>& TemplateMap() {
    static std::map<std::string, Templates::Builder, std::less<>> map;
    return map;
}
std::map<std::string, std::string, std::less<>>& TextMap() {
    static std::map<std::string, std::string, std::less<>> map;
    return map;
}
std::string& TextRoot() {
    static std::string root;
    return root;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) {
    TemplateMap()[std::move(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) {
    return TemplateMap().find(name) != TemplateMap().end();
}

SceneObject* Templates::Instantiate(std::string_view name, SceneObject* parent,
                                    std::optional<Placement> placement) {
    Scene& scene = parent ? parent->GetScene() : Engine::Current().ActiveScene();
    return Instantiate(scene, name, parent, placement);
}

SceneObject* Templates::Instantiate(Scene& scene, std::string_view name, SceneObject* parent,
                                    std::optional<Placement> placement) {
    auto it = TemplateMap().find(name);
    if (it == TemplateMap().end()) {
        Log::Error("Template '{}' is not registered", name);
        return nullptr;
    }
    // Holds back the hooks of the new components until this function returns, so Created and
    // Enabled already see the placement set below.
    SceneBatch batch(scene);
    SceneObject* root = nullptr;
    Engine::Current().Call(nullptr, "template builder", [&] { root = &it->second(scene, parent); });
    // root stays null when the builder hands back no object; the placement is then skipped.
    if (root && placement) root->Node().SetPositionAndRotation(placement->Position, placement->Rotation);
    return root;
}

std::optional<std::string> TextResources::Load(std::string_view path) {
    if (auto it = TextMap().find(path); it != TextMap().end()) return it->second;
    if (TextRoot().empty()) return std::nullopt;
    namespace fs = std::filesystem;
    const fs::path base = fs::path(TextRoot()) / std::string(path);
    // The empty extension comes first, so an exact file name wins. Appending keeps dots in the
    // name: "items.v2" is tried as "items.v2.csv", not "items.csv".
    for (const char* ext : {"", ".csv", ".txt", ".json", ".bytes"}) {
        fs::path p = base;
        p += ext;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return std::nullopt;
}

void TextResources::Register(std::string path, std::string text) {
    TextMap()[std::move(path)] = std::move(text);
}

void TextResources::SetRoot(std::string folder) {
    TextRoot() = std::move(folder);
}

std::string TextResources::Root() {
    return TextRoot();
}

std::vector<Assets::Entry>& Assets::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace platform
