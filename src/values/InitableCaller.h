#pragma once
// Calls Init() on the listed objects when its scene is created, in list order. The game orders
// start-up through lists like this one rather than through hook order, which it does not rely on.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

struct InitableCallerDef {
    // Each element must carry a component implementing IInitable.
    std::vector<platform::SceneObject*> Initables;
};

class InitableCaller : public platform::Component {
public:
    explicit InitableCaller(InitableCallerDef def = {}) : _initables(std::move(def.Initables)) {}

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    std::vector<platform::SceneObject*> _initables;
};
