/*
 * Registers a "click" script command that presses a UI button named by its object path. The path
 * is looked up in the loaded scenes, the button found there must be shown and interactable, and
 * its OnClick is then raised directly, with no pointer event or raycast.
 */
#include <string>

#include "economy/Economy.h"
#include "platform/app/Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace content {
namespace {

platform::SceneObject* FindByPath(const std::string& path) {
    platform::Engine& engine = platform::Engine::Current();
    // The active scene comes first, so its object wins when both scenes hold the same path.
    for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        for (const auto& o : scene->Objects())
            if (!o->IsDestroyed() && o->Path() == path) return o.get();
    return nullptr;
}

// As a tap would: only a button that is shown and interactable reacts.
bool Click(const std::string& path) {
    platform::SceneObject* object = FindByPath(path);
    // A missing object and one without a Button both give null, so they share one error.
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    if (!button) {
        platform::Log::Error("click: there is no button at '{}'", path);
        return false;
    }
    if (!button->IsActiveAndEnabled() || !button->IsInteractable()) {
        platform::Log::Error("click: the button at '{}' is not shown or not interactable", path);
        return false;
    }
    button->OnClick.Raise();
    return true;
}

}  // namespace

void RegisterEconomyScriptCommands() {
    platform::ScriptCommands::Register(
        {"click", 1, 0,
         [](std::span<const std::string> words, std::span<const float>) { return Click(words[0]); }});
}

}  // namespace content
