#pragma once
// Shows a published int in a label while enabled.

#include "platform/core/Component.h"
#include "values/IPublicValue.h"

namespace platform {
class Label;
class SceneObject;
}  // namespace platform

struct PublicValueDrawerDef {
    platform::Label* TextField = nullptr;
    platform::SceneObject* PublicValue = nullptr;  // carries a component implementing IPublicValue<int>
};

class PublicValueDrawer : public platform::Component {
public:
    explicit PublicValueDrawer(PublicValueDrawerDef def = {})
        : _textField(def.TextField), _publicValue(def.PublicValue) {}

    IPublicValue<int>* PublicValue() const;
    void UpdateValue(int value);

    void Enabled() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Label* _textField = nullptr;
    platform::SceneObject* _publicValue = nullptr;
};
