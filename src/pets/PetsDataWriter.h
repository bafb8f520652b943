#pragma once
// Syncs the damage of the configured pet models before the first frame, in order.

#include <memory>
#include <vector>

#include "platform/core/Component.h"

class PetData;

class PetsDataWriter : public platform::Component {
public:
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    std::vector<std::shared_ptr<PetData>> _pets;
};
