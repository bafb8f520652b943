/*
 * Copies a published int into a label: once directly on enabling, then from each change event,
 * both through UpdateValue. Without a live source object that carries the value, nothing is
 * subscribed and the label keeps its text.
 */
#include "values/PublicValueDrawer.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"

IPublicValue<int>* PublicValueDrawer::PublicValue() const {
    if (!_publicValue || _publicValue->IsDestroyed()) return nullptr;
    return _publicValue->GetComponent<IPublicValue<int>>();
}

void PublicValueDrawer::UpdateValue(int value) {
    if (_textField) _textField->SetText(std::to_string(value));
}

void PublicValueDrawer::Enabled() {
    IPublicValue<int>* value = PublicValue();
    if (!value) return;
    UpdateValue(value->Value());
    Subscribe(value->OnValueChanged(), this, &PublicValueDrawer::UpdateValue);
}

void PublicValueDrawer::Describe(platform::Description& d) const {
    d.Set("text", _textField ? _textField->Text() : std::string());
}
