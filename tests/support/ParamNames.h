#pragma once
// Names of parameterised cases that read well and stay the same from build to build (a value
// printed as its bytes would carry heap addresses). GoogleTest takes letters, digits and
// underscores only, so other characters become words or underscores.

#include <cstdio>
#include <string>
#include <string_view>

namespace tk_test {

inline std::string ParamName(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            out += c;
        else if (c == '-')
            out += "minus";
        else if (c == '.')
            out += 'p';
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "none" : out;
}

inline std::string ParamName(const char* text) {
    return ParamName(std::string_view(text));
}

inline std::string ParamName(bool value) {
    return value ? "yes" : "no";
}

inline std::string ParamName(int value) {
    return (value < 0 ? "minus" : "") + std::to_string(value < 0 ? -static_cast<long long>(value) : value);
}

// 0.5 -> "0p5", -1 -> "minus1", 1/64 -> "0p015625"
inline std::string ParamName(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return ParamName(std::string_view(text));
}

template <class... Parts>
std::string ParamNames(const Parts&... parts) {
    std::string out;
    ((out += (out.empty() ? "" : "_") + ParamName(parts)), ...);
    return out;
}

}  // namespace tk_test
