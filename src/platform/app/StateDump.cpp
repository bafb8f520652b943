#include "platform/app/StateDump.h"

#include <nlohmann/json.hpp>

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

}  // namespace

std::string DumpState(Engine& engine, const ScreenProjector& projector) {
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
    // Invalid UTF-8 in names or settings must not abort the dump.
    return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteStateDump(Engine& engine, const std::filesystem::path& file, const ScreenProjector& projector) {
    return WriteFileSafely(file, "state dump", DumpState(engine, projector) + '\n');
}

}  // namespace platform
