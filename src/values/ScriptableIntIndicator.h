#pragma once
// Shows a shared int in a label, in decimal: its value before the first frame, then every new
// value while enabled.

#include <memory>

#include "platform/core/Component.h"
#include "values/IntVariable.h"

namespace platform {
class Label;
}

struct ScriptableIntIndicatorDef {
    std::shared_ptr<IntVariable> Variable;
    platform::Label* TextField = nullptr;
};

class ScriptableIntIndicator : public platform::Component {
public:
    explicit ScriptableIntIndicator(ScriptableIntIndicatorDef def = {})
        : _variable(std::move(def.Variable)), _textField(def.TextField) {}

    void SetTextFromInt(int value);

    void Enabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    std::shared_ptr<IntVariable> _variable;
    platform::Label* _textField = nullptr;
};
