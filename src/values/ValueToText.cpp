/*
 * Both setters format the number and overwrite the label's text; without a label they do nothing,
 * and Describe reports an empty string.
 */
#include "values/ValueToText.h"

#include <string>

#include "platform/core/NumberFormat.h"
#include "platform/ui/Label.h"

void ValueToText::SetFloat(float value) {
    if (_textField) _textField->SetText(platform::NumberFormat::FloatText(value));
}

void ValueToText::SetInt(int value) {
    if (_textField) _textField->SetText(std::to_string(value));
}

void ValueToText::Describe(platform::Description& d) const {
    d.Set("text", _textField ? _textField->Text() : std::string());
}
