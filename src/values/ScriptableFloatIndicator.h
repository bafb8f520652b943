#pragma once
// Shows a shared float in a label: its value before the first frame, then every new value while
// enabled, in the default float text.

#include <memory>

#include "platform/core/Component.h"
#include "values/FloatVariable.h"

namespace platform {
class Label;
}

struct ScriptableFloatIndicatorDef {
    std::shared_ptr<FloatVariable> Variable;
    platform::Label* TextField = nullptr;
};

class ScriptableFloatIndicator : public platform::Component {
public:
    explicit ScriptableFloatIndicator(ScriptableFloatIndicatorDef def = {})
        : _variable(std::move(def.Variable)), _textField(def.TextField) {}

    void SetTextFromInt(float value);

    void Enabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<FloatVariable> _variable;
    platform::Label* _textField = nullptr;
};
