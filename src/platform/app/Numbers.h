#pragma once
// Numbers people type (command-line options, QA script lines) are checked where they come in: the
// whole text must be the number, finite, and within the range the caller can handle. Anything else
// is refused, so no nan, inf or huge value reaches a loop bound or a float-to-integer conversion.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline std::optional<double> ParseReal(std::string_view text, double min, double max) {
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

template <class Int>
std::optional<Int> ParseWhole(std::string_view text, Int min, Int max) {
    Int v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return std::nullopt;
    return v;
}

}  // namespace platform
