/*
 * Maps each bonus to its text id, with an empty view for other values.
 */
#include "economy/Bonuses.h"

std::string_view BonusName(Bonuses bonus) {
    switch (bonus) {
        case Bonuses::power:
            return "power";
        case Bonuses::speed:
            return "speed";
        case Bonuses::luck:
            return "luck";
    }
    return {};
}
