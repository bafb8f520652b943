#pragma once
// Asks the listed objects' ISyncable components to sync before its first frame, in list order.

#include <vector>

#include "platform/core/Component.h"

namespace platform {
class SceneObject;
}

class Synchronizer : public platform::Component {
public:
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration: each element carries a component implementing ISyncable.
    std::vector<platform::SceneObject*> _syncables;
};
