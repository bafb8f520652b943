/*
 * Remembers the last availability flag and recolours the image, if one was given, to match it.
 */
#include "economy/PurchaseAvailableColor.h"

#include "platform/ui/AbstractGraphic.h"

void PurchaseAvailableColor::SetAvailable(bool flag) {
    _available = flag;
    if (_image) _image->Color = flag ? _activeColor : _defaultColor;
}

void PurchaseAvailableColor::Describe(platform::Description& d) const {
    d.Set("available", _available);
}
