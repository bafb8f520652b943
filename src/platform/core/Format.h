#pragma once
// Text formatting for game code, in the log's "{}" syntax, so game sources never call fmt.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string>
#include <string_view>

namespace platform {

template <class... A>
std::string Format(fmt::format_string<A...> f, A&&... a) {
    return fmt::format(f, std::forward<A>(a)...);
}

// The elements of a range, each in its default form, with sep between them.
template <class Range>
std::string Join(const Range& range, std::string_view sep) {
    return fmt::format("{}", fmt::join(range, sep));
}

}  // namespace platform
