#pragma once
// Something that InitableCaller sets up at scene creation, in the order the scene lists it.

class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
};
