/*
 * Hands each lookup straight to the platform's localisation table, without caching.
 */
#include "values/StatTexts.h"

#include "platform/text/Localization.h"

namespace StatTexts {

std::string Get(std::string_view key) {
    return platform::Localization::Text(key);
}

}  // namespace StatTexts
