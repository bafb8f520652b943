/*
 * Writes a shared int to a label, with FirstFrame supplying the starting value and the
 * subscription from Enabled supplying later ones. Without a variable neither does anything, and
 * the dump reports 0.
 */
#include "values/ScriptableIntIndicator.h"

#include <string>

#include "platform/ui/Label.h"

void ScriptableIntIndicator::SetTextFromInt(int value) {
    if (_textField) _textField->SetText(std::to_string(value));
}

void ScriptableIntIndicator::Enabled() {
    if (_variable) Subscribe(_variable->OnValueChanged, this, &ScriptableIntIndicator::SetTextFromInt);
}

void ScriptableIntIndicator::FirstFrame() {
    if (_variable) SetTextFromInt(_variable->Value());
}

void ScriptableIntIndicator::Describe(platform::Description& d) const {
    d.Set("value", _variable ? _variable->Value() : 0);
    d.Set("text", _textField ? _textField->Text() : std::string());
}
