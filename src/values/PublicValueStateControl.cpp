/*
 * Ties the active state of its own object to a published bool, read once at creation and then
 * followed through the change event. Without a source the object's state is left alone.
 */
#include "values/PublicValueStateControl.h"

#include "platform/core/SceneObject.h"

IPublicValue<bool>* PublicValueStateControl::PublicValue() const {
    if (!_publicValue || _publicValue->IsDestroyed()) return nullptr;
    return _publicValue->GetComponent<IPublicValue<bool>>();
}

void PublicValueStateControl::UpdateValue(bool value) {
    Object().SetActive(value);
}

void PublicValueStateControl::Created() {
    IPublicValue<bool>* value = PublicValue();
    if (!value) return;
    // Subscribed before the first UpdateValue, because that call may already deactivate this
    // object.
    SubscribeUntilDestroyed(value->OnValueChanged(), this, &PublicValueStateControl::UpdateValue);
    UpdateValue(value->Value());
}

void PublicValueStateControl::Describe(platform::Description& d) const {
    const IPublicValue<bool>* value = PublicValue();
    d.Set("value", value && value->Value());
}
