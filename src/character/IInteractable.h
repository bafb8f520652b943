#pragma once
// Something the interaction triggers start: a purchase point, or any other reaction to the
// character walking in or dwelling.

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};
