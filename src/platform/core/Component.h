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

#include <functional>
#include <string>
#include <string_view>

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

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    SceneObject* _object = nullptr;
    std::vector<Subscription> _subscriptions;      // cleared (capacity kept) when disabled
    std::vector<Subscription> _lifeSubscriptions;  // cleared when destroyed
    bool _enabled = true;
    bool _created = false;
    bool _live = false;  // Enabled hook ran and Disabled has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
};

std::string DemangledTypeName(const std::type_info& type);

}  // namespace platform
