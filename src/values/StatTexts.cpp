#include "values/StatTexts.h"

#include <utility>

namespace StatTexts {

std::string Get(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> texts[] = {
        {SimpleFree, "Free"},
        {NoRes, "Not enough coins"},
    };
    for (const auto& [k, text] : texts)
        if (k == key) return std::string(text);
    return std::string(key);
}

}  // namespace StatTexts
