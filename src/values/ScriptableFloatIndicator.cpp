/*
 * Feeds a label from a shared float by two routes that meet in SetTextFromInt: FirstFrame draws
 * the value already there, and the subscription made in Enabled draws later writes. Without a
 * variable the label is left untouched.
 */
#include "values/ScriptableFloatIndicator.h"

#include "platform/core/NumberFormat.h"
#include "platform/ui/Label.h"

void ScriptableFloatIndicator::SetTextFromInt(float value) {
    if (_textField) _textField->SetText(platform::NumberFormat::FloatText(value));
}

void ScriptableFloatIndicator::Enabled() {
    if (_variable) Subscribe(_variable->OnValueChanged, this, &ScriptableFloatIndicator::SetTextFromInt);
}

void ScriptableFloatIndicator::FirstFrame() {
    if (_variable) SetTextFromInt(_variable->Value());
}

void ScriptableFloatIndicator::Describe(platform::Description& d) const {
    d.Set("value", _variable ? _variable->Value() : 0.0f);
    d.Set("text", _textField ? _textField->Text() : std::string());
}
