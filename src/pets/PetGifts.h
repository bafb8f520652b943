#pragma once
// The pet inventory as the timer gift (economy/) sees it: publishes IPetGifts while it lives,
// answering from whichever inventory is live at the time of the question.

#include <optional>
#include <string_view>

#include "economy/IPetGifts.h"
#include "platform/core/Component.h"

class PetGifts : public platform::Component, public IPetGifts {
public:
    std::optional<PetLook> FindPet(std::string_view id) const override;
    bool GivePet(std::string_view id) override;

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    int _given = 0;
};
