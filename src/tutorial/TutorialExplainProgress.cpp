/*
 * Polls the gold each frame and shows it as a bar fill and a label. A missing variable counts as
 * 0, and a missing image or label is skipped.
 */
#include "tutorial/TutorialExplainProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "values/FloatVariable.h"

using namespace platform;

TutorialExplainProgress::TutorialExplainProgress(TutorialExplainProgressDef def)
    : _gold(std::move(def.Gold)), _fill(def.Fill), _text(def.Text) {}

std::string TutorialExplainProgress::ProgressText(float gold) {
    // Large enough for the biggest float, which takes 39 digits in fixed notation.
    char buffer[64];
    // Shortest round-trip form in fixed notation: 1e+06 would read as nonsense on a bar.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, gold, std::chars_format::fixed);
    std::string number = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    return number + "/1300";
}

float TutorialExplainProgress::FillFor(float gold) {
    // Positive infinity fills the bar; NaN and negative infinity leave it empty.
    if (!std::isfinite(gold)) return gold > 0 ? 1.0f : 0.0f;
    // 650 gives 0.5, and 2000 is held at 1.
    return std::clamp(gold / Goal, 0.0f, 1.0f);
}

void TutorialExplainProgress::Frame() {
    const float gold = _gold ? _gold->Value() : 0;
    if (_fill) _fill->FillAmount = FillFor(gold);
    // The text only when the amount moved: most frames it does not.
    if (_text && (!_shownOnce || gold != _shownGold)) {
        // _shownOnce lets the first text through even at 0 gold, which equals the initial
        // _shownGold.
        _text->SetText(ProgressText(gold));
        _shownGold = gold;
        _shownOnce = true;
    }
}

void TutorialExplainProgress::Describe(Description& d) const {
    const float gold = _gold ? _gold->Value() : 0;
    d.Set("fill", FillFor(gold));
    d.Set("text", ProgressText(gold));
}
