/*
 * Connects a component to the scene and engine that run it. Switching it on or off goes through
 * its scene, while routines, delays and list order are passed to the current Engine with the
 * component as owner. That owner pointer is how the engine later finds and ends what belongs to
 * it.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace platform {

SceneNode& Component::Node() const {
    return _object->Node();
}

// The flag is stored in any case, but the scene is told only for a created, undestroyed component
// on an active object.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_created || _destroyed || !_object->ActiveInHierarchy()) return;
    if (enabled)
        _object->GetScene().MakeLive(*this);
    else
        _object->GetScene().MakeDead(*this);
}

// A list position is fixed on joining, so a live component leaves and joins again. In a
// constructor it is not live yet and only the number is stored.
void Component::SetPriority(Hook hook, int priority) {
    int& slot = _priority[static_cast<int>(hook)];
    if (slot == priority) return;
    slot = priority;
    if (_live && Engine::HasCurrent()) {
        Engine::Current().LeaveProcessing(*this);
        Engine::Current().JoinProcessing(*this);
    }
}

const char* HookName(Hook hook) {
    switch (hook) {
        case Hook::FixedStep:
            return "FixedStep";
        case Hook::Frame:
            return "Frame";
        case Hook::LateFrame:
            return "LateFrame";
    }
    return "?";
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) Engine::Current().StopRoutine(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    Engine::Current().StopRoutines(this);
}

void Component::Delay(float seconds, std::function<void()> fn) {
    Engine::Current().AddDelay(this, seconds, std::move(fn), {});
}

void Component::Invoke(std::string name, float seconds, std::function<void()> fn) {
    Engine::Current().AddDelay(this, seconds, std::move(fn), std::move(name));
}

// An empty name cancels all named calls of this component; those made with Delay stay.
void Component::CancelInvoke(std::string_view name) {
    Engine::Current().CancelDelays(this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().HasDelay(this, name);
}

std::string Component::TypeName() const {
    std::string full = DemangledTypeName(typeid(*this));
    // Keep the plain class name: game types are global, engine types live in platform::.
    auto lt = full.find('<');
    // Searching backwards from the first '<' ignores scopes inside template arguments: a::B<c::D>
    // becomes B<c::D>.
    auto cut = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace platform
