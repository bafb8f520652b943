#pragma once
// A skin stand: sells one skin. Once owned, walking in only puts it on again, and the price
// display among the stand's children hides. The sale opens the skin and puts it on at once.

#include <string>

#include "economy/AbstractPurchaser.h"

class ISkinCatalogue;

struct SkinPurchaserDef {
    AbstractPurchaserDef Purchaser;
    std::string SkinId = {};
    float DisplayScale = 0.2f;  // of the skin's model in the reveal, 0.01..10
    float DisplayOffset = 0;    // metres the model sits above the reveal's centre, -5..5
};

class SkinPurchaser : public AbstractPurchaser {
public:
    explicit SkinPurchaser(SkinPurchaserDef def = {});

    const std::string& SkinId() const { return _skinId; }
    bool IsOwned() const;
    bool CanDeliver() const override;

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

protected:
    void Purchase() override;
    void InteractHandler() override;

private:
    static ISkinCatalogue* Catalogue();
    void UpdatePrice();

    std::string _skinId;
    float _displayScale = 0.2f;
    float _displayOffset = 0;
};
