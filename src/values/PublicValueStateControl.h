#pragma once
// Shows its object while a published flag is true and hides it while false. It listens from
// creation to destruction, so the flag can bring the hidden object back.

#include "platform/core/Component.h"
#include "values/IPublicValue.h"

namespace platform {
class SceneObject;
}

struct PublicValueStateControlDef {
    platform::SceneObject* PublicValue = nullptr;  // carries a component implementing IPublicValue<bool>
};

class PublicValueStateControl : public platform::Component {
public:
    explicit PublicValueStateControl(PublicValueStateControlDef def = {}) : _publicValue(def.PublicValue) {}

    IPublicValue<bool>* PublicValue() const;
    void UpdateValue(bool value);

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    platform::SceneObject* _publicValue = nullptr;
};
