/*
 * Syncs the listed objects one after another and logs an error for an element it cannot use, so
 * one bad element does not stop the rest.
 */
#include "values/Synchronizer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "values/ISyncable.h"

void Synchronizer::FirstFrame() {
    // The size is read again on each pass, so an object added during a Sync call is still reached.
    for (std::size_t i = 0; i < _syncables.size(); ++i) {
        platform::SceneObject* target = _syncables[i];
        ISyncable* syncable = target && !target->IsDestroyed() ? target->GetComponent<ISyncable>() : nullptr;
        if (!syncable) {
            platform::Log::Error("Synchronizer on '{}': element {} has no ISyncable component; skipped",
                                 Object().Path(), i);
            continue;
        }
        syncable->Sync();
    }
}

void Synchronizer::Describe(platform::Description& d) const {
    d.Set("syncables", static_cast<int>(_syncables.size()));
}
