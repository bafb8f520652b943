#pragma once
// Base of everything attached to a scene object. The engine calls the hooks below; a component
// overrides only those it needs. Hook order for one component (enforced by Engine and Scene):
//
//   Created -> Enabled -> FirstFrame (once, before its first Frame or FixedStep)
//           -> { FixedStep, trigger/collision hooks } / Frame / LateFrame   (while live)
//           -> Disabled -> ... -> Destroyed
//
// "Live" means: enabled and its object active in the hierarchy. Created runs the first time the
// object is active; when a scene loads (or a template is instantiated) every component's Created
// runs, then every Enabled, and the FirstFrame hooks follow at the start of the next frame.
// Hook names are verbs of their own so they never clash with game members such as OnDestroy.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <utility>
#include <vector>

#include "platform/core/Description.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class SceneNode;
class Collider;
struct Collision;

// The per-frame hooks the engine calls from its process lists. A component is on a hook's list
// only while it is live and only if its class overrides that hook.
enum class Hook : std::uint8_t { FixedStep, Frame, LateFrame };
inline constexpr int HookCount = 3;
const char* HookName(Hook hook);

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *_object; }
    SceneNode& Node() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }
    bool IsDestroyed() const { return _destroyed; }

    template <class T>
    T* GetComponent() const;

    // Waiting routines: run on this component, stopped by handle, and stopped when the object
    // is deactivated or destroyed. The routine runs synchronously up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Timed delay: runs fn after the given seconds of game time, even while the object is
    // inactive; cancelled only when this component is destroyed.
    void Delay(float seconds, std::function<void()> fn);
    // A named scheduled call (cancel and test by name). Game time; cancelled on destroy.
    void Invoke(std::string name, float seconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Event handlers that end by themselves: Subscribe's end when this component is disabled
    // (subscribe in Enabled), SubscribeUntilDestroyed's when it is destroyed (subscribe in
    // Created). Arguments as for Event::Subscribe: a callable, or this and a member function.
    template <class E, class... H>
    void Subscribe(E& event, H&&... handler) {
        _subscriptions.push_back(event.Subscribe(std::forward<H>(handler)...));
    }
    template <class E, class... H>
    void SubscribeUntilDestroyed(E& event, H&&... handler) {
        _lifeSubscriptions.push_back(event.Subscribe(std::forward<H>(handler)...));
    }

    // Where this component runs in a hook's list: lower first; equal ones in creation order
    // (object, then component). Whether it is on the list at all: does its class override it.
    int Priority(Hook hook) const { return _priority[static_cast<int>(hook)]; }
    // Its place among its object's components, in attach order.
    std::uint32_t IndexOnObject() const { return static_cast<std::uint32_t>(_order & 0xFFFFFu); }
    bool Processes(Hook hook) const { return (_hooks >> static_cast<int>(hook)) & 1u; }

    // Makes this the T that T::Instance()-style façades find (Engine::Current().GetContext()),
    // until this component is destroyed or withdraws it.
    template <class T>
    void Publish(T& self);
    template <class T>
    void Withdraw(const T& self);

    // For the state dump and the debug inspector.
    virtual void Describe(Description&) const {}
    virtual std::string TypeName() const;

    // ---- hooks (called by the engine only) ----
    virtual void Created() {}
    virtual void Enabled() {}
    virtual void Disabled() {}
    virtual void FirstFrame() {}
    virtual void Frame() {}
    virtual void LateFrame() {}
    virtual void FixedStep() {}
    virtual void TriggerEnter(Collider&) {}
    virtual void TriggerStay(Collider&) {}
    virtual void TriggerExit(Collider&) {}
    virtual void CollisionEnter(const Collision&) {}
    virtual void Destroyed() {}

protected:
    // Set in the constructor; a component already live moves in its lists at once.
    void SetPriority(Hook hook, int priority);

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    friend class ProcessList;

    SceneObject* _object = nullptr;
    std::vector<Subscription> _subscriptions;      // cleared (capacity kept) when disabled
    std::vector<Subscription> _lifeSubscriptions;  // cleared when destroyed
    std::uint64_t _order = 0;                      // creation order: object serial, then index on the object
    int _priority[HookCount] = {};
    std::int32_t _listSlot[HookCount] = {-1, -1, -1};  // place in the engine's lists; -1 = none
    // Routines and delays of this component still running, so switching off or removing one that
    // has none (most, and every pooled piece) need not look through everyone's.
    std::uint32_t _routineCount = 0;
    std::uint32_t _delayCount = 0;
    std::uint8_t _hooks = (1u << HookCount) - 1;  // overridden hooks; AddComponent narrows it
    bool _published = false;
    bool _enabled = true;
    bool _created = false;
    bool _live = false;  // Enabled hook ran and Disabled has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
};

std::string DemangledTypeName(const std::type_info& type);

// Which per-frame hooks T overrides: &T::Frame names Component's own member unless T (or a base
// between) declares it. A hook declared non-public stops the build here, rather than silently
// leaving a component off its list.
template <class T>
constexpr std::uint8_t OverriddenHooks() {
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedStep), void (Component::*)()>) mask |= 1u << 0;
    if constexpr (!std::is_same_v<decltype(&T::Frame), void (Component::*)()>) mask |= 1u << 1;
    if constexpr (!std::is_same_v<decltype(&T::LateFrame), void (Component::*)()>) mask |= 1u << 2;
    return mask;
}

}  // namespace platform
