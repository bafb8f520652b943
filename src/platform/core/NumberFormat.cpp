/*
 * Turns floats into display text with the device's decimal separator, and parses trimmed number
 * text in the invariant form. FloatText asks DecimalSeparator, which prefers a pinned separator
 * and otherwise looks up the locale's once and keeps it. That shared state sits behind a mutex.
 * The parsers do not read it, so pinning a comma leaves ParseFloat expecting a point.
 */
#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <mutex>

namespace platform::NumberFormat {
namespace {

struct SeparatorState {
    std::mutex Mutex;
    std::string Pinned;
    std::string Locale;
    bool Looked = false;
};

SeparatorState& State() {
    static SeparatorState state;
    return state;
}

std::string LocaleSeparator() {
    try {
        // The user's locale as the environment names it; the C locale when it is unknown.
        const std::locale user("");
        const char point = std::use_facet<std::numpunct<char>>(user).decimal_point();
        return std::string(1, point);
    } catch (const std::exception&) {
        return ".";
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string DecimalSeparator() {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    if (!s.Pinned.empty()) return s.Pinned;
    if (!s.Looked) {
        s.Locale = LocaleSeparator();
        s.Looked = true;
    }
    return s.Locale;
}

void SetDecimalSeparator(std::string separator) {
    auto& s = State();
    std::lock_guard lock(s.Mutex);
    s.Pinned = std::move(separator);
}

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    char buffer[48];
    // Seven digits hide the widening to double: 0.1f is about 0.100000001 as a double and still
    // prints as 0.1. Ten million comes out as 1e+07, which the loop below turns into 1E+07.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    const std::string separator = DecimalSeparator();
    std::string out;
    out.reserve(text.size() + separator.size());
    for (char c : text) {
        if (c == '.')
            out += separator;
        else if (c == 'e')
            out += 'E';
        else
            out += c;
    }
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus but no plus, so the plus is dropped by hand; without this test
        // "+-5" would parse as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "1,5" stops at the comma without an error, while "1e99" overflows a
    // float and sets ec.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 2147483648 is one above the range and sets ec; "12.5" stops at the point and leaves text
    // over.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace platform::NumberFormat
