// Whatever a record holds, its dump reads back as the same value: strings with quotes,
// backslashes, control characters and any UTF-8; integers across int64; doubles in their shortest
// form; arrays and objects nested a few deep.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace {

using platform::Json;

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points weighted toward the ones a writer must escape, then every UTF-8 length; surrogates
// are no characters, so they are left out.
rc::Gen<std::uint32_t> CodePoint() {
    return rc::gen::oneOf(
        rc::gen::elementOf(std::vector<std::uint32_t>{'"', '\\', '/', '\b', '\f', '\n', '\r', '\t', 0, 0x7F}),
        rc::gen::inRange<std::uint32_t>(0, 0x20), rc::gen::inRange<std::uint32_t>(0x20, 0x80),
        rc::gen::inRange<std::uint32_t>(0x80, 0x800),
        rc::gen::suchThat(rc::gen::inRange<std::uint32_t>(0x800, 0x10000),
                          [](std::uint32_t c) { return c < 0xD800 || c > 0xDFFF; }),
        rc::gen::inRange<std::uint32_t>(0x10000, 0x110000));
}

rc::Gen<std::string> Text() {
    return rc::gen::map(rc::gen::container<std::vector<std::uint32_t>>(CodePoint()),
                        [](const std::vector<std::uint32_t>& cps) {
                            std::string s;
                            for (std::uint32_t cp : cps) AppendUtf8(s, cp);
                            return s;
                        });
}

rc::Gen<double> FiniteDouble() {
    return rc::gen::oneOf(
        // Short decimals, which must dump short and read back the same.
        rc::gen::map(rc::gen::pair(rc::gen::inRange(-1'000'000, 1'000'001), rc::gen::inRange(0, 7)),
                     [](std::pair<int, int> p) { return p.first / std::pow(10.0, p.second); }),
        // Any finite bit pattern: subnormals, the largest, whole ones beyond 2^53.
        rc::gen::suchThat(rc::gen::map(rc::gen::arbitrary<std::uint64_t>(),
                                       [](std::uint64_t bits) { return std::bit_cast<double>(bits); }),
                          [](double d) { return std::isfinite(d); }));
}

rc::Gen<Json> Scalar() {
    return rc::gen::oneOf(
        rc::gen::just(Json()), rc::gen::map(rc::gen::arbitrary<bool>(), [](bool b) { return Json(b); }),
        rc::gen::map(rc::gen::arbitrary<std::int64_t>(), [](std::int64_t i) { return Json(i); }),
        rc::gen::map(FiniteDouble(), [](double d) { return Json(d); }),
        rc::gen::map(Text(), [](std::string s) { return Json(std::move(s)); }));
}

rc::Gen<Json> Tree(int depth) {
    if (depth == 0) return Scalar();
    const auto child = rc::gen::lazy([depth] { return Tree(depth - 1); });
    return rc::gen::oneOf(
        Scalar(),
        rc::gen::map(rc::gen::resize(6, rc::gen::container<std::vector<Json>>(child)),
                     [](std::vector<Json> items) { return Json(Json::Array(std::move(items))); }),
        // A record's keys are distinct; the keys themselves are any text.
        rc::gen::map(rc::gen::resize(6, rc::gen::container<std::vector<std::pair<std::string, Json>>>(
                                            rc::gen::pair(Text(), child))),
                     [](std::vector<std::pair<std::string, Json>> members) {
                         Json::Object object;
                         std::set<std::string> seen;
                         for (auto& [key, value] : members)
                             if (seen.insert(key).second) object.emplace_back(key, std::move(value));
                         return Json(std::move(object));
                     }));
}

}  // namespace

RC_GTEST_PROP(JsonProperty, DumpReadsBackAsTheSameValue, ()) {
    const Json value = *Tree(3);
    const std::string text = value.Dump();
    const auto parsed = Json::Parse(text);
    RC_ASSERT(parsed.Error == std::string());
    RC_ASSERT(parsed.Value == value);
    // The reread value dumps to the very same text, so a record rewritten unchanged stays byte-equal.
    RC_ASSERT(parsed.Value.Dump() == text);
}
