#pragma once
// Anything that publishes one value for the generic displays (a chest's or a wheel button's
// availability, a count).

#include "platform/core/Event.h"

template <class T>
class IPublicValue {
public:
    virtual ~IPublicValue() = default;
    virtual T Value() const = 0;
    virtual platform::Event<T>& OnValueChanged() = 0;
};
