/*
 * Shows a stat's level by hiding, filling and scaling segment images, with the next price in a
 * label. Clicks go from the button to the stat, and the redraw follows from the stats event, not
 * from Upgrade itself.
 */
#include "values/StatProgressDisplay10.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "values/StatProgressDisplay.h"

void StatProgressDisplay10::Created() {
    if (_upgradeButton)
        SubscribeUntilDestroyed(_upgradeButton->OnClick, this, &StatProgressDisplay10::Upgrade);
}

void StatProgressDisplay10::Enabled() {
    UpdateBar();
    Subscribe(::Stat::OnStatsDataUpdated(), this, &StatProgressDisplay10::UpdateBar);
}

void StatProgressDisplay10::Upgrade() {
    if (_stat) _stat->Upgrade();
}

void StatProgressDisplay10::UpdateBar() {
    if (!_stat) return;
    // Level 7 of 20 gives x = 3.5 and k = 3: segments 0 to 2 are full, segment 3 is half wide and
    // the others are hidden.
    const float x = StatProgressDisplay::Fraction(*_stat) * Segments;
    // The highest level is ten full segments: an eleventh, partly filled, would not exist.
    const int k = std::min(std::max(static_cast<int>(x), 0), Segments);
    // Images past the tenth are left as they are; a null one is skipped but keeps its position.
    const std::size_t count = std::min<std::size_t>(_progressBar.size(), Segments);
    for (std::size_t i = 0; i < count; ++i) {
        platform::Image* segment = _progressBar[i];
        if (!segment) continue;
        const int n = static_cast<int>(i);
        segment->Object().SetActive(n <= k);
        if (n < k)
            segment->Node().SetLocalScale({1, 1, 1});
        else if (n == k)
            segment->Node().SetLocalScale({x - static_cast<float>(k), 1, 1});
    }
    if (_price) _price->SetText(_stat->NextLvlPriceStr());
}

void StatProgressDisplay10::Describe(platform::Description& d) const {
    if (_stat) _stat->Describe(d);
    std::vector<double> scales;
    for (std::size_t i = 0; i < _progressBar.size() && i < Segments; ++i) {
        const platform::Image* segment = _progressBar[i];
        // A hidden segment keeps its last scale, so it is reported as 0 instead.
        scales.push_back(segment && segment->Object().ActiveSelf() ? segment->Node().LocalScale().x : 0.0);
    }
    d.Set("segments", std::move(scales));
    d.Set("priceText", _price ? _price->Text() : std::string());
}
