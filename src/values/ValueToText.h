#pragma once
// Writes numbers handed to it (by events wired in the scene) into a label.

#include "platform/core/Component.h"

namespace platform {
class Label;
}

struct ValueToTextDef {
    platform::Label* TextField = nullptr;
};

class ValueToText : public platform::Component {
public:
    explicit ValueToText(ValueToTextDef def = {}) : _textField(def.TextField) {}

    // The default float text.
    void SetFloat(float value);
    void SetInt(int value);

    void Describe(platform::Description& d) const override;

private:
    platform::Label* _textField = nullptr;
};
