/*
 * Walks the configured objects once, when the component is created, and runs Init() on the
 * IInitable component of each. A null element or one without that component is logged with its
 * index and skipped, so the elements after it still get their turn.
 */
#include "values/InitableCaller.h"

#include "platform/core/Log.h"
#include "values/IInitable.h"

void InitableCaller::Created() {
    for (std::size_t i = 0; i < _initables.size(); ++i) {
        platform::SceneObject* target = _initables[i];
        if (!target) {
            platform::Log::Error("InitableCaller on '{}': element {} is empty; skipped", Object().Path(), i);
            continue;
        }
        auto* initable = target->GetComponent<IInitable>();
        if (!initable) {
            platform::Log::Error(
                "InitableCaller on '{}': element {} ('{}') has no IInitable component; skipped",
                Object().Path(), i, target->Path());
            continue;
        }
        initable->Init();
    }
}

void InitableCaller::Describe(platform::Description& d) const {
    d.Set("Initables", static_cast<int>(_initables.size()));
}
