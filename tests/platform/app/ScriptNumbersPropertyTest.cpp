// A QA script's numbers are taken exactly when they lie in the ranges the README gives (waits 0 to
// 10000000 frames or 0 to 1000000 s, positions and scroll within ±1000000, stick axes within ±1,
// touch ids 0 to 1000000), and then hold the number written; nan, inf, huge and out-of-range
// numbers are refused.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/app/Script.h"

namespace {

using platform::ParseScript;
using K = platform::ScriptCommandKind;

// A number as typed, and what it means: Mantissa x 10^Exponent, or no number at all.
struct Typed {
    std::string Text;
    bool IsNumber = true;
    bool Negative = false;
    std::int64_t Mantissa = 0;
    int Exponent = 0;

    // Whether |value| <= limit x 10^scale, worked out in whole numbers so the boundary is exact.
    bool WithinLimit(std::int64_t limit) const {
        __int128 lhs = Mantissa;
        __int128 rhs = limit;
        for (int e = 0; e < Exponent; ++e) lhs *= 10;
        for (int e = 0; e < -Exponent; ++e) rhs *= 10;
        return lhs <= rhs;
    }
    bool InRange(std::int64_t min, std::int64_t max) const {
        if (!IsNumber) return false;
        if (Negative && Mantissa != 0) return WithinLimit(-min);
        return WithinLimit(max);
    }
    // The float nearest the decimal: both operands are exact doubles and IEEE rounds the one
    // operation correctly, as a correct reader of the text does.
    float Value() const {
        const double m = static_cast<double>(Mantissa);
        const double v = Exponent >= 0 ? m * std::pow(10.0, Exponent) : m / std::pow(10.0, -Exponent);
        return static_cast<float>(Negative ? -v : v);
    }
};

std::string Digits(std::int64_t mantissa, int exponent) {
    std::string s = std::to_string(mantissa);
    if (exponent >= 0) return s + std::string(static_cast<std::size_t>(exponent), '0');
    const std::size_t point = static_cast<std::size_t>(-exponent);
    if (s.size() <= point) s.insert(0, point - s.size() + 1, '0');
    s.insert(s.size() - point, ".");
    return s;
}

// Numbers near every range in the README, written plainly or with an exponent, plus words a
// reader of floating-point text would take as numbers.
rc::Gen<Typed> TypedNumber(bool wholeOnly, std::int64_t limit) {
    const auto mantissa = rc::gen::oneOf(rc::gen::inRange<std::int64_t>(0, 20),
                                         rc::gen::elementOf(std::vector<std::int64_t>{
                                             1, 10, 100, 1000000, 1000001, 999999, 10000000, 10000001}),
                                         rc::gen::inRange<std::int64_t>(0, 3'000'000'000));
    const auto exponent = wholeOnly ? rc::gen::inRange(0, 12) : rc::gen::inRange(-7, 12);
    // A hair either side of a bound: limit x 10^k + d over 10^k.
    const auto nearBound = rc::gen::apply(
        [](bool negative, std::int64_t limit, int k, int d) {
            Typed t;
            t.Negative = negative;
            std::int64_t scale = 1;
            for (int i = 0; i < k; ++i) scale *= 10;
            t.Mantissa = std::max<std::int64_t>(0, limit * scale + d);
            t.Exponent = -k;
            t.Text = (negative ? "-" : "") + Digits(t.Mantissa, t.Exponent);
            return t;
        },
        rc::gen::arbitrary<bool>(), rc::gen::elementOf(std::vector<std::int64_t>{0, limit}),
        wholeOnly ? rc::gen::just(0) : rc::gen::inRange(0, 4), rc::gen::inRange(-15, 16));
    const auto number = rc::gen::apply(
        [wholeOnly](bool negative, std::int64_t m, int e, bool scientific) {
            Typed t;
            t.Negative = negative;
            t.Mantissa = m;
            t.Exponent = e;
            const std::string sign = negative ? "-" : "";
            t.Text = sign +
                     (scientific && !wholeOnly ? std::to_string(m) + "e" + std::to_string(e) : Digits(m, e));
            return t;
        },
        rc::gen::arbitrary<bool>(), mantissa, exponent, rc::gen::arbitrary<bool>());
    const auto word = rc::gen::map(
        rc::gen::elementOf(std::vector<std::string>{"nan", "-nan", "NaN", "inf", "-inf", "infinity", "INF",
                                                    "1e999", "-1e999", "", "-", "1x", "0x10", "1..2", "e5"}),
        [](std::string text) {
            Typed t;
            t.Text = std::move(text);
            t.IsNumber = false;
            return t;
        });
    return rc::gen::weightedOneOf<Typed>({{3, number}, {3, nearBound}, {1, word}});
}

platform::ScriptParseResult Parse(const std::string& line) {
    return ParseScript(line + "\n", "qa.txt");
}

}  // namespace

RC_GTEST_PROP(ScriptNumbersProperty, WaitFramesTakeWholeNumbersFromZeroToTenMillion, ()) {
    const Typed n = *TypedNumber(true, 10'000'000);
    const auto r = Parse("wait " + n.Text + "f");
    RC_ASSERT(r.Error.empty() == n.InRange(0, 10'000'000));
    if (!r.Error.empty()) return;
    RC_ASSERT(r.Commands.size() == 1u);
    RC_ASSERT(r.Commands[0].Kind == K::WaitFrames);
    RC_ASSERT(static_cast<float>(r.Commands[0].Frames) == n.Value());
}

RC_GTEST_PROP(ScriptNumbersProperty, WaitSecondsTakeZeroToAMillion, ()) {
    const Typed n = *TypedNumber(false, 1'000'000);
    const auto r = Parse("wait " + n.Text + "s");
    RC_ASSERT(r.Error.empty() == n.InRange(0, 1'000'000));
    if (!r.Error.empty()) return;
    RC_ASSERT(r.Commands.size() == 1u);
    RC_ASSERT(r.Commands[0].Kind == K::WaitSeconds);
    RC_ASSERT(r.Commands[0].Seconds == n.Value());
}

// Every command with a pair of numbers: each number in its range, or the line is refused.
void CheckPair(const std::string& prefix, std::int64_t limit) {
    const Typed x = *TypedNumber(false, limit);
    const Typed y = *TypedNumber(false, limit);
    const auto r = Parse(prefix + " " + x.Text + " " + y.Text);
    RC_ASSERT(r.Error.empty() == (x.InRange(-limit, limit) && y.InRange(-limit, limit)));
    if (!r.Error.empty()) return;
    RC_ASSERT(r.Commands.size() == 1u);
    RC_ASSERT(r.Commands[0].Value.x == x.Value());
    RC_ASSERT(r.Commands[0].Value.y == y.Value());
}

RC_GTEST_PROP(ScriptNumbersProperty, MousePositionsTakeAMillionEitherWay, ()) {
    CheckPair("mouse move", 1'000'000);
}

RC_GTEST_PROP(ScriptNumbersProperty, StickAxesTakeMinusOneToOne, ()) {
    CheckPair("pad leftStick", 1);
}

RC_GTEST_PROP(ScriptNumbersProperty, TouchPositionsTakeAMillionEitherWay, ()) {
    CheckPair("touch 0 down", 1'000'000);
}

RC_GTEST_PROP(ScriptNumbersProperty, ScrollTakesAMillionEitherWay, ()) {
    const Typed dy = *TypedNumber(false, 1'000'000);
    const auto r = Parse("scroll " + dy.Text);
    RC_ASSERT(r.Error.empty() == dy.InRange(-1'000'000, 1'000'000));
    if (!r.Error.empty()) return;
    RC_ASSERT(r.Commands.size() == 1u);
    RC_ASSERT(r.Commands[0].Value.y == dy.Value());
}

RC_GTEST_PROP(ScriptNumbersProperty, TouchIdsTakeZeroToAMillion, ()) {
    const Typed id = *TypedNumber(true, 1'000'000);
    const auto r = Parse("touch " + id.Text + " down 5 6");
    RC_ASSERT(r.Error.empty() == id.InRange(0, 1'000'000));
    if (!r.Error.empty()) return;
    RC_ASSERT(r.Commands.size() == 1u);
    RC_ASSERT(r.Commands[0].Kind == K::Touch);
    RC_ASSERT(static_cast<float>(r.Commands[0].TouchId) == id.Value());
}
