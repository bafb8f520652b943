#include "platform/app/StateDump.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SafeFile.h"
#include "platform/store/Settings.h"

namespace platform {
namespace {

nlohmann::json ToJson(const Description::Value& v) {
    return std::visit([](const auto& x) -> nlohmann::json { return x; }, v);
}

nlohmann::json Vec(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

void DumpScene(Scene& scene, nlohmann::json& objects, const ScreenProjector& projector) {
    for (auto& owned : scene.Objects()) {
        SceneObject& o = *owned;
        if (o.IsDestroyed()) continue;
        nlohmann::json j;
        j["path"] = o.Path();
        j["active"] = o.ActiveInHierarchy();
        j["layer"] = o.Layer();
        j["tag"] = o.Tag();
        j["position"] = Vec(o.Node().Position());
        j["rotation"] = Vec(o.Node().EulerAngles());
        if (projector && o.ActiveInHierarchy())
            if (auto screen = projector(o.Node().Position())) j["screen"] = {screen->x, screen->y};
        nlohmann::json comps = nlohmann::json::object();
        for (auto& c : o.Components()) {
            Description d;
            c->Describe(d);
            nlohmann::json fields = nlohmann::json::object();
            for (auto& [k, v] : d.Entries()) fields[k] = ToJson(v);
            if (!c->IsEnabled()) fields["enabled"] = false;
            // Two components of one type on an object are told apart by a suffix.
            std::string name = c->TypeName();
            std::string key = name;
            for (int i = 2; comps.contains(key); ++i) key = name + "#" + std::to_string(i);
            comps[key] = std::move(fields);
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
    }
}

nlohmann::json DumpJson(Engine& engine, const ScreenProjector& projector);

// The one object at path, or null with the number found (0, or several: a check or a touch would
// read whichever came first, so that is refused too).
const nlohmann::json* FindObject(const nlohmann::json& root, const std::string& path, std::size_t& count) {
    const nlohmann::json* found = nullptr;
    count = 0;
    for (const auto& o : root["objects"])
        if (o["path"] == path && count++ == 0) found = &o;
    return count == 1 ? found : nullptr;
}

std::string Several(const std::string& path, std::size_t count) {
    return fmt::format("'{}' names {} objects", path, count);
}

// One step down a field path: a key of an object, or an index of an array.
const nlohmann::json* Step(const nlohmann::json& at, const std::string& part) {
    if (at.is_object()) {
        auto it = at.find(part);
        return it == at.end() ? nullptr : &*it;
    }
    if (at.is_array() && !part.empty() && std::all_of(part.begin(), part.end(), ::isdigit)) {
        const std::size_t i = std::stoul(part);
        return i < at.size() ? &at[i] : nullptr;
    }
    return nullptr;
}

// Down a whole field path. A component's key may hold dots itself ("pet0.target"), so where a part
// names nothing it is joined with the next ones until they name a key.
const nlohmann::json* Walk(const nlohmann::json& from, const std::vector<std::string>& parts) {
    const nlohmann::json* at = &from;
    for (std::size_t i = 0; at && i < parts.size(); ++i) {
        std::string key = parts[i];
        const nlohmann::json* next = Step(*at, key);
        while (!next && at->is_object() && i + 1 < parts.size()) {
            key += "." + parts[++i];
            next = Step(*at, key);
        }
        at = next;
    }
    return at;
}

std::vector<std::string> Split(const std::string& field) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = field.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(field.substr(start, dot - start));
    parts.push_back(field.substr(start));
    return parts;
}

template <class T>
bool Compare(const T& seen, const std::string& op, const T& expected) {
    if (op == "==") return seen == expected;
    if (op == "!=") return seen != expected;
    if (op == "<") return seen < expected;
    if (op == "<=") return seen <= expected;
    if (op == ">") return seen > expected;
    return seen >= expected;
}

std::optional<double> Number(const std::string& text) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckState(Engine& engine, const ScreenProjector& projector,
                                      const std::string& path, const std::string& field,
                                      const std::string& op, const std::string& expected) {
    const nlohmann::json root = DumpJson(engine, projector);
    std::size_t count = 0;
    const nlohmann::json* object = FindObject(root, path, count);
    if (!object) return count == 0 ? fmt::format("no object '{}'", path) : Several(path, count);
    const std::vector<std::string> parts = Split(field);
    // The first part names a component, or else an entry of the object itself.
    const nlohmann::json* at = Walk((*object)["components"], parts);
    if (!at) at = Walk(*object, parts);
    if (!at) return fmt::format("'{}' has no '{}'", path, field);
    const std::string shown = at->dump();
    if (at->is_number() || at->is_boolean()) {
        const double seen = at->is_boolean() ? (at->get<bool>() ? 1.0 : 0.0) : at->get<double>();
        std::optional<double> want = Number(expected);
        if (!want && at->is_boolean() && (expected == "true" || expected == "false"))
            want = expected == "true" ? 1.0 : 0.0;
        if (!want) return fmt::format("{} is {}, which is not compared with '{}'", field, shown, expected);
        if (Compare(seen, op, *want)) return std::nullopt;
        return fmt::format("{} is {}", field, shown);
    }
    if (at->is_string() && (op == "==" || op == "!=")) {
        if (Compare(at->get<std::string>(), op, expected)) return std::nullopt;
        return fmt::format("{} is {}", field, shown);
    }
    return fmt::format("{} is {}, which {} cannot compare", field, shown, op);
}

std::optional<Vec2> ScreenPointOf(Engine& engine, const ScreenProjector& projector, const std::string& path,
                                  std::string& failure) {
    const nlohmann::json root = DumpJson(engine, projector);
    std::size_t count = 0;
    const nlohmann::json* object = FindObject(root, path, count);
    if (count > 1) {
        failure = Several(path, count);
        return std::nullopt;
    }
    const nlohmann::json* rect = object ? Step((*object)["components"], "RectTransform") : nullptr;
    const nlohmann::json* centre = rect ? Step(*rect, "screenCenter") : nullptr;
    if (object && !centre) centre = Step(*object, "screen");
    if (!centre || !centre->is_array() || centre->size() < 2) {
        failure = fmt::format("'{}' is no object on the screen", path);
        return std::nullopt;
    }
    return Vec2((*centre)[0].get<float>(), (*centre)[1].get<float>());
}

namespace {

nlohmann::json DumpJson(Engine& engine, const ScreenProjector& projector) {
    nlohmann::json root;
    root["frame"] = engine.Time().FrameCount;
    root["time"] = engine.Time().Time;
    root["scene"] = engine.ActiveScene().Name();
    nlohmann::json objects = nlohmann::json::array();
    DumpScene(engine.PersistentScene(), objects, projector);
    DumpScene(engine.ActiveScene(), objects, projector);
    root["objects"] = std::move(objects);
    nlohmann::json settings = nlohmann::json::object();
    for (auto& e : Settings::All()) {
        switch (e.Type) {
            case SettingType::Int:
                settings[e.Key] = {{"int", std::get<int>(e.Value)}};
                break;
            case SettingType::Float:
                settings[e.Key] = {{"float", std::get<float>(e.Value)}};
                break;
            case SettingType::String:
                settings[e.Key] = {{"string", std::get<std::string>(e.Value)}};
                break;
        }
    }
    root["settings"] = std::move(settings);
    // Values above that did not reach the disk: the store was unusable or kept refusing the write.
    root["unsavedSettings"] = Settings::UnsavedKeys();
    return root;
}

}  // namespace

std::string DumpState(Engine& engine, const ScreenProjector& projector) {
    // Invalid UTF-8 in names or settings must not abort the dump.
    return DumpJson(engine, projector).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteStateDump(Engine& engine, const std::filesystem::path& file, const ScreenProjector& projector) {
    return WriteFileSafely(file, "state dump", DumpState(engine, projector) + '\n');
}

}  // namespace platform
