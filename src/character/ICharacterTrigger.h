#pragma once
// Marks a component that the character sets off by walking into its zone (the purchase points),
// so feedback and helpers can refer to one without knowing its kind.

class ICharacterTrigger {
public:
    virtual ~ICharacterTrigger() = default;
};
