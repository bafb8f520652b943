#pragma once
// Asks the listed objects' ISyncable components to sync before its first frame, in list order.

#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class SceneObject;
}

struct SynchronizerDef {
    // Each element carries a component implementing ISyncable; synced in this order.
    std::vector<platform::SceneObject*> Syncables{};
};

class Synchronizer : public platform::Component {
public:
    explicit Synchronizer(SynchronizerDef def = {}) : _syncables(std::move(def.Syncables)) {}

    // Appends one more object to sync; for builders that create them after the synchronizer.
    void Add(platform::SceneObject* syncable) { _syncables.push_back(syncable); }

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    std::vector<platform::SceneObject*> _syncables;
};
