#pragma once
// Shows whether the player can afford something (location paywalls colour their price with it).

class IPurchaseAvailableIndicator {
public:
    virtual ~IPurchaseAvailableIndicator() = default;
    virtual void SetAvailable(bool flag) = 0;
};
