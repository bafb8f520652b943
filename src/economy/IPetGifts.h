#pragma once
// What the timer gift needs of the pets (pets/, above this folder): the look of a pet kind and
// the grant of one. The pets side publishes itself as this contract while its scene lives.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

class IPetGifts {
public:
    struct PetLook {
        std::string ModelTemplate;  // shown on the reveal
        std::string PictureSheet;   // a one-icon sprite sheet of the kind; empty before it is rendered
        platform::Color RarityColor{1, 1, 1, 1};
    };

    virtual ~IPetGifts() = default;
    // Nothing when no kind has this id.
    virtual std::optional<PetLook> FindPet(std::string_view id) const = 0;
    // Adds one pet of the kind to the inventory; false when there is no such kind.
    virtual bool GivePet(std::string_view id) = 0;
};
